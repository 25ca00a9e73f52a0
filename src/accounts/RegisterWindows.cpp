#include "accounts/RegisterWindows.h"
#include "accounts/forms/CARILISTE.h"
#include "accounts/forms/KasaIsl.h"
#include "accounts/forms/KasaLis.h"
#include "core/ui/WindowRegistry.h"

void RegisterAccountWindows()
{
    WindowRegistry::add({QStringLiteral("TFCARILISTE"), [] { return new TFCARILISTE; }, {}});
    WindowRegistry::add({QStringLiteral("TfKasaIsl"), [] { return new TfKasaIsl; }, {}});
    WindowRegistry::add({QStringLiteral("TFKasaLis"), [] { return new TFKasaLis; }, {}});
}

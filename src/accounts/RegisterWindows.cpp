#include "accounts/RegisterWindows.h"
#include "accounts/forms/CARILISTE.h"
#include "core/ui/WindowRegistry.h"

void RegisterAccountWindows()
{
    WindowRegistry::add({QStringLiteral("TFCARILISTE"), [] { return new TFCARILISTE; }, {}});
}

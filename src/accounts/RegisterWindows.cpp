/*
 * Registers the accounts' windows with WindowRegistry by name. Each entry carries a factory that
 * builds a fresh widget. There is also one command entry that updates today's rates and opens no
 * window.
 */
#include "accounts/RegisterWindows.h"
#include "accounts/ExchangeRates.h"
#include "accounts/forms/CARILISTE.h"
#include "accounts/forms/DOVIZ.h"
#include "accounts/forms/KasaIsl.h"
#include "accounts/forms/KasaLis.h"
#include "core/DataModule.h"
#include "core/ui/WindowRegistry.h"

void RegisterAccountWindows()
{
    WindowRegistry::add({QStringLiteral("TFCARILISTE"), [] { return new TFCARILISTE; }, {}});
    WindowRegistry::add({QStringLiteral("TfKasaIsl"), [] { return new TfKasaIsl; }, {}});
    WindowRegistry::add({QStringLiteral("TFKasaLis"), [] { return new TFKasaLis; }, {}});
    WindowRegistry::add({QStringLiteral("TFDOVIZ"), [] { return new TFDOVIZ; }, {}});
    // The menu's rate update is a command, not a window: it runs and leaves QKur on today's row.
    WindowRegistry::add({QStringLiteral("KurGuncelle"), []() -> QWidget* {
                             UpdateTodayRates();
                             // QKur is reloaded even when the update failed, so it shows whatever
                             // today's row is then.
                             LoadTodayRates(DMSTOK->QKur);
                             // Returning no widget tells the registry that nothing is to be shown.
                             return nullptr;
                         }, {}});
}

/*
 * Registers the core windows under their class names, each with a factory that creates it, and
 * routes the data module's administrator password request to the dialog.
 */
#include "RegisterCoreWindows.h"
#include "Ayarlar.h"
#include "LogListe.h"
#include "Raporlar.h"
#include "SifreGir.h"
#include "core/DataModule.h"
#include "core/ui/WindowRegistry.h"

void RegisterCoreWindows()
{
    WindowRegistry::add({QStringLiteral("TFRaporlar"), [] { return new TFRaporlar; }, {}});
    WindowRegistry::add({QStringLiteral("TFLogListe"), [] { return new TFLogListe; }, {}});
    WindowRegistry::add({QStringLiteral("TFAyarlar"), [] { return new TFAyarlar; }, {}});
    TDMSTOK::AskAdminPassword = AskAdminPasswordWindow;
}

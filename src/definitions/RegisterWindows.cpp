/*
 * Registers every definition list and edit window with the window registry under its class name,
 * so a window can later be created from that name alone. The helper add pairs the name with a
 * factory that builds a new window of the given type with its default constructor on every call.
 * The third entry field is left empty.
 */
#include "definitions/RegisterWindows.h"
#include "definitions/forms/DefinitionWindows.h"
#include "definitions/forms/DepartListesi.h"
#include "definitions/forms/OzelGunler.h"
#include "core/ui/WindowRegistry.h"

namespace {

template <class Window>
void add(const QString& className)
{
    WindowRegistry::add({className, [] { return new Window; }, {}});
}

}

// Each string must equal the class name it creates, because DefinitionList looks up its edit
// window by the member's editClass string.
void RegisterDefinitionWindows()
{
    add<TFSusleLis>(QStringLiteral("TFSusleLis"));
    add<TFSusleIsl>(QStringLiteral("TFSusleIsl"));
    add<TFMuzikLis>(QStringLiteral("TFMuzikLis"));
    add<TFMuzikIsl>(QStringLiteral("TFMuzikIsl"));
    add<TFEkipLis>(QStringLiteral("TFEkipLis"));
    add<TFEkipIsl>(QStringLiteral("TFEkipIsl"));
    add<TFVevoveTipiLis>(QStringLiteral("TFVevoveTipiLis"));
    add<TFVevoveTipiIsl>(QStringLiteral("TFVevoveTipiIsl"));
    add<TFMisafirLis>(QStringLiteral("TFMisafirLis"));
    add<TFMisafirIsl>(QStringLiteral("TFMisafirIsl"));
    add<TFSalonDuzenLis>(QStringLiteral("TFSalonDuzenLis"));
    add<TFSalonDuzenIsl>(QStringLiteral("TFSalonDuzenIsl"));
    add<TFHavaiLis>(QStringLiteral("TFHavaiLis"));
    add<TFHavaiIsl>(QStringLiteral("TFHavaiIsl"));
    add<TFMenuLis>(QStringLiteral("TFMenuLis"));
    add<TFMenuIsl>(QStringLiteral("TFMenuIsl"));
    add<TFZamanLis>(QStringLiteral("TFZamanLis"));
    add<TFZamanIsl>(QStringLiteral("TFZamanIsl"));
    add<TFDepartListesi>(QStringLiteral("TFDepartListesi"));
    add<TFOzelGunler>(QStringLiteral("TFOzelGunler"));
}

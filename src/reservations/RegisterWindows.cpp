/*
 * Registers each reservation window under its class name with a factory that creates it, so the
 * main window can open it by name. TFRezerLis is the only one that also gets a hook that hands it
 * an SQL statement through LoadSql; the others pass an empty hook.
 */
#include "RegisterWindows.h"
#include "reservations/forms/AylikOda.h"
#include "reservations/forms/IPTAL_LIS.h"
#include "reservations/forms/MasaRezLis.h"
#include "reservations/forms/RezerIsl.h"
#include "reservations/forms/RezerLis.h"
#include "reservations/forms/UYARI.h"
#include "core/ui/WindowRegistry.h"

void RegisterReservationWindows()
{
    WindowRegistry::add({QStringLiteral("TFRezerIsl"), [] { return new TFRezerIsl; }, {}});
    WindowRegistry::add({QStringLiteral("TFRezerLis"), [] { return new TFRezerLis; },
                         [](QWidget* w, const QString& sql) { return static_cast<TFRezerLis*>(w)->LoadSql(sql); }});
    WindowRegistry::add({QStringLiteral("TfIPTAL_LIS"), [] { return new TfIPTAL_LIS; }, {}});
    WindowRegistry::add({QStringLiteral("TFUYARI"), [] { return new TFUYARI; }, {}});
    WindowRegistry::add({QStringLiteral("TFMasaRezLis"), [] { return new TFMasaRezLis; }, {}});
    WindowRegistry::add({QStringLiteral("TFAylikOda"), [] { return new TFAylikOda; }, {}});
}

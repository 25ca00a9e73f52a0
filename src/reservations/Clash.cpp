/*
 * Builds and runs the clash test of a booking's hall, date and time slot against the live bookings
 * (DURUM "R") of B_Rez. clashCountSql adds each condition only for a value that is present. Its
 * count drives both the save-time test Bosmukaydet and the live warning SalonBosmu. When the count
 * is positive, either one offers clashListSql's list through the ShowClashList callback its caller
 * supplies.
 */
#include "reservations/Clash.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/db/Dialect.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Modes 1 and 2 are the only ones in which either test runs; any other mode skips them.
bool editing(int editMode) { return editMode == 1 || editMode == 2; }

}

BoundSql clashCountSql(const ClashKey& key)
{
    BoundSql s;
    // Only the count goes through the dialect's lockedTable; the list below reads B_Rez plainly.
    s.sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (DURUM=:DURUM)").arg(currentDialect().lockedTable(QStringLiteral("B_Rez")));
    s.bindings.insert(QStringLiteral(":DURUM"), QStringLiteral("R"));
    // An ID that does not parse as a number, such as the empty box of an unsaved booking, adds no
    // ID condition, so every live booking of the slot counts.
    bool idOk = false;
    const qlonglong id = key.id.trimmed().toLongLong(&idOk);
    if (idOk) {
        s.sql += QStringLiteral(" AND (ID<>:ID)");
        s.bindings.insert(QStringLiteral(":ID"), id);
    }
    if (!key.hallCode.isEmpty()) {
        s.sql += QStringLiteral(" AND (DEPARTMAN=:DEPARTMAN)");
        s.bindings.insert(QStringLiteral(":DEPARTMAN"), key.hallCode);
    }
    if (key.date.isValid()) {
        s.sql += QStringLiteral(" AND (TARIH=:TARIH)");
        s.bindings.insert(QStringLiteral(":TARIH"), key.date);
    }
    if (!key.slot.isEmpty()) {
        s.sql += QStringLiteral(" AND (ZAMAN=:ZAMAN)");
        s.bindings.insert(QStringLiteral(":ZAMAN"), key.slot);
    }
    return s;
}

BoundSql clashListSql(const ClashKey& key)
{
    BoundSql s;
    // Unlike the count, the hall and slot are always bound here, even when empty, and no ID is
    // left out, so a saved edited booking shows in its own list.
    s.sql = QStringLiteral("SELECT * FROM B_Rez WHERE (DURUM = :DURUM) AND (DEPARTMAN = :DEPARTMAN)");
    s.bindings.insert(QStringLiteral(":DURUM"), QStringLiteral("R"));
    s.bindings.insert(QStringLiteral(":DEPARTMAN"), key.hallCode);
    if (key.date.isValid()) {
        s.sql += QStringLiteral(" AND (TARIH = :TARIH)");
        s.bindings.insert(QStringLiteral(":TARIH"), key.date);
    }
    s.sql += QStringLiteral(" AND (ZAMAN = :ZAMAN)");
    s.bindings.insert(QStringLiteral(":ZAMAN"), key.slot);
    return s;
}

std::optional<int> clashCount(const ClashKey& key, QString* error, bool showError)
{
    const auto v = queryScalar(clashCountSql(key), error, showError);
    if (!v)
        return std::nullopt;
    return v->toInt();
}

QString saveClashQuestion()
{
    return QStringLiteral("Seçilen Tarih, Saat ve Departmana \r\n Önceden yapılan Rezervasyon bulunmakta.\r\n"
                          " Önceki Rezervasyonları görmek ister misiniz?");
}

bool clashTestApplies(const ClashKey& key, int editMode)
{
    return editing(editMode) && !key.slot.isEmpty() && !key.hallCode.isEmpty();
}

void OfferSaveClashList(const ClashKey& key, const ShowClashList& showList)
{
    // The question is asked before showList is checked, so it appears even without a callback.
    if (DMSTOK->Confirm(saveClashQuestion()) && showList)
        showList(clashListSql(key), SaveClashCaption);
}

bool Bosmukaydet(const ClashKey& key, int editMode, const ShowClashList& showList, QString* error)
{
    if (!clashTestApplies(key, editMode))
        return false;
    const auto count = clashCount(key, error);
    // A failed count (nullopt) is handled like no clash: false, with the error already shown and
    // stored by queryScalar's call.
    if (!count || *count <= 0)
        return false;
    OfferSaveClashList(key, showList);
    return true;
}

void SalonBosmu(const ClashKey& key, int editMode, const ShowClashList& showList)
{
    // Unlike the save test, a missing date also stops the warning, so it never counts across all
    // dates.
    if (!editing(editMode) || key.slot.isEmpty() || key.hallCode.isEmpty() || !key.date.isValid())
        return;
    const auto count = clashCount(key);
    if (!count || *count <= 0)
        return;
    if (Prompter::instance().yesNo(LiveClashText, LiveClashTitle, Prompter::Icon::Information) && showList)
        showList(clashListSql(key), LiveClashCaption);
}

/*
 * Reads, locks, checks, saves and deletes hall rows of DEPARTMAN, and builds their audit texts.
 * Small helpers prepare statements through DMSTOK with bound values, report success by an ok flag
 * and error text, and signal database failure with nullopt. TakeHallLock sets MODU to 1,
 * SaveHall's statement writes MODU 0 and ClearHallLock writes it without saving, so the mark is
 * released either way. SaveHall and DeleteHall repeat their deciding checks inside one
 * transaction, using locking counts of the referring tables. They also write the audit entry
 * there, so a failed log entry rolls back the write.
 */
#include "definitions/Halls.h"
#include "core/DataModule.h"
#include "core/db/Dialect.h"
#include "core/db/BoundQuery.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Copies the query's last error text when error is given, and always returns false.
bool fail(QString* error, const QSqlQuery& q)
{
    if (error)
        *error = q.lastError().text();
    return false;
}

// The statement prepared with its values bound, not yet run.
QSqlQuery prepared(const QString& sql, const QVariantMap& binds, bool* ok, QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    *ok = PrepareBound(q, sql, binds);
    if (!*ok)
        fail(error, q);
    return q;
}

// Executes only a prepared query; *ok is false after either step fails, with error taken from the
// failing step.
QSqlQuery run(const QString& sql, const QVariantMap& binds, bool* ok, QString* error)
{
    QSqlQuery q = prepared(sql, binds, ok, error);
    if (*ok && !(*ok = q.exec()))
        fail(error, q);
    return q;
}

// Three outcomes: nullopt when the statement fails, 0 when it succeeds with no row, otherwise the
// count.
std::optional<qlonglong> countOf(const QString& sql, const QString& code, QString* error)
{
    bool ok = false;
    QSqlQuery q = run(sql, {{QStringLiteral(":KODU"), code}}, &ok, error);
    if (!ok || !q.next())
        return ok ? std::optional<qlonglong>(0) : std::nullopt;
    return q.value(0).toLongLong();
}

// The default is "1", so logging stays on unless the setting holds another value.
bool logEnabled() { return DMSTOK->ReadSetting(QStringLiteral("Stok"), QStringLiteral("LogKaydet"), QStringLiteral("1")) == QLatin1String("1"); }

// Dereferences unconditionally; every caller tests the optional first.
QString flagText(const std::optional<bool>& f) { return *f ? QStringLiteral("1") : QStringLiteral("0"); }

// The new value of each compared column as text; a kept column has its stored text.
QString newText(const QString& column, const QVariantMap& stored, const HallValues& v)
{
    const QString old = stored.value(column).toString();
    if (column == QLatin1String("KODU")) return v.KODU;
    if (column == QLatin1String("ADI")) return v.ADI;
    if (column == QLatin1String("KULLANICI")) return v.KULLANICI;
    if (column == QLatin1String("TUR")) return v.TUR;
    if (column == QLatin1String("YI")) return v.YI ? flagText(v.YI) : old;
    if (column == QLatin1String("ADISYON")) return v.ADISYON ? flagText(v.ADISYON) : old;
    if (column == QLatin1String("VEVOVE")) return v.VEVOVE ? flagText(v.VEVOVE) : old;
    if (column == QLatin1String("ISLEMTURU")) return v.ISLEMTURU ? QString::number(*v.ISLEMTURU) : old;
    if (column == QLatin1String("KDV")) return v.KDV ? QString::number(*v.KDV) : old;
    if (column == QLatin1String("Y1S")) return v.Y1S;
    if (column == QLatin1String("Y2S")) return v.Y2S;
    if (column == QLatin1String("SonTarihKullanici")) return v.SonTarihKullanici;
    return old;   // MUHKODU, GRUBU, GELIRGRUBU belong to other modules
}

// The columns the statement writes with their values; kept columns are left out.
QVariantMap statementValues(const HallValues& v, bool isNew)
{
    // These columns are written on every save, and MODU 0 releases the edit mark. A new row also
    // gets empty MUHKODU, GRUBU and GELIRGRUBU, which an edit leaves alone.
    QVariantMap m = {{"KODU", v.KODU}, {"ADI", v.ADI}, {"KULLANICI", v.KULLANICI}, {"TUR", v.TUR},
                     {"Y1S", v.Y1S}, {"Y2S", v.Y2S}, {"SonTarihKullanici", v.SonTarihKullanici}, {"MODU", 0}};
    if (isNew) {
        m.insert("MUHKODU", QString());
        m.insert("GRUBU", QString());
        m.insert("GELIRGRUBU", QString());
    }
    // A set value is written; nullopt on an edit omits the column so the stored value stays;
    // nullopt on a new row writes def. A new hall with YI nullopt gets 1, an edit with YI nullopt
    // leaves YI out.
    const auto put = [&](const char* c, auto value, auto def) {
        if (value)
            m.insert(QLatin1String(c), *value);
        else if (isNew)
            m.insert(QLatin1String(c), def);
    };
    // The bool flags are stored as the integers 1 and 0.
    put("YI", v.YI.has_value() ? std::optional<int>(*v.YI ? 1 : 0) : std::nullopt, 1);
    put("ADISYON", v.ADISYON.has_value() ? std::optional<int>(*v.ADISYON ? 1 : 0) : std::nullopt, 0);
    put("VEVOVE", v.VEVOVE.has_value() ? std::optional<int>(*v.VEVOVE ? 1 : 0) : std::nullopt, 0);
    put("ISLEMTURU", v.ISLEMTURU, 0);
    put("KDV", v.KDV, qlonglong(0));
    return m;
}

}

// Built once; BuildHallChangeText walks it in this order.
const QStringList& HallChangeColumns()
{
    static const QStringList c = {"KODU", "ADI", "MUHKODU", "KULLANICI", "TUR", "YI", "GRUBU", "GELIRGRUBU",
                                  "ISLEMTURU", "KDV", "ADISYON", "VEVOVE", "Y1S", "Y2S", "SonTarihKullanici"};
    return c;
}

// ---------------------------------------------------------------- lock

HallLock TakeHallLock(qlonglong id, QString* error)
{
    bool ok = false;
    // The conditional UPDATE is the test and the set in one step; COALESCE makes NULL count as
    // unmarked.
    QSqlQuery q = run(QStringLiteral("UPDATE DEPARTMAN SET MODU=1 WHERE ID=:ID AND COALESCE(MODU,0)<>1"),
                      {{QStringLiteral(":ID"), id}}, &ok, error);
    if (!ok)
        return HallLock::Failed;
    // Otherwise the row is either marked or absent, and ReadHall tells which.
    if (q.numRowsAffected() == 1)
        return HallLock::Taken;
    const auto row = ReadHall(id, error);
    if (!row)
        return HallLock::Failed;
    return row->isEmpty() ? HallLock::Missing : HallLock::Locked;
}

bool HallLockFree(qlonglong id, QString* error)
{
    bool ok = false;
    QSqlQuery q = run(QStringLiteral("SELECT MODU FROM DEPARTMAN WHERE ID=:ID"), {{QStringLiteral(":ID"), id}}, &ok, error);
    // No row counts as free.
    return !(ok && q.next() && q.value(0).toString() == QLatin1String("1"));
}

bool ClearHallLock(qlonglong id, QString* error)
{
    bool ok = false;
    // The affected-row count is not checked, so a missing row still returns true.
    run(QStringLiteral("UPDATE DEPARTMAN SET MODU=0 WHERE ID=:ID"), {{QStringLiteral(":ID"), id}}, &ok, error);
    return ok;
}

// ---------------------------------------------------------------- use and checks

QStringList HallUseSql(bool forUpdate)
{
    // With forUpdate each table name gets the dialect's locked form.
    const auto table = [forUpdate](const char* t) {
        return forUpdate ? currentDialect().lockedTable(QLatin1String(t)) : QString::fromLatin1(t);
    };
    // URUNHAR matches the code in either CDEPART or sDEPART, both bound to the one :KODU.
    return {QStringLiteral("SELECT COUNT(*) AS SAYI FROM %1 WHERE ((CDEPART=:KODU) OR (sDEPART=:KODU))").arg(table("URUNHAR")),
            QStringLiteral("SELECT COUNT(*) AS SAYI FROM %1 WHERE DEPARTMAN=:KODU").arg(table("B_Rez")),
            QStringLiteral("SELECT COUNT(*) AS SAYI FROM %1 WHERE DEPKODU=:KODU").arg(table("ADISYON")),
            QStringLiteral("SELECT COUNT(*) AS SAYI FROM %1 WHERE DEPT=:KODU").arg(table("B_MasaRez"))};
}

std::optional<HallUse> CountHallUse(const QString& code, QString* error, bool forUpdate)
{
    // Filled in HallUseSql's order, which matches HallUse's fields; the first failing count stops
    // the loop with nullopt and error set.
    qlonglong counts[4] = {};
    const QStringList sql = HallUseSql(forUpdate);
    for (int i = 0; i < 4; ++i) {
        const auto n = countOf(sql.at(i), code, error);
        if (!n)
            return std::nullopt;
        counts[i] = *n;
    }
    return HallUse{counts[0], counts[1], counts[2], counts[3]};
}

QString RememberUsedHallCode(const QString& storedCode, QString* error)
{
    // Unlocked; a database failure also returns empty, so callers tell it from "not in use" by
    // error.
    const auto use = CountHallUse(storedCode, error);
    if (!use)
        return QString();
    return HallDeletable(*use).isEmpty() ? QString() : storedCode;
}

QString HallDeletable(const HallUse& use)
{
    // Every non-zero count adds its part; bookings 2 and bills 1 give the Vevove part followed by
    // the Adisyon part.
    QString r;
    if (use.products)
        r += QStringLiteral("-Ürün Kart Hareketi Var Hareketlerini Silin /");
    if (use.bookings)
        r += QStringLiteral("-Vevove Hareketi Var Hareketlerini Silin /  ");
    if (use.bills)
        r += QStringLiteral("-Adisyon Hareketi Var Hareketlerini Silin /  ");
    if (use.tableBookings)
        r += QStringLiteral("-Masa Rezervasyon Hareketi Var Hareketlerini Silin /  ");
    return r;
}

QString CheckHallFields(const QString& code, const QString& name, const QString& y2s, const QString& y1s)
{
    // Every empty field is reported in one text, not just the first.
    QString r;
    if (code.isEmpty())
        r += QStringLiteral("Kodu boş bırakılamaz Kodu giriniz.");
    if (name.isEmpty())
        r += QStringLiteral("- Adı Boş bıralakılaz , giriniz");
    if (y2s.isEmpty())
        r += QStringLiteral("Y2S boş bırakılamaz, giriniz.");
    if (y1s.isEmpty())
        r += QStringLiteral("- Y1S Boş bıralakılaz , giriniz");
    return r;
}

std::optional<bool> CheckHallCodeUnique(const QString& code, qlonglong id, QString* error)
{
    bool ok = false;
    // In new mode id is 0, so the exclusion skips only a row whose ID is 0.
    QSqlQuery q = run(QStringLiteral("SELECT COUNT(*) FROM DEPARTMAN WHERE KODU=:KODU AND ID<>:ID"),
                      {{QStringLiteral(":KODU"), code}, {QStringLiteral(":ID"), id}}, &ok, error);
    // A successful query with no row counts as unique; a failed one gives nullopt.
    if (!ok || !q.next())
        return ok ? std::optional<bool>(true) : std::nullopt;
    return q.value(0).toLongLong() == 0;
}

QString BuildHallChangeText(const QVariantMap& stored, const HallValues& v)
{
    QList<ColumnChange> changes;
    // Pairs each column's stored text with its new text from newText.
    for (const QString& c : HallChangeColumns())
        changes.append({c, stored.value(c).toString(), newText(c, stored, v)});
    return ChangeDescription(changes);
}

QString HallDeleteText(const QVariantMap& s)
{
    // Label and column pairs; a column missing from the row prints an empty value.
    static const QList<QPair<QString, QString>> lines = {
        {"ID       :", "ID"}, {"KODU :", "KODU"}, {"ADI :", "ADI"}, {"MUHKODU:", "MUHKODU"},
        {"KULLANICI :", "KULLANICI"}, {"TUR :", "TUR"}, {"YI :", "YI"}, {"GRUBU :", "GRUBU"},
        {"GELIRGRUBU:", "GELIRGRUBU"}, {"ISLEMTURU:", "ISLEMTURU"}, {"KDV :", "KDV"}, {"ADISYON :", "ADISYON"},
        {"VEVOVE :", "VEVOVE"}, {"Y1S :", "Y1S"}, {"Y2S :", "Y2S"}, {"SonTarihKul.", "SonTarihKullanici"}};
    QString r;
    for (const auto& l : lines)
        r += l.first + s.value(l.second).toString() + QLatin1Char('\n');
    return r;
}

std::optional<QVariantMap> ReadHall(qlonglong id, QString* error, LoadedRow* loaded)
{
    bool ok = false;
    QSqlQuery q = run(QStringLiteral("SELECT * FROM DEPARTMAN WHERE ID=:ID"), {{QStringLiteral(":ID"), id}}, &ok, error);
    if (!ok)
        return std::nullopt;
    QVariantMap m;
    // Cleared before the row is looked at, so an absent row leaves no earlier snapshot behind.
    if (loaded)
        loaded->clear();
    // An absent row gives an empty map, not nullopt; nullopt means only that the query failed.
    if (q.next()) {
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i)
            m.insert(r.fieldName(i), r.value(i));
        if (loaded) {
            // The lock and the last-edit stamp change with the edit itself.
            loaded->ignore({QStringLiteral("MODU"), QStringLiteral("SonTarihKullanici")});
            loaded->remember(QStringLiteral("DEPARTMAN"), QStringLiteral("ID"), id, r);
        }
    }
    return m;
}

// ---------------------------------------------------------------- save and delete

HallSaveResult SaveHall(qlonglong id, const HallValues& v, const QString& usedCode, const LoadedRow& loaded)
{
    HallSaveResult r;
    // id 0 means insert; any other id updates that row.
    const bool isNew = id == 0;
    HallValues values = v;
    // A hall that other rows name keeps its code, whatever was typed.
    if (!usedCode.isEmpty())
        values.KODU = usedCode;
    const bool ok = DMSTOK->RunInTransaction([&] {
        // A failed test returns nullopt with r.error set and leaves status Failed.
        const auto unique = CheckHallCodeUnique(v.KODU, id, &r.error);
        if (!unique)
            return false;
        if (!*unique) {
            r.status = HallSaveResult::CodeTaken;
            return false;
        }
        QVariantMap stored;
        if (!isNew) {
            // Failed leaves status Failed, with the error text from check.
            switch (loaded.check(&r.error)) {
            case LoadedRow::Check::Same:
                break;
            case LoadedRow::Check::Gone:
                r.status = HallSaveResult::Gone;
                return false;
            case LoadedRow::Check::Changed:
                r.status = HallSaveResult::Changed;
                return false;
            case LoadedRow::Check::Failed:
                return false;
            }
            // Read again after the stale test to supply the stored code and the old values for the
            // change text.
            const auto row = ReadHall(id, &r.error);
            if (!row)
                return false;
            if (row->isEmpty()) {
                r.status = HallSaveResult::Gone;
                return false;
            }
            stored = *row;
            // The code of a hall in use is kept at F8 (usedCode); one that came into use since
            // then must not change under the rows that name it.
            const QString storedCode = stored.value(QStringLiteral("KODU")).toString();
            if (values.KODU != storedCode) {
                // Locking counts, so a row that names the hall and is saved on another workstation
                // waits for this commit.
                const auto use = CountHallUse(storedCode, &r.error, true);
                if (!use)
                    return false;
                r.message = HallDeletable(*use);
                if (!r.message.isEmpty()) {
                    r.status = HallSaveResult::InUse;
                    return false;
                }
            }
        }
        // QVariantMap iterates in key order, so names, marks, sets and binds stay aligned.
        const QVariantMap columns = statementValues(values, isNew);
        QStringList names, marks, sets;
        QVariantMap binds;
        for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
            names << it.key();
            marks << QLatin1Char(':') + it.key();
            sets << it.key() + QStringLiteral("=:") + it.key();
            binds.insert(QLatin1Char(':') + it.key(), it.value());
        }
        QString sql;
        if (isNew) {
            sql = QStringLiteral("INSERT INTO DEPARTMAN(%1) VALUES (%2)").arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        } else {
            sql = QStringLiteral("UPDATE DEPARTMAN SET %1 WHERE ID=:ID").arg(sets.join(QLatin1Char(',')));
            binds.insert(QStringLiteral(":ID"), id);
        }
        bool done = false;
        if (isNew) {
            // The insert is prepared apart from run, because ExecRecord executes it and returns
            // the new key; if preparing worked but ExecRecord failed, the error comes from DMSTOK.
            QSqlQuery ins = prepared(sql, binds, &done, &r.error);
            QVariant key;
            if (!done || !DMSTOK->ExecRecord(ins, &key)) {
                if (done)
                    r.error = DMSTOK->lastError();
                return false;
            }
            r.id = key.toLongLong();
            // New halls return here, so only edits write an audit entry.
            return true;
        }
        QSqlQuery q = run(sql, binds, &done, &r.error);
        if (!done)
            return false;
        // Anything other than one updated row is reported as Gone.
        if (q.numRowsAffected() != 1) {
            r.status = HallSaveResult::Gone;
            return false;
        }
        r.id = id;
        if (!logEnabled())
            return true;
        const QString text = BuildHallChangeText(stored, values);
        // An empty change text means nothing changed, so no entry is written.
        if (text.isEmpty())
            return true;
        if (!DMSTOK->WriteLog(QString::number(id), QStringLiteral("DUZENLE"), QStringLiteral("DEPARTMAN"), DMSTOK->UserLabel, text)) {
            r.error = DMSTOK->lastError();
            return false;
        }
        return true;
    });
    // ok is true only when the lambda returned true and the commit succeeded; otherwise status
    // keeps the lambda's reason.
    if (ok)
        r.status = HallSaveResult::Saved;
    // A Failed status with no text, including a failed commit, takes DMSTOK's last error.
    if (r.status == HallSaveResult::Failed && r.error.isEmpty())
        r.error = DMSTOK->lastError();
    return r;
}

HallDeleteResult DeleteHall(qlonglong id)
{
    HallDeleteResult r;
    QString error;
    const bool ok = DMSTOK->RunInTransaction([&] {
        const auto row = ReadHall(id, &error);
        if (!row)
            return false;
        // An absent row is reported as Locked with a not-found message.
        if (row->isEmpty()) {
            r.status = HallDeleteResult::Locked;
            r.message = QStringLiteral("Kayıt bulunamadı.");
            return false;
        }
        // The code is read from the stored row, not passed in by the caller.
        const auto use = CountHallUse(row->value(QStringLiteral("KODU")).toString(), &error, true);
        if (!use)
            return false;
        r.message = HallDeletable(*use);
        if (!r.message.isEmpty()) {
            r.status = HallDeleteResult::InUse;
            return false;
        }
        bool done = false;
        // The condition on MODU keeps a hall marked for editing from being deleted; zero rows
        // deleted then means Locked.
        QSqlQuery q = run(QStringLiteral("DELETE FROM DEPARTMAN WHERE ID=:ID AND COALESCE(MODU,0)<>1"),
                          {{QStringLiteral(":ID"), id}}, &done, &error);
        if (!done)
            return false;
        if (q.numRowsAffected() != 1) {
            r.status = HallDeleteResult::Locked;
            r.message = QStringLiteral("Kayıt İşlem Modunda");
            return false;
        }
        // The audit entry is keyed by the stored row's ID text.
        if (logEnabled()
            && !DMSTOK->WriteLog(row->value(QStringLiteral("ID")).toString(), QStringLiteral("SIL"), QStringLiteral("DEPARTMAN"),
                                 DMSTOK->UserLabel, HallDeleteText(*row))) {
            error = DMSTOK->lastError();
            return false;
        }
        return true;
    });
    if (ok) {
        r.status = HallDeleteResult::Deleted;
    } else if (r.message.isEmpty()) {
        r.status = HallDeleteResult::Failed;
        r.message = error.isEmpty() ? DMSTOK->lastError() : error;
    }
    return r;
}

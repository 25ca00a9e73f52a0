/*
 * Reads and writes table reservations and their groups through DMSTOK. A save runs in one
 * transaction: a new row is inserted and its generated key comes back through ExecRecord. An
 * existing row is first compared with the row LoadedRow remembered at read time, and only then
 * updated. Approve and delete each run as one statement in their own transaction, and zero touched
 * rows counts as a vanished row.
 */
#include "TableReservation.h"
#include "core/LoadedRow.h"
#include "core/DataModule.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

const QString TableRowChangedMessage =
    QStringLiteral("Kayıt siz düzenlerken başka bir kullanıcı tarafından değiştirildi; kaydedilmedi. "
                   "Listeyi yenileyip yeniden deneyin.");

namespace {

struct TextColumn {
    const char* name;
    int width;
};

// These are the box limits of the text columns; a column not listed here, such as the numbers,
// dates and RESID, gets width 0.
const TextColumn kWidths[] = {{"SAAT", 5},      {"DEPT", 20},   {"ADI", 50},   {"ACIKLAMA", 150}, {"MASANO", 20},
                              {"GKODU", 5},     {"ISTEL", 20},  {"CEPTEL", 20}, {"KULLANICI", 20}, {"MAIL", 50},
                              {"DURUM", 5},     {"GRUP", 20},   {"EK1", 20},   {"ONAY", 50}};

bool isDateColumn(const QString& c) { return c == QLatin1String("TARIH") || c == QLatin1String("ISLEMTARIH"); }

// A value as it is bound: an empty date is NULL.
QVariant boundValue(const QString& column, const QVariant& v)
{
    if (isDateColumn(column)) {
        const QDate d = v.toDate();
        // An invalid date becomes a NULL that keeps the date type, instead of an untyped invalid
        // variant.
        return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>());
    }
    return v;
}

// Copies the query's last error into *error and returns false, so that a caller can simply return
// its result.
bool fail(QSqlQuery& q, QString* error)
{
    *error = q.lastError().text();
    return false;
}

bool exec(QSqlQuery& q, const QString& sql, const QVariantMap& binds, QString* error)
{
    if (!q.prepare(sql))
        return fail(q, error);
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(it.key(), it.value());
    // When exec fails, fail records the error and also returns false; true comes back only from a
    // successful exec.
    return q.exec() || fail(q, error);
}

// Inside the caller's transaction: the stored row is still the one the edit started from.
bool storedRowUnchanged(const LoadedRow& loaded, QString* error)
{
    switch (loaded.check(error)) {
    case LoadedRow::Check::Same:
        return true;
    case LoadedRow::Check::Gone:
        *error = RowGoneMessage;
        return false;
    case LoadedRow::Check::Changed:
        *error = TableRowChangedMessage;
        return false;
    // Any other check result fails and keeps whatever check wrote into *error.
    default:
        return false;
    }
}

// One statement in its own short transaction; false (with *error) when it touched no row.
bool changeOneRow(const QString& sql, const QVariantMap& binds, QString* error)
{
    const bool ok = DMSTOK->RunInTransaction([&] {
        QSqlQuery q = DMSTOK->newQuery();
        if (!exec(q, sql, binds, error))
            return false;
        // Zero affected rows means the id no longer exists; the lambda fails with RowGoneMessage.
        if (q.numRowsAffected() == 0) {
            *error = RowGoneMessage;
            return false;
        }
        return true;
    });
    // A failure that left *error empty takes DMSTOK's last error instead; callers clear *error
    // first so that this test holds.
    if (!ok && error->isEmpty())
        *error = DMSTOK->lastError();
    return ok;
}

}

const QStringList& tableReservationColumns()
{
    // newTableReservation seeds one null entry per name in this list.
    static const QStringList c = {"RESID", "TARIH", "SAAT",   "DEPT",       "ADI",  "KISI",  "ACIKLAMA", "MASANO",
                                  "GKODU", "ISTEL", "CEPTEL", "KULLANICI", "ISLEMTARIH", "MAIL", "DURUM", "GRUP",
                                  "COCUK", "TOPLAM", "BASSAAT", "BITSAAT", "EK1", "ONAY"};
    return c;
}

const QStringList& tableReservationEditedColumns()
{
    // RESID, GKODU, BASSAAT, BITSAAT and EK1 are left out, so a save never writes them. The same
    // list gives both the INSERT columns and the UPDATE SET pairs.
    static const QStringList c = {"TARIH", "SAAT",  "DEPT", "ADI",   "KISI",  "ACIKLAMA", "MASANO", "ISTEL",
                                  "CEPTEL", "KULLANICI", "ISLEMTARIH", "MAIL", "DURUM", "GRUP", "COCUK", "TOPLAM", "ONAY"};
    return c;
}

int tableReservationWidth(const QString& column)
{
    // The lookup is linear and matches the exact, case-sensitive name.
    for (const TextColumn& t : kWidths)
        if (column == QLatin1String(t.name))
            return t.width;
    return 0;
}

void QMasaRezNewRecord(QVariantMap& row) { row.insert(QStringLiteral("DURUM"), QStringLiteral("HAYIR")); }

QVariantMap newTableReservation(const QDate& today)
{
    QVariantMap row;
    for (const QString& c : tableReservationColumns())
        row.insert(c, QVariant());
    QMasaRezNewRecord(row);
    row.insert(QStringLiteral("TARIH"), today.addDays(1));
    row.insert(QStringLiteral("ISLEMTARIH"), today);
    row.insert(QStringLiteral("ONAY"), QStringLiteral("R"));
    return row;
}

QString tableReservationCheck(const QVariantMap& row)
{
    // ADI is the only required field; an empty or missing ADI gives the warning.
    return row.value(QStringLiteral("ADI")).toString().isEmpty() ? QStringLiteral("Adını girin") : QString();
}

bool readTableReservation(const QVariant& id, QVariantMap* row, QString* error, LoadedRow* loaded)
{
    QSqlQuery q = DMSTOK->newQuery();
    if (!exec(q, QStringLiteral("SELECT * FROM B_MasaRez WHERE RESID=:id"), {{QStringLiteral(":id"), id}}, error))
        return false;
    if (!q.next()) {
        *error = RowGoneMessage;
        return false;
    }
    // The map is cleared only after a row was found, so a failed read leaves *row as it was.
    row->clear();
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row->insert(r.fieldName(i).toUpper(), r.value(i));
    // The whole record is remembered so that a later save can compare the stored row with it.
    if (loaded)
        loaded->remember(QStringLiteral("B_MasaRez"), QStringLiteral("RESID"), id, r);
    return true;
}

bool saveTableReservation(QVariantMap& row, const LoadedRow& loaded, QString* error)
{
    const QStringList& columns = tableReservationEditedColumns();
    QVariantMap binds;
    for (const QString& c : columns)
        binds.insert(QLatin1Char(':') + c, boundValue(c, row.value(c)));
    const QVariant id = row.value(QStringLiteral("RESID"));
    // A null RESID or one with empty text means the row was never stored.
    const bool isNew = id.isNull() || id.toString().isEmpty();
    QVariant newId;
    error->clear();
    const bool ok = DMSTOK->RunInTransaction([&] {
        QSqlQuery q = DMSTOK->newQuery();
        if (isNew) {
            // For the columns A and B this reads INSERT INTO B_MasaRez (A,B) VALUES (:A,:B); the
            // ':' in the pattern plus the ",:" join make the placeholders.
            const QString sql = QStringLiteral("INSERT INTO B_MasaRez (%1) VALUES (:%2)")
                                    .arg(columns.join(QLatin1Char(',')), columns.join(QStringLiteral(",:")));
            if (!q.prepare(sql))
                return fail(q, error);
            for (auto it = binds.cbegin(); it != binds.cend(); ++it)
                q.bindValue(it.key(), it.value());
            if (!DMSTOK->ExecRecord(q, &newId)) {
                *error = DMSTOK->lastError();
                return false;
            }
            return true;
        }
        // The stale-row check runs inside the same transaction as the update, and when it fails
        // nothing is written.
        if (!storedRowUnchanged(loaded, error))
            return false;
        QStringList sets;
        for (const QString& c : columns)
            sets << c + QStringLiteral("=:") + c;
        // RESID is bound only for the update; the insert's binds never contain it.
        binds.insert(QStringLiteral(":RESID"), id);
        return exec(q, QStringLiteral("UPDATE B_MasaRez SET %1 WHERE RESID=:RESID").arg(sets.join(QLatin1Char(','))), binds, error);
    });
    if (!ok) {
        if (error->isEmpty())
            *error = DMSTOK->lastError();
        return false;
    }
    // The new key goes into the caller's map only after the transaction succeeded, so a failed
    // insert leaves RESID empty and the next save inserts again.
    if (isNew)
        row.insert(QStringLiteral("RESID"), newId);
    return true;
}

bool approveTableReservation(const QVariant& id, const QString& userLabel, QString* error)
{
    error->clear();
    // KULLANICI is overwritten with the approving user's label.
    return changeOneRow(QStringLiteral("UPDATE B_MasaRez SET DURUM=:d, KULLANICI=:u WHERE RESID=:id"),
                        {{QStringLiteral(":d"), QStringLiteral("EVET")}, {QStringLiteral(":u"), userLabel}, {QStringLiteral(":id"), id}},
                        error);
}

bool deleteTableReservation(const QVariant& id, QString* error)
{
    error->clear();
    return changeOneRow(QStringLiteral("DELETE FROM B_MasaRez WHERE RESID=:id"), {{QStringLiteral(":id"), id}}, error);
}

int tableReservationsNamed(const QString& name, QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    // A failed query and a missing result row both give -1.
    if (!exec(q, QStringLiteral("SELECT COUNT(*) FROM B_MasaRez WHERE ADI=:n"), {{QStringLiteral(":n"), name}}, error) || !q.next())
        return -1;
    return q.value(0).toInt();
}

QString tableGroupCheck(const QString& name) { return name.isEmpty() ? QStringLiteral("Grup girin") : QString(); }

bool saveTableGroup(QVariant& id, const QString& name, const LoadedRow& loaded, QString* error)
{
    error->clear();
    // The same rule as for reservations: a null id or one with empty text means a new group.
    const bool isNew = id.isNull() || id.toString().isEmpty();
    QVariant newId;
    const bool ok = DMSTOK->RunInTransaction([&] {
        QSqlQuery q = DMSTOK->newQuery();
        if (isNew) {
            if (!q.prepare(QStringLiteral("INSERT INTO B_MasaGrup (GRUP) VALUES (:g)")))
                return fail(q, error);
            q.bindValue(QStringLiteral(":g"), name);
            if (!DMSTOK->ExecRecord(q, &newId)) {
                *error = DMSTOK->lastError();
                return false;
            }
            return true;
        }
        // Because of &&, the rename statement runs only when the stored group is still the loaded
        // one.
        return storedRowUnchanged(loaded, error)
            && exec(q, QStringLiteral("UPDATE B_MasaGrup SET GRUP=:g WHERE ID=:id"), {{QStringLiteral(":g"), name}, {QStringLiteral(":id"), id}},
                    error);
    });
    if (!ok) {
        if (error->isEmpty())
            *error = DMSTOK->lastError();
        return false;
    }
    // The caller's id takes the generated key only after a successful insert.
    if (isNew)
        id = newId;
    return true;
}

bool deleteTableGroup(const QVariant& id, QString* error)
{
    error->clear();
    // Only the group row is deleted; reservations naming it in GRUP keep that text.
    return changeOneRow(QStringLiteral("DELETE FROM B_MasaGrup WHERE ID=:id"), {{QStringLiteral(":id"), id}}, error);
}

ExportTable::Kind tableReservationKind(const QString& column)
{
    if (isDateColumn(column))
        return ExportTable::Kind::Date;
    // TOPLAM is the only money column; any column not named here is Text.
    if (column == QLatin1String("TOPLAM"))
        return ExportTable::Kind::Money;
    if (column == QLatin1String("KISI") || column == QLatin1String("COCUK") || column == QLatin1String("RESID"))
        return ExportTable::Kind::Number;
    return ExportTable::Kind::Text;
}

void showTableReservationError(const QString& error)
{
    // The choice rests on exact text comparison with the two stale-row messages; any other text,
    // including a driver's, is shown as a database error.
    if (error == RowGoneMessage || error == TableRowChangedMessage)
        DMSTOK->ShowWarning(error);
    else
        DMSTOK->ShowDbError(error);
}

/*
 * Builds and runs the SQL for one definition member's table: code counts, counts of B_Rez bookings
 * that hold a code, load, save, delete and clearing MODU. save and remove run their checks and
 * their write inside DMSTOK->RunInTransaction. The lambda records why it stopped in result and
 * returns false to roll back. After each passing check it resets result to Failed, so a later SQL
 * failure is never reported as Done. Statements with forUpdate wrap the table in the dialect's
 * locked form, so the counts a write depends on stay locked until its commit.
 */
#include "definitions/DefinitionStore.h"
#include "core/Clock.h"
#include "core/BoundSql.h"
#include "core/DataModule.h"
#include "core/db/BoundQuery.h"
#include "core/db/Dialect.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace DefinitionStore {

namespace {

// Runs a statement with its bound values; on failure error says why.
bool run(QSqlQuery& q, const BoundSql& statement, QString* error)
{
    if (ExecBound(q, statement.sql, statement.bindings))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

// Returns the first column of the first row, or -1 when the statement fails or yields no row;
// error is set only in the first case.
int countOf(const BoundSql& statement, QString* error = nullptr)
{
    QSqlQuery q = DMSTOK->newQuery();
    if (!run(q, statement, error) || !q.next())
        return -1;
    const int n = q.value(0).toInt();
    q.finish(); // the save's next statement runs on this connection
    return n;
}

// A NULL variant and an empty one both give an empty string, so save and codeCountStatement treat
// both as "no row yet".
QString text(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The columns a save writes.
QStringList writtenColumns(const DefinitionMember& m)
{
    // Order is the key, the member's fields, KULLANICI, then TARIH; with editMarker it is key,
    // fields, KULLANICI, SonTarihKullanici, TARIH, MODU. Two fields with the marker give seven
    // columns. save turns each name into both a column and a ":name" parameter.
    QStringList columns{m.keyColumn};
    for (const DefinitionField& f : m.fields)
        columns << f.column;
    columns << QStringLiteral("KULLANICI");
    if (m.editMarker)
        columns << QStringLiteral("SonTarihKullanici");
    columns << QStringLiteral("TARIH");
    if (m.editMarker)
        columns << QStringLiteral("MODU");
    return columns;
}

// The stored row (empty when gone), read for an update: on SQL Server with an update lock.
bool readForUpdate(const DefinitionMember& m, const QVariant& id, QSqlRecord* row, QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    if (!run(q, {QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(currentDialect().lockedTable(m.table)), {{QStringLiteral(":ID"), id}}},
             error))
        return false;
    *row = q.next() ? q.record() : QSqlRecord();
    q.finish();
    return true;
}

BoundSql codeCountStatement(const DefinitionMember& m, const QString& code, const QVariant& exceptId, bool forUpdate)
{
    // The exclusion is added only for a valid, non-empty id; otherwise every row holding the code
    // counts.
    const bool except = exceptId.isValid() && !text(exceptId).isEmpty();
    BoundSql s{codeCountSql(m, except, forUpdate), {{QStringLiteral(":KODU"), code}}};
    if (except)
        s.bindings.insert(QStringLiteral(":ID"), exceptId);
    return s;
}

BoundSql inUseStatement(const DefinitionMember& m, const QString& code, bool forUpdate)
{
    return {inUseSql(m, forUpdate), {{QStringLiteral(":KODU"), code}}};
}

// Done when nothing else holds the count's subject, found when something does, Failed on an error.
Result counted(const BoundSql& count, Result found, QString* error)
{
    const int n = countOf(count, error);
    // For example, n = -1 gives Failed, n = 2 gives found and n = 0 gives Done.
    return n < 0 ? Result::Failed : n > 0 ? found : Result::Done;
}

}

QString codeCountSql(const DefinitionMember& m, bool exceptId, bool forUpdate)
{
    // For table T, key column KODU, exceptId true and forUpdate false this gives "select count(*)
    // from T where KODU = :KODU and ID <> :ID".
    return QStringLiteral("select count(*) from %1 where %2 = :KODU%3")
        .arg(forUpdate ? currentDialect().lockedTable(m.table) : m.table, m.keyColumn,
             exceptId ? QStringLiteral(" and ID <> :ID") : QString());
}

QString inUseSql(const DefinitionMember& m, bool forUpdate)
{
    // Always counts B_Rez, whatever the member's table; only the column comes from the member.
    return QStringLiteral("select COUNT(*) AS SAYI FROM %1 WHERE %2 = :KODU")
        .arg(forUpdate ? currentDialect().lockedTable(QStringLiteral("B_Rez")) : QStringLiteral("B_Rez"), m.inUseColumn);
}

Result CheckDefinitionCodeUnique(const DefinitionMember& m, const QString& code, const QVariant& id, QString* error)
{
    // Always locking; a new row passes an invalid id, so every row with the code counts as a
    // duplicate.
    return counted(codeCountStatement(m, code, id, true), Result::Duplicate, error);
}

Result CheckRenamedCodeUnused(const DefinitionMember& m, const QString& storedCode, const QString& newCode, QString* error)
{
    // Keeping the code needs no query, even while bookings hold it; only a rename is refused.
    if (storedCode == newCode)
        return Result::Done;
    return counted(inUseStatement(m, storedCode, true), Result::InUse, error);
}

int codeCount(const DefinitionMember& m, const QString& code, const QVariant& exceptId)
{
    // Unlocked and without error text; the caller sees only -1 on failure.
    return countOf(codeCountStatement(m, code, exceptId, false));
}

int inUseCount(const DefinitionMember& m, const QString& code)
{
    return countOf(inUseStatement(m, code, false));
}

bool load(const DefinitionMember& m, const QVariant& id, QSqlRecord* row, QString* error)
{
    // Cleared first, so a false return with empty error means the row is absent.
    if (error)
        error->clear();
    QSqlQuery q = DMSTOK->newQuery();
    if (!run(q, {QStringLiteral("SELECT * FROM %1 WHERE ID = :ID").arg(m.table), {{QStringLiteral(":ID"), id}}}, error) || !q.next())
        return false;
    *row = q.record();
    q.finish();
    return true;
}

Result save(const DefinitionMember& m, QVariant* id, const QVariantMap& values, const LoadedRow& loaded, QString* error)
{
    // A null or empty id means insert; anything else updates that ID.
    const bool isNew = text(*id).isEmpty();
    const QString code = values.value(m.keyColumn).toString();
    const QStringList columns = writtenColumns(m);
    QVariantMap bound = values;
    // bound is a copy; TARIH and MODU override anything in values, and MODU reaches SQL only when
    // writtenColumns includes it.
    bound.insert(QStringLiteral("TARIH"), Clock::today());
    bound.insert(QStringLiteral("MODU"), 0);

    Result result = Result::Failed;
    QString why;
    const bool ok = DMSTOK->RunInTransaction([&] {
        result = CheckDefinitionCodeUnique(m, code, isNew ? QVariant() : *id, &why);
        if (result != Result::Done)
            return false;
        // Reset so that a failing step below that sets no reason still reports Failed.
        result = Result::Failed;
        if (!isNew) {
            QSqlRecord stored;
            // Read with the update lock, so verify and the UPDATE see the same stored row.
            if (!readForUpdate(m, *id, &stored, &why))
                return false;
            if (stored.isEmpty()) {
                result = Result::Gone;
                return false;
            }
            if (!loaded.verify(stored, &why)) {
                result = Result::Changed;
                return false;
            }
            // The window locks the code of a definition in use at F8; a booking saved since then
            // must not be left holding a code that no longer exists.
            result = CheckRenamedCodeUnused(m, text(stored.value(m.keyColumn)), code, &why);
            if (result != Result::Done)
                return false;
            result = Result::Failed;
        }
        QSqlQuery q = DMSTOK->newQuery();
        QStringList params;
        QVariantMap byName;
        // A column absent from values binds a default QVariant.
        for (const QString& c : columns) {
            params << QLatin1Char(':') + c;
            byName.insert(params.last(), bound.value(c));
        }
        QString sql;
        if (isNew) {
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES(%3)").arg(m.table, columns.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
        } else {
            QStringList sets;
            for (const QString& c : columns)
                sets << QStringLiteral("%1 = :%1").arg(c);
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE ID = :ID").arg(m.table, sets.join(QLatin1Char(',')));
            byName.insert(QStringLiteral(":ID"), *id);
        }
        QVariant newId;
        if (!DMSTOK->ExecRecord(q, sql, byName, isNew ? &newId : nullptr)) {
            why = DMSTOK->lastError();
            return false;
        }
        // Zero rows updated means the row was deleted after the locked read.
        if (!isNew && q.numRowsAffected() == 0) {
            result = Result::Gone;
            return false;
        }
        if (isNew)
            *id = newId;
        result = Result::Done;
        return true;
    });
    // The lambda ended with Done but RunInTransaction returned false, so the failure came at
    // commit.
    if (!ok && result == Result::Done) {  // the commit failed
        result = Result::Failed;
        why = DMSTOK->lastError();
    }
    if (error)
        *error = why;
    return result;
}

Result remove(const DefinitionMember& m, const QVariant& id, const QString& code, QString* error)
{
    Result result = Result::Failed;
    QString why;
    const bool ok = DMSTOK->RunInTransaction([&] {
        // The code is the caller's, not read from the row; the locking count holds bookings until
        // commit.
        result = counted(inUseStatement(m, code, true), Result::InUse, &why);
        if (result != Result::Done)
            return false;
        result = Result::Failed;
        QSqlQuery q = DMSTOK->newQuery();
        if (!run(q, {QStringLiteral("DELETE FROM %1 WHERE ID = :ID").arg(m.table), {{QStringLiteral(":ID"), id}}}, &why))
            return false;
        // Zero rows deleted gives Gone and rolls back.
        result = q.numRowsAffected() > 0 ? Result::Done : Result::Gone;
        return result == Result::Done;
    });
    if (!ok && result == Result::Done) {
        result = Result::Failed;
        why = DMSTOK->lastError();
    }
    if (error)
        *error = why;
    return result;
}

bool clearEditMarker(const DefinitionMember& m, const QVariant& id, QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    // Runs outside any transaction, and the affected-row count is not checked, so a missing row
    // still returns true.
    return run(q, {QStringLiteral("UPDATE %1 SET MODU = 0 WHERE ID = :ID").arg(m.table), {{QStringLiteral(":ID"), id}}}, error);
}

}

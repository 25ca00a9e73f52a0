/*
 * Works out which tables and columns a catalog must hold, reads which ones an open catalog
 * actually holds, and compares the two into one Turkish message. The expected lists come from
 * running the built-in schema scripts in a temporary in-memory SQLite database, once per process.
 * ReadCatalogColumns fills the found list using the statement from CatalogColumnsSql.
 * CatalogSchemaProblem then matches found against expected, comparing case-folded names.
 */
#include "CatalogSchema.h"
#include "BoundQuery.h"
#include "Dialect.h"
#include "PlainQuery.h"
#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <sqlite3.h>

namespace {

// The tables a schema script makes, in its order: SQLite itself reads the script, into a catalog in
// memory, so nothing here parses SQL.
CatalogTables tablesOfScript(const QString& resource)
{
    // A script that cannot be opened gives an empty list. CatalogSchemaProblem then finds nothing
    // lacking, so the check passes instead of failing every log-in.
    QFile f(resource);
    if (!f.open(QIODevice::ReadOnly)) {
        qCritical("schema script %s is not built into the program", qPrintable(resource));
        return {};
    }
    const QByteArray script = f.readAll();
    CatalogTables tables;
    sqlite3* db = nullptr;
    char* message = nullptr;
    sqlite3_stmt* columns = nullptr;
    // The three calls are chained with ||, so the first failure skips the rest. The log uses the
    // exec message when the script itself failed, and the handle's message otherwise. Tables come
    // in rowid (creation) order and columns in cid order. The underscore is escaped so that LIKE
    // matches SQLite's own sqlite_ tables and leaves them out.
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_exec(db, script.constData(), nullptr, nullptr, &message) != SQLITE_OK
        || sqlite3_prepare_v2(db,
                              "SELECT m.name, p.name FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                              "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY m.rowid, p.cid",
                              -1, &columns, nullptr)
               != SQLITE_OK) {
        qCritical("schema script %s: %s", qPrintable(resource), message ? message : sqlite3_errmsg(db));
    } else {
        // Rows arrive grouped by table because of the ORDER BY, so a new entry starts whenever the
        // name changes. For example, rows (a,x),(a,y),(b,z) give a:[x,y] and b:[z].
        while (sqlite3_step(columns) == SQLITE_ROW) {
            const QString table = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns, 0)));
            if (tables.isEmpty() || tables.last().name != table)
                tables.append({table, {}});
            tables.last().columns << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns, 1)));
        }
    }
    // Cleanup runs on both paths. Each of these calls takes a null pointer, so it does not matter
    // which step failed.
    sqlite3_free(message);
    sqlite3_finalize(columns);
    sqlite3_close(db);
    return tables;
}

// Names of tables and columns are told apart without regard to case on both engines.
QString key(const QString& name) { return name.toCaseFolded(); }

// Quotes at most shown names and counts the rest. For example, 10 names with shown 8 give eight
// quoted names followed by " ve 2 tane daha".
QString quotedList(const QStringList& names, int shown)
{
    QStringList q;
    for (int i = 0; i < names.size() && i < shown; ++i)
        q << QStringLiteral("\"%1\"").arg(names[i]);
    QString text = q.join(QStringLiteral(", "));
    if (names.size() > shown)
        text += QStringLiteral(" ve %1 tane daha").arg(names.size() - shown);
    return text;
}

}

// The function-local static runs the script on the first call only; every later call returns the
// same list.
const CatalogTables& CentralCatalogTables()
{
    static const CatalogTables tables = tablesOfScript(QStringLiteral(":/schema/sqlite/central.sql"));
    return tables;
}

const CatalogTables& CompanyCatalogTables()
{
    static const CatalogTables tables = tablesOfScript(QStringLiteral(":/schema/sqlite/company.sql"));
    return tables;
}

// binds is cleared first so values from an earlier call do not go along. On SQLite nothing is
// bound and expected is not used; every table is listed, SQLite's own included. On SQL Server each
// expected table gets a mark in order. For example, three tables give "IN (:T1,:T2,:T3)", with :T1
// bound to the first table's name.
QString CatalogColumnsSql(const Dialect& d, const CatalogTables& expected, QVariantMap* binds)
{
    binds->clear();
    if (d.engine() == Dialect::Engine::SQLite)
        return QStringLiteral("SELECT m.name, p.name FROM sqlite_master AS m, pragma_table_info(m.name) AS p WHERE m.type = 'table'");
    QStringList marks;
    for (const CatalogTable& t : expected) {
        marks << QStringLiteral(":T%1").arg(marks.size() + 1);
        binds->insert(marks.last(), t.name);
    }
    return QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = N'dbo' AND TABLE_NAME IN (%1)")
        .arg(marks.join(QLatin1Char(',')));
}

// Neither statement orders its rows, so rows are grouped through at, which maps a case-folded
// table name to its index in found. The first spelling seen becomes the table's name.
bool ReadCatalogColumns(const QSqlDatabase& db, const Dialect& d, const CatalogTables& expected, CatalogTables* found, QString* error)
{
    found->clear();
    QVariantMap binds;
    PlainQuery q(db);
    if (!ExecBound(q, CatalogColumnsSql(d, expected, &binds), binds)) {
        *error = q.lastError().text();
        return false;
    }
    QHash<QString, int> at;
    while (q.next()) {
        const QString table = q.value(0).toString();
        if (!at.contains(key(table))) {
            at.insert(key(table), int(found->size()));
            found->append({table, {}});
        }
        (*found)[at.value(key(table))].columns << q.value(1).toString();
    }
    // A failure while stepping through rows shows only in lastError after next() returns false.
    // found is cleared so that a partial list is not taken for the catalog's tables.
    if (q.lastError().isValid()) {
        *error = q.lastError().text();
        found->clear();
        return false;
    }
    return true;
}

// held maps each found table's folded name to its folded columns. An expected table is wrong when
// it is absent or lacks columns. Only the first five wrong tables are described and the rest are
// counted. For example, seven wrong tables give five descriptions joined by "; " and then " ve 2
// tablo daha". The file is named only when given.
QString CatalogSchemaProblem(const QString& catalog, const QString& file, const CatalogTables& expected, const CatalogTables& found)
{
    QHash<QString, QSet<QString>> held;
    for (const CatalogTable& t : found)
        for (const QString& c : t.columns)
            held[key(t.name)].insert(key(c));
    constexpr int shownTables = 5, shownColumns = 8;
    QStringList wrong;
    int more = 0;
    for (const CatalogTable& t : expected) {
        const auto columns = held.constFind(key(t.name));
        QStringList missing;
        if (columns != held.cend())
            for (const QString& c : t.columns)
                if (!columns->contains(key(c)))
                    missing << c;
        if (columns != held.cend() && missing.isEmpty())
            continue;
        if (wrong.size() == shownTables) {
            ++more;
            continue;
        }
        if (columns == held.cend())
            wrong << QStringLiteral("\"%1\" tablosu yok").arg(t.name);
        else
            wrong << QStringLiteral("\"%1\" tablosunda %2 %3 yok")
                         .arg(t.name, quotedList(missing, shownColumns),
                              missing.size() == 1 ? QStringLiteral("sütunu") : QStringLiteral("sütunları"));
    }
    if (wrong.isEmpty())
        return {};
    QString what = wrong.join(QStringLiteral("; "));
    if (more > 0)
        what += QStringLiteral(" ve %1 tablo daha").arg(more);
    return QStringLiteral("\"%1\" veritabanı%2 beklendiği gibi değil: %3. Yedekten geri yükleyin veya sistem yöneticinize başvurun.")
        .arg(catalog, file.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(file)), what);
}

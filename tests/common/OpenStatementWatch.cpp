/*
 * Uses SQLite's statement trace on the connection behind a QSqlDatabase: each statement that
 * starts is checked against the connection's other busy statements, and every such pair is
 * recorded as text.
 */
#include "OpenStatementWatch.h"
#include "core/db/SqliteHandle.h"
#include <sqlite3.h>

namespace {
// The simplified SQL of each statement on the connection that has been stepped and not yet reset
// or finished, leaving out except.
QStringList openStatements(sqlite3* db, sqlite3_stmt* except)
{
    QStringList r;
    for (sqlite3_stmt* s = sqlite3_next_stmt(db, nullptr); s; s = sqlite3_next_stmt(db, s))
        if (s != except && sqlite3_stmt_busy(s))
            r << QString::fromUtf8(sqlite3_sql(s)).simplified();
    return r;
}
}

OpenStatementWatch::OpenStatementWatch(const QSqlDatabase& db) : m_handle(SqliteHandle(db))
{
    // With no handle nothing is traced, overlaps stays empty and openNow() returns nothing.
    if (m_handle)
        sqlite3_trace_v2(static_cast<sqlite3*>(m_handle), SQLITE_TRACE_STMT, &OpenStatementWatch::onStatement, this);
}

OpenStatementWatch::~OpenStatementWatch()
{
    // Clearing the trace keeps the callback from reaching this object after destruction; it clears
    // any other trace set on the connection as well.
    if (m_handle)
        sqlite3_trace_v2(static_cast<sqlite3*>(m_handle), 0, nullptr, nullptr);
}

QStringList OpenStatementWatch::openNow() const
{
    return m_handle ? openStatements(static_cast<sqlite3*>(m_handle), nullptr) : QStringList();
}

int OpenStatementWatch::onStatement(unsigned type, void* self, void* stmt, void* sql)
{
    auto* w = static_cast<OpenStatementWatch*>(self);
    // A trigger's or a function's inner statements report "-- ..." texts; only statements count.
    const QString text = QString::fromUtf8(static_cast<const char*>(sql)).simplified();
    if (type != SQLITE_TRACE_STMT || text.startsWith(QStringLiteral("--")))
        return 0;
    // The statement now starting is left out, so it is not reported against itself.
    for (const QString& open : openStatements(static_cast<sqlite3*>(w->m_handle), static_cast<sqlite3_stmt*>(stmt)))
        w->m_overlaps << text + QStringLiteral(" | while open: ") + open;
    return 0;
}

#pragma once
// The statements a command runs, traced on its SQLite connections, and their replay on raw queries:
// what a benchmark sets a command's time beside.
#include "core/db/SqliteHandle.h"
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <sqlite3.h>

// The statements SQLite runs on the given connections while it is installed, with their values in
// place (sqlite3_expanded_sql), in the order they began, each with the connection that ran it.
class StatementTrace {
public:
    struct Statement {
        QString sql;
        QSqlDatabase db;
    };
    explicit StatementTrace(const QList<QSqlDatabase>& dbs)
    {
        for (const QSqlDatabase& db : dbs) {
            sqlite3* handle = SqliteHandle(db);
            if (handle && !m_handles.contains(handle)) {
                m_handles.insert(handle, db);
                sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &StatementTrace::onStatement, this);
            }
        }
    }
    ~StatementTrace()
    {
        for (auto it = m_handles.cbegin(); it != m_handles.cend(); ++it)
            sqlite3_trace_v2(it.key(), 0, nullptr, nullptr);
    }
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;
    QList<Statement> statements() const { return m_statements; }

private:
    static int onStatement(unsigned, void* self, void* stmt, void* text)
    {
        // Statements run by triggers come as "-- ..." comments: their outer statement is traced.
        if (qstrncmp(static_cast<const char*>(text), "--", 2) == 0)
            return 0;
        auto* trace = static_cast<StatementTrace*>(self);
        auto* statement = static_cast<sqlite3_stmt*>(stmt);
        char* sql = sqlite3_expanded_sql(statement);
        trace->m_statements << Statement{QString::fromUtf8(sql ? sql : static_cast<const char*>(text)),
                                         trace->m_handles.value(sqlite3_db_handle(statement))};
        sqlite3_free(sql);
        return 0;
    }
    QHash<sqlite3*, QSqlDatabase> m_handles;
    QList<Statement> m_statements;
};

// The statements again, each on a raw query of the connection that ran it (its page cache as warm
// as the command's): forward only, every row, every column read.
inline void replayStatements(const QList<StatementTrace::Statement>& statements)
{
    for (const StatementTrace::Statement& s : statements) {
        QSqlQuery q(s.db);
        q.setForwardOnly(true);
        q.exec(s.sql);
        const int n = q.record().count();
        while (q.next())
            for (int i = 0; i < n; ++i)
                q.value(i);
    }
}

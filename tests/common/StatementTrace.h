#pragma once
// The statements a command runs, traced on its SQLite connections (what a test expects a command to
// read), and their replay on raw queries (what a benchmark sets a command's time beside).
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
// Given `later`, connections opened while it is installed (a long read's connection of its own,
// gone when the read ends) are traced too, their statements replayed on `later`, a connection to
// the same catalog.
class StatementTrace {
public:
    struct Statement {
        QString sql;
        QSqlDatabase db;
    };
    explicit StatementTrace(const QList<QSqlDatabase>& dbs, const QSqlDatabase& later = QSqlDatabase()) : m_later(later)
    {
        for (const QSqlDatabase& db : dbs) {
            sqlite3* handle = SqliteHandle(db);
            if (handle && !m_handles.contains(handle)) {
                m_handles.insert(handle, db);
                sqlite3_trace_v2(handle, SQLITE_TRACE_STMT, &StatementTrace::onStatement, this);
            }
        }
        if (later.isValid()) {
            static const bool hooked = sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementTrace::onOpen)) == SQLITE_OK;
            Q_UNUSED(hooked);
            active() = this;
        }
    }
    ~StatementTrace()
    {
        for (auto it = m_handles.cbegin(); it != m_handles.cend(); ++it)
            sqlite3_trace_v2(it.key(), 0, nullptr, nullptr);
        if (active() == this)
            active() = nullptr;
    }
    StatementTrace(const StatementTrace&) = delete;
    StatementTrace& operator=(const StatementTrace&) = delete;
    QList<Statement> statements() const { return m_statements; }

private:
    static StatementTrace*& active()
    {
        static StatementTrace* trace = nullptr;
        return trace;
    }
    // Every connection opened from now on is hooked; what it runs goes to the trace installed at
    // that moment, if any.
    static int onOpen(sqlite3* db, char**, const sqlite3_api_routines*)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementTrace::onLaterStatement, nullptr);
        return SQLITE_OK;
    }
    static int onLaterStatement(unsigned, void*, void* stmt, void* text)
    {
        if (StatementTrace* trace = active())
            trace->record(static_cast<sqlite3_stmt*>(stmt), static_cast<const char*>(text), trace->m_later);
        return 0;
    }
    static int onStatement(unsigned, void* self, void* stmt, void* text)
    {
        auto* trace = static_cast<StatementTrace*>(self);
        auto* statement = static_cast<sqlite3_stmt*>(stmt);
        trace->record(statement, static_cast<const char*>(text), trace->m_handles.value(sqlite3_db_handle(statement)));
        return 0;
    }
    void record(sqlite3_stmt* statement, const char* text, const QSqlDatabase& db)
    {
        // Statements run by triggers come as "-- ..." comments: their outer statement is traced.
        if (qstrncmp(text, "--", 2) == 0)
            return;
        char* sql = sqlite3_expanded_sql(statement);
        m_statements << Statement{QString::fromUtf8(sql ? sql : text), db};
        sqlite3_free(sql);
    }
    QHash<sqlite3*, QSqlDatabase> m_handles;
    QSqlDatabase m_later;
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

/*
 * Hooks SQLite's trace callback onto the connection's raw handle for the life of the watch,
 * counting each result row and each statement start. The destructor removes the hook by passing a
 * zero mask and no callback.
 */
#include "RowsReadWatch.h"
#include "core/db/SqliteHandle.h"
#include <sqlite3.h>

RowsReadWatch::RowsReadWatch(const QSqlDatabase& db)
{
    m_handle = SqliteHandle(db);
    // Without a raw handle no hook is set, ok() is false and both counts stay zero.
    if (m_handle)
        sqlite3_trace_v2(static_cast<sqlite3*>(m_handle), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &RowsReadWatch::onEvent, this);
}

RowsReadWatch::~RowsReadWatch()
{
    if (m_handle)
        sqlite3_trace_v2(static_cast<sqlite3*>(m_handle), 0, nullptr, nullptr);
}

int RowsReadWatch::onEvent(unsigned type, void* self, void*, void* extra)
{
    auto* w = static_cast<RowsReadWatch*>(self);
    if (type == SQLITE_TRACE_ROW)
        ++w->m_rows;
    // A trigger's inner statements report "-- ..." texts; only statements count.
    else if (type == SQLITE_TRACE_STMT && qstrncmp(static_cast<const char*>(extra), "--", 2) != 0)
        ++w->m_statements;
    return 0;
}

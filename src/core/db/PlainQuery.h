#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>

// A statement read once, from its first row to its last: forward-only, so that no driver asks the
// server for a scrollable cursor (through ODBC to SQL Server those turn every fetch into cursor
// calls and can leave the connection busy for the next statement). Every query outside a grid's
// lazy model is one of these; it is finished at the end of its scope, or by finish() before the next.
class PlainQuery : public QSqlQuery {
public:
    explicit PlainQuery(const QSqlDatabase& db) : QSqlQuery(db) { setForwardOnly(true); }
};

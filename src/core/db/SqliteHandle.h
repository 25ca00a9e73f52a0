#pragma once
#include <QSqlDatabase>

struct sqlite3;

// The SQLite connection behind a Qt one, for what Qt SQL does not reach (functions, traces);
// nullptr on another engine or a closed connection.
sqlite3* SqliteHandle(const QSqlDatabase& db);

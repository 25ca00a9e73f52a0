#pragma once
#include <QSqlDatabase>

struct sqlite3;

// The SQLite connection behind a Qt one, for what Qt SQL does not reach (functions, traces);
// nullptr on another engine or a closed connection.
sqlite3* SqliteHandle(const QSqlDatabase& db);

// Sets up an open SQLite connection of the program: the Turkish functions and collation, and no
// way for a statement to reach into the process (the FTS3 tokenizer function that hands out or
// takes a pointer is off, whatever the library was built with). False when it cannot be done.
bool SetUpSqliteConnection(QSqlDatabase& db);

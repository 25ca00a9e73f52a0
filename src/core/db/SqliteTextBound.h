#pragma once

struct sqlite3;

// Gives an SQLite connection instr(), replace(), glob() and trim(), ltrim() and rtrim() with a set
// of characters whose cost grows with their text, not with the text times the pattern: SQLite's
// own try the pattern (or every character of the set) at every place, which holds one call (and
// "Vazgeç") for minutes on a long value. They answer as SQLite's own do, to the byte and the type.
// glob() refuses a pattern past the connection's LIKE pattern bound, as SQLite's does. False when
// the functions cannot be set up.
bool BoundSqliteTextCalls(sqlite3* db);

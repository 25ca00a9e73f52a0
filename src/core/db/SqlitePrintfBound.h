#pragma once

struct sqlite3;

// Puts printf() and format() of an SQLite connection within a length bound: a call whose width or
// precision passes maxBytes fails at once as too big ("string or blob too big"); any other is
// answered by SQLite's own printf. SQLite writes such padding a character at a time, past its
// length limit too, which holds the one call (and "Vazgeç") for seconds. False when the functions
// cannot be set up.
bool BoundSqlitePrintf(sqlite3* db, int maxBytes);

/*
 * Takes the raw sqlite3 handle out of the Qt driver's handle() variant and uses it to finish
 * setting up a connection.
 */
#include "SqliteHandle.h"
#include "TurkishText.h"
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

sqlite3* SqliteHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

bool SetUpSqliteConnection(QSqlDatabase& db)
{
    sqlite3* h = SqliteHandle(db);
    if (!h || !registerTurkishFunctions(db))
        return false;
    // 0 turns the tokenizer off, and SQLite writes the resulting state back, so success needs it
    // to read 0.
    int tokenizer = 1;
    return sqlite3_db_config(h, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, &tokenizer) == SQLITE_OK && tokenizer == 0;
}

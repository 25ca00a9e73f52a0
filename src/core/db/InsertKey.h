#pragma once
#include "Dialect.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// Runs the prepared INSERT statement (its values bound) and reads back the key of the one row it
// added, its table's IdentityColumn, forward-only: on SQL Server the INSERT itself returns it
// (OUTPUT INSERTED.<key>, never @@IDENTITY, which a trigger's insert would answer); on SQLite the
// statement runs and last_insert_rowid() of the connection follows. False and *error when it fails
// or adds no row or several.
bool ExecInsertReadingKey(const QSqlDatabase& db, const Dialect& dialect, QSqlQuery& statement, QVariant* key, QString* error);

// "n kayıt etkilendi, 1 kayıt bekleniyordu: <sql>": a statement that had to touch one row.
QString NotOneRowText(int touched, const QString& sql);

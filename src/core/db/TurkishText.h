#pragma once
#include <QString>

class QSqlDatabase;

// Upper and lower case the Turkish way: i <-> İ, ı <-> I.
QString trUpper(const QString& s);
QString trLower(const QString& s);
// Case-insensitive Turkish LIKE with % and _ and an optional escape character.
bool trLike(const QString& pattern, const QString& text, QChar escape = QChar());
// Registers LIKE, UPPER and LOWER with Turkish rules on an open SQLite connection.
bool registerTurkishFunctions(QSqlDatabase& db);

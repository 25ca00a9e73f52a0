#pragma once
#include <QString>

class QSqlDatabase;

// Upper and lower case the Turkish way: i <-> İ, ı <-> I.
QString trUpper(const QString& s);
QString trLower(const QString& s);
// Case-insensitive Turkish LIKE with % and _ and an optional escape character.
bool trLike(const QString& pattern, const QString& text, QChar escape = QChar());
// Compares case-insensitively in the Turkish alphabet: A B C Ç D E F G Ğ H I İ J ... Ö P R S Ş T U Ü V Y Z.
// Digits and signs come before letters; other accented letters sort with their base letter.
int trCompare(const QString& a, const QString& b);
// The name of the collation registered on SQLite connections (see Dialect::orderText).
inline constexpr const char* TurkishCollation = "TURKISH";
// Registers LIKE, UPPER, LOWER and the collation TURKISH with Turkish rules on an open SQLite connection.
bool registerTurkishFunctions(QSqlDatabase& db);

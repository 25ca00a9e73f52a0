#pragma once
#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <QString>

// S in single quotes, every quote inside doubled, as the current dialect writes text (N'...' on SQL
// Server); a NUL is dropped (it would end the text early).
QString SqlStr(const QString& s);
// Typed text as it may be stored: without NUL characters.
QString WithoutNul(const QString& s);
// The same, and without a lone half of a surrogate pair (what is left of an emoji cut in two, or
// written so by another program): every character kept is a whole one.
QString StorableText(const QString& s);
// The text cut to a column of width characters (UTF-16 units, as the columns count) on a whole
// character: a surrogate pair (an emoji) at the cut is dropped whole, never split. 0: no cut.
QString CutToWidth(const QString& s, int width);
// A date as the quoted literal of the current dialect.
QString SqlDate(const QDate& d);
// A text column or expression as an ORDER BY term in Turkish order, in the current dialect.
QString SqlOrderText(const QString& expr);
int DaysInMonthOf(const QDate& d);
// Two decimals and a point, whatever the locale: 1234.5 -> 1234.50. A value that is no finite
// number has no literal: a null text, which its caller refuses to write.
QString FloatToSqlStr(double x);
// The value of a Name=Value line of the workstation file; appends or fills Name=Default when missing.
QString ExeIniValue(const QString& name, const QString& def);
// The same on a named file (the workstation file by default).
QString ExeIniValueIn(const QString& file, const QString& name, const QString& def);
// Escapes % _ [ in a value meant for LIKE ... ESCAPE '\'.
QString LikeEscape(const QString& s);
// A date or date-time as a catalog, a box or a file gives it: QDate/QDateTime, ISO text (with or
// without a time) or "d.M.yyyy" text; invalid when it is none of these.
QDateTime DateTimeFromValue(const QVariant& v);
// "2025-03-05", "2025-03-05 18:30", "2025-03-05T18:30:00.000": the way dates are stored, read
// straight from the characters (parsing through QDateTime looks the time zone up for every value).
// seconds: since midnight.
bool ParseStoredDate(const QString& s, QDate* date, int* seconds);

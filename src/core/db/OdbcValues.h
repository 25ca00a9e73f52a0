#pragma once
#include <QMetaType>
#include <QVariant>

// One column of the current row of an ODBC statement, read straight through the ODBC API as the
// field's Qt type: text always as UTF-16 (SQL_C_WCHAR), whole, in as many pieces as it takes.
// Qt's own reader takes text through FreeTDS as UTF-8 into a buffer as wide as the column's
// declared characters, and FreeTDS cannot tell the UTF-8 length of a longer Turkish text before
// converting it (SQL_NO_TOTAL), which Qt reads as NULL.
//   statement  the SQLHSTMT, positioned on a row; column counts from 0
// A NULL comes back as a null QVariant of the type; false and *error when the driver fails.
bool ReadOdbcValue(void* statement, int column, QMetaType type, QVariant* value, QString* error);

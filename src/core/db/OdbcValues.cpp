/*
 * Reads one column of the current ODBC row into a QVariant of a requested Qt type. ReadOdbcValue
 * picks an ODBC C type from the Qt type: integers and bools are read as a signed 64-bit value,
 * floats as double, and dates, times and timestamps as their ODBC structs. Bytes and every other
 * type are read in pieces through readPieces, text as UTF-16. Fixed-size values take a single
 * SQLGetData call through readFixed. When the driver fails, both helpers join the statement's
 * diagnostic messages into the error text.
 */
#include "OdbcValues.h"
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVarLengthArray>
#include <sql.h>
#include <sqlext.h>

// QString::fromUtf16 and the char16_t buffer take SQLWCHAR units as they are, so the build stops
// wherever the two differ in size.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters are UTF-16 units");

namespace {

// Joins the message text of each diagnostic record on the statement, one space between them. It
// stops at the first record number that does not return SQL_SUCCESS.
QString diagnostics(SQLHSTMT stmt)
{
    QString text;
    SQLCHAR state[6];
    SQLCHAR message[SQL_MAX_MESSAGE_LENGTH];
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    for (SQLSMALLINT i = 1; SQLGetDiagRec(SQL_HANDLE_STMT, stmt, i, state, &native, message, sizeof message, &length)
                            == SQL_SUCCESS;
         ++i)
        text += QString::fromUtf8(reinterpret_cast<const char*>(message)) + QLatin1Char(' ');
    return text.trimmed();
}

// Text or bytes in pieces: a piece that fills the buffer (SQL_SUCCESS_WITH_INFO) is followed by the
// next one; the total length may be unknown (SQL_NO_TOTAL) or larger than the buffer.
template <typename Unit>
bool readPieces(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, QVarLengthArray<Unit, 1>* out, bool* isNull,
                QString* error)
{
    // A text byte array is terminated with one unit that holds no data; binary data is not.
    const qsizetype terminator = cType == SQL_C_BINARY ? 0 : 1;
    QVarLengthArray<Unit, 1024> buf(1024);
    *isNull = false;
    for (;;) {
        SQLLEN indicator = 0;
        // Each call continues the column from where the previous one stopped; SQL_NO_DATA means
        // the last piece has already been taken.
        const SQLRETURN r = SQLGetData(stmt, column, cType, buf.data(), SQLLEN(buf.size() * sizeof(Unit)), &indicator);
        if (r == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(r)) {
            *error = diagnostics(stmt);
            return false;
        }
        if (indicator == SQL_NULL_DATA) {
            *isNull = true;
            return true;
        }
        const qsizetype room = buf.size() - terminator;
        // A piece is whole only on SQL_SUCCESS with a known length. Otherwise the buffer was
        // filled and its whole room is taken.
        const bool whole = r == SQL_SUCCESS && indicator != SQL_NO_TOTAL;
        // Example for 3000 UTF-16 units with the 1024-unit buffer: the first call returns
        // SQL_SUCCESS_WITH_INFO with indicator 6000, and 1023 units are appended. The buffer then
        // grows to 3000 - 1023 + 1 = 1978 units. The next call returns the remaining 1977 units
        // whole. With SQL_NO_TOTAL the size stays and pieces of room units repeat.
        const qsizetype got = whole ? qsizetype(indicator / SQLLEN(sizeof(Unit))) : room;
        // qMin keeps a reported length that is larger than the buffer from reading past it.
        out->append(buf.constData(), qMin(got, room));
        if (whole)
            return true;
        // The rest in one more piece when its length is known, up to 64K units a piece.
        if (indicator != SQL_NO_TOTAL)
            buf.resize(qBound<qsizetype>(buf.size(), indicator / SQLLEN(sizeof(Unit)) - room + terminator, 65536));
    }
}

template <typename T>
bool readFixed(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, T* out, bool* isNull, QString* error)
{
    SQLLEN indicator = 0;
    const SQLRETURN r = SQLGetData(stmt, column, cType, out, sizeof(T), &indicator);
    if (!SQL_SUCCEEDED(r)) {
        *error = diagnostics(stmt);
        return false;
    }
    *isNull = indicator == SQL_NULL_DATA;
    return true;
}

// ODBC timestamps carry the fraction in nanoseconds, cut here to whole milliseconds: 123456789 ns
// gives 123 ms.
QTime timeOf(SQLUSMALLINT h, SQLUSMALLINT m, SQLUSMALLINT s, SQLUINTEGER fractionNs)
{
    return QTime(h, m, s, int(fractionNs / 1000000));
}

}

bool ReadOdbcValue(void* statement, int column, QMetaType type, QVariant* value, QString* error)
{
    auto* stmt = static_cast<SQLHSTMT>(statement);
    // ODBC numbers columns from 1, callers from 0.
    const auto col = SQLUSMALLINT(column + 1);
    bool isNull = false;
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    // Every integer type and bool is read as a signed 64-bit value and converted to the requested
    // type at the end.
    case QMetaType::Bool: {
        SQLBIGINT v = 0;
        if (!readFixed(stmt, col, SQL_C_SBIGINT, &v, &isNull, error))
            return false;
        *value = QVariant(qlonglong(v));
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        SQLDOUBLE v = 0;
        if (!readFixed(stmt, col, SQL_C_DOUBLE, &v, &isNull, error))
            return false;
        *value = QVariant(double(v));
        break;
    }
    case QMetaType::QDate: {
        DATE_STRUCT d{};
        if (!readFixed(stmt, col, SQL_C_TYPE_DATE, &d, &isNull, error))
            return false;
        *value = QDate(d.year, d.month, d.day);
        break;
    }
    case QMetaType::QTime: {
        TIME_STRUCT t{};
        if (!readFixed(stmt, col, SQL_C_TYPE_TIME, &t, &isNull, error))
            return false;
        *value = timeOf(t.hour, t.minute, t.second, 0);
        break;
    }
    case QMetaType::QDateTime: {
        TIMESTAMP_STRUCT t{};
        if (!readFixed(stmt, col, SQL_C_TYPE_TIMESTAMP, &t, &isNull, error))
            return false;
        *value = QDateTime(QDate(t.year, t.month, t.day), timeOf(t.hour, t.minute, t.second, t.fraction));
        break;
    }
    case QMetaType::QByteArray: {
        QVarLengthArray<char, 1> bytes;
        if (!readPieces(stmt, col, SQL_C_BINARY, &bytes, &isNull, error))
            return false;
        *value = QByteArray(bytes.constData(), bytes.size());
        break;
    }
    // Any other type, including QString and an invalid type, is read as UTF-16 text.
    default: {
        QVarLengthArray<char16_t, 1> text;
        if (!readPieces(stmt, col, SQL_C_WCHAR, &text, &isNull, error))
            return false;
        *value = QString::fromUtf16(text.constData(), text.size());
        break;
    }
    }
    // A NULL keeps the requested type, or QString when no type was given. A non-null value of
    // another type, such as the qlonglong read for an Int column, is converted in place.
    if (isNull)
        *value = QVariant(type.isValid() ? type : QMetaType::fromType<QString>());
    else if (type.isValid() && value->metaType() != type)
        value->convert(type);
    return true;
}

/*
 * Wraps one ODBC statement handle. It allocates the handle on a connection, prepares or directly
 * executes UTF-16 text, and binds QVariant values as typed input parameters. It also describes the
 * result's columns as a QSqlRecord and fetches rows and further result sets. Every failing call
 * goes through check, which stores the handle's diagnostics and sets the failed flag that callers
 * read after a false return. m_open records whether an answer may still be pending on the handle,
 * and closeCursor, free and moreResults act on it only then. ReadOdbcDiagnostics and
 * OdbcDiagnostics turn ODBC diagnostic records into states, native codes and a QSqlError.
 */
#include "OdbcStatement.h"
#include "BoundQuery.h"
#include "OdbcValues.h"
#include <QDateTime>
#include <QSqlField>
#include <cstring>
#include <sql.h>
#include <sqlext.h>

// wide() hands QString's UTF-16 buffer straight to the W functions, which needs the same unit
// size.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "ODBC wide characters are UTF-16 units");
// bind hands each parameter's indicator to the driver as an SQLLEN pointer; this keeps the two
// sizes equal.
static_assert(sizeof(SQLLEN) == sizeof(long long), "indicators are 64-bit");

namespace {

SQLHSTMT stmtOf(void* h) { return static_cast<SQLHSTMT>(h); }

// The const_cast is there because the W functions take non-const pointers; the string must outlive
// the call.
SQLWCHAR* wide(const QString& s) { return reinterpret_cast<SQLWCHAR*>(const_cast<ushort*>(s.utf16())); }

// SQL Server's own types beyond the ODBC standard ones.
constexpr SQLSMALLINT SqlSsTime2 = -154;
constexpr SQLSMALLINT SqlSsTimestampOffset = -155;

// NVARCHAR is at most this wide; a longer text goes as NVARCHAR(MAX).
constexpr int MaxShortText = 4000;
// Likewise, binary data longer than 8000 bytes is bound as long binary.
constexpr int MaxShortBinary = 8000;

template <typename T>
QByteArray bytesOf(const T& v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), sizeof v);
}

}

// HYT00 and HYT01 are the ODBC time-out states.
bool OdbcDiagnostics::timedOut() const { return states.contains(QStringLiteral("HYT00")) || states.contains(QStringLiteral("HYT01")); }

bool OdbcDiagnostics::connectionLost() const
{
    // Any state of class 08 counts as a lost connection.
    for (const QString& s : states)
        if (s.startsWith(QStringLiteral("08")))
            return true;
    return false;
}

QSqlError OdbcDiagnostics::error(const QString& what) const
{
    QStringList codes;
    // Zero native codes are left out: natives {1205, 0} give the code "1205".
    for (int n : natives)
        if (n != 0)
            codes << QString::number(n);
    return QSqlError(what, text, QSqlError::StatementError, codes.join(QLatin1Char(';')));
}

OdbcDiagnostics ReadOdbcDiagnostics(short handleType, void* handle)
{
    OdbcDiagnostics d;
    if (!handle) {
        d.text = QStringLiteral("ODBC: no handle");
        return d;
    }
    QStringList messages;
    // Records are numbered from 1. The loop stops at the first record that cannot be read,
    // normally SQL_NO_DATA after the last one.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRecW(handleType, handle, i, state, &native, message, SQL_MAX_MESSAGE_LENGTH, &length);
        if (!SQL_SUCCEEDED(r))
            break;
        d.states << QString::fromUtf16(reinterpret_cast<const char16_t*>(state), 5);
        d.natives << int(native);
        // length is the full message length even when the message was cut to the buffer, so it is
        // clamped to the characters actually written.
        messages << QString::fromUtf16(reinterpret_cast<const char16_t*>(message), qMin<int>(length, SQL_MAX_MESSAGE_LENGTH - 1));
    }
    // All messages become one line, joined by spaces.
    d.text = messages.join(QLatin1Char(' ')).trimmed();
    return d;
}

QMetaType OdbcStatement::qtTypeOf(int sqlType, bool isSigned)
{
    switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QMetaType::fromType<double>();
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_BIT:
        // BIT is read as a number, signed unless the driver reports the column as unsigned.
        return isSigned ? QMetaType::fromType<int>() : QMetaType::fromType<uint>();
    case SQL_TINYINT:
        // TINYINT holds 0 to 255 on SQL Server, so it is always uint.
        return QMetaType::fromType<uint>();
    case SQL_BIGINT:
        return isSigned ? QMetaType::fromType<qlonglong>() : QMetaType::fromType<qulonglong>();
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        return QMetaType::fromType<QByteArray>();
    case SQL_DATE:
    case SQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case SqlSsTime2:
    case SQL_TIME:
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SqlSsTimestampOffset:
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_GUID:
        return QMetaType::fromType<QString>();
    default:
        // Types not listed come back as raw bytes.
        return QMetaType::fromType<QByteArray>();
    }
}

bool OdbcStatement::allocate(void* connection)
{
    // Any handle held before is freed first, and the failure state is reset.
    free();
    m_failed = false;
    m_diag = {};
    SQLHANDLE h = nullptr;
    // A null connection takes the failure path, and its diagnostics then read "ODBC: no handle".
    const SQLRETURN r = connection ? SQLAllocHandle(SQL_HANDLE_STMT, static_cast<SQLHDBC>(connection), &h) : SQL_INVALID_HANDLE;
    if (!SQL_SUCCEEDED(r)) {
        m_diag = ReadOdbcDiagnostics(SQL_HANDLE_DBC, connection);
        if (m_diag.text.isEmpty())
            m_diag.text = QStringLiteral("ODBC: the connection gives no statement handle");
        m_failed = true;
        return false;
    }
    // The program writes no ODBC escapes ("{fn ...}", "{call ...}"): a driver that honours this
    // sends the text as written. FreeTDS accepts it and still rewrites escapes outside literals,
    // quoted names and (unnested) comments, which is why a user report may hold no brace but there.
    SQLSetStmtAttr(h, SQL_ATTR_NOSCAN, reinterpret_cast<SQLPOINTER>(SQL_NOSCAN_ON), 0);
    m_stmt = h;
    return true;
}

void OdbcStatement::free()
{
    if (!m_stmt)
        return;
    // The handle is cancelled and closed only when an answer may be pending; a closed cursor goes
    // straight to SQLFreeHandle.
    if (m_open) {
        // An answer still coming is cancelled and what is left of it read off the connection.
        SQLCancel(stmtOf(m_stmt));
        SQLFreeStmt(stmtOf(m_stmt), SQL_CLOSE);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    m_stmt = nullptr;
    m_open = false;
    m_record.clear();
    m_params.clear();
}

bool OdbcStatement::check(short rc, bool noDataOk)
{
    // noDataOk lets SQL_NO_DATA pass, which execution returns for an UPDATE or DELETE that touches
    // no row.
    if (SQL_SUCCEEDED(rc) || (noDataOk && rc == SQL_NO_DATA))
        return true;
    m_diag = ReadOdbcDiagnostics(SQL_HANDLE_STMT, m_stmt);
    if (m_diag.text.isEmpty())
        m_diag.text = rc == SQL_INVALID_HANDLE ? QStringLiteral("ODBC: invalid statement handle")
                                               : QStringLiteral("ODBC: call failed (%1)").arg(rc);
    m_failed = true;
    return false;
}

bool OdbcStatement::prepare(const QString& sql)
{
    // Any open cursor on the handle is closed before preparing again.
    closeCursor();
    m_failed = false;
    return check(SQLPrepareW(stmtOf(m_stmt), wide(sql), SQLINTEGER(sql.size())));
}

bool OdbcStatement::bind(int index, const QVariant& value, Param* p)
{
    // The defaults are NVARCHAR text; each case sets the C and SQL types, the column size and the
    // bytes handed over.
    SQLSMALLINT cType = SQL_C_WCHAR, sqlType = SQL_WVARCHAR, digits = 0;
    SQLULEN size = 1;
    // Nullness comes from the value, but the binding type still comes from its metaType, so a null
    // int is bound as an INTEGER NULL.
    const bool null = IsNullBoundValue(value);
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        cType = SQL_C_BIT;
        sqlType = SQL_BIT;
        p->data = bytesOf<unsigned char>(value.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        cType = SQL_C_SLONG;
        sqlType = SQL_INTEGER;
        size = 10;
        p->data = bytesOf<SQLINTEGER>(value.toInt());
        break;
    // Unsigned and long types go as BIGINT, so a UInt above INT's range keeps its value.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        cType = SQL_C_SBIGINT;
        sqlType = SQL_BIGINT;
        size = 19;
        p->data = bytesOf<SQLBIGINT>(value.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        cType = SQL_C_DOUBLE;
        sqlType = SQL_DOUBLE;
        size = 15;
        p->data = bytesOf<SQLDOUBLE>(value.toDouble());
        break;
    case QMetaType::QDate: {
        cType = SQL_C_TYPE_DATE;
        sqlType = SQL_TYPE_DATE;
        size = 10;
        const QDate d = value.toDate();
        p->data = bytesOf(DATE_STRUCT{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day())});
        break;
    }
    case QMetaType::QTime: {
        cType = SQL_C_TYPE_TIME;
        sqlType = SQL_TYPE_TIME;
        size = 8;
        const QTime t = value.toTime();
        p->data = bytesOf(TIME_STRUCT{SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second())});
        break;
    }
    case QMetaType::QDateTime: {
        cType = SQL_C_TYPE_TIMESTAMP;
        sqlType = SQL_TYPE_TIMESTAMP;
        size = 23;
        digits = 3;
        const QDateTime dt = value.toDateTime();
        const QDate d = dt.date();
        const QTime t = dt.time();
        // The fraction is in nanoseconds, so 250 ms becomes 250000000. Size 23 with 3 digits
        // matches millisecond precision.
        p->data = bytesOf(TIMESTAMP_STRUCT{SQLSMALLINT(d.year()), SQLUSMALLINT(d.month()), SQLUSMALLINT(d.day()),
                                           SQLUSMALLINT(t.hour()), SQLUSMALLINT(t.minute()), SQLUSMALLINT(t.second()),
                                           SQLUINTEGER(t.msec()) * 1000000u});
        break;
    }
    case QMetaType::QByteArray: {
        cType = SQL_C_BINARY;
        const QByteArray b = value.toByteArray();
        // Data over 8000 bytes is bound as long binary.
        sqlType = b.size() > MaxShortBinary ? SQL_LONGVARBINARY : SQL_VARBINARY;
        size = SQLULEN(qMax<qsizetype>(1, b.size()));
        p->data = b;
        break;
    }
    default: {
        // Text, and anything else as its text: UTF-16 as it stands, NVARCHAR on the server.
        const QString s = value.toString();
        // The size counts UTF-16 units, not bytes: "ab" gives size 2 with 4 bytes of data.
        size = SQLULEN(qMax<qsizetype>(1, s.size()));
        if (s.size() > MaxShortText)
            sqlType = SQL_WLONGVARCHAR;
        p->data = QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * qsizetype(sizeof(char16_t)));
        break;
    }
    }
    // The indicator is the byte length, or SQL_NULL_DATA for null; an empty string gives 0.
    p->indicator = null ? SQL_NULL_DATA : SQLLEN(p->data.size());
    if (p->data.isEmpty())
        p->data = QByteArray(2, '\0'); // a valid buffer also for '' and NULL
    // ODBC numbers parameters from 1. The buffer and indicator addresses must stay valid until
    // execution.
    return check(SQLBindParameter(stmtOf(m_stmt), SQLUSMALLINT(index + 1), SQL_PARAM_INPUT, cType, sqlType, size, digits,
                                  p->data.data(), SQLLEN(p->data.size()), reinterpret_cast<SQLLEN*>(&p->indicator)));
}

bool OdbcStatement::execute(const QVariantList& values)
{
    closeCursor();
    m_failed = false;
    // Bindings from the previous execution are dropped before the new ones are made.
    SQLFreeStmt(stmtOf(m_stmt), SQL_RESET_PARAMS);
    m_params.clear();
    m_params.resize(size_t(values.size())); // never resized again: the driver keeps the buffers' addresses
    for (qsizetype i = 0; i < values.size(); ++i)
        if (!bind(int(i), values.at(i), &m_params[size_t(i)]))
            return false;
    // m_open is set before executing, so even after a failed execution closeCursor and free still
    // close the cursor.
    m_open = true;
    // describeResult runs only after a successful or no-data execution.
    return check(SQLExecute(stmtOf(m_stmt)), true) && describeResult();
}

bool OdbcStatement::executeDirect(const QString& sql)
{
    closeCursor();
    m_failed = false;
    SQLFreeStmt(stmtOf(m_stmt), SQL_RESET_PARAMS);
    m_params.clear();
    m_open = true;
    return check(SQLExecDirectW(stmtOf(m_stmt), wide(sql), SQLINTEGER(sql.size())), true) && describeResult();
}

bool OdbcStatement::describeResult()
{
    m_record.clear();
    SQLLEN rows = -1;
    // A row count that cannot be read gives -1.
    m_rowsAffected = SQL_SUCCEEDED(SQLRowCount(stmtOf(m_stmt), &rows)) ? int(rows) : -1;
    SQLSMALLINT count = 0;
    if (!check(SQLNumResultCols(stmtOf(m_stmt), &count)))
        return false;
    // A statement without a result set has no columns and leaves m_record empty.
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(count); ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
        SQLULEN size = 0;
        if (!check(SQLDescribeColW(stmtOf(m_stmt), i, name, 256, &nameLength, &type, &size, &digits, &nullable)))
            return false;
        SQLLEN isUnsigned = SQL_FALSE, autoValue = SQL_FALSE;
        // If an attribute cannot be read, the column stays signed and not automatic.
        SQLColAttributeW(stmtOf(m_stmt), i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        SQLColAttributeW(stmtOf(m_stmt), i, SQL_DESC_AUTO_UNIQUE_VALUE, nullptr, 0, nullptr, &autoValue);
        // The name is cut to the 255 characters the buffer holds.
        QSqlField f(QString::fromUtf16(reinterpret_cast<const char16_t*>(name), qBound<int>(0, nameLength, 255)),
                    qtTypeOf(type, isUnsigned == SQL_FALSE));
        f.setSqlType(type);
        // A size or digit count of 0 becomes -1, which Qt reads as unknown.
        f.setLength(size == 0 ? -1 : int(size));
        f.setPrecision(digits == 0 ? -1 : int(digits));
        // Required is set only when the driver knows whether the column is nullable.
        if (nullable != SQL_NULLABLE_UNKNOWN)
            f.setRequired(nullable == SQL_NO_NULLS);
        f.setAutoValue(autoValue == SQL_TRUE);
        m_record.append(f);
    }
    return true;
}

bool OdbcStatement::fetch()
{
    // A statement with no columns has no rows to fetch; that is not an error.
    if (!m_open || m_record.isEmpty())
        return false;
    const SQLRETURN r = SQLFetch(stmtOf(m_stmt));
    // The end of the rows returns false without setting the failed flag, so callers tell the end
    // from an error by failed().
    if (r == SQL_NO_DATA)
        return false;
    return check(r);
}

bool OdbcStatement::readValue(int column, QVariant* value)
{
    QString error;
    if (ReadOdbcValue(m_stmt, column, m_record.field(column).metaType(), value, &error))
        return true;
    // The handle's diagnostics come first, and ReadOdbcValue's own message is the fallback.
    m_diag = ReadOdbcDiagnostics(SQL_HANDLE_STMT, m_stmt);
    if (m_diag.text.isEmpty())
        m_diag.text = error;
    m_failed = true;
    return false;
}

bool OdbcStatement::moreResults()
{
    if (!m_open)
        return false;
    // An earlier failure is cleared so that failed() afterwards reflects only this call.
    m_failed = false;
    const SQLRETURN r = SQLMoreResults(stmtOf(m_stmt));
    // With no more results, the answer is finished and nothing stays open on the handle.
    if (r == SQL_NO_DATA) {
        m_open = false;
        m_record.clear();
        return false;
    }
    return check(r) && describeResult();
}

void OdbcStatement::closeCursor()
{
    if (m_stmt && m_open)
        SQLFreeStmt(stmtOf(m_stmt), SQL_CLOSE);
    // m_open is cleared even when there is no handle.
    m_open = false;
}

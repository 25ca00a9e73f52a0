/*
 * Runs one SQLite statement and hands out its rows a column at a time, without Qt's driver copying
 * each row. The constructor prepares the text, refuses a second statement after the first, and
 * binds the named values. The first next() steps and calls describe(), which builds the record
 * from declared types or, where a column has none, from the first row's stored types. value()
 * reads one column of the current row and cuts text or blob at maxBytes. A failed constructor
 * leaves m_stmt null, so isValid() is false and next() returns false at once.
 */
#include "SqliteCursor.h"
#include "BoundQuery.h"
#include "SqliteHandle.h"
#include <QDateTime>
#include <QSqlField>
#include <QStringDecoder>
#include <QTime>
#include <sqlite3.h>

namespace {

// The type Qt's driver gives a field of this declared type.
QMetaType declaredType(const QString& declared)
{
    // Lower-cased first, so "INTEGER" and "Integer" match alike. "numeric(10,2)" matches by its
    // prefix, and any other name, such as "varchar(40)", falls to QString.
    const QString t = declared.toLower();
    if (t == QLatin1String("integer") || t == QLatin1String("int"))
        return QMetaType::fromType<int>();
    if (t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real") || t.startsWith(QLatin1String("numeric")))
        return QMetaType::fromType<double>();
    if (t == QLatin1String("blob"))
        return QMetaType::fromType<QByteArray>();
    if (t == QLatin1String("boolean") || t == QLatin1String("bool"))
        return QMetaType::fromType<bool>();
    return QMetaType::fromType<QString>();
}

// Used only for a column with no declared type, such as count(*), and only when a row exists.
// SQLITE_NULL and SQLITE_TEXT both give QString.
QMetaType storedType(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_INTEGER:
        return QMetaType::fromType<int>();
    case SQLITE_FLOAT:
        return QMetaType::fromType<double>();
    case SQLITE_BLOB:
        return QMetaType::fromType<QByteArray>();
    default:
        return QMetaType::fromType<QString>();
    }
}

// Values are bound as Qt's driver binds them, so that a filter compares alike on both paths.
int bindValue(sqlite3_stmt* stmt, int index, const QVariant& v)
{
    // Checked before the type switch, so a value that IsNullBoundValue takes as null binds as NULL
    // whatever its type.
    if (IsNullBoundValue(v))
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because b is destroyed when this case
        // ends.
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(stmt, index, v.toInt());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    // UInt goes through int64, so a value above INT_MAX keeps its sign: 3000000000 stays positive.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    default: {
        QString text;
        // Date-times keep their milliseconds, as in 2025-03-05T18:30:00.123.
        if (v.typeId() == QMetaType::QDateTime)
            text = v.toDateTime().toString(Qt::ISODateWithMs);
        else if (v.typeId() == QMetaType::QTime)
            text = v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
        else
            text = v.toString();
        const QByteArray utf8 = text.toUtf8();
        // As with the blob, the UTF-8 buffer is local, so SQLite copies it.
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

}

// m_db is borrowed from the Qt connection. Nothing here closes it; the destructor finalizes only
// the statement.
SqliteCursor::SqliteCursor(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds) : m_db(SqliteHandle(db))
{
    if (!m_db) {
        m_error = QStringLiteral("No SQLite connection");
        return;
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    // sqlite3_finalize accepts a null statement, so the same cleanup serves both ways this can
    // fail.
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &m_stmt, &tail) != SQLITE_OK || !m_stmt) {
        m_error = m_stmt ? QString() : QString::fromUtf8(sqlite3_errmsg(m_db));
        if (m_error.isEmpty())
            m_error = QStringLiteral("No statement");
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        return;
    }
    // What follows the first statement may be blanks and comments, never a second statement.
    sqlite3_stmt* second = nullptr;
    // The tail is prepared only to see whether it holds a statement. Blanks and comments give
    // SQLITE_OK with a null second, which passes. "SELECT 1; DELETE FROM t" is refused, while
    // "SELECT 1; -- end" is not.
    if (tail && *tail && sqlite3_prepare_v2(m_db, tail, -1, &second, nullptr) == SQLITE_OK && second) {
        sqlite3_finalize(second);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        m_error = QStringLiteral("Unable to execute multiple statements at a time");
        return;
    }
    for (auto it = binds.cbegin(); it != binds.cend(); ++it) {
        // "f0" and ":f0" both look up ":f0". A key the statement does not use gets index 0 and is
        // skipped, not treated as an error.
        const QString name = it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key();
        const int index = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
        if (index > 0 && bindValue(m_stmt, index, it.value()) != SQLITE_OK) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
            return;
        }
    }
}

SqliteCursor::~SqliteCursor() { sqlite3_finalize(m_stmt); }

void SqliteCursor::describe(bool onRow)
{
    m_described = true;
    const int n = sqlite3_column_count(m_stmt);
    for (int i = 0; i < n; ++i) {
        const QString name = QString::fromUtf8(sqlite3_column_name(m_stmt, i)).remove(QLatin1Char('"'));
        const char* declared = sqlite3_column_decltype(m_stmt, i);
        // The declared type wins, then the first row's stored type, then QString when there is no
        // row. For example, count(*) on a row holding 3 is typed int.
        const QMetaType type = declared && *declared ? declaredType(QString::fromUtf8(declared))
                             : onRow                 ? storedType(sqlite3_column_type(m_stmt, i))
                                                     : QMetaType::fromType<QString>();
        m_record.append(QSqlField(name, type));
    }
}

bool SqliteCursor::next()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    // The record is built on the first step whatever its outcome, so record() is complete even for
    // an empty result or a failing step.
    if (!m_described)
        describe(rc == SQLITE_ROW);
    if (rc == SQLITE_ROW)
        return true;
    // SQLITE_DONE leaves m_error as it was. A false return with an empty errorText() therefore
    // means the end of the rows.
    if (rc != SQLITE_DONE)
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    return false;
}

// Integers come out as qint64, whatever the record says. A NULL comes out as a null QVariant of
// the record's field type. *partial is written only for text and blob.
QVariant SqliteCursor::value(int column, qint64 maxBytes, bool* partial) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_NULL:
        return QVariant(m_record.field(column).metaType());
    case SQLITE_BLOB: {
        const char* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
        // For example, a 5000-byte blob with maxBytes 1024 returns its first 1024 bytes and sets
        // *partial.
        const qint64 bytes = sqlite3_column_bytes(m_stmt, column);
        *partial = bytes > maxBytes;
        return QByteArray(data, qMin(bytes, maxBytes));
    }
    default: {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        const qint64 bytes = sqlite3_column_bytes(m_stmt, column);
        *partial = bytes > maxBytes;
        // The decoder keeps a character cut in half to itself.
        QStringDecoder utf8(QStringDecoder::Utf8);
        // Suppose the text "aç" is 3 bytes and maxBytes is 2. Only "a" comes back, with no
        // replacement character, and *partial is true.
        return QString(utf8.decode(QByteArrayView(text, qMin(bytes, maxBytes))));
    }
    }
}

void SqliteCursor::interrupt() const
{
    // This only raises the connection's interrupt flag. The sqlite3_step running now returns an
    // error, and next() stores its message.
    if (m_db)
        sqlite3_interrupt(m_db);
}

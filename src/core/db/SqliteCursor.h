#pragma once
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantMap>

struct sqlite3;
struct sqlite3_stmt;

// One statement's rows read forward straight from SQLite, a value at a time, so that a long value
// is read only as far as it is wanted: Qt's driver copies every value of a row whole (text twice).
// Made and destroyed on the connection's thread; next() and value() may run on another thread in
// between, while nothing else uses the connection, and interrupt() on any thread.
class SqliteCursor {
public:
    // Prepares sql on db with its named values (":f0" ...); isValid() tells whether it could be.
    SqliteCursor(const QSqlDatabase& db, const QString& sql, const QVariantMap& binds);
    ~SqliteCursor();
    SqliteCursor(const SqliteCursor&) = delete;
    SqliteCursor& operator=(const SqliteCursor&) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    // The database's text of the last failure.
    QString errorText() const { return m_error; }

    // Moves to the next row; false at the end and on failure (errorText() then says why).
    bool next();
    // The result's fields, typed as Qt's driver types them: by declared type, else by the first
    // row's values. Complete once next() was called.
    QSqlRecord record() const { return m_record; }
    // A value of the current row. Of a text or blob longer than maxBytes bytes only the first
    // maxBytes are read (text up to its last whole character) and *partial is set.
    QVariant value(int column, qint64 maxBytes, bool* partial) const;
    // Ends the statement running now on the connection (it then fails as interrupted).
    void interrupt() const;

private:
    void describe(bool onRow);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QSqlRecord m_record;
    bool m_described = false;
    QString m_error;
};

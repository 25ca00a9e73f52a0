#pragma once
#include <QByteArray>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// What the ODBC driver said about a failed call: its messages, SQLSTATEs and the server's error numbers.
struct OdbcDiagnostics {
    QString text;
    QStringList states;
    QList<int> natives;

    bool hasNative(int n) const { return natives.contains(n); }
    // The statement ran out of the query timeout (the driver cancelled it).
    bool timedOut() const;
    // The driver reports the connection itself as gone (SQLSTATE class 08).
    bool connectionLost() const;
    QSqlError error(const QString& what) const;
};

// One ODBC statement handle on a connection handle, driven through the wide (UTF-16) calls: the
// statement's text and every text value go to the server as Unicode, whatever the catalog's code
// page, with the driver's escape processing off where it honours that. Values are bound by their
// Qt type; rows are read with ReadOdbcValue.
class OdbcStatement {
public:
    OdbcStatement() = default;
    ~OdbcStatement() { free(); }
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    // A new handle on the connection handle (the SQLHDBC); false with diagnostics when it cannot be had.
    bool allocate(void* connection);
    bool isAllocated() const { return m_stmt != nullptr; }
    // Drops whatever the statement still holds on the connection (cancels a running answer,
    // discards unread results) and frees the handle.
    void free();

    bool prepare(const QString& sql);
    // Binds the values in order, then runs the prepared statement.
    bool execute(const QVariantList& values);
    bool executeDirect(const QString& sql);
    // After a successful execute: the result's columns (empty for a statement without rows) and
    // the rows it touched.
    QSqlRecord record() const { return m_record; }
    bool hasRows() const { return !m_record.isEmpty(); }
    int rowsAffected() const { return m_rowsAffected; }
    // The next row: true on a row, false at the end (failed() then tells an error from the end).
    bool fetch();
    bool failed() const { return m_failed; }
    bool readValue(int column, QVariant* value);
    bool moreResults();
    // Ends reading the current result; the handle stays prepared for another execute.
    void closeCursor();

    const OdbcDiagnostics& diagnostics() const { return m_diag; }
    void* handle() const { return m_stmt; }

    // The Qt type QODBC gives a column of an ODBC SQL type (so that values keep the types the
    // program has always read).
    static QMetaType qtTypeOf(int sqlType, bool isSigned);

private:
    bool check(short rc, bool noDataOk = false);
    bool describeResult();
    struct Param {
        QByteArray data;
        long long indicator = 0;
    };
    bool bind(int index, const QVariant& value, Param* param);

    void* m_stmt = nullptr;
    bool m_open = false; // a result or an unfinished answer is pending on the handle
    bool m_failed = false;
    QSqlRecord m_record;
    int m_rowsAffected = -1;
    std::vector<Param> m_params;
    OdbcDiagnostics m_diag;
};

// Diagnostics of any ODBC handle (type: SQL_HANDLE_STMT, SQL_HANDLE_DBC ...).
OdbcDiagnostics ReadOdbcDiagnostics(short handleType, void* handle);

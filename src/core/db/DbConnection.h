#pragma once
#include "Dialect.h"
#include <QSqlDatabase>
#include <QString>

// One named database connection (the central "qsirket" or the company "Conn") with its dialect.
// Opened from a connection string; the engine comes from Database.ini.
class DbConnection {
public:
    explicit DbConnection(QString name);
    ~DbConnection();
    DbConnection(const DbConnection&) = delete;
    DbConnection& operator=(const DbConnection&) = delete;

    const QString& name() const { return m_name; }
    QString connectionString() const { return m_connectionString; }
    void setConnectionString(const QString& s) { m_connectionString = s; }
    QString catalog() const { return m_catalog; }

    // Opens the connection; on failure returns false and errorText() says why, in Turkish.
    bool open();
    void close();
    bool isOpen() const;
    QString errorText() const { return m_error; }

    QSqlDatabase db() const;
    const Dialect& dialect() const { return *m_dialect; }

    // Runs a statement without a result; false and errorText() on failure.
    bool exec(const QString& sql);

    bool inTransaction() const { return m_inTransaction; }
    bool beginTransaction();
    bool commit();
    bool rollback();

    // The SQLite file of a catalog under the configured data folder.
    static QString sqliteFileOf(const QString& catalog);

private:
    QString m_name;
    QString m_connectionString;
    QString m_catalog;
    QString m_error;
    const Dialect* m_dialect = &Dialect::sqlite();
    bool m_inTransaction = false;
};

// Rolls back unless commit() was called: every save that may fail half-way uses one.
// It joins a transaction already open on the connection and then leaves it to its owner.
class SqlTransaction {
public:
    explicit SqlTransaction(DbConnection& c);
    ~SqlTransaction();
    bool commit();
    bool ownsTransaction() const { return m_owner; }

private:
    DbConnection& m_conn;
    bool m_owner = false;
    bool m_done = false;
};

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
    // Set before open(): a connection that only reads, for text the user wrote. On SQLite the file
    // is opened read-only and no journal mode is set; such a connection is its own reader.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // Opens the connection; on failure returns false and errorText() says why, in Turkish.
    // An embedded catalog runs in WAL journal mode, so that readers never block a writer.
    bool open();
    void close();
    bool isOpen() const;
    QString errorText() const { return m_error; }
    // A driver's error text on this connection in the program's Turkish words (TranslateDbError).
    QString translatedError(const QString& driverText) const;
    // Set by open() on SQL Server when the catalog's collation is not a Turkish one (CollationWarning);
    // the caller shows it.
    QString collationWarning() const { return m_collationWarning; }

    QSqlDatabase db() const;
    const Dialect& dialect() const { return *m_dialect; }

    // Runs a statement without a result; false and errorText() on failure.
    bool exec(const QString& sql);

    bool inTransaction() const { return m_inTransaction; }
    // A write transaction. On SQLite it begins IMMEDIATE: the write lock is taken at once, so the
    // busy timeout applies here and not at a later, unretryable upgrade from read to write.
    bool beginTransaction();
    bool commit();
    bool rollback();

    // A second connection to the same catalog for lists that fetch as the user scrolls: their
    // open statement then never holds a read snapshot on this (writing) connection. The company
    // connection's own datasets read through it outside a transaction. Falls back to db() when it
    // cannot be opened or on SQL Server (whose static cursors hold nothing open).
    QSqlDatabase readerDb();

    // The file of an embedded catalog (empty on SQL Server); messages of a damaged catalog name it.
    QString catalogFile() const { return m_file; }

    // Milliseconds a statement waits for another workstation's write lock before it fails as busy.
    void setBusyTimeout(int ms);

    // The SQLite file of a catalog under the configured data folder.
    static QString sqliteFileOf(const QString& catalog);

private:
    QString m_name;
    QString m_connectionString;
    QString m_catalog;
    QString m_error;
    QString m_file;
    QString m_collationWarning;
    const Dialect* m_dialect = &Dialect::sqlite();
    bool m_inTransaction = false;
    bool m_readOnly = false;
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

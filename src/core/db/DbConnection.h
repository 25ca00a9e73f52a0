#pragma once
#include "CatalogSchema.h"
#include "Dialect.h"
#include "ServerConnection.h"
#include <QSqlDatabase>
#include <QString>
#include <memory>

class SqliteTempLimit;
// A connection of its own beside a DbConnection, to the same catalog, for one long read (a print, an
// export, a grouped list): its open statement then shares the connection with nothing else, which
// SQL Server through FreeTDS cannot do, and holds no read snapshot on a connection that writes.
// Read-only on SQLite. Closed and removed when it goes.
class QSqlError;

class ReaderConnection {
public:
    ~ReaderConnection();
    ReaderConnection(const ReaderConnection&) = delete;
    ReaderConnection& operator=(const ReaderConnection&) = delete;
    QSqlDatabase db() const;

private:
    friend class DbConnection;
    explicit ReaderConnection(QString name) : m_name(std::move(name)) {}
    QString m_name;
};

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
    // Set before open(): the tables and columns the catalog must hold (CentralCatalogTables(),
    // CompanyCatalogTables()). open() then reads them in one statement and fails naming what is not
    // as expected, before anything is written into the catalog.
    void setExpectedTables(const CatalogTables* tables) { m_expected = tables; }
    // Set before open() (SQLite): the connection's temporary files (sorts, groupings) may hold at
    // most maxBytes together; a write past that fails as a full disk. Changed later, it applies to
    // the next write.
    void setTempFileLimit(qint64 maxBytes);
    SqliteTempLimit* tempFileLimit() const { return m_tempLimit.get(); }

    // Opens the connection; on failure returns false and errorText() says why, in Turkish.
    // An embedded catalog runs in WAL journal mode, so that readers never block a writer.
    bool open();
    void close();
    bool isOpen() const;
    QString errorText() const { return m_error; }
    // A driver's error on this connection in the program's Turkish words (TranslateDbError). On
    // SQLite the error's own code decides whether the file is damaged; for a text alone it is the
    // code of the connection's last failure (its reader's, or the last SQLite logged).
    QString translatedError(const QSqlError& error) const;
    QString translatedError(const QString& driverText) const;
    // Set by open() on SQL Server when the catalog's collation is not a Turkish one (CollationWarning);
    // the caller shows it.
    QString collationWarning() const { return m_collationWarning; }

    QSqlDatabase db() const;
    const Dialect& dialect() const { return *m_dialect; }

    // Runs a statement without a result; false and errorText() on failure.
    bool exec(const QString& sql);

    bool inTransaction() const;
    // A write transaction. On SQLite it begins IMMEDIATE: the write lock is taken at once, so the
    // busy timeout applies here and not at a later, unretryable upgrade from read to write.
    bool beginTransaction();
    bool commit();
    bool rollback();

    // A second connection to the same catalog for the pages of lists, read as the user scrolls: their
    // statements never hold a read snapshot on this (writing) connection. The company connection's
    // own datasets read through it outside a transaction. Falls back to db() when it cannot be opened.
    QSqlDatabase readerDb();
    // A connection of its own for one long read; null when it cannot be opened or this connection
    // only reads (the caller then reads on db()).
    std::unique_ptr<ReaderConnection> openReader() const;

    // True once when a statement of this connection failed as a deadlock victim since the last call.
    // The SQL Server driver reports it; noteDeadlock() reports one as well.
    bool takeDeadlock();
    void noteDeadlock() { m_deadlock = true; }

    // The file of an embedded catalog (empty on SQL Server); messages of a damaged catalog name it.
    QString catalogFile() const { return m_file; }

    // Milliseconds a statement waits for another workstation's write lock before it fails as busy.
    void setBusyTimeout(int ms);

    // The SQLite file of a catalog under the configured data folder.
    static QString sqliteFileOf(const QString& catalog);

private:
    // SQLite: reads the catalog's tables and columns; false, with errorText(), for a damaged or empty
    // one, or one without the expected tables and columns.
    bool checkTables(const QSqlDatabase& d);
    // SQL Server: false, with errorText(), when the catalog lacks expected tables or columns.
    bool checkServerTables(const QSqlDatabase& d);
    // SQLite: the result code of the connection's last failure, as translatedError(QString) reads it.
    int lastSqliteFailure() const;
    QString translated(const QString& driverText, int sqliteCode) const;
    // Opens the connection `name` to this one's catalog, as readerDb() and openReader() use it.
    bool openSibling(const QString& name) const;

    QString m_name;
    QString m_connectionString;
    QString m_catalog;
    QString m_error;
    QString m_file;
    QString m_collationWarning;
    const Dialect* m_dialect = &Dialect::sqlite();
    const CatalogTables* m_expected = nullptr;
    ServerLogin m_login; // SQL Server: what the siblings log in with
    bool m_inTransaction = false;
    int m_transactionSession = 0; // the SQL Server login the transaction was begun under
    bool m_readOnly = false;
    bool m_deadlock = false;
    // Goes after the destructor closed the connection that writes through it.
    std::unique_ptr<SqliteTempLimit> m_tempLimit;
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

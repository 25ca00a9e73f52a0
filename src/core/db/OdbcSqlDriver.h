#pragma once
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QList>
#include <QStringList>

class OdbcResult;
struct OdbcDiagnostics;

// The SQL Server connection. Qt's QODBC logs in, keeps the transaction state and answers the
// catalog questions; the statements themselves run on ODBC statement handles of this driver
// (OdbcStatement), so that:
// - text goes to the server as Unicode, the statement's own text and every bound value (QODBC
//   narrows bound text to the catalog's code page through FreeTDS, where an emoji, a Greek or a
//   Chinese letter is refused);
// - values are read through the ODBC API (ReadOdbcValue): long Turkish text comes back whole;
// - one open result per connection: FreeTDS has no MARS, so before a statement starts, any other
//   result still open on the connection is read whole into memory and closed;
// - every statement runs forward only (no server cursor); a query that asks to move freely is read
//   whole at its exec;
// - a failed statement leaves nothing behind: its answer is cancelled and drained and its handle
//   freed, and the connection is tried with a statement of its own; one that cannot be brought back
//   is opened again with the statements that set its session up (its transaction is then gone), and
//   the failed statement's error says so (ConnectionRenewedNote / ConnectionLostNote); one that
//   cannot be opened again then (the server is down) is tried again at each next statement, within
//   the login's time-out, and stays open for the program meanwhile;
// - a statement chosen as a deadlock victim (error 1205) is noted for the transaction's retry.
class OdbcSqlDriver : public QSqlDriver {
    Q_OBJECT
public:
    // name: the connection's name; the QODBC connection underneath is named after it.
    explicit OdbcSqlDriver(const QString& name, QObject* parent = nullptr);
    ~OdbcSqlDriver() override;

    bool open(const QString& db, const QString& user, const QString& password, const QString& host, int port,
              const QString& options) override;
    void close() override;
    bool isOpen() const override;
    QSqlResult* createResult() const override;
    bool hasFeature(DriverFeature f) const override;
    QVariant handle() const override;

    bool beginTransaction() override;
    bool commitTransaction() override;
    bool rollbackTransaction() override;
    QStringList tables(QSql::TableType type) const override;
    QSqlIndex primaryIndex(const QString& table) const override;
    QSqlRecord record(const QString& table) const override;
    QString formatValue(const QSqlField& field, bool trimStrings) const override;
    QString escapeIdentifier(const QString& identifier, IdentifierType type) const override;
    bool isIdentifierEscaped(const QString& identifier, IdentifierType type) const override;
    QString stripDelimiters(const QString& identifier, IdentifierType type) const override;
    QString sqlStatement(StatementType type, const QString& table, const QSqlRecord& rec, bool prepared) const override;

    // The name of the QODBC connection under the connection `name`.
    static QString innerName(const QString& name);

    // True once since the last call when a statement failed as a deadlock victim.
    bool takeDeadlock();

    // A statement that sets the session up (SET LOCK_TIMEOUT, SET DATEFORMAT): run again, in the
    // order kept, when the connection is opened anew after an error. open() forgets them.
    void keepSessionStatement(const QString& sql) { m_session << sql; }
    // Whether a connection that an error left unusable may be opened again (default). One that
    // may not (a report's, whose session was narrowed) is closed instead.
    void setReopenable(bool reopenable) { m_reopenable = reopenable; }
    // Counts the logins of this connection: a transaction begun under one is gone under the next.
    int session() const { return m_sessionCount; }

private:
    friend class OdbcResult;
    enum class Recovery { Clean, Renewed, Lost };
    // Reads whole and closes every open result on the connection but `except`.
    void closeOthers(const OdbcResult* except) const;
    // reconnect: a lost connection is opened again first (a transaction's begin).
    bool transactionStep(bool (QSqlDriver::*step)(), bool reconnect);
    void* connectionHandle() const;
    // After a failed statement, whose handle is already freed: is the connection still good?
    Recovery recover(const OdbcDiagnostics& failure) const;
    // Not dead, and it answers a statement of its own (not asked after a time-out).
    bool connectionUsable(bool skipProbe) const;
    bool reopen() const;
    // The ODBC connection is there, opened again if it was lost and may be; false with *why.
    bool ensureConnected(QString* why) const;
    // Frees every statement handle and closes the ODBC connection; the program's side stays open.
    void dropConnection() const;

    QString m_innerName;
    QSqlDatabase m_inner;
    mutable QList<OdbcResult*> m_results;
    mutable bool m_deadlock = false;
    mutable bool m_recovering = false;
    mutable int m_sessionCount = 0;
    bool m_reopenable = true;
    QStringList m_session;
};

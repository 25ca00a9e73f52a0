#pragma once
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QList>

class OdbcResult;

// The SQL Server connection: Qt's QODBC runs the statements, this driver around it makes the
// connection behave as the program needs it over FreeTDS.
// - Values are read through the ODBC API (ReadOdbcValue): long Turkish text comes back whole,
//   never as NULL.
// - One open result per connection: FreeTDS has no MARS, so before a statement starts, any other
//   result still open on the connection is read whole into memory and closed; it goes on from there.
// - Every statement runs forward only (no server cursor); a query that asks to move freely is read
//   whole at its exec.
// - A statement chosen as a deadlock victim (error 1205) is noted for the transaction's retry.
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

private:
    friend class OdbcResult;
    // Reads whole and closes every open result on the connection but `except`.
    void closeOthers(const OdbcResult* except) const;
    bool transactionStep(bool (QSqlDriver::*step)());

    QString m_innerName;
    QSqlDatabase m_inner;
    mutable QList<OdbcResult*> m_results;
    bool m_deadlock = false;
};

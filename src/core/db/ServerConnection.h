#pragma once
#include <QSqlDatabase>
#include <QString>

// Connections to SQL Server, through OdbcSqlDriver. None of them can hold the program
// for long: the login gives up after LoginTimeoutSeconds, a statement the server does not answer
// after QueryTimeoutSeconds, and a statement waiting for another workstation's lock after
// LockTimeoutMs (it then fails as busy).
inline constexpr int LoginTimeoutSeconds = 10;
// Of these, a named instance's browser may take this long to tell the instance's port.
inline constexpr int InstanceLookupMs = 4000;
inline constexpr int LockTimeoutMs = 10000;

struct ServerLogin {
    QString driver;   // the ODBC driver's name (OdbcDriver of Database.ini)
    QString server;
    QString catalog;
    QString user;
    QString password;
};

// Opens the connection `name` (added when missing). On failure it is not open and *error says in
// Turkish what to check, the driver's text on a second line.
QSqlDatabase OpenServerConnection(const QString& name, const ServerLogin& login, QString* error);

// Removes a connection, and the ODBC connection under it when it has one.
void RemoveConnection(const QString& name);

// The Turkish message of a failed login: the server not reached (naming the port or instance of
// login.server), the login refused, the catalog missing.
QString ServerConnectError(const ServerLogin& login, const QString& driverText);

// "SET LOCK_TIMEOUT ...": run after each login.
QString LockTimeoutSql();

// Runs a statement that sets the session up; on SQL Server it is kept and run again when the
// connection has to be opened anew after an error. False and *error on failure.
bool RunSessionStatement(const QSqlDatabase& db, const QString& sql, QString* error = nullptr);
// Whether an error may make the SQL Server connection open itself again (default yes); a
// connection whose session was narrowed after login (a report's) is closed instead.
void SetReopenable(const QSqlDatabase& db, bool reopenable);
// The login count of a SQL Server connection (0 elsewhere): a transaction begun under one login is
// gone under the next.
int ServerSession(const QSqlDatabase& db);

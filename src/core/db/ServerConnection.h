#pragma once
#include <QSqlDatabase>
#include <QString>

// Connections to SQL Server, through QODBC under OdbcSqlDriver. None of them can hold the program
// for long: the login gives up after LoginTimeoutSeconds, a statement the server does not answer
// after QueryTimeoutSeconds, and a statement waiting for another workstation's lock after
// LockTimeoutMs (it then fails as busy).
inline constexpr int LoginTimeoutSeconds = 10;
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

// The Turkish message of a failed login to catalog: the server not reached, the login refused, the
// catalog missing.
QString ServerConnectError(const QString& catalog, const QString& driverText);

// "SET LOCK_TIMEOUT ...": run after each login.
QString LockTimeoutSql();

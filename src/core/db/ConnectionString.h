#pragma once
#include <QMap>
#include <QString>

// The connection string of a catalog, built from Database.ini beside the executable.
QString BuildConnectionString(const QString& catalog);

// Splits "Key=Value;Key={Va;lue}" into its keys (names lower-cased, braced values unbraced).
QMap<QString, QString> ParseConnectionString(const QString& s);

// Engine keys of Database.ini that the connection string does not carry.
struct EngineSettings {
    QString engine;      // "SQLite" or "SQLServer"
    QString dataDir;     // SQLite: folder of the catalog files, relative to the executable
    QString odbcDriver;  // SQL Server: the ODBC driver name
};
EngineSettings ReadEngineSettings();

QString DatabaseIniPath();

// A value in braces, '}' doubled: a ';' or '}' inside cannot end it.
QString BraceValue(const QString& v);

// Seconds a statement may wait for the server's answer (FreeTDS then cancels it and fails).
inline constexpr int QueryTimeoutSeconds = 30;
// The QODBC connection string of a catalog on SQL Server. Values are braced the way the driver reads
// them: FreeTDS takes '}' as it stands (it knows no "}}") and ends a value at "};".
QString OdbcConnectionString(const QString& driver, const QString& server, const QString& catalog, const QString& user,
                             const QString& password);
// Why these values cannot reach the server through this driver, in Turkish; empty when they can
// (FreeTDS cannot read a value that holds "};"). The message names where the value came from: the
// command-line option givenAs holds for its Database.ini key ("Pass" -> "--password"), else Database.ini.
QString OdbcLoginProblem(const QString& driver, const QString& server, const QString& user, const QString& password,
                         const QMap<QString, QString>& givenAs = {});
// The driver named is FreeTDS (by its registered name or its library).
bool IsFreeTdsDriver(const QString& driver);

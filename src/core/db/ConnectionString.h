#pragma once
#include <QMap>
#include <QString>

// The connection string of a catalog, built from Database.ini beside the executable.
QString BuildConnectionString(const QString& catalog);

// Splits "Key=Value;Key=Value" into its keys (case-insensitive names are kept as written).
QMap<QString, QString> ParseConnectionString(const QString& s);

// Engine keys of Database.ini that the connection string does not carry.
struct EngineSettings {
    QString engine;      // "SQLite" or "SQLServer"
    QString dataDir;     // SQLite: folder of the catalog files, relative to the executable
    QString odbcDriver;  // SQL Server: the ODBC driver name
};
EngineSettings ReadEngineSettings();

QString DatabaseIniPath();

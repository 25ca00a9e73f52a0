#pragma once
#include <QString>
#include <optional>

// A named instance of SQL Server ("SUNUCU\SQLEXPRESS") listens on a port its SQL Server Browser
// tells (UDP 1434). FreeTDS asks it itself, sixteen times a second apart when it does not answer;
// the program asks first, within a budget, and gives FreeTDS "host,port", so that the whole
// log-in keeps to its time.

// The TCP port of instance on host, asked of the browser at browserPort (1434) up to `tries` times,
// waiting at most budgetMs in all; nullopt and *error (Turkish) when it does not answer in time or
// answers without a TCP port for the instance.
std::optional<int> LookUpInstancePort(const QString& host, const QString& instance, int budgetMs, QString* error,
                                      quint16 browserPort = 1434, int tries = 3);

// The port in a browser's answer (the body after its 3-byte header: "ServerName;S;InstanceName;I;
// ...;tcp;1433;;", one record per instance) for instance; nullopt when it has none.
std::optional<int> InstancePortFromAnswer(const QByteArray& body, const QString& instance);

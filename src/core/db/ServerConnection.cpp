/*
 * Opens SQL Server connections through OdbcSqlDriver and turns login failures into Turkish
 * messages. OpenServerConnection reuses or adds the named connection and checks the login
 * settings. For FreeTDS it resolves a named instance's port, opens with the login time that
 * remains, then sets the lock timeout through RunSessionStatement, which hands a successful
 * statement to the driver. The other helpers reach the driver through a cast that yields null on
 * any other driver; they then do nothing or return 0.
 */
#include "ServerConnection.h"
#include "ConnectionString.h"
#include "InstancePort.h"
#include "OdbcSqlDriver.h"
#include "PlainQuery.h"
#include <QElapsedTimer>
#include <QSqlError>

namespace {

OdbcSqlDriver* odbcDriverOf(const QSqlDatabase& db) { return qobject_cast<OdbcSqlDriver*>(db.driver()); }

// Where the driver looks for the server: "host,port", "host\instance" or the default port.
QString unreachableHint(const QString& server)
{
    // The port is whatever follows the last comma: "db01,1500" names port 1500.
    if (const int comma = server.lastIndexOf(QLatin1Char(',')); comma >= 0)
        return QStringLiteral("sunucu adı, TCP/IP, %1 bağlantı noktası ve güvenlik duvarı denetlenmeli.").arg(server.mid(comma + 1).trimmed());
    // A backslash without a comma names an instance: "srv\INST" names instance INST.
    if (const int slash = server.indexOf(QLatin1Char('\\')); slash >= 0)
        return QStringLiteral("sunucu adı ve %1 örneği, TCP/IP, SQL Server Browser (UDP 1434) ve güvenlik duvarı denetlenmeli.")
            .arg(server.mid(slash + 1).trimmed());
    return QStringLiteral("sunucu adı, TCP/IP, 1433 bağlantı noktası ve güvenlik duvarı denetlenmeli.");
}

}

QString ServerConnectError(const ServerLogin& login, const QString& driverText)
{
    QString first;
    // The driver's English texts are matched in this order, so a message holding both phrases is
    // reported as a missing catalog. Anything else is taken for an unreachable server.
    if (driverText.contains(QStringLiteral("Cannot open database"), Qt::CaseInsensitive))
        first = QStringLiteral("\"%1\" kataloğu sunucuda yok ya da bu kullanıcı açamıyor: kurulum programını (banket-setup) "
                               "çalıştırın veya kullanıcının yetkisini denetleyin.")
                    .arg(login.catalog);
    else if (driverText.contains(QStringLiteral("Login failed"), Qt::CaseInsensitive))
        first = QStringLiteral("Sunucu kullanıcı adını veya şifresini kabul etmedi: Database.ini'deki User ve Pass denetlenmeli.");
    else
        first = QStringLiteral("Sunucuya ulaşılamadı: ") + unreachableHint(login.server);
    return first + QLatin1Char('\n') + driverText.trimmed();
}

void RemoveConnection(const QString& name)
{
    QSqlDatabase::removeDatabase(name);
    // The driver's inner ODBC connection is registered under a derived name and is removed only
    // when present.
    const QString inner = OdbcSqlDriver::innerName(name);
    if (QSqlDatabase::contains(inner))
        QSqlDatabase::removeDatabase(inner);
}

QString LockTimeoutSql() { return QStringLiteral("SET LOCK_TIMEOUT %1").arg(LockTimeoutMs); }

bool RunSessionStatement(const QSqlDatabase& db, const QString& sql, QString* error)
{
    PlainQuery q(db);
    if (!q.exec(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    // The statement is kept only after it succeeded, and only on an OdbcSqlDriver connection.
    if (OdbcSqlDriver* odbc = odbcDriverOf(db))
        odbc->keepSessionStatement(sql);
    return true;
}

void SetReopenable(const QSqlDatabase& db, bool reopenable)
{
    if (OdbcSqlDriver* odbc = odbcDriverOf(db))
        odbc->setReopenable(reopenable);
}

int ServerSession(const QSqlDatabase& db)
{
    const OdbcSqlDriver* odbc = odbcDriverOf(db);
    return odbc ? odbc->session() : 0;
}

QSqlDatabase OpenServerConnection(const QString& name, const ServerLogin& login, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    // An existing connection is fetched without opening it, then closed, so its name and options
    // can be replaced before the new open.
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(new OdbcSqlDriver(name), name);
    db.close();
    if (const QString problem = OdbcLoginProblem(login.driver, login.server, login.user, login.password); !problem.isEmpty()) {
        *error = problem;
        return db;
    }
    // A named instance's port is asked of its browser first (FreeTDS would ask for up to 16 s);
    // the login has what is left of its time.
    QElapsedTimer clock;
    clock.start();
    ServerLogin effective = login;
    // This applies only to FreeTDS and only to "host\instance" with no explicit port. slash > 0
    // also requires a host before the backslash.
    if (const int slash = login.server.indexOf(QLatin1Char('\\'));
        slash > 0 && !login.server.contains(QLatin1Char(',')) && IsFreeTdsDriver(login.driver)) {
        QString why;
        const QString host = login.server.left(slash).trimmed();
        const auto port = LookUpInstancePort(host, login.server.mid(slash + 1).trimmed(), InstanceLookupMs, &why);
        if (!port) {
            *error = QStringLiteral("Sunucuya ulaşılamadı: ") + why;
            return db;
        }
        effective.server = QStringLiteral("%1,%2").arg(host).arg(*port);
    }
    // Elapsed milliseconds round up to whole seconds: after a 2300 ms lookup, 10 - 3 = 7 seconds
    // are left. The result is never below 1.
    const int loginSeconds = qMax<int>(1, LoginTimeoutSeconds - int((clock.elapsed() + 999) / 1000));
    db.setDatabaseName(OdbcConnectionString(effective.driver, effective.server, effective.catalog, effective.user, effective.password));
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(loginSeconds));
    if (!db.open()) {
        *error = ServerConnectError(effective, db.lastError().text());
        return db;
    }
    // A server that does not know the setting still serves; its statements then wait for locks
    // until the query timeout.
    RunSessionStatement(db, LockTimeoutSql());
    return db;
}

#include "ServerConnection.h"
#include "ConnectionString.h"
#include "OdbcSqlDriver.h"
#include "PlainQuery.h"
#include <QSqlError>

QString ServerConnectError(const QString& catalog, const QString& driverText)
{
    QString first;
    if (driverText.contains(QStringLiteral("Cannot open database"), Qt::CaseInsensitive))
        first = QStringLiteral("\"%1\" kataloğu sunucuda yok ya da bu kullanıcı açamıyor: kurulum programını (banket-setup) "
                               "çalıştırın veya kullanıcının yetkisini denetleyin.")
                    .arg(catalog);
    else if (driverText.contains(QStringLiteral("Login failed"), Qt::CaseInsensitive))
        first = QStringLiteral("Sunucu kullanıcı adını veya şifresini kabul etmedi: Database.ini'deki User ve Pass denetlenmeli.");
    else
        first = QStringLiteral("Sunucuya ulaşılamadı: sunucu adı ve örneği, TCP/IP ve 1433 bağlantı noktası, SQL Server Browser "
                               "ve güvenlik duvarı denetlenmeli.");
    return first + QLatin1Char('\n') + driverText.trimmed();
}

void RemoveConnection(const QString& name)
{
    QSqlDatabase::removeDatabase(name);
    const QString inner = OdbcSqlDriver::innerName(name);
    if (QSqlDatabase::contains(inner))
        QSqlDatabase::removeDatabase(inner);
}

QString LockTimeoutSql() { return QStringLiteral("SET LOCK_TIMEOUT %1").arg(LockTimeoutMs); }

QSqlDatabase OpenServerConnection(const QString& name, const ServerLogin& login, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                                   : QSqlDatabase::addDatabase(new OdbcSqlDriver(name), name);
    db.close();
    if (const QString problem = OdbcLoginProblem(login.driver, login.server, login.user, login.password); !problem.isEmpty()) {
        *error = problem;
        return db;
    }
    db.setDatabaseName(OdbcConnectionString(login.driver, login.server, login.catalog, login.user, login.password));
    db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(LoginTimeoutSeconds));
    if (!db.open()) {
        *error = ServerConnectError(login.catalog, db.lastError().text());
        return db;
    }
    // A server that does not know the setting still serves; its statements then wait for locks
    // until the query timeout.
    PlainQuery(db).exec(LockTimeoutSql());
    return db;
}

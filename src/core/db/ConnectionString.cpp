/*
 * Reads Database.ini beside the executable and builds the program's two connection string forms.
 * The first is an ADO-style string that DbConnection takes apart again with ParseConnectionString
 * into lower-cased keys. The second is an ODBC string for SQL Server. Values are braced so that a
 * ';' inside them cannot end them. For FreeTDS, which reads braces differently, OdbcLoginProblem
 * rejects values it would misread before any login is tried.
 */
#include "ConnectionString.h"
#include "AppPaths.h"
#include "IniFile.h"
#include <QFile>

#ifndef BANKET_DEFAULT_PASS
// A build may define this macro to replace the fallback. The fallback is used only when Pass is
// "#DEFAULT#" and Database.ini has no DefaultPass key.
#define BANKET_DEFAULT_PASS "mirtolak"
#endif

namespace {
const QString kSection = QStringLiteral("Database");
// This marker means the value is to be filled in. For Server, the machine's SQLExpress instance is
// used and written back to the file. For Pass, the DefaultPass setting is used.
const QString kDefault = QStringLiteral("#DEFAULT#");
}

// For example, "a}b" becomes "{a}}b}". ParseConnectionString turns the doubled '}' back into one.
QString BraceValue(const QString& v)
{
    QString r = v;
    r.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + r + QLatin1Char('}');
}

namespace {

// FreeTDS ends a braced value at the first '}' that a ';' or the end follows, and knows no "}}".
QString odbcValue(const QString& driver, const QString& v)
{
    // On FreeTDS, "a}b" goes as "{a}b}", which it reads back as a}b. A value holding "};" would
    // end early there, which OdbcLoginProblem reports beforehand.
    return IsFreeTdsDriver(driver) ? QLatin1Char('{') + v + QLatin1Char('}') : BraceValue(v);
}

}

bool IsFreeTdsDriver(const QString& driver)
{
    // Matches the registered driver name in any case, or the library's file name exactly as
    // written.
    return driver.contains(QStringLiteral("FreeTDS"), Qt::CaseInsensitive) || driver.contains(QStringLiteral("tdsodbc"));
}

QString OdbcConnectionString(const QString& driver, const QString& server, const QString& catalog, const QString& user,
                             const QString& password)
{
    // TDS 7.4 brings DATE columns as dates (older protocol versions send them as text); UTF-8 on the
    // client side keeps Turkish letters whatever the workstation's locale. A statement the server does
    // not answer fails after Timeout seconds instead of holding the program.
    return QStringLiteral("DRIVER=%1;SERVER=%2;DATABASE=%3;UID=%4;PWD=%5;TDS_Version=7.4;ClientCharset=UTF-8;Timeout=%6;")
        .arg(odbcValue(driver, driver), odbcValue(driver, server), odbcValue(driver, catalog), odbcValue(driver, user),
             odbcValue(driver, password))
        .arg(QueryTimeoutSeconds);
}

// Other drivers read the doubled '}' that BraceValue writes, so only FreeTDS is checked. Server,
// user and password are tried in that order, and the first that holds "};" gives the message. For
// example, givenAs {"Pass":"--password"} with the password "a};b" gives the message naming
// --password. The catalog is not checked here.
QString OdbcLoginProblem(const QString& driver, const QString& server, const QString& user, const QString& password,
                         const QMap<QString, QString>& givenAs)
{
    if (!IsFreeTdsDriver(driver))
        return {};
    const std::pair<QString, QString> values[] = {{QStringLiteral("Server"), server}, {QStringLiteral("User"), user},
                                                  {QStringLiteral("Pass"), password}};
    for (const auto& [key, value] : values) {
        if (!value.contains(QStringLiteral("};")))
            continue;
        if (const QString option = givenAs.value(key); !option.isEmpty())
            return QStringLiteral("%1 ile verilen değer \"};\" içeriyor: SQL Server sürücüsü FreeTDS bu değeri okuyamaz. "
                                  "Sunucuda \"};\" içermeyen bir değer verip %1 ile onu verin.")
                .arg(option);
        return QStringLiteral("Database.ini'deki %1 değeri \"};\" içeriyor: SQL Server sürücüsü FreeTDS bu değeri okuyamaz. "
                              "Sunucuda \"};\" içermeyen bir değer verip %1 değerini değiştirin.")
            .arg(key);
    }
    return {};
}

QString DatabaseIniPath() { return AppPaths::exeFile(QStringLiteral("Database.ini")); }

// An empty catalog falls back to the Database key. A default server is written back so later reads
// find the real name. The file is narrowed to owner-only access on each call, after any write.
// Only the password is braced; the other values go into the string as they stand.
QString BuildConnectionString(const QString& catalog)
{
    const QString file = DatabaseIniPath();
    QString server = ReadIniValue(file, kSection, QStringLiteral("Server"), kDefault);
    const QString database = ReadIniValue(file, kSection, QStringLiteral("Database"), QStringLiteral("TRUVANEL_2020"));
    const QString user = ReadIniValue(file, kSection, QStringLiteral("User"), QStringLiteral("sa"));
    QString pass = ReadIniValue(file, kSection, QStringLiteral("Pass"), kDefault);
    const QString cat = catalog.isEmpty() ? database : catalog;
    if (server == kDefault) {
        server = GetComputerNameStr() + QStringLiteral("\\SQLExpress");
        WriteIniValue(file, kSection, QStringLiteral("Server"), server);
    }
    // The password behind "#DEFAULT#" is a setting of the site (key DefaultPass), not a literal of the code
    // paths; its default is fixed at build time.
    if (pass == kDefault)
        pass = IniFile(file).value(kSection, QStringLiteral("DefaultPass"), QStringLiteral(BANKET_DEFAULT_PASS));
    // The file holds the connection password: its owner alone may read it.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return QStringLiteral("Provider=SQLNCLI11.1;Persist security info=false;Initial Catalog=%1;Data Source=%2;User ID=%3;Password=%4")
        .arg(cat, server, user, BraceValue(pass));
}

// Each pass takes the text before the next '=', trimmed and lower-cased, as the key. A braced
// value runs to a single '}' ("}}" gives one '}'), and anything between it and the next ';' is
// dropped. Trace: "A=1;B={x;}}y};C" gives a="1" and b="x;}y", then stops because "C" has no '='. A
// later duplicate key replaces an earlier one. Keys that are empty or hold ';' are dropped.
QMap<QString, QString> ParseConnectionString(const QString& s)
{
    // Key=Value;... where a value in braces may hold ';' and '}' (doubled).
    QMap<QString, QString> r;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const int eq = s.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        const QString key = s.mid(i, eq - i).trimmed().toLower();
        QString value;
        int j = eq + 1;
        if (j < n && s.at(j) == QLatin1Char('{')) {
            ++j;
            while (j < n) {
                if (s.at(j) == QLatin1Char('}')) {
                    if (j + 1 < n && s.at(j + 1) == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                value += s.at(j++);
            }
            const int semi = s.indexOf(QLatin1Char(';'), j);
            i = semi < 0 ? n : semi + 1;
        } else {
            const int semi = s.indexOf(QLatin1Char(';'), j);
            value = s.mid(j, (semi < 0 ? n : semi) - j);
            i = semi < 0 ? n : semi + 1;
        }
        if (!key.isEmpty() && !key.contains(QLatin1Char(';')))
            r.insert(key, value);
    }
    return r;
}

// SQLite, a folder named data and the FreeTDS driver are passed as each key's default.
EngineSettings ReadEngineSettings()
{
    const QString file = DatabaseIniPath();
    EngineSettings e;
    e.engine = ReadIniValue(file, kSection, QStringLiteral("Engine"), QStringLiteral("SQLite"));
    e.dataDir = ReadIniValue(file, kSection, QStringLiteral("DataDir"), QStringLiteral("data"));
    e.odbcDriver = ReadIniValue(file, kSection, QStringLiteral("OdbcDriver"), QStringLiteral("FreeTDS"));
    return e;
}

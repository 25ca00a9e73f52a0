#include "ConnectionString.h"
#include "AppPaths.h"
#include "IniFile.h"
#include <QFile>

#ifndef BANKET_DEFAULT_PASS
#define BANKET_DEFAULT_PASS "mirtolak"
#endif

namespace {
const QString kSection = QStringLiteral("Database");
const QString kDefault = QStringLiteral("#DEFAULT#");
}

QString DatabaseIniPath() { return AppPaths::exeFile(QStringLiteral("Database.ini")); }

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
        .arg(cat, server, user, pass);
}

QMap<QString, QString> ParseConnectionString(const QString& s)
{
    QMap<QString, QString> r;
    for (const QString& part : s.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq > 0)
            r.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1));
    }
    return r;
}

EngineSettings ReadEngineSettings()
{
    const QString file = DatabaseIniPath();
    EngineSettings e;
    e.engine = ReadIniValue(file, kSection, QStringLiteral("Engine"), QStringLiteral("SQLite"));
    e.dataDir = ReadIniValue(file, kSection, QStringLiteral("DataDir"), QStringLiteral("data"));
    e.odbcDriver = ReadIniValue(file, kSection, QStringLiteral("OdbcDriver"), QStringLiteral("FreeTDS"));
    return e;
}

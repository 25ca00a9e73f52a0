#include "core/FileWriteError.h"
#include "core/db/AppPaths.h"
#include "core/db/ConnectionString.h"
#include "core/db/IniFile.h"
#include "setup/Installer.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTextStream>

namespace {

// A file as it was, to be put back: its bytes (and its rights, which QSaveFile keeps), or that it
// was not there.
class IniSnapshot {
public:
    explicit IniSnapshot(const QString& path) : m_path(path)
    {
        QFile f(path);
        m_existed = f.exists();
        if (m_existed && f.open(QIODevice::ReadOnly))
            m_bytes = f.readAll();
    }
    bool restore(QFileDevice::FileError* error) const
    {
        if (!m_existed) {
            QFile f(m_path);
            if (f.exists() && !f.remove()) {
                *error = f.error();
                return false;
            }
            return true;
        }
        QSaveFile f(m_path);
        if (f.open(QIODevice::WriteOnly) && f.write(m_bytes) == m_bytes.size() && f.commit())
            return true;
        *error = f.error() == QFileDevice::NoError ? QFileDevice::WriteError : f.error();
        return false;
    }

private:
    QString m_path;
    QByteArray m_bytes;
    bool m_existed = false;
};

}

// banket-setup [--demo] [--company KODU] [--name ADI] [--admin-password P | --admin-password-stdin]
//              [--settings-password P] [--engine SQLite|SQLServer] [--server S] [--user U] [--password P]
//              [--odbc-driver D]
// The administrator password may also come from the environment variable BANKET_ADMIN_PASSWORD, or
// from the first line of standard input: a password on the command line is visible to other users.
// Creates the installation of Database.ini's engine; an existing one is left as it is. The server
// options are written into Database.ini, where the workstations read them; a value left out is
// taken from there. The server password is never printed. A run that stops, for a refused option or
// on the catalogs, leaves Database.ini as it was.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Banket salon yönetimi kurulumu"));
    p.addHelpOption();
    QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Örnek tanımlar ve rezervasyonlar ekle"));
    QCommandLineOption company(QStringLiteral("company"), QStringLiteral("Şirket kodu"), QStringLiteral("kodu"), QStringLiteral("01"));
    QCommandLineOption name(QStringLiteral("name"), QStringLiteral("Şirket adı"), QStringLiteral("adi"), QStringLiteral("DEMO ŞİRKET"));
    QCommandLineOption pass(QStringLiteral("admin-password"), QStringLiteral("Yönetici şifresi"), QStringLiteral("sifre"));
    QCommandLineOption passStdin(QStringLiteral("admin-password-stdin"),
                                 QStringLiteral("Yönetici şifresini standart girdinin ilk satırından oku"));
    QCommandLineOption settingsPass(QStringLiteral("settings-password"),
                                    QStringLiteral("\"Modul ayarları\" için yönetici şifresi (şirket kataloğunda özetlenmiş saklanır)"),
                                    QStringLiteral("sifre"));
    QCommandLineOption dir(QStringLiteral("dir"), QStringLiteral("Programın klasörü (Database.ini'nin yeri)"), QStringLiteral("klasor"));
    QCommandLineOption engine(QStringLiteral("engine"), QStringLiteral("Veritabanı motoru: SQLite veya SQLServer"), QStringLiteral("motor"));
    QCommandLineOption server(QStringLiteral("server"), QStringLiteral("SQL Server sunucusu (ör. sunucu\\SQLExpress)"), QStringLiteral("sunucu"));
    QCommandLineOption user(QStringLiteral("user"), QStringLiteral("SQL Server kullanıcısı"), QStringLiteral("kullanici"));
    QCommandLineOption serverPass(QStringLiteral("password"), QStringLiteral("SQL Server kullanıcısının şifresi"), QStringLiteral("sifre"));
    QCommandLineOption driver(QStringLiteral("odbc-driver"), QStringLiteral("ODBC sürücüsü (Linux'ta FreeTDS)"), QStringLiteral("surucu"));
    p.addOptions({demo, company, name, pass, passStdin, settingsPass, dir, engine, server, user, serverPass, driver});
    p.process(app);
    if (p.isSet(dir))
        AppPaths::setExeDir(p.value(dir));

    QTextStream out(stdout);
    InstallOptions o;
    o.demo = p.isSet(demo);
    o.companyCode = p.value(company);
    o.companyName = p.value(name);
    if (p.isSet(passStdin)) {
        QTextStream in(stdin);
        o.adminPassword = in.readLine();
    } else if (p.isSet(pass)) {
        o.adminPassword = p.value(pass);
    } else {
        o.adminPassword = qEnvironmentVariable("BANKET_ADMIN_PASSWORD");
    }
    if (p.isSet(settingsPass))
        o.settingsPassword = p.value(settingsPass);
    // Every option is checked before Database.ini or any catalog is written: a refused run leaves the
    // workstation's connection as it was.
    if (const QString problem = Installer::optionsProblem(o); !problem.isEmpty()) {
        out << "Kurulum başarısız: " << problem << "\n";
        return 2;
    }
    if (p.isSet(engine) && p.value(engine).compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) != 0
        && p.value(engine).compare(QStringLiteral("SQLServer"), Qt::CaseInsensitive) != 0) {
        out << "Bilinmeyen veritabanı motoru: " << p.value(engine) << " (SQLite veya SQLServer olmalı)\n";
        return 2;
    }
    const QString ini = DatabaseIniPath();
    const QString section = QStringLiteral("Database");
    // A value the ODBC driver cannot read is refused before it is written.
    auto given = [&](const QCommandLineOption& option, const char* key, const QString& def = QString()) {
        return p.isSet(option) ? p.value(option) : IniFile(ini).value(section, QString::fromLatin1(key), def);
    };
    const bool toServer = given(engine, "Engine").compare(QStringLiteral("SQLServer"), Qt::CaseInsensitive) == 0;
    QMap<QString, QString> givenAs;
    for (const auto& [option, key] : {std::pair{&server, "Server"}, {&user, "User"}, {&serverPass, "Pass"}})
        if (p.isSet(*option))
            givenAs.insert(QString::fromLatin1(key), QStringLiteral("--") + option->names().constFirst());
    if (const QString problem = toServer ? OdbcLoginProblem(given(driver, "OdbcDriver", QStringLiteral("FreeTDS")), given(server, "Server"),
                                                 given(user, "User"), given(serverPass, "Pass"), givenAs)
                                         : QString();
        !problem.isEmpty()) {
        out << problem << "\n";
        return 2;
    }
    // What the installation finds only on the catalogs (a company there in other letters, a server that
    // cannot be reached) stops it as well: Database.ini is then put back as it was.
    const IniSnapshot before(ini);
    bool written = false, installed = false;
    const auto putBack = qScopeGuard([&] {
        QFileDevice::FileError error = QFileDevice::NoError;
        if (written && !installed && !before.restore(&error))
            out << "Database.ini eski hâline getirilemedi: " << FileWriteErrorText(ini, error) << "\n";
    });
    // A setting that cannot be written would leave the workstations on the old one: stop and say why.
    const auto writeSetting = [&](const QString& key, const QString& value) {
        QFileDevice::FileError error = QFileDevice::NoError;
        if (WriteIniValue(ini, section, key, value, &error))
            return written = true;
        out << "Ayar yazılamadı (" << key << "): " << FileWriteErrorText(ini, error) << "\n";
        return false;
    };
    if (p.isSet(engine)) {
        const bool sqlite = p.value(engine).compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) == 0;
        if (!writeSetting(QStringLiteral("Engine"), sqlite ? QStringLiteral("SQLite") : QStringLiteral("SQLServer")))
            return 2;
    }
    const std::pair<const QCommandLineOption*, const char*> keys[] = {
        {&server, "Server"}, {&user, "User"}, {&serverPass, "Pass"}, {&driver, "OdbcDriver"}};
    for (const auto& [option, key] : keys)
        if (p.isSet(*option) && !writeSetting(QString::fromLatin1(key), p.value(*option)))
            return 2;
    written = true;
    BuildConnectionString(QStringLiteral("TRUVANEL")); // completes Database.ini with its defaults
    const bool onServer = ReadEngineSettings().engine.compare(QStringLiteral("SQLServer"), Qt::CaseInsensitive) == 0;
    QString error;
    QStringList warnings;
    if (!Installer::install(o, &error, &warnings)) {
        out << "Kurulum başarısız: " << error << "\n";
        return 1;
    }
    installed = true;
    for (const QString& w : warnings)
        out << "Uyarı: " << w << "\n";
    if (o.settingsPassword)
        out << "Modul ayarları şifresi kaydedildi.\n";
    if (onServer)
        out << "Kurulum hazır: " << ReadIniValue(ini, section, QStringLiteral("Server"), QString()) << " sunucusunda TRUVANEL ve TRUVANEL_"
            << o.companyCode << " katalogları\n";
    else
        out << "Kurulum hazır: " << AppPaths::exeFile(ReadEngineSettings().dataDir) << "\n";
    return 0;
}

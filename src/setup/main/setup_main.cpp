#include "core/db/AppPaths.h"
#include "core/db/ConnectionString.h"
#include "setup/Installer.h"
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

// banket-setup [--demo] [--company KODU] [--name ADI] [--admin-password P | --admin-password-stdin]
//              [--settings-password P]
// The administrator password may also come from the environment variable BANKET_ADMIN_PASSWORD, or
// from the first line of standard input: a password on the command line is visible to other users.
// Creates the embedded installation beside the executable; an existing one is left as it is.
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
    p.addOptions({demo, company, name, pass, passStdin, settingsPass, dir});
    p.process(app);
    if (p.isSet(dir))
        AppPaths::setExeDir(p.value(dir));

    QTextStream out(stdout);
    if (ReadEngineSettings().engine.compare(QStringLiteral("SQLite"), Qt::CaseInsensitive) != 0) {
        out << "Database.ini SQL Server kullanıyor; kataloglar schema/sqlserver betikleriyle sunucuda oluşturulmalıdır.\n";
        return 2;
    }
    BuildConnectionString(QStringLiteral("TRUVANEL")); // completes Database.ini with its defaults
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
    QString error;
    if (!Installer::installSqlite(o, &error)) {
        out << "Kurulum başarısız: " << error << "\n";
        return 1;
    }
    if (o.settingsPassword)
        out << "Modul ayarları şifresi kaydedildi.\n";
    out << "Kurulum hazır: " << AppPaths::exeFile(ReadEngineSettings().dataDir) << "\n";
    return 0;
}

#pragma once
#include <QString>
#include <QStringList>
#include <QSqlDatabase>
#include <optional>

// Creates an embedded installation: the central catalog, one company catalog, an administrator
// with every right, the company, the default report definitions and, on request, demo data.
// An existing installation is left as it is.
struct InstallOptions {
    QString companyCode = QStringLiteral("01");
    QString companyName = QStringLiteral("DEMO ŞİRKET");
    QString companyYear;                 // default: the current year
    QString adminCode = QStringLiteral("1");
    QString adminName = QStringLiteral("YÖNETİCİ");
    QString adminPassword;               // empty: no password
    bool demo = false;
    // Set: the administrator password of the settings ("Modul ayarları"), stored as a salted hash.
    std::optional<QString> settingsPassword;
};

namespace Installer {
// Folder of the schema scripts: "schema" beside the executable unless set.
QString schemaDir();
void setSchemaDir(const QString& dir);
// Folder of the shipped report templates ("rapor" beside the executable unless set).
QString raporDir();
void setRaporDir(const QString& dir);

// The statements of a script, each ending with ';' at the end of a line; comment lines left out.
QStringList scriptStatements(const QString& text);
// Runs a script of statements, each ending with ';' at the end of a line.
bool runScript(QSqlDatabase db, const QString& file, QString* error);
// Installs into the SQLite data folder configured in Database.ini; true when the installation exists afterwards.
bool installSqlite(const InstallOptions& o, QString* error);
// Stores the settings' administrator password (AYAR "Sistem"/"Yonetici sifresi") as a salted hash,
// in place of any value it had.
bool setSettingsPassword(QSqlDatabase company, const QString& password, QString* error);
// Every form name that a right can be tested under.
QStringList rightForms();
}

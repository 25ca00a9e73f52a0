#pragma once
#include <QString>
#include <QStringList>
#include <QSqlDatabase>
#include <QList>
#include <functional>
#include <optional>
#include <utility>

// Creates an installation (embedded or on SQL Server): the central catalog, one company catalog, an administrator
// with every right, the company, the default report definitions and, on request, demo data.
// An existing installation is left as it is.
struct InstallOptions {
    QString companyCode = QStringLiteral("01");
    QString companyName = QStringLiteral("DEMO ŞİRKET");
    QString companyYear;                 // default: the year of Clock::today()
    QString adminCode = QStringLiteral("1");
    QString adminName = QStringLiteral("YÖNETİCİ");
    QString adminPassword;               // empty: no password
    bool demo = false;
    // Set: the administrator password of the settings ("Modul ayarları"), stored as a salted hash.
    std::optional<QString> settingsPassword;
};

namespace Installer {
// Characters of a company name (SIRKET.ADI) and of a company code (SIRKET.KODU).
inline constexpr int CompanyNameWidth = 15;
inline constexpr int CompanyCodeWidth = 5;

// Why a company code cannot be installed, in Turkish; empty when it can. The code becomes the
// catalog's name ("TRUVANEL_" + code) on both engines: 1 to 5 characters, ASCII letters, digits and '_'.
QString companyCodeProblem(const QString& code);

// Why these options cannot be installed, in Turkish (the company code, then the name's width);
// empty when they can. Checked before anything is written.
QString optionsProblem(const InstallOptions& o);

// Folder of the schema scripts: "schema" beside the executable unless set.
QString schemaDir();
void setSchemaDir(const QString& dir);
// Folder of the shipped report templates ("rapor" beside the executable unless set).
QString raporDir();
void setRaporDir(const QString& dir);

// The statements of a script, each ending with ';' at the end of a line; comment lines left out.
QStringList scriptStatements(const QString& text);
// Runs a script of statements, each ending with ';' at the end of a line; statements for which
// leaveOut is true are not run.
bool runScript(QSqlDatabase db, const QString& file, QString* error,
               const std::function<bool(const QString& statement)>& leaveOut = {});
// Installs on the engine of Database.ini; true when the installation exists afterwards. On SQL
// Server the catalogs are created when missing (Turkish_CI_AS) and filled through QODBC, and the
// company catalog gets the database user that user reports run as. What the user must know of an
// installation that went through (voucher numbers held twice, no reading user) goes to *warnings.
bool install(const InstallOptions& o, QString* error, QStringList* warnings = nullptr);

// The voucher numbers that more than one voucher holds, with how many hold each, by number.
QString duplicateVoucherNumbersSql();
// The same read from an existing company catalog (nothing when it has no vouchers' table yet).
// False after a database error.
bool duplicateVoucherNumbers(QSqlDatabase company, QList<std::pair<QString, int>>* numbers, QString* error);
// The warning that lists them: the unique index on the numbers is left out, no number is changed.
QString duplicateVoucherNumbersWarning(const QList<std::pair<QString, int>>& numbers);
// SQL Server: the unique index on the voucher numbers, made by the installer when the count of
// such indexes is 0 (the script cannot say "when missing" in a form every T-SQL reader takes).
struct UniqueVoucherIndexSql {
    QString count, create;
};
UniqueVoucherIndexSql uniqueVoucherIndexSql();

// The statements that seed an installation, as both engines run them (placeholders bound).
struct SeedSql {
    QString companyCodes, companyCount, companyInsert, userCount, userInsert, rightInsert, reportCount, reportInsert,
        settingsPasswordDelete, settingsPasswordInsert;
    // Every statement with its name, for checks of the text.
    QList<std::pair<QString, QString>> all() const;
};
const SeedSql& seedSql();
// Creates a catalog on SQL Server when missing, under the Turkish collation. Empty when the name is
// not plain letters, digits and '_' (it becomes an identifier).
QString createServerCatalogSql(const QString& catalog);
// Creates, when missing, the database user without login that user reports run as on SQL Server,
// as a member of db_datareader only (it may then read every table and change none).
QStringList reportUserSql();
// Stores the settings' administrator password (AYAR "Sistem"/"Yonetici sifresi") as a salted hash,
// in place of any value it had.
bool setSettingsPassword(QSqlDatabase company, const QString& password, QString* error);
// Every form name that a right can be tested under.
QStringList rightForms();
}

/*
 * Installs the application's catalogs: a central one named TRUVANEL holding companies, users and
 * rights, and one per company named TRUVANEL_ plus the company code. install() checks the options
 * and switches the current dialect for the run. It then opens each catalog in turn under its own
 * connection, runs the engine's schema script and seeds it; the company catalog is reached only
 * when the central step succeeded. On SQLite each catalog is a file; on SQL Server it is a catalog
 * created when missing, with the Turkish collation. The seed SQL, the script splitter and the
 * message builders are reachable through the Installer namespace, and the schema and report
 * folders can be redirected.
 */
#include "Installer.h"
#include "DemoData.h"
#include "core/db/PasswordHash.h"
#include "core/Clock.h"
#include "core/UserReports.h"
#include "core/db/AppPaths.h"
#include "core/db/BoundQuery.h"
#include "core/db/CatalogFile.h"
#include "core/db/ConnectionString.h"
#include "core/db/DbConnection.h"
#include "core/db/Dialect.h"
#include "core/db/PlainQuery.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <functional>

namespace {
// Override set by setSchemaDir; while empty, schemaDir() uses the "schema" folder beside the
// executable.
QString g_schemaDir;
// Override set by setRaporDir; while empty, raporDir() uses the "rapor" folder beside the
// executable.
QString g_raporDir;

// Stores text into *error when a place is given and always returns false, so a call can end a
// return statement or a || chain.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The engine is read from the settings on every call; any value other than SQLServer (compared
// without case) means SQLite.
bool onSqlServer() { return ReadEngineSettings().engine.compare(QStringLiteral("SQLServer"), Qt::CaseInsensitive) == 0; }

// Opens (creating when missing) a SQLite file under its own connection name.
QSqlDatabase openFile(const QString& connName, const QString& file)
{
    // A connection already registered under connName is reused, unopened, rather than added a
    // second time.
    QSqlDatabase db = QSqlDatabase::contains(connName) ? QSqlDatabase::database(connName, false)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName);
    db.setDatabaseName(file);
    // The result of open() is not returned; callers test isOpen() and read lastError().
    db.open();
    return db;
}

// Opens a catalog on the SQL Server of Database.ini; not open on failure, *error saying why.
QSqlDatabase openServer(const QString& connName, const QString& catalog, QString* error)
{
    // The server address and credentials are taken from the connection string built for the
    // catalog, and the ODBC driver from the engine settings.
    const auto keys = ParseConnectionString(BuildConnectionString(catalog));
    return OpenServerConnection(connName,
                                {ReadEngineSettings().odbcDriver, keys.value(QStringLiteral("data source")), catalog,
                                 keys.value(QStringLiteral("user id")), keys.value(QStringLiteral("password"))},
                                error);
}

// Creates a missing catalog on the server with the Turkish collation, so that ORDER BY and
// case-free search follow the Turkish alphabet.
bool createServerCatalog(const QString& catalog, QString* error)
{
    // An empty statement means the name failed the ASCII letters, digits and underscore test, e.g.
    // "A-B" or "ŞİRKET".
    const QString sql = Installer::createServerCatalogSql(catalog);
    if (sql.isEmpty())
        return fail(error, QStringLiteral("Geçersiz katalog adı: %1 (yalnız harf, rakam ve _ olabilir)").arg(catalog));
    const QString conn = QStringLiteral("installer-master");
    bool ok = false;
    {
        // The statement runs in master, since the catalog may not exist yet. The block scope ends
        // the handle before the connection is removed below.
        QSqlDatabase m = openServer(conn, QStringLiteral("master"), error);
        if (m.isOpen()) {
            PlainQuery q(m);
            ok = q.exec(sql);
            if (!ok)
                fail(error, QStringLiteral("\"%1\" kataloğu oluşturulamadı: %2").arg(catalog, q.lastError().text()));
            q.finish();
            m.close();
        }
    }
    RemoveConnection(conn);
    return ok;
}

// The catalog for the installer: a SQLite file, or a SQL Server catalog created when missing.
// Not open on failure, *error saying why.
QSqlDatabase openCatalog(const QString& connName, const QString& catalog, QString* error)
{
    // SQLite branch: the catalog is the file that DbConnection names for it.
    if (!onSqlServer()) {
        // An existing file is taken only when it is a catalog: a damaged one is named, never filled anew.
        const QString file = DbConnection::sqliteFileOf(catalog);
        // Only an existing file is examined; a missing one is created by openFile.
        if (QFileInfo::exists(file))
            if (const QString problem = CatalogFileProblem(catalog, file, true); !problem.isEmpty()) {
                fail(error, problem);
                return {};
            }
        QSqlDatabase db = openFile(connName, file);
        if (!db.isOpen())
            fail(error, QStringLiteral("\"%1\" kataloğu açılamadı: %2").arg(catalog, db.lastError().text()));
        return db;
    }
    // The error is already set here. The handle returned is the one registered under connName,
    // without opening it, or an invalid one.
    if (!createServerCatalog(catalog, error))
        return QSqlDatabase::contains(connName) ? QSqlDatabase::database(connName, false) : QSqlDatabase();
    return openServer(connName, catalog, error);
}

// True when the count statement (one bound value, or none) finds no row.
bool isMissing(QSqlDatabase db, const QString& countSql, const QVariant& key, bool* ok, QString* error)
{
    // An invalid key binds nothing, so the count statement must then have no placeholder. *ok also
    // needs a result row. On failure the function returns false, so callers must read *ok and not
    // only the result.
    PlainQuery q(db);
    *ok = ExecInOrder(q, countSql, key.isValid() ? QVariantList{key} : QVariantList()) && q.next();
    if (!*ok) {
        fail(error, q.lastError().text());
        return false;
    }
    return q.value(0).toInt() == 0;
}

// Runs body in one transaction of db: all of it is stored, or nothing.
bool inTransaction(QSqlDatabase db, QString* error, const std::function<bool()>& body)
{
    // If no transaction can be started, body is never run.
    if (!db.transaction())
        return fail(error, db.lastError().text());
    if (!body()) {
        // body is expected to have set *error before returning false.
        db.rollback();
        return false;
    }
    // A failed commit is reported with the database's error text.
    return db.commit() || fail(error, db.lastError().text());
}

// finish() releases the result so the same query object can run the next statement.
bool exec(QSqlQuery& q, QString* error)
{
    if (q.exec()) {
        q.finish();
        return true;
    }
    return fail(error, q.lastError().text());
}

// One statement with its values by name, prepared, run and finished.
bool exec(QSqlQuery& q, const QString& sql, const QVariantMap& values, QString* error)
{
    // The values are bound by placeholder name. A failed prepare is reported with the query's
    // error.
    return PrepareBound(q, sql, values) ? exec(q, error) : fail(error, q.lastError().text());
}

// The company, and the administrator with every right, unless there already.
bool seedCentral(QSqlDatabase c, const InstallOptions& o, QString* error)
{
    const Installer::SeedSql& sql = Installer::seedSql();
    // Without a given year, the company gets the current year from Clock.
    const QString year = o.companyYear.isEmpty() ? QString::number(Clock::today().year()) : o.companyYear;
    return inTransaction(c, error, [&] {
        bool ok = true;
        PlainQuery q(c);
        // The company row is inserted only when no row has its code; an existing row is left as it
        // is, name included.
        if (isMissing(c, sql.companyCount, o.companyCode, &ok, error))
            ok = exec(q, sql.companyInsert,
                      {{QStringLiteral(":Y"), year}, {QStringLiteral(":K"), o.companyCode}, {QStringLiteral(":A"), o.companyName}}, error);
        // When the administrator already exists, this returns ok and no rights are added again.
        // When the count failed, ok is false and *error is set.
        if (!ok || !isMissing(c, sql.userCount, o.adminCode, &ok, error))
            return ok;
        if (!exec(q, sql.userInsert,
                  {{QStringLiteral(":K"), o.adminCode},
                   {QStringLiteral(":A"), o.adminName},
                   {QStringLiteral(":S"), o.adminPassword.isEmpty() ? QVariant(QString()) : QVariant(HashPassword(o.adminPassword))}},
                  error))
            return false;
        // Prepared once and rebound for each form, so each of the ten forms gets one YETKI row
        // with all nine rights set to 1.
        if (!PrepareBound(q, sql.rightInsert))
            return fail(error, q.lastError().text());
        for (const QString& form : Installer::rightForms()) {
            q.bindValue(QStringLiteral(":K"), o.adminCode);
            q.bindValue(QStringLiteral(":F"), form);
            if (!exec(q, error))
                return false;
        }
        return true;
    });
}

// Company codes are told apart without regard to case on both engines: SQL Server's catalog names
// and keys ignore it (it would take that company for this one), and on SQLite the code would become a
// second company beside it. The message names the company that is there.
QString companyExistsText(const QString& code, const QString& existing, const QString& where)
{
    // %1 is the code already stored, %2 the one asked for, %3 where it lives; e.g. existing "ABC",
    // code "abc".
    return QStringLiteral("\"%1\" kodlu şirket zaten var (%3); şirket kodlarında büyük ve küçük harf ayrılmaz, \"%2\" onunla aynı "
                          "koddur. O şirket için \"%1\", yeni bir şirket için başka bir kod kullanın.")
        .arg(existing, code, where);
}

// The code of a company in the central catalog that differs from code in letter case alone, into
// *existing (empty when there is none, or the code itself is there).
bool companyInOtherCase(QSqlDatabase central, const QString& code, QString* existing, QString* error)
{
    existing->clear();
    // A central catalog without a SIRKET table (a fresh one) has no company to clash with.
    if (!central.tables().contains(QStringLiteral("SIRKET"), Qt::CaseInsensitive))
        return true;
    PlainQuery q(central);
    if (!q.exec(Installer::seedSql().companyCodes))
        return fail(error, q.lastError().text());
    while (q.next()) {
        const QString k = q.value(0).toString();
        // An exact match ends the search with no clash, since that company is the one being
        // installed again. E.g. rows "ABC" and "abc" with code "abc": "ABC" is noted, then cleared
        // when "abc" is read.
        if (k == code) {
            existing->clear();
            break;
        }
        // When several codes differ only in case, the last one read is kept.
        if (k.compare(code, Qt::CaseInsensitive) == 0)
            *existing = k;
    }
    return true;
}

// An embedded company catalog whose file name differs from file's in letter case alone (one left
// without its company row); empty when there is none.
QString catalogFileInOtherCase(const QString& file)
{
    const QFileInfo f(file);
    // A file with exactly this name means no other-case catalog is reported.
    if (f.exists())
        return {};
    // Only files matching TRUVANEL_*.sqlite in the same folder are compared, without regard to
    // case.
    for (const QString& name : f.dir().entryList({QStringLiteral("TRUVANEL_*.sqlite")}, QDir::Files))
        if (name.compare(f.fileName(), Qt::CaseInsensitive) == 0)
            return f.dir().filePath(name);
    return {};
}

// The reading user of the user reports; a step of its own: the catalog works without it, only the
// user reports are then refused.
bool createReportUser(QSqlDatabase company, QString* error)
{
    PlainQuery q(company);
    // The statements are T-SQL; install runs this only on the server. Each statement is guarded by
    // IF, so running it again leaves things as they are.
    for (const QString& statement : Installer::reportUserSql()) {
        if (!q.exec(statement))
            return fail(error, q.lastError().text());
        q.finish();
    }
    return true;
}

bool createUniqueVoucherIndex(QSqlDatabase company, QString* error)
{
    const Installer::UniqueVoucherIndexSql sql = Installer::uniqueVoucherIndexSql();
    bool ok = true;
    // The index is created only when the count of the index with that name on B_Kasa is zero. A
    // failed count returns false with *error set.
    if (!isMissing(company, sql.count, QVariant(), &ok, error))
        return ok;
    PlainQuery q(company);
    return q.exec(sql.create) || fail(error, q.lastError().text());
}

bool insertReportRows(QSqlDatabase db, QString* error)
{
    const Installer::SeedSql& sql = Installer::seedSql();
    bool ok = true;
    // Default reports are added only to an empty RAPOR table; any row there skips the step.
    if (!isMissing(db, sql.reportCount, QVariant(), &ok, error))
        return ok;
    QFile f(QDir(Installer::raporDir()).filePath(QStringLiteral("defaults.tsv")));
    // A missing defaults.tsv is not an error.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return true; // no shipped templates: nothing to register
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    return inTransaction(db, error, [&] {
        PlainQuery ins(db);
        if (!PrepareBound(ins, sql.reportInsert))
            return fail(error, ins.lastError().text());
        for (const QString& line : lines) {
            const QStringList p = line.split(QLatin1Char('\t'));
            // Lines with fewer than four tab-separated fields, blank ones included, and lines
            // starting with # are skipped; fields after the fourth are ignored.
            if (p.size() < 4 || line.startsWith(QLatin1Char('#')))
                continue;
            // E.g. "3\tName\tContent\t2" gives ID 3 and SIRA 2. A field that is not a number
            // becomes 0. The name and content are stored untrimmed.
            ins.bindValue(QStringLiteral(":ID"), p[0].trimmed().toInt());
            ins.bindValue(QStringLiteral(":RAPORADI"), p[1]);
            ins.bindValue(QStringLiteral(":RAPORICERIK"), p[2]);
            ins.bindValue(QStringLiteral(":SIRA"), p[3].trimmed().toInt());
            if (!exec(ins, error))
                return false;
        }
        return true;
    });
}

}

namespace Installer {

QString schemaDir() { return g_schemaDir.isEmpty() ? AppPaths::exeFile(QStringLiteral("schema")) : g_schemaDir; }
void setSchemaDir(const QString& dir) { g_schemaDir = dir; }
QString raporDir() { return g_raporDir.isEmpty() ? AppPaths::exeFile(QStringLiteral("rapor")) : g_raporDir; }
void setRaporDir(const QString& dir) { g_raporDir = dir; }

const SeedSql& seedSql()
{
    // Nine right columns, matched by the nine 1s in the VALUES list of the right insert; adding a
    // right needs one more 1 there.
    static const QString rights = QStringLiteral("LISTE,EKLE,YENILE,SIL,SEC,COGALT,YAZDIR,DETAY,RAPOR");
    // Built once, on the first call. The strings are given in the struct's member order, the same
    // order all() lists them in. [USER] is bracketed because USER is a keyword; SQLite accepts
    // brackets as well.
    static const SeedSql s{
        QStringLiteral("SELECT KODU FROM SIRKET"),
        QStringLiteral("SELECT COUNT(*) FROM SIRKET WHERE KODU=:K"),
        QStringLiteral("INSERT INTO SIRKET(YILI,KODU,ADI) VALUES(:Y,:K,:A)"),
        QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE KODU=:K"),
        QStringLiteral("INSERT INTO [USER](KODU,ADI,SIFRESI,SYSADMIN) VALUES(:K,:A,:S,1)"),
        QStringLiteral("INSERT INTO YETKI(MODUL,KODU,FORM,%1) VALUES('B',:K,:F,1,1,1,1,1,1,1,1,1)").arg(rights),
        QStringLiteral("SELECT COUNT(*) FROM RAPOR"),
        QStringLiteral("INSERT INTO RAPOR(ID,RAPORADI,RAPORICERIK,AKTIF,SIRA) VALUES(:ID,:RAPORADI,:RAPORICERIK,1,:SIRA)"),
        QStringLiteral("DELETE FROM AYAR WHERE Modul='VEVOVE' AND Bolum='Sistem' AND Ayar='Yonetici sifresi'"),
        QStringLiteral("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES('Sistem','VEVOVE','Yonetici sifresi',:D)"),
    };
    return s;
}

// Pairs each seed statement with a readable label, in member order.
QList<std::pair<QString, QString>> SeedSql::all() const
{
    return {{QStringLiteral("company codes"), companyCodes},
            {QStringLiteral("company count"), companyCount},
            {QStringLiteral("company insert"), companyInsert},
            {QStringLiteral("user count"), userCount},
            {QStringLiteral("user insert"), userInsert},
            {QStringLiteral("right insert"), rightInsert},
            {QStringLiteral("report count"), reportCount},
            {QStringLiteral("report insert"), reportInsert},
            {QStringLiteral("settings password delete"), settingsPasswordDelete},
            {QStringLiteral("settings password insert"), settingsPasswordInsert}};
}

QStringList reportUserSql()
{
    // The user is created without a login and is then given read access through db_datareader.
    return {QStringLiteral("IF DATABASE_PRINCIPAL_ID(N'%1') IS NULL CREATE USER [%1] WITHOUT LOGIN").arg(ReportDbUser),
            QStringLiteral("IF IS_ROLEMEMBER(N'db_datareader', N'%1') = 0 ALTER ROLE [db_datareader] ADD MEMBER [%1]").arg(ReportDbUser)};
}

QString createServerCatalogSql(const QString& catalog)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    // Only names of ASCII letters, digits and _ are placed into the statement, since the name is
    // inserted as it is inside N'...' and [...]. Anything else gives an empty string.
    if (!plain.match(catalog).hasMatch())
        return {};
    return QStringLiteral("IF DB_ID(N'%1') IS NULL CREATE DATABASE [%1] COLLATE Turkish_CI_AS").arg(catalog);
}

bool setSettingsPassword(QSqlDatabase company, const QString& password, QString* error)
{
    // Delete and insert run in one transaction, so an earlier password row is replaced, and
    // nothing changes when either statement fails.
    return inTransaction(company, error, [&] {
        PlainQuery q(company);
        return exec(q, seedSql().settingsPasswordDelete, {}, error)
            && exec(q, seedSql().settingsPasswordInsert, {{QStringLiteral(":D"), HashPassword(password)}}, error);
    });
}

QStringList rightForms()
{
    // The forms that seedCentral gives the administrator full rights on, one YETKI row each.
    return {QStringLiteral("Rez"),   QStringLiteral("Iptal"),    QStringLiteral("Uyari"), QStringLiteral("Masa"),
            QStringLiteral("Tanim"), QStringLiteral("Tanimlar"), QStringLiteral("Menu"),  QStringLiteral("Cari"),
            QStringLiteral("Kasa"),  QStringLiteral("Rapor")};
}

// Splits a script into statements. Blank lines and lines starting with -- are dropped, and a
// statement ends at a line whose trimmed text ends with ';'. Lines are kept untrimmed with their
// newline. E.g. "CREATE TABLE A(\n X INT);\n-- note\nSELECT 1" gives two statements, the last one
// without ';'.
QStringList scriptStatements(const QString& text)
{
    QStringList out;
    QString statement;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.startsWith(QStringLiteral("--")) || line.isEmpty())
            continue;
        statement += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            out << statement;
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        out << statement;
    return out;
}

QString duplicateVoucherNumbersSql()
{
    // Each voucher number held by more than one B_Kasa row, with its count, ordered by number.
    return QStringLiteral("SELECT FISNO, COUNT(*) FROM B_Kasa GROUP BY FISNO HAVING COUNT(*) > 1 ORDER BY FISNO");
}

bool duplicateVoucherNumbers(QSqlDatabase company, QList<std::pair<QString, int>>* numbers, QString* error)
{
    numbers->clear();
    // A catalog without B_Kasa (a fresh one) has no duplicates.
    if (!company.tables().contains(QStringLiteral("B_Kasa"), Qt::CaseInsensitive))
        return true;
    PlainQuery q(company);
    if (!q.exec(duplicateVoucherNumbersSql()))
        return fail(error, q.lastError().text());
    while (q.next())
        numbers->append({q.value(0).toString(), q.value(1).toInt()});
    return true;
}

QString duplicateVoucherNumbersWarning(const QList<std::pair<QString, int>>& numbers)
{
    // At most 50 numbers are listed; e.g. 53 duplicates list 50 and end with " ve 3 numara daha".
    // An empty or NULL number is shown as "(boş)".
    constexpr int shown = 50;
    QStringList listed;
    for (int i = 0; i < numbers.size() && i < shown; ++i)
        listed << QStringLiteral("%1 (%2 fiş)").arg(numbers[i].first.isEmpty() ? QStringLiteral("(boş)") : numbers[i].first)
                      .arg(numbers[i].second);
    QString text = QStringLiteral("Kasa fişlerinde birden çok fişin taşıdığı numaralar var. Fiş numaralarını tekil tutan dizin "
                                  "eklenmedi; hiçbir numara değiştirilmedi. Numaraları düzeltip kurulumu yeniden çalıştırın.\n"
                                  "Aynı numaralar: ")
        + listed.join(QStringLiteral(", "));
    if (numbers.size() > shown)
        text += QStringLiteral(" ve %1 numara daha").arg(numbers.size() - shown);
    return text;
}

UniqueVoucherIndexSql uniqueVoucherIndexSql()
{
    // The count looks the index up in sys.indexes, so this pair is SQL Server only.
    return {QStringLiteral("SELECT COUNT(*) FROM sys.indexes WHERE name = N'IX_B_Kasa_FISNO' AND object_id = OBJECT_ID(N'dbo.B_Kasa')"),
            QStringLiteral("CREATE UNIQUE INDEX IX_B_Kasa_FISNO ON B_Kasa (FISNO)")};
}

bool runScript(QSqlDatabase db, const QString& file, QString* error, const std::function<bool(const QString&)>& leaveOut)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(error, QStringLiteral("Şema dosyası okunamadı: %1").arg(file));
    PlainQuery q(db);
    // One transaction for the whole script: one commit instead of one a statement, and a script
    // that stops half way leaves the catalog as it was. (Inside a caller's transaction it simply joins it.)
    const bool own = db.transaction();
    // The query is finished before rolling back so that no open result stays on the connection.
    auto failed = [&](const QString& text) {
        q.finish();
        if (own)
            db.rollback();
        return fail(error, text);
    };
    for (const QString& statement : scriptStatements(QString::fromUtf8(f.readAll()))) {
        // Statements that leaveOut accepts are skipped without error; install uses this to drop
        // the unique voucher index.
        if (leaveOut && leaveOut(statement))
            continue;
        if (!q.exec(statement))
            return failed(QStringLiteral("%1\n%2").arg(q.lastError().text(), statement));
        q.finish();
    }
    if (own && !db.commit())
        return failed(db.lastError().text());
    return true;
}

QString companyCodeProblem(const QString& code)
{
    // Appended to every refusal so each one says what a valid code looks like.
    const QString fix = QStringLiteral(" Şirket kodu 1-%1 karakter olmalı ve yalnız İngilizce harfler (A-Z), rakamlar ve _ içermeli; "
                                       "başka bir kodla yeniden çalıştırın.")
                            .arg(CompanyCodeWidth);
    if (code.isEmpty())
        return QStringLiteral("Şirket kodu boş.") + fix;
    if (code.size() > CompanyCodeWidth)
        return QStringLiteral("Şirket kodu \"%1\" %2 karakter, en fazla %3 olabilir.").arg(code).arg(code.size()).arg(CompanyCodeWidth) + fix;
    // ASCII ranges only, so Turkish letters such as Ç or İ are refused. An unprintable character
    // is shown as its code, e.g. a tab as "U+0009".
    for (const QChar c : code) {
        const bool plain = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
        if (!plain)
            return QStringLiteral("Şirket kodu \"%1\" içinde \"%2\" olamaz.")
                       .arg(code, c.isPrint() ? QString(c) : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')))
                + fix;
    }
    return {};
}

// Only the company code and the company name are checked here.
QString optionsProblem(const InstallOptions& o)
{
    // The code names the company's catalog, on both engines.
    if (const QString problem = companyCodeProblem(o.companyCode); !problem.isEmpty())
        return problem;
    // Checked for both engines: SQL Server would refuse a longer name, SQLite would keep it.
    if (o.companyName.size() > CompanyNameWidth)
        return QStringLiteral("Şirket adı en fazla %1 karakter olabilir; \"%2\" %3 karakter.")
            .arg(CompanyNameWidth)
            .arg(o.companyName)
            .arg(o.companyName.size());
    return {};
}

bool install(const InstallOptions& o, QString* error, QStringList* warnings)
{
    if (const QString problem = optionsProblem(o); !problem.isEmpty())
        return fail(error, problem);
    const bool server = onSqlServer();
    // E.g. code ABC gives the catalogs TRUVANEL and TRUVANEL_ABC.
    const QString central = QStringLiteral("TRUVANEL"), company = QStringLiteral("TRUVANEL_") + o.companyCode;
    const QString scripts = QDir(schemaDir()).filePath(server ? QStringLiteral("sqlserver") : QStringLiteral("sqlite"));
    // Text the seeding writes through SqlStr is N'...' on the server.
    const Dialect& before = currentDialect();
    setCurrentDialect(server ? Dialect::sqlServer() : Dialect::sqlite());
    struct Restore {
        const Dialect& d;
        ~Restore() { setCurrentDialect(d); }
    } restore{before};
    // New SQLite catalogs are readable by their owner alone (SQLite gives its -wal and -shm files the same).
    const QString centralFile = server ? QString() : DbConnection::sqliteFileOf(central);
    const QString companyFile = server ? QString() : DbConnection::sqliteFileOf(company);
    // The company code is the file name after "TRUVANEL_" (central.size() + 1 characters). E.g.
    // TRUVANEL_abc.sqlite gives "abc".
    if (const QString other = server ? QString() : catalogFileInOtherCase(companyFile); !other.isEmpty())
        return fail(error, companyExistsText(o.companyCode, QFileInfo(other).completeBaseName().mid(central.size() + 1),
                                             QDir::toNativeSeparators(other)));
    // The folder of the central file is created before any catalog is opened.
    if (!server)
        QDir().mkpath(QFileInfo(centralFile).absolutePath());
    // Taken before opening, because opening creates the file; permissions are narrowed only on
    // files this run created, and an existing file keeps its own.
    const bool freshCentral = !server && !QFileInfo::exists(centralFile);
    const bool freshCompany = !server && !QFileInfo::exists(companyFile);
    auto ownerOnly = [](const QString& file) { QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner); };

    // Each catalog under its own connection, closed and removed before the next.
    auto onCatalog = [&](const QString& connName, const QString& catalog, const std::function<bool(QSqlDatabase)>& work) {
        bool ok = false;
        {
            QSqlDatabase db = openCatalog(connName, catalog, error);
            // work runs only on an open catalog. The handle is closed inside the block so that it
            // is gone before RemoveConnection.
            ok = db.isOpen() && work(db);
            if (db.isOpen())
                db.close();
        }
        RemoveConnection(connName);
        return ok;
    };
    // Central step: refuse a code that differs only in case from a stored one, then run the schema
    // script and seed.
    bool ok = onCatalog(QStringLiteral("installer-central"), central, [&](QSqlDatabase c) {
        QString existing;
        if (!companyInOtherCase(c, o.companyCode, &existing, error))
            return false;
        if (!existing.isEmpty())
            return fail(error, companyExistsText(o.companyCode, existing, central + QLatin1Char('_') + existing));
        return runScript(c, QDir(scripts).filePath(QStringLiteral("central.sql")), error) && seedCentral(c, o, error);
    });
    // Narrowed even when the step failed, since the file may have been created already.
    if (freshCentral)
        ownerOnly(centralFile);
    if (!ok)
        return false;
    ok = onCatalog(QStringLiteral("installer-company"), company, [&](QSqlDatabase d) {
        // Vouchers that already share a number keep it: the unique index on the numbers is left out.
        QList<std::pair<QString, int>> duplicates;
        // Duplicates are read before the script, because creating the unique index would fail on
        // them.
        if (!duplicateVoucherNumbers(d, &duplicates, error))
            return false;
        const auto leaveOut = [&](const QString& statement) {
            return !duplicates.isEmpty() && statement.contains(QStringLiteral("IX_B_Kasa_FISNO"));
        };
        if (!duplicates.isEmpty() && warnings)
            warnings->append(duplicateVoucherNumbersWarning(duplicates));
        // Order: schema script; on the server, the index by name when there are no duplicates;
        // default reports; demo data when asked for; settings password when given. The first
        // failure stops the step.
        if (!runScript(d, QDir(scripts).filePath(QStringLiteral("company.sql")), error, leaveOut)
            || (server && duplicates.isEmpty() && !createUniqueVoucherIndex(d, error)) || !insertReportRows(d, error)
            || (o.demo && !InsertDemoData(d, error)) || (o.settingsPassword && !setSettingsPassword(d, *o.settingsPassword, error)))
            return false;
        QString why;
        // A report user that cannot be created becomes a warning and not a failure; without a
        // warnings list it is dropped. Its error text goes into why, not *error.
        if (server && !createReportUser(d, &why) && warnings)
            warnings->append(QStringLiteral("\"%1\" kataloğunda kullanıcı raporlarının okuma kullanıcısı %2 oluşturulamadı; kullanıcı "
                                            "raporları bu katalogda çalıştırılmayacak. Kurulumu katalogda kullanıcı oluşturma yetkisi "
                                            "olan bir SQL Server kullanıcısıyla yeniden çalıştırın.\n%3")
                                 .arg(company, ReportDbUser, why.trimmed()));
        return true;
    });
    if (freshCompany)
        ownerOnly(companyFile);
    return ok;
}

}

/*
 * Builds a fresh installation in a temporary folder. The application's folder and the current
 * folder point there, the installer runs, and unless login is off both catalogs are opened with a
 * data module logged in as the administrator. On any failure ok() stays false and error() holds
 * the reason. The SQL helpers use the logged-in connections or, without them, scratch SQLite
 * connections named after this object's address. The destructor removes those, releases the data
 * module before its connections and restores the previous folder.
 */
#include "TestCatalog.h"
#include "core/Clock.h"
#include "core/db/AppPaths.h"
#include "core/db/ConnectionString.h"
#include "core/db/Dialect.h"
#include "setup/Installer.h"
#include <QDate>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

TestCatalog::TestCatalog() { build(Options()); }
TestCatalog::TestCatalog(const Options& o) { build(o); }

void TestCatalog::build(const Options& o)
{
    // Kept so the destructor can restore the current folder after it is pointed at the temporary
    // one.
    m_oldCwd = QDir::currentPath();
    AppPaths::setExeDir(m_dir.path());
    AppPaths::setExeBaseName(QStringLiteral("banket"));
    QDir::setCurrent(m_dir.path());
    Installer::setSchemaDir(QStringLiteral(BANKET_SCHEMA_DIR));
    Installer::setRaporDir(QStringLiteral(BANKET_RAPOR_DIR));
    InstallOptions io;
    io.demo = o.demo;
    io.adminPassword = o.adminPassword;
    // An install failure leaves m_error set by the installer and opens no connections.
    if (!Installer::install(io, &m_error))
        return;
    if (!o.login) {
        m_ok = true;
        return;
    }
    m_central = std::make_unique<DbConnection>(QStringLiteral("test-qsirket"));
    m_conn = std::make_unique<DbConnection>(QStringLiteral("test-Conn"));
    m_central->setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL")));
    m_conn->setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_01")));
    // The error holds both connections' texts joined together.
    if (!m_central->open() || !m_conn->open()) {
        m_error = m_central->errorText() + m_conn->errorText();
        return;
    }
    setCurrentDialect(m_conn->dialect());
    // Replaced straight away by loginAs, which builds a new module for the user.
    m_dm = std::make_unique<TDMSTOK>(m_conn.get(), m_central.get());
    loginAs(QStringLiteral("1"), QStringLiteral("YÖNETİCİ"), true);
    m_dm->CompanyYear = QString::number(Clock::today().year());
    m_ok = true;
}

TestCatalog::~TestCatalog()
{
    // The address suffix selects only this catalog's scratch connections. Each is closed before it
    // is removed.
    for (const QString& n : QSqlDatabase::connectionNames())
        if (n.startsWith(QStringLiteral("test-scratch-")) && n.endsWith(QString::number(quintptr(this)))) {
            QSqlDatabase::database(n, false).close();
            QSqlDatabase::removeDatabase(n);
        }
    // The data module goes first because it was given pointers to both connections.
    m_dm.reset();
    m_conn.reset();
    m_central.reset();
    QDir::setCurrent(m_oldCwd);
    AppPaths::setExeDir(QString());
}

QString TestCatalog::path(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }

namespace {
// A connection of its own when the catalog was built without logging in.
QSqlDatabase scratch(const QString& name, const QString& catalog)
{
    // A second call with the same name reuses the open connection. A failed open is not checked
    // here and shows up as a query error in exec or scalar.
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(DbConnection::sqliteFileOf(catalog));
    db.open();
    return db;
}
}

QSqlDatabase TestCatalog::companyDb()
{
    // Without login the name is "test-scratch-company-" followed by this object's address, which
    // the destructor matches.
    return m_conn ? m_conn->db() : scratch(QStringLiteral("test-scratch-company-%1").arg(quintptr(this)), QStringLiteral("TRUVANEL_01"));
}

QSqlDatabase TestCatalog::centralDb()
{
    return m_central ? m_central->db() : scratch(QStringLiteral("test-scratch-central-%1").arg(quintptr(this)), QStringLiteral("TRUVANEL"));
}

bool TestCatalog::execCentral(const QString& sql)
{
    QSqlQuery q(centralDb());
    if (!q.exec(sql)) {
        m_error = q.lastError().text() + QStringLiteral(" in ") + sql;
        qWarning("%s", qPrintable(m_error));
        return false;
    }
    return true;
}

bool TestCatalog::exec(const QString& sql)
{
    QSqlQuery q(companyDb());
    if (!q.exec(sql)) {
        m_error = q.lastError().text() + QStringLiteral(" in ") + sql;
        qWarning("%s", qPrintable(m_error));
        return false;
    }
    return true;
}

QVariant TestCatalog::scalar(const QString& sql)
{
    QSqlQuery q(companyDb());
    // A query that runs but returns no row also gives an invalid QVariant and sets the error.
    if (!q.exec(sql) || !q.next()) {
        m_error = q.lastError().text() + QStringLiteral(" in ") + sql;
        return {};
    }
    return q.value(0);
}

bool TestCatalog::addUser(const QString& code, const QString& name, const QString& password, bool sysAdmin,
                          const QStringList& rights)
{
    QSqlQuery q(centralDb());
    q.prepare(QStringLiteral("INSERT INTO [USER](KODU,ADI,SIFRESI,SYSADMIN) VALUES(:K,:A,:S,:Y)"));
    q.bindValue(QStringLiteral(":K"), code);
    q.bindValue(QStringLiteral(":A"), name);
    // A null password is stored as SQL NULL, while an empty one is stored as empty text.
    q.bindValue(QStringLiteral(":S"), password.isNull() ? QVariant() : QVariant(password));
    q.bindValue(QStringLiteral(":Y"), sysAdmin ? 1 : 0);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    // For example, "STOK:LISTE,EKLE" becomes INSERT INTO YETKI(MODUL,KODU,FORM,LISTE,EKLE)
    // VALUES('B',:K,:F,1,1) with form "STOK". A bare "STOK" inserts only the first three columns.
    // Column names are spliced into the SQL text, not bound.
    for (const QString& r : rights) {
        const QString form = r.section(QLatin1Char(':'), 0, 0);
        const QStringList cols = r.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        QStringList ones;
        for (int i = 0; i < cols.size(); ++i)
            ones << QStringLiteral("1");
        const QString sql = cols.isEmpty()
            ? QStringLiteral("INSERT INTO YETKI(MODUL,KODU,FORM) VALUES('B',:K,:F)")
            : QStringLiteral("INSERT INTO YETKI(MODUL,KODU,FORM,%1) VALUES('B',:K,:F,%2)").arg(cols.join(QLatin1Char(',')), ones.join(QLatin1Char(',')));
        q.prepare(sql);
        q.bindValue(QStringLiteral(":K"), code);
        q.bindValue(QStringLiteral(":F"), form);
        // Rows inserted before a failure stay, as no transaction wraps them.
        if (!q.exec()) {
            m_error = q.lastError().text();
            return false;
        }
    }
    return true;
}

void TestCatalog::loginAs(const QString& code, const QString& name, bool sysAdmin)
{
    // A fresh data module reads the rights of the new user at its first test.
    m_dm.reset();
    // Uses the login connections, which are null when the catalog was built with login off.
    m_dm = std::make_unique<TDMSTOK>(m_conn.get(), m_central.get());
    m_dm->UserLabel = QStringLiteral("%1: %2:").arg(code, name);
    m_dm->UserCode = code;
    m_dm->SysAdmin = sysAdmin;
    m_dm->CompanyYear = QString::number(Clock::today().year());
}

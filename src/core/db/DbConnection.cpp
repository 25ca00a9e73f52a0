#include "DbConnection.h"
#include "AppPaths.h"
#include "ConnectionString.h"
#include "TurkishText.h"
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

DbConnection::DbConnection(QString name) : m_name(std::move(name)) {}

DbConnection::~DbConnection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QString DbConnection::sqliteFileOf(const QString& catalog)
{
    const EngineSettings e = ReadEngineSettings();
    const QString dir = QDir::isAbsolutePath(e.dataDir) ? e.dataDir : AppPaths::exeFile(e.dataDir);
    return QDir(dir).filePath(catalog + QStringLiteral(".sqlite"));
}

QSqlDatabase DbConnection::db() const { return QSqlDatabase::database(m_name, false); }

bool DbConnection::isOpen() const { return QSqlDatabase::contains(m_name) && db().isOpen(); }

bool DbConnection::open()
{
    close();
    m_error.clear();
    const auto keys = ParseConnectionString(m_connectionString);
    m_catalog = keys.value(QStringLiteral("initial catalog"));
    const EngineSettings e = ReadEngineSettings();
    QSqlDatabase d;
    if (e.engine.compare(QStringLiteral("SQLServer"), Qt::CaseInsensitive) == 0) {
        m_dialect = &Dialect::sqlServer();
        d = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                           : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
        d.setDatabaseName(QStringLiteral("DRIVER={%1};SERVER=%2;DATABASE=%3;UID=%4;PWD=%5;")
                              .arg(e.odbcDriver, keys.value(QStringLiteral("data source")), m_catalog,
                                   keys.value(QStringLiteral("user id")), keys.value(QStringLiteral("password"))));
    } else {
        m_dialect = &Dialect::sqlite();
        const QString file = sqliteFileOf(m_catalog);
        // SQLite would create an empty file for a missing catalog; an installation that lacks it is an error.
        if (!QFileInfo::exists(file)) {
            m_error = QStringLiteral("\"%1\" veritabanı bulunamadı (%2).").arg(m_catalog, QDir::toNativeSeparators(file));
            return false;
        }
        d = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                           : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        d.setDatabaseName(file);
        d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!d.open()) {
        m_error = QStringLiteral("\"%1\" veritabanına bağlanılamadı: %2").arg(m_catalog, d.lastError().text());
        return false;
    }
    if (m_dialect->engine() == Dialect::Engine::SQLite && !registerTurkishFunctions(d)) {
        m_error = QStringLiteral("\"%1\" veritabanında Türkçe karşılaştırma işlevleri kurulamadı.").arg(m_catalog);
        d.close();
        return false;
    }
    for (const QString& s : m_dialect->afterOpen())
        if (!exec(s))
            return false;
    return true;
}

void DbConnection::close()
{
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase d = db();
        if (d.isOpen())
            d.close();
    }
    m_inTransaction = false;
}

bool DbConnection::exec(const QString& sql)
{
    QSqlQuery q(db());
    if (!q.exec(sql)) {
        m_error = q.lastError().text();
        return false;
    }
    return true;
}

bool DbConnection::beginTransaction()
{
    if (m_inTransaction)
        return true;
    if (!db().transaction()) {
        m_error = db().lastError().text();
        return false;
    }
    m_inTransaction = true;
    return true;
}

bool DbConnection::commit()
{
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    if (!db().commit()) {
        m_error = db().lastError().text();
        db().rollback();
        return false;
    }
    return true;
}

bool DbConnection::rollback()
{
    if (!m_inTransaction)
        return true;
    m_inTransaction = false;
    return db().rollback();
}

SqlTransaction::SqlTransaction(DbConnection& c) : m_conn(c)
{
    if (!c.inTransaction())
        m_owner = c.beginTransaction();
}

SqlTransaction::~SqlTransaction()
{
    if (m_owner && !m_done)
        m_conn.rollback();
}

bool SqlTransaction::commit()
{
    m_done = true;
    return m_owner ? m_conn.commit() : true;
}

// Runs against a real SQL Server when BANKET_TEST_SQLSERVER names a Database.ini of one
// (Engine=SQLServer, Server, User, Pass, Database: a catalog the test may write into).
#include "core/DataModule.h"
#include "core/db/AppPaths.h"
#include "core/db/ConnectionString.h"
#include "core/db/DbConnection.h"
#include "core/db/SqlHelpers.h"
#include "setup/Installer.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

class TestSqlServerLive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void schemaSaveEditDelete();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DbConnection> m_conn;
};

void TestSqlServerLive::initTestCase()
{
    const QString ini = qEnvironmentVariable("BANKET_TEST_SQLSERVER");
    if (ini.isEmpty())
        QSKIP("BANKET_TEST_SQLSERVER names no Database.ini of a SQL Server: the live SQL Server tests are skipped");
    QVERIFY2(QFile::copy(ini, QDir(m_dir.path()).filePath(QStringLiteral("Database.ini"))), qPrintable(ini));
    AppPaths::setExeDir(m_dir.path());
    QCOMPARE(ReadEngineSettings().engine.toLower(), QStringLiteral("sqlserver"));
    m_conn = std::make_unique<DbConnection>(QStringLiteral("canli"));
    m_conn->setConnectionString(BuildConnectionString(QString()));
    QVERIFY2(m_conn->open(), qPrintable(m_conn->errorText()));
    setCurrentDialect(m_conn->dialect());
}

void TestSqlServerLive::cleanupTestCase()
{
    m_conn.reset();
    setCurrentDialect(Dialect::sqlite());
    AppPaths::setExeDir(QString());
}

void TestSqlServerLive::schemaSaveEditDelete()
{
    QString error;
    // The schema script runs twice: the second run must find everything in place.
    for (int run = 0; run < 2; ++run)
        QVERIFY2(Installer::runScript(m_conn->db(), QStringLiteral(BANKET_SCHEMA_DIR "/sqlserver/company.sql"), &error),
                 qPrintable(error));
    TDMSTOK dm(m_conn.get(), m_conn.get());
    const QString name = QStringLiteral("Şükrü Işıklı İğdeli");
    QSqlQuery ins(m_conn->db());
    QVERIFY(ins.prepare(QStringLiteral("INSERT INTO B_Rez (FISNO, TARIH, ADISOYADI) VALUES (:F, :T, :A)")));
    ins.bindValue(QStringLiteral(":F"), QStringLiteral("CANLI-TEST"));
    ins.bindValue(QStringLiteral(":T"), QDate(2025, 3, 5));
    ins.bindValue(QStringLiteral(":A"), name);
    QVariant id;
    QVERIFY2(dm.ExecRecord(ins, &id), qPrintable(dm.lastError()));
    QVERIFY2(id.toLongLong() > 0, qPrintable(id.toString()));
    // Turkish text and the date come back as written; a literal query finds the row by both.
    QSqlQuery q(m_conn->db());
    q.setForwardOnly(true);
    QVERIFY(q.exec(QStringLiteral("SELECT ADISOYADI, TARIH FROM B_Rez WHERE ID=%1 AND TARIH=%2 AND ADISOYADI=%3")
                       .arg(id.toLongLong())
                       .arg(SqlDate(QDate(2025, 3, 5)), SqlStr(name))));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), name);
    QCOMPARE(DateTimeFromValue(q.value(1)).date(), QDate(2025, 3, 5));
    q.finish();
    QSqlQuery upd(m_conn->db());
    QVERIFY(upd.prepare(QStringLiteral("UPDATE B_Rez SET ADISOYADI=:A WHERE ID=:ID")));
    upd.bindValue(QStringLiteral(":A"), QStringLiteral("Öğüt"));
    upd.bindValue(QStringLiteral(":ID"), id);
    QVERIFY2(dm.ExecRecord(upd), qPrintable(dm.lastError()));
    QCOMPARE(upd.numRowsAffected(), 1);
    QSqlQuery del(m_conn->db());
    QVERIFY(del.prepare(QStringLiteral("DELETE FROM B_Rez WHERE ID=:ID")));
    del.bindValue(QStringLiteral(":ID"), id);
    QVERIFY2(dm.ExecRecord(del), qPrintable(dm.lastError()));
    QCOMPARE(del.numRowsAffected(), 1);
}

QTEST_GUILESS_MAIN(TestSqlServerLive)
#include "test_sqlserver_live.moc"

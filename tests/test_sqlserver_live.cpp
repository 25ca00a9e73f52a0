// Runs against a real SQL Server when BANKET_TEST_SQLSERVER names a Database.ini of one
// (Engine=SQLServer, Server, User, Pass, OdbcDriver). It first installs there as banket-setup does,
// twice: the catalogs TRUVANEL and TRUVANEL_99 (company "99", with demo data), then works in TRUVANEL_99.
#include "core/DataModule.h"
#include "core/db/AppPaths.h"
#include "core/db/ConnectionString.h"
#include "core/db/DbConnection.h"
#include "core/db/SqlHelpers.h"
#include "setup/Installer.h"
#include <QSqlError>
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
    void installationIsComplete();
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
    Installer::setSchemaDir(QStringLiteral(BANKET_SCHEMA_DIR));
    Installer::setRaporDir(QStringLiteral(BANKET_RAPOR_DIR));
    InstallOptions o;
    o.companyCode = QStringLiteral("99");
    o.demo = true;
    QString error;
    for (int run = 0; run < 2; ++run)
        QVERIFY2(Installer::install(o, &error), qPrintable(QStringLiteral("run %1: %2").arg(run + 1).arg(error)));
    m_conn = std::make_unique<DbConnection>(QStringLiteral("canli"));
    m_conn->setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    QVERIFY2(m_conn->open(), qPrintable(m_conn->errorText()));
    setCurrentDialect(m_conn->dialect());
}

void TestSqlServerLive::installationIsComplete()
{
    QVERIFY2(m_conn->collationWarning().isEmpty(), qPrintable(m_conn->collationWarning()));
    DbConnection central(QStringLiteral("canli-merkez"));
    central.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL")));
    QVERIFY2(central.open(), qPrintable(central.errorText()));
    QVERIFY2(central.collationWarning().isEmpty(), qPrintable(central.collationWarning()));
    auto count = [](QSqlDatabase db, const QString& sql) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql) || !q.next())
            return -1;
        return q.value(0).toInt();
    };
    QCOMPARE(count(central.db(), QStringLiteral("SELECT COUNT(*) FROM SIRKET WHERE KODU=N'99'")), 1);
    QCOMPARE(count(central.db(), QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE KODU=1 AND SYSADMIN=1")), 1);
    QCOMPARE(count(central.db(), QStringLiteral("SELECT COUNT(*) FROM YETKI WHERE KODU=N'1' AND LISTE=1 AND RAPOR=1")),
             int(Installer::rightForms().size()));
    QVERIFY(count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM RAPOR")) > 0);
    QVERIFY(count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM B_Rez")) > 0);
    // A Turkish name of the demo comes back as written.
    QCOMPARE(count(m_conn->db(), QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ADISOYADI=N'İbrahim Çelik'")), 1);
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
    const QString script = QStringLiteral(BANKET_SCHEMA_DIR "/sqlserver/company.sql");
    for (int run = 0; run < 2; ++run)
        QVERIFY2(Installer::runScript(m_conn->db(), script, &error), qPrintable(error));
    // A catalog made before the covering index had IX_B_Rez_MKODU on MKODU alone: the script
    // replaces it, and a further run leaves the covering index as it is.
    auto indexes = [&] {
        QSqlQuery q(m_conn->db());
        q.exec(QStringLiteral("SELECT name FROM sys.indexes WHERE object_id = OBJECT_ID(N'dbo.B_Rez') "
                              "AND name LIKE N'IX_B_Rez_MKODU%' ORDER BY name"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    QSqlQuery old(m_conn->db());
    QVERIFY(old.exec(QStringLiteral("DROP INDEX IX_B_Rez_MKODU_TOPLAM ON B_Rez")));
    QVERIFY(old.exec(QStringLiteral("CREATE INDEX IX_B_Rez_MKODU ON B_Rez (MKODU)")));
    for (int run = 0; run < 2; ++run) {
        QVERIFY2(Installer::runScript(m_conn->db(), script, &error), qPrintable(error));
        QCOMPARE(indexes(), QStringList{QStringLiteral("IX_B_Rez_MKODU_TOPLAM")});
    }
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

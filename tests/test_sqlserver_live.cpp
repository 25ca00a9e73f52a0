// The main road of the program on a freshly installed catalog: install, log in, save, edit, list with a
// grid filter, print, move to the cancellations, restore, delete.
// When BANKET_TEST_SQLSERVER names a Database.ini of a SQL Server (Engine=SQLServer, Server, User, Pass,
// OdbcDriver) it runs there; otherwise on an embedded SQLite installation in a temporary folder. Either
// way it installs as banket-setup does, twice: the catalogs TRUVANEL and TRUVANEL_99 (company "99", with
// demo data), then works in TRUVANEL_99. The checks that only a SQL Server can answer are skipped on SQLite.
#include "common/ScriptedPrompter.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/db/AppPaths.h"
#include "core/db/ConnectionString.h"
#include "core/db/DbConnection.h"
#include "core/db/SqlHelpers.h"
#include "core/forms/CIKTI.h"
#include "core/forms/ZorvDBLogin.h"
#include "core/report/TfrPreview.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DataGrid.h"
#include "core/forms/MainForm.h"
#include "reservations/RegisterWindows.h"
#include "reservations/forms/IPTAL_LIS.h"
#include "reservations/forms/RezerIsl.h"
#include "reservations/forms/RezerLis.h"
#include "setup/Installer.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

class TestSqlServerLive : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void installationIsComplete();
    void collationIsTurkish();
    void schemaScriptRunsTwice();
    void turkishTextRoundTrip();
    void mainRoad();

private:
    bool onSqlServer() const { return m_sqlServer; }
    QVariant scalar(QSqlDatabase db, const QString& sql, const QVariantMap& binds = {});

    QTemporaryDir m_dir;
    QString m_oldCwd;
    bool m_sqlServer = false;
    std::unique_ptr<DbConnection> m_central;
};

QVariant TestSqlServerLive::scalar(QSqlDatabase db, const QString& sql, const QVariantMap& binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        return {};
    for (auto it = binds.begin(); it != binds.end(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec() || !q.next())
        return {};
    return q.value(0);
}

void TestSqlServerLive::initTestCase()
{
    RegisterReservationWindows();
    QVERIFY(m_dir.isValid());
    const QString target = QDir(m_dir.path()).filePath(QStringLiteral("Database.ini"));
    const QString ini = qEnvironmentVariable("BANKET_TEST_SQLSERVER");
    if (!ini.isEmpty()) {
        QVERIFY2(QFile::copy(ini, target), qPrintable(ini));
    } else {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Database]\nEngine=SQLite\n");
    }
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    AppPaths::setExeDir(m_dir.path());
    AppPaths::setExeBaseName(QStringLiteral("banket"));
    const QString engine = ReadEngineSettings().engine.toLower();
    m_sqlServer = engine == QStringLiteral("sqlserver");
    if (!ini.isEmpty())
        QVERIFY2(m_sqlServer, qPrintable(QStringLiteral("%1 names no SQL Server (Engine=%2)").arg(ini, engine)));
    QCOMPARE(engine, m_sqlServer ? QStringLiteral("sqlserver") : QStringLiteral("sqlite"));
    qInfo("Main road runs on %s", m_sqlServer ? "SQL Server (BANKET_TEST_SQLSERVER)"
                                              : "embedded SQLite (BANKET_TEST_SQLSERVER is unset)");

    Installer::setSchemaDir(QStringLiteral(BANKET_SCHEMA_DIR));
    Installer::setRaporDir(QStringLiteral(BANKET_RAPOR_DIR));
    InstallOptions o;
    o.companyCode = QStringLiteral("99");
    o.demo = true;
    QString error;
    for (int run = 0; run < 2; ++run)
        QVERIFY2(Installer::install(o, &error), qPrintable(QStringLiteral("run %1: %2").arg(run + 1).arg(error)));
    // The list's print reads its definitions from the program's report folder.
    QVERIFY(QDir().mkpath(QDir(m_dir.path()).filePath(QStringLiteral("rapor"))));
    for (const QString& f : QDir(QStringLiteral(BANKET_RAPOR_DIR)).entryList({QStringLiteral("*.fr3")}))
        QFile::copy(QStringLiteral(BANKET_RAPOR_DIR "/") + f, QDir(m_dir.path()).filePath(QStringLiteral("rapor/") + f));

    m_central = std::make_unique<DbConnection>(QStringLiteral("canli-merkez"));
    m_central->setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL")));
    QVERIFY2(m_central->open(), qPrintable(m_central->errorText()));
    setCurrentDialect(m_central->dialect());
}

void TestSqlServerLive::cleanupTestCase()
{
    m_central.reset();
    setCurrentDialect(Dialect::sqlite());
    AppPaths::setExeDir(QString());
    if (!m_oldCwd.isEmpty())
        QDir::setCurrent(m_oldCwd);
}

void TestSqlServerLive::installationIsComplete()
{
    QSqlDatabase central = m_central->db();
    QCOMPARE(scalar(central, QStringLiteral("SELECT COUNT(*) FROM SIRKET WHERE KODU=:K"), {{":K", "99"}}).toInt(), 1);
    QCOMPARE(scalar(central, QStringLiteral("SELECT COUNT(*) FROM [USER] WHERE KODU=1 AND SYSADMIN=1")).toInt(), 1);
    QCOMPARE(scalar(central, QStringLiteral("SELECT COUNT(*) FROM YETKI WHERE KODU=:K AND LISTE=1 AND RAPOR=1"),
                    {{":K", "1"}})
                 .toInt(),
             int(Installer::rightForms().size()));
    DbConnection company(QStringLiteral("canli-sirket-kurulum"));
    company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    QVERIFY2(company.open(), qPrintable(company.errorText()));
    QVERIFY(scalar(company.db(), QStringLiteral("SELECT COUNT(*) FROM RAPOR")).toInt() > 0);
    QVERIFY(scalar(company.db(), QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt() > 0);
    if (onSqlServer())
        QCOMPARE(scalar(company.db(), Installer::uniqueVoucherIndexSql().count).toInt(), 1);
    // A Turkish name of the demo comes back as written, and two installs left one copy of it.
    QCOMPARE(scalar(company.db(), QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ADISOYADI=:A"),
                    {{":A", QStringLiteral("İbrahim Çelik")}})
                 .toInt(),
             1);
}

void TestSqlServerLive::collationIsTurkish()
{
    if (!onSqlServer())
        QSKIP("Collation of the catalogs: only a SQL Server has one to check (this run is on SQLite)");
    QVERIFY2(m_central->collationWarning().isEmpty(), qPrintable(m_central->collationWarning()));
    DbConnection company(QStringLiteral("canli-sirket-harmanlama"));
    company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    QVERIFY2(company.open(), qPrintable(company.errorText()));
    QVERIFY2(company.collationWarning().isEmpty(), qPrintable(company.collationWarning()));
}

void TestSqlServerLive::schemaScriptRunsTwice()
{
    if (!onSqlServer())
        QSKIP("The T-SQL schema script and its index repair run only on a SQL Server (this run is on SQLite)");
    DbConnection company(QStringLiteral("canli-sirket-sema"));
    company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    QVERIFY2(company.open(), qPrintable(company.errorText()));
    QString error;
    // The schema script runs twice: the second run must find everything in place.
    const QString script = QStringLiteral(BANKET_SCHEMA_DIR "/sqlserver/company.sql");
    for (int run = 0; run < 2; ++run)
        QVERIFY2(Installer::runScript(company.db(), script, &error), qPrintable(error));
    // A catalog made before the covering index had IX_B_Rez_MKODU on MKODU alone: the script
    // replaces it, and a further run leaves the covering index as it is.
    auto indexes = [&] {
        QSqlQuery q(company.db());
        q.exec(QStringLiteral("SELECT name FROM sys.indexes WHERE object_id = OBJECT_ID(N'dbo.B_Rez') "
                              "AND name LIKE N'IX_B_Rez_MKODU%' ORDER BY name"));
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    QSqlQuery old(company.db());
    QVERIFY(old.exec(QStringLiteral("DROP INDEX IX_B_Rez_MKODU_TOPLAM ON B_Rez")));
    QVERIFY(old.exec(QStringLiteral("CREATE INDEX IX_B_Rez_MKODU ON B_Rez (MKODU)")));
    for (int run = 0; run < 2; ++run) {
        QVERIFY2(Installer::runScript(company.db(), script, &error), qPrintable(error));
        QCOMPARE(indexes(), QStringList{QStringLiteral("IX_B_Rez_MKODU_TOPLAM")});
    }
}

void TestSqlServerLive::turkishTextRoundTrip()
{
    DbConnection company(QStringLiteral("canli-sirket-metin"));
    company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
    QVERIFY2(company.open(), qPrintable(company.errorText()));
    TDMSTOK dm(&company, m_central.get());
    const QString name = QStringLiteral("Şükrü Işıklı İğdeli");
    QSqlQuery ins(company.db());
    QVERIFY(ins.prepare(QStringLiteral("INSERT INTO B_Rez (FISNO, TARIH, ADISOYADI) VALUES (:F, :T, :A)")));
    ins.bindValue(QStringLiteral(":F"), QStringLiteral("CANLI-TEST"));
    ins.bindValue(QStringLiteral(":T"), QDate(2025, 3, 5));
    ins.bindValue(QStringLiteral(":A"), name);
    QVariant id;
    QVERIFY2(dm.ExecRecord(ins, &id), qPrintable(dm.lastError()));
    QVERIFY2(id.toLongLong() > 0, qPrintable(id.toString()));
    // Turkish text and the date come back as written; a literal query finds the row by both.
    QSqlQuery q(company.db());
    q.setForwardOnly(true);
    QVERIFY(q.exec(QStringLiteral("SELECT ADISOYADI, TARIH FROM B_Rez WHERE ID=%1 AND TARIH=%2 AND ADISOYADI=%3")
                       .arg(id.toLongLong())
                       .arg(SqlDate(QDate(2025, 3, 5)), SqlStr(name))));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), name);
    QCOMPARE(DateTimeFromValue(q.value(1)).date(), QDate(2025, 3, 5));
    q.finish();
    QSqlQuery del(company.db());
    QVERIFY(del.prepare(QStringLiteral("DELETE FROM B_Rez WHERE ID=:ID")));
    del.bindValue(QStringLiteral(":ID"), id);
    QVERIFY2(dm.ExecRecord(del), qPrintable(dm.lastError()));
    QCOMPARE(del.numRowsAffected(), 1);
}

namespace {
QStringList shownNames(DataGrid* g)
{
    QStringList r;
    SqlDataset* d = g->dataset();
    for (int i = 0; d && d->isOpen() && i < d->rowCount(); ++i)
        r << d->value(i, QStringLiteral("ADISOYADI")).toString();
    return r;
}

// The user replaces what a box holds (letters the test keyboard lacks are inserted as typing would).
void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    box->insert(text);
}
}

void TestSqlServerLive::mainRoad()
{
    // A wrong password is refused by the login window.
    {
        TFZorvDBLogin login(m_central.get());
        login.FormShow();
        login.TXTUser->setCurrentIndex(login.TXTUser->findText(QStringLiteral("1:"), Qt::MatchStartsWith));
        ScriptedPrompter p;
        p.expectMessage(QStringLiteral("Yanlis sifre"));
        login.TXTPass->setText(QStringLiteral("yanlış"));
        QTest::mouseClick(login.btnYazdir, Qt::LeftButton);
        VERIFY_PROMPTER(p);
        QCOMPARE(login.result(), int(QDialog::Rejected));
    }

    // The program starts as a user starts it: the main window logs in with the administrator the
    // installer made (code 1, no password) into company 99 and opens its catalog.
    int overdue = 0;
    {
        DbConnection company(QStringLiteral("canli-sirket-uyari"));
        company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_99")));
        QVERIFY2(company.open(), qPrintable(company.errorText()));
        overdue = scalar(company.db(), QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ONAYLA='HAYIR' AND OPSIYON<:D"),
                         {{":D", Clock::today()}})
                      .toInt();
    }
    TfMainForm f;
    f.StartUpOnShow = false;
    TDMSTOK dm(&f.Conn, &f.qsirket);
    ScriptedPrompter p;
    p.expectModal([](QWidget* w) {
        auto* login = qobject_cast<TFZorvDBLogin*>(w);
        login->TXTSirket->setCurrentIndex(login->TXTSirket->findText(QStringLiteral("99")));
        login->TXTUser->setCurrentIndex(login->TXTUser->findText(QStringLiteral("1:"), Qt::MatchStartsWith));
        QTest::mouseClick(login->btnYazdir, Qt::LeftButton);
        return login->result();
    }, QStringLiteral("TFZorvDBLogin"));
    if (overdue > 0)
        p.expectYesNo(false, QStringLiteral("Listeye Bakmak İstermisiniz?"));
    QVERIFY(f.FormShow());
    VERIFY_PROMPTER(p);
    QCOMPARE(DMSTOK->UserCode, QStringLiteral("1"));
    QVERIFY(DMSTOK->SysAdmin);
    QCOMPARE(DMSTOK->CompanyYear,
             scalar(m_central->db(), QStringLiteral("SELECT YILI FROM SIRKET WHERE KODU=:K"), {{":K", "99"}}).toString());
    QSqlDatabase db = f.Conn.db();
    QVERIFY(f.Conn.isOpen());
    f.resize(1366, 768);
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));

    // Save a new booking through the reservation editor: a hall and a slot that no demo booking uses.
    auto* ed = qobject_cast<TFRezerIsl*>(f.ShowMdiChild(QStringLiteral("TFRezerIsl")));
    QVERIFY(ed);
    const QString name = QStringLiteral("Ömer Güneş Çağlar");
    QTest::mouseClick(ed->btn_yeni, Qt::LeftButton);
    ed->CBZAMAN->setFocus();
    ed->CBZAMAN->setCurrentIndex(ed->CBZAMAN->findText(QStringLiteral("SABAH")));
    ed->CBTIPI->setFocus();
    ed->CBTIPI->setCurrentIndex(ed->CBTIPI->findText(QStringLiteral("DÜĞÜN")));
    ed->CBDEPARTMAN->setFocus();
    ed->CBDEPARTMAN->setCurrentIndex(ed->CBDEPARTMAN->findData(QStringLiteral("KRISTAL")));
    QTest::keyClick(ed->CBDEPARTMAN, Qt::Key_Return);
    typeInto(ed->TXTADISOYADI, name);
    const QString number = ed->TXTFISNO->text();
    QVERIFY(!number.isEmpty());
    ed->TXTKISI1->setFocus();
    ed->TXTKISI1->selectAll();
    QTest::keyClicks(ed->TXTKISI1, QStringLiteral("40"));
    ed->TXTFIYAT1->setFocus();
    ed->TXTFIYAT1->selectAll();
    QTest::keyClicks(ed->TXTFIYAT1, QStringLiteral("100"));
    QTest::keyClick(ed->TXTFIYAT1, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(ed->EditMode, 0);
    const qlonglong id = ed->TXTID->text().toLongLong();
    QVERIFY(id > 0);
    const QVariantMap byId{{":ID", id}};
    QCOMPARE(scalar(db, QStringLiteral("SELECT ADISOYADI FROM B_Rez WHERE ID=:ID"), byId).toString(), name);
    QCOMPARE(scalar(db, QStringLiteral("SELECT FISNO FROM B_Rez WHERE ID=:ID"), byId).toString(), number);
    QCOMPARE(scalar(db, QStringLiteral("SELECT KISI FROM B_Rez WHERE ID=:ID"), byId).toInt(), 40);
    QCOMPARE(scalar(db, QStringLiteral("SELECT TOPLAM FROM B_Rez WHERE ID=:ID"), byId).toDouble(), 4000.0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT DEPARTMAN FROM B_Rez WHERE ID=:ID"), byId).toString(), QStringLiteral("KRISTAL"));

    // Edit it in the same editor (F8, a new name, F5): the row changes, no second row appears and the
    // change is in the log.
    const QString edited = QStringLiteral("Ömer Güneş İşçi");
    QTest::keyClick(ed->TXTADISOYADI, Qt::Key_F8);
    QCOMPARE(ed->EditMode, 1);
    typeInto(ed->TXTADISOYADI, edited);
    QTest::keyClick(ed->TXTADISOYADI, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(ed->EditMode, 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT ADISOYADI FROM B_Rez WHERE ID=:ID"), byId).toString(), edited);
    const QVariantMap byNumber{{":F", number}};
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO=:F"), byNumber).toInt(), 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM LOG WHERE ISLEM='DUZENLE' AND TABLO='B_Rez' AND KAYITNO=:ID"),
                    byId)
                 .toInt(),
             1);

    // The reservation list with a grid filter on the name shows the booking alone.
    auto* list = qobject_cast<TFRezerLis*>(f.ShowMdiChild(QStringLiteral("TFRezerLis")));
    QVERIFY(list);
    list->mListe1Click(); // every month
    list->stok->setFilterRowText(QStringLiteral("ADISOYADI"), edited);
    QCOMPARE(shownNames(list->stok), QStringList{edited});

    // Print the list through the report choice and its preview into a PDF.
    const QString pdf = QDir(m_dir.path()).filePath(QStringLiteral("liste.pdf"));
    p.expectModal([](QWidget* d) {
         QTest::mouseClick(qobject_cast<TFCIKTI*>(d)->btn_yazdir, Qt::LeftButton);
         return 0;
     }, QStringLiteral("TFCIKTI"))
        .expectModal([](QWidget* d) {
            qobject_cast<TfrPreview*>(d)->exportAs(ReportFormat::Pdf);
            return 0;
        }, QStringLiteral("TfrPreview"))
        .expectSaveFile(pdf)
        .expectMessage(pdf);
    QTest::mouseClick(list->Btn_Yazdir, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    {
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QVERIFY(printed.read(8).startsWith("%PDF"));
        QVERIFY(printed.size() > 1000);
    }

    // Move it to the cancellations from the list: it leaves B_Rez and the list, and is in B_Iptal once.
    QVERIFY(list->stok->locate(id));
    p.expectYesNo(true, QStringLiteral("Kaydı İptal Ediyorsunuz...!"))
        .expectInput(QStringLiteral("müşteri vazgeçti"))
        .expectMessage(QStringLiteral("İptal Listesine Alındı"));
    list->ptalEtYaplanleminGeridnyoktur1Click();
    VERIFY_PROMPTER(p);
    QCOMPARE(shownNames(list->stok), QStringList{});
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ID=:ID"), byId).toInt(), 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Iptal WHERE ID=:ID"), byId).toInt(), 1);
    const QVariant rezId = scalar(db, QStringLiteral("SELECT REZID FROM B_Iptal WHERE ID=:ID"), byId);
    QCOMPARE(scalar(db, QStringLiteral("SELECT ADISOYADI FROM B_Iptal WHERE REZID=:R"), {{":R", rezId}}).toString(), edited);

    // Restore it from the cancellation list: back in B_Rez under a new ID, gone from B_Iptal.
    auto* cancelled = qobject_cast<TfIPTAL_LIS*>(f.ShowMdiChild(QStringLiteral("TfIPTAL_LIS")));
    QVERIFY(cancelled);
    cancelled->Btn_TumListeClick();
    QVERIFY(cancelled->stok->locate(rezId) || cancelled->stok->locate(id));
    QCOMPARE(cancelled->stok->currentValue(QStringLiteral("REZID")), rezId);
    p.expectYesNo(true, QStringLiteral("Kaydı Geri Alıyorsunuz...!")).expectMessage(QStringLiteral("Rezervasyon Listesine Alındı"));
    QTest::mouseClick(cancelled->Btn_Geri, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Iptal WHERE REZID=:R"), {{":R", rezId}}).toInt(), 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO=:F"), byNumber).toInt(), 1);
    const qlonglong restored = scalar(db, QStringLiteral("SELECT ID FROM B_Rez WHERE FISNO=:F"), byNumber).toLongLong();
    QCOMPARE(scalar(db, QStringLiteral("SELECT ADISOYADI FROM B_Rez WHERE ID=:ID"), {{":ID", restored}}).toString(), edited);

    // Delete it for good from the reservation list.
    list->mListe1Click();
    list->stok->setFilterRowText(QStringLiteral("ADISOYADI"), edited);
    QCOMPARE(shownNames(list->stok), QStringList{edited});
    QVERIFY(list->stok->locate(restored));
    p.expectYesNo(true, QStringLiteral("Kaydı Silmek İstiyormusunuz!"));
    QTest::mouseClick(list->Btn_Sil, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(shownNames(list->stok), QStringList{});
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO=:F"), byNumber).toInt(), 0);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM B_Iptal WHERE FISNO=:F"), byNumber).toInt(), 0);
}

QTEST_MAIN(TestSqlServerLive)
#include "test_sqlserver_live.moc"

// The windows of the core's system menus: user SQL reports, the audit log list, the administrator
// password and the settings grid.
#include "common/RowsReadWatch.h"
#include "common/ScriptedPrompter.h"
#include "common/SecondWorkstation.h"
#include "common/TestCatalog.h"
#include "core/Clock.h"
#include "core/LogFilter.h"
#include "core/SettingsModel.h"
#include "core/UserReports.h"
#include "core/db/PasswordHash.h"
#include "core/forms/Ayarlar.h"
#include "core/forms/CIKTI.h"
#include "core/forms/LogListe.h"
#include "core/forms/MainForm.h"
#include "core/forms/Raporlar.h"
#include "core/forms/RegisterCoreWindows.h"
#include "core/forms/SifreGir.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "setup/Installer.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTest>
#include <QTreeWidget>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList childTexts(QTreeWidgetItem* root)
{
    QStringList r;
    for (int i = 0; i < root->childCount(); ++i)
        r << root->child(i)->text(0);
    return r;
}

QStringList fieldsOf(const DataGrid* g)
{
    QStringList r;
    for (const DataGrid::Column& c : g->columns())
        r << c.field;
    return r;
}

QStringList column(SqlDataset* d, const QString& field)
{
    QStringList r;
    if (!d->isOpen())
        return r;
    for (int i = 0; i < d->rowCount(); ++i)
        r << d->value(i, field).toString();
    return r;
}

// The user-reports window over a fresh catalog and a folder "OzelRapor" of its own.
struct Reports {
    TestCatalog c;
    ScriptedPrompter p;
    std::unique_ptr<TFRaporlar> w;

    Reports() { DMSTOK = &c.dm(); }
    QString file(const QString& name) const { return c.path(QStringLiteral("OzelRapor/") + name); }
    bool add(const QString& name, const QString& sql) { return writeFile(file(name), sql.toUtf8()); }
    void open()
    {
        w = std::make_unique<TFRaporlar>();
        w->show();
    }
    void choose(const QString& name)
    {
        QTreeWidgetItem* n = TFRaporlar::FindTreeNode(w->lstRaporlar, name, true);
        QVERIFY2(n, qPrintable(name));
        w->lstRaporlar->setCurrentItem(n);
    }
    QStringList shown(const QString& field) { return column(c.dm().QSorgu, field); }
};

// LOG rows for the searches: Turkish letters, a quote and the LIKE wildcards in the texts.
bool addLogRows(TestCatalog& c)
{
    const QStringList rows = {
        "'2026-03-01','1: ALİ:','B_Rez','12','ADI: Işık --> ışık/ '",
        "'2026-03-02','2: VELİ:','B_Kasa','120','ACIKLAMA: O''Neil --> x/ '",
        "'2026-03-03','1: ALİ:','B_Iptal','7','%50 indirim'",
        "'2026-03-04','3: AYŞE:','DEPARTMAN','312','a_b [x] ara'",
        "'2026-03-05','ali','B_Rez','5','İSTANBUL'",
    };
    for (const QString& r : rows)
        if (!c.exec(QStringLiteral("INSERT INTO LOG(TARIH,KULLANICI,TABLO,KAYITNO,DEGISIKLIK) VALUES(%1)").arg(r)))
            return false;
    return true;
}

// Answers the password window: types the text and presses "Onayla", or presses "Vazgec".
std::function<int(QWidget*)> typePassword(const QString& text, bool cancel = false)
{
    return [=](QWidget* w) {
        auto* d = qobject_cast<TFSifreGir*>(w);
        if (!d)
            return int(QDialog::Rejected);
        d->txtPass->setText(text);
        QTest::mouseClick(cancel ? d->btnCancel : d->btnOk, Qt::LeftButton);
        return d->result();
    };
}

int ayarCount(TestCatalog& c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM AYAR")).toInt(); }

}

class TestSystemWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    void reportTreeListsTheFolder();
    void removedReportFileWarns();
    void resultColumnsAndDateFilter();
    void writingReportChangesNothing_data();
    void writingReportChangesNothing();
    void reportTextCheck_data();
    void reportTextCheck();
    void reportReloadsOnItsConnection();
    void reportErrorsNameTheReport();
    void parametersWithoutValues();
    void reportFileEncodings();
    void reportPrintGroupAndRights();

    void logSearches_data();
    void logSearches();
    void logListWindow();
    void logListPrint();

    void checkAdminPassword_data();
    void checkAdminPassword();
    void setupStoresAHash();

    void settingsGridRows();
    void settingsGridRefusals();
    void settingsGridStaleAndDelete();

    void systemMenus();
};

void TestSystemWindows::initTestCase()
{
    RegisterCoreWindows();
    Clock::setToday(QDate(2026, 3, 15));
}

// ---------------------------------------------------------------- user reports

void TestSystemWindows::reportTreeListsTheFolder()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(r.add("Ödeme.SQL", "SELECT 1 AS A"));
    QVERIFY(r.add("Anket.sql", "SELECT 1 AS A"));
    QVERIFY(r.add("çalışan.Sql", "SELECT 1 AS A"));
    QVERIFY(r.add("Satış.2026.SQL", "SELECT 'yıllık' AS DURUM"));
    QVERIFY(r.add("notlar.txt", "SELECT 1"));
    QVERIFY(r.add("eski.SQL.bak", "SELECT 1"));
    QVERIFY(r.add("alt/Gizli.SQL", "SELECT 1"));
    r.open();
    QCOMPARE(r.w->lstRaporlar->topLevelItemCount(), 1);
    QTreeWidgetItem* root = r.w->lstRaporlar->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("Ozel raporlar"));
    QVERIFY(root->isExpanded());
    QCOMPARE(childTexts(root), (QStringList{"Anket", "çalışan", "Ödeme", "Satış"}));
    // The name before the second dot opens the file it was listed from.
    r.choose("Satış");
    QCOMPARE(r.w->pnlCapt->text(), QStringLiteral("Satış"));
    QCOMPARE(r.shown("DURUM"), QStringList{"yıllık"});
    // A missing folder is created.
    QDir(r.c.path("OzelRapor")).removeRecursively();
    r.open();
    QVERIFY(QDir(r.c.path("OzelRapor")).exists());
    QCOMPARE(r.w->lstRaporlar->topLevelItem(0)->childCount(), 0);
    VERIFY_PROMPTER(r.p);
}

void TestSystemWindows::removedReportFileWarns()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(r.add("Kayıp.SQL", "SELECT 1 AS A"));
    r.open();
    QVERIFY(QFile::remove(r.file("Kayıp.SQL")));
    r.p.expectWarning(QStringLiteral("Kayıp isimli rapor bulunamadi"));
    r.choose("Kayıp");
    VERIFY_PROMPTER(r.p);
    QCOMPARE(r.w->pnlCapt->text(), QStringLiteral("Raporlar"));
    QVERIFY(r.w->isEnabled());
}

void TestSystemWindows::resultColumnsAndDateFilter()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(r.add("Tarihli.SQL", "SELECT 1 AS NO, 'Ali' AS ADI, '2026-03-14' AS Tarih "
                                 "UNION ALL SELECT 2, 'Veli', '2026-03-15T18:30:00' "
                                 "UNION ALL SELECT 3, 'Ayşe', '2026-03-16' "
                                 "UNION ALL SELECT 4, 'Can', '2026-03-15' ORDER BY NO"));
    QVERIFY(r.add("Sade.SQL", "SELECT 'x' AS AD"));
    r.open();
    QVERIFY(r.w->PFiltre->isHidden());
    r.choose("Tarihli");
    QCOMPARE(fieldsOf(r.w->cxGrid1), (QStringList{"NO", "ADI", "Tarih"}));
    QVERIFY(r.w->PFiltre->isVisible());
    QCOMPARE(r.w->DateEdit1->date(), QDate(2026, 3, 15));
    QCOMPARE(r.shown("NO"), (QStringList{"1", "2", "3", "4"}));

    // Both days whole: the evening of the last day stays.
    r.w->DateEdit1->setDate(QDate(2026, 3, 14));
    r.w->DateEdit2->setDate(QDate(2026, 3, 15));
    QTest::mouseClick(r.w->AdvGlowButton1, Qt::LeftButton);
    QCOMPARE(r.shown("NO"), (QStringList{"1", "2", "4"}));
    QTest::mouseClick(r.w->AdvGlowButton2, Qt::LeftButton);
    QCOMPARE(r.shown("NO"), (QStringList{"1", "2", "3", "4"}));
    QTest::mouseClick(r.w->AdvGlowButton1, Qt::LeftButton);
    QCOMPARE(r.shown("NO").size(), 3);

    // The next report runs without it; a result without TARIH hides the date filter.
    r.choose("Sade");
    QCOMPARE(fieldsOf(r.w->cxGrid1), QStringList{"AD"});
    QVERIFY(r.w->PFiltre->isHidden());
    QVERIFY(r.w->cxGrid1->filterText().isEmpty());
    r.choose("Tarihli");
    QCOMPARE(r.shown("NO").size(), 4);
    VERIFY_PROMPTER(r.p);
}

void TestSystemWindows::writingReportChangesNothing_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");  // -1: refused before it runs
    QTest::newRow("update") << "UPDATE AYAR SET Deger='bozuk'" << -1;
    QTest::newRow("delete") << "DELETE FROM LOG" << -1;
    QTest::newRow("insert") << "INSERT INTO LOG(KULLANICI) VALUES('x')" << -1;
    QTest::newRow("drop") << "DROP TABLE LOG" << -1;
    QTest::newRow("create") << "CREATE TABLE YENI(A INT)" << -1;
    QTest::newRow("attach") << "ATTACH DATABASE 'yeni.sqlite' AS y" << -1;
    QTest::newRow("vacuum into") << "VACUUM INTO 'yeni.sqlite'" << -1;
    QTest::newRow("two statements") << "SELECT 1 AS A; DELETE FROM LOG" << -1;
    QTest::newRow("pragma") << "PRAGMA user_version=7" << -1;
    QTest::newRow("pragma locking mode") << "PRAGMA locking_mode=EXCLUSIVE" << -1;
    QTest::newRow("pragma busy timeout") << "PRAGMA busy_timeout=0" << -1;
    QTest::newRow("pragma as a table") << "SELECT * FROM pragma_table_info('LOG')" << -1;
    QTest::newRow("writing CTE") << "WITH x AS (SELECT 1) DELETE FROM LOG" << -1;
    QTest::newRow("lower case, leading blanks") << "  \n delete from LOG" << -1;
    QTest::newRow("plain select") << "SELECT KULLANICI, DEGISIKLIK FROM LOG" << 1;
    QTest::newRow("select after a comment, ';' in a literal")
        << "-- günlük\n/* DELETE FROM LOG; */ select ';DELETE FROM LOG' AS A, \"KULLANICI\" FROM [LOG];\n" << 1;
    QTest::newRow("with") << "WITH s AS (SELECT 2 AS N) SELECT N FROM s" << 1;
}

void TestSystemWindows::writingReportChangesNothing()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(r.c.exec("INSERT INTO LOG(KULLANICI,DEGISIKLIK) VALUES('1: ALİ:','önce')"));
    r.c.dm().ReadSetting("VEVOVE", "LogKaydet", "1");
    QVERIFY(r.add("Ilk.SQL", "SELECT 1 AS ILK"));
    QVERIFY(r.add("Yazan.SQL", sql));
    r.open();
    r.choose("Ilk");
    if (rows < 0)
        r.p.expectMessage(QStringLiteral("Rapor çalıştırılamadı: Yazan.SQL\n"));
    r.choose("Yazan");
    VERIFY_PROMPTER(r.p);
    // A report runs on a connection of its own, which closes with the window, or at once when
    // the report is refused.
    if (rows >= 0) {
        QCOMPARE(r.c.dm().QSorgu->rowCount(), rows);
        QVERIFY(r.c.dm().QSorgu->connection() != &r.c.Conn());
    } else {
        QCOMPARE(fieldsOf(r.w->cxGrid1), QStringList{"ILK"});  // the previous columns stay
        QCOMPARE(r.c.dm().QSorgu->connection(), &r.c.Conn());
    }
    r.w.reset();
    QCOMPARE(r.c.dm().QSorgu->connection(), &r.c.Conn());
    for (const QString& name : QSqlDatabase::connectionNames())
        QVERIFY2(!name.contains(QStringLiteral(":rapor")), qPrintable(name));
    QCOMPARE(r.c.scalar("SELECT COUNT(*) FROM LOG").toInt(), 1);
    QCOMPARE(r.c.scalar("SELECT Deger FROM AYAR WHERE Ayar='LogKaydet'").toString(), QStringLiteral("1"));
    QCOMPARE(r.c.scalar("SELECT COUNT(*) FROM sqlite_master WHERE name='YENI'").toInt(), 0);
    QCOMPARE(r.c.scalar("PRAGMA user_version").toInt(), 0);
    QVERIFY(!QFile::exists(r.c.path("yeni.sqlite")));
    QVERIFY(!QFile::exists(r.c.path("data/yeni.sqlite")));
    // This workstation writes again, and then another one too: no lock was left behind.
    QVERIFY(r.c.dm().WriteLog("1", "SIL", "B_Rez", "x", "sonra"));
    SecondWorkstation other;
    QVERIFY(other.open(r.c));
    other.conn.setBusyTimeout(0);
    QVERIFY2(other.conn.exec(QStringLiteral("INSERT INTO LOG(KULLANICI,DEGISIKLIK) VALUES('2: VELİ:','başka')")),
             qPrintable(other.conn.errorText()));
}

void TestSystemWindows::reportTextCheck_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("server");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<QString>("why");
    const int runs = int(ReportText::Runs), empty = int(ReportText::Empty), refused = int(ReportText::Refused);
    QTest::newRow("select") << "SELECT * FROM B_Rez" << false << runs << "";
    QTest::newRow("blanks and comments only") << "  -- yok\n/* boş */\n" << false << empty << "";
    QTest::newRow("nothing") << "" << true << empty << "";
    QTest::newRow("literal first") << "'SELECT'" << false << refused << "SELECT veya WITH";
    QTest::newRow("parenthesis first") << "(SELECT 1)" << false << refused << "SELECT veya WITH";
    QTest::newRow("typing error") << "SELEC * FROM LOG" << false << refused << "SELECT veya WITH";
    QTest::newRow("trailing semicolons") << "SELECT 1;; ;\n-- son\n" << false << runs << "";
    QTest::newRow("second statement") << "SELECT 1;SELECT 2" << false << refused << "tek bir cümle";
    QTest::newRow("semicolon in a name") << "SELECT [a;b], `c;d` FROM T" << false << runs << "";
    QTest::newRow("unclosed comment hides nothing") << "SELECT 1 /* ; DELETE FROM LOG" << false << runs << "";
    QTest::newRow("server: revert") << "SELECT 1 AS A REVERT" << true << refused << "REVERT";
    QTest::newRow("server: execute as") << "SELECT 1\nEXECUTE  AS USER = 'dbo'" << true << refused << "EXECUTE AS";
    QTest::newRow("server: exec as") << "WITH a AS (SELECT 1 AS X) SELECT X FROM a exec as login='sa'" << true << refused << "EXECUTE AS";
    QTest::newRow("server: commit") << "SELECT 1 COMMIT" << true << refused << "COMMIT";
    QTest::newRow("server: second batch") << "SELECT 1\n  go  \nDELETE FROM LOG" << true << refused << "GO";
    QTest::newRow("server: words in literals and names") << "SELECT N'REVERT' AS [COMMIT], 'EXECUTE AS' AS \"GO\"" << true << runs << "";
    QTest::newRow("server: nested comment") << "SELECT 1 /* a /* b */ REVERT */" << true << runs << "";
    QTest::newRow("server: execute alone") << "SELECT 1 AS EXECUTED" << true << runs << "";
    QTest::newRow("sqlite: REVERT is a name") << "SELECT 1 AS REVERT" << false << runs << "";
}

void TestSystemWindows::reportTextCheck()
{
    QFETCH(QString, sql);
    QFETCH(bool, server);
    QFETCH(int, verdict);
    QFETCH(QString, why);
    QString said;
    QCOMPARE(int(CheckReportText(sql, server ? Dialect::Engine::SQLServer : Dialect::Engine::SQLite, &said)), verdict);
    QVERIFY2(said.contains(why), qPrintable(said));
}

void TestSystemWindows::reportReloadsOnItsConnection()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(addLogRows(r.c));
    QVERIFY(r.add("Gunluk.SQL", "SELECT LOGID, KULLANICI, TABLO, TARIH FROM LOG ORDER BY LOGID"));
    r.open();
    r.choose("Gunluk");
    QCOMPARE(r.shown("TABLO").size(), 5);
    DbConnection* report = r.c.dm().QSorgu->connection();
    QVERIFY(report != &r.c.Conn());
    QVERIFY(report->isReadOnly());
    QVERIFY(!report->openReader());  // a long read stays on the guarded connection too
    RowsReadWatch own(r.c.Conn().db()), reader(r.c.Conn().readerDb()), guarded(report->db());
    QVERIFY(own.ok() && reader.ok() && guarded.ok());
    r.w->cxGrid1->setFilterRowText(QStringLiteral("TABLO"), QStringLiteral("B_R"));
    QCOMPARE(r.shown("TABLO"), (QStringList{"B_Rez", "B_Rez"}));
    r.w->cxGrid1->setSort(QStringLiteral("LOGID"), Qt::DescendingOrder);
    QCOMPARE(r.shown("KULLANICI"), (QStringList{"ali", "1: ALİ:"}));
    r.w->DateEdit1->setDate(QDate(2026, 3, 1));
    r.w->DateEdit2->setDate(QDate(2026, 3, 2));
    QTest::mouseClick(r.w->AdvGlowButton1, Qt::LeftButton);
    QCOMPARE(r.shown("TABLO"), QStringList{"B_Rez"});
    QTest::mouseClick(r.w->AdvGlowButton2, Qt::LeftButton);
    QCOMPARE(r.shown("TABLO").size(), 2);
    QVERIFY(guarded.statements() >= 4);
    QCOMPARE(own.statements(), 0);
    QCOMPARE(reader.statements(), 0);
    VERIFY_PROMPTER(r.p);
}

void TestSystemWindows::reportErrorsNameTheReport()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(r.add("Ilk.SQL", "SELECT 1 AS ILK"));
    QVERIFY(r.add("Yazim.SQL", "SELECT * FROM B_Rezz"));
    QVERIFY(r.add("Bos.SQL", ""));
    QVERIFY(r.add("Yorum.SQL", "-- yapılacak\n"));
    r.open();
    r.choose("Ilk");
    r.p.expectMessage(QStringLiteral("Rapor çalıştırılamadı: Yazim.SQL\nno such table: B_Rezz"))
        .expectMessage(QStringLiteral("Rapor dosyası boş: Bos.SQL"))
        .expectMessage(QStringLiteral("Rapor dosyası boş: Yorum.SQL"));
    r.choose("Yazim");
    r.choose("Bos");
    r.choose("Yorum");
    VERIFY_PROMPTER(r.p);
    for (const QString& text : r.p.texts())
        QVERIFY2(!text.contains(QStringLiteral("kurulum")), qPrintable(text));
    QVERIFY(r.w->isEnabled());
    QCOMPARE(fieldsOf(r.w->cxGrid1), QStringList{"ILK"});
}

void TestSystemWindows::parametersWithoutValues()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(r.add("Ilk.SQL", "SELECT 1 AS ILK"));
    QVERIFY(r.add("Parametreli.SQL", "SELECT * FROM LOG WHERE LOGID=:ID AND KULLANICI=:KIM"));
    QVERIFY(r.add("Bozuk.SQL", "SELECT * FORM LOG"));
    r.open();
    r.choose("Ilk");
    r.p.expectMessage(QStringLiteral(":ID, :KIM")).expectMessage(QStringLiteral("syntax"));
    r.choose("Parametreli");
    QVERIFY(r.w->isEnabled());
    r.choose("Bozuk");
    VERIFY_PROMPTER(r.p);
    QVERIFY(r.w->isEnabled());
    QCOMPARE(fieldsOf(r.w->cxGrid1), QStringList{"ILK"});
}

void TestSystemWindows::reportFileEncodings()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QStringEncoder cp1254("windows-1254");
    QVERIFY(cp1254.isValid());
    const QByteArray old = cp1254.encode(QStringLiteral("SELECT 'Şişli Çağlayan ığüö' AS ILCE"));
    QVERIFY(writeFile(r.file("Eski.SQL"), old));
    QVERIFY(writeFile(r.file("Yeni.SQL"), QByteArray("\xEF\xBB\xBF") + QStringLiteral("SELECT 'Şişli' AS ILCE").toUtf8()));
    r.open();
    r.choose("Eski");
    QCOMPARE(r.shown("ILCE"), QStringList{"Şişli Çağlayan ığüö"});
    r.choose("Yeni");
    QCOMPARE(r.shown("ILCE"), QStringList{"Şişli"});
    VERIFY_PROMPTER(r.p);
}

void TestSystemWindows::reportPrintGroupAndRights()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(r.add("Ciro.SQL", "SELECT 1 AS A"));
    r.open();
    QStringList groups;
    auto capture = [&](QWidget* w) {
        groups << qobject_cast<TFCIKTI*>(w)->P_BASLIK->text();
        return 0;
    };
    r.p.expectModal(capture).expectModal(capture);
    QTest::mouseClick(r.w->BTN_YAZDIR, Qt::LeftButton);
    r.choose("Ciro");
    QTest::mouseClick(r.w->BTN_YAZDIR, Qt::LeftButton);
    VERIFY_PROMPTER(r.p);
    QCOMPARE(groups, (QStringList{"Raporlar", "Ciro"}));
    QVERIFY(!r.c.dm().TBLBASLIK.open);

    QVERIFY(r.c.addUser("7", "SINIRLI", QString(), false, {"Rapor:LISTE"}));
    r.c.loginAs("7", "SINIRLI", false);
    r.p.reset();
    r.p.expectWarning(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."))
        .expectWarning(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
    QTest::mouseClick(r.w->BTN_YAZDIR, Qt::LeftButton);
    QTest::mouseClick(r.w->btn_Excele, Qt::LeftButton);
    VERIFY_PROMPTER(r.p);
}

// ---------------------------------------------------------------- log list

void TestSystemWindows::logSearches_data()
{
    QTest::addColumn<QString>("kno");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("K.No contains") << "12" << "" << "" << "" << QStringList{"1", "2", "4"};
    QTest::newRow("K.No and user") << "12" << "ali" << "" << "" << QStringList{"1"};
    QTest::newRow("user, Turkish i") << "" << "ALİ" << "" << "" << QStringList{"1", "3", "5"};
    QTest::newRow("user, dotless I") << "" << "ALI" << "" << "" << QStringList{};
    QTest::newRow("text, ı/I") << "" << "" << "IŞIK" << "" << QStringList{"1"};
    QTest::newRow("text, i/İ") << "" << "" << "istanbul" << "" << QStringList{"5"};
    QTest::newRow("quote") << "" << "" << "O'Neil" << "" << QStringList{"2"};
    QTest::newRow("percent") << "" << "" << "%" << "" << QStringList{"3"};
    QTest::newRow("underscore") << "" << "" << "_" << "" << QStringList{"4"};
    QTest::newRow("bracket") << "" << "" << "[x]" << "" << QStringList{"4"};
    QTest::newRow("table") << "" << "" << "" << "b_" << QStringList{"1", "2", "3", "5"};
    QTest::newRow("injection") << "" << "" << "" << "' OR 1=1 --" << QStringList{};
}

void TestSystemWindows::logSearches()
{
    QFETCH(QString, kno);
    QFETCH(QString, user);
    QFETCH(QString, text);
    QFETCH(QString, table);
    QFETCH(QStringList, ids);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    DMSTOK = &c.dm();
    QVERIFY(addLogRows(c));
    ScriptedPrompter p;
    TFLogListe w;
    w.show();
    QVERIFY(!c.dm().QLOGLISTE->isOpen());
    // Each box queries as it changes; the last one decides.
    w.ARA_ID->setText(kno);
    w.ARA_AD->setText(user);
    w.ARA_ODANO->setText(text);
    w.Edit1->setText(table);
    if (kno.isEmpty() && user.isEmpty() && text.isEmpty() && table.isEmpty())
        w.ApplyLogFilter();
    QCOMPARE(column(c.dm().QLOGLISTE, "LOGID"), ids);
    VERIFY_PROMPTER(p);
}

void TestSystemWindows::logListWindow()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    DMSTOK = &c.dm();
    QVERIFY(addLogRows(c));
    ScriptedPrompter p;
    TFLogListe w;
    w.show();
    QCOMPARE(w.DBAS->date(), QDate(2026, 3, 15));
    SqlDataset* q = c.dm().QLOGLISTE;

    QTest::mouseClick(w.BtnGoster, Qt::LeftButton);
    QCOMPARE(column(q, "LOGID"), (QStringList{"5", "4", "3", "2", "1"}));
    QCOMPARE(w.cxDBMemo1->toPlainText(), QStringLiteral("İSTANBUL"));
    w.Grid->setCurrentRow(1);
    QCOMPARE(w.cxDBMemo1->toPlainText(), QStringLiteral("a_b [x] ara"));

    // The range stands in the grid's filter; a later search keeps it.
    w.DBAS->setDate(QDate(2026, 3, 2));
    w.DSON->setDate(QDate(2026, 3, 4));
    QTest::mouseClick(w.AdvGlowButton1, Qt::LeftButton);
    QCOMPARE(column(q, "LOGID"), (QStringList{"2", "3", "4"}));
    QVERIFY2(w.Grid->filterText().contains(QStringLiteral("02.03.2026")), qPrintable(w.Grid->filterText()));
    QVERIFY(w.Grid->filterText().contains(QStringLiteral("04.03.2026")));
    QCOMPARE(w.Grid->recordCount(), 3);
    w.ARA_AD->setText(QStringLiteral("ali"));
    QCOMPARE(column(q, "LOGID"), QStringList{"3"});
    w.ARA_AD->clear();
    w.Grid->setFilterRowText(QStringLiteral("TABLO"), QStringLiteral("B_"));
    w.ARA_ODANO->setText(QStringLiteral("o'neil"));
    QCOMPARE(column(q, "LOGID"), QStringList{"2"});

    // A first day after the second gives nothing.
    w.DBAS->setDate(QDate(2026, 3, 5));
    w.DSON->setDate(QDate(2026, 3, 1));
    QTest::mouseClick(w.AdvGlowButton1, Qt::LeftButton);
    QCOMPARE(column(q, "LOGID"), QStringList{});
    QTest::mouseClick(w.BtnGoster, Qt::LeftButton);
    QVERIFY(w.Grid->filterText().isEmpty());
    QCOMPARE(column(q, "LOGID").size(), 5);
    VERIFY_PROMPTER(p);
}

void TestSystemWindows::logListPrint()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    DMSTOK = &c.dm();
    QVERIFY(addLogRows(c));
    ScriptedPrompter p;
    TFLogListe w;
    w.show();
    w.Edit1->setText(QStringLiteral("B_R"));
    w.Grid->setFilterRowText(QStringLiteral("KULLANICI"), QStringLiteral("ali"));
    QString group, header;
    p.expectModal([&](QWidget* win) {
        group = qobject_cast<TFCIKTI*>(win)->P_BASLIK->text();
        header = c.dm().TBLBASLIK.secenek;
        return 0;
    });
    QTest::mouseClick(w.oxButton1, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(group, QStringLiteral("Vevove:LogListe"));
    QCOMPARE(header, w.Grid->filterText());
    QVERIFY(header.contains(QStringLiteral("KULLANICI")));

    QVERIFY(c.addUser("8", "OKUR", QString(), false, {"Rez:LISTE"}));
    c.loginAs("8", "OKUR", false);
    p.reset();
    p.expectWarning(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
    QTest::mouseClick(w.oxButton1, Qt::LeftButton);
    // The export has no right test of its own.
    const QString xlsx = c.path(QStringLiteral("log.xlsx"));
    p.expectSaveFile(xlsx).expectMessage(xlsx);
    QTest::mouseClick(w.BTNEXCEL, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QVERIFY(QFile::exists(xlsx));
}

// ---------------------------------------------------------------- administrator password

void TestSystemWindows::checkAdminPassword_data()
{
    QTest::addColumn<QString>("stored");  // "-": no row yet; "hash:x": the hash of x; else a plain value
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<bool>("result");
    QTest::newRow("fresh catalog, empty answer") << "-" << "" << false << true;
    QTest::newRow("fresh catalog, any answer") << "-" << "x" << false << false;
    QTest::newRow("hash") << "hash:Gizli 1" << "Gizli 1" << false << true;
    QTest::newRow("hash, letter case") << "hash:Gizli 1" << "gizli 1" << false << false;
    QTest::newRow("hash, trailing blank") << "hash:Gizli 1" << "Gizli 1 " << false << false;
    QTest::newRow("hash, empty answer") << "hash:Gizli 1" << "" << false << false;
    QTest::newRow("plain") << "İstanbul" << "İstanbul" << false << true;
    QTest::newRow("plain, letter case") << "İstanbul" << "istanbul" << false << false;
    QTest::newRow("plain, trailing blank") << "İstanbul" << "İstanbul " << false << false;
    QTest::newRow("cancel") << "İstanbul" << "İstanbul" << true << false;
}

void TestSystemWindows::checkAdminPassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, cancel);
    QFETCH(bool, result);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    DMSTOK = &c.dm();
    if (stored != QStringLiteral("-")) {
        const QString value = stored.startsWith(QStringLiteral("hash:")) ? HashPassword(stored.mid(5)) : stored;
        QSqlQuery q(c.Conn().db());
        q.prepare("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES('Sistem','VEVOVE','Yonetici sifresi',:D)");
        q.bindValue(":D", value);
        QVERIFY(q.exec());
    }
    ScriptedPrompter p;
    p.expectModal(typePassword(typed, cancel), QStringLiteral("TFSifreGir"));
    if (!result && !cancel)
        p.expectWarning(QStringLiteral("Yanlis sifre"));
    QCOMPARE(c.dm().CheckAdminPassword(), result);
    VERIFY_PROMPTER(p);
    const QString where = QStringLiteral(" FROM AYAR WHERE Bolum='Sistem' AND Modul='VEVOVE' AND Ayar='Yonetici sifresi'");
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*)") + where).toInt(), cancel ? (stored == "-" ? 0 : 1) : 1);
    if (stored == QStringLiteral("-"))
        QCOMPARE(c.scalar(QStringLiteral("SELECT Deger") + where).toString(), QString());
}

void TestSystemWindows::setupStoresAHash()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    DMSTOK = &c.dm();
    c.dm().ReadSetting("Sistem", "Yonetici sifresi", "eski");
    QString error;
    QVERIFY2(Installer::setSettingsPassword(c.Conn().db(), QStringLiteral("Çok gizli"), &error), qPrintable(error));
    const QString where = QStringLiteral(" FROM AYAR WHERE Bolum='Sistem' AND Ayar='Yonetici sifresi'");
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*)") + where).toInt(), 1);
    const QString value = c.scalar(QStringLiteral("SELECT Deger") + where).toString();
    QVERIFY(IsPasswordHash(value));
    QVERIFY(!value.contains(QStringLiteral("gizli")));
    ScriptedPrompter p;
    p.expectModal(typePassword(QStringLiteral("Çok gizli")));
    QVERIFY(c.dm().CheckAdminPassword());
    p.expectModal(typePassword(QStringLiteral("eski"))).expectWarning(QStringLiteral("Yanlis sifre"));
    QVERIFY(!c.dm().CheckAdminPassword());
    VERIFY_PROMPTER(p);
}

// ---------------------------------------------------------------- settings grid

namespace {

struct SettingsWindow {
    TestCatalog c;
    ScriptedPrompter p;
    std::unique_ptr<TFAyarlar> w;
    SettingsModel* m = nullptr;

    SettingsWindow()
    {
        DMSTOK = &c.dm();
        c.dm().ReadSetting("VEVOVE", "LogKaydet", "1");
        c.dm().ReadSetting("Sistem", "Yonetici sifresi", "");
        c.exec("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES('Genel','STOK','Baska modul','x')");
        c.dm().ReadSetting("VEVOVE", "Hesaplama", "KISI");
    }
    void open()
    {
        w = std::make_unique<TFAyarlar>();
        w->show();
        m = w->model();
    }
    QStringList keys() const
    {
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->row(i).ayar;
        return r;
    }
    void set(int row, int col, const QString& v) { m->setData(m->index(row, col), v); }
    void go(int row) { w->DBGrid1->setCurrentIndex(m->index(row, 0)); }
};

}

void TestSystemWindows::settingsGridRows()
{
    SettingsWindow s;
    QVERIFY2(s.c.ok(), qPrintable(s.c.error()));
    s.open();
    QCOMPARE(s.keys(), (QStringList{"LogKaydet", "Hesaplama"}));
    QCOMPARE(s.w->DBGrid1->columnWidth(0), 67);
    QCOMPARE(s.w->DBGrid1->columnWidth(1), 239);

    // A new row belongs to VEVOVE and is stored when the grid leaves it.
    const int before = ayarCount(s.c);
    s.go(1);
    QTest::keyClick(s.w->DBGrid1, Qt::Key_Insert);
    QCOMPARE(s.m->rowCount(), 3);
    QCOMPARE(s.m->row(2).modul, QStringLiteral("VEVOVE"));
    s.set(2, 0, "Genel");
    s.set(2, 1, "Yeni ayar");
    s.set(2, 2, "5");
    s.go(0);
    QCOMPARE(ayarCount(s.c), before + 1);
    QCOMPARE(s.c.dm().ReadSetting("Genel", "Yeni ayar", "yok"), QStringLiteral("5"));
    QVERIFY(!s.m->isDirty(2));

    // A change is read back by the next ReadSetting.
    s.set(0, 2, "0");
    s.go(1);
    QCOMPARE(s.c.dm().ReadSetting("VEVOVE", "LogKaydet", "1"), QStringLiteral("0"));

    // A row without a key is dropped without a word; an old row emptied gets its values back.
    QTest::keyClick(s.w->DBGrid1, Qt::Key_Insert);
    s.set(3, 0, "Genel");
    s.set(3, 2, "deger");
    s.go(0);
    QCOMPARE(s.m->rowCount(), 3);
    s.go(1);
    s.set(1, 1, "");
    s.go(0);
    QCOMPARE(s.m->row(1).ayar, QStringLiteral("Hesaplama"));
    QCOMPARE(ayarCount(s.c), before + 1);
    VERIFY_PROMPTER(s.p);
}

void TestSystemWindows::settingsGridRefusals()
{
    SettingsWindow s;
    QVERIFY2(s.c.ok(), qPrintable(s.c.error()));
    s.open();
    const int before = ayarCount(s.c);
    s.go(1);
    QTest::keyClick(s.w->DBGrid1, Qt::Key_Insert);
    s.set(2, 0, "VEVOVE");
    s.set(2, 1, "LogKaydet");
    s.p.expectWarning(QStringLiteral("zaten var"));
    s.go(0);
    QTest::qWait(10);
    VERIFY_PROMPTER(s.p);
    // The row stays in edit and current.
    QVERIFY(s.m->isDirty(2));
    QCOMPARE(s.w->DBGrid1->currentIndex().row(), 2);
    QCOMPARE(ayarCount(s.c), before);

    // The password row, whatever its case or trailing blanks, is never stored here.
    s.set(2, 0, "Sistem");
    s.set(2, 1, "yonetici SIFRESI ");
    s.p.expectWarning(QStringLiteral("Yonetici sifresi"));
    s.go(0);
    QTest::qWait(10);
    VERIFY_PROMPTER(s.p);
    QVERIFY(s.m->isDirty(2));
    s.set(2, 1, "Başka");
    QVERIFY(s.w->FormCloseQuery());
    QCOMPARE(ayarCount(s.c), before + 1);
    // A renamed old row may not take another row's key either.
    s.go(1);
    s.set(1, 0, "VEVOVE");
    s.set(1, 1, "LogKaydet");
    s.p.expectWarning(QStringLiteral("zaten var"));
    QVERIFY(!s.w->FormCloseQuery());
    VERIFY_PROMPTER(s.p);
    QCOMPARE(s.c.dm().ReadSetting("VEVOVE", "Hesaplama", "?"), QStringLiteral("KISI"));
    // Esc drops the edits of the row.
    s.go(1);
    QTest::keyClick(s.w->DBGrid1, Qt::Key_Escape);
    QCOMPARE(s.m->row(1).ayar, QStringLiteral("Hesaplama"));
    QVERIFY(!s.m->isDirty(1));
}

void TestSystemWindows::settingsGridStaleAndDelete()
{
    SettingsWindow s;
    QVERIFY2(s.c.ok(), qPrintable(s.c.error()));
    s.open();
    // Another workstation changes the row meanwhile: the edit is refused and the rows read again.
    s.set(0, 2, "0");
    QVERIFY(s.c.exec("UPDATE AYAR SET Deger='2' WHERE Ayar='LogKaydet'"));
    s.p.expectWarning(QStringLiteral("başka bir kullanıcı"));
    s.go(1);
    QTest::qWait(10);
    VERIFY_PROMPTER(s.p);
    QCOMPARE(s.c.scalar("SELECT Deger FROM AYAR WHERE Ayar='LogKaydet'").toString(), QStringLiteral("2"));
    QCOMPARE(s.m->row(0).deger, QStringLiteral("2"));

    // Ctrl+Del asks, then deletes.
    s.go(1);
    s.p.expectChoice(2).expectChoice(1);
    QTest::keyClick(s.w->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(s.keys().size(), 2);
    QTest::keyClick(s.w->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    VERIFY_PROMPTER(s.p);
    QCOMPARE(s.keys(), QStringList{"LogKaydet"});
    QCOMPARE(s.c.scalar("SELECT COUNT(*) FROM AYAR WHERE Ayar='Hesaplama'").toInt(), 0);
}

// ---------------------------------------------------------------- menus

void TestSystemWindows::systemMenus()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    DMSTOK = &c.dm();
    TfMainForm f;
    f.StartUpOnShow = false;
    QMenu* sys = f.menu(QStringLiteral("Sistemlemleri1"));
    QVERIFY(sys);
    const QList<QAction*> items = sys->actions();
    QVERIFY(items.size() >= 3);
    QCOMPARE(items[0]->text(), QStringLiteral("Modul ayarları"));
    QVERIFY(items[1]->isSeparator());
    QCOMPARE(items[2]->text(), QStringLiteral("Log Listesi"));
    QAction* reports = f.action(QStringLiteral("Raporlar1"));
    QVERIFY(reports);
    QCOMPARE(reports->text(), QStringLiteral("Raporlar"));

    ScriptedPrompter p;
    p.expectModal(typePassword(QStringLiteral("yanlış"))).expectWarning(QStringLiteral("Yanlis sifre"));
    items[0]->trigger();
    QVERIFY(!f.findMdiChild(QStringLiteral("TFAyarlar")));
    p.expectModal(typePassword(QString()));
    items[0]->trigger();
    VERIFY_PROMPTER(p);
    QVERIFY(qobject_cast<TFAyarlar*>(f.findMdiChild(QStringLiteral("TFAyarlar"))));
}

QTEST_MAIN(TestSystemWindows)
#include "test_systemwindows.moc"

// The windows of the core's system menus: user SQL reports, the audit log list, the administrator
// password and the settings grid.
#include "common/PeakMemory.h"
#include "common/RowsReadWatch.h"
#include "common/ScriptedPrompter.h"
#include "common/SecondWorkstation.h"
#include "common/TestCatalog.h"
#include "common/XlsxReader.h"
#include "core/Clock.h"
#include "core/ReportRows.h"
#include "core/LogFilter.h"
#include "core/StatementHead.h"
#include "core/SettingsModel.h"
#include "core/UserReports.h"
#include "core/db/PasswordHash.h"
#include "core/db/SqliteTempLimit.h"
#include "core/forms/Ayarlar.h"
#include "core/forms/CIKTI.h"
#include "core/forms/LogListe.h"
#include "core/forms/MainForm.h"
#include "core/forms/Raporlar.h"
#include "core/forms/RegisterCoreWindows.h"
#include "core/forms/SifreGir.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridModel.h"
#include "core/ui/GroupedRowsModel.h"
#include "core/ui/DateEdit.h"
#include "setup/Installer.h"
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <sys/stat.h>

namespace {

// Creates the parent folders first, so a name such as "alt/Gizli.SQL" gets its subfolder. Returns
// true only when the file opens and every byte is written; a short write counts as a failure. The
// mkpath result is not checked, because a missing folder makes the open fail anyway.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Collects the column-0 text of each direct child in tree order, so a test can check the order in
// which the window sorted its nodes.
QStringList childTexts(QTreeWidgetItem* root)
{
    QStringList r;
    for (int i = 0; i < root->childCount(); ++i)
        r << root->child(i)->text(0);
    return r;
}

// Gives the grid's column field names in column order. Tests use it to see which result the grid
// shows, or that the previous columns stayed after a refused report.
QStringList fieldsOf(const DataGrid* g)
{
    QStringList r;
    for (const DataGrid::Column& c : g->columns())
        r << c.field;
    return r;
}

// A dataset that is not open yields an empty list, so a stopped or never-run query compares equal
// to QStringList{}. Otherwise each row's value is converted to text.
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
    // A fresh catalog for each test, whose folder holds the "OzelRapor" report files written by
    // add().
    TestCatalog c;
    // Messages and modal windows raised while the test runs must match what was queued on this
    // prompter, and VERIFY_PROMPTER checks that all of them came. The expectMessage calls below
    // match on part of the text: one expects only ":ID, :KIM", another only "syntax".
    ScriptedPrompter p;
    // Owned by the fixture. Calling reset() destroys the window, and the tests then check that the
    // report's own connection went with it.
    std::unique_ptr<TFRaporlar> w;

    // Sets DMSTOK before any window exists, so open() must come after construction.
    Reports() { DMSTOK = &c.dm(); }
    QString file(const QString& name) const { return c.path(QStringLiteral("OzelRapor/") + name); }
    bool add(const QString& name, const QString& sql) { return writeFile(file(name), sql.toUtf8()); }
    // Building a new window replaces any earlier one, which unique_ptr destroys. A test can call
    // open() again after changing the folder and get a freshly read tree.
    void open()
    {
        w = std::make_unique<TFRaporlar>();
        w->show();
    }
    // The node is looked up by its shown name, with true as the third argument. Making it the
    // current item is what runs the report in these tests. A failed QVERIFY2 returns only from
    // this helper: the calling test goes on, but is already marked failed.
    void choose(const QString& name)
    {
        QTreeWidgetItem* n = TFRaporlar::FindTreeNode(w->lstRaporlar, name, true);
        QVERIFY2(n, qPrintable(name));
        w->lstRaporlar->setCurrentItem(n);
    }
    // Reads the field from QSorgu, the dataset that a chosen report fills.
    QStringList shown(const QString& field) { return column(c.dm().QSorgu, field); }
};

// LOG rows for the searches: Turkish letters, a quote and the LIKE wildcards in the texts.
bool addLogRows(TestCatalog& c)
{
    // Rows get LOGID 1 to 5 in this order, and the search tests rely on that. The texts carry
    // dotted İ, dotless ı, a quote doubled as SQL requires, '%', '_' and brackets. KAYITNO values
    // 12, 120, 7, 312 and 5 let a "contains 12" search hit rows 1, 2 and 4.
    const QStringList rows = {
        "'2026-03-01','1: ALİ:','B_Rez','12','ADI: Işık --> ışık/ '",
        "'2026-03-02','2: VELİ:','B_Kasa','120','ACIKLAMA: O''Neil --> x/ '",
        "'2026-03-03','1: ALİ:','B_Iptal','7','%50 indirim'",
        "'2026-03-04','3: AYŞE:','DEPARTMAN','312','a_b [x] ara'",
        "'2026-03-05','ali','B_Rez','5','İSTANBUL'",
    };
    // Stops at the first failed insert and returns false. Rows inserted before it stay.
    for (const QString& r : rows)
        if (!c.exec(QStringLiteral("INSERT INTO LOG(TARIH,KULLANICI,TABLO,KAYITNO,DEGISIKLIK) VALUES(%1)").arg(r)))
            return false;
    return true;
}

// Answers the password window: types the text and presses "Onayla", or presses "Vazgec".
std::function<int(QWidget*)> typePassword(const QString& text, bool cancel = false)
{
    // Captures the text and the cancel flag by value, because the handler runs later, when the
    // prompter meets the modal window.
    return [=](QWidget* w) {
        auto* d = qobject_cast<TFSifreGir*>(w);
        // Any other kind of modal window is answered as rejected without being touched.
        if (!d)
            return int(QDialog::Rejected);
        d->txtPass->setText(text);
        // The click runs the dialog's own accept or reject, and its result code is read
        // afterwards, so the handler returns what the dialog decided.
        QTest::mouseClick(cancel ? d->btnCancel : d->btnOk, Qt::LeftButton);
        return d->result();
    };
}

// Counts every AYAR row. The settings tests compare this before and after an edit to see whether a
// row was stored.
int ayarCount(TestCatalog& c) { return c.scalar(QStringLiteral("SELECT COUNT(*) FROM AYAR")).toInt(); }

}

// A Qt Test class. Each private slot is one test, and a slot ending in _data supplies the rows
// that the slot of the same name fetches with QFETCH.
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
    void reportFailuresReadTrue_data();
    void reportFailuresReadTrue();
    void reportPrintGroupAndRights();
    void longReportStopsOnVazgec();
    void longResultKeepsItsFirstRows();
    void reportExportWritesTheRowsShown();
    void reportRowsBounded_data();
    void reportRowsBounded();
    void reportFileLimits();
    void reportStatementHead_data();
    void reportStatementHead();
    void withReportFilteredSortedGrouped();
    void groupingAReportIsAReportRead();
    void reportTempFilesBounded();
    void longCallsEndWithinTheValueBound_data();
    void longCallsEndWithinTheValueBound();
    void tokenizerOffOnEveryConnection();
    void reportErrorTexts_data();
    void reportErrorTexts();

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
    // Windows must be registered before any test builds one. Today is fixed, so date edits open on
    // a known day and date filters give fixed answers.
    RegisterCoreWindows();
    Clock::setToday(QDate(2026, 3, 15));
}

// ---------------------------------------------------------------- user reports

void TestSystemWindows::reportTreeListsTheFolder()
{
    // A failed catalog setup stops the test here with the catalog's own error text.
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // The extension is matched in any letter case. The .txt file, the file ending in .bak and the
    // file in the subfolder "alt" stay out of the tree.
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
    // The order is not code-point order, which would give Anket, Satış, Ödeme, çalışan, since S <
    // Ö < ç there. The names are sorted with ç placed after A and Ö placed before S.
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
    // The node was listed while the file still existed. Choosing it now finds nothing on disk.
    QVERIFY(QFile::remove(r.file("Kayıp.SQL")));
    r.p.expectWarning(QStringLiteral("Kayıp isimli rapor bulunamadi"));
    r.choose("Kayıp");
    VERIFY_PROMPTER(r.p);
    // The caption falls back to the window's own title, and the window stays usable after the
    // warning.
    QCOMPARE(r.w->pnlCapt->text(), QStringLiteral("Raporlar"));
    QVERIFY(r.w->isEnabled());
}

void TestSystemWindows::resultColumnsAndDateFilter()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // The Tarih column mixes plain days with a value that carries an evening time on the fixed
    // today. This shows whether a day filter treats its end day as a whole day.
    QVERIFY(r.add("Tarihli.SQL", "SELECT 1 AS NO, 'Ali' AS ADI, '2026-03-14' AS Tarih "
                                 "UNION ALL SELECT 2, 'Veli', '2026-03-15T18:30:00' "
                                 "UNION ALL SELECT 3, 'Ayşe', '2026-03-16' "
                                 "UNION ALL SELECT 4, 'Can', '2026-03-15' ORDER BY NO"));
    QVERIFY(r.add("Sade.SQL", "SELECT 'x' AS AD"));
    r.open();
    // No report has run yet, so there is no date column to filter on.
    QVERIFY(r.w->PFiltre->isHidden());
    r.choose("Tarihli");
    QCOMPARE(fieldsOf(r.w->cxGrid1), (QStringList{"NO", "ADI", "Tarih"}));
    // The result has a column named Tarih, and its visibility shows the date filter checks the
    // name without regard to letter case.
    QVERIFY(r.w->PFiltre->isVisible());
    QCOMPARE(r.w->DateEdit1->date(), QDate(2026, 3, 15));
    QCOMPARE(r.shown("NO"), (QStringList{"1", "2", "3", "4"}));

    // Both days whole: the evening of the last day stays.
    r.w->DateEdit1->setDate(QDate(2026, 3, 14));
    r.w->DateEdit2->setDate(QDate(2026, 3, 15));
    QTest::mouseClick(r.w->AdvGlowButton1, Qt::LeftButton);
    QCOMPARE(r.shown("NO"), (QStringList{"1", "2", "4"}));
    // The second button removes the date filter, so all four rows come back.
    QTest::mouseClick(r.w->AdvGlowButton2, Qt::LeftButton);
    QCOMPARE(r.shown("NO"), (QStringList{"1", "2", "3", "4"}));
    QTest::mouseClick(r.w->AdvGlowButton1, Qt::LeftButton);
    QCOMPARE(r.shown("NO").size(), 3);

    // The next report runs without it; a result without TARIH hides the date filter.
    r.choose("Sade");
    QCOMPARE(fieldsOf(r.w->cxGrid1), QStringList{"AD"});
    QVERIFY(r.w->PFiltre->isHidden());
    QVERIFY(r.w->cxGrid1->filterText().isEmpty());
    // Coming back to the first report runs it fresh, so all four rows are shown again.
    r.choose("Tarihli");
    QCOMPARE(r.shown("NO").size(), 4);
    VERIFY_PROMPTER(r.p);
}

void TestSystemWindows::writingReportChangesNothing_data()
{
    QTest::addColumn<QString>("sql");
    // Every refused case expects -1. The accepted ones expect the one LOG row that the test
    // inserts before choosing the report.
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
    // A line comment, a block comment that holds a DELETE, a ';' inside a string and a trailing
    // ';' must not trip the check. Identifiers quoted with "" and [] also stay accepted.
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
    // One LOG row exists before the report, so a read returns 1 and a count of 1 afterwards shows
    // nothing was deleted or added.
    QVERIFY(r.c.exec("INSERT INTO LOG(KULLANICI,DEGISIKLIK) VALUES('1: ALİ:','önce')"));
    // Reading with a default leaves a LogKaydet row of value 1 in AYAR, which the settings grid
    // tests below also rely on. The UPDATE case then has a stored value whose survival can be
    // checked.
    r.c.dm().ReadSetting("VEVOVE", "LogKaydet", "1");
    QVERIFY(r.add("Ilk.SQL", "SELECT 1 AS ILK"));
    QVERIFY(r.add("Yazan.SQL", sql));
    // "Ilk" runs first so the grid has columns, and a refused report can be seen to leave them in
    // place.
    r.open();
    r.choose("Ilk");
    // Only the heading line is matched. A refused report raises exactly one message, and an
    // accepted one raises none.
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
    // Destroying the window must close the report connection. Every connection name containing
    // ":rapor" has to be gone afterwards.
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
    // The second workstation opens the same catalog with a zero busy timeout, so any lock still
    // held fails the insert at once instead of waiting.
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
    // Verdicts are stored as int, so the data column holds a plain type that QCOMPARE can compare
    // with the cast result.
    const int runs = int(ReportText::Runs), empty = int(ReportText::Empty), refused = int(ReportText::Refused);
    QTest::newRow("select") << "SELECT * FROM B_Rez" << false << runs << "";
    QTest::newRow("blanks and comments only") << "  -- yok\n/* boş */\n" << false << empty << "";
    QTest::newRow("nothing") << "" << true << empty << "";
    // A string literal in front is not a statement keyword, so the text is refused.
    QTest::newRow("literal first") << "'SELECT'" << false << refused << "SELECT veya WITH";
    // A leading parenthesis is skipped while the first keyword is looked for, so a bracketed
    // SELECT runs.
    QTest::newRow("parenthesis first") << "(SELECT 1)" << false << runs << "";
    QTest::newRow("parenthesis before a write") << "(DELETE FROM LOG)" << true << refused << "SELECT veya WITH";
    QTest::newRow("typing error") << "SELEC * FROM LOG" << false << refused << "SELECT veya WITH";
    // Empty statements and a trailing comment after the last ';' do not count as a second
    // statement.
    QTest::newRow("trailing semicolons") << "SELECT 1;; ;\n-- son\n" << false << runs << "";
    QTest::newRow("second statement") << "SELECT 1;SELECT 2" << false << refused << "tek bir cümle";
    QTest::newRow("semicolon in a name") << "SELECT [a;b], `c;d` FROM T" << false << runs << "";
    // An unclosed block comment swallows the rest of the text, so the DELETE inside it is never
    // read as a statement.
    QTest::newRow("unclosed comment hides nothing") << "SELECT 1 /* ; DELETE FROM LOG" << false << runs << "";
    QTest::newRow("server: revert") << "SELECT 1 AS A REVERT" << true << refused << "REVERT";
    QTest::newRow("server: execute as") << "SELECT 1\nEXECUTE  AS USER = 'dbo'" << true << refused << "EXECUTE AS";
    QTest::newRow("server: exec as") << "WITH a AS (SELECT 1 AS X) SELECT X FROM a exec as login='sa'" << true << refused << "EXECUTE AS";
    QTest::newRow("server: commit") << "SELECT 1 COMMIT" << true << refused << "COMMIT";
    // GO is recognised on a line of its own, in lower case and with blanks around it.
    QTest::newRow("server: second batch") << "SELECT 1\n  go  \nDELETE FROM LOG" << true << refused << "GO";
    QTest::newRow("server: words in literals and names") << "SELECT N'REVERT' AS [COMMIT], 'EXECUTE AS' AS \"GO\"" << true << runs << "";
    // T-SQL block comments nest, so the REVERT sits inside the outer comment and is ignored.
    QTest::newRow("server: nested comment") << "SELECT 1 /* a /* b */ REVERT */" << true << runs << "";
    QTest::newRow("server: execute alone") << "SELECT 1 AS EXECUTED" << true << runs << "";
    // The same word is refused for the server but is only an alias in SQLite, so the dialect
    // decides the keyword list.
    QTest::newRow("sqlite: REVERT is a name") << "SELECT 1 AS REVERT" << false << runs << "";
    // A T-SQL batch runs its statements one after another without a ';'.
    QTest::newRow("server: delete after a select") << "SELECT 1 AS A DELETE FROM LOG" << true << refused << "DELETE";
    QTest::newRow("server: transaction and table lock")
        << "SELECT 1 AS A BEGIN TRAN SELECT TOP 1 * FROM B_Rez WITH (TABLOCKX, HOLDLOCK)" << true << refused << "BEGIN";
    QTest::newRow("server: lock hint alone") << "SELECT * FROM B_Rez WITH (UPDLOCK)" << true << refused << "UPDLOCK";
    QTest::newRow("server: lock hints, lower case") << "select * from B_Rez with (xlock, rowlock)" << true << refused << "XLOCK";
    QTest::newRow("server: page lock") << "SELECT * FROM B_Rez WITH (PAGLOCK)" << true << refused << "PAGLOCK";
    QTest::newRow("server: isolation hints") << "SELECT * FROM B_Rez WITH (SERIALIZABLE)" << true << refused << "SERIALIZABLE";
    QTest::newRow("server: repeatable read") << "SELECT * FROM B_Rez WITH (REPEATABLEREAD)" << true << refused << "REPEATABLEREAD";
    QTest::newRow("server: table lock") << "SELECT * FROM B_Rez WITH (TABLOCK)" << true << refused << "TABLOCK";
    QTest::newRow("server: rollback") << "SELECT 1 AS A ROLLBACK" << true << refused << "ROLLBACK";
    QTest::newRow("server: save point") << "SELECT 1 AS A SAVE TRANSACTION s" << true << refused << "SAVE";
    QTest::newRow("server: waitfor") << "SELECT 1 AS A WAITFOR DELAY '01:00:00'" << true << refused << "WAITFOR";
    QTest::newRow("server: exec of a text") << "SELECT 1 AS A EXEC('DELETE FROM LOG')" << true << refused << "EXEC";
    QTest::newRow("server: execute a procedure") << "SELECT 1 AS A EXECUTE sp_who" << true << refused << "EXECUTE";
    QTest::newRow("server: set") << "SELECT 1 AS A SET LOCK_TIMEOUT -1" << true << refused << "SET";
    QTest::newRow("server: select into") << "SELECT * INTO YEDEK FROM LOG" << true << refused << "INTO";
    QTest::newRow("server: writing CTE") << "WITH x AS (SELECT 1 AS A) DELETE FROM LOG" << true << refused << "DELETE";
    QTest::newRow("server: update") << "SELECT 1 AS A UPDATE AYAR SET Deger='x'" << true << refused << "UPDATE";
    QTest::newRow("server: insert") << "WITH x AS (SELECT 1 AS A) INSERT INTO LOG(KULLANICI) SELECT 'x'" << true << refused << "INSERT";
    QTest::newRow("server: merge") << "SELECT 1 AS A MERGE LOG USING B_Rez ON 1=0 WHEN NOT MATCHED THEN INSERT DEFAULT VALUES"
                                   << true << refused << "MERGE";
    QTest::newRow("server: truncate") << "SELECT 1 AS A TRUNCATE TABLE LOG" << true << refused << "TRUNCATE";
    QTest::newRow("server: drop") << "SELECT 1 AS A DROP TABLE LOG" << true << refused << "DROP";
    QTest::newRow("server: create") << "SELECT 1 AS A CREATE TABLE Y(A INT)" << true << refused << "CREATE";
    QTest::newRow("server: alter") << "SELECT 1 AS A ALTER TABLE LOG ADD Y INT" << true << refused << "ALTER";
    QTest::newRow("server: grant") << "SELECT 1 AS A GRANT SELECT ON LOG TO public" << true << refused << "GRANT";
    QTest::newRow("server: declare") << "SELECT 1 AS A DECLARE @x INT" << true << refused << "DECLARE";
    QTest::newRow("server: another source") << "SELECT * FROM OPENROWSET('SQLNCLI', 'x', 'SELECT 1')" << true << refused << "OPENROWSET";
    QTest::newRow("server: the words quoted, bracketed, in literals and comments")
        << "SELECT [SET], \"BEGIN\" AS [TRAN], N'DELETE FROM LOG WAITFOR' AS Yazi -- EXEC sp_who\n"
           "FROM B_Rez WITH (NOLOCK) /* BEGIN TRAN UPDLOCK */"
        << true << runs << "";
    // KÜSET and İNTO contain SET and INTO only as parts of longer names, so keywords are matched
    // as whole words.
    QTest::newRow("server: a word inside a Turkish name") << "SELECT 1 AS KÜSET, 2 AS İNTO" << true << runs << "";
    QTest::newRow("server: paging") << "SELECT ID FROM B_Rez ORDER BY ID OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY" << true << runs << "";
    // Both function names are refused as calls on SQLite: load_extension is caught in upper case
    // and with a blank before its parenthesis. The same name used only as a column alias runs.
    QTest::newRow("sqlite: tokenizer") << "SELECT fts3_tokenizer('simple') AS P" << false << refused << "fts3_tokenizer";
    QTest::newRow("sqlite: extension") << "SELECT LOAD_EXTENSION ('x.so') AS P" << false << refused << "load_extension";
    QTest::newRow("sqlite: a column named like it") << "SELECT 1 AS fts3_tokenizer" << false << runs << "";
    // Reads that are no more than reads.
    QTest::newRow("server: ;WITH") << ";WITH x AS (SELECT 1 AS A) SELECT A FROM x" << true << runs << "";
    QTest::newRow("sqlite: ;WITH") << " ;WITH x AS (SELECT 1 AS A) SELECT A FROM x;" << false << runs << "";
    QTest::newRow("server: selects in parentheses") << "(SELECT 1 AS A) UNION ALL (SELECT 2)" << true << runs << "";
    QTest::newRow("server: names that are no keywords")
        << "SELECT 1 AS Enable, 2 AS Disable, 3 AS Serializable, t.TabLockX FROM B_Rez t" << true << runs << "";
    // Dotless ı must not be folded to i, so ıf, ınto and sıt are not the keywords IF, INTO and
    // SET.
    QTest::newRow("server: Turkish dotless i") << "SELECT 1 AS ıf, 2 AS ınto, 3 AS sıt" << true << runs << "";
    // ... and what stays refused.
    QTest::newRow("server: ;WITH, then a second statement") << ";WITH x AS (SELECT 1 AS A) SELECT A FROM x; DELETE FROM LOG"
                                                             << true << refused << "tek bir cümle";
    // Leading semicolons are skipped, and the first real keyword, DELETE, is what gets refused.
    QTest::newRow("server: leading ; before a write") << ";;DELETE FROM LOG" << true << refused << "SELECT veya WITH";
    QTest::newRow("server: disable trigger") << "SELECT 1 AS A DISABLE TRIGGER ALL ON LOG" << true << refused << "DISABLE";
    QTest::newRow("server: enable trigger") << "SELECT 1 AS A enable trigger ALL ON LOG" << true << refused << "ENABLE";
    QTest::newRow("server: serializable after another hint") << "SELECT * FROM B_Rez WITH (NOLOCK, Serializable)" << true << refused
                                                             << "SERIALIZABLE";
    // A table hint in parentheses without WITH is caught as well.
    QTest::newRow("server: old-style hint") << "SELECT * FROM B_Rez (TABLOCKX)" << true << refused << "TABLOCKX";
    QTest::newRow("server: alias then hint") << "SELECT * FROM B_Rez AS r WITH (UPDLOCK)" << true << refused << "UPDLOCK";
    // The ODBC driver rewrites escapes before the server sees them: "DEL{x ETE" would arrive as DELETE.
    QTest::newRow("server: escape inside a word") << "SELECT 1 AS A DEL{x ETE FROM LOG}" << true << refused << "süslü parantez";
    QTest::newRow("server: call escape") << "SELECT 1 AS A {call xp_cmdshell('dir')}" << true << refused << "süslü parantez";
    QTest::newRow("server: closing brace alone") << "SELECT 1 AS A }" << true << refused << "süslü parantez";
    // Braces are refused for SQLite too, outside comments and literals.
    QTest::newRow("sqlite: escape") << "SELECT {fn NOW()} AS A" << false << refused << "süslü parantez";
    QTest::newRow("server: braces in literals and names") << "SELECT N'{x b}' AS [{d}], '{call x}' AS \"{fn}\" FROM B_Rez" << true
                                                          << runs << "";
    // FreeTDS reads no nested comment: "*{x /" would become "*/" there and end the comment early.
    QTest::newRow("server: braces in a comment") << "SELECT 1 AS A /* /* */ *{x / DELETE FROM LOG -- }" << true << refused
                                                 << "süslü parantez";
    QTest::newRow("server: brace in a line comment") << "SELECT 1 AS A -- {x\n" << true << refused << "süslü parantez";
    // In SQLite, braces inside comments are harmless and the text runs, unlike the server rows
    // above.
    QTest::newRow("sqlite: braces in a comment") << "SELECT 1 AS A /* {x } */ -- {\n" << false << runs << "";
}

void TestSystemWindows::reportTextCheck()
{
    QFETCH(QString, sql);
    QFETCH(bool, server);
    QFETCH(int, verdict);
    QFETCH(QString, why);
    QString said;
    // The dialect is chosen from the row's server flag. The explanation comes back through the
    // third argument.
    QCOMPARE(int(CheckReportText(sql, server ? Dialect::Engine::SQLServer : Dialect::Engine::SQLite, &said)), verdict);
    // An empty "why" is contained in any text, so rows that run pass this line whatever is said.
    QVERIFY2(said.contains(why), qPrintable(said));
}

void TestSystemWindows::reportReloadsOnItsConnection()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // The LOG rows give five lines, two of them with TABLO B_Rez, for the filter and sort steps
    // below.
    QVERIFY(addLogRows(r.c));
    QVERIFY(r.add("Gunluk.SQL", "SELECT LOGID, KULLANICI, TABLO, TARIH FROM LOG ORDER BY LOGID"));
    r.open();
    r.choose("Gunluk");
    QCOMPARE(r.shown("TABLO").size(), 5);
    // The report dataset sits on a connection other than the catalog's main one. That connection
    // is read-only and offers no extra reader.
    DbConnection* report = r.c.dm().QSorgu->connection();
    QVERIFY(report != &r.c.Conn());
    QVERIFY(report->isReadOnly());
    QVERIFY(!report->openReader());  // a long read stays on the guarded connection too
    // Statements are counted separately on the main connection, its list reader and the report
    // connection, to prove which one each reload used.
    RowsReadWatch own(r.c.Conn().db()), reader(r.c.Conn().readerDb()), guarded(report->db());
    QVERIFY(own.ok() && reader.ok() && guarded.ok());
    // "B_R" on TABLO keeps rows 1 and 5, the two B_Rez rows.
    r.w->cxGrid1->setFilterRowText(QStringLiteral("TABLO"), QStringLiteral("B_R"));
    QCOMPARE(r.shown("TABLO"), (QStringList{"B_Rez", "B_Rez"}));
    // Descending LOGID puts row 5 ("ali") before row 1.
    r.w->cxGrid1->setSort(QStringLiteral("LOGID"), Qt::DescendingOrder);
    QCOMPARE(r.shown("KULLANICI"), (QStringList{"ali", "1: ALİ:"}));
    // A range covering only the first two days leaves row 1 as the one B_Rez row.
    r.w->DateEdit1->setDate(QDate(2026, 3, 1));
    r.w->DateEdit2->setDate(QDate(2026, 3, 2));
    QTest::mouseClick(r.w->AdvGlowButton1, Qt::LeftButton);
    QCOMPARE(r.shown("TABLO"), QStringList{"B_Rez"});
    // Clearing the date filter keeps the grid's TABLO filter, so the two B_Rez rows return.
    QTest::mouseClick(r.w->AdvGlowButton2, Qt::LeftButton);
    QCOMPARE(r.shown("TABLO").size(), 2);
    // The filter, sort, date filter and clear each reran the report on its own connection, and the
    // other two connections saw nothing.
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
    // readfile and writefile are unknown functions on the report connection. Each fails with its
    // own Turkish line.
    QVERIFY(r.add("Okuyan.SQL", "SELECT readfile('/etc/passwd') AS A"));
    QVERIFY(r.add("Yazan.SQL", "SELECT writefile('x.txt', 'y') AS A"));
    QVERIFY(r.add("Sutun.SQL", "SELECT ADII FROM B_Rez"));
    // An empty file and one holding only a comment both get the "empty" message instead of a
    // database error.
    QVERIFY(r.add("Bos.SQL", ""));
    QVERIFY(r.add("Yorum.SQL", "-- yapılacak\n"));
    r.open();
    r.choose("Ilk");
    // The heading names the report, a Turkish line says what went wrong, the database's line stays.
    const QList<QPair<QString, QString>> failures = {
        {"Rapor çalıştırılamadı: Yazim.SQL\nRaporda adı geçen B_Rezz tablosu veritabanında yok", "no such table: B_Rezz"},
        {"Rapor çalıştırılamadı: Okuyan.SQL\nRaporda veritabanının tanımadığı bir işlev var: readfile", "no such function: readfile"},
        {"Rapor çalıştırılamadı: Yazan.SQL\nRaporda veritabanının tanımadığı bir işlev var: writefile", "no such function: writefile"},
        {"Rapor çalıştırılamadı: Sutun.SQL\nRaporda adı geçen ADII sütunu yok", "no such column: ADII"},
    };
    // Messages are queued in the order the reports are chosen below.
    for (const auto& f : failures)
        r.p.expectMessage(f.first);
    r.p.expectMessage(QStringLiteral("Rapor dosyası boş: Bos.SQL")).expectMessage(QStringLiteral("Rapor dosyası boş: Yorum.SQL"));
    for (const QString& name : {"Yazim", "Okuyan", "Yazan", "Sutun", "Bos", "Yorum"})
        r.choose(name);
    VERIFY_PROMPTER(r.p);
    for (int i = 0; i < failures.size(); ++i)
        QVERIFY2(r.p.texts().at(i).section(QLatin1Char('\n'), 2).startsWith(failures[i].second), qPrintable(r.p.texts().at(i)));
    // No message may send the user to the installation for a fault in the report text.
    for (const QString& text : r.p.texts())
        QVERIFY2(!text.contains(QStringLiteral("kurulum")), qPrintable(text));
    QVERIFY(r.w->isEnabled());
    // After six failures the grid still shows the result of "Ilk".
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
    // The parameter report is stopped with a message listing its unbound names. The misspelt FROM
    // gives the database's "syntax" text. The window stays enabled after each.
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
    // The encoder exists only when Qt was built with this codec. The check makes a missing codec
    // fail here instead of writing an empty file.
    QStringEncoder cp1254("windows-1254");
    QVERIFY(cp1254.isValid());
    // Without a byte-order mark, the file in this legacy Turkish code page must still read as the
    // same letters.
    const QByteArray old = cp1254.encode(QStringLiteral("SELECT 'Şişli Çağlayan ığüö' AS ILCE"));
    QVERIFY(writeFile(r.file("Eski.SQL"), old));
    // The three bytes are the UTF-8 byte-order mark. They must be skipped and not reach the SQL
    // text.
    QVERIFY(writeFile(r.file("Yeni.SQL"), QByteArray("\xEF\xBB\xBF") + QStringLiteral("SELECT 'Şişli' AS ILCE").toUtf8()));
    // Saved as "Unicode" by a Windows editor: UTF-16 after its byte-order mark, either byte order.
    const QString wide = QStringLiteral("SELECT 'Üsküdar 💐' AS ILCE");
    QStringEncoder le(QStringConverter::Utf16LE), be(QStringConverter::Utf16BE);
    QVERIFY(writeFile(r.file("Genis.SQL"), QByteArray("\xFF\xFE") + le.encode(wide)));
    QVERIFY(writeFile(r.file("GenisBE.SQL"), QByteArray("\xFE\xFF") + be.encode(wide)));
    // UTF-16 without its mark is refused with an encoding message, not run as garbled SQL.
    QVERIFY(writeFile(r.file("Isaretsiz.SQL"), le.encode(wide)));
    r.open();
    r.choose("Eski");
    QCOMPARE(r.shown("ILCE"), QStringList{"Şişli Çağlayan ığüö"});
    r.choose("Yeni");
    QCOMPARE(r.shown("ILCE"), QStringList{"Şişli"});
    for (const char* name : {"Genis", "GenisBE"}) {
        r.choose(QString::fromLatin1(name));
        // The flower emoji is outside the BMP, so it checks that surrogate pairs survive both
        // UTF-16 byte orders.
        QCOMPARE(r.shown("ILCE"), QStringList{"Üsküdar 💐"});
    }
    // Without its mark the encoding is named as the problem, not the query.
    r.p.expectMessage(QStringLiteral("Rapor çalıştırılamadı: Isaretsiz.SQL\nRapor dosyasının karakter kodlaması okunamadı"));
    r.choose("Isaretsiz");
    VERIFY_PROMPTER(r.p);
}

void TestSystemWindows::reportFailuresReadTrue_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("line");  // the Turkish line under the report's name
    // Joins n copies of the part with %1 replaced by the index. For example ("1 AS C%1", 3, ", ")
    // gives "1 AS C0, 1 AS C1, 1 AS C2".
    const auto repeated = [](const QString& part, int n, const QString& separator) {
        QStringList parts;
        for (int i = 0; i < n; ++i)
            parts << part.arg(i);
        return parts.join(separator);
    };
    QTest::newRow("malformed JSON is no damaged file") << "SELECT json('{') AS A" << "geçerli bir JSON metni değil";
    // 900 nested parentheses on each side of 1.
    QTest::newRow("deep parentheses") << "SELECT " + QString(900, QLatin1Char('(')) + "1" + QString(900, QLatin1Char(')')) + " AS A"
                                      << "çok derin iç içe";
    // One leading SELECT plus 600 joined ones, 601 compound terms in all.
    QTest::newRow("many compound terms") << "SELECT 1 AS A UNION ALL " + repeated("SELECT %1", 600, " UNION ALL ")
                                         << "birleştirilen SELECT sayısı";
    QTest::newRow("many columns") << "SELECT " + repeated("1 AS C%1", 2100, ", ") << "çok sütun";
    // 65 aliased copies of LOG, one more than the 64 tables named in the expected line.
    QTest::newRow("many tables") << "SELECT 1 AS A FROM " + repeated("LOG t%1", 65, ", ") << "en çok 64 tablo";
    for (const char* pragma : {"user_version", "database_list", "function_list"})
        QTest::addRow("pragma_%s", pragma) << QStringLiteral("SELECT * FROM pragma_%1").arg(QLatin1String(pragma))
                                           << QStringLiteral("pragma_%1 kullanılamaz: veritabanının ayarlarını").arg(QLatin1String(pragma));
}

// A report that fails says in Turkish why, and never that the catalog file is damaged when it is not.
void TestSystemWindows::reportFailuresReadTrue()
{
    QFETCH(QString, sql);
    QFETCH(QString, line);
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(r.add("Hatali.SQL", sql));
    QVERIFY(r.add("Dizi.SQL", "SELECT value AS V FROM json_each('[1,2]')"));
    r.open();
    r.p.expectMessage(QStringLiteral("Rapor çalıştırılamadı: Hatali.SQL\n"));
    r.choose("Hatali");
    VERIFY_PROMPTER(r.p);
    // The failure message is the last text the prompter received.
    const QString said = r.p.texts().constLast();
    QVERIFY2(said.section(QLatin1Char('\n'), 1, 1).contains(line), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("bozuk")), qPrintable(said));
    // A table-valued function that only reads runs on the same guarded connection.
    r.choose("Dizi");
    QCOMPARE(r.shown("V"), (QStringList{"1", "2"}));
    VERIFY_PROMPTER(r.p);
}

void TestSystemWindows::reportPrintGroupAndRights()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(r.add("Ciro.SQL", "SELECT 1 AS A"));
    r.open();
    QStringList groups;
    // Records the title that the print window TFCIKTI shows. Returning 0 closes that modal as the
    // handler's answer.
    auto capture = [&](QWidget* w) {
        groups << qobject_cast<TFCIKTI*>(w)->P_BASLIK->text();
        return 0;
    };
    // Two print windows are expected: one before any report is chosen and one after.
    r.p.expectModal(capture).expectModal(capture);
    QTest::mouseClick(r.w->BTN_YAZDIR, Qt::LeftButton);
    r.choose("Ciro");
    QTest::mouseClick(r.w->BTN_YAZDIR, Qt::LeftButton);
    VERIFY_PROMPTER(r.p);
    // With no report chosen, the title is the window's own caption. Afterwards it is the report's
    // name.
    QCOMPARE(groups, (QStringList{"Raporlar", "Ciro"}));
    // TBLBASLIK is left not open once printing is over.
    QVERIFY(!r.c.dm().TBLBASLIK.open);

    // A user holding only the list right gets a warning for both printing and the Excel export.
    QVERIFY(r.c.addUser("7", "SINIRLI", QString(), false, {"Rapor:LISTE"}));
    r.c.loginAs("7", "SINIRLI", false);
    r.p.reset();
    r.p.expectWarning(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."))
        .expectWarning(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
    QTest::mouseClick(r.w->BTN_YAZDIR, Qt::LeftButton);
    QTest::mouseClick(r.w->btn_Excele, Qt::LeftButton);
    VERIFY_PROMPTER(r.p);
}

// Presses the waiting panel's "Vazgeç" (or the window's "Kapat") once, as soon as a statement has
// run long enough for the panel to offer it. A press that did not stop it leaves the test hanging.
class PressWhenOffered {
public:
    // A 20 ms timer polls until the waiting panel's button is visible. It fires while the report's
    // wait keeps the event loop turning, then presses once and stops, so presses() is at most 1.
    // The timer dies with this object at the end of the test's block, so later reports run without
    // a press.
    PressWhenOffered(TFRaporlar* w, QPushButton* button)
    {
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, w, button] {
            if (!w->btnVazgec->isVisible())
                return;
            m_timer.stop();
            ++m_presses;
            // For the close case, the window's close() is called instead of a click.
            if (button == w->btn_Kapat)
                w->close();  // the panel covers the button: the window's own close, as Escape or its title bar
            else
                QTest::mouseClick(button, Qt::LeftButton);
        });
        m_timer.start(20);
    }
    int presses() const { return m_presses; }

private:
    QTimer m_timer;
    int m_presses = 0;
};

// A recursive CTE with no stop. chopped(2) removes the trailing ") " so a LIMIT can go inside the
// CTE. Its text ends in "FROM c) "; chopped gives "...FROM c", and adding " LIMIT 1000) " closes
// it with a bound.
const QString kEndless = QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c) ");

void TestSystemWindows::longReportStopsOnVazgec()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(r.add("Ilk.SQL", "SELECT 1 AS ILK"));
    // Endless and never a row: only "Vazgeç" ends it.
    QVERIFY(r.add("Sonsuz.SQL", kEndless + "SELECT n FROM c WHERE n = 0"));
    r.open();
    r.choose("Ilk");
    {
        // The press object must exist before choose(), because choose() returns only after the
        // statement has stopped.
        PressWhenOffered vazgec(r.w.get(), r.w->btnVazgec);
        r.choose("Sonsuz");
        QCOMPARE(vazgec.presses(), 1);
    }
    VERIFY_PROMPTER(r.p);  // asked for: no message
    // The caption shows the stopped report, not the previous one.
    QCOMPARE(r.w->pnlCapt->text(), QStringLiteral("Sonsuz"));
    // A stopped report leaves no rows and no columns.
    QVERIFY(!r.c.dm().QSorgu->isOpen());
    QCOMPARE(r.c.dm().QSorgu->rowCount(), 0);
    QVERIFY(fieldsOf(r.w->cxGrid1).isEmpty());
    // The status line says the report was stopped. It stays visible until another report runs.
    QVERIFY(r.w->lblRaporDurumu->isVisible());
    QVERIFY2(r.w->lblRaporDurumu->text().contains(QStringLiteral("durduruldu")), qPrintable(r.w->lblRaporDurumu->text()));
    // The waiting panel and its button are gone, and the tree and close button work again.
    QVERIFY(r.w->PBekleme->isHidden());
    QVERIFY(r.w->btnVazgec->isHidden());
    QVERIFY(r.w->lstRaporlar->isEnabled() && r.w->btn_Kapat->isEnabled());
    // The window goes on: the next report runs and the line goes.
    r.choose("Ilk");
    QCOMPARE(r.shown("ILK"), QStringList{"1"});
    QVERIFY(r.w->lblRaporDurumu->isHidden());

    // Closed while it runs: the statement stops and the window closes once it is over.
    {
        PressWhenOffered close(r.w.get(), r.w->btn_Kapat);
        r.choose("Sonsuz");
        QCOMPARE(close.presses(), 1);
    }
    // The close is carried out only after the statement ends, so the test waits for it.
    QTRY_VERIFY(!r.w->isVisible());
    VERIFY_PROMPTER(r.p);
    // Resetting after the close destroys the window together with its report connection.
    r.w.reset();
    // The report's connection closed with the window; the catalog is written as before.
    QVERIFY(r.c.dm().WriteLog("1", "SIL", "B_Rez", "x", "sonra"));
}

void TestSystemWindows::longResultKeepsItsFirstRows()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // 10^8 rows, and one without an end: the first 100.000 of each are shown.
    QVERIFY(r.add("Uzun.SQL", kEndless.chopped(2) + " LIMIT 100000000) SELECT n, 'satır ' || n AS AD FROM c"));
    QVERIFY(r.add("Sonsuz.SQL", kEndless + "SELECT n, 'satır ' || n AS AD FROM c"));
    r.open();
    for (const QString& name : {"Uzun", "Sonsuz"}) {
        r.choose(name);
        VERIFY_PROMPTER(r.p);
        SqlDataset* q = r.c.dm().QSorgu;
        // The default ReportLimits cap is 100.000 rows, which is what the footer and status checks
        // below spell out.
        QCOMPARE(q->rowCount(), ReportLimits().rows);
        QVERIFY(q->model()->holdsAllRows());
        // Row index 99999 is the 100.000th row, so n there is 100000.
        QCOMPARE(q->value(99999, QStringLiteral("n")).toInt(), 100000);
        // The footer writes the count with a dot as the thousands separator.
        QCOMPARE(r.w->cxGrid1->footerText(QStringLiteral("n")), QStringLiteral("Kayıt Sayısı: 100.000"));
        QVERIFY2(r.w->lblRaporDurumu->isVisible() && r.w->lblRaporDurumu->text().contains(QStringLiteral("ilk 100.000 satır")),
                 qPrintable(r.w->lblRaporDurumu->text()));
    }
    // A search typed into the grid looks through the rows held, and never runs the endless text.
    {
        RowsReadWatch guarded(r.c.dm().QSorgu->connection()->db());
        DataGrid* g = r.w->cxGrid1;
        // Incremental search starts from the current cell, so the cursor is put on row 0 of column
        // AD.
        g->view()->setCurrentIndex(g->model()->index(0, g->model()->columnOf(QStringLiteral("AD"))));
        // "SATIR" in capitals finds "satır", so Turkish dotless ı matches I. n = 99999 sits at row
        // index 99998.
        QVERIFY(g->searchIncremental(QStringLiteral("SATIR 99999")));
        QCOMPARE(g->currentRow(), 99998);
        // A text found in no held row returns false.
        QVERIFY(!g->searchIncremental(QStringLiteral("yok")));
        // The search read only rows already held, not the report connection.
        QCOMPARE(guarded.statements(), 0);
    }
    // The grid's filter runs the report again, through the same reader: without a row to find it
    // runs on until "Vazgeç", and no message comes.
    {
        PressWhenOffered vazgec(r.w.get(), r.w->btnVazgec);
        // A filter on n = 0 reruns the endless report, which never yields such a row, so only the
        // press ends it.
        r.w->cxGrid1->setFilterRowText(QStringLiteral("n"), QStringLiteral("0"));
        QCOMPARE(vazgec.presses(), 1);
    }
    VERIFY_PROMPTER(r.p);
    QCOMPARE(r.c.dm().QSorgu->rowCount(), 0);
    QVERIFY(r.w->lblRaporDurumu->text().contains(QStringLiteral("durduruldu")));
    QVERIFY(r.w->PBekleme->isHidden());
    QVERIFY(r.w->cxGrid1->isEnabled());
    // Enter (or a double click) on the report runs it again, as chosen.
    QTreeWidgetItem* node = TFRaporlar::FindTreeNode(r.w->lstRaporlar, QStringLiteral("Sonsuz"), true);
    QCOMPARE(r.w->lstRaporlar->currentItem(), node);
    // Return reruns the report as first chosen: the grid filter is dropped and the cap is reached
    // again.
    QTest::keyClick(r.w->lstRaporlar, Qt::Key_Return);
    QCOMPARE(r.c.dm().QSorgu->rowCount(), ReportLimits().rows);
    QVERIFY(r.w->cxGrid1->filterText().isEmpty());
    QVERIFY(r.w->lblRaporDurumu->text().contains(QStringLiteral("ilk 100.000 satır")));
    VERIFY_PROMPTER(r.p);
}

void TestSystemWindows::reportExportWritesTheRowsShown()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // printf with '%.*c' and 5000 repeats 'x' 5000 times, which is longer than the value cap.
    QVERIFY(r.add("Uzun.SQL", "SELECT 1 AS NO, 'kısa' AS YAZI UNION ALL SELECT 2, printf('%.*c', 5000, 'x') ORDER BY NO"));
    r.open();
    r.choose("Uzun");
    // A value past the cap is kept as its first 4000 characters followed by CutValueMark.
    const QString cut = QString(4000, QLatin1Char('x')) + QChar(CutValueMark);
    QCOMPARE(r.shown("YAZI"), (QStringList{"kısa", cut}));
    // The rows shown are written as they are held: the statement does not run again.
    RowsReadWatch guarded(r.c.dm().QSorgu->connection()->db());
    QVERIFY(guarded.ok());
    const QString xlsx = r.c.path("rapor.xlsx");
    // The prompter answers the save dialog with this path, then expects a message that names it.
    r.p.expectSaveFile(xlsx).expectMessage(xlsx);
    QTest::mouseClick(r.w->btn_Excele, Qt::LeftButton);
    VERIFY_PROMPTER(r.p);
    QCOMPARE(guarded.statements(), 0);
    // The sheet holds the headers and then the held values, with the cut value and its mark as
    // shown.
    QCOMPARE(XlsxStrings(xlsx), (QStringList{"NO", "YAZI", "kısa", cut}));
}

void TestSystemWindows::reportRowsBounded_data()
{
    QTest::addColumn<QString>("sql");
    // Row count kept. A value of -1 only asks for "some rows, fewer than the cap", because the
    // exact count depends on sizes.
    QTest::addColumn<int>("rows");        // kept; -1: some, fewer than the cap
    QTest::addColumn<bool>("rowLimit");
    QTest::addColumn<bool>("sizeLimit");
    QTest::addColumn<bool>("cut");
    QTest::addColumn<QVariant>("last");   // the first row's last value as kept; invalid: not looked at
    const QString mark{QChar(CutValueMark)};
    const QString cutX = QString(4000, QLatin1Char('x')) + mark;
    QTest::newRow("whole") << "SELECT 1 AS A, 'kısa' AS B" << 1 << false << false << false << QVariant(QStringLiteral("kısa"));
    // Exactly 1000 rows fill the cap without flagging the row limit. Only a row past the cap does
    // that.
    QTest::newRow("exactly the cap") << kEndless.chopped(2) + " LIMIT 1000) SELECT n FROM c" << 1000 << false << false << false << QVariant();
    QTest::newRow("past the cap") << kEndless + "SELECT n FROM c" << 1000 << true << false << false << QVariant();
    // A text of 10^7 characters is cut to 4000 plus the mark. It does not reach the 1 MiB total,
    // so only cutValues is set.
    QTest::newRow("a long text") << "SELECT printf('%.*c', 10000000, 'x') AS T" << 1 << false << false << true << QVariant(cutX);
    // A blob is cut in bytes: 4000 zero bytes, then the mark as UTF-8.
    QTest::newRow("a long blob") << "SELECT zeroblob(10000000) AS B" << 1 << false << false << true
                                 << QVariant(QByteArray(4000, '\0') + mark.toUtf8());
    // hex(zeroblob(5000)) gives 10000 '0' characters, and replace turns each "00" into ş, so 5000
    // ş. The cut keeps 4000 characters, which are 8000 UTF-8 bytes, so the cap counts characters,
    // not bytes.
    QTest::newRow("Turkish letters cut whole") << "SELECT replace(hex(zeroblob(5000)), '00', 'ş') AS T" << 1 << false << false << true
                                               << QVariant(QString(4000, QChar(0x015F)) + mark);
    // 4000 ş fit the cap exactly and are kept whole, with no mark and no cut flag.
    QTest::newRow("4000 Turkish letters whole") << "SELECT replace(hex(zeroblob(4000)), '00', 'ş') AS T" << 1 << false << false << false
                                                << QVariant(QString(4000, QChar(0x015F)));
    QString emoji;
    for (int i = 0; i < 2000; ++i)
        emoji += QStringLiteral("😀");
    // 3000 emoji are 6000 UTF-16 units. Keeping 4000 units gives 2000 whole emoji, so no surrogate
    // pair is split.
    QTest::newRow("no half emoji") << "SELECT 1 AS A, replace(hex(zeroblob(3000)), '00', '😀') AS T" << 1 << false << false << true
                                   << QVariant(emoji + mark);
    // Each row is about 3000 bytes, so 1 MiB ends the endless read well before 1000 rows, with
    // only sizeLimit set.
    QTest::newRow("past the size") << kEndless + "SELECT n, printf('%.*c', 3000, 'x') AS T FROM c" << -1 << false << true << false
                                   << QVariant(QString(3000, QLatin1Char('x')));
}

void TestSystemWindows::reportRowsBounded()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);
    QFETCH(bool, rowLimit);
    QFETCH(bool, sizeLimit);
    QFETCH(bool, cut);
    QFETCH(QVariant, last);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QString error;
    // The report connection is opened from the catalog's main one, just as the window does.
    const std::unique_ptr<DbConnection> conn = OpenReportConnection(c.Conn(), &error);
    QVERIFY2(conn, qPrintable(error));
    ReportLimits limits;
    // Small caps keep these reads fast. The window uses the defaults.
    limits.rows = 1000;
    limits.bytes = qint64(1) << 20;
    ReportReader reader(conn.get(), limits);
    std::vector<QVariantList> kept;
    QSqlRecord fields;
    // The empty braces pass no parameter values.
    QVERIFY2(reader.read(sql, {}, &kept, &fields, &error), qPrintable(error));
    const ReportReadEnd& end = reader.lastEnd();
    if (rows >= 0)
        QCOMPARE(int(kept.size()), rows);
    else
        QVERIFY2(!kept.empty() && int(kept.size()) < limits.rows, qPrintable(QString::number(kept.size())));
    // lastEnd() reports the same count that was kept.
    QCOMPARE(end.rows, int(kept.size()));
    QCOMPARE(end.rowLimit, rowLimit);
    QCOMPARE(end.sizeLimit, sizeLimit);
    QCOMPARE(end.cutValues, cut);
    QVERIFY(!end.stopped);
    if (last.isValid())
        QCOMPARE(kept.front().last(), last);
    // The status line is empty only when no limit was hit and no value was cut.
    QCOMPARE(ReportReadLine(end, limits).isEmpty(), !rowLimit && !sizeLimit && !cut);
}

void TestSystemWindows::reportFileLimits()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // "SELECT 1 AS A -- " is 17 bytes, so adding MaxReportFileBytes - 17 x's gives a file of
    // exactly the limit. Buyuk is one byte larger.
    QVERIFY(writeFile(r.file("Sinirda.SQL"), "SELECT 1 AS A -- " + QByteArray(int(MaxReportFileBytes) - 17, 'x')));
    QVERIFY(writeFile(r.file("Buyuk.SQL"), "SELECT 1 AS A -- " + QByteArray(int(MaxReportFileBytes) - 16, 'x')));
    QVERIFY(QFileInfo(r.file("Sinirda.SQL")).size() == MaxReportFileBytes);
    r.open();
    // One byte past the limit is shown as 1.025 KB, so the size in the message is rounded up.
    r.p.expectMessage(QStringLiteral("Rapor çalıştırılamadı: Buyuk.SQL\nRapor dosyası çok büyük (1.025 KB): bir rapor dosyası en çok 1.024 KB olabilir."));
    r.choose("Buyuk");
    VERIFY_PROMPTER(r.p);
    r.choose("Sinirda");
    QCOMPARE(r.shown("A"), QStringList{"1"});
    // A pipe is no report: reading it would wait for a writer for ever.
    const QString pipe = r.file("Boru.SQL");
    // mkfifo makes a named pipe. ReadReportFile must refuse it as not a regular file, without
    // opening it for reading.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString sql, why;
    QVERIFY(!ReadReportFile(pipe, &sql, &why));
    QVERIFY2(why.contains(QStringLiteral("düz bir dosya değil")), qPrintable(why));
}

void TestSystemWindows::reportStatementHead_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("tsql");
    // Whether the T-SQL comment and quoting rules apply: nested comments and [ ] names.
    QTest::addColumn<QString>("with");  // the leading WITH clause found
    QTest::addColumn<QString>("rest");  // the query after it
    const QString plain = QStringLiteral("SELECT * FROM x");
    QTest::newRow("no WITH") << "SELECT 1 AS A" << false << "" << "SELECT 1 AS A";
    QTest::newRow("one WITH") << "WITH x AS (SELECT 1 AS A) SELECT * FROM x" << false << "WITH x AS (SELECT 1 AS A)" << plain;
    // The leading newline and ';' are left out of the WITH part, and the ')' inside the string
    // literal does not close the CTE.
    QTest::newRow("T-SQL ;WITH") << "\n ;WITH x(A) AS (SELECT ')' AS A) SELECT * FROM x" << true << "WITH x(A) AS (SELECT ')' AS A)" << plain;
    // Comments in front are dropped, and parentheses inside comments are not counted. Both CTEs,
    // the recursive one and the MATERIALIZED one, stay in the WITH part.
    QTest::newRow("comments, several, recursive")
        << "-- ( \n/* ( */ WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c /* ) */), \"d e\" AS MATERIALIZED (SELECT 2)\n"
           "SELECT * FROM c, \"d e\""
        << false << "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c /* ) */), \"d e\" AS MATERIALIZED (SELECT 2)"
        << "SELECT * FROM c, \"d e\"";
    QTest::newRow("T-SQL brackets, nested comment") << "WITH [a b] AS (SELECT 1 AS A /* /* ) */ ) */) SELECT * FROM x" << true
                                                    << "WITH [a b] AS (SELECT 1 AS A /* /* ) */ ) */)" << plain;
    // No leading WITH gives an empty WITH part and the whole text as the rest.
    QTest::newRow("parenthesized union") << "(SELECT 1 AS A) UNION ALL (SELECT 2)" << true << "" << "(SELECT 1 AS A) UNION ALL (SELECT 2)";
    // A WITH whose parentheses never close is not split, so the whole text stays as the rest.
    QTest::newRow("a WITH never closed") << "WITH x AS (SELECT 1 SELECT * FROM x" << false << "" << "WITH x AS (SELECT 1 SELECT * FROM x";
    QTest::newRow("a name WITHX") << "WITHX" << false << "" << "WITHX";
}

void TestSystemWindows::reportStatementHead()
{
    QFETCH(QString, sql);
    QFETCH(bool, tsql);
    QFETCH(QString, with);
    QFETCH(QString, rest);
    QString foundWith, foundRest;
    // Results come back through the two out-pointers. The tsql flag selects the comment and
    // quoting rules.
    SplitLeadingWith(sql, tsql, &foundWith, &foundRest);
    QCOMPARE(foundWith, with);
    QCOMPARE(foundRest, rest);
}

// A WITH report, and one that ends in a comment, filtered, sorted and grouped by the grid: each
// statement keeps the WITH in front and the comment to itself.
void TestSystemWindows::withReportFilteredSortedGrouped()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    // The text ends in a line comment, which must not swallow anything the grid appends to the
    // query.
    QVERIFY(r.add("Ile.SQL", "WITH x(N, AD) AS (SELECT 1, 'bir' UNION ALL SELECT 2, 'iki' UNION ALL SELECT 3, 'üç')\n"
                             "SELECT N, AD, N % 2 AS TEK FROM x ORDER BY N -- son"));
    r.open();
    r.choose("Ile");
    DataGrid* g = r.w->cxGrid1;
    QCOMPARE(r.shown("AD"), (QStringList{"bir", "iki", "üç"}));
    // "<>üç" excludes one value, leaving "bir" and "iki".
    g->setFilterRowText(QStringLiteral("AD"), QStringLiteral("<>üç"));
    QCOMPARE(r.shown("AD"), (QStringList{"bir", "iki"}));
    // The filtered query still starts with the report's WITH, so the filter wraps only the part
    // after it.
    QVERIFY(r.c.dm().QSorgu->effectiveSql().startsWith(QStringLiteral("WITH x(N, AD)")));
    g->setSort(QStringLiteral("N"), Qt::DescendingOrder);
    QCOMPARE(r.shown("AD"), (QStringList{"iki", "bir"}));
    // TEK is N % 2, so rows 1 and 2 fall into groups 1 and 0.
    g->setGroupColumn(QStringLiteral("TEK"));
    QCOMPARE(g->groupColumn(), QStringLiteral("TEK"));
    GroupedRowsModel* m = g->groupModel();
    QCOMPARE(m->groupCount(), 2);
    QCOMPARE(m->groupRowCount(0) + m->groupRowCount(1), 2);
    // Group 1 holds the odd N, and after the filter only "bir" is left in it.
    const QModelIndex odd = m->index(1, 0);
    QCOMPARE(m->groupValue(1).toInt(), 1);
    // A group's rows are loaded only when fetched.
    m->fetchMore(odd);
    QCOMPARE(m->rowCount(odd), 1);
    QCOMPARE(m->valueOf(m->index(0, 0, odd), QStringLiteral("AD")).toString(), QStringLiteral("bir"));
    VERIFY_PROMPTER(r.p);
    // No limit was hit, so the status line stays hidden.
    QVERIFY(r.w->lblRaporDurumu->isHidden());
}

// Grouping a report runs through the report's reader: the endless one is stopped by "Vazgeç" and
// the rows come back as they were; 10^7 rows in three groups are counted whole within the caps,
// and a group shows its first rows.
void TestSystemWindows::groupingAReportIsAReportRead()
{
    Reports r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    QVERIFY(r.add("Sonsuz.SQL", kEndless + "SELECT n, n % 3 AS G FROM c"));
    QVERIFY(r.add("Uzun.SQL", kEndless.chopped(2) + " LIMIT 10000000) SELECT n, n % 3 AS G FROM c"));
    r.open();
    r.choose("Sonsuz");
    DataGrid* g = r.w->cxGrid1;
    SqlDataset* q = r.c.dm().QSorgu;
    // The endless report has been capped at 100.000 rows before grouping.
    QCOMPARE(q->rowCount(), ReportLimits().rows);
    {
        PressWhenOffered vazgec(r.w.get(), r.w->btnVazgec);
        // Grouping reruns the report through its reader, so the endless text needs the press to
        // end.
        g->setGroupColumn(QStringLiteral("G"));
        QCOMPARE(vazgec.presses(), 1);
    }
    VERIFY_PROMPTER(r.p);  // asked for: no message
    // A stopped grouping leaves no group column or model, and the plain row view returns with its
    // rows.
    QVERIFY(g->groupColumn().isEmpty());
    QVERIFY(!g->groupModel());
    QVERIFY(!g->groupView()->isVisible() && g->view()->isVisible());
    QCOMPARE(q->rowCount(), ReportLimits().rows);
    const QString stopped = r.w->lblRaporDurumu->text();
    // The status line keeps the report's cap line and adds the grouping's stop line.
    QVERIFY2(stopped.contains(QStringLiteral("ilk 100.000 satır")) && stopped.contains(QStringLiteral("Gruplama durduruldu")), qPrintable(stopped));
    QVERIFY(r.w->PBekleme->isHidden() && r.w->isEnabled());

    r.choose("Uzun");
    // Memory is measured from here, over the grouping of 10^7 rows.
    const PeakMemory peak;
    g->setGroupColumn(QStringLiteral("G"));
    VERIFY_PROMPTER(r.p);
    GroupedRowsModel* m = g->groupModel();
    QVERIFY(m);
    QCOMPARE(m->groupCount(), 3);
    // The group counts add up to every one of the 10^7 rows, although only capped rows are held.
    QCOMPARE(m->groupRowCount(0) + m->groupRowCount(1) + m->groupRowCount(2), qint64(10000000));
    const QModelIndex first = m->index(0, 0);
    m->fetchMore(first);
    // An opened group shows the first 100.000 of its rows.
    QCOMPARE(m->rowCount(first), ReportLimits().rows);
    QVERIFY2(peak.mb() < 256, qPrintable(QString::number(peak.mb())));
    QVERIFY2(r.w->lblRaporDurumu->text().contains(QStringLiteral("Gruplamada yalnızca ilk 100.000 satır")),
             qPrintable(r.w->lblRaporDurumu->text()));
    // Back to the rows: the grouping's line goes, the report's stays.
    g->setGroupColumn(QString());
    QVERIFY2(!r.w->lblRaporDurumu->text().contains(QStringLiteral("Gruplama")), qPrintable(r.w->lblRaporDurumu->text()));
    QVERIFY(r.w->lblRaporDurumu->text().contains(QStringLiteral("ilk 100.000 satır")));
    VERIFY_PROMPTER(r.p);
}

// A sort or grouping that spills to temporary files runs within the bound and fails past it,
// saying so, with its files gone.
void TestSystemWindows::reportTempFilesBounded()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QString error;
    const std::unique_ptr<DbConnection> conn = OpenReportConnection(c.Conn(), &error);
    QVERIFY2(conn, qPrintable(error));
    // The report connection carries a temporary-file limit, and this checks it was set up.
    QVERIFY(conn->tempFileLimit() && conn->tempFileLimit()->isValid());
    ReportLimits limits;
    limits.rows = 10;
    // 4 MiB of temporary files, with at most 10 rows kept.
    limits.tempBytes = qint64(4) << 20;
    ReportReader reader(conn.get(), limits);
    std::vector<QVariantList> rows;
    QSqlRecord fields;
    // 300000 integers sorted descending stay within the bound. The first row kept is the largest
    // n.
    QVERIFY2(reader.read(kEndless.chopped(2) + " LIMIT 300000) SELECT n FROM c ORDER BY n DESC", {}, &rows, &fields, &error),
             qPrintable(error));
    QCOMPARE(rows.front().value(0).toInt(), 300000);
    // The endless sort with text rows spills past 4 MiB and fails with a message naming the bound.
    QVERIFY(!reader.read(kEndless + "SELECT n, 'satır ' || n AS AD FROM c ORDER BY n DESC", {}, &rows, &fields, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Rapor sorgusunun geçici dosyaları en çok 4 MB olabilir")), qPrintable(error));
    // The bound ended it, not a stop request.
    QVERIFY(!reader.lastEnd().stopped);
    // Its temporary files are gone once the read fails.
    QCOMPARE(conn->tempFileLimit()->bytesInUse(), qint64(0));
    // The same reader and connection go on working after the failure.
    QVERIFY2(reader.read(QStringLiteral("SELECT 1 AS A"), {}, &rows, &fields, &error), qPrintable(error));
}

void TestSystemWindows::longCallsEndWithinTheValueBound_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("endless");  // calls within the bound on every row of an endless report, until "Vazgeç"
    // Thirty doublings of 'x' would reach a string of 2^30 characters.
    const QString doubling = QStringLiteral(
        "WITH RECURSIVE r(i, s) AS (SELECT 0, 'x' UNION ALL SELECT i + 1, replace(s, 'x', 'xx') FROM r WHERE i < 30) "
        "SELECT i, length(s) AS L FROM r");
    // Each row computes a large value whose length is never below 0, so no row is produced and the
    // read never ends by itself.
    const QString perRow = kEndless + QStringLiteral("SELECT n FROM c WHERE length(%1) < 0");
    QTest::newRow("randomblob") << "SELECT length(randomblob(1e9)) AS L" << false;
    QTest::newRow("printf") << "SELECT length(printf('%.*c', 1e9, 'x')) AS L" << false;
    // A width of -2000000000 asks format for left-aligned padding two billion characters wide.
    QTest::newRow("format, width") << "SELECT length(format('%-*d', -2000000000, 1)) AS L" << false;
    // Each hex doubles the length, starting from 6e7 zero bytes.
    QTest::newRow("hex of hex") << "SELECT length(hex(hex(hex(hex(zeroblob(6e7)))))) AS L" << false;
    QTest::newRow("30 replace doubling") << doubling << false;
    QTest::newRow("randomblob per row") << perRow.arg(QStringLiteral("randomblob(16000000)")) << true;
    QTest::newRow("printf per row") << perRow.arg(QStringLiteral("printf('%.*c', 16000000 - n % 2, 'x')")) << true;
    QTest::newRow("replace per row")
        << perRow.arg(QStringLiteral("replace(replace(replace(replace(hex(zeroblob(8000000 - n % 2)), '0', 'y'), 'y', '0'), '0', 'y'), 'y', '0')"))
        << true;
}

void TestSystemWindows::longCallsEndWithinTheValueBound()
{
    QFETCH(QString, sql);
    QFETCH(bool, endless);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QString error;
    const std::unique_ptr<DbConnection> conn = OpenReportConnection(c.Conn(), &error);
    QVERIFY2(conn, qPrintable(error));
    // Default limits, the ones the window uses.
    ReportReader reader(conn.get());
    // Only an endless one is stopped: the others end by themselves, and without the bound they
    // would end with a row (a value of a gigabyte).
    int offered = 0;
    // The first handler is called when waiting starts. It queues a stop for the next turn of the
    // event loop, which the read keeps turning. The second handler is left empty.
    if (endless)
        reader.setWaitHandlers(
            [&] {
                ++offered;
                QTimer::singleShot(0, [&] { reader.stop(); });
            },
            {});
    std::vector<QVariantList> rows;
    QSqlRecord fields;
    const PeakMemory peak;
    // Every case fails, whether stopped or ended by the value bound.
    QVERIFY(!reader.read(sql, {}, &rows, &fields, &error));
    if (endless) {
        QVERIFY(reader.lastEnd().stopped);
        QCOMPARE(offered, 1);
    } else {
        // Ended by the bound, with a line that names it.
        QVERIFY(!reader.lastEnd().stopped);
        // The first line of the error names the 16 MB bound on a single value.
        QVERIFY2(error.section(QLatin1Char('\n'), 0, 0).contains(QStringLiteral("en çok 16 MB")), qPrintable(error));
    }
    // No case may hold more than 256 MB at its peak.
    QVERIFY2(peak.mb() < 256, qPrintable(QString::number(peak.mb())));
}

void TestSystemWindows::tokenizerOffOnEveryConnection()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QString error;
    const std::unique_ptr<DbConnection> report = OpenReportConnection(c.Conn(), &error);
    QVERIFY2(report, qPrintable(error));
    const std::unique_ptr<ReaderConnection> reader = c.Conn().openReader();
    QVERIFY(reader);
    // Both databases' connections and both readers are checked the same way.
    const QList<QPair<QString, QSqlDatabase>> connections = {{"company", c.Conn().db()}, {"central", c.qsirket().db()},
                                                              {"list reader", c.Conn().readerDb()}, {"long reader", reader->db()}};
    for (const auto& [name, db] : connections) {
        // The pointer neither comes out nor goes in.
        QSqlQuery out(db);
        // With one argument the call returns NULL, so no pointer is handed out.
        QVERIFY2(out.exec(QStringLiteral("SELECT fts3_tokenizer('simple') IS NULL")) && out.next(), qPrintable(name));
        QVERIFY2(out.value(0).toBool(), qPrintable(name));
        QSqlQuery in(db);
        // With two arguments the call fails, and the message says the function is disabled.
        QVERIFY2(!in.exec(QStringLiteral("SELECT fts3_tokenizer('eski', x'0102030405060708')")), qPrintable(name));
        QVERIFY2(in.lastError().text().contains(QStringLiteral("disabled")), qPrintable(name + ": " + in.lastError().text()));
    }
    // On a report's connection the function is not even called, however its name is written.
    QSqlQuery quoted(report->db());
    // On the report connection even a quoted name is refused when the statement is prepared, with
    // "not authorized".
    QVERIFY(!quoted.prepare(QStringLiteral("SELECT \"fts3_tokenizer\"('simple') AS P")));
    QVERIFY2(quoted.lastError().text().contains(QStringLiteral("not authorized")), qPrintable(quoted.lastError().text()));
}

void TestSystemWindows::reportErrorTexts_data()
{
    QTest::addColumn<QString>("database");
    // The Turkish line expected above the database's text. Empty means the text passes through
    // unchanged.
    QTest::addColumn<QString>("line");  // the Turkish line above the database's own text
    QTest::newRow("permission denied") << "[FreeTDS][SQL Server]The DELETE permission was denied on the object 'LOG', database "
                                          "'TRUVANEL_99', schema 'dbo'."
                                       << "Rapor yalnızca veri okuyabilir";
    QTest::newRow("server: unknown table") << "[FreeTDS][SQL Server]Invalid object name 'B_Rezz'." << "B_Rezz tablosu veritabanında yok";
    QTest::newRow("server: unknown column") << "[FreeTDS][SQL Server]Invalid column name 'ADII'." << "ADII sütunu yok";
    QTest::newRow("server: unknown function") << "[FreeTDS][SQL Server]'readfile' is not a recognized built-in function name."
                                              << "tanımadığı bir işlev var: readfile";
    QTest::newRow("server: typing error") << "[FreeTDS][SQL Server]Incorrect syntax near 'FORM'." << "yazım hatası";
    QTest::newRow("sqlite: typing error") << "near \"FORM\": syntax error Unable to execute statement" << "yazım hatası";
    QTest::newRow("lock time-out") << "[FreeTDS][SQL Server]Lock request time out period exceeded." << "başka bir iş istasyonunda kullanılıyor";
    // An unrecognised text gets no Turkish line.
    QTest::newRow("unknown cause") << "something else" << "";
}

void TestSystemWindows::reportErrorTexts()
{
    QFETCH(QString, database);
    QFETCH(QString, line);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The connection is passed along with the text.
    const QString text = ReportErrorText(database, &c.Conn());
    // The database's own text always stays last.
    QVERIFY2(text.endsWith(database), qPrintable(text));
    if (line.isEmpty())
        QCOMPARE(text, database);
    else
        QVERIFY2(text.section(QLatin1Char('\n'), 0, 0).contains(line) && text.count(QLatin1Char('\n')) == 1, qPrintable(text));
}

// ---------------------------------------------------------------- log list

void TestSystemWindows::logSearches_data()
{
    QTest::addColumn<QString>("kno");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("ids");
    // KAYITNO contains "12" in 12, 120 and 312, which are rows 1, 2 and 4.
    QTest::newRow("K.No contains") << "12" << "" << "" << "" << QStringList{"1", "2", "4"};
    // "ali" matches row 1's "ALİ" through Turkish case folding. Rows 3 and 5 fail the KAYITNO
    // part.
    QTest::newRow("K.No and user") << "12" << "ali" << "" << "" << QStringList{"1"};
    // "ALİ" matches "1: ALİ:" in rows 1 and 3 and "ali" in row 5.
    QTest::newRow("user, Turkish i") << "" << "ALİ" << "" << "" << QStringList{"1", "3", "5"};
    QTest::newRow("user, dotless I") << "" << "ALI" << "" << "" << QStringList{};
    // "IŞIK" matches "Işık" and "ışık" in row 1.
    QTest::newRow("text, ı/I") << "" << "" << "IŞIK" << "" << QStringList{"1"};
    QTest::newRow("text, i/İ") << "" << "" << "istanbul" << "" << QStringList{"5"};
    // The quote is searched for as a plain character.
    QTest::newRow("quote") << "" << "" << "O'Neil" << "" << QStringList{"2"};
    // "%" is not a LIKE wildcard here and only matches row 3's text.
    QTest::newRow("percent") << "" << "" << "%" << "" << QStringList{"3"};
    // "_" matches only a real underscore, in row 4's text.
    QTest::newRow("underscore") << "" << "" << "_" << "" << QStringList{"4"};
    QTest::newRow("bracket") << "" << "" << "[x]" << "" << QStringList{"4"};
    // "b_" matches every B_ table without regard to case, and DEPARTMAN stays out.
    QTest::newRow("table") << "" << "" << "" << "b_" << QStringList{"1", "2", "3", "5"};
    // Quotes and SQL words in the box are searched for as plain text and match nothing.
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
    // Showing the window runs no search yet.
    QVERIFY(!c.dm().QLOGLISTE->isOpen());
    // Each box queries as it changes; the last one decides.
    w.ARA_ID->setText(kno);
    w.ARA_AD->setText(user);
    w.ARA_ODANO->setText(text);
    w.Edit1->setText(table);
    // With every box empty, typing has run no search, so the filter is applied directly.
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
    // The first day defaults to the fixed today.
    QCOMPARE(w.DBAS->date(), QDate(2026, 3, 15));
    SqlDataset* q = c.dm().QLOGLISTE;

    QTest::mouseClick(w.BtnGoster, Qt::LeftButton);
    // The list shows newest first, by descending LOGID.
    QCOMPARE(column(q, "LOGID"), (QStringList{"5", "4", "3", "2", "1"}));
    // The memo follows the current row: row 0 is LOGID 5, row 1 is LOGID 4.
    QCOMPARE(w.cxDBMemo1->toPlainText(), QStringLiteral("İSTANBUL"));
    w.Grid->setCurrentRow(1);
    QCOMPARE(w.cxDBMemo1->toPlainText(), QStringLiteral("a_b [x] ara"));

    // The range stands in the grid's filter; a later search keeps it.
    w.DBAS->setDate(QDate(2026, 3, 2));
    w.DSON->setDate(QDate(2026, 3, 4));
    QTest::mouseClick(w.AdvGlowButton1, Qt::LeftButton);
    QCOMPARE(column(q, "LOGID"), (QStringList{"2", "3", "4"}));
    // The range is written into the grid's filter text in day.month.year form.
    QVERIFY2(w.Grid->filterText().contains(QStringLiteral("02.03.2026")), qPrintable(w.Grid->filterText()));
    QVERIFY(w.Grid->filterText().contains(QStringLiteral("04.03.2026")));
    QCOMPARE(w.Grid->recordCount(), 3);
    // The user search applies within the range: only row 3 is "ali" there.
    w.ARA_AD->setText(QStringLiteral("ali"));
    QCOMPARE(column(q, "LOGID"), QStringList{"3"});
    w.ARA_AD->clear();
    // The TABLO filter and the case-insensitive text search together leave row 2.
    w.Grid->setFilterRowText(QStringLiteral("TABLO"), QStringLiteral("B_"));
    w.ARA_ODANO->setText(QStringLiteral("o'neil"));
    QCOMPARE(column(q, "LOGID"), QStringList{"2"});

    // A first day after the second gives nothing.
    w.DBAS->setDate(QDate(2026, 3, 5));
    w.DSON->setDate(QDate(2026, 3, 1));
    QTest::mouseClick(w.AdvGlowButton1, Qt::LeftButton);
    QCOMPARE(column(q, "LOGID"), QStringList{});
    // "Göster" drops the range from the filter and lists all five rows.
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
    // Both the table box and the grid filter narrow what gets printed.
    w.Edit1->setText(QStringLiteral("B_R"));
    w.Grid->setFilterRowText(QStringLiteral("KULLANICI"), QStringLiteral("ali"));
    QString group, header;
    // Records the print window's group and the header text prepared for it.
    p.expectModal([&](QWidget* win) {
        group = qobject_cast<TFCIKTI*>(win)->P_BASLIK->text();
        header = c.dm().TBLBASLIK.secenek;
        return 0;
    });
    QTest::mouseClick(w.oxButton1, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(group, QStringLiteral("Vevove:LogListe"));
    // The printed header carries the grid's filter text, including the user filter.
    QCOMPARE(header, w.Grid->filterText());
    QVERIFY(header.contains(QStringLiteral("KULLANICI")));

    // A user without the log-list right gets a warning on print.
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
        // mid(5) drops the "hash:" prefix before hashing.
        const QString value = stored.startsWith(QStringLiteral("hash:")) ? HashPassword(stored.mid(5)) : stored;
        QSqlQuery q(c.Conn().db());
        // Written straight into AYAR, so the check reads exactly what the data row describes.
        q.prepare("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES('Sistem','VEVOVE','Yonetici sifresi',:D)");
        q.bindValue(":D", value);
        QVERIFY(q.exec());
    }
    ScriptedPrompter p;
    // The modal is expected by its class name, TFSifreGir.
    p.expectModal(typePassword(typed, cancel), QStringLiteral("TFSifreGir"));
    // A wrong answer warns, while a cancel returns false without a word.
    if (!result && !cancel)
        p.expectWarning(QStringLiteral("Yanlis sifre"));
    QCOMPARE(c.dm().CheckAdminPassword(), result);
    VERIFY_PROMPTER(p);
    const QString where = QStringLiteral(" FROM AYAR WHERE Bolum='Sistem' AND Modul='VEVOVE' AND Ayar='Yonetici sifresi'");
    // A check on a fresh catalog creates the row unless it was cancelled. An existing row is never
    // doubled.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*)") + where).toInt(), cancel ? (stored == "-" ? 0 : 1) : 1);
    if (stored == QStringLiteral("-"))
        QCOMPARE(c.scalar(QStringLiteral("SELECT Deger") + where).toString(), QString());
}

void TestSystemWindows::setupStoresAHash()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    DMSTOK = &c.dm();
    // Leaves a plain "eski" in AYAR, so the setup has an old value to replace.
    c.dm().ReadSetting("Sistem", "Yonetici sifresi", "eski");
    QString error;
    // Replaces the value with a hash, without adding a second row.
    QVERIFY2(Installer::setSettingsPassword(c.Conn().db(), QStringLiteral("Çok gizli"), &error), qPrintable(error));
    const QString where = QStringLiteral(" FROM AYAR WHERE Bolum='Sistem' AND Ayar='Yonetici sifresi'");
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*)") + where).toInt(), 1);
    const QString value = c.scalar(QStringLiteral("SELECT Deger") + where).toString();
    QVERIFY(IsPasswordHash(value));
    // The stored text is a hash and never contains the plain password.
    QVERIFY(!value.contains(QStringLiteral("gizli")));
    ScriptedPrompter p;
    // The new password passes, and the old plain one now fails with a warning.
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

    // Seeds two VEVOVE rows, the password row and another module's row. The grid lists only
    // LogKaydet and Hesaplama, so the password row and STOK's row stay out of it.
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
        // The model pointer is taken after the window exists. It is null until open().
        m = w->model();
    }
    QStringList keys() const
    {
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->row(i).ayar;
        return r;
    }
    // Column 0 is the first ReadSetting argument, column 1 the key and column 2 the value. set(2,
    // 0, "Genel") and set(2, 1, "Yeni ayar") are read back as ReadSetting("Genel", "Yeni ayar").
    void set(int row, int col, const QString& v) { m->setData(m->index(row, col), v); }
    // Moving the current row is what stores or refuses the row that was left.
    void go(int row) { w->DBGrid1->setCurrentIndex(m->index(row, 0)); }
};

}

void TestSystemWindows::settingsGridRows()
{
    SettingsWindow s;
    QVERIFY2(s.c.ok(), qPrintable(s.c.error()));
    s.open();
    // Only the two VEVOVE rows are listed.
    QCOMPARE(s.keys(), (QStringList{"LogKaydet", "Hesaplama"}));
    QCOMPARE(s.w->DBGrid1->columnWidth(0), 67);
    QCOMPARE(s.w->DBGrid1->columnWidth(1), 239);

    // A new row belongs to VEVOVE and is stored when the grid leaves it.
    const int before = ayarCount(s.c);
    s.go(1);
    // Insert adds an empty row at the end, which takes VEVOVE as its module.
    QTest::keyClick(s.w->DBGrid1, Qt::Key_Insert);
    QCOMPARE(s.m->rowCount(), 3);
    QCOMPARE(s.m->row(2).modul, QStringLiteral("VEVOVE"));
    s.set(2, 0, "Genel");
    s.set(2, 1, "Yeni ayar");
    s.set(2, 2, "5");
    // Leaving the new row stores it, adding exactly one AYAR row.
    s.go(0);
    QCOMPARE(ayarCount(s.c), before + 1);
    QCOMPARE(s.c.dm().ReadSetting("Genel", "Yeni ayar", "yok"), QStringLiteral("5"));
    // A stored row is no longer marked dirty.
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
    // Emptying an existing row's key brings back its old values, and nothing is stored.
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
    // A key that already exists under the same section.
    s.set(2, 0, "VEVOVE");
    s.set(2, 1, "LogKaydet");
    s.p.expectWarning(QStringLiteral("zaten var"));
    s.go(0);
    // Gives queued events a turn, so the warning that follows the move has been shown before the
    // prompter is checked.
    QTest::qWait(10);
    VERIFY_PROMPTER(s.p);
    // The row stays in edit and current.
    QVERIFY(s.m->isDirty(2));
    QCOMPARE(s.w->DBGrid1->currentIndex().row(), 2);
    QCOMPARE(ayarCount(s.c), before);

    // The password row, whatever its case or trailing blanks, is never stored here.
    s.set(2, 0, "Sistem");
    // Letter case and a trailing blank do not get the password key past the check.
    s.set(2, 1, "yonetici SIFRESI ");
    s.p.expectWarning(QStringLiteral("Yonetici sifresi"));
    s.go(0);
    QTest::qWait(10);
    VERIFY_PROMPTER(s.p);
    QVERIFY(s.m->isDirty(2));
    // With an allowed key, FormCloseQuery stores the row and lets the window close.
    s.set(2, 1, "Başka");
    QVERIFY(s.w->FormCloseQuery());
    QCOMPARE(ayarCount(s.c), before + 1);
    // A renamed old row may not take another row's key either.
    s.go(1);
    // Renaming Hesaplama onto LogKaydet is refused, and the window may not close.
    s.set(1, 0, "VEVOVE");
    s.set(1, 1, "LogKaydet");
    s.p.expectWarning(QStringLiteral("zaten var"));
    QVERIFY(!s.w->FormCloseQuery());
    VERIFY_PROMPTER(s.p);
    // The refused rename left the stored row as it was.
    QCOMPARE(s.c.dm().ReadSetting("VEVOVE", "Hesaplama", "?"), QStringLiteral("KISI"));
    // Esc drops the edits of the row.
    s.go(1);
    // Escape restores the row's stored values and clears its dirty mark.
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
    // A direct write stands in for the other workstation's change.
    QVERIFY(s.c.exec("UPDATE AYAR SET Deger='2' WHERE Ayar='LogKaydet'"));
    s.p.expectWarning(QStringLiteral("başka bir kullanıcı"));
    // Storing on leave finds the row changed since it was read, refuses with a warning and rereads
    // the rows.
    s.go(1);
    QTest::qWait(10);
    VERIFY_PROMPTER(s.p);
    QCOMPARE(s.c.scalar("SELECT Deger FROM AYAR WHERE Ayar='LogKaydet'").toString(), QStringLiteral("2"));
    // The model now shows the other workstation's value.
    QCOMPARE(s.m->row(0).deger, QStringLiteral("2"));

    // Ctrl+Del asks, then deletes.
    s.go(1);
    // The first answer declines and the second confirms: the first Ctrl+Del keeps both rows, the
    // second deletes.
    s.p.expectChoice(2).expectChoice(1);
    QTest::keyClick(s.w->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(s.keys().size(), 2);
    QTest::keyClick(s.w->DBGrid1, Qt::Key_Delete, Qt::ControlModifier);
    VERIFY_PROMPTER(s.p);
    QCOMPARE(s.keys(), QStringList{"LogKaydet"});
    // The deleted row is gone from AYAR as well.
    QCOMPARE(s.c.scalar("SELECT COUNT(*) FROM AYAR WHERE Ayar='Hesaplama'").toInt(), 0);
}

// ---------------------------------------------------------------- menus

void TestSystemWindows::systemMenus()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    DMSTOK = &c.dm();
    TfMainForm f;
    // Stops the start-up work that would otherwise run when the form is shown.
    f.StartUpOnShow = false;
    // Menus and actions are looked up by object name.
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
    // A wrong password leaves the settings window closed.
    p.expectModal(typePassword(QStringLiteral("yanlış"))).expectWarning(QStringLiteral("Yanlis sifre"));
    items[0]->trigger();
    QVERIFY(!f.findMdiChild(QStringLiteral("TFAyarlar")));
    // The fresh catalog has no password yet, so an empty answer opens the window.
    p.expectModal(typePassword(QString()));
    items[0]->trigger();
    VERIFY_PROMPTER(p);
    // The settings window opens as an MDI child of the main form.
    QVERIFY(qobject_cast<TFAyarlar*>(f.findMdiChild(QStringLiteral("TFAyarlar"))));
}

// The moc output is included because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSystemWindows)
#include "test_systemwindows.moc"

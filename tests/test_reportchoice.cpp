// The report choice dialog with its print recipe, and the report-definition window.
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/GridFilter.h"
#include "core/forms/CIKTI.h"
#include "core/forms/RaporDuzenle.h"
#include "core/report/TfrReport.h"
#include "core/ui/DataGrid.h"
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlTableModel>
#include <QApplication>
#include <QTimer>
#include <QScopeGuard>
#include <QTest>
#include <unistd.h>
#include <memory>

// Each slot builds its own TestCatalog, directly or through DefinitionsWindow, so no case sees
// rows or users added by another.
class TestReportChoice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void choiceListsActiveDefinitionsInOrder_data();
    void choiceListsActiveDefinitionsInOrder();
    void printRefusedWithoutRight();
    void escapeCloses();
    void headerRowCarriesTheCurrentFilter();
    void previewOfChosenDefinition();
    void missingTemplateOffersDesigner_data();
    void missingTemplateOffersDesigner();
    void designRightIsSilent();
    void newDefinitionIsNamedAndCommitted();
    void passiveAndActiveAgain();
    void duplicateNumbersTheCopy_data();
    void duplicateNumbersTheCopy();
    void duplicateSaysATemplateItCannotCopy();
    void saveWhilePendingDoesNothing();
    void newRowDroppedByCancelOrClose();
    void commandsStoreAPendingRowFirst_data();
    void commandsStoreAPendingRowFirst();
    void fullListAndDelete();
    void refusedRightsAreSilent();
};

namespace {

// Puts six definitions in RAPOR: 101 to 105 in group "Vevove:Test" and 106 in "Diğer". After the
// update, 104 and 105 are passive. The group therefore shows three active rows, 102, 103 and 101
// by SIRA 1, 2 and 3. All five rows still count for the full list, for deletion and for the
// highest SIRA, which 105 holds at 7.
void addDefinitions(TestCatalog& c)
{
    c.exec(QStringLiteral("INSERT INTO RAPOR(ID,RAPORADI,RAPORICERIK,AKTIF,SIRA) VALUES "
                          "(101,'Vevove:Test','Üçüncü',1,3),(102,'Vevove:Test','Birinci',1,1),"
                          "(103,'Vevove:Test','İkinci',1,2),(104,'Vevove:Test','Pasif',0,4),"
                          "(105,'Vevove:Test','Yedinci',1,7),(106,'Diğer','Başka',1,1)"));
    c.exec(QStringLiteral("UPDATE RAPOR SET AKTIF=0 WHERE ID=105"));
}

// Runs the choice modally: handler works the window, then it is closed.
std::function<int(QWidget*)> onChoice(std::function<void(TFCIKTI*)> f)
{
    // The returned value stands in for the dialog's run. The handler works the window directly,
    // and 0, which equals QDialog::Rejected, is handed back as the dialog's result.
    return [f](QWidget* w) {
        f(qobject_cast<TFCIKTI*>(w));
        return 0;
    };
}

// The definitions window on the test group, with its catalog and a prompter.
struct DefinitionsWindow {
    // Declared before the window, so the window is destroyed first and the catalog it reads
    // outlives it.
    TestCatalog c;
    ScriptedPrompter p;
    // Stays empty when open() fails; callers dereference it only after checking open().
    std::unique_ptr<TFRaporDuzenle> w;
    bool open()
    {
        // A failed catalog returns false with no window, and the caller reports c.error().
        if (!c.ok())
            return false;
        // The rows are in RAPOR before the window is built and its group is set.
        addDefinitions(c);
        w = std::make_unique<TFRaporDuzenle>();
        w->setGroup(QStringLiteral("Vevove:Test"));
        return true;
    }
};

// Scans the ID column row by row. It returns -1 when the model's current filter hides the id or no
// such row exists, which is how fullListAndDelete shows that 106 is absent.
int rowOf(QSqlTableModel* m, int id)
{
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->data(m->index(r, m->fieldIndex(QStringLiteral("ID")))).toInt() == id)
            return r;
    return -1;
}

}

void TestReportChoice::choiceListsActiveDefinitionsInOrder_data()
{
    // layout is passed in the print request, and height is the design height the dialog must
    // report for it. With three active entries, 45 gives 3 × 45 + 81 = 216 and 50 gives 3 × 50 +
    // 100 = 250.
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("height");
    QTest::newRow("lists") << 45 << 3 * 45 + 81;
    QTest::newRow("definition lists") << 50 << 3 * 50 + 100;
}

void TestReportChoice::choiceListsActiveDefinitionsInOrder()
{
    QFETCH(int, layout);
    QFETCH(int, height);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    addDefinitions(c);
    ScriptedPrompter p;
    QStringList items;
    int design = 0;
    QString caption;
    // The handler only records what the dialog shows; the values are compared after
    // PrintThroughReportChoice returns. A failing QCOMPARE inside the lambda returns only from the
    // lambda.
    p.expectModal(onChoice([&](TFCIKTI* w) {
        items = w->items();
        design = w->designHeight();
        caption = w->P_BASLIK->text();
        QCOMPARE(w->chosenIndex(), 0);
        QCOMPARE(w->rapor_GRUP->title(), QStringLiteral("Rapor Seçenekleri"));
    }));
    QVERIFY(PrintThroughReportChoice({QStringLiteral("Vevove:Test"), QStringLiteral("Rez"), layout}));
    VERIFY_PROMPTER(p);
    // Passive 104 and 105 and the other group's 106 are left out. Each entry reads "ID:
    // RAPORICERIK", in SIRA order.
    QCOMPARE(items, (QStringList{QStringLiteral("102: Birinci"), QStringLiteral("103: İkinci"), QStringLiteral("101: Üçüncü")}));
    QCOMPARE(design, height);
    QCOMPARE(caption, QStringLiteral("Vevove:Test"));
    // The choice's query QCIKTI is closed again once the dialog is done.
    QVERIFY(!c.dm().QCIKTI->isOpen());
}

void TestReportChoice::printRefusedWithoutRight()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // User 9 holds only Rez:LISTE, not the Rez:YAZDIR that the printing cases grant. The call
    // returns false after the warning, with no dialog shown.
    QVERIFY(c.addUser(QStringLiteral("9"), QStringLiteral("X"), QString(), false, {QStringLiteral("Rez:LISTE")}));
    c.loginAs(QStringLiteral("9"), QStringLiteral("X"), false);
    ScriptedPrompter p;
    p.expectWarning(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
    QVERIFY(!PrintThroughReportChoice({QStringLiteral("Vevove:RezListesi"), QStringLiteral("Rez")}));
    VERIFY_PROMPTER(p);
}

// Escape closes the choice as "Kapat" does, wherever its focus stands.
void TestReportChoice::escapeCloses()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    addDefinitions(c);
    ScriptedPrompter p;
    int result = -1;
    bool timedOut = false;
    QString focused;
    p.expectModal([&](QWidget* w) {
        auto* dlg = qobject_cast<QDialog*>(w);
        // Queued with no delay, this first runs inside exec's event loop. Waiting for activation
        // gives the dialog a focus widget, so the key reaches whatever holds focus, or the dialog
        // itself when nothing does.
        QTimer::singleShot(0, dlg, [&, dlg] {
            if (!QTest::qWaitForWindowActive(dlg))
                return;
            QWidget* f = QApplication::focusWidget();
            focused = f ? f->objectName() : QString();
            QTest::keyClick(f ? f : dlg, Qt::Key_Escape);
        });
        // Should the key not close it, the test ends the run itself rather than waiting forever.
        QTimer::singleShot(10000, dlg, [&, dlg] {
            timedOut = true;
            dlg->done(42);
        });
        result = dlg->exec();
        return result;
    });
    QVERIFY(PrintThroughReportChoice({QStringLiteral("Vevove:Test"), QStringLiteral("Rez")}));
    VERIFY_PROMPTER(p);
    QVERIFY2(!timedOut, qPrintable(focused));
    QCOMPARE(result, int(QDialog::Rejected));
}

void TestReportChoice::headerRowCarriesTheCurrentFilter()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The log list dataset is opened and put on a grid, and the grid goes in the print request, so
    // the choice can read the grid's filter.
    SqlDataset* d = c.dm().QLOGLISTE;
    QVERIFY(d->open());
    DataGrid grid;
    grid.setDataset(d);
    ScriptedPrompter p;
    QStringList seen;
    // Records the header row's option text at the moment each dialog is shown, once per print.
    auto capture = onChoice([&](TFCIKTI*) { seen << c.dm().TBLBASLIK.secenek; });
    grid.setCodeCondition(QStringLiteral("t"), GridCondition::make(QStringLiteral("ISLEM"), GridCondition::Op::Equal, QStringLiteral("SIL")));
    p.expectModal(capture).expectModal(capture);
    // Both prints pass the same request and only the grid's filter changes between them. The first
    // header therefore names the ISLEM condition, and the second is empty.
    PrintRequest r{QStringLiteral("Vevove:LogListe"), QStringLiteral("Tanim"), 45, &grid, true};
    QVERIFY(PrintThroughReportChoice(r));
    grid.clearFilter();
    QVERIFY(PrintThroughReportChoice(r));
    VERIFY_PROMPTER(p);
    QCOMPARE(seen.size(), 2);
    QVERIFY(seen[0].contains(QStringLiteral("ISLEM")));
    QCOMPARE(seen[1], QString());
}

void TestReportChoice::previewOfChosenDefinition()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The shipped "Vevove:IptalListesi" template exists beside the executable after an installation.
    QDir().mkpath(c.path(QStringLiteral("rapor")));
    // The template lands as rapor/3.fr3 under the catalog's folder, matching the id "3" the
    // preview is expected to prepare.
    QVERIFY(QFile::copy(QStringLiteral(BANKET_RAPOR_DIR "/3.fr3"), c.path(QStringLiteral("rapor/3.fr3"))));
    QVERIFY(c.dm().QIptal->open());
    ScriptedPrompter p;
    QString prepared;
    p.expectModal(onChoice([&](TFCIKTI* w) {
        QObject::connect(w, &TFCIKTI::previewPrepared, w, [&](const QString& id) { prepared = id; });
        QTest::mouseClick(w->btn_yazdir, Qt::LeftButton);
        QTest::mouseClick(w->btn_yazdir, Qt::LeftButton); // the dialog stays open for more previews
    }));
    // Each click shows one preview modally, dismissed at once. seen()[0] is the choice itself, so
    // seen()[1] is the first preview.
    p.expectModal([](QWidget*) { return 0; }).expectModal([](QWidget*) { return 0; });
    QVERIFY(PrintThroughReportChoice({QStringLiteral("Vevove:IptalListesi"), QStringLiteral("Iptal"), 45, nullptr, true}));
    VERIFY_PROMPTER(p);
    // prepared holds the id of the last previewPrepared signal.
    QCOMPARE(prepared, QStringLiteral("3"));
    QCOMPARE(p.seen()[1].caption, QStringLiteral("TfrPreview"));
}

void TestReportChoice::missingTemplateOffersDesigner_data()
{
    QTest::addColumn<bool>("mayDesign");
    QTest::newRow("with the design right") << true;
    QTest::newRow("without it: only told") << false;
}

void TestReportChoice::missingTemplateOffersDesigner()
{
    QFETCH(bool, mayDesign);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // Rez:YAZDIR lets the user print. Rapor:LISTE decides whether the missing template brings a
    // yes/no offer of the designer, answered no, or only a warning.
    QStringList rights{QStringLiteral("Rez:YAZDIR")};
    if (mayDesign)
        rights << QStringLiteral("Rapor:LISTE");
    QVERIFY(c.addUser(QStringLiteral("9"), QStringLiteral("X"), QString(), false, rights));
    c.loginAs(QStringLiteral("9"), QStringLiteral("X"), false);
    ScriptedPrompter p;
    // btn_yazdirClick is called directly; no template was copied into the catalog's rapor folder
    // for this group.
    p.expectModal(onChoice([](TFCIKTI* w) { w->btn_yazdirClick(); }));
    if (mayDesign)
        p.expectYesNo(false, QStringLiteral("henüz yok"));
    else
        p.expectWarning(QStringLiteral("henüz yok"));
    // The print still returns true after the offer or the warning.
    QVERIFY(PrintThroughReportChoice({QStringLiteral("Vevove:Rezervasyon"), QStringLiteral("Rez")}));
    VERIFY_PROMPTER(p);
}

void TestReportChoice::designRightIsSilent()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // Without Rapor:LISTE, the "new" button in the choice does nothing at all.
    QVERIFY(c.addUser(QStringLiteral("9"), QStringLiteral("X"), QString(), false, {QStringLiteral("Rez:YAZDIR")}));
    c.loginAs(QStringLiteral("9"), QStringLiteral("X"), false);
    ScriptedPrompter p;
    p.expectModal(onChoice([](TFCIKTI* w) { QTest::mouseClick(w->btn_yeni, Qt::LeftButton); }));
    QVERIFY(PrintThroughReportChoice({QStringLiteral("Vevove:RezListesi"), QStringLiteral("Rez")}));
    VERIFY_PROMPTER(p); // no warning, no definition window
    // With the right the definition window opens on the group.
    c.loginAs(QStringLiteral("1"), QStringLiteral("YÖNETİCİ"), true);
    QString panel;
    p.expectModal(onChoice([](TFCIKTI* w) { QTest::mouseClick(w->btn_yeni, Qt::LeftButton); }));
    // The definition window opens modally with caption TFRaporDuzenle, and its Panel1 label shows
    // the group the print asked for.
    p.expectModal([&](QWidget* w) {
        panel = w->findChild<QLabel*>(QStringLiteral("Panel1"))->text();
        return 0;
    }, QStringLiteral("TFRaporDuzenle"));
    QVERIFY(PrintThroughReportChoice({QStringLiteral("Vevove:RezListesi"), QStringLiteral("Rez")}));
    VERIFY_PROMPTER(p);
    QCOMPARE(panel, QStringLiteral("Vevove:RezListesi"));
}

void TestReportChoice::newDefinitionIsNamedAndCommitted()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    addDefinitions(c);
    ScriptedPrompter p;
    TFRaporDuzenle w;
    w.setGroup(QStringLiteral("Vevove:Test"));
    // Only the group's three active rows load; 104 and 105 stay hidden until the full list.
    QCOMPARE(w.model()->rowCount(), 3);
    QTest::mouseClick(w.Btn_Yeni, Qt::LeftButton);
    QCOMPARE(w.state(), TFRaporDuzenle::State::Insert);
    QVERIFY(!c.Conn().inTransaction()); // nothing holds the catalog while the user types
    // A new row starts with RAPORADI set to "Vevove:" only. Its ID 107 follows 106, the highest in
    // the table, though 106 belongs to another group.
    QCOMPARE(w.model()->data(w.model()->index(w.currentRow(), w.model()->fieldIndex(QStringLiteral("RAPORADI")))).toString(),
             QStringLiteral("Vevove:"));
    QCOMPARE(w.model()->data(w.model()->index(w.currentRow(), w.model()->fieldIndex(QStringLiteral("ID")))).toInt(), 107);
    QVERIFY(w.setCell(QStringLiteral("RAPORICERIK"), QStringLiteral("Yeni sözleşme")));
    QVERIFY(w.setCell(QStringLiteral("SIRA"), 5));
    w.setCurrentRow(0); // leaving the row stores it
    QCOMPARE(w.state(), TFRaporDuzenle::State::Browse);
    // Back on the stored row, Kaydet asks for the name with the prompt "Adı : ". The answer
    // becomes RAPORADI, and the stored row ends with AKTIF 1.
    w.setCurrentRow(rowOf(w.model(), 107));
    p.expectInput(QStringLiteral("Vevove:Test"), true, QStringLiteral("Adı : "));
    QTest::mouseClick(w.Btn_Kaydet, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QVERIFY(!c.Conn().inTransaction());
    QCOMPARE(c.scalar(QStringLiteral("SELECT RAPORADI||'/'||RAPORICERIK||'/'||AKTIF||'/'||SIRA FROM RAPOR WHERE ID=107")).toString(),
             QStringLiteral("Vevove:Test/Yeni sözleşme/1/5"));
}

void TestReportChoice::passiveAndActiveAgain()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    addDefinitions(c);
    ScriptedPrompter p;
    {
        TFRaporDuzenle w;
        w.setGroup(QStringLiteral("Vevove:Test"));
        w.setCurrentRow(rowOf(w.model(), 103));
        // Btn_Goster changes AKTIF only after a yes. The first answer is no, so 103 stays active;
        // the second is yes, which makes it passive.
        p.expectYesNo(false, QStringLiteral("Çıktı Listesinde Görmemek İstiyormusunuz...! \nDevam Etmek İstermisiniz"));
        QTest::mouseClick(w.Btn_Goster, Qt::LeftButton);
        QCOMPARE(c.scalar(QStringLiteral("SELECT AKTIF FROM RAPOR WHERE ID=103")).toInt(), 1);
        p.expectYesNo(true, QStringLiteral("Kaydı Pasif Yapmak"));
        QTest::mouseClick(w.Btn_Goster, Qt::LeftButton);
        QCOMPARE(c.scalar(QStringLiteral("SELECT AKTIF FROM RAPOR WHERE ID=103")).toInt(), 0);
    }
    QStringList items;
    // The passive 103 no longer appears in the choice.
    p.expectModal(onChoice([&](TFCIKTI* w) { items = w->items(); }));
    PrintThroughReportChoice({QStringLiteral("Vevove:Test"), QStringLiteral("Rez")});
    QCOMPARE(items, (QStringList{QStringLiteral("102: Birinci"), QStringLiteral("101: Üçüncü")}));
    {
        TFRaporDuzenle w;
        w.setGroup(QStringLiteral("Vevove:Test"));
        // The full list is needed to reach 103, since the group view loads active rows only.
        QTest::mouseClick(w.Btn_Tumliste, Qt::LeftButton);
        w.setCurrentRow(rowOf(w.model(), 103));
        // Editing, storing the row by leaving it, then Kaydet with the group name brings AKTIF
        // back to 1.
        QTest::mouseClick(w.Btn_Duzelt, Qt::LeftButton);
        QCOMPARE(w.state(), TFRaporDuzenle::State::Edit);
        w.setCurrentRow(rowOf(w.model(), 102)); // stored
        w.setCurrentRow(rowOf(w.model(), 103));
        p.expectInput(QStringLiteral("Vevove:Test"));
        QTest::mouseClick(w.Btn_Kaydet, Qt::LeftButton);
    }
    VERIFY_PROMPTER(p);
    QCOMPARE(c.scalar(QStringLiteral("SELECT AKTIF FROM RAPOR WHERE ID=103")).toInt(), 1);
}

void TestReportChoice::duplicateNumbersTheCopy_data()
{
    QTest::addColumn<int>("highest");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QVariant>("sira");
    // The copy's expected SIRA is one past the highest in the group, so 7 gives 8. From 9 the next
    // value would take two digits, and 0 is expected instead. A group no definition uses yet gives
    // NULL.
    QTest::newRow("next after 7") << 7 << "Vevove:Test" << "Vevove:Test" << QVariant(8);
    QTest::newRow("9 keeps its length") << 9 << "Vevove:Test" << "Vevove:Test" << QVariant(0);
    QTest::newRow("proposed name: a new group") << 7 << QString() << "Vevove:Test3" << QVariant();
}

void TestReportChoice::duplicateNumbersTheCopy()
{
    QFETCH(int, highest);
    QFETCH(QString, answer);
    QFETCH(QString, group);
    QFETCH(QVariant, sira);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    addDefinitions(c);
    // 105 is passive but still sets the group's highest SIRA.
    QVERIFY(c.exec(QStringLiteral("UPDATE RAPOR SET SIRA=%1 WHERE ID=105").arg(highest)));
    QDir().mkpath(c.path(QStringLiteral("rapor")));
    QFile t(c.path(QStringLiteral("rapor/101.fr3")));
    QVERIFY(t.open(QIODevice::WriteOnly));
    // A template for 101, so the duplicate has a file to copy to rapor/107.fr3.
    t.write("<p>[DMQRez.\"FISNO\"]</p>");
    t.close();
    ScriptedPrompter p;
    TFRaporDuzenle w;
    w.setGroup(QStringLiteral("Vevove:Test"));
    w.setCurrentRow(rowOf(w.model(), 101)); // SIRA 3
    if (answer.isEmpty())
        p.expectInput(QStringLiteral("Vevove:Test3"), true); // the proposal accepted as it stands
    else
        p.expectInput(answer, true);
    QTest::mouseClick(w.Btn_Cogalt, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QSqlQuery q(c.Conn().db());
    QVERIFY(q.exec(QStringLiteral("SELECT RAPORADI,RAPORICERIK,SIRA,ID,AKTIF FROM RAPOR WHERE ID=107")) && q.next());
    QCOMPARE(q.value(0).toString(), group);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Üçüncü"));
    QCOMPARE(q.value(2).isNull(), sira.isNull());
    if (!sira.isNull())
        QCOMPARE(q.value(2).toInt(), sira.toInt());
    QCOMPARE(q.value(4).toInt(), 1); // active like its source
    QVERIFY(QFile::exists(c.path(QStringLiteral("rapor/107.fr3")))); // the copy prints like its source
    w.close();

    // The next print of the copy's group offers it.
    QStringList items;
    // For the new group, the copy is listed with its own ID although its SIRA is NULL.
    p.expectModal(onChoice([&](TFCIKTI* choice) { items = choice->items(); }));
    QVERIFY(PrintThroughReportChoice({group, QStringLiteral("Rez"), 45}));
    VERIFY_PROMPTER(p);
    QVERIFY2(items.contains(QStringLiteral("107: Üçüncü")), qPrintable(items.join(QLatin1Char('|'))));
}

// The copy is stored, but a template that could not go with it is said, with why.
void TestReportChoice::duplicateSaysATemplateItCannotCopy()
{
    if (::geteuid() == 0)
        QSKIP("Permissions do not bind the superuser: run as another user");
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    addDefinitions(c);
    const QString rapor = c.path(QStringLiteral("rapor"));
    QDir().mkpath(rapor);
    QFile t(rapor + QStringLiteral("/101.fr3"));
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("<p>[DMQRez.\"FISNO\"]</p>");
    t.close();
    // Read and execute only on the folder: 101.fr3 can still be read, but 107.fr3 cannot be
    // created.
    QVERIFY(QFile::setPermissions(rapor, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Makes the folder writable again however the function returns, failed QVERIFYs included.
    const auto back = qScopeGuard([&] { QFile::setPermissions(rapor, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });
    ScriptedPrompter p;
    TFRaporDuzenle w;
    w.setGroup(QStringLiteral("Vevove:Test"));
    w.setCurrentRow(rowOf(w.model(), 101));
    p.expectInput(QStringLiteral("Vevove:Test"), true);
    p.expectWarning(QStringLiteral("Raporun şablonu kopyalanamadı: \"") + QDir::toNativeSeparators(rapor) + QStringLiteral("\" klasörüne yazma izniniz yok."));
    QTest::mouseClick(w.Btn_Cogalt, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    // The row is committed even though the template copy failed.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM RAPOR WHERE ID=107")).toInt(), 1);
    QVERIFY(!QFile::exists(rapor + QStringLiteral("/107.fr3")));
    w.close();
}

void TestReportChoice::saveWhilePendingDoesNothing()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    addDefinitions(c);
    ScriptedPrompter p;
    TFRaporDuzenle w;
    w.setGroup(QStringLiteral("Vevove:Test"));
    // The edit starts on the first row the group shows.
    w.setCurrentRow(0);
    QTest::mouseClick(w.Btn_Duzelt, Qt::LeftButton);
    QVERIFY(w.setCell(QStringLiteral("RAPORICERIK"), QStringLiteral("Değişti")));
    QTest::mouseClick(w.Btn_Kaydet, Qt::LeftButton); // pending: no question, nothing stored
    VERIFY_PROMPTER(p);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM RAPOR WHERE RAPORICERIK='Değişti'")).toInt(), 0);
    // "İptal" drops the edit; no transaction was held meanwhile.
    p.expectYesNo(true, QStringLiteral("KAYIT İPTAL Ediliyor...! Edilsin mi?"));
    QTest::mouseClick(w.Btn_Iptal, Qt::LeftButton);
    QCOMPARE(w.state(), TFRaporDuzenle::State::Browse);
    QVERIFY(!c.Conn().inTransaction());
    w.close();
    // Closing after the cancel leaves no transaction either.
    QVERIFY(!c.Conn().inTransaction());
    VERIFY_PROMPTER(p);
}

void TestReportChoice::newRowDroppedByCancelOrClose()
{
    DefinitionsWindow d;
    QVERIFY2(d.open(), qPrintable(d.c.error()));
    TFRaporDuzenle& w = *d.w;
    // "İptal" drops the new row without storing it.
    QTest::mouseClick(w.Btn_Yeni, Qt::LeftButton);
    QVERIFY(w.setCell(QStringLiteral("RAPORICERIK"), QStringLiteral("Vazgeçilen")));
    d.p.expectYesNo(true, QStringLiteral("KAYIT İPTAL Ediliyor...! Edilsin mi?"));
    QTest::mouseClick(w.Btn_Iptal, Qt::LeftButton);
    QCOMPARE(w.state(), TFRaporDuzenle::State::Browse);
    // Back to the group's three rows, so the dropped row left nothing in the model.
    QCOMPARE(w.model()->rowCount(), 3);
    // So does closing the window with a new row pending.
    QTest::mouseClick(w.Btn_Yeni, Qt::LeftButton);
    QVERIFY(w.setCell(QStringLiteral("RAPORICERIK"), QStringLiteral("Vazgeçilen")));
    // Closing with a new row pending asks nothing, since no prompt is expected, and stores
    // nothing.
    QTest::mouseClick(w.Btn_kapat, Qt::LeftButton);
    VERIFY_PROMPTER(d.p);
    QVERIFY(!d.c.Conn().inTransaction());
    QCOMPARE(d.c.scalar(QStringLiteral("SELECT COUNT(*) FROM RAPOR WHERE RAPORICERIK='Vazgeçilen'")).toInt(), 0);
}

void TestReportChoice::commandsStoreAPendingRowFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("state");
    // state is the state each command leaves the window in once the pending edit is stored: a new
    // row, an edit of the current row, or browsing the full list.
    QTest::newRow("Yeni Kayıt") << "Btn_Yeni" << int(TFRaporDuzenle::State::Insert);
    QTest::newRow("Düzelt") << "Btn_Duzelt" << int(TFRaporDuzenle::State::Edit);
    QTest::newRow("Tüm Liste") << "Btn_Tumliste" << int(TFRaporDuzenle::State::Browse);
}

void TestReportChoice::commandsStoreAPendingRowFirst()
{
    QFETCH(QString, button);
    QFETCH(int, state);
    DefinitionsWindow d;
    QVERIFY2(d.open(), qPrintable(d.c.error()));
    TFRaporDuzenle& w = *d.w;
    w.setCurrentRow(rowOf(w.model(), 103));
    QTest::mouseClick(w.Btn_Duzelt, Qt::LeftButton);
    QVERIFY(w.setCell(QStringLiteral("RAPORICERIK"), QStringLiteral("Değişti")));
    // The next command takes the typed row as leaving it would, instead of ignoring the click.
    QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
    // After storing the edit, the click still performs its own command.
    QCOMPARE(int(w.state()), state);
    const QString stored = QStringLiteral("SELECT RAPORICERIK FROM RAPOR WHERE ID=103");
    QCOMPARE(d.c.scalar(stored).toString(), QStringLiteral("Değişti"));
    QVERIFY(!d.c.Conn().inTransaction()); // stored and committed at once
    w.close();
    QVERIFY(!d.c.Conn().inTransaction());
    // Closing the window keeps the stored value.
    QCOMPARE(d.c.scalar(stored).toString(), QStringLiteral("Değişti"));
    VERIFY_PROMPTER(d.p);
}

void TestReportChoice::fullListAndDelete()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    addDefinitions(c);
    ScriptedPrompter p;
    TFRaporDuzenle w;
    w.setGroup(QStringLiteral("Vevove:Test"));
    QTest::mouseClick(w.Btn_Tumliste, Qt::LeftButton);
    // Every "Vevove:" definition, passive ones too, by group; "Diğer" and "DepartmanListesi" are not.
    QVERIFY(rowOf(w.model(), 104) >= 0);
    QVERIFY(rowOf(w.model(), 106) < 0);
    QString previous;
    for (int r = 0; r < w.model()->rowCount(); ++r) {
        const QString g = w.model()->data(w.model()->index(r, w.model()->fieldIndex(QStringLiteral("RAPORADI")))).toString();
        QVERIFY(g.startsWith(QStringLiteral("Vevove:")));
        // QString's <= compares UTF-16 code units, so RAPORADI must ascend in that order.
        QVERIFY(previous <= g);
        previous = g;
    }
    // 104 is passive, and this list is the only way to reach it.
    w.setCurrentRow(rowOf(w.model(), 104));
    p.expectYesNo(true, QStringLiteral("Kaydı Silmek İstiyormusunuz...! \nDevam Etmek İstermisiniz"));
    QTest::mouseClick(w.Btn_Sil, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM RAPOR WHERE ID=104")).toInt(), 0);
}

void TestReportChoice::refusedRightsAreSilent()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    addDefinitions(c);
    // Rapor:LISTE alone opens the window. Each of the five commands, without a further right, does
    // nothing and asks nothing.
    QVERIFY(c.addUser(QStringLiteral("9"), QStringLiteral("X"), QString(), false, {QStringLiteral("Rapor:LISTE")}));
    c.loginAs(QStringLiteral("9"), QStringLiteral("X"), false);
    ScriptedPrompter p;
    TFRaporDuzenle w;
    w.setGroup(QStringLiteral("Vevove:Test"));
    for (QPushButton* b : {w.Btn_Yeni, w.Btn_Duzelt, w.Btn_Sil, w.Btn_Goster, w.Btn_Cogalt})
        QTest::mouseClick(b, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(w.state(), TFRaporDuzenle::State::Browse);
    // All five group rows remain: nothing was added, copied or deleted, and 104 is still there.
    QCOMPARE(c.scalar(QStringLiteral("SELECT COUNT(*) FROM RAPOR WHERE RAPORADI='Vevove:Test'")).toInt(), 5);
}

// QTEST_MAIN builds the QApplication the widgets need and runs each slot over its _data rows.
QTEST_MAIN(TestReportChoice)
#include "test_reportchoice.moc"

// The definition tables through their one generic list and edit window: every member's round trip,
// duplicate codes, the in-use guards, the members' differences, failed and stale saves, the hall
// layouts' edit marker.
#include "common/ScriptedPrompter.h"
#include "common/SecondWorkstation.h"
#include "common/TestCatalog.h"
#include "core/Clock.h"
#include "core/SqlDataset.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DataGrid.h"
#include "core/ui/WindowRegistry.h"
#include "core/db/SqlHelpers.h"
#include <QSqlQuery>
#include "definitions/DefinitionMembers.h"
#include "definitions/DefinitionStore.h"
#include "definitions/RegisterWindows.h"
#include "definitions/forms/DefinitionEdit.h"
#include "definitions/forms/DefinitionList.h"
#include "reservations/BookingSave.h"
#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// The fixed day given to Clock::setToday. The stored TARIH values and the "14.03.2026 " stamp in
// layoutEditMarker follow from it.
const QDate Today(2026, 3, 14);

// A member's list as its opener shows it: the query loaded with the list SQL.
struct OpenList {
    explicit OpenList(const QString& memberId) : member(*definitionMember(memberId))
    {
        // The member's dataset is closed and reloaded with the list SQL before the window is
        // built. ok keeps whether that open succeeded.
        SqlDataset* d = DMSTOK->dataset(member.dataset);
        d->close();
        d->setSql(member.listSql());
        ok = d->open();
        // The window is created through WindowRegistry, so RegisterDefinitionWindows must have run
        // first. member refers to the record that definitionMember returned.
        list.reset(static_cast<DefinitionList*>(WindowRegistry::find(member.listClass)->create()));
    }
    ~OpenList()
    {
        // The window is destroyed before its dataset is closed. The next OpenList on the same
        // member then starts from a closed query and loads it again.
        list.reset();
        DMSTOK->dataset(member.dataset)->close();
    }
    QPushButton* button(ListCommand c) const { return list->findChild<QPushButton*>(buttonName(member, c)); }
    QAction* deleteAction() const
    {
        // The delete command is looked for as a QAction under either of two object names. The
        // function returns nullptr when the list has neither.
        for (QAction* a : list->findChildren<QAction*>())
            if (a->objectName() == QLatin1String("BTNSIL") || a->objectName() == QLatin1String("Sil1"))
                return a;
        return nullptr;
    }
    const DefinitionMember& member;
    std::unique_ptr<DefinitionList> list;
    bool ok = false;
};

DefinitionEdit* editOf(QWidget* w) { return qobject_cast<DefinitionEdit*>(w); }

// Fills the member's own boxes with recognisable values.
void fillFields(DefinitionEdit* e, const QString& tag)
{
    // Each field of the member gets one value. Amounts get "1.234,50" in comma-decimal form,
    // plain-text boxes get two lines ending with the tag, and any other box is taken as a
    // QLineEdit and gets the tag cut to the field width. For example, width 2 turns "bir" into
    // "bi", and a width of 0 or less keeps the whole tag.
    for (const DefinitionField& f : e->member().fields) {
        QWidget* w = e->box(f.column);
        if (auto* a = qobject_cast<AmountBox*>(w))
            a->setText(QStringLiteral("1.234,50"));
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            m->setPlainText(QStringLiteral("Çorba\nEt ") + tag);
        else
            static_cast<QLineEdit*>(w)->setText(tag.left(f.width > 0 ? f.width : tag.size()));
    }
}

qlonglong countRows(TestCatalog& c, const QString& sql) { return c.scalar(sql).toLongLong(); }

}

class TestDefinitions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void exitCheckInEditModeWarnsAtTwo();
    void inUseGuards_data();
    void inUseGuards();
    void listDifferences_data();
    void listDifferences();
    void enterInTheGrid_data();
    void enterInTheGrid();
    void rightsOfTheLists_data();
    void rightsOfTheLists();
    void failedInsertKeepsMode();
    void editOfRowChangedElsewhere_data();
    void editOfRowChangedElsewhere();
    void renameRefusedWhenABookingArrives_data();
    void renameRefusedWhenABookingArrives();
    void showOfRowDeletedElsewhere_data();
    void showOfRowDeletedElsewhere();
    void layoutEditMarker();
    void keyBoxesTakeTheirWidth();
    void timeSlotHours();
    void listsInTurkishOrder_data();
    void listsInTurkishOrder();
};

void TestDefinitions::initTestCase()
{
    // Registers the definition windows that WindowRegistry::find and the list commands open by
    // class name, and pins the clock for all tests.
    RegisterDefinitionWindows();
    Clock::setToday(Today);
}

// Empty, since every test here builds its own TestCatalog.
void TestDefinitions::cleanup() {}

void TestDefinitions::roundTrip_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    // Each row gives a member id, its table, its key column and the expected edit window title.
    // Fireworks and menus are keyed by ACIKLAMA and MENUADI instead of KODU.
    QTest::newRow("decoration") << "Susle" << "B_Susle" << "KODU" << "Süsleme Tanımlama İşlemleri";
    QTest::newRow("music") << "Muzik" << "B_Muzik" << "KODU" << "Tanımlama İşlemleri";
    QTest::newRow("equipment") << "Ekip" << "B_Ekip" << "KODU" << "Tanımlama İşlemleri";
    QTest::newRow("banquet type") << "VevoveTipi" << "B_VevoveTipi" << "KODU" << "Tanımlama İşlemleri";
    QTest::newRow("guest type") << "Misafir" << "B_MisafirTipi" << "KODU" << "Tanımlama İşlemleri";
    QTest::newRow("hall layout") << "SalonDuzen" << "B_SalonDuzen" << "KODU" << "Tanımlama İşlemleri";
    QTest::newRow("fireworks") << "Havai" << "B_Havai" << "ACIKLAMA" << "Tanımlama İşlemleri";
    QTest::newRow("menu") << "Menu" << "B_Menu" << "MENUADI" << "Menü Tanımlama İşlemleri";
    QTest::newRow("time slot") << "Zaman" << "B_Zaman" << "KODU" << "Tanımlama İşlemleri";
}

// New, save, show, edit and save again; a duplicate code refused on leaving the box and at save.
void TestDefinitions::roundTrip()
{
    QFETCH(QString, member);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, caption);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // This label is longer than the user column, so the stored KULLANICI shows the cut.
    DMSTOK->UserLabel = QStringLiteral("1: YÖNETİCİ KULLANICI ADI UZUN");
    OpenList l(member);
    QVERIFY(l.ok);
    // The code holds a single quote, the SQL wildcards % and _, and the Turkish İ and ı. It must
    // come back unchanged after the duplicate checks and both saves.
    const QString code = QStringLiteral("Ö'zel %_ İı");
    ScriptedPrompter p;
    QVariant newId;
    // Distinct negative returns tell apart the step that failed; 0 means every step passed.
    p.expectModal([&](QWidget* w) {
        DefinitionEdit* e = editOf(w);
        if (!e || e->windowTitle() != caption || e->PANELISMI->title() != QStringLiteral("Yeni Kayıt"))
            return -1;
        e->keyBox()->setText(code);
        fillFields(e, QStringLiteral("bir"));
        e->BTN_KAYDET->click();
        // A successful save of a new row leaves the window in show mode, with the new row's ID in
        // TXTID.
        if (e->EditMode != DefinitionEdit::Show || e->PANELISMI->title() != QStringLiteral("Göster"))
            return -2;
        newId = e->TXTID->text();
        e->BTN_KAYDET->click();  // nothing in show mode
        e->BTN_DUZELT->click();
        // No booking uses this code, so edit mode leaves the key box enabled, unlike in
        // inUseGuards.
        if (e->EditMode != DefinitionEdit::Edit || e->PANELISMI->title() != QStringLiteral("Duzenle") || !e->keyBox()->isEnabled())
            return -3;
        e->keyBox()->setText(code + QStringLiteral("2"));
        e->BTN_KAYDET->click();
        e->BTN_KAPAT->click();
        return 0;
    }, l.member.editClass);
    l.button(ListCommand::New)->click();
    VERIFY_PROMPTER(p);
    QVERIFY(!newId.toString().isEmpty());

    QSqlQuery q(c.Conn().db());
    QVERIFY(q.exec(QStringLiteral("SELECT %1, KULLANICI, TARIH FROM %2").arg(key, table)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), code + QStringLiteral("2"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("1: YÖNETİCİ KULLANIC"));   // cut to the column's 20
    // DateTimeFromValue reads the stored TARIH, which must be the pinned day.
    QCOMPARE(DateTimeFromValue(q.value(2)).date(), Today);
    // A single row remains, so the second save updated the inserted row instead of adding one.
    QVERIFY(!q.next());
    // The list behind stands on the saved row.
    QCOMPARE(l.list->Grid->currentValue(QStringLiteral("ID")).toString(), newId.toString());

    // A second row with that code: refused at save (and on leaving the box where the member checks it).
    p.expectModal([&](QWidget* w) {
        DefinitionEdit* e = editOf(w);
        // The window is shown and made active so that focus moves are real and leaving the key box
        // runs the member's exit check.
        e->show();
        e->activateWindow();
        if (!QTest::qWaitForWindowActive(e))
            return -2;
        e->keyBox()->setFocus();
        e->keyBox()->setText(code + QStringLiteral("2"));
        // Moving the focus to the save button with a tab reason is what leaves the key box, before
        // the click.
        e->BTN_KAYDET->setFocus(Qt::TabFocusReason);
        e->BTN_KAYDET->click();
        // The refused save must keep the window in New mode.
        const bool kept = e->EditMode == DefinitionEdit::New;
        e->BTN_KAPAT->click();
        return kept ? 0 : -1;
    }, l.member.editClass);
    // Only members with codeExitCheck warn on leaving the box. Every member warns at save, and
    // closing with unsaved changes asks a question that is answered with choice 1.
    if (l.member.codeExitCheck)
        p.expectWarning(QStringLiteral("No Kullanılmış!"));
    p.expectWarning(QStringLiteral("İşlem Onaylanmadı Nedeni :\nNo Kullanılmış!\nYeni Kodu girin!"));
    p.expectChoice(1, QStringLiteral("Değişiklikleri kaydetmeden"));
    l.button(ListCommand::New)->click();
    VERIFY_PROMPTER(p);
    // The refused duplicate leaves the table at its single row.
    QCOMPARE(countRows(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 1);
}

void TestDefinitions::exitCheckInEditModeWarnsAtTwo()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // Rows 1 to 3 hold A, B and B; ShowDefinition reads them by these IDs.
    QVERIFY(c.exec("INSERT INTO B_Susle(KODU) VALUES('A')"));
    QVERIFY(c.exec("INSERT INTO B_Susle(KODU) VALUES('B')"));
    QVERIFY(c.exec("INSERT INTO B_Susle(KODU) VALUES('B')"));
    std::unique_ptr<DefinitionEdit> e(static_cast<DefinitionEdit*>(WindowRegistry::find("TFSusleIsl")->create()));
    ScriptedPrompter p;
    QVERIFY(e->ShowDefinition(QStringLiteral("1")));
    e->BTN_DUZELT->click();
    // While row 1 is edited, the check passes as long as fewer than two rows hold the code, the
    // edited row included. "A" counts 1 (row 1 itself), "C" counts 0, and "B" counts 2 (rows 2 and
    // 3), so only "B" warns.
    e->keyBox()->setText(QStringLiteral("A"));
    QVERIFY(e->CheckDefinitionCodeOnExit());          // the row itself
    e->keyBox()->setText(QStringLiteral("C"));
    QVERIFY(e->CheckDefinitionCodeOnExit());
    p.expectWarning(QStringLiteral("Yeni Kodu girin!"));
    e->keyBox()->setText(QStringLiteral("B"));
    QVERIFY(!e->CheckDefinitionCodeOnExit());         // two other rows
    VERIFY_PROMPTER(p);
    // Unchanged, a code that one more row holds counts 2 with the row itself: warned early too.
    QVERIFY(e->ShowDefinition(QStringLiteral("2")));
    e->BTN_DUZELT->click();
    p.expectWarning(QStringLiteral("Yeni Kodu girin!"));
    QVERIFY(!e->CheckDefinitionCodeOnExit());
    VERIFY_PROMPTER(p);
}

void TestDefinitions::inUseGuards_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("bookingColumn");
    // Each member's code goes into the booking column that refers to it; for menus that is the
    // first menu group's column.
    QTest::newRow("decoration") << "Susle" << "B_Susle" << "KODU" << "SUSLEME";
    QTest::newRow("music") << "Muzik" << "B_Muzik" << "KODU" << "MUZIK";
    QTest::newRow("equipment") << "Ekip" << "B_Ekip" << "KODU" << "EKIPMAN";
    QTest::newRow("banquet type") << "VevoveTipi" << "B_VevoveTipi" << "KODU" << "TIPI";
    QTest::newRow("guest type") << "Misafir" << "B_MisafirTipi" << "KODU" << "MTIPI";
    QTest::newRow("hall layout") << "SalonDuzen" << "B_SalonDuzen" << "KODU" << "SALONYERLES";
    QTest::newRow("fireworks") << "Havai" << "B_Havai" << "ACIKLAMA" << "HAVAI";
    QTest::newRow("menu") << "Menu" << "B_Menu" << "MENUADI" << "MENU1";
    QTest::newRow("time slot") << "Zaman" << "B_Zaman" << "KODU" << "ZAMAN";
}

// A code that a booking holds: its key box is locked on F8 and the delete is refused; once only a
// cancelled booking holds it, the delete goes through.
void TestDefinitions::inUseGuards()
{
    QFETCH(QString, member);
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, bookingColumn);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The doubled quote stores O'NE, so the in-use lookup finds the booking only if it quotes the
    // code correctly.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO %1(%2) VALUES('O''NE')").arg(table, key)));
    // A single booking with DURUM 'R' holds the code.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Rez(FISNO,DURUM,%1) VALUES('1','R','O''NE')").arg(bookingColumn)));
    OpenList l(member);
    QVERIFY(l.ok);
    ScriptedPrompter p;
    bool locked = false;
    p.expectModal([&](QWidget* w) {
        DefinitionEdit* e = editOf(w);
        e->BTN_DUZELT->click();
        // Because a booking holds the code, F8 disables the key box.
        locked = !e->keyBox()->isEnabled();
        e->BTN_KAYDET->click();   // rewrites the same code with the new user and date
        return 0;
    }, l.member.editClass);
    l.button(ListCommand::Show)->click();
    VERIFY_PROMPTER(p);
    QVERIFY(locked);

    // Choice 1 confirms the delete question, and the refusal warning follows.
    p.expectChoice(1, QStringLiteral("KAYIT SİLME\nKayıt Silinecek...! SİLİNSİN Mİ"));
    p.expectWarning(QStringLiteral("Hareket Görmüş Önce hareketlerini silin"));
    l.deleteAction()->trigger();
    VERIFY_PROMPTER(p);
    // The refused delete leaves PANELISMI empty and the row in place.
    QCOMPARE(l.list->PANELISMI->text(), QString());
    QCOMPARE(countRows(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 1);

    // The booking is copied to B_Iptal with its ID, FISNO and code, then removed from B_Rez, so
    // only a cancelled booking still holds the code.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Iptal(ID,FISNO,%1) SELECT ID,FISNO,%1 FROM B_Rez").arg(bookingColumn)));
    QVERIFY(c.exec("DELETE FROM B_Rez"));
    p.expectChoice(1, QStringLiteral("KAYIT SİLME"));
    p.expectWarning(QStringLiteral("Evrak Silindi"));
    l.deleteAction()->trigger();
    VERIFY_PROMPTER(p);
    QCOMPARE(countRows(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), 0);
    // The list follows the delete: its grid no longer shows the row.
    QVERIFY(l.list->Grid->isEmpty());
}

void TestDefinitions::listDifferences_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("selectShown");      // in a plain list
    QTest::addColumn<QString>("doubleClick");   // "show", "pick", "nothing" on a filled plain list
    QTest::addColumn<bool>("showWarnsEmpty");
    QTest::addColumn<bool>("deleteWarnsEmpty");
    // From these rows, fireworks alone lets Show on an empty list pass without a warning, guest
    // type and time slot do nothing on a double click, and the hall layout's plain list is already
    // a picker.
    QTest::newRow("decoration") << "Susle" << false << "show" << true << false;
    QTest::newRow("music") << "Muzik" << false << "show" << true << false;
    QTest::newRow("equipment") << "Ekip" << false << "show" << true << true;
    QTest::newRow("banquet type") << "VevoveTipi" << false << "show" << true << true;
    QTest::newRow("guest type") << "Misafir" << false << "nothing" << true << false;
    QTest::newRow("hall layout") << "SalonDuzen" << true << "pick" << true << false;
    QTest::newRow("fireworks") << "Havai" << false << "show" << false << true;
    QTest::newRow("menu") << "Menu" << false << "show" << true << true;
    QTest::newRow("time slot") << "Zaman" << false << "nothing" << true << false;
}

void TestDefinitions::listDifferences()
{
    QFETCH(QString, member);
    QFETCH(bool, selectShown);
    QFETCH(QString, doubleClick);
    QFETCH(bool, showWarnsEmpty);
    QFETCH(bool, deleteWarnsEmpty);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    {
        OpenList l(member);
        QCOMPARE(l.list->isPicker(), selectShown);
        ScriptedPrompter p;
        // Members marked false must raise no warning here.
        if (showWarnsEmpty)
            p.expectWarning(QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !"));
        l.button(ListCommand::Show)->click();
        VERIFY_PROMPTER(p);
        if (deleteWarnsEmpty)
            p.expectWarning(QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !"));
        l.deleteAction()->trigger();
        VERIFY_PROMPTER(p);
    }
    const DefinitionMember& m = *definitionMember(member);
    // 'X' in the key column is the only value the row needs for these checks.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO %1(%2) VALUES('X')").arg(m.table, m.keyColumn)));
    OpenList l(member);
    l.list->show();
    ScriptedPrompter p;
    if (doubleClick == QLatin1String("show"))
        p.expectModal([](QWidget* w) { return editOf(w)->EditMode == DefinitionEdit::Show ? 0 : -1; }, m.editClass);
    // K_DblClick is called directly in place of a double click on the grid.
    l.list->K_DblClick();
    VERIFY_PROMPTER(p);
    // A pick closes the list, while "show" and "nothing" leave it visible.
    QCOMPARE(l.list->isVisible(), doubleClick != QLatin1String("pick"));
    if (doubleClick == QLatin1String("pick"))
        QCOMPARE(l.list->SelectedCode(), QStringLiteral("X"));
}

void TestDefinitions::enterInTheGrid_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("asPicker");
    QTest::addColumn<bool>("picks");
    // asPicker turns on the select button, and picks tells whether Enter closes the list. The hall
    // layout picks even from its plain list.
    QTest::newRow("decoration picker") << "Susle" << true << true;
    QTest::newRow("decoration plain") << "Susle" << false << false;
    QTest::newRow("layout from the menu") << "SalonDuzen" << false << true;
    QTest::newRow("menu picker") << "Menu" << true << true;
    QTest::newRow("layout picker") << "SalonDuzen" << true << true;
    QTest::newRow("banquet type") << "VevoveTipi" << false << false;
}

void TestDefinitions::enterInTheGrid()
{
    QFETCH(QString, member);
    QFETCH(bool, asPicker);
    QFETCH(bool, picks);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const DefinitionMember& m = *definitionMember(member);
    QVERIFY(c.exec(QStringLiteral("INSERT INTO %1(%2) VALUES('X')").arg(m.table, m.keyColumn)));
    OpenList l(member);
    if (asPicker)
        l.list->ShowSelectButton();
    l.list->show();
    l.list->activateWindow();
    // Enter must reach the grid view itself, so the window is made active. QTRY_COMPARE then waits
    // until the view has the focus.
    QVERIFY(QTest::qWaitForWindowActive(l.list.get()));
    l.list->Grid->view()->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(l.list->Grid->view()));
    ScriptedPrompter p;
    QTest::keyClick(l.list->Grid->view(), Qt::Key_Return);
    VERIFY_PROMPTER(p);
    QCOMPARE(l.list->isVisible(), !picks);
    // Only members that pick by code set SelectedCode. For any other pick kind, SelectedCode stays
    // empty even though the list closes.
    QCOMPARE(l.list->SelectedCode(), picks && m.pick == DefinitionMember::Pick::Code ? QStringLiteral("X") : QString());
    // When Enter does not pick, the focus leaves the grid.
    if (!picks)
        QVERIFY(QApplication::focusWidget() != l.list->Grid->view());
}

void TestDefinitions::rightsOfTheLists_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<int>("command");
    // Each row names the right the command lacks. The rights string is split on ';' into one
    // "Group:RIGHT,RIGHT" entry per group.
    QTest::newRow("music new needs EKLE") << "Muzik" << "Tanim:LISTE" << int(ListCommand::New);
    QTest::newRow("music delete needs SIL") << "Muzik" << "Tanim:LISTE,EKLE" << int(ListCommand::Delete);
    QTest::newRow("menu show needs Menu EKLE") << "Menu" << "Menu:LISTE,SIL;Tanim:EKLE" << int(ListCommand::Show);
    QTest::newRow("menu delete needs Menu SIL") << "Menu" << "Menu:EKLE;Tanim:SIL" << int(ListCommand::Delete);
    QTest::newRow("layout mode change needs YENILE") << "SalonDuzen" << "Tanim:LISTE,EKLE" << int(ListCommand::ClearMarker);
    QTest::newRow("print needs YAZDIR") << "Susle" << "Tanim:LISTE" << int(ListCommand::Print);
    QTest::newRow("excel needs RAPOR") << "Havai" << "Tanim:LISTE" << int(ListCommand::Excel);
}

void TestDefinitions::rightsOfTheLists()
{
    QFETCH(QString, member);
    QFETCH(QString, rights);
    QFETCH(int, command);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const DefinitionMember& m = *definitionMember(member);
    QVERIFY(c.exec(QStringLiteral("INSERT INTO %1(%2) VALUES('X')").arg(m.table, m.keyColumn)));
    QVERIFY(c.addUser(QStringLiteral("7"), QStringLiteral("KISITLI"), QString(), false, rights.split(QLatin1Char(';'))));
    // The restricted login comes before OpenList, and the command runs under it.
    c.loginAs(QStringLiteral("7"), QStringLiteral("KISITLI"), false);
    OpenList l(member);
    ScriptedPrompter p;
    p.expectWarning(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
    l.list->run(ListCommand(command));
    VERIFY_PROMPTER(p);
    // The refused command changed nothing: the table still has its single row.
    QCOMPARE(countRows(c, QStringLiteral("SELECT COUNT(*) FROM %1").arg(m.table)), 1);
}

void TestDefinitions::failedInsertKeepsMode()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The trigger makes every insert into B_Menu fail with the text 'disk dolu', so the save's
    // failure path runs with a known message.
    QVERIFY(c.exec("CREATE TRIGGER refuse BEFORE INSERT ON B_Menu BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"));
    std::unique_ptr<DefinitionEdit> e(static_cast<DefinitionEdit*>(WindowRegistry::find("TFMenuIsl")->create()));
    e->NewDefinition();
    // A new menu starts with an amount of 0 and a description holding one space.
    QCOMPARE(static_cast<AmountBox*>(e->box("TUTARI"))->value(), 0.0);
    QCOMPARE(static_cast<QPlainTextEdit*>(e->box("ACIKLAMA"))->toPlainText(), QStringLiteral(" "));
    e->keyBox()->setText(QStringLiteral("ET MENÜ"));
    ScriptedPrompter p;
    // The database's error text reaches the user as a message.
    p.expectMessage(QStringLiteral("disk dolu"));
    e->BTN_KAYDET->click();
    VERIFY_PROMPTER(p);
    // The failed insert keeps New mode, leaves no transaction open and writes no row.
    QCOMPARE(e->EditMode, int(DefinitionEdit::New));
    QVERIFY(!DMSTOK->Conn().inTransaction());
    QCOMPARE(countRows(c, "SELECT COUNT(*) FROM B_Menu"), 0);
    // Once the fault is gone the same window saves, with the blank description of a new menu.
    QVERIFY(c.exec("DROP TRIGGER refuse"));
    // The same click retries with the window's values unchanged.
    e->BTN_KAYDET->click();
    VERIFY_PROMPTER(p);
    QCOMPARE(e->EditMode, int(DefinitionEdit::Show));
    QCOMPARE(c.scalar("SELECT ACIKLAMA FROM B_Menu").toString(), QStringLiteral(" "));
    QCOMPARE(c.scalar("SELECT TUTARI FROM B_Menu").toDouble(), 0.0);
}

void TestDefinitions::editOfRowChangedElsewhere_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("message");
    // Each row gives the change another user makes between F8 and the save, and the warning the
    // save then gives.
    QTest::newRow("deleted") << "DELETE FROM B_Ekip" << "Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir.";
    QTest::newRow("changed") << "UPDATE B_Ekip SET KODU='BAŞKA'" << "başka bir kullanıcı tarafından değiştirildi";
}

void TestDefinitions::editOfRowChangedElsewhere()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // The row is seeded with an older user and date, so a save that went through would show up as
    // a change to them.
    QVERIFY(c.exec("INSERT INTO B_Ekip(KODU,KULLANICI,TARIH) VALUES('SİS','2: ESKİ','2026-01-02')"));
    std::unique_ptr<DefinitionEdit> e(static_cast<DefinitionEdit*>(WindowRegistry::find("TFEkipIsl")->create()));
    QVERIFY(e->ShowDefinition(QStringLiteral("1")));
    e->BTN_DUZELT->click();
    e->keyBox()->setText(QStringLiteral("SİS MAKİNESİ"));
    // The change runs on the catalog connection after F8 and before the save.
    QVERIFY(c.exec(meanwhile));
    ScriptedPrompter p;
    p.expectWarning(message);
    e->BTN_KAYDET->click();
    VERIFY_PROMPTER(p);
    // Both cases keep Edit mode and write no new code.
    QCOMPARE(e->EditMode, int(DefinitionEdit::Edit));
    QCOMPARE(countRows(c, "SELECT COUNT(*) FROM B_Ekip WHERE KODU='SİS MAKİNESİ'"), 0);
}

// F8 stamps the layout only in the window; the save stores the stamp with MODU 0; leaving without a
// save and "Kayıt Mod Değiştir" put MODU back to 0.
void TestDefinitions::renameRefusedWhenABookingArrives_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("bookingColumn");
    // Each row pairs a member with the booking column that refers to its code.
    QTest::newRow("time slot") << "Zaman" << "ZAMAN";
    QTest::newRow("decoration") << "Susle" << "SUSLEME";
    QTest::newRow("menu") << "Menu" << "MENU1";
    QTest::newRow("fireworks") << "Havai" << "HAVAI";
}

// F8 finds the code unused and leaves it open; a booking of it saved on another workstation before
// F5 makes the save refuse the new code and put the stored one back, locked as F8 would have left it.
void TestDefinitions::renameRefusedWhenABookingArrives()
{
    QFETCH(QString, member);
    QFETCH(QString, bookingColumn);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const DefinitionMember& m = *definitionMember(member);
    // The row starts with the older user "2: ESKİ", which the second save must replace.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO %1(%2,KULLANICI,TARIH) VALUES('ESKİ','2: ESKİ','2026-01-02')").arg(m.table, m.keyColumn)));
    const QString id = c.scalar(QStringLiteral("SELECT ID FROM ") + m.table).toString();
    std::unique_ptr<DefinitionEdit> e(static_cast<DefinitionEdit*>(WindowRegistry::find(m.editClass)->create()));
    QVERIFY(e->ShowDefinition(id));
    e->BTN_DUZELT->click();
    // No booking holds ESKİ yet, so F8 leaves the key box open.
    QVERIFY(e->keyBox()->isEnabled());
    e->keyBox()->setText(QStringLiteral("YENİ"));

    SecondWorkstation other;
    QVERIFY(other.open(c));
    {
        // AsWorkstation on other.dm covers the SaveBooking call until this block ends.
        AsWorkstation as(*other.dm);
        QVariantMap v{{"FISNO", "0000001"}, {"TARIH", QDate(2026, 7, 5)}, {"ISLEMTARIH", Today}, {"MKODU", "C1"},
                      {"ADISOYADI", "Ayşe Yılmaz"}, {"TEL", "0212 000 00 00"}, {"ZAMAN", "AKŞAM"}, {"BASSAAT", "19:00"},
                      {"BITSAAT", "23:30"}, {"DEPARTMAN", "S1"},
                      {"MTIPI", "MÜNFERİT"}, {"TIPI", "DÜĞÜN"}, {"HESAPLA", "KISI"}, {"DURUM", "Rez"}, {"TOPLAM", "1.000,00"}, {"KULLANICI", "1: YÖNETİCİ:"},
                      {"ONAYLA", "HAYIR"}};
        // The member's booking column is set to the stored code, whichever member this row tests.
        v.insert(bookingColumn, QStringLiteral("ESKİ"));
        const BookingSaveResult r = SaveBooking(BookingSaveRequest{v, QStringLiteral("Büyük Salon"), 2});
        // The booking must be saved, or the refusal below would have no cause.
        QCOMPARE(int(r.status), int(BookingSaveResult::Status::Saved));
    }

    ScriptedPrompter p;
    p.expectWarning(QStringLiteral("Hareket Görmüş Önce hareketlerini silin"));
    // At save the use of the stored code is checked again, the new booking is found, and the
    // rename is refused.
    e->BTN_KAYDET->click();
    VERIFY_PROMPTER(p);
    QCOMPARE(e->EditMode, int(DefinitionEdit::Edit));
    // The key box shows the stored code again and is locked, and the table still holds ESKİ.
    QCOMPARE(e->keyBox()->text(), QStringLiteral("ESKİ"));
    QVERIFY(!e->keyBox()->isEnabled());
    QCOMPARE(c.scalar(QStringLiteral("SELECT %1 FROM %2").arg(m.keyColumn, m.table)).toString(), QStringLiteral("ESKİ"));
    // The next save keeps the code and stores the rest.
    e->BTN_KAYDET->click();
    VERIFY_PROMPTER(p);
    // With the code unchanged, the second save passes and stores the current user over "2: ESKİ".
    QCOMPARE(e->EditMode, int(DefinitionEdit::Show));
    QCOMPARE(c.scalar(QStringLiteral("SELECT KULLANICI FROM ") + m.table).toString(), QStringLiteral("1: YÖNETİCİ:"));
    // The booking still refers to a stored code: exactly one booking matches.
    QCOMPARE(countRows(c, QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE %1 IN (SELECT %2 FROM %3)").arg(bookingColumn, m.keyColumn, m.table)), 1);
}

void TestDefinitions::showOfRowDeletedElsewhere_data()
{
    QTest::addColumn<QString>("member");
    QTest::newRow("decoration") << "Susle";
    QTest::newRow("time slot") << "Zaman";
    QTest::newRow("menu") << "Menu";
    QTest::newRow("hall layout") << "SalonDuzen";
}

// "F6 Göster" on a row the list still shows but another workstation deleted says so and opens no
// window (the scripted prompter fails on any modal window).
void TestDefinitions::showOfRowDeletedElsewhere()
{
    QFETCH(QString, member);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const DefinitionMember& m = *definitionMember(member);
    // The list loads the GİDEN row before the other workstation deletes it.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO %1(%2) VALUES('GİDEN')").arg(m.table, m.keyColumn)));
    OpenList l(member);
    QVERIFY(l.ok);
    SecondWorkstation other;
    QVERIFY(other.open(c));
    // The delete runs on the second workstation's own connection, not on the list's.
    QSqlQuery q(other.conn.db());
    QVERIFY(q.exec(QStringLiteral("DELETE FROM ") + m.table));
    ScriptedPrompter p;
    p.expectWarning(QStringLiteral("Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir."));
    l.button(ListCommand::Show)->click();
    VERIFY_PROMPTER(p);
}

void TestDefinitions::layoutEditMarker()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // Row 1 starts with MODU 1 and an empty stamp.
    QVERIFY(c.exec("INSERT INTO B_SalonDuzen(KODU,MODU,SonTarihKullanici) VALUES('U DÜZEN',1,'')"));
    std::unique_ptr<DefinitionEdit> e(static_cast<DefinitionEdit*>(WindowRegistry::find("TFSalonDuzenIsl")->create()));
    QVERIFY(e->ShowDefinition(QStringLiteral("1")));
    e->BTN_DUZELT->click();
    // The stamp is the pinned day as dd.MM.yyyy, then a space and the user label.
    const QString stamp = QStringLiteral("14.03.2026 ") + DMSTOK->UserLabel;
    QCOMPARE(e->txtSonTarihKullanici->text(), stamp);
    QCOMPARE(e->TXTMODU->text(), QStringLiteral("1"));
    // The table's stamp is still empty while the window shows one.
    QCOMPARE(c.scalar("SELECT SonTarihKullanici FROM B_SalonDuzen").toString(), QString());
    ScriptedPrompter p;
    p.expectChoice(1, QStringLiteral("Değişiklikleri kaydetmeden"));
    e->BTN_KAPAT->click();
    VERIFY_PROMPTER(p);
    QCOMPARE(c.scalar("SELECT MODU FROM B_SalonDuzen").toInt(), 0);
    QCOMPARE(c.scalar("SELECT SonTarihKullanici FROM B_SalonDuzen").toString(), QString());

    // A fresh window opens the row again, now with MODU 0.
    e.reset(static_cast<DefinitionEdit*>(WindowRegistry::find("TFSalonDuzenIsl")->create()));
    QVERIFY(e->ShowDefinition(QStringLiteral("1")));
    e->BTN_DUZELT->click();
    e->BTN_KAYDET->click();
    // The save stores the same stamp the window showed on F8.
    QCOMPARE(c.scalar("SELECT SonTarihKullanici FROM B_SalonDuzen").toString(), stamp);
    // A new layout after showing another row stores no stamp.
    e->BTN_YENI->click();
    QCOMPARE(e->txtSonTarihKullanici->text(), QString());
    e->keyBox()->setText(QStringLiteral("T DÜZEN"));
    e->BTN_KAYDET->click();
    // COALESCE turns a NULL stamp into '', so "/0" means no stamp, whether NULL or empty, and MODU
    // 0.
    QCOMPARE(c.scalar("SELECT COALESCE(SonTarihKullanici,'') || '/' || MODU FROM B_SalonDuzen WHERE KODU='T DÜZEN'").toString(),
             QStringLiteral("/0"));
    // The save, the new layout and its save raised no prompt.
    VERIFY_PROMPTER(p);

    // Both rows are set back to MODU 1 so that the clear can be seen to reach just one of them.
    QVERIFY(c.exec("UPDATE B_SalonDuzen SET MODU=1"));
    OpenList l(QStringLiteral("SalonDuzen"));
    l.list->Grid->locate(2);
    // Exactly one row is cleared, and the list stays on ID 2, the row it was moved to.
    l.list->run(ListCommand::ClearMarker);
    QCOMPARE(countRows(c, "SELECT COUNT(*) FROM B_SalonDuzen WHERE MODU=1"), 1);
    QCOMPARE(l.list->Grid->currentValue("ID").toInt(), 2);
    VERIFY_PROMPTER(p);
}

void TestDefinitions::keyBoxesTakeTheirWidth()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // Every member's edit window is built and compared with its member record: the key box's
    // object name comes from keyBox and its maxLength from keyWidth.
    for (const DefinitionMember& m : definitionMembers()) {
        std::unique_ptr<DefinitionEdit> e(static_cast<DefinitionEdit*>(WindowRegistry::find(m.editClass)->create()));
        QCOMPARE(e->keyBox()->objectName(), m.keyBox);
        QCOMPARE(e->keyBox()->maxLength(), m.keyWidth);
        // KULLANICI takes 20 characters in every window, the same cut roundTrip reads from the
        // table.
        QCOMPARE(e->TXTKULLANICI->maxLength(), 20);
    }
    // A few key widths are pinned by value, so a change in the member records shows up here.
    QCOMPARE(definitionMember("Menu")->keyWidth, 100);
    QCOMPARE(definitionMember("Misafir")->keyWidth, 20);
    QCOMPARE(definitionMember("VevoveTipi")->keyWidth, 50);
}

// Hours are free text of up to 8 characters; leaving either hour box tests the code too; a slot that
// bookings use keeps its code but its hours can change.
void TestDefinitions::timeSlotHours()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // AKŞAM is both a stored slot and held by a booking, so it is refused as a new code and locked
    // on F8.
    QVERIFY(c.exec("INSERT INTO B_Zaman(KODU,BASSAAT,BITSAAT) VALUES('AKŞAM','19:00','23:30')"));
    QVERIFY(c.exec("INSERT INTO B_Rez(FISNO,DURUM,ZAMAN) VALUES('1','R','AKŞAM')"));
    OpenList l(QStringLiteral("Zaman"));
    QVERIFY(l.ok);
    // The time slot list shows ID as its first column.
    QCOMPARE(l.list->Grid->columns().first().field, QStringLiteral("ID"));
    ScriptedPrompter p;
    bool focusBack = false, codeLocked = false;
    p.expectModal([&](QWidget* w) {
        DefinitionEdit* e = editOf(w);
        if (!e)
            return -5;
        e->show();
        e->activateWindow();
        if (!QTest::qWaitForWindowActive(e))
            return -2;
        auto* start = qobject_cast<QLineEdit*>(e->box("BASSAAT"));
        auto* end = qobject_cast<QLineEdit*>(e->box("BITSAAT"));
        if (!start || !end)
            return -6;
        // The window opens in the code box; the code is typed while the start hour has the focus.
        start->setFocus();
        e->keyBox()->setText(QStringLiteral("AKŞAM"));
        // More than 8 characters are typed, and only the first 8 are stored: "öğlen so".
        start->setText(QStringLiteral("öğlen sonrası"));
        // The warning below replaces this handler inside the prompter: keep what it needs on the stack.
        bool* back = &focusBack;
        // Leaving the start hour box runs the code check. AKŞAM is in use, so the warning comes up
        // and the focus goes back to the key box.
        end->setFocus();
        // The short wait lets the focus changes around the warning settle before the focus is
        // read.
        QTest::qWait(20);
        *back = e->keyBox()->hasFocus();
        // A free code lets the save go through. BITSAAT was never filled and is stored empty.
        e->keyBox()->setText(QStringLiteral("GECE"));
        e->BTN_KAYDET->click();
        // Edit of the slot in use: the code is locked, the hours are saved.
        e->BTN_KAPAT->click();
        return 0;
    }, l.member.editClass);
    p.expectWarning(QStringLiteral("No Kullanılmış!"));
    l.button(ListCommand::New)->click();
    VERIFY_PROMPTER(p);
    QVERIFY(focusBack);
    QCOMPARE(c.scalar("SELECT BASSAAT FROM B_Zaman WHERE KODU='GECE'").toString(), QStringLiteral("öğlen so"));
    QCOMPARE(c.scalar("SELECT BITSAAT FROM B_Zaman WHERE KODU='GECE'").toString(), QString());

    // The list is moved to the AKŞAM row so that Show opens that row.
    QVERIFY(l.list->Grid->locate(c.scalar("SELECT ID FROM B_Zaman WHERE KODU='AKŞAM'")));
    p.expectModal([&](QWidget* w) {
        DefinitionEdit* e = editOf(w);
        e->BTN_DUZELT->click();
        codeLocked = !e->keyBox()->isEnabled();
        // Only the start hour changes; the save keeps the locked code and stores 20:00.
        static_cast<QLineEdit*>(e->box("BASSAAT"))->setText(QStringLiteral("20:00"));
        e->BTN_KAYDET->click();
        return 0;
    }, l.member.editClass);
    l.button(ListCommand::Show)->click();
    VERIFY_PROMPTER(p);
    QVERIFY(codeLocked);
    QCOMPARE(c.scalar("SELECT BASSAAT FROM B_Zaman WHERE KODU='AKŞAM'").toString(), QStringLiteral("20:00"));
}

void TestDefinitions::listsInTurkishOrder_data()
{
    QTest::addColumn<QString>("member");
    QTest::newRow("by code") << "Ekip";
    QTest::newRow("by menu name") << "Menu";
    QTest::newRow("by description") << "Havai";
}

void TestDefinitions::listsInTurkishOrder()
{
    QFETCH(QString, member);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    const DefinitionMember& m = *definitionMember(member);
    const QStringList words = {"Çiçek", "Cam", "Zambak", "İpek", "Irmak", "ırgat"};
    for (int i = 0; i < words.size(); ++i) {
        // Codes run against the words, so that only the list's own column can give the order.
        const QString code = QStringLiteral("K%1").arg(9 - i);
        // When the key column is also the order column, the words themselves are the codes.
        // Otherwise the codes go into the key column and the words into the order column. SqlStr
        // quotes each word.
        QVERIFY(m.keyColumn == m.listOrder
                    ? c.exec(QStringLiteral("INSERT INTO %1(%2) VALUES(%3)").arg(m.table, m.keyColumn, SqlStr(words[i])))
                    : c.exec(QStringLiteral("INSERT INTO %1(%2,%3) VALUES('%4',%5)")
                                 .arg(m.table, m.keyColumn, m.listOrder, code, SqlStr(words[i]))));
    }
    OpenList l(member);
    QVERIFY(l.ok);
    SqlDataset* d = DMSTOK->dataset(m.dataset);
    QStringList shown;
    // The values are read straight from the member's dataset, in the order the list SQL returned
    // them.
    for (int r = 0; r < d->rowCount(); ++r)
        shown << d->value(r, m.listOrder).toString();
    QCOMPARE(shown, QStringList({"Cam", "Çiçek", "ırgat", "Irmak", "İpek", "Zambak"}));
}

QTEST_MAIN(TestDefinitions)
#include "test_definitions.moc"

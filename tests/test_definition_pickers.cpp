// The definition lists as pickers of the reservation editor: code boxes, menu groups, the fireworks
// and ground-volcano slots, each repriced at once; closed lists and show mode.
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DataGrid.h"
#include "definitions/RegisterWindows.h"
#include "definitions/forms/DefinitionList.h"
#include "reservations/RegisterWindows.h"
#include "reservations/forms/RezerIsl.h"
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// An editor with a new booking, over a catalog with a few definitions.
struct Editor {
    // TestCatalog c is declared before ed, so the catalog is built first and destroyed last, after
    // the editor window that works on it.
    TestCatalog c;
    std::unique_ptr<TFRezerIsl> ed;
    // Set true only when the catalog opened and every seed insert succeeded. Each test checks it
    // before touching ed, which stays null when the catalog fails to open.
    bool ok = false;
    Editor()
    {
        if (!c.ok())
            return;
        // The && chain stops at the first failed insert. The seeds are two menus priced 450 and
        // 300, two B_Havai rows priced 1500 and 300, and one code each for the four code boxes.
        // The totals checked below are worked from these prices.
        ok = c.exec("INSERT INTO B_Menu(MENUADI,TUTARI,ACIKLAMA) VALUES('ET MENÜ',450,'Çorba, et')")
            && c.exec("INSERT INTO B_Menu(MENUADI,TUTARI,ACIKLAMA) VALUES('TAVUK MENÜ',300,'Pilav')")
            && c.exec("INSERT INTO B_Havai(ACIKLAMA,TUTARI) VALUES('HAVAİ FİŞEK',1500)")
            && c.exec("INSERT INTO B_Havai(ACIKLAMA,TUTARI) VALUES('VOLKAN',300)")
            && c.exec("INSERT INTO B_Susle(KODU) VALUES('GÜL')") && c.exec("INSERT INTO B_Muzik(KODU) VALUES('ORKESTRA')")
            && c.exec("INSERT INTO B_Ekip(KODU) VALUES('SİS')") && c.exec("INSERT INTO B_SalonDuzen(KODU) VALUES('U DÜZEN')");
        // The editor is built only after seeding. NewReservation gives it the blank booking every
        // test starts from, and guestsTypedAfterMenuPick relies on the guest count of "1" that
        // this booking proposes.
        ed = std::make_unique<TFRezerIsl>();
        ed->NewReservation();
    }
    // Triggers the QAction named after the box plus "_Sec", which opens that box's list just as
    // its pick button does.
    void button(QLineEdit* box) const { box->findChild<QAction*>(box->objectName() + QStringLiteral("_Sec"))->trigger(); }
};

// A modal handler that picks the row whose key is code.
std::function<int(QWidget*)> pickRow(const QString& code, QString* caption = nullptr)
{
    // caption is captured as a pointer, so the caller's QString must outlive the handler's run.
    // Passing nullptr skips recording the caption.
    return [code, caption](QWidget* w) {
        auto* list = qobject_cast<DefinitionList*>(w);
        // Any window that is not a DefinitionList in picker mode gets -1 and is left untouched.
        if (!list || !list->isPicker())
            return -1;
        if (caption)
            *caption = list->windowTitle();
        // Every row whose key column equals code becomes current in turn, so with duplicate keys
        // the last match is picked. With no match, the current row is left as it was.
        for (int row = 0; row < list->Grid->dataset()->rowCount(); ++row)
            if (list->Grid->dataset()->value(row, list->member().keyColumn).toString() == code)
                list->Grid->setCurrentRow(row);
        // The pick goes through the list's own select handler, so its refusals apply here too, and
        // the list's result is what the editor receives.
        list->btn_secClick();
        return list->result();
    };
}

}

class TestDefinitionPickers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void menuIntoGroupThree();
    void guestsTypedAfterMenuPick();
    void fireworksAndGroundVolcano();
    void codeBoxes_data();
    void codeBoxes();
    void showModeOpensNothing();
    void listRefusalsWhilePicking();
};

void TestDefinitionPickers::initTestCase()
{
    // The editor opens definition list windows, and each expectModal waits for them by class name,
    // so both sets of windows must be registered.
    RegisterReservationWindows();
    RegisterDefinitionWindows();
}

void TestDefinitionPickers::menuIntoGroupThree()
{
    Editor e;
    QVERIFY2(e.ok, qPrintable(e.c.error()));
    // Group 1 is filled by hand and group 3 gets a guest count before its pick. The checks below
    // can then see that the pick touches only group 3's menu, price and text, and that it keeps
    // the guests.
    e.ed->TXTMENU1->setText(QStringLiteral("ESKİ"));
    e.ed->TXTKISI1->setText(QStringLiteral("10"));
    e.ed->TXTFIYAT1->setText(QStringLiteral("100"));
    e.ed->TXTKISI3->setText(QStringLiteral("20"));
    ScriptedPrompter p;
    p.expectModal(pickRow(QStringLiteral("ET MENÜ")), QStringLiteral("TFMenuLis"));
    e.button(e.ed->TXTMENU3);
    VERIFY_PROMPTER(p);
    QCOMPARE(e.ed->TXTMENU3->text(), QStringLiteral("ET MENÜ"));
    QCOMPARE(e.ed->TXTFIYAT3->value(), 450.0);
    QCOMPARE(e.ed->TXTMACIKLAMA3->toPlainText(), QStringLiteral("Çorba, et"));
    QCOMPARE(e.ed->TXTKISI3->count(), 20);
    // Only group 3 changed, and the totals follow at once.
    QCOMPARE(e.ed->TXTMENU1->text(), QStringLiteral("ESKİ"));
    QCOMPARE(e.ed->TXTFIYAT1->value(), 100.0);
    QVERIFY(e.ed->TXTMENU2->text().isEmpty() && e.ed->TXTMENU4->text().isEmpty());
    // 10 guests at 100 plus 20 guests at 450 gives 1000 + 9000 = 10000, read without any further
    // key.
    QCOMPARE(e.ed->TXTTOP_MENU->value(), 10 * 100.0 + 20 * 450.0);

    // Enter in the price of group 2 opens the picker of group 3; "Kapat" changes nothing.
    p.expectModal([](QWidget* w) {
        qobject_cast<DefinitionList*>(w)->BTN_KAPATClick();
        return 0;
    }, QStringLiteral("TFMenuLis"));
    // The keyboard and focus checks need the editor shown and active. The earlier pick went
    // through an action and needed no window.
    e.ed->show();
    e.ed->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.ed.get()));
    e.ed->TXTFIYAT2->setFocus();
    QTest::keyClick(e.ed->TXTFIYAT2, Qt::Key_Return);
    VERIFY_PROMPTER(p);
    // After the list is closed, focus moves on to group 3's guest box as it would after a pick,
    // and the menu picked earlier stays.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.ed->TXTKISI3));
    QCOMPARE(e.ed->TXTMENU3->text(), QStringLiteral("ET MENÜ"));
    // Enter in the groom's name picks for group 1.
    p.expectModal(pickRow(QStringLiteral("TAVUK MENÜ")), QStringLiteral("TFMenuLis"));
    // There is no setFocus here because keyClick sends the key straight to TXTDAMAT.
    QTest::keyClick(e.ed->TXTDAMAT, Qt::Key_Return);
    VERIFY_PROMPTER(p);
    QCOMPARE(e.ed->TXTMENU1->text(), QStringLiteral("TAVUK MENÜ"));
    // Only group 1's price changed: 10 * 300 + 20 * 450 = 3000 + 9000 = 12000.
    QCOMPARE(e.ed->TXTTOP_MENU->value(), 10 * 300.0 + 20 * 450.0);
}

// After a menu is picked with Enter from the groom's name, the guests the new booking proposes are
// typed over, not added to.
void TestDefinitionPickers::guestsTypedAfterMenuPick()
{
    Editor e;
    QVERIFY2(e.ok, qPrintable(e.c.error()));
    e.ed->show();
    e.ed->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(e.ed.get()));
    // The new booking proposes one guest in group 1.
    QCOMPARE(e.ed->TXTKISI1->text(), QStringLiteral("1"));
    ScriptedPrompter p;
    p.expectModal(pickRow(QStringLiteral("ET MENÜ")), QStringLiteral("TFMenuLis"));
    e.ed->TXTDAMAT->setFocus();
    QTest::keyClick(e.ed->TXTDAMAT, Qt::Key_Return);
    VERIFY_PROMPTER(p);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.ed->TXTKISI1));
    QTest::keyClicks(e.ed->TXTKISI1, QStringLiteral("7"));
    // A single typed 7 gives "7", not "17", so the proposed 1 was selected and replaced.
    QCOMPARE(e.ed->TXTKISI1->text(), QStringLiteral("7"));
    QTest::keyClick(e.ed->TXTKISI1, Qt::Key_Return);
    // Enter commits the count: 7 guests at 450 gives 3150.
    QCOMPARE(e.ed->TXTTOP_MENU->value(), 7 * 450.0);
}

void TestDefinitionPickers::fireworksAndGroundVolcano()
{
    Editor e;
    QVERIFY2(e.ok, qPrintable(e.c.error()));
    // The counts are set before the picks to show which slot keeps its count: the fireworks slot
    // turns 3 into 1, while volcano slot 2 keeps its 2.
    e.ed->TXTHAVAI_ADET->setText(QStringLiteral("3"));
    e.ed->TXTY_V_ADET2->setText(QStringLiteral("2"));
    ScriptedPrompter p;
    QString caption;
    p.expectModal(pickRow(QStringLiteral("HAVAİ FİŞEK"), &caption), QStringLiteral("TFHavaiLis"));
    e.button(e.ed->TXThavai);
    VERIFY_PROMPTER(p);
    // The list's caption names the slot it was opened for. listRefusalsWhilePicking shows that a
    // caption naming no slot writes nothing.
    QCOMPARE(caption, QStringLiteral("Ek Ücret"));
    QCOMPARE(e.ed->TXThavai->text(), QStringLiteral("HAVAİ FİŞEK"));
    QCOMPARE(e.ed->TXTHAVAI_ADET->count(), 1);   // the fireworks count is one item
    QCOMPARE(e.ed->TXTHAVAI_TUTAR->value(), 1500.0);
    // With no volcano picked yet, the total is the single fireworks item at 1500.
    QCOMPARE(e.ed->TXTYERTOPLAM->value(), 1500.0);

    p.expectModal(pickRow(QStringLiteral("VOLKAN"), &caption), QStringLiteral("TFHavaiLis"));
    e.button(e.ed->TXTyervolkani2);
    VERIFY_PROMPTER(p);
    QCOMPARE(caption, QStringLiteral("Yer Volkanı İlk Dans"));
    QCOMPARE(e.ed->TXTyervolkani2->text(), QStringLiteral("VOLKAN"));
    QCOMPARE(e.ed->TXTY_V_ADET2->count(), 2);    // a ground volcano keeps its count
    QCOMPARE(e.ed->TXTY_V_TUTAR2->value(), 300.0);
    QVERIFY(e.ed->TXTYERVOLKANI1->text().isEmpty() && e.ed->TXTYERVOLKANI3->text().isEmpty());
    // 1500 for the fireworks plus 2 volcanoes at 300 gives 2100. Slots 1 and 3 stay empty, so the
    // pick wrote only the slot whose button was used.
    QCOMPARE(e.ed->TXTYERTOPLAM->value(), 1500.0 + 2 * 300.0);
}

void TestDefinitionPickers::codeBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("code");
    // Each row pairs a box's object name with the list class it opens and one of the codes Editor
    // seeds.
    QTest::newRow("layout") << "TXTSALONYERLES" << "TFSalonDuzenLis" << "U DÜZEN";
    QTest::newRow("decoration") << "TXTSUSLEME" << "TFSusleLis" << "GÜL";
    QTest::newRow("music") << "TXTMUZIK" << "TFMuzikLis" << "ORKESTRA";
    QTest::newRow("equipment") << "TXTEKIPMAN" << "TFEkipLis" << "SİS";
}

// A pick fills the box; a list closed with "Kapat" empties it.
void TestDefinitionPickers::codeBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, list);
    QFETCH(QString, code);
    Editor e;
    QVERIFY2(e.ok, qPrintable(e.c.error()));
    auto* b = e.ed->findChild<QLineEdit*>(box);
    ScriptedPrompter p;
    p.expectModal(pickRow(code), list);
    e.button(b);
    VERIFY_PROMPTER(p);
    QCOMPARE(b->text(), code);
    p.expectModal([](QWidget* w) {
        auto* l = qobject_cast<DefinitionList*>(w);
        // The list is closed through its own Close button, found under the name buttonName gives
        // for the member, instead of by calling a handler.
        l->findChild<QPushButton*>(buttonName(l->member(), ListCommand::Close))->click();
        return l->result();
    }, list);
    e.button(b);
    VERIFY_PROMPTER(p);
    // The close clears the box even though it held the code picked a moment before.
    QCOMPARE(b->text(), QString());
}

void TestDefinitionPickers::showModeOpensNothing()
{
    Editor e;
    QVERIFY2(e.ok, qPrintable(e.c.error()));
    // Only EditMode changes; the editor still holds the new booking Editor made.
    e.ed->EditMode = TFRezerIsl::Show;
    ScriptedPrompter p;   // no list may open
    // The boxes cover two code boxes, a menu group, the fireworks slot and a volcano slot. Enter
    // on TXTDAMAT is the key that opens group 1's menu list in edit mode.
    for (QLineEdit* b : {e.ed->TXTSALONYERLES, e.ed->TXTSUSLEME, e.ed->TXTMENU2, e.ed->TXThavai, e.ed->TXTYERVOLKANI3})
        e.button(b);
    QTest::keyClick(e.ed->TXTDAMAT, Qt::Key_Return);
    VERIFY_PROMPTER(p);
}

// The equipment list refuses a pick on an empty grid and stays open; a fireworks list whose caption
// names no slot writes nothing and stays open.
void TestDefinitionPickers::listRefusalsWhilePicking()
{
    Editor e;
    QVERIFY2(e.ok, qPrintable(e.c.error()));
    // Emptying B_Ekip after Editor's seeding leaves the equipment list with no row to pick.
    QVERIFY(e.c.exec("DELETE FROM B_Ekip"));
    ScriptedPrompter p;
    p.expectModal([](QWidget* w) {
        auto* l = qobject_cast<DefinitionList*>(w);
        l->btn_secClick();
        // Gives 0 only when the select was refused, that is, the dialog was rejected and no code
        // was chosen.
        return l->result() == QDialog::Rejected && l->SelectedCode().isEmpty() ? 0 : -1;
    }, QStringLiteral("TFEkipLis"));
    p.expectWarning(QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !"));
    e.ed->TXTEKIPMAN->setText(QStringLiteral("ESKİ"));
    e.button(e.ed->TXTEKIPMAN);
    VERIFY_PROMPTER(p);
    // The refused pick empties the box, as a list closed with "Kapat" does, rather than keeping
    // "ESKİ".
    QCOMPARE(e.ed->TXTEKIPMAN->text(), QString());

    p.expectModal([&](QWidget* w) {
        auto* l = qobject_cast<DefinitionList*>(w);
        // The caption is replaced after the editor opened the list. Unlike the equipment case, the
        // fireworks list still has its two seeded rows here, so the grid is not empty.
        l->SetPickerCaption(QStringLiteral("Havai Listesi"));
        l->btn_secClick();
        return l->result() == QDialog::Rejected ? 0 : -1;
    }, QStringLiteral("TFHavaiLis"));
    e.button(e.ed->TXThavai);
    VERIFY_PROMPTER(p);
    QCOMPARE(e.ed->TXThavai->text(), QString());
}

QTEST_MAIN(TestDefinitionPickers)
#include "test_definition_pickers.moc"

// The reservation editor and its result list, driven through their boxes and keys.
#include "accounts/VoucherRecord.h"
#include "accounts/VoucherSave.h"
#include "common/ScriptedPrompter.h"
#include "common/SecondWorkstation.h"
#include "common/TestCatalog.h"
#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/SqlDataset.h"
#include "core/forms/MainForm.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "core/ui/TimeEdit.h"
#include "core/ui/EditorStyle.h"
#include "core/ui/AmountBox.h"
#include "reservations/BookingColumns.h"
#include "reservations/CancellationMoves.h"
#include "reservations/forms/Liste.h"
#include "reservations/RegisterWindows.h"
#include "reservations/forms/RezerIsl.h"
#include "reservations/forms/RezerLis.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>

namespace {

// Drives the reservation editor TFRezerIsl inside a demo main window the way a clerk would,
// through focus, key clicks, mouse clicks and drop-down picks, and checks both the boxes and the
// rows that reach B_Rez. Each test builds an EditorFrame, which opens the editor as an MDI child,
// and arms a ScriptedPrompter with the prompts it expects before the key or click that raises
// them, checking it with VERIFY_PROMPTER afterwards. The helpers share that frame: fillNewBooking
// gives a new booking that passes the save, and liveDemoBooking reads the first live demo row for
// the tests that show, edit, duplicate or clash with it. Database checks go through the catalog's
// scalar and exec calls, and a refused save is proven by counting B_Rez before and after it.
const QString NewMode = QStringLiteral("Yeni Kayıt");
// Expected text of the question raised when a new-mode editor is closed by Esc or btn_kapat;
// closeQuestion shows that show mode closes without it.
const QString CloseQuestion = QStringLiteral("Değişiklikleri kaydetmeden çıkmak istediğinize emin misiniz?");

// A demo installation with the main window on screen and a fresh editor in it.
struct EditorFrame {
    // With demo set, the catalog holds the rows the tests look up by name: the KRISTAL hall, the
    // SABAH slot and at least one booking with DURUM 'R'.
    TestCatalog c{TestCatalog::Options{.demo = true}};
    TfMainForm f;
    // A qobject_cast result, so it stays null if ShowMdiChild gives back nothing or a window of
    // another class.
    TFRezerIsl* ed = nullptr;
    // True only when the catalog opened, the main window became active and the editor was created;
    // every test checks it first and prints the catalog error otherwise.
    bool ready = false;

    EditorFrame()
    {
        // A failed catalog leaves ready false and ed null, and the main form is never shown.
        if (!c.ok())
            return;
        // The global data module is pointed at this catalog before the form is shown and before
        // the editor is created.
        DMSTOK = &c.dm();
        f.StartUpOnShow = false;
        f.show();
        f.activateWindow();
        // QApplication::focusWidget reports only the active window's focus, and the focus checks
        // throughout depend on it, so the frame waits for the window to become active.
        ready = QTest::qWaitForWindowActive(&f);
        ed = qobject_cast<TFRezerIsl*>(f.ShowMdiChild(QStringLiteral("TFRezerIsl")));
        // Either failure, an inactive window or no editor, leaves the frame not ready.
        ready = ready && ed;
    }
    // Finds an editor child by its object name; it gives null when no child of type T carries that
    // name, which is how controlsOfTheWindow spots a missing box.
    template <class T = QWidget> T* box(const QString& name) const { return ed->findChild<T*>(name); }
    QVariant scalar(const QString& sql) { return c.scalar(sql); }
};

// The user picks an item of a drop-down list.
void pick(QComboBox* box, const QString& text)
{
    // The focus is set before the index changes, as a clerk's pick would come; findText gives -1
    // for text that is not listed, which leaves the box with nothing chosen.
    box->setFocus();
    box->setCurrentIndex(box->findText(text));
}

// The user selects what a box holds and types over it (letters the test keyboard lacks are inserted
// as typing would).
void type(QWidget* box, const QString& text)
{
    box->setFocus();
    // Only a QLineEdit gets its old text selected, so in any other widget the keys land wherever
    // the cursor already is.
    auto* e = qobject_cast<QLineEdit*>(box);
    if (e)
        e->selectAll();
    // Any character at or above 128 makes the whole text non-plain; a line edit then gets it
    // through insert, which replaces the selection, and any other widget gets nothing.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 128; });
    if (plain)
        QTest::keyClicks(box, text);
    else if (e)
        e->insert(text);
}

// Return is the key the editor treats as moving on to its next box, as enterMovesOn checks box by
// box.
void enter(QWidget* box) { QTest::keyClick(box, Qt::Key_Return); }

// The user picks a hall by its code and leaves the hall box with Enter.
void pickHall(TFRezerIsl* ed, const QString& code)
{
    ed->CBDEPARTMAN->setFocus();
    // findData matches the hall code kept as item data, not the shown name, so two halls sharing a
    // name stay apart.
    ed->CBDEPARTMAN->setCurrentIndex(ed->CBDEPARTMAN->findData(code));
    // Leaving the hall box with Enter copies the code into TXTDEPARTMAN and moves the focus to the
    // name box, as hallsKeepTheirCodes shows.
    enter(ed->CBDEPARTMAN);
}

bool setSetting(TestCatalog& c, const QString& key, const QString& value)
{
    // Adds a row in section and module VEVOVE and returns the exec result for the caller to
    // verify; priceModeOutsideItsItems shows a setting written after the editor opens is still
    // read by the next new booking.
    return c.exec(QStringLiteral("INSERT INTO AYAR (Bolum, Modul, Ayar, Deger) VALUES ('VEVOVE','VEVOVE','%1','%2')").arg(key, value));
}

// A new booking with the required boxes filled: a hall and a slot that no demo booking uses.
void fillNewBooking(EditorFrame& r, const QString& name = QStringLiteral("Deniz Er"))
{
    // btn_yeni puts the editor in new mode (EditMode 2) with a proposed number and today's dates;
    // the picks below fill what the save requires besides the name.
    QTest::mouseClick(r.ed->btn_yeni, Qt::LeftButton);
    // Picking SABAH copies that slot's hours into the hour boxes, 09:00 to 12:00 in the demo data,
    // which several tests compare against.
    pick(r.ed->CBZAMAN, QStringLiteral("SABAH"));
    pick(r.ed->CBTIPI, QStringLiteral("DÜĞÜN"));
    pickHall(r.ed, QStringLiteral("KRISTAL")); // leaving the hall box takes the hall's code
    // The name goes last and through type(), so a name with Turkish letters is inserted rather
    // than keyed; the focus ends in TXTADISOYADI, where pickHall's Enter left it.
    type(r.ed->TXTADISOYADI, name);
}

// Values of one B_Rez row, all kept as text except the date; id is pasted into SQL text and handed
// to ShowReservation alike.
struct DemoBooking {
    QString id, fisno, hall, slot, user;
    QDate date;
};

DemoBooking liveDemoBooking(EditorFrame& r)
{
    QSqlQuery q(r.c.Conn().db());
    // DURUM 'R' keeps live bookings only, and ORDER BY ID LIMIT 1 takes the oldest of them, so
    // every call within a test returns the same row unless the test changed it.
    q.exec(QStringLiteral("SELECT ID, FISNO, DEPARTMAN, ZAMAN, KULLANICI, TARIH FROM B_Rez WHERE DURUM='R' ORDER BY ID LIMIT 1"));
    q.next();
    // TARIH is read as ISO text, hence the Qt::ISODate parse.
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString(), QDate::fromString(q.value(5).toString(), Qt::ISODate)};
}

}

// Every slot except initTestCase and dateAndNumberBoxes builds its own EditorFrame, so the
// inserts, triggers and settings a test makes go into that frame's catalog; each _data slot feeds
// rows to the slot of the same name.
class TestRezerIsl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void controlsOfTheWindow();
    void focusOnOpening_data();
    void focusOnOpening();
    void dateAndNumberBoxes();
    void newBookingDefaults();
    void hallsKeepTheirCodes();
    void enterMovesOn_data();
    void enterMovesOn();
    void slotFillsHoursAndTotalsFollow();
    void priceModeOutsideItsItems();
    void liveClashOpensResultList();
    void saveTimeClashStopsSave();
    void saveNewBooking();
    void saveRefusals_data();
    void saveRefusals();
    void totalPastItsColumn_data();
    void totalPastItsColumn();
    void typedNumbersAndDates_data();
    void typedNumbersAndDates();
    void clickIntoABlankBoxReplacesIt();
    void clickIntoAnAmountReplacesIt();
    void typedHours_data();
    void typedHours();
    void slotTextsAsHours_data();
    void slotTextsAsHours();
    void storedHoursCheckedOnlyWhenChanged();
    void failedInsertRollsBack();
    void editWritesAudit();
    void editSavesOverADepositTakenMeanwhile();
    void showingUnderPerBookingRule();
    void duplicate();
    void closeQuestion();
    void escapeInADropDown();
    void editOfBookingGoneElsewhere_data();
    void editOfBookingGoneElsewhere();
    void emptySlotLetsTheNameComeFirst();
    void proposedNumberIsFree_data();
    void proposedNumberIsFree();
    void emptyBoxLetsTheFocusGo_data();
    void emptyBoxLetsTheFocusGo();
    void showModeTakesNoChange();
    void newBookingTakesTheSlotHours_data();
    void newBookingTakesTheSlotHours();
};

// Runs once before every other slot; the frames and the main form then open the editor and the
// lists by their class-name strings.
void TestRezerIsl::initTestCase() { RegisterReservationWindows(); }

void TestRezerIsl::controlsOfTheWindow()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    QVERIFY(r.ed);
    QCOMPARE(r.ed->windowTitle(), QStringLiteral("Rezervasyon İşlemleri"));
    // EditMode 0 is show mode; the tests also see 1, editing after F8, and 2, a new booking or a
    // duplicate.
    QCOMPARE(r.ed->EditMode, 0);
    QCOMPARE(r.ed->PANELISMI->title(), QStringLiteral("Göster"));
    // The editor's own sheet begins with the shared EditorStyle sheet, so any local rules come
    // after it.
    QVERIFY(r.ed->styleSheet().startsWith(EditorStyle::styleSheet()));
    // Every column but AYIR has its box, text boxes as wide as their column.
    for (const BookingColumn& c : bookingColumns()) {
        if (c.control.isEmpty())
            continue;
        QWidget* w = r.box(c.control);
        QVERIFY2(w, qPrintable(c.control));
        // DEPARTMAN is skipped because its text box holds the hall code, with its own limit of 20
        // checked below; a width of 0 means no limit is compared.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && c.width > 0 && c.name != QLatin1String("DEPARTMAN"))
            QCOMPARE(e->maxLength(), c.width);
    }
    QCOMPARE(r.ed->TXTDEPARTMAN->maxLength(), 20);
    // These boxes are disabled, so only the editor's own code fills them: the hall code, the
    // extras total, the received amount, the balance, the ID and the last change date.
    for (const char* name : {"TXTDEPARTMAN", "TXTYERTOPLAM", "TXTALINAN", "TXTBAKIYE", "TXTID", "TXTSONTARIH"})
        QVERIFY2(!r.box(QString::fromLatin1(name))->isEnabled(), name);
    // The & in the new-record caption marks its mnemonic letter, and the caption is compared with
    // it in place.
    const QList<QPair<QString, QString>> buttons = {{"btn_yeni", "Y&eni Kayıt"}, {"btn_kaydet", "F5 Kaydet"},
                                                     {"btn_duzelt", "F8 Düzelt"}, {"btn_cogalt", "Çoğalt"},
                                                     {"Btn_Yardimci", "Yardımcı İşl"}, {"btn_Yazdir", "F12 Yazdır"},
                                                     {"btn_kapat", "İptal Kapat"}};
    for (const auto& [name, caption] : buttons)
        QCOMPARE(r.box<QPushButton>(name)->text(), caption);
    // Five tab pages; the caption of the last, index 4, is compared as it stands.
    QCOMPARE(r.ed->cxPageControl1->count(), 5);
    QCOMPARE(r.ed->cxPageControl1->tabText(4), QStringLiteral("Menü Açıklaması - 4"));
    QCOMPARE(r.ed->findChildren<QPushButton*>().size(), buttons.size()); // the box pickers are actions inside their boxes
}

void TestRezerIsl::focusOnOpening_data()
{
    QTest::addColumn<bool>("show");
    // One row opens the editor from the list for a new booking, the other for showing one.
    QTest::newRow("new") << false;
    QTest::newRow("show") << true;
}

void TestRezerIsl::focusOnOpening()
{
    QFETCH(bool, show);
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    // Opened from the reservation list: the window first, then its booking.
    QVERIFY(r.f.CloseMdiChildOfClass(QStringLiteral("TFRezerIsl"), true));
    QTest::mouseClick(r.f.toolButton(QStringLiteral("Btn_RezerLis")), Qt::LeftButton);
    auto* list = qobject_cast<TFRezerLis*>(r.f.findMdiChild(QStringLiteral("TFRezerLis")));
    QVERIFY(list);
    // Btn_GosterClick opens the editor in show mode (EditMode 0), Btn_YeniClick opens it for a new
    // booking (EditMode 2).
    if (show)
        list->Btn_GosterClick();
    else
        list->Btn_YeniClick();
    auto* ed = qobject_cast<TFRezerIsl*>(r.f.findMdiChild(QStringLiteral("TFRezerIsl")));
    QVERIFY(ed);
    QCOMPARE(ed->EditMode, show ? 0 : 2);
    // QTRY_COMPARE polls, since the focus may reach the contract date box only after queued events
    // have run.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ed->TXTISLEMTARIH));
    // The keys work at once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Enter from the contract date leads to the slot box in both modes, so the key handling is
    // live even in show mode.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(ed->CBZAMAN));
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::dateAndNumberBoxes()
{
    DateEdit date;
    // The letter is refused as it is typed, so the dots and digits after it still land in place.
    QTest::keyClicks(&date, QStringLiteral("5a.3.2025"));
    QCOMPARE(date.text(), QStringLiteral("5.3.2025")); // the letter never got in
    QCOMPARE(date.date(), QDate(2025, 3, 5));
    date.setDate(QDate());
    QVERIFY(date.isEmpty());
    QVERIFY(!date.hasDate());
    // The text of an impossible day stays in the box, but hasDate stays false.
    QTest::keyClicks(&date, QStringLiteral("31.02.2025"));
    QVERIFY(!date.hasDate()); // no such day: no date

    AmountBox count(AmountBox::Kind::Count);
    count.clear();
    // A Count box takes digits only: from 1x2,5 the x and the comma are dropped, leaving 125.
    QTest::keyClicks(&count, QStringLiteral("1x2,5"));
    QCOMPARE(count.text(), QStringLiteral("125"));
    count.clear();
    // A cleared count reads as 0.0, not as an error.
    QCOMPARE(count.value(), 0.0);
    AmountBox amount(AmountBox::Kind::Amount);
    amount.clear();
    // An Amount box reads the Turkish form, the point grouping thousands and the comma marking
    // decimals, so 1.234,5 is 1234.5; the trailing e is not taken.
    QTest::keyClicks(&amount, QStringLiteral("1.234,5e"));
    QCOMPARE(amount.value(), 1234.5);

    // Four decimals kept while two are shown; typing drops the hidden ones.
    amount.setDecimals(4, 2);
    // 18.83333 is kept rounded to 18.8333 and shown as 18,83; typing 18,83 afterwards replaces the
    // value with exactly 18.83.
    amount.setValue(18.83333);
    QCOMPARE(amount.text(), QStringLiteral("18,83"));
    QCOMPARE(amount.value(), 18.8333);
    amount.clear();
    QTest::keyClicks(&amount, QStringLiteral("18,83"));
    QCOMPARE(amount.value(), 18.83);
    AmountBox rate(AmountBox::Kind::Amount);
    rate.setDecimals(4, 4);
    // With four decimals both kept and shown, 30.12345 becomes 30.1235 in the text and in the
    // value alike.
    rate.setValue(30.12345);
    QCOMPARE(rate.text(), QStringLiteral("30,1235"));
    QCOMPARE(rate.value(), 30.1235);
}

void TestRezerIsl::newBookingDefaults()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    // Read before the new booking starts, so the proposed number can be compared with NextCode of
    // the newest row's number.
    const QString last = r.scalar(QStringLiteral("SELECT FISNO FROM B_Rez ORDER BY ID DESC LIMIT 1")).toString();
    ScriptedPrompter p;
    // Space on the focused button presses it as a click would.
    QTest::keyClick(r.ed->btn_yeni, Qt::Key_Space);
    QCOMPARE(r.ed->EditMode, 2);
    QCOMPARE(r.ed->PANELISMI->title(), NewMode);
    QCOMPARE(r.ed->TXTFISNO->text(), NextCode(last));
    QCOMPARE(r.ed->TXTISLEMTARIH->date(), QDate::currentDate());
    QCOMPARE(r.ed->TXTTARIH->date(), QDate::currentDate());
    QVERIFY(r.ed->TXTOPSIYON->isEmpty());
    QVERIFY(r.ed->TXTSONTARIH->isEmpty());
    QVERIFY(r.ed->TXTID->text().isEmpty());
    QCOMPARE(r.ed->TXTMKODU->text(), QStringLiteral("1"));
    QCOMPARE(r.ed->CBMTIPI->currentText(), QStringLiteral("MÜNFERİT"));
    QCOMPARE(r.ed->CBHESAPLA->currentText(), QStringLiteral("KISI"));
    QCOMPARE(r.ed->CBNIKAH->currentText(), QStringLiteral("YOK"));
    QCOMPARE(r.ed->TXTONAYLA->currentText(), QStringLiteral("HAYIR"));
    QCOMPARE(r.ed->RDDURUMItems->checkedId(), 0);
    // The user box is filled with the logged-in user's label in the same form the data module
    // gives for the KULLANICI column.
    QCOMPARE(r.ed->TXTKULLANICI->text(), r.c.dm().UserLabelForColumn());
    QCOMPARE(r.ed->TXTBASSAAT->text(), QStringLiteral("00:00"));
    QCOMPARE(r.ed->TXTKISI1->text(), QStringLiteral("1"));
    QCOMPARE(r.ed->TXTKISI->text(), QStringLiteral("0")); // until the first computation
    // The bride box starts with one space, not empty; clickIntoABlankBoxReplacesIt relies on that
    // space.
    QCOMPARE(r.ed->TXTGELIN->text(), QStringLiteral(" "));
    QCOMPARE(r.ed->TXTTOPLAM->text(), QStringLiteral("0,00"));
    // The slot and the hall are the caller's: the lists are filled, nothing is chosen.
    QCOMPARE(r.ed->CBZAMAN->count(), 3);
    QCOMPARE(r.ed->CBZAMAN->currentIndex(), -1);
    QCOMPARE(r.ed->CBDEPARTMAN->count(), 4); // banquet halls only
    QCOMPARE(r.ed->CBDEPARTMAN->itemText(0), QStringLiteral("BAHÇE"));
    QCOMPARE(r.ed->CBTIPI->currentIndex(), -1);
    // The settings it read are there now, with their defaults.
    const QList<QPair<QString, QString>> settings = {{"CariKodu", "1"}, {"Misafir tipi", "MÜNFERİT"},
                                                      {"Hesaplama", "KISI"}, {"Nikah", "YOK"}};
    // Looked up by section VEVOVE and key, the same place setSetting writes to.
    for (const auto& [key, value] : settings)
        QCOMPARE(r.scalar(QStringLiteral("SELECT Deger FROM AYAR WHERE Bolum='VEVOVE' AND Ayar='%1'").arg(key)).toString(),
                 value);
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::hallsKeepTheirCodes()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    // A second hall with the name of another: each is still known by its own code.
    QVERIFY(r.c.exec(QStringLiteral("INSERT INTO DEPARTMAN (KODU, ADI, VEVOVE) VALUES ('BALO2', 'BALO SALONU', 1)")));
    ScriptedPrompter p;
    r.ed->btn_yeni->click();
    pickHall(r.ed, QStringLiteral("BALO2"));
    // The code BALO2 was copied, not the name it shares with another hall, and the focus moved on
    // to the name box.
    QCOMPARE(r.ed->TXTDEPARTMAN->text(), QStringLiteral("BALO2"));
    QCOMPARE(QApplication::focusWidget(), r.ed->TXTADISOYADI);
    // SetHall shows a hall by its code, the list once however often it is called; a department that is
    // not a banquet hall is shown all the same.
    r.ed->SetHall(QStringLiteral("BALO"));
    r.ed->SetHall(QStringLiteral("BALO"));
    QCOMPARE(r.ed->CBDEPARTMAN->count(), 5);
    QCOMPARE(r.ed->CBDEPARTMAN->currentData().toString(), QStringLiteral("BALO"));
    r.ed->SetHall(QStringLiteral("RESTORAN"));
    QCOMPARE(r.ed->CBDEPARTMAN->currentText(), QStringLiteral("RESTORAN"));
    QCOMPARE(r.ed->TXTDEPARTMAN->text(), QStringLiteral("RESTORAN"));
    r.ed->SetHall(QStringLiteral("BAHCE"));
    QCOMPARE(r.ed->CBDEPARTMAN->count(), 5);
    // An empty hall box is left without a word: the save names it.
    r.ed->CBDEPARTMAN->setFocus();
    r.ed->CBDEPARTMAN->setCurrentIndex(-1);
    // Enter on the empty hall raises no prompt, which VERIFY_PROMPTER confirms at the end of the
    // test.
    enter(r.ed->CBDEPARTMAN);
    QCOMPARE(QApplication::focusWidget(), r.ed->TXTADISOYADI);
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::enterMovesOn_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Each row names the box holding the focus and the box that Enter must move it to; rows marked
    // tab order follow the editor's tab order, the others its own Enter steps.
    QTest::newRow("number to slot") << "TXTFISNO" << "CBZAMAN";
    QTest::newRow("slot to date") << "CBZAMAN" << "TXTTARIH";
    QTest::newRow("date to guest type") << "TXTTARIH" << "CBMTIPI";
    QTest::newRow("banquet type to hall") << "CBTIPI" << "CBDEPARTMAN";
    QTest::newRow("tab order: start to end hour") << "TXTBASSAAT" << "TXTBITSAAT";
    QTest::newRow("tab order: status to mail") << "RDDURUM_0" << "TXTEKISIM";
    QTest::newRow("tab order: approval to first menu") << "TXTONAYLA" << "TXTMENU1";
    QTest::newRow("option date to ceremony") << "TXTOPSIYON" << "CBNIKAH";
    // These open a menu picker (no list is registered here), then the group's guest count.
    QTest::newRow("groom to first menu's guests") << "TXTDAMAT" << "TXTKISI1";
    QTest::newRow("guests to their price") << "TXTKISI3" << "TXTFIYAT3";
    QTest::newRow("price to next menu's guests") << "TXTFIYAT2" << "TXTKISI3";
    QTest::newRow("last price to notes") << "TXTFIYAT4" << "TXTACIKLAMA";
    QTest::newRow("notes to discount reason") << "TXTACIKLAMA" << "TXTINDIRIMACIKLAMA";
    QTest::newRow("extra discount to total") << "TXTEKINDIRIM" << "TXTTOPLAM";
    QTest::newRow("last volcano to extra request") << "TXTY_V_ADET3" << "TXTEKSUSLEME";
    QTest::newRow("extra request to name") << "TXTEKSUSLEME" << "TXTADISOYADI";
    QTest::newRow("last box to the first") << "TXTEKSUSTUTAR" << "TXTISLEMTARIH";
}

void TestRezerIsl::enterMovesOn()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    // Rows start from a filled new booking, so the slot, type and hall boxes are not empty when
    // Enter leaves them; empty ones are covered by emptyBoxLetsTheFocusGo.
    fillNewBooking(r);
    QWidget* box = r.box(from);
    box->setFocus();
    // Checked before Enter, so a failure here points at the box not taking the focus rather than
    // at the Enter step.
    QCOMPARE(QApplication::focusWidget(), box);
    enter(box);
    QCOMPARE(QApplication::focusWidget(), r.box(to));
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::slotFillsHoursAndTotalsFollow()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    fillNewBooking(r);
    // The SABAH hours came in when fillNewBooking picked that slot.
    QCOMPARE(r.ed->TXTBASSAAT->text(), QStringLiteral("09:00"));
    QCOMPARE(r.ed->TXTBITSAAT->text(), QStringLiteral("12:00"));
    type(r.ed->TXTBASSAAT, QStringLiteral("10:30")); // typed hours stand over the slot's
    QCOMPARE(r.ed->TXTBASSAAT->text(), QStringLiteral("10:30"));

    // Groups 100 x 250 and 20 x 150, hall 5000, music 2000, service 1000, 10 %, extra discount 500,
    // one fireworks item at 1500, two entrance volcanoes at 300, an extra request of 400.
    const QList<QPair<AmountBox*, QString>> typed = {
        {r.ed->TXTKISI1, "100"},        {r.ed->TXTFIYAT1, "250"},      {r.ed->TXTKISI2, "20"},
        {r.ed->TXTFIYAT2, "150"},       {r.ed->TXTSALONUCRET, "5.000"}, {r.ed->TXTMUZIKUCRET, "2000"},
        {r.ed->TXTEKUCRET, "1000"},     {r.ed->TXTINDIRIMYUZDE, "10"}, {r.ed->TXTEKINDIRIM, "500"},
        {r.ed->TXTHAVAI_ADET, "1"},     {r.ed->TXTHAVAI_TUTAR, "1500"}, {r.ed->TXTY_V_ADET1, "2"},
        {r.ed->TXTY_V_TUTAR1, "300"},   {r.ed->TXTEKSUSTUTAR, "400"}};
    // Each value is typed and left with Enter, so the editor computes on each leave in turn, as
    // for a clerk going box by box.
    for (const auto& [box, text] : typed) {
        type(box, text);
        enter(box);
    }
    // Extras: fireworks 1 × 1 500, entrance volcanoes 2 × 300 and the extra request 400 make 2
    // 500.
    QCOMPARE(r.ed->TXTYERTOPLAM->text(), QStringLiteral("2.500,00"));
    // Guests are the sum of the menu groups, 100 + 20.
    QCOMPARE(r.ed->TXTKISI->text(), QStringLiteral("120"));
    // Menus: 100 × 250 + 20 × 150 = 25 000 + 3 000 = 28 000.
    QCOMPARE(r.ed->TXTTOP_MENU->text(), QStringLiteral("28.000,00"));
    QCOMPARE(r.ed->TXTINDIRIMTUTAR->text(), QStringLiteral("3.500,00"));
    QCOMPARE(r.ed->TXTTOPLAM->text(), QStringLiteral("34.500,00"));
    // The fee typed as 5.000 reads as five thousand and is shown back with two decimals.
    QCOMPARE(r.ed->TXTSALONUCRET->text(), QStringLiteral("5.000,00"));

    // Per hall: the menus are neither counted nor recomputed.
    pick(r.ed->CBHESAPLA, QStringLiteral("SALON"));
    enter(r.ed->CBHESAPLA);
    // With the 28 000 of menus out of the computation the discount drops from 3 500 to 700, while
    // the menu total box keeps its old figure.
    QCOMPARE(r.ed->TXTINDIRIMTUTAR->text(), QStringLiteral("700,00"));
    QCOMPARE(r.ed->TXTTOPLAM->text(), QStringLiteral("9.800,00"));
    QCOMPARE(r.ed->TXTTOP_MENU->text(), QStringLiteral("28.000,00"));

    // A typed total survives leaving boxes that do not compute, until a computing one is left.
    type(r.ed->TXTTOPLAM, QStringLiteral("12.345"));
    enter(r.ed->TXTTOPLAM);
    // The discount amount is among the boxes whose leaving computes nothing, so the typed total of
    // 12 345 still stands after it.
    type(r.ed->TXTINDIRIMTUTAR, QStringLiteral("1"));
    enter(r.ed->TXTINDIRIMTUTAR);
    QCOMPARE(r.ed->TXTTOPLAM->value(), 12345.0);
    r.ed->TXTMUZIKUCRET->setFocus();
    // Leaving the music fee computes again and puts the computed 9 800 back over the typed total.
    enter(r.ed->TXTMUZIKUCRET);
    QCOMPARE(r.ed->TXTTOPLAM->text(), QStringLiteral("9.800,00"));
    VERIFY_PROMPTER(p);

    // In show mode leaving a count computes nothing and picking a slot copies no hours.
    r.ed->ShowReservation(liveDemoBooking(r).id);
    const QString total = r.ed->TXTTOPLAM->text();
    const QString start = r.ed->TXTBASSAAT->text();
    type(r.ed->TXTKISI1, QStringLiteral("999"));
    enter(r.ed->TXTKISI1);
    QCOMPARE(r.ed->TXTTOPLAM->text(), total);
    // (index + 1) % 3 picks the slot after the shown one, wrapping past the last of the three.
    pick(r.ed->CBZAMAN, r.ed->CBZAMAN->itemText((r.ed->CBZAMAN->currentIndex() + 1) % 3));
    QCOMPARE(r.ed->TXTBASSAAT->text(), start);
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::priceModeOutsideItsItems()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    // The lower-case word matches neither listed mode, since the editor compares it with the
    // upper-case items.
    QVERIFY(setSetting(r.c, QStringLiteral("Hesaplama"), QStringLiteral("kisi")));
    ScriptedPrompter p;
    fillNewBooking(r);
    QCOMPARE(r.ed->CBHESAPLA->currentText(), QStringLiteral("kisi"));
    type(r.ed->TXTKISI1, QStringLiteral("50"));
    type(r.ed->TXTFIYAT1, QStringLiteral("100"));
    type(r.ed->TXTY_V_ADET2, QStringLiteral("3"));
    type(r.ed->TXTY_V_TUTAR2, QStringLiteral("10"));
    enter(r.ed->TXTY_V_TUTAR2);
    // Only the guests and the extras follow a mode word that is neither "KISI" nor "SALON".
    QCOMPARE(r.ed->TXTKISI->text(), QStringLiteral("50"));
    // 3 volcanoes × 10 make 30 in the extras total, while the menu price of 50 × 100 is left out
    // of the total.
    QCOMPARE(r.ed->TXTYERTOPLAM->text(), QStringLiteral("30,00"));
    QCOMPARE(r.ed->TXTTOPLAM->text(), QStringLiteral("0,00"));
    // Three items: the two listed modes plus the foreign word the setting brought in.
    QCOMPARE(r.ed->CBHESAPLA->count(), 3);
    // A booking with a listed mode drops the foreign one from the list.
    r.ed->ShowReservation(liveDemoBooking(r).id);
    QCOMPARE(r.ed->CBHESAPLA->currentText(), QStringLiteral("KISI"));
    QCOMPARE(r.ed->CBHESAPLA->count(), 2);
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::liveClashOpensResultList()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    const DemoBooking b = liveDemoBooking(r);
    ScriptedPrompter p;
    r.ed->btn_yeni->click();
    // A slot other than the demo booking's own, so the picks below on its date and hall must not
    // warn.
    const QString otherSlot = b.slot == QLatin1String("SABAH") ? QStringLiteral("ÖĞLE") : QStringLiteral("SABAH");
    // The date goes in the editor's dd.MM.yyyy form.
    type(r.ed->TXTTARIH, b.date.toString(QStringLiteral("dd.MM.yyyy")));
    pick(r.ed->CBZAMAN, otherSlot);
    pickHall(r.ed, b.hall);
    QVERIFY(p.seen().isEmpty()); // another slot: no clash

    // Filled by the modal handler while the result list is open, and checked only after the
    // clashing pick returns.
    int rows = 0, width = 0, height = 0;
    qint64 footer = 0;
    bool layoutSaved = false;
    QString caption;
    QStringList numbers;
    // Answered Yes, the warning opens the result list as a modal TFListe; the handler reads it,
    // saves its layout, closes it with Btn_kapat and returns 0.
    p.expectYesNo(true, QStringLiteral("Uyarı !Seçilen tarih saat ve departman a yapılan rezervasyon var."))
        .expectModal(
            [&](QWidget* w) {
                auto* list = qobject_cast<TFListe*>(w);
                caption = list->windowTitle();
                rows = list->QListe->rowCount();
                for (int i = 0; i < rows; ++i)
                    numbers << list->QListe->value(i, QStringLiteral("FISNO")).toString();
                footer = list->UYARGrid->recordCount();
                width = list->width();
                height = list->height();
                // ListeyiKaydet2 writes the list's grid layout, looked for as Liste.grid in the
                // working directory.
                list->Adv_Menu->findChild<QAction*>(QStringLiteral("ListeyiKaydet2"))->trigger();
                layoutSaved = QFile::exists(QStringLiteral("Liste.grid"));
                list->Btn_kapat->click();
                return 0;
            },
            QStringLiteral("TFListe"));
    // The booking's own slot on its own date and hall is the clash that raises the warning.
    pick(r.ed->CBZAMAN, b.slot);
    VERIFY_PROMPTER(p);
    QCOMPARE(caption, QStringLiteral("Onaysız Rezervasyon Var"));
    // One clashing row, carrying the demo booking's number, and the footer grid counts that same
    // one record.
    QCOMPARE(rows, 1);
    QCOMPARE(numbers, QStringList{b.fisno});
    QCOMPARE(footer, 1);
    QCOMPARE(width, 850); // 150 narrower than made, as high as the editor less one
    QCOMPARE(height, r.ed->height() - 1);
    QVERIFY(layoutSaved);
    // Leaving the slot box warns again; a No shows nothing.
    p.expectYesNo(false, QStringLiteral("Seçilen tarih saat ve departman"));
    enter(r.ed->CBZAMAN);
    // Enter from the slot box still leads to the date box after the No.
    QCOMPARE(QApplication::focusWidget(), r.ed->TXTTARIH);
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::saveTimeClashStopsSave()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    const DemoBooking b = liveDemoBooking(r);
    // With this setting at 1 the save itself checks for clashes and refuses one.
    QVERIFY(setSetting(r.c, QStringLiteral("Cakisma Varsa Kaydetme"), QStringLiteral("1")));
    ScriptedPrompter p;
    // The demo booking itself, shown and edited: its own row is no clash.
    r.ed->SetHall(b.hall);
    r.ed->ShowReservation(b.id);
    // F8 enters edit mode from any box of the editor, and F5 saves and goes back to show mode.
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F8);
    QCOMPARE(r.ed->EditMode, 1);
    QTest::keyClick(r.ed->TXTFISNO, Qt::Key_F5);
    QCOMPARE(r.ed->EditMode, 0);
    VERIFY_PROMPTER(p);

    // Its duplicate clashes; the save offers the list and stops whatever the answer.
    const qint64 before = r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong();
    QString caption;
    // One question for each save: answered 1, the list opens as a modal whose caption is kept;
    // answered 2, no list follows. Neither answer lets the save through.
    p.expectChoice(1, QStringLiteral("Önceki Rezervasyonları görmek ister misiniz?"))
        .expectModal(
            [&](QWidget* w) {
                caption = w->windowTitle();
                return 0;
            },
            QStringLiteral("TFListe"))
        .expectChoice(2, QStringLiteral("Önceki Rezervasyonları görmek ister misiniz?"));
    // The duplicate keeps the shown booking's date, slot and hall, so it clashes with the very row
    // it came from.
    r.ed->btn_cogalt->click();
    QTest::keyClick(r.ed->TXTFISNO, Qt::Key_F5);
    QTest::keyClick(r.ed->TXTDAMAT, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(caption, QStringLiteral("Rezervasyon Var"));
    QCOMPARE(r.ed->EditMode, 2);
    // Both refused saves wrote nothing and left the duplicate in new mode.
    QCOMPARE(r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong(), before);
}

void TestRezerIsl::saveNewBooking()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    // The Turkish letters of the name reach the box through insert, not through key clicks.
    fillNewBooking(r, QStringLiteral("Şule İnce"));
    const QString number = r.ed->TXTFISNO->text();
    type(r.ed->TXTKISI1, QStringLiteral("40"));
    type(r.ed->TXTFIYAT1, QStringLiteral("100"));
    // F5 with the focus in a price box: leaving it computes before anything is read.
    QTest::keyClick(r.ed->TXTFIYAT1, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->EditMode, 0);
    QCOMPARE(r.ed->PANELISMI->title(), QStringLiteral("Göster"));
    QCOMPARE(QApplication::focusWidget(), r.ed->TXTDAMAT);
    const QString id = r.ed->TXTID->text();
    QVERIFY(!id.isEmpty());
    QSqlQuery q(r.c.Conn().db());
    // The columns are read by position below, so their order here fixes the indexes 0 to 14.
    QVERIFY(q.exec(QStringLiteral("SELECT FISNO, ADISOYADI, DEPARTMAN, ZAMAN, BASSAAT, TOPLAM, KISI, OPSIYON, SONTARIH, "
                                  "AYIR, DURUM, KULLANICI, ALINAN, BAKIYE, TARIH FROM B_Rez WHERE ID=")
                   + id));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), number);
    QCOMPARE(q.value(1).toString(), QStringLiteral("Şule İnce"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("KRISTAL"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("SABAH"));
    // 09:00 is the SABAH slot's start hour, copied when fillNewBooking picked it.
    QCOMPARE(q.value(4).toString(), QStringLiteral("09:00"));
    // 40 guests at 100 each make 4 000, with no other fee typed.
    QCOMPARE(q.value(5).toDouble(), 4000.0);
    QCOMPARE(q.value(6).toInt(), 40);
    QVERIFY(q.value(7).isNull()); // no option date: NULL, not a zero date
    QVERIFY(q.value(8).isNull());
    // The banquet type DÜĞÜN is stored in AYIR as DUGUN.
    QCOMPARE(q.value(9).toString(), QStringLiteral("DUGUN"));
    // R is the status of a live booking, the first status item that new bookings start with.
    QCOMPARE(q.value(10).toString(), QStringLiteral("R"));
    QCOMPARE(q.value(11).toString(), r.c.dm().UserLabelForColumn());
    QCOMPARE(q.value(14).toString(), QDate::currentDate().toString(Qt::ISODate));
    // The received amount and the balance are in the boxes as written.
    QCOMPARE(r.ed->TXTBAKIYE->value(), q.value(13).toDouble());
    QCOMPARE(r.ed->TXTALINAN->value(), q.value(12).toDouble());
    // The balance is the total less the received amount, 4 000 − ALINAN.
    QCOMPARE(r.ed->TXTBAKIYE->value(), 4000.0 - r.ed->TXTALINAN->value());

    // A typed option date is written as a date; saving in show mode does nothing.
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F8);
    // Typed in dd.MM.yyyy and stored as the ISO text 2031-02-01.
    type(r.ed->TXTOPSIYON, QStringLiteral("01.02.2031"));
    r.ed->btn_kaydet->click();
    QCOMPARE(r.scalar(QStringLiteral("SELECT OPSIYON FROM B_Rez WHERE ID=") + id).toString(), QStringLiteral("2031-02-01"));
    const qint64 count = r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong();
    r.ed->btn_kaydet->click();
    QCOMPARE(r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong(), count);
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::saveRefusals_data()
{
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<bool>("numberInUse");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Each message is head, captions and tail; several empty boxes are named together in one
    // message, comma-separated.
    const QString head = QStringLiteral("Zorunlu alanlar boş bırakılamaz. Lütfen ");
    const QString tail = QStringLiteral(" bilgisini kontrol edin.");
    QTest::newRow("name") << QStringList{"TXTADISOYADI"} << false << head + "Adı Soyadı" + tail << QString();
    QTest::newRow("dates, customer and slot")
        << QStringList{"TXTTARIH", "TXTISLEMTARIH", "TXTMKODU", "CBZAMAN"} << false
        << head + "RezerIslvasyon tarihi, İşlem (sözleşme) tarihi, Müşteri kodu, Zaman" + tail << QString();
    QTest::newRow("hall") << QStringList{"CBDEPARTMAN"} << false << head + "Departman" + tail << QString();
    // A number in use gives its own message and puts the focus on the number box; the other rows
    // leave the focus unchecked.
    QTest::newRow("number in use") << QStringList{} << true
                                   << QStringLiteral("İşlem Onaylanmadı Nedeni :\r\nNo Kullanılmış!\r\nYeni Kodu girin!")
                                   << QStringLiteral("TXTFISNO");
}

void TestRezerIsl::saveRefusals()
{
    QFETCH(QStringList, emptied);
    QFETCH(bool, numberInUse);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    fillNewBooking(r);
    // Combo boxes are emptied by index -1, line edits by clear().
    for (const QString& name : emptied) {
        if (auto* c = r.box<QComboBox>(name))
            c->setCurrentIndex(-1);
        else
            r.box<QLineEdit>(name)->clear();
    }
    if (numberInUse)
        r.ed->TXTFISNO->setText(liveDemoBooking(r).fisno);
    const qint64 before = r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong();
    p.expectWarning(message);
    // F5 comes from the bride box, which none of the rows empties.
    r.ed->TXTGELIN->setFocus();
    QTest::keyClick(r.ed->TXTGELIN, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    // expectWarning can match part of a message, as slotTextsAsHours does; this comparison demands
    // the whole text.
    QCOMPARE(p.seen().first().text, message);
    QCOMPARE(r.ed->EditMode, 2);
    QCOMPARE(r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong(), before);
    if (!focus.isEmpty())
        QCOMPARE(QApplication::focusWidget(), r.box(focus));
}

void TestRezerIsl::totalPastItsColumn_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("typed"); // box, text, box, text...
    QTest::addColumn<QString>("said");      // the amount the warning names
    // 2 000 000 guests × 99 999 999 999 = 199 999 999 998 000 000, and the warning names both the
    // grand total and the menu total.
    QTest::newRow("price per guest times guests")
        << "KISI" << QStringList{"TXTKISI1", "2000000", "TXTFIYAT1", "99999999999"}
        << "Genel Toplam 199.999.999.998.000.000,00, Menü Toplamı 199.999.999.998.000.000,00";
    // Each menu alone is 60 × 10^12; together they make the 120 × 10^12 the warning names.
    QTest::newRow("across the menus")
        << "KISI" << QStringList{"TXTKISI1", "1", "TXTFIYAT1", "60000000000000", "TXTKISI2", "1", "TXTFIYAT2", "60000000000000"}
        << "Menü Toplamı 120.000.000.000.000,00";
    // 99 999 999 999 999 of hall fee plus 1 of music make exactly 100 × 10^12.
    QTest::newRow("hall price and what adds into it")
        << "SALON" << QStringList{"TXTSALONUCRET", "99999999999999", "TXTMUZIKUCRET", "1"}
        << "Genel Toplam 100.000.000.000.000,00";
    // 10 fireworks items × 99 999 999 999 999 = 999 999 999 999 990.
    QTest::newRow("extras") << "KISI" << QStringList{"TXTHAVAI_ADET", "10", "TXTHAVAI_TUTAR", "99999999999999"}
                            << "Süsleme Toplam 999.999.999.999.990,00";
}

// A total that the typed counts and prices make too large for its column is refused by the save,
// naming it, before anything is written (SQLite would store it; SQL Server fails on it).
void TestRezerIsl::totalPastItsColumn()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, typed);
    QFETCH(QString, said);
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    fillNewBooking(r);
    pick(r.ed->CBHESAPLA, mode);
    // The list holds box and text pairs, and the bound i + 1 < size skips a trailing box that has
    // no text.
    for (int i = 0; i + 1 < typed.size(); i += 2)
        type(r.box(typed[i]), typed[i + 1]);
    const qint64 before = r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong();
    p.expectWarning(said);
    r.ed->TXTGELIN->setFocus();
    QTest::keyClick(r.ed->TXTGELIN, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    // Besides the amount, the message must carry the shared AmountTooLargeHint text.
    QVERIFY2(p.seen().first().text.contains(AmountTooLargeHint), qPrintable(p.seen().first().text));
    QCOMPARE(r.ed->EditMode, 2);
    QCOMPARE(r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong(), before);
}

void TestRezerIsl::typedNumbersAndDates_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column"); // saved column; empty: the save is refused naming the caption
    QTest::addColumn<QVariant>("value");  // saved value, or the caption the warning names
    // A single point before decimals reads as the decimal mark: 350.5 and 350.50 both store 350.5.
    QTest::newRow("decimal point") << "TXTFIYAT1" << "350.5" << "FIYAT1" << QVariant(350.5);
    QTest::newRow("decimal point, two digits") << "TXTFIYAT2" << "350.50" << "FIYAT2" << QVariant(350.5);
    // With a comma present the point groups thousands, 1.250,75 storing 1250.75; 1.250 alone
    // stores 1250, not 1.25.
    QTest::newRow("Turkish form") << "TXTSALONUCRET" << "1.250,75" << "SALONUCRET" << QVariant(1250.75);
    QTest::newRow("thousands") << "TXTMUZIKUCRET" << "1.250" << "MUZIKUCRET" << QVariant(1250.0);
    // A count box takes no fraction and a second point fits no reading, so these rows are refused
    // and the warning names the box by its caption.
    QTest::newRow("two points") << "TXTFIYAT1" << "1.2.3" << "" << QVariant("Fiyat 1");
    QTest::newRow("count with a fraction point") << "TXTKISI2" << "12.5" << "" << QVariant("Kişi 2");
    QTest::newRow("volcano price") << "TXTY_V_TUTAR1" << "1..5" << "" << QVariant("Yer Volkanı Giriş Fiyat");
    QTest::newRow("labelled box") << "TXTEKUCRET" << "12.34.5" << "" << QVariant("Servis bedeli");
    // An impossible day in the option date is refused the same way.
    QTest::newRow("no such day") << "TXTOPSIYON" << "31.02.2027" << "" << QVariant("Opsiyon T");
}

void TestRezerIsl::typedNumbersAndDates()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    fillNewBooking(r);
    QWidget* w = r.box(box);
    type(w, text);
    // Marked at once, before the box is left.
    QCOMPARE(w->property("unreadable").toBool(), column.isEmpty());
    const qint64 before = r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong();
    if (column.isEmpty())
        p.expectWarning(value.toString());
    r.ed->TXTGELIN->setFocus();
    QTest::keyClick(r.ed->TXTGELIN, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    if (column.isEmpty()) {
        // box.mid(3) drops the TXT prefix and leaves the column name, which the message must not
        // contain.
        QVERIFY(!p.seen().first().text.contains(box.mid(3))); // the caption, not the column
        QCOMPARE(r.ed->EditMode, 2);
        QCOMPARE(r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong(), before);
        // The save puts the focus back into the box it could not read.
        QCOMPARE(QApplication::focusWidget(), w);
        return;
    }
    QCOMPARE(r.ed->EditMode, 0);
    QCOMPARE(r.scalar(QStringLiteral("SELECT %1 FROM B_Rez WHERE ID=%2").arg(column, r.ed->TXTID->text())).toDouble(),
             value.toDouble());
}

void TestRezerIsl::clickIntoABlankBoxReplacesIt()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    fillNewBooking(r);
    QCOMPARE(r.ed->TXTGELIN->text(), QStringLiteral(" "));
    // The click lands near the right end, past the single space, where a plain line edit would
    // only place the cursor.
    QTest::mouseClick(r.ed->TXTGELIN, Qt::LeftButton, {}, QPoint(r.ed->TXTGELIN->width() - 5, 5));
    // QTRY because the selection may follow the click through queued events.
    QTRY_VERIFY(r.ed->TXTGELIN->hasSelectedText());
    QTest::keyClicks(r.ed->TXTGELIN, QStringLiteral("Ayla"));
    // The single space is replaced, not kept in front of the name.
    QCOMPARE(r.ed->TXTGELIN->text(), QStringLiteral("Ayla"));
}

// Clicked into, a box that shows a zero or the program's value is typed over; a value the clerk typed
// takes the cursor where the click puts it.
void TestRezerIsl::clickIntoAnAmountReplacesIt()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    fillNewBooking(r);
    AmountBox* fee = r.ed->TXTSALONUCRET;
    QCOMPARE(fee->text(), QStringLiteral("0,00"));
    // The click selects the shown 0,00, so 5000 replaces the zero instead of joining it.
    QTest::mouseClick(fee, Qt::LeftButton);
    QTest::keyClicks(fee, QStringLiteral("5000"));
    QTest::keyClick(fee, Qt::Key_Tab);
    // Tab reformats 5000 with the grouping point and two decimals and computes; with the menu
    // price still 0 the total equals the fee.
    QCOMPARE(fee->text(), QStringLiteral("5.000,00"));
    QCOMPARE(r.ed->TXTTOPLAM->text(), QStringLiteral("5.000,00"));
    QTest::mouseClick(fee, Qt::LeftButton, {}, QPoint(fee->width() - 4, fee->height() / 2));
    QVERIFY(fee->hasFocus());
    QVERIFY(!fee->hasSelectedText());

    // The guest count the new booking proposes.
    QCOMPARE(r.ed->TXTKISI1->text(), QStringLiteral("1"));
    // The proposed 1 counts as the program's value, so the click selects it and 150 replaces it
    // instead of being added to it.
    QTest::mouseClick(r.ed->TXTKISI1, Qt::LeftButton, {}, QPoint(r.ed->TXTKISI1->width() - 4, r.ed->TXTKISI1->height() / 2));
    QTest::keyClicks(r.ed->TXTKISI1, QStringLiteral("150"));
    QCOMPARE(r.ed->TXTKISI1->text(), QStringLiteral("150"));
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::typedHours_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown");   // the box once left
    QTest::addColumn<QString>("stored");  // empty: the save is refused, naming the box
    // Four digits split into hours and minutes: 1930 becomes 19:30.
    QTest::newRow("digits") << "1930" << "19:30" << "19:30";
    // One hour digit before the colon is padded: 7:05 becomes 07:05.
    QTest::newRow("colon, one digit of hours") << "7:05" << "07:05" << "07:05";
    QTest::newRow("point") << "19.30" << "19:30" << "19:30";
    // An hour alone gets :00.
    QTest::newRow("the hour alone") << "19" << "19:00" << "19:00";
    QTest::newRow("midnight") << "0000" << "00:00" << "00:00";
    // Out-of-range hours or minutes are shown in the colon form, marked unreadable, and refused by
    // the save.
    QTest::newRow("no such hour") << "2530" << "25:30" << "";
    QTest::newRow("no such minute") << "1975" << "19:75" << "";
    // Letters never enter the box, so it is left empty; an empty hour is refused too, but the box
    // is not marked.
    QTest::newRow("letters are not taken") << "ab" << "" << "";
    QTest::newRow("emptied") << "" << "" << "";
}

void TestRezerIsl::typedHours()
{
    QFETCH(QString, keys);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    fillNewBooking(r);
    QTest::mouseClick(r.ed->TXTBASSAAT, Qt::LeftButton);
    // Delete clears the slot's hours before the keys, and Tab leaves the box so the text shown is
    // the form it was turned into.
    QTest::keyClick(r.ed->TXTBASSAAT, Qt::Key_Delete);
    QTest::keyClicks(r.ed->TXTBASSAAT, keys);
    QTest::keyClick(r.ed->TXTBASSAAT, Qt::Key_Tab);
    QCOMPARE(r.ed->TXTBASSAAT->text(), shown);
    // Marked only when the box shows text that is not a valid time; an empty box is not marked
    // though the save still refuses it.
    QCOMPARE(r.ed->TXTBASSAAT->property("unreadable").toBool(), stored.isEmpty() && !shown.isEmpty());
    const qint64 before = r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong();
    if (stored.isEmpty())
        p.expectWarning(QStringLiteral("Bu alanlara geçerli bir saat girin (SS:DD): Başlama Saati"));
    QTest::keyClick(r.ed->TXTGELIN, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    if (stored.isEmpty()) {
        QCOMPARE(r.ed->EditMode, 2);
        QCOMPARE(r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong(), before);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(r.ed->TXTBASSAAT));
        return;
    }
    QCOMPARE(r.ed->EditMode, 0);
    // The end hour is still the SABAH slot's 12:00, hence the -12:00 suffix; || joins the two
    // columns as one text.
    QCOMPARE(r.scalar(QStringLiteral("SELECT BASSAAT || '-' || BITSAAT FROM B_Rez WHERE ID=") + r.ed->TXTID->text()).toString(),
             stored + QStringLiteral("-12:00"));
}

void TestRezerIsl::slotTextsAsHours_data()
{
    QTest::addColumn<QString>("slotText");
    QTest::addColumn<QString>("shown");   // empty: no time, the box is left for the clerk
    QTest::newRow("colon") << "19:00" << "19:00";
    QTest::newRow("digits") << "1900" << "19:00";
    QTest::newRow("point") << "19.00" << "19:00";
    // The seconds are dropped.
    QTest::newRow("with seconds") << "19:00:00" << "19:00";
    QTest::newRow("one digit of hours") << "9:30" << "09:30";
    // A word, an hour past 23 and the empty text give no time, so the start box is left empty and
    // unmarked.
    QTest::newRow("a word") << "akşam" << "";
    QTest::newRow("no such hour") << "25:00" << "";
    QTest::newRow("empty") << "" << "";
}

// A slot's hours stay free text in the slot; the booking takes the time they denote.
void TestRezerIsl::slotTextsAsHours()
{
    QFETCH(QString, slotText);
    QFETCH(QString, shown);
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    QSqlQuery q(r.c.Conn().db());
    // The value is bound, so any text, the empty one included, reaches B_Zaman unchanged, and it
    // is written before the new booking reads the slot.
    q.prepare(QStringLiteral("UPDATE B_Zaman SET BASSAAT=:B WHERE KODU='SABAH'"));
    q.bindValue(QStringLiteral(":B"), slotText);
    QVERIFY(q.exec());
    ScriptedPrompter p;
    fillNewBooking(r);
    // The end hour still comes from the unchanged slot.
    QCOMPARE(r.ed->TXTBASSAAT->text(), shown);
    QCOMPARE(r.ed->TXTBITSAAT->text(), QStringLiteral("12:00"));
    QVERIFY(!r.ed->TXTBASSAAT->property("unreadable").toBool());
    // An empty start hour blocks the save naming the box and leaves the focus there, so the keys
    // 1830 go straight into it.
    if (shown.isEmpty()) {
        p.expectWarning(QStringLiteral("Başlama Saati"));
        QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F5);
        VERIFY_PROMPTER(p);
        QCOMPARE(r.ed->EditMode, 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(r.ed->TXTBASSAAT));
        QTest::keyClicks(r.ed->TXTBASSAAT, QStringLiteral("1830"));
        shown = QStringLiteral("18:30");
    }
    // The second save, or the only one when the slot's text gave a time, now passes.
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->EditMode, 0);
    QCOMPARE(r.scalar(QStringLiteral("SELECT BASSAAT FROM B_Rez WHERE ID=") + r.ed->TXTID->text()).toString(), shown);
}

// Hours stored as other text are shown as they are; an edit that leaves them passes, one that changes
// them is checked, and so is a duplicate, which is a new booking.
void TestRezerIsl::storedHoursCheckedOnlyWhenChanged()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    const DemoBooking b = liveDemoBooking(r);
    // Neither value is a time: abc has no digits, and 25:99 has no such hour or minute.
    QVERIFY(r.c.exec(QStringLiteral("UPDATE B_Rez SET BASSAAT='abc', BITSAAT='25:99' WHERE ID=") + b.id));
    ScriptedPrompter p;
    r.ed->SetHall(b.hall);
    r.ed->ShowReservation(b.id);
    QCOMPARE(r.ed->TXTBASSAAT->text(), QStringLiteral("abc"));
    QCOMPARE(r.ed->TXTBITSAAT->text(), QStringLiteral("25:99"));
    QVERIFY(!r.ed->TXTBASSAAT->property("unreadable").toBool());
    QVERIFY(!r.ed->TXTBITSAAT->property("unreadable").toBool());

    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F8);
    QCOMPARE(r.ed->EditMode, 1);
    // Only the phone changes, so both odd hours pass the save and are written back as they were.
    type(r.ed->TXTTEL, QStringLiteral("0212 111 22 33"));
    QTest::keyClick(r.ed->TXTTEL, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->EditMode, 0);
    QCOMPARE(r.scalar(QStringLiteral("SELECT BASSAAT || '|' || BITSAAT || '|' || TEL FROM B_Rez WHERE ID=") + b.id).toString(),
             QStringLiteral("abc|25:99|0212 111 22 33"));

    // The end hour changed: it is checked, the start hour still is not.
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F8);
    // 2699 would be 26:99, out of range, so the end hour is named while the unchanged start hour
    // is not.
    type(r.ed->TXTBITSAAT, QStringLiteral("2699"));
    p.expectWarning(QStringLiteral("Bu alanlara geçerli bir saat girin (SS:DD): Bitiş Saati"));
    QTest::keyClick(r.ed->TXTTEL, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->EditMode, 1);
    // 2300 becomes 23:00 and the save passes with the start hour still abc.
    type(r.ed->TXTBITSAAT, QStringLiteral("2300"));
    QTest::keyClick(r.ed->TXTTEL, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->EditMode, 0);
    QCOMPARE(r.scalar(QStringLiteral("SELECT BASSAAT || '|' || BITSAAT FROM B_Rez WHERE ID=") + b.id).toString(),
             QStringLiteral("abc|23:00"));

    // A duplicate is a new booking: its hours must be times.
    r.ed->btn_cogalt->click();
    QCOMPARE(r.ed->EditMode, 2);
    p.expectWarning(QStringLiteral("Bu alanlara geçerli bir saat girin (SS:DD): Başlama Saati"));
    QTest::keyClick(r.ed->TXTTEL, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->EditMode, 2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(r.ed->TXTBASSAAT));
}

void TestRezerIsl::failedInsertRollsBack()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    // A BEFORE INSERT trigger that raises ABORT makes the insert itself fail with this message,
    // which the clerk is shown.
    QVERIFY(r.c.exec(QStringLiteral("CREATE TRIGGER no_insert BEFORE INSERT ON B_Rez BEGIN SELECT RAISE(ABORT, 'kayıt kilitli'); END")));
    ScriptedPrompter p;
    fillNewBooking(r);
    const qint64 before = r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong();
    p.expectMessage(QStringLiteral("kayıt kilitli"));
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    // After the failure the editor stays in new mode with no ID, and no transaction is left open
    // on the connection.
    QCOMPARE(r.ed->EditMode, 2);
    QCOMPARE(r.ed->PANELISMI->title(), NewMode);
    QVERIFY(r.ed->TXTID->text().isEmpty());
    QVERIFY(!r.c.Conn().inTransaction());
    QCOMPARE(r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong(), before);
    // Once the fault is gone the same editor saves.
    QVERIFY(r.c.exec(QStringLiteral("DROP TRIGGER no_insert")));
    // The same keys now save once, so the count rises by exactly 1.
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F5);
    QCOMPARE(r.ed->EditMode, 0);
    QCOMPARE(r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong(), before + 1);
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::editWritesAudit()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    const DemoBooking b = liveDemoBooking(r);
    // Another user edits the booking that the administrator created.
    QVERIFY(r.c.addUser(QStringLiteral("7"), QStringLiteral("SELİN"), QString(), false, {QStringLiteral("Rez:YENILE")}));
    r.c.loginAs(QStringLiteral("7"), QStringLiteral("SELİN"), false);
    // A status other than "R" shows as "İptal" and goes back as "I".
    QVERIFY(r.c.exec(QStringLiteral("UPDATE B_Rez SET DURUM='X' WHERE ID=") + b.id));
    ScriptedPrompter p;
    r.ed->SetHall(b.hall);
    r.ed->ShowReservation(b.id);
    // X is shown as the second status item, id 1.
    QCOMPARE(r.ed->RDDURUMItems->checkedId(), 1);
    QCOMPARE(r.ed->TXTFISNO->text(), b.fisno);
    QCOMPARE(r.ed->CBDEPARTMAN->currentData().toString(), b.hall);
    // Typing in show mode is lost when F8 reloads the stored row.
    type(r.ed->TXTADISOYADI, QStringLiteral("Geçici"));
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F8);
    QCOMPARE(r.ed->EditMode, 1);
    QCOMPARE(r.ed->PANELISMI->title(), QStringLiteral("Duzenle"));
    QVERIFY(r.ed->TXTADISOYADI->text() != QStringLiteral("Geçici"));
    // F8 stamps the last-user box with the logged-in user's number and name in this form, and the
    // last change date with today.
    QCOMPARE(r.ed->TXTSONKULLANICI->text(), QStringLiteral("7: SELİN:"));
    QCOMPARE(r.ed->TXTSONTARIH->date(), QDate::currentDate());
    QCOMPARE(QApplication::focusWidget(), r.ed->TXTFISNO);

    // Another hall (whose slot is free on that date) and the save.
    const QString other = b.hall == QLatin1String("TERAS") ? QStringLiteral("BAHCE") : QStringLiteral("TERAS");
    pickHall(r.ed, other);
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->EditMode, 0);
    QSqlQuery q(r.c.Conn().db());
    // Exactly one LOG row, for the edit, naming the table and the row; each changed column appears
    // as COLUMN: old --> new/ in its text.
    QVERIFY(q.exec(QStringLiteral("SELECT ISLEM, TABLO, KAYITNO, KULLANICI, DEGISIKLIK FROM LOG")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("DUZENLE"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("B_Rez"));
    QCOMPARE(q.value(2).toString(), b.id);
    QCOMPARE(q.value(3).toString(), b.user); // the booking's creator
    const QString text = q.value(4).toString();
    QVERIFY2(text.contains(QStringLiteral("DEPARTMAN: %1 --> %2/ ").arg(b.hall, other)), qPrintable(text));
    // The status goes back as I, though it came in as X.
    QVERIFY2(text.contains(QStringLiteral("DURUM: X --> I/ ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("SONKULLANICI: ")), qPrintable(text));
    QVERIFY(!q.next());
    QCOMPARE(r.scalar(QStringLiteral("SELECT DEPARTMAN FROM B_Rez WHERE ID=") + b.id).toString(), other);

    // Without the right, F8 refuses.
    r.c.loginAs(QStringLiteral("1"), QStringLiteral("YÖNETİCİ"), true);
    QVERIFY(r.c.exec(QStringLiteral("DELETE FROM LOG")));
    QVERIFY(r.c.addUser(QStringLiteral("8"), QStringLiteral("CAN"), QString(), false, {QStringLiteral("Rez:LISTE")}));
    r.c.loginAs(QStringLiteral("8"), QStringLiteral("CAN"), false);
    p.expectWarning(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
    r.ed->btn_duzelt->click();
    // The refused edit leaves the editor in show mode.
    QCOMPARE(r.ed->EditMode, 0);
    VERIFY_PROMPTER(p);
}

// A cashier's voucher rewrites what the customer's bookings received; an editor open on one of them
// still saves, with the amount as it now stands.
void TestRezerIsl::editSavesOverADepositTakenMeanwhile()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    const DemoBooking b = liveDemoBooking(r);
    const QString customer = r.scalar(QStringLiteral("SELECT MKODU FROM B_Rez WHERE ID=") + b.id).toString();
    // The voucher needs a customer card for the booking's customer code, so one is made when the
    // demo data has none.
    if (r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_CariKart WHERE KODU='%1'").arg(customer)).toInt() == 0)
        QVERIFY(r.c.exec(QStringLiteral("INSERT INTO B_CariKart(KODU,UNVAN,PBIRIM) VALUES('%1','MÜŞTERİ','TL')").arg(customer)));
    ScriptedPrompter p;
    r.ed->SetHall(b.hall);
    r.ed->ShowReservation(b.id);
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F8);
    QCOMPARE(r.ed->EditMode, 1);
    const double before = r.ed->TXTALINAN->value();

    // A second workstation with its own data module; AsWorkstation makes it the acting one within
    // the braces.
    SecondWorkstation cashier;
    QVERIFY(cashier.open(r.c));
    {
        AsWorkstation asCashier(*cashier.dm);
        VoucherSaveRequest v;
        // Every voucher column starts as NULL; then a 1 234 collection for the customer is set,
        // tied to the booking by OZELNO and saved as new with editMode 2.
        for (const QString& c : voucherColumns())
            v.values.insert(c, QVariant());
        v.values[QStringLiteral("KODU")] = customer;
        v.values[QStringLiteral("FISNO")] = NextVoucherNumber();
        v.values[QStringLiteral("GC")] = QStringLiteral("T");
        v.values[QStringLiteral("EVRAK")] = QStringLiteral("Gelir Cari");
        v.values[QStringLiteral("TAHSIL_TL")] = 1234.0;
        v.values[QStringLiteral("C_T_TL")] = 1234.0;
        v.values[QStringLiteral("OZELNO")] = b.id.toLongLong();
        v.editMode = 2;
        QCOMPARE(int(SaveVoucher(v).status), int(VoucherSaveResult::Status::Saved));
    }
    // The edit that began before the voucher still saves the phone typed after it.
    type(r.ed->TXTTEL, QStringLiteral("0212 999 88 77"));
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->EditMode, 0);
    QCOMPARE(r.scalar(QStringLiteral("SELECT TEL FROM B_Rez WHERE ID=") + b.id).toString(), QStringLiteral("0212 999 88 77"));
    // The received amount is the earlier one plus the voucher's 1 234, in the box and in the row
    // alike.
    QCOMPARE(r.ed->TXTALINAN->value(), before + 1234);
    QCOMPARE(r.scalar(QStringLiteral("SELECT ALINAN FROM B_Rez WHERE ID=") + b.id).toDouble(), before + 1234);
}

void TestRezerIsl::showingUnderPerBookingRule()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    const DemoBooking b = liveDemoBooking(r);
    // The rule is set to 0 before the booking is shown.
    QVERIFY(setSetting(r.c, QStringLiteral("RezFisHesap"), QStringLiteral("0")));
    // A 300 collection is tied to the booking by OZELNO, while the row itself says nothing
    // received and the whole total due.
    QVERIFY(r.c.exec(QStringLiteral("INSERT INTO B_Kasa (KODU, GC, TAHSIL_TL, C_T_TL, OZELNO) VALUES ('1', 'T', 300, 300, %1)").arg(b.id)));
    QVERIFY(r.c.exec(QStringLiteral("UPDATE B_Rez SET ALINAN=0, BAKIYE=TOPLAM WHERE ID=") + b.id));
    // Read after the update, so the balance expected below is this total less the 300.
    const double total = r.scalar(QStringLiteral("SELECT TOPLAM FROM B_Rez WHERE ID=") + b.id).toDouble();
    ScriptedPrompter p;
    // Merely showing the booking brings its received amount and balance up to date, in the boxes and the row.
    r.ed->ShowReservation(b.id);
    QCOMPARE(r.ed->TXTALINAN->value(), 300.0);
    QCOMPARE(r.ed->TXTBAKIYE->value(), total - 300);
    QCOMPARE(r.scalar(QStringLiteral("SELECT ALINAN FROM B_Rez WHERE ID=") + b.id).toDouble(), 300.0);
    QCOMPARE(r.scalar(QStringLiteral("SELECT BAKIYE FROM B_Rez WHERE ID=") + b.id).toDouble(), total - 300);
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::duplicate()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    const DemoBooking b = liveDemoBooking(r);
    ScriptedPrompter p;
    // Nothing to duplicate yet: nothing happens, nothing is asked.
    r.ed->btn_cogalt->click();
    QCOMPARE(r.ed->EditMode, 0);
    r.ed->SetHall(b.hall);
    r.ed->ShowReservation(b.id);
    const QString name = r.ed->TXTADISOYADI->text();
    const QString total = r.ed->TXTTOPLAM->text();
    // The newest number, read before the duplicate proposes the one after it.
    const QString last = r.scalar(QStringLiteral("SELECT FISNO FROM B_Rez ORDER BY ID DESC LIMIT 1")).toString();
    r.ed->btn_cogalt->click();
    QCOMPARE(r.ed->EditMode, 2);
    QCOMPARE(r.ed->PANELISMI->title(), NewMode);
    QCOMPARE(r.ed->TXTFISNO->text(), NextCode(last));
    // The ID and the last user are cleared, since the copy is a row of its own.
    QVERIFY(r.ed->TXTID->text().isEmpty());
    QVERIFY(r.ed->TXTSONKULLANICI->text().isEmpty());
    QCOMPARE(r.ed->TXTISLEMTARIH->date(), QDate::currentDate());
    QCOMPARE(r.ed->TXTADISOYADI->text(), name);
    QCOMPARE(r.ed->TXTTOPLAM->text(), total);
    // The user box keeps the shown booking's KULLANICI value rather than the logged-in user's
    // label.
    QCOMPARE(r.ed->TXTKULLANICI->text(), b.user);
    QCOMPARE(QApplication::focusWidget(), r.ed->TXTFISNO);
    // In new mode a second duplicate does nothing.
    r.ed->btn_cogalt->click();
    QCOMPARE(r.ed->TXTFISNO->text(), NextCode(last));
    // No clash setting is written in this test, so the copy saves on the original's date, slot and
    // hall.
    QTest::keyClick(r.ed->TXTFISNO, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    // Exactly one row carries the new number together with the copied name and hall.
    QCOMPARE(r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE FISNO='%1' AND ADISOYADI='%2' AND DEPARTMAN='%3'")
                          .arg(NextCode(last), name, b.hall))
                 .toInt(),
             1);
}

void TestRezerIsl::closeQuestion()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    // The QPointer turns null once the editor is deleted, which is how the close is seen.
    QPointer<TFRezerIsl> ed(r.ed);
    ScriptedPrompter p;
    r.ed->btn_yeni->click();
    // New mode asks even when nothing was typed; "Hayır" keeps the window.
    p.expectChoice(2, CloseQuestion);
    QTest::keyClick(r.ed->TXTFISNO, Qt::Key_Escape);
    QVERIFY(ed);
    QCOMPARE(r.f.mdiChildren().size(), 1);
    VERIFY_PROMPTER(p);
    // Answered 1, the same question lets btn_kapat close the editor; QTRY waits in case the
    // deletion comes later.
    p.expectChoice(1, CloseQuestion);
    r.ed->btn_kapat->click();
    QTRY_VERIFY(ed.isNull());
    QCOMPARE(r.f.mdiChildren().size(), 0);
    VERIFY_PROMPTER(p);
    // Show mode closes without a question.
    auto* shown = qobject_cast<TFRezerIsl*>(r.f.ShowMdiChild(QStringLiteral("TFRezerIsl")));
    QPointer<TFRezerIsl> guard(shown);
    shown->ShowReservation(liveDemoBooking(r).id);
    shown->btn_kapat->click();
    QTRY_VERIFY(guard.isNull());
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::escapeInADropDown()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    QPointer<TFRezerIsl> ed(r.ed);
    ScriptedPrompter p;
    r.ed->ShowReservation(liveDemoBooking(r).id);
    // Esc closes an open drop-down list, not the window.
    r.ed->CBZAMAN->setFocus();
    // showPopup opens the list, and QTRY waits until its view is visible before Esc is sent to it.
    r.ed->CBZAMAN->showPopup();
    QTRY_VERIFY(r.ed->CBZAMAN->view()->isVisible());
    QTest::keyClick(r.ed->CBZAMAN->view(), Qt::Key_Escape);
    QTRY_VERIFY(!r.ed->CBZAMAN->view()->isVisible());
    // The editor survives the Esc, and the main form still holds one child.
    QVERIFY(ed);
    QCOMPARE(r.f.mdiChildren().size(), 1);
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::editOfBookingGoneElsewhere_data()
{
    QTest::addColumn<bool>("cancelled");   // moved to the cancellations, else deleted
    // One row cancels the booking from the other workstation, the other deletes its row outright.
    QTest::newRow("cancelled") << true;
    QTest::newRow("deleted") << false;
}

// An editor left open on a booking that another workstation cancelled or deleted says so on F8 and
// keeps showing what it showed, in show mode.
void TestRezerIsl::editOfBookingGoneElsewhere()
{
    QFETCH(bool, cancelled);
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    const DemoBooking b = liveDemoBooking(r);
    r.ed->ShowReservation(b.id);
    const QString name = r.ed->TXTADISOYADI->text();
    QVERIFY(!name.isEmpty());
    SecondWorkstation other;
    QVERIFY(other.open(r.c));
    {
        AsWorkstation as(*other.dm);
        if (cancelled) {
            // MoveBookingToCancellations runs while the other workstation's data module is the
            // acting one.
            MoveRequest m;
            m.bookingId = b.id.toLongLong();
            m.userLabel = other.dm->UserLabel;
            m.today = QDate::currentDate();
            const MoveOutcome o = MoveBookingToCancellations(m);
            QVERIFY2(o.ok, qPrintable(o.error));
        } else {
            QSqlQuery q(other.conn.db());
            // The delete goes through the other workstation's connection, not the editor's.
            QVERIFY(q.exec(QStringLiteral("DELETE FROM B_Rez WHERE ID=") + b.id));
        }
    }
    p.expectWarning(QStringLiteral("Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir."));
    // F8 rereads the row, finds none, warns, and stays in show mode with the old values still in
    // the boxes.
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F8);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->EditMode, 0);
    QCOMPARE(r.ed->TXTID->text(), b.id);
    QCOMPARE(r.ed->TXTFISNO->text(), b.fisno);
    QCOMPARE(r.ed->TXTADISOYADI->text(), name);
    // F5 has nothing to save, so nothing comes back.
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F5);
    // F5 in show mode writes nothing, so the booking's ID stays absent from B_Rez.
    QCOMPARE(r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE ID=") + b.id).toInt(), 0);
    VERIFY_PROMPTER(p);
}

// An empty slot does not hold the focus: the clerk takes the caller's name first, and the save
// names the missing slot.
void TestRezerIsl::emptySlotLetsTheNameComeFirst()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    fillNewBooking(r);
    // The slot is emptied and focused, then the click on the name box must take the focus from it.
    r.ed->CBZAMAN->setCurrentIndex(-1);
    r.ed->CBZAMAN->setFocus();
    QTest::mouseClick(r.ed->TXTADISOYADI, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(r.ed->TXTADISOYADI));
    type(r.ed->TXTADISOYADI, QStringLiteral("Arayan Kişi"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(r.ed->TXTADISOYADI));
    QCOMPARE(r.ed->TXTADISOYADI->text(), QStringLiteral("Arayan Kişi"));
    const qint64 before = r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong();
    // Only the slot is named, since fillNewBooking filled everything else the save requires.
    p.expectWarning(QStringLiteral("Zorunlu alanlar boş bırakılamaz. Lütfen Zaman bilgisini kontrol edin."));
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong(), before);
    QCOMPARE(r.ed->EditMode, 2);
}

void TestRezerIsl::proposedNumberIsFree_data()
{
    QTest::addColumn<bool>("duplicate");   // "Çoğalt" on a shown booking, else "Yeni Kayıt"
    // One row starts from Yeni Kayıt, the other duplicates the restored booking.
    QTest::newRow("new") << false;
    QTest::newRow("duplicate") << true;
}

// A booking cancelled and restored comes back with its old number and the highest ID: the number
// proposed next is the first one after it that no booking holds, and it saves.
void TestRezerIsl::proposedNumberIsFree()
{
    QFETCH(bool, duplicate);
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    const DemoBooking b = liveDemoBooking(r);
    // The numbers after the restored one are held up to a gap.
    QVERIFY(r.c.exec(QStringLiteral("UPDATE B_Rez SET FISNO='0000014' WHERE ID=") + b.id));
    for (const char* held : {"0000015", "0000016"})
        QVERIFY(r.c.exec(QStringLiteral("INSERT INTO B_Rez (FISNO, DURUM) VALUES ('%1', 'R')").arg(QLatin1String(held))));
    MoveRequest m;
    m.bookingId = b.id.toLongLong();
    m.userLabel = r.c.dm().UserLabel;
    m.today = QDate::currentDate();
    QVERIFY2(MoveBookingToCancellations(m).ok, "moved");
    // REZID identifies the cancelled booking for RestoreCancelledBooking.
    const qlonglong rezId = r.scalar(QStringLiteral("SELECT REZID FROM B_Iptal WHERE FISNO='0000014'")).toLongLong();
    const MoveOutcome restored = RestoreCancelledBooking(rezId);
    QVERIFY2(restored.ok, qPrintable(restored.error));
    const QString restoredId = r.scalar(QStringLiteral("SELECT MAX(ID) FROM B_Rez")).toString();
    QCOMPARE(r.scalar(QStringLiteral("SELECT FISNO FROM B_Rez WHERE ID=") + restoredId).toString(), QStringLiteral("0000014"));

    ScriptedPrompter p;
    if (duplicate) {
        r.ed->SetHall(b.hall);
        r.ed->ShowReservation(restoredId);
        r.ed->btn_cogalt->click();
        // Another hall and slot, so that the copy clashes with nothing.
        pick(r.ed->CBZAMAN, QStringLiteral("SABAH"));
        pickHall(r.ed, QStringLiteral("KRISTAL"));
    } else {
        fillNewBooking(r);
    }
    QCOMPARE(r.ed->EditMode, 2);
    // 0000014 is the newest row's number and 0000015 and 0000016 are held, so 0000017 is the first
    // free one.
    QCOMPARE(r.ed->TXTFISNO->text(), QStringLiteral("0000017"));
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->EditMode, 0);
    QCOMPARE(r.scalar(QStringLiteral("SELECT FISNO FROM B_Rez WHERE ID=") + r.ed->TXTID->text()).toString(),
             QStringLiteral("0000017"));

    // The number typed over the proposal is still tested by the save.
    r.ed->btn_yeni->click();
    // 0000017 is now held, so the next proposal is 0000018.
    QCOMPARE(r.ed->TXTFISNO->text(), QStringLiteral("0000018"));
    type(r.ed->TXTFISNO, QStringLiteral("0000015"));
    type(r.ed->TXTADISOYADI, QStringLiteral("Deniz Er")); // slot, type and hall stay as they were
    // The number typed over the proposal is held by a row, and the save refuses it and puts the
    // focus on the number box.
    p.expectWarning(QStringLiteral("No Kullanılmış!"));
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(QApplication::focusWidget(), r.ed->TXTFISNO);
}

void TestRezerIsl::emptyBoxLetsTheFocusGo_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("how");       // Tab, Backtab, Enter or a click on the name box
    QTest::addColumn<QString>("next");      // where the focus goes
    QTest::addColumn<QString>("named");     // how the save's warning names the box
    // Each row names the emptied combo, how it is left, where the focus must go and the caption
    // the save's warning uses for it.
    QTest::newRow("banquet type, Tab") << "CBTIPI" << "Tab" << "CBDEPARTMAN" << "Vevove Tipi";
    QTest::newRow("banquet type, click") << "CBTIPI" << "click" << "TXTADISOYADI" << "Vevove Tipi";
    QTest::newRow("guest type, Shift+Tab") << "CBMTIPI" << "Backtab" << "CBHESAPLA" << "Misafir Tipi";
    QTest::newRow("guest type, Enter") << "CBMTIPI" << "Enter" << "CBTIPI" << "Misafir Tipi";
    QTest::newRow("hall, click") << "CBDEPARTMAN" << "click" << "TXTTEL" << "Departman";
    QTest::newRow("hall, Tab") << "CBDEPARTMAN" << "Tab" << "CBNIKAH" << "Departman";
}

// An empty type or hall box lets the focus go in every way and takes no typing meant for the next
// box; the save names it and puts the focus there.
void TestRezerIsl::emptyBoxLetsTheFocusGo()
{
    QFETCH(QString, box);
    QFETCH(QString, how);
    QFETCH(QString, next);
    QFETCH(QString, named);
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    fillNewBooking(r);
    auto* combo = r.box<QComboBox>(box);
    QWidget* target = r.box(next);
    combo->setFocus();
    // The index is cleared after the focus is in the box, so the box is empty when it is left.
    combo->setCurrentIndex(-1);
    if (how == QLatin1String("click"))
        QTest::mouseClick(target, Qt::LeftButton);
    else if (how == QLatin1String("Enter"))
        enter(combo);
    else if (how == QLatin1String("Backtab"))
        QTest::keyClick(combo, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(combo, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // A line-edit target must take the typed word whole, with no key caught by the empty combo.
    if (auto* e = qobject_cast<QLineEdit*>(target)) {
        e->selectAll();
        QTest::keyClicks(e, QStringLiteral("Arayan"));
        QCOMPARE(e->text(), QStringLiteral("Arayan"));
    }
    // The combo is still empty after the focus has gone.
    QCOMPARE(combo->currentIndex(), -1);
    VERIFY_PROMPTER(p);

    const qint64 before = r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong();
    p.expectWarning(QStringLiteral("Zorunlu alanlar boş bırakılamaz. Lütfen %1 bilgisini kontrol edin.").arg(named));
    // F5 comes from wherever the focus now is, and the save puts the focus back on the empty
    // combo.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toLongLong(), before);
    QCOMPARE(r.ed->EditMode, 2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(combo));
}

// A shown booking takes no typing and no pick until F8, so F5 and closing lose nothing; after F8
// the same keys change the booking and the save keeps them.
void TestRezerIsl::showModeTakesNoChange()
{
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    QPointer<TFRezerIsl> ed(r.ed);
    const DemoBooking b = liveDemoBooking(r);
    ScriptedPrompter p;
    r.ed->SetHall(b.hall);
    r.ed->ShowReservation(b.id);
    const QString name = r.ed->TXTADISOYADI->text();
    const QString guests = r.ed->TXTKISI1->text();
    const QString date = r.ed->TXTTARIH->text();
    const QString note = r.ed->TXTACIKLAMA->toPlainText();
    const QString slot = r.ed->CBZAMAN->currentText();
    // Every kind of input a clerk could try on a shown booking: typing into line, date and text
    // boxes, a Down key in the slot box and a click on a status.
    type(r.ed->TXTADISOYADI, QStringLiteral("Yeni Ad"));
    type(r.ed->TXTKISI1, QStringLiteral("999"));
    type(r.ed->TXTTARIH, QStringLiteral("01.01.2030"));
    r.ed->TXTACIKLAMA->setFocus();
    QTest::keyClicks(r.ed->TXTACIKLAMA, QStringLiteral("not"));
    r.ed->CBZAMAN->setFocus();
    QTest::keyClick(r.ed->CBZAMAN, Qt::Key_Down);
    // A click on the status's indicator, where a click checks it.
    auto* cancelled = r.box<QRadioButton>(QStringLiteral("RDDURUM_1"));
    const auto clickCancelled = [&] { QTest::mouseClick(cancelled, Qt::LeftButton, {}, QPoint(6, cancelled->height() / 2)); };
    clickCancelled();
    QCOMPARE(r.ed->TXTADISOYADI->text(), name);
    QCOMPARE(r.ed->TXTKISI1->text(), guests);
    QCOMPARE(r.ed->TXTTARIH->text(), date);
    QCOMPARE(r.ed->TXTACIKLAMA->toPlainText(), note);
    QCOMPARE(r.ed->CBZAMAN->currentText(), slot);
    QCOMPARE(r.ed->RDDURUMItems->checkedId(), 0);
    // The keys still move on.
    r.ed->TXTTEL->setFocus();
    enter(r.ed->TXTTEL);
    QCOMPARE(QApplication::focusWidget(), r.ed->TXTCEPTEL);
    QTest::keyClick(r.ed->TXTCEPTEL, Qt::Key_F5);
    VERIFY_PROMPTER(p); // nothing to save, nothing said

    // F8: the boxes take typing and the save keeps it.
    QTest::keyClick(r.ed->TXTCEPTEL, Qt::Key_F8);
    QCOMPARE(r.ed->EditMode, 1);
    type(r.ed->TXTADISOYADI, QStringLiteral("Yeni Ad"));
    r.ed->TXTACIKLAMA->setFocus();
    r.ed->TXTACIKLAMA->selectAll();
    QTest::keyClicks(r.ed->TXTACIKLAMA, QStringLiteral("not"));
    clickCancelled();
    QCOMPARE(r.ed->RDDURUMItems->checkedId(), 1);
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->EditMode, 0);
    QCOMPARE(r.scalar(QStringLiteral("SELECT ADISOYADI FROM B_Rez WHERE ID=") + b.id).toString(), QStringLiteral("Yeni Ad"));
    QCOMPARE(r.scalar(QStringLiteral("SELECT ACIKLAMA FROM B_Rez WHERE ID=") + b.id).toString(), QStringLiteral("not"));
    // Checking the second status stores I.
    QCOMPARE(r.scalar(QStringLiteral("SELECT DURUM FROM B_Rez WHERE ID=") + b.id).toString(), QStringLiteral("I"));
    // Saved: shown again, read only again; closing asks nothing and loses nothing.
    type(r.ed->TXTADISOYADI, QStringLiteral("Baska"));
    QCOMPARE(r.ed->TXTADISOYADI->text(), QStringLiteral("Yeni Ad"));
    r.ed->btn_kapat->click();
    QTRY_VERIFY(ed.isNull());
    VERIFY_PROMPTER(p);
}

void TestRezerIsl::newBookingTakesTheSlotHours_data()
{
    QTest::addColumn<bool>("fromShown");   // "Yeni Kayıt" over a shown booking, else over a new one
    QTest::newRow("over a shown booking") << true;
    QTest::newRow("over a new booking") << false;
}

// "Yeni Kayıt" keeps the slot shown and takes its hours, not 00:00, and the save stores them.
void TestRezerIsl::newBookingTakesTheSlotHours()
{
    QFETCH(bool, fromShown);
    EditorFrame r;
    QVERIFY2(r.ready, qPrintable(r.c.error()));
    ScriptedPrompter p;
    if (fromShown) {
        // The shown row gets hours that differ from the slot's, 10:15 to 11:45, so taking the
        // slot's 09:00 to 12:00 can be seen.
        QVERIFY(r.c.exec(QStringLiteral("UPDATE B_Rez SET ZAMAN='SABAH', BASSAAT='10:15', BITSAAT='11:45' WHERE ID=")
                         + liveDemoBooking(r).id));
        r.ed->ShowReservation(liveDemoBooking(r).id);
        QCOMPARE(r.ed->TXTBASSAAT->text(), QStringLiteral("10:15"));
    } else {
        r.ed->btn_yeni->click();
        pick(r.ed->CBZAMAN, QStringLiteral("SABAH"));
        // In the new-booking row the start hour is typed over the slot's.
        type(r.ed->TXTBASSAAT, QStringLiteral("10:15"));
    }
    r.ed->btn_yeni->click();
    QCOMPARE(r.ed->EditMode, 2);
    QCOMPARE(r.ed->CBZAMAN->currentText(), QStringLiteral("SABAH"));
    // Yeni Kayıt keeps SABAH and replaces both hours with the slot's own.
    QCOMPARE(r.ed->TXTBASSAAT->text(), QStringLiteral("09:00"));
    QCOMPARE(r.ed->TXTBITSAAT->text(), QStringLiteral("12:00"));
    pick(r.ed->CBTIPI, QStringLiteral("DÜĞÜN"));
    pickHall(r.ed, QStringLiteral("KRISTAL"));
    type(r.ed->TXTADISOYADI, QStringLiteral("Deniz Er"));
    QTest::keyClick(r.ed->TXTADISOYADI, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->EditMode, 0);
    // The saved row holds the slot's hours, not the ones shown or typed before.
    QCOMPARE(r.scalar(QStringLiteral("SELECT BASSAAT || '-' || BITSAAT FROM B_Rez WHERE ID=") + r.ed->TXTID->text()).toString(),
             QStringLiteral("09:00-12:00"));
}

// QTEST_MAIN builds the QApplication and runs every slot of TestRezerIsl in turn.
QTEST_MAIN(TestRezerIsl)
#include "test_rezerisl.moc"

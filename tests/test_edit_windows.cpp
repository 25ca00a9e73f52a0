// What every edit window shares: a save refuses while a number or date box holds text that cannot
// be read, naming the box by its caption and writing nothing; on a small window the form scrolls and
// the button bar stays in view.
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "accounts/forms/Carigir.h"
#include "accounts/forms/DOVIZ.h"
#include "accounts/forms/KasaIsl.h"
#include "core/Clock.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DateEdit.h"
#include "definitions/forms/DefinitionEdit.h"
#include "definitions/forms/DepartmanIsl.h"
#include "definitions/forms/OzelGunler.h"
#include "reservations/forms/MasaRezIsl.h"
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// The fixed "today" that init() installs in Clock, so new vouchers fill their date box with
// 14.03.2026 and dateTypedOver can read that exact text back.
const QDate Today(2026, 3, 14);

// One edit window, ready to save but for one box holding unreadable text.
struct EditCase {
    // Owns the window, so it is destroyed when the case goes out of scope; openCase leaves it null
    // for a name it does not know.
    std::unique_ptr<QWidget> window;
    // Calls the window's save handler directly instead of clicking the button, so the refusal is
    // checked without the widget needing to be shown.
    std::function<void()> save;
    QString saveButton;   // objectName of the save button
    QString countSql;     // rows of the window's table
};

EditCase openCase(const QString& name, TestCatalog& c)
{
    // Starts empty; any name matching no branch returns this null case, which the tests catch with
    // QVERIFY(k.window).
    EditCase k;
    if (name == QLatin1String("definition")) {
        auto* w = new DefinitionEdit(QStringLiteral("Menu"));
        w->NewDefinition();
        w->keyBox()->setText(QStringLiteral("M1"));
        // The box is looked up by its field name and cast to QLineEdit; the text has two commas,
        // so it cannot be read as one number.
        static_cast<QLineEdit*>(w->box(QStringLiteral("TUTARI")))->setText(QStringLiteral("12,3,4"));
        // The save button's name is read from the member here, while the other branches give it as
        // a literal.
        k = {std::unique_ptr<QWidget>(w), [w] { w->BTN_KAYDETClick(); }, w->BTN_KAYDET->objectName(),
             QStringLiteral("SELECT COUNT(*) FROM B_Menu")};
    } else if (name == QLatin1String("hall")) {
        auto* w = new TfDepartmanIsl;
        w->NewHall();
        w->TXTKODU->setText(QStringLiteral("S9"));
        w->TXTADI->setText(QStringLiteral("SALON"));
        // The test expects this value to be refused with the caption "KDV"; code and name are
        // filled so that this box is the only obstacle.
        w->TXTKDV->setText(QStringLiteral("1,5"));
        k = {std::unique_ptr<QWidget>(w), [w] { w->BTNKAYDETClick(); }, QStringLiteral("BTNKAYDET"),
             QStringLiteral("SELECT COUNT(*) FROM DEPARTMAN")};
    } else if (name == QLatin1String("customer card")) {
        auto* w = new TFCarigir;
        w->NewCard();
        w->TXTKODU->setText(QStringLiteral("N1"));
        w->TXTUNVAN->setText(QStringLiteral("Yeni Şirket"));
        w->TXTD_TAHSIL_USD->setText(QStringLiteral("12,3,4"));
        k = {std::unique_ptr<QWidget>(w), [w] { w->Btn_KAYDETClick(); }, QStringLiteral("Btn_KAYDET"),
             QStringLiteral("SELECT COUNT(*) FROM B_CariKart")};
    } else if (name.startsWith(QLatin1String("voucher"))) {
        // Puts customer C1 into the catalog so that the code typed below refers to an existing
        // card.
        c.exec(QStringLiteral("INSERT INTO B_CariKart(KODU,UNVAN,PBIRIM) VALUES('C1','AHMET ŞEN','TL')"));
        auto* w = new TfKasaIsl;
        w->NewVoucher();
        w->PresetVoucher(QStringLiteral("Gelir Cari"), QStringLiteral("T"), QStringLiteral("Yeni : Cariden Tahsilat"), QString(),
                         QString(), QString());
        w->TXTKODU->setText(QStringLiteral("C1"));
        // The exit handler is called by hand because no focus ever leaves the box in this unshown
        // window.
        w->TXTKODUExit();
        w->TXTOZELNO->setText(QStringLiteral("7"));
        // A readable amount is set first, so in the "voucher rate" case only the rate box is
        // unreadable; in the plain "voucher" case the next line writes over this amount.
        w->TXTTAHSIL_TL->setText(QStringLiteral("100"));
        (name.endsWith(QLatin1String("rate")) ? w->TXTKUR_EURO : w->TXTTAHSIL_TL)->setText(QStringLiteral("12,3,4"));
        k = {std::unique_ptr<QWidget>(w), [w] { w->BTNKAYDETClick(); }, QStringLiteral("BTNKAYDET"),
             QStringLiteral("SELECT COUNT(*) FROM B_Kasa")};
    } else if (name == QLatin1String("exchange rate")) {
        auto* w = new TFDOVIZ;
        w->btn_yeniClick();
        w->DBTARIH->setDate(Today);
        w->DBESATIS->setText(QStringLiteral("40,1,2"));
        k = {std::unique_ptr<QWidget>(w), [w] { w->btn_KAYDETClick(); }, QStringLiteral("btn_kapat"),
             QStringLiteral("SELECT COUNT(*) FROM B_Doviz")};
    } else if (name == QLatin1String("special day")) {
        // The dataset query is given its SQL and opened before the window is built, so the window
        // starts with the query already open.
        c.dm().QOzelGunler->setSql(QStringLiteral("select * from B_OzelGunler"));
        c.dm().QOzelGunler->open();
        auto* w = new TFOzelGunler;
        w->Btn_yeniClick();
        w->eACIKLAMA->setText(QStringLiteral("BAYRAM"));
        // February has no 31st, so this date text cannot be read.
        w->eBASLAMA->setText(QStringLiteral("31.02.2027"));
        k = {std::unique_ptr<QWidget>(w), [w] { w->Btn_kaydetClick(); }, QStringLiteral("Btn_kaydet"),
             QStringLiteral("SELECT COUNT(*) FROM B_OzelGunler")};
    } else if (name == QLatin1String("table reservation")) {
        auto* w = new TFMasaRezIsl(QVariant());
        w->btn_yeniClick();
        w->dbADISOYADI->setText(QStringLiteral("ALİ"));
        // 2027 is not a leap year, so 29 February of that year cannot be read.
        w->DBDateEdit1->setText(QStringLiteral("29.02.2027"));
        k = {std::unique_ptr<QWidget>(w), [w] { w->btn_kaydetClick(); }, QStringLiteral("btn_kaydet"),
             QStringLiteral("SELECT COUNT(*) FROM B_MasaRez")};
    }
    return k;
}

// A window on a stored row, as its list's "Göster" opens it.
std::unique_ptr<QWidget> openStored(const QString& name, TestCatalog& c)
{
    // Each branch inserts one row and then reads the highest ID of its table, which in the fresh
    // catalog of each test is that row.
    const auto idOf = [&c](const QString& table) { return c.scalar(QStringLiteral("SELECT MAX(ID) FROM ") + table).toString(); };
    if (name == QLatin1String("customer card")) {
        c.exec(QStringLiteral("INSERT INTO B_CariKart(KODU,UNVAN,PBIRIM) VALUES('C1','AHMET ŞEN','TL')"));
        auto w = std::make_unique<TFCarigir>();
        w->ShowCard(idOf(QStringLiteral("B_CariKart")));
        return w;
    }
    if (name == QLatin1String("voucher")) {
        c.exec(QStringLiteral("INSERT INTO B_Kasa(KODU,GC,FISNO,TARIH,TAHSIL_TL) VALUES('C1','T','T_00000001','2026-03-14',100)"));
        auto w = std::make_unique<TfKasaIsl>();
        w->ShowVoucher(idOf(QStringLiteral("B_Kasa")));
        return w;
    }
    if (name == QLatin1String("definition")) {
        c.exec(QStringLiteral("INSERT INTO B_Menu(MENUADI,TUTARI) VALUES('M1',10)"));
        auto w = std::make_unique<DefinitionEdit>(QStringLiteral("Menu"));
        w->ShowDefinition(idOf(QStringLiteral("B_Menu")));
        return w;
    }
    // Any name not matched above opens a stored hall.
    c.exec(QStringLiteral("INSERT INTO DEPARTMAN(KODU,ADI,TUR,VEVOVE,MODU) VALUES('S1','SALON','B',1,0)"));
    auto w = std::make_unique<TfDepartmanIsl>();
    w->ShowHall(idOf(QStringLiteral("DEPARTMAN")));
    return w;
}

}

class TestEditWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function and data row, so each one sees the same fixed date; cleanup
    // clears it with an empty QDate.
    void init() { Clock::setToday(Today); }
    void cleanup() { Clock::setToday({}); }
    void unreadableBoxRefusesTheSave_data();
    void unreadableBoxRefusesTheSave();
    // Reuses the save cases, so every edit window is also checked at a small size, including those
    // whose box text is unreadable.
    void smallWindowScrollsButtonsStay_data() { unreadableBoxRefusesTheSave_data(); }
    void smallWindowScrollsButtonsStay();
    void opensWithFocusInFirstBox_data();
    void opensWithFocusInFirstBox();
    void dateTypedOver_data();
    void dateTypedOver();
};

void TestEditWindows::unreadableBoxRefusesTheSave_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("definition price") << "definition" << "Fiyat";
    QTest::newRow("hall VAT") << "hall" << "KDV";
    QTest::newRow("card opening balance") << "customer card" << "Açılış Borç USD";
    QTest::newRow("voucher amount") << "voucher" << "Tutar TL";
    QTest::newRow("voucher rate") << "voucher rate" << "Kur EURO";
    QTest::newRow("daily rate") << "exchange rate" << "EURO Satış";
    QTest::newRow("special day date") << "special day" << "Tarih";
    QTest::newRow("table reservation date") << "table reservation" << "Rez.Tarihi";
}

// Each row fills a window that would save except for one unreadable box, then checks three things:
// one warning names only that box's caption, the prompter saw nothing else, and the table's row
// count did not change.
void TestEditWindows::unreadableBoxRefusesTheSave()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    EditCase k = openCase(window, c);
    QVERIFY(k.window);
    // The count is taken after openCase, because some cases insert setup rows; comparing it after
    // the save proves the save wrote nothing.
    const int before = c.scalar(k.countSql).toInt();
    // The expected message is the fixed text with one caption appended; with a single bad box the
    // list holds only that caption.
    p.expectWarning(QStringLiteral("Bu alanlara geçerli bir sayı veya tarih girin: ") + caption);
    k.save();
    VERIFY_PROMPTER(p);
    QCOMPARE(c.scalar(k.countSql).toInt(), before);
}

// The window is shrunk below its form's height; the form must then scroll while the save button
// stays outside the scroll area and fully visible.
void TestEditWindows::smallWindowScrollsButtonsStay()
{
    QFETCH(QString, window);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    EditCase k = openCase(window, c);
    QWidget* w = k.window.get();
    w->show();
    // The resize comes after show, and processEvents lets the layout settle before the scroll
    // bar's range is read.
    w->resize(300, 160);
    QApplication::processEvents();
    auto* scroll = w->findChild<QScrollArea*>(QStringLiteral("scrollBody"));
    QVERIFY(scroll);
    // A maximum above zero means the form is taller than the visible part of the scroll area at
    // 160 pixels.
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    // The save button is not inside the scrolled part and lies wholly within the window.
    auto* save = w->findChild<QPushButton*>(k.saveButton);
    QVERIFY(save);
    QVERIFY(!scroll->isAncestorOf(save));
    // The button's own rectangle is mapped into window coordinates, so a button cut off at the
    // bottom edge fails even if its top corner is inside.
    QVERIFY(w->rect().contains(QRect(save->mapTo(w, QPoint(0, 0)), save->size())));
}

void TestEditWindows::opensWithFocusInFirstBox_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<bool>("stored");   // a stored row shown, else a new one
    QTest::addColumn<QString>("focus");
    QTest::newRow("new customer card") << "customer card" << false << "TXTGRUP";
    QTest::newRow("shown customer card") << "customer card" << true << "TXTGRUP";
    QTest::newRow("new voucher") << "voucher" << false << "TXTKODU";
    QTest::newRow("shown voucher") << "voucher" << true << "TXTKODU";
    QTest::newRow("new definition") << "definition" << false << "TXTMENUADI";
    QTest::newRow("shown definition") << "definition" << true << "TXTMENUADI";
    QTest::newRow("new hall") << "hall" << false << "TXTKODU";
    QTest::newRow("shown hall") << "hall" << true << "TXTKODU";
    // Only a new reservation is checked; openStored has no reservation branch and would open a
    // hall instead.
    QTest::newRow("table reservation") << "table reservation" << false << "DBDateEdit1";
}

// Typing starts in the window's first box, never on a button of the bar or on the scrolled frame.
void TestEditWindows::opensWithFocusInFirstBox()
{
    QFETCH(QString, window);
    QFETCH(bool, stored);
    QFETCH(QString, focus);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    // A stored row goes through openStored; a new row reuses openCase's filled window and moves it
    // out of the case, leaving the case's save closure unused.
    std::unique_ptr<QWidget> w = stored ? openStored(window, c) : std::move(openCase(window, c).window);
    QVERIFY(w);
    w->show();
    w->activateWindow();
    // Focus is only given to an active window, so the check waits for activation; QTRY_VERIFY then
    // polls because focus may be set by queued events.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTRY_VERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    VERIFY_PROMPTER(p);
}

void TestEditWindows::dateTypedOver_data()
{
    QTest::addColumn<QString>("reached");   // how the box holding 14.03.2026 is entered
    QTest::addColumn<int>("cursor");        // then placed here (-1: left as entering put it)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QDate>("date");
    // Most rows end on 16 December 2026; the rows that keep parts of 14.03.2026 show which digits
    // the cursor overwrote.
    const QDate dec16(2026, 12, 16);
    QTest::newRow("Tab, digits only") << "tab" << -1 << "16122026" << "16.12.2026" << dec16;
    QTest::newRow("Tab, with points") << "tab" << -1 << "16.12.2026" << "16.12.2026" << dec16;
    QTest::newRow("Shift+Tab") << "backtab" << -1 << "01012027" << "01.01.2027" << QDate(2027, 1, 1);
    QTest::newRow("click, digits only") << "click" << -1 << "16122026" << "16.12.2026" << dec16;
    QTest::newRow("click, with points") << "click" << -1 << "16.12.2026" << "16.12.2026" << dec16;
    QTest::newRow("focus set by the window") << "program" << -1 << "16122026" << "16.12.2026" << dec16;
    // The cursor is put at the end, then NewVoucher sets the date again while the box has focus;
    // typing must still replace the whole date, as if the box had just been entered.
    QTest::newRow("date set by the window while in it") << "renewed" << 10 << "16122026" << "16.12.2026" << dec16;
    QTest::newRow("over the month") << "click" << 3 << "05" << "14.05.2026" << QDate(2026, 5, 14);
    // Cursor 2 sits before the first point: "1" steps over it and lands on the month's first
    // digit, and "2" on its second, giving 14.12.2026.
    QTest::newRow("before a point: steps over it") << "click" << 2 << "12" << "14.12.2026" << QDate(2026, 12, 14);
    QTest::newRow("over the whole date, digits") << "click" << 0 << "16122027" << "16.12.2027" << QDate(2027, 12, 16);
    QTest::newRow("over the whole date, points") << "click" << 0 << "16.12.2027" << "16.12.2027" << QDate(2027, 12, 16);
    QTest::newRow("over the year") << "click" << 6 << "2027" << "14.03.2027" << QDate(2027, 3, 14);
    // Position 10 is past the last of the ten characters, so the typed "7" changes nothing.
    QTest::newRow("at the end: nothing more") << "click" << 10 << "7" << "14.03.2026" << QDate(2026, 3, 14);
    QTest::newRow("empty box, digits") << "empty" << -1 << "05032026" << "05.03.2026" << QDate(2026, 3, 5);
    // In an empty box the typed text stays as typed, and the short form still reads as 5 March
    // 2026.
    QTest::newRow("empty box, short date") << "empty" << -1 << "5.3.2026" << "5.3.2026" << QDate(2026, 3, 5);
}

// A date is typed straight into a date box: entering it selects the date, and typing in a full box
// writes over the digit at the cursor and steps over the points.
void TestEditWindows::dateTypedOver()
{
    QFETCH(QString, reached);
    QFETCH(int, cursor);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QDate, date);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    TfKasaIsl w;
    w.NewVoucher();
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    DateEdit* box = w.TXTTARIH;
    QCOMPARE(box->text(), QStringLiteral("14.03.2026"));
    if (reached == QLatin1String("tab") || reached == QLatin1String("backtab")) {
        const bool back = reached == QLatin1String("backtab");
        // Starting from the widget before the box (after it, for Shift+Tab) makes one key press
        // land focus in the box by the focus chain.
        QWidget* from = back ? box->nextInFocusChain() : box->previousInFocusChain();
        from->setFocus();
        QTest::keyClick(from, back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    } else if (reached == QLatin1String("program") || reached == QLatin1String("renewed")) {
        // Focus is first put elsewhere so the following setFocus gives the box a real focus-in
        // instead of a no-op.
        w.TXTKODU->setFocus();
        box->setFocus();
    } else {
        w.TXTKODU->setFocus();
        if (reached == QLatin1String("empty"))
            box->clear();
        // The click is near the left edge at mid-height, where a plain line edit would just place
        // the cursor; rows with cursor -1 still expect the whole date to be replaced.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    }
    // Polled because focus from a key or click can arrive after the event is handled.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
    // The cursor is placed only after focus is in, since entering the box sets its own selection.
    if (cursor >= 0)
        box->setCursorPosition(cursor);
    if (reached == QLatin1String("renewed"))
        w.NewVoucher();   // today's date put into the box the clerk is in
    QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), shown);
    // Besides the shown text, the box must also read the typed text as this date.
    QCOMPARE(box->date(), date);
    VERIFY_PROMPTER(p);
}

// Creates the QApplication that the widgets need and runs every test slot with its data rows.
QTEST_MAIN(TestEditWindows)
#include "test_edit_windows.moc"

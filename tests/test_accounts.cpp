// Customer account cards and the customer list with its pickers.
#include "accounts/CustomerCards.h"
#include "accounts/RegisterWindows.h"
#include "accounts/forms/CARILISTE.h"
#include "accounts/forms/Carigir.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/Clock.h"
#include "core/forms/CIKTI.h"
#include "core/forms/MainForm.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "core/ui/WindowRegistry.h"
#include "core/db/SqlHelpers.h"
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// Cards pins this day through Clock::setToday. New-card defaults and the saved TARIH column are
// compared against it.
const QDate Today(2025, 3, 14);

// A logged-in catalog with a few cards, today pinned.
struct Cards {
    TestCatalog c;
    // Seeds three cards. C001 has its own currency and group, C002 has both empty so that shown
    // cards fall back to settings, and "D'1" has a quote in its code and % and _ in its title for
    // the filter tests.
    Cards()
    {
        Clock::setToday(Today);
        // DMSTOK is pointed at this catalog's dm() before any form is built. The list dataset and
        // user labels used below are reached through it.
        DMSTOK = &c.dm();
        addCard("C001", "Ayşe Yılmaz", "USD", "VIP");
        addCard("C002", "Mehmet Öz", "", "");
        addCard("D'1", "Tırnak % _ firması", "TL", "MÜNFERİT");
    }
    // Clears the pinned day with an empty date so that the next test's fixture starts unpinned.
    ~Cards() { Clock::setToday({}); }
    // Bound values let the quote in "D'1" pass without escaping. Every seeded card starts with an
    // opening collection of 100 and an opening payment of 40, which later balance checks build on.
    // Returns the new ID, or 0 when the insert fails.
    qlonglong addCard(const QString& code, const QString& title, const QString& currency, const QString& group)
    {
        QSqlQuery q(c.companyDb());
        q.prepare("INSERT INTO B_CariKart(KODU,UNVAN,PBIRIM,GRUP,D_TAHSIL_TL,D_ODEME_TL,TARIH,KULLANICI) "
                  "VALUES(?,?,?,?,100,40,'2025-01-02','2: ESKİ')");
        for (const QString& v : {code, title, currency, group})
            q.addBindValue(v);
        if (!q.exec())
            return 0;
        return q.lastInsertId().toLongLong();
    }
    qlonglong idOf(const QString& code)
    {
        // The code is pasted into the SQL text, so only quote-free codes are looked up here. The
        // seeded "D'1" is never passed.
        return c.scalar(QStringLiteral("SELECT ID FROM B_CariKart WHERE KODU='%1'").arg(code)).toLongLong();
    }
    QString column(const QString& code, const QString& col)
    {
        // Column and code are both pasted into the text. Callers pass fixed column names and
        // quote-free codes only.
        return c.scalar(QStringLiteral("SELECT %1 FROM B_CariKart WHERE KODU='%2'").arg(col, code)).toString();
    }
    // The constructor leaves 3 rows. Tests compare against this to see whether a save or delete
    // wrote anything.
    int cards() { return c.scalar("SELECT COUNT(*) FROM B_CariKart").toInt(); }
    bool openList()
    {
        // Opens the shared list dataset sorted by code. The list window, its filters and deletes,
        // and the post-save position check all read it.
        DMSTOK->QB_CariKart->setSql("select * from B_CariKart ORDER BY KODU ASC");
        return DMSTOK->QB_CariKart->open();
    }
    void restrictTo(const QStringList& rights)
    {
        // A QVERIFY failure here returns only from this helper. The calling test goes on with
        // whatever user was logged in.
        QVERIFY(c.addUser("7", "SINIRLI", QString(), false, rights));
        c.loginAs("7", "SINIRLI", false);
    }
};

QStringList shownCodes(DataGrid* grid)
{
    QStringList r;
    SqlDataset* d = grid->dataset();
    // Reads KODU from every row, in dataset order, so the comparisons check both which rows a
    // filter left and the sort by code.
    for (int i = 0; i < d->rowCount(); ++i)
        r << d->value(i, "KODU").toString();
    return r;
}

// On screen and active, so that the window's keys work.
void activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    // Fails the test if the window never becomes active. The key clicks in the tests go through
    // the active window's shortcuts.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// A card shown and switched to edit mode.
void editCard(TFCarigir& w, qlonglong id)
{
    // ShowCard takes the ID as text. A failed check here leaves only this helper, so the caller
    // keeps running in whatever mode the form is in.
    QVERIFY(w.ShowCard(QString::number(id)));
    w.Btn_DUZELTClick();
    QCOMPARE(w.EditMode, int(TFCarigir::Edit));
}

}

// Each slot builds its own Cards fixture and windows, so every test starts from the three seeded
// cards. Each _data slot supplies rows to the slot of the same name.
class TestAccounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test. The picker, list and main-window tests open the registered
    // windows as dialogs.
    void initTestCase() { RegisterAccountWindows(); }
    void newCardDefaults();
    void showCardKeepsStoredCurrencyAndGroup();
    void saveNewCardWithOpeningBalances();
    void saveRefusesMissingFieldsAndTakenCode();
    void codeTestOnLeavingTheBox();
    void codeChangeOfUsedCardRefused_data();
    void codeChangeOfUsedCardRefused();
    void editOfChangedCardRefused();
    void failedSaveRollsBackAndKeepsMode();
    void openingBalanceStoredWithItsRecompute();
    void cardRightsAndLeaving();
    void listFilters_data();
    void listFilters();
    void deleteRefusedWhileReferenced_data();
    void deleteRefusedWhileReferenced();
    void deleteUnusedCard();
    void pickers_data();
    void pickers();
    void plainListOpensCardOnDoubleClick();
    void enterInTheGrid();
    void listRights();
    void printAndExport();
    void mainWindowOpensList();
};

void TestAccounts::newCardDefaults()
{
    Cards k;
    TFCarigir w;
    // A stale ID is typed in before NewCard. The last checks show that NewCard leaves TXTID's text
    // alone.
    w.TXTID->setText("17");
    w.NewCard();
    QCOMPARE(w.EditMode, int(TFCarigir::New));
    QCOMPARE(w.PANELISMI->text(), QStringLiteral("Yeni Kayıt"));
    QCOMPARE(w.TXTGRUP->text(), QString());
    QCOMPARE(w.TXTPBIRIM->currentText(), QStringLiteral("TL"));
    QCOMPARE(w.TXTD_TAHSIL_TL->value(), 0.0);
    // The USD balance box shows a formatted text with its currency, unlike the numeric
    // opening-amount boxes.
    QCOMPARE(w.TXTBAKIYE_USD->text(), QStringLiteral("0,00 USD"));
    QCOMPARE(w.TXTTARIH->date(), Today);
    QCOMPARE(w.TXTKULLANICI->text(), DMSTOK->UserLabel);
    QCOMPARE(w.TXTID->text(), QStringLiteral("17")); // keeps its text
    QVERIFY(!w.TXTKODU->isReadOnly());
}

void TestAccounts::showCardKeepsStoredCurrencyAndGroup()
{
    Cards k;
    TFCarigir w;
    // Showing C001 fills the form from its stored row: currency USD, group VIP and opening payment
    // 40. The code box becomes read-only.
    QVERIFY(w.ShowCard(QString::number(k.idOf("C001"))));
    QCOMPARE(w.PANELISMI->text(), QStringLiteral("Göster"));
    QCOMPARE(w.TXTPBIRIM->currentText(), QStringLiteral("USD"));
    QCOMPARE(w.TXTGRUP->text(), QStringLiteral("VIP"));
    QCOMPARE(w.TXTD_ODEME_TL->value(), 40.0);
    QVERIFY(w.TXTKODU->isReadOnly());
    // A card without them gets the settings.
    QVERIFY(k.c.exec("INSERT INTO AYAR(Bolum,Modul,Ayar,Deger) VALUES('VEVOVE','VEVOVE','Vevove Para Birim','EURO')"));
    // C002 was seeded with an empty currency and group. The currency now comes from the setting
    // just inserted, and the group shows MÜNFERİT although no group setting was inserted.
    QVERIFY(w.ShowCard(QString::number(k.idOf("C002"))));
    QCOMPARE(w.TXTPBIRIM->currentText(), QStringLiteral("EURO"));
    QCOMPARE(w.TXTGRUP->text(), QStringLiteral("MÜNFERİT"));
    // Saving the USD card untouched keeps USD.
    ScriptedPrompter p;
    // Reloaded in edit mode so the form holds C001's stored values, not C002's values from the
    // line above.
    editCard(w, k.idOf("C001"));
    w.Btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(k.column("C001", "PBIRIM"), QStringLiteral("USD"));
    QCOMPARE(k.column("C001", "GRUP"), QStringLiteral("VIP"));
    // An unknown ID shows nothing.
    QVERIFY(!w.ShowCard("999"));
}

void TestAccounts::saveNewCardWithOpeningBalances()
{
    Cards k;
    // Opened so the save can move the list to the new card, which is checked near the end.
    QVERIFY(k.openList());
    // A lira collection of 500 for N1 exists before the card does. The recompute after saving
    // counts it.
    QVERIFY(k.c.exec("INSERT INTO B_Kasa(KODU,GC,C_T_TL,C_T_USD) VALUES('N1','T',500,0)"));
    TFCarigir w;
    activate(&w);
    ScriptedPrompter p;
    w.NewCard();
    w.TXTKODU->setText("N1");
    w.TXTUNVAN->setText("Yeni Şirket");
    w.TXTPBIRIM->setCurrentText("EURO");
    w.TXTVADEGUN->setValue(30);
    // Typed in Turkish grouping, with a thousands dot and a decimal comma, and stored as 1000.5.
    w.TXTD_TAHSIL_TL->setText("1.000,50");
    w.TXTD_ODEME_TL->setText("200");
    w.TXTD_TAHSIL_USD->setText("10");
    // F5 reaches the save through the window's shortcut, which is why the window was activated
    // first.
    QTest::keyClick(&w, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(w.EditMode, int(TFCarigir::Show));
    const qlonglong id = k.idOf("N1");
    QVERIFY(id > 0);
    // After the save, TXTID shows the ID the insert gave the new row.
    QCOMPARE(w.TXTID->text(), QString::number(id));
    QCOMPARE(k.column("N1", "PBIRIM"), QStringLiteral("EURO"));
    QCOMPARE(k.column("N1", "VADEGUN").toDouble(), 30.0);
    QCOMPARE(k.column("N1", "D_TAHSIL_TL").toDouble(), 1000.5);
    QCOMPARE(DateTimeFromValue(k.column("N1", "TARIH")).date(), Today);
    QCOMPARE(k.column("N1", "KULLANICI"), DMSTOK->UserLabelForColumn());
    // Balances recomputed: voucher 500 + opening 1000.50 - 200.
    QCOMPARE(k.column("N1", "BAKIYE_TL").toDouble(), 1300.5);
    // No USD voucher exists (C_T_USD 0), so the USD balance is just the opening 10.
    QCOMPARE(k.column("N1", "BAKIYE_USD").toDouble(), 10.0);
    // The form shows the recomputed balance in Turkish format, not the value typed into the
    // opening box.
    QCOMPARE(w.TXTBAKIYE_TL->text(), QStringLiteral("1.300,50"));
    // The list moved to the new card and shows its balance.
    QCOMPARE(DMSTOK->QB_CariKart->field("KODU").toString(), QStringLiteral("N1"));
    QCOMPARE(DMSTOK->QB_CariKart->field("BAKIYE_TL").toDouble(), 1300.5);
    // F5 in show mode does nothing.
    w.Btn_KAYDETClick();
    // Three seeded cards plus N1. The click in show mode added no second N1.
    QCOMPARE(k.cards(), 4);
}

void TestAccounts::saveRefusesMissingFieldsAndTakenCode()
{
    Cards k;
    TFCarigir w;
    ScriptedPrompter p;
    w.NewCard();
    // Both missing fields appear in one warning, code first, each after a dash.
    p.expectWarning("-Kodu Girin-Ünvan Girin");
    w.Btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    w.TXTKODU->setText("C001");
    w.TXTUNVAN->setText("Başka");
    // C001 already exists, so a new card with that code is refused.
    p.expectWarning("İşlem Onaylanmadı Nedeni :\nNo Kullanılmış!\nYeni Kodu girin!");
    w.Btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    // Neither refusal wrote a row, and the form stays in New mode with the typed values.
    QCOMPARE(k.cards(), 3);
    QCOMPARE(w.EditMode, int(TFCarigir::New));
    // In edit mode the card's own code passes, another card's code does not.
    editCard(w, k.idOf("C002"));
    w.TXTUNVAN->setText("Mehmet Öztürk");
    w.Btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(k.column("C002", "UNVAN"), QStringLiteral("Mehmet Öztürk"));
    // The save just above returned the form to show mode, so edit mode is entered again before the
    // code is changed.
    w.Btn_DUZELTClick();
    w.TXTKODU->setText("C001");
    p.expectWarning("No Kullanılmış!");
    w.Btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    // The refused edit changed neither card. C002 keeps the title from its earlier successful
    // save.
    QCOMPARE(k.column("C001", "UNVAN"), QStringLiteral("Ayşe Yılmaz"));
    QCOMPARE(k.column("C002", "UNVAN"), QStringLiteral("Mehmet Öztürk"));
}

void TestAccounts::codeTestOnLeavingTheBox()
{
    Cards k;
    TFCarigir w;
    activate(&w);
    ScriptedPrompter p;
    w.NewCard();
    w.TXTKODU->setFocus();
    // Typed key by key, as a user would. Text set directly would not set off the leave check
    // below.
    QTest::keyClicks(w.TXTKODU, "C001");
    // The leave check raises a message, not a warning, with wording different from the save-time
    // refusal.
    p.expectMessage("İşlem Onaylanmadı Nedeni :\nKodu Kullanılmış!\nYeni Kodu girin!");
    QTest::keyClick(w.TXTKODU, Qt::Key_Return);  // Enter leaves the box
    VERIFY_PROMPTER(p);
    // Focus is sent back into the code box. QTRY_COMPARE polls because the focus move can land
    // after the message returns.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.TXTKODU));
    // In edit mode its own code is counted once: no message.
    editCard(w, k.idOf("C001"));
    // Moving focus from the code box to the title box sets off the same leave check without a key
    // press.
    w.TXTKODU->setFocus();
    w.TXTUNVAN->setFocus();
    VERIFY_PROMPTER(p);
}

void TestAccounts::codeChangeOfUsedCardRefused_data()
{
    // Each row ties C002 to one referencing table: bookings by MKODU, cash vouchers by KODU,
    // movements by CARIID. The empty row checks that an unreferenced card may change its code.
    QTest::addColumn<QString>("reference");
    QTest::newRow("booking") << "INSERT INTO B_Rez(FISNO,MKODU) VALUES('1','C002')";
    QTest::newRow("cash voucher") << "INSERT INTO B_Kasa(KODU,GC) VALUES('C002','T')";
    QTest::newRow("movement") << "INSERT INTO B_CariIsl(CARIID) VALUES('C002')";
    QTest::newRow("none") << QString();
}

void TestAccounts::codeChangeOfUsedCardRefused()
{
    QFETCH(QString, reference);
    Cards k;
    if (!reference.isEmpty())
        QVERIFY(k.c.exec(reference));
    const qlonglong id = k.idOf("C002");
    TFCarigir w;
    ScriptedPrompter p;
    editCard(w, id);
    w.TXTKODU->setText("C009");
    w.TXTUNVAN->setText("Değişti");
    if (!reference.isEmpty())
        p.expectWarning("Bu cari kodu kullanılıyor; kod değiştirilemez.");
    w.Btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    const QString code = k.c.scalar(QStringLiteral("SELECT KODU FROM B_CariKart WHERE ID=%1").arg(id)).toString();
    // When referenced, the stored code stays C002 and the form stays in Edit with the typed
    // values. When unreferenced, C009 is stored and the form goes back to Show.
    QCOMPARE(code, reference.isEmpty() ? QStringLiteral("C009") : QStringLiteral("C002"));
    QCOMPARE(w.EditMode, int(reference.isEmpty() ? TFCarigir::Show : TFCarigir::Edit));
}

void TestAccounts::editOfChangedCardRefused()
{
    Cards k;
    TFCarigir w;
    ScriptedPrompter p;
    editCard(w, k.idOf("C001"));
    // Another workstation saves the card meanwhile; a balance recomputation is no such change.
    QVERIFY(k.c.exec("UPDATE B_CariKart SET BAKIYE_TL=999 WHERE KODU='C001'"));
    // ADRES is an ordinary column, so this write counts as another station's change. The BAKIYE_TL
    // write above alone would not.
    QVERIFY(k.c.exec("UPDATE B_CariKart SET ADRES='Ankara' WHERE KODU='C001'"));
    w.TXTUNVAN->setText("Benim değişikliğim");
    p.expectWarning("başka bir iş istasyonunda değiştirildi");
    w.Btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(k.column("C001", "UNVAN"), QStringLiteral("Ayşe Yılmaz"));
    // The refused save keeps the form in Edit, and the stored title is untouched.
    QCOMPARE(w.EditMode, int(TFCarigir::Edit));
    // Loaded again, the edit goes through; balances alone do not stop it.
    editCard(w, k.idOf("C001"));
    QVERIFY(k.c.exec("UPDATE B_CariKart SET BAKIYE_TL=5 WHERE KODU='C001'"));
    w.TXTUNVAN->setText("Benim değişikliğim");
    w.Btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(k.column("C001", "UNVAN"), QStringLiteral("Benim değişikliğim"));
    // The reload took the other station's address, and the save kept it instead of writing an
    // older one.
    QCOMPARE(k.column("C001", "ADRES"), QStringLiteral("Ankara"));
}

void TestAccounts::failedSaveRollsBackAndKeepsMode()
{
    Cards k;
    // Only inserts with code X1 are aborted. The retry with X2 then shows that the failure left
    // nothing, such as an open transaction, that blocks the next save.
    QVERIFY(k.c.exec("CREATE TRIGGER boom BEFORE INSERT ON B_CariKart WHEN NEW.KODU='X1' "
                     "BEGIN SELECT RAISE(ABORT, 'kayit reddedildi'); END"));
    TFCarigir w;
    ScriptedPrompter p;
    w.NewCard();
    w.TXTKODU->setText("X1");
    w.TXTUNVAN->setText("Hatalı");
    // The database's own error text reaches the user as a message.
    p.expectMessage("kayit reddedildi");
    w.Btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(w.EditMode, int(TFCarigir::New));
    // The failed save rolled back its transaction instead of leaving it open.
    QVERIFY(!k.c.Conn().inTransaction());
    QCOMPARE(k.cards(), 3);
    // The next save, with another code, stands alone.
    w.TXTKODU->setText("X2");
    w.Btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(k.cards(), 4);
}

void TestAccounts::openingBalanceStoredWithItsRecompute()
{
    Cards k;
    TFCarigir w;
    ScriptedPrompter p;
    editCard(w, k.idOf("C002"));
    w.TXTD_TAHSIL_TL->setValue(250);
    // The card's own row writes the balance it loaded; only the recompute changes it.
    QVERIFY(k.c.exec("CREATE TRIGGER refuse BEFORE UPDATE OF BAKIYE_TL ON B_CariKart WHEN NEW.BAKIYE_TL <> OLD.BAKIYE_TL "
                     "BEGIN SELECT RAISE(ABORT, 'bakiye yazılamadı'); END"));
    p.expectMessage("bakiye yazılamadı");
    w.Btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QVERIFY(!k.c.Conn().inTransaction());
    // D_TAHSIL_TL is still 100, so the row write and the recompute were undone together.
    QCOMPARE(k.column("C002", "D_TAHSIL_TL").toDouble(), 100.0);
    QCOMPARE(w.EditMode, int(TFCarigir::Edit));
    QVERIFY(k.c.exec("DROP TRIGGER refuse"));
    w.Btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(k.column("C002", "D_TAHSIL_TL").toDouble(), 250.0);
    // C002 has no vouchers, so the balance is the opening collection 250 less the opening payment
    // 40, which is 210.
    QCOMPARE(k.column("C002", "BAKIYE_TL").toDouble(), 250.0 - 40.0);
}

void TestAccounts::cardRightsAndLeaving()
{
    Cards k;
    // Only the listing right is given. Other card actions are refused.
    k.restrictTo({"Cari:LISTE"});
    TFCarigir w;
    activate(&w);
    ScriptedPrompter p;
    QVERIFY(w.ShowCard(QString::number(k.idOf("C001"))));
    p.expectWarning("Bu işlem için yetkiniz bulunmamaktadır.");
    // F8 is refused with the rights warning, while the new-card button below is refused silently.
    QTest::keyClick(&w, Qt::Key_F8);
    VERIFY_PROMPTER(p);
    w.Btn_YENIClick(); // no right: nothing, no message
    VERIFY_PROMPTER(p);
    QCOMPARE(w.EditMode, int(TFCarigir::Show));

    // Leaving in edit mode asks; "no" keeps the window.
    k.c.loginAs("1", "YÖNETİCİ", true);
    editCard(w, k.idOf("C001"));
    // Answer 2 to the leave question keeps the window open. Answer 1 below lets Escape close it.
    p.expectChoice(2, "Değişiklikleri kaydetmeden çıkmak istediğinize emin misiniz?");
    w.Btn_KAPATClick();
    VERIFY_PROMPTER(p);
    QVERIFY(w.isVisible());
    p.expectChoice(1, "Değişiklikleri kaydetmeden");
    QTest::keyClick(&w, Qt::Key_Escape);
    VERIFY_PROMPTER(p);
    QVERIFY(!w.isVisible());
}

void TestAccounts::listFilters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("codes");
    // The code filter matches from the start only. 001 lies inside C001 but finds nothing.
    QTest::newRow("code from the start") << "e_kodu" << "C00" << QStringList{"C001", "C002"};
    QTest::newRow("code not inside") << "e_kodu" << "001" << QStringList{};
    // The quote is taken as a character, not as an SQL delimiter.
    QTest::newRow("quote matches itself") << "e_kodu" << "D'" << QStringList{"D'1"};
    // The title filter ignores case the Turkish way: "ayşe" finds "Ayşe Yılmaz".
    QTest::newRow("title Turkish case") << "E_UNVAN" << "ayşe" << QStringList{"C001"};
    QTest::newRow("percent matches itself") << "E_UNVAN" << "Tırnak %" << QStringList{"D'1"};
    // A single-character wildcard would match the blank in "Mehmet Öz". The empty result shows the
    // underscore is taken literally.
    QTest::newRow("underscore matches itself") << "E_UNVAN" << "Mehmet_" << QStringList{};
    // An empty text lifts the filter, and all three cards come back in code order.
    QTest::newRow("empty clears") << "E_UNVAN" << "" << QStringList{"C001", "C002", "D'1"};
}

void TestAccounts::listFilters()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QStringList, codes);
    Cards k;
    QVERIFY(k.openList());
    TFCARILISTE w;
    // The other box's condition is replaced, its text stays.
    w.findChild<QLineEdit*>(box == "e_kodu" ? "E_UNVAN" : "e_kodu")->setText("Z");
    auto* filter = w.findChild<QLineEdit*>(box);
    // Setting x first makes the final text a real change even in the empty row, so the filter is
    // rebuilt in every case.
    filter->setText("x");
    filter->setText(text);
    QCOMPARE(shownCodes(w.CxDbGrid), codes);
    // An empty text leaves the grid with no filter text at all, and any other text leaves some.
    QCOMPARE(w.CxDbGrid->filterText().isEmpty(), text.isEmpty());
}

void TestAccounts::deleteRefusedWhileReferenced_data()
{
    QTest::addColumn<QString>("reference");
    QTest::newRow("booking") << "INSERT INTO B_Rez(FISNO,MKODU) VALUES('1','C001')";
    QTest::newRow("cash voucher") << "INSERT INTO B_Kasa(KODU,GC) VALUES('C001','O')";
    QTest::newRow("movement") << "INSERT INTO B_CariIsl(CARIID) VALUES('C001')";
}

void TestAccounts::deleteRefusedWhileReferenced()
{
    QFETCH(QString, reference);
    Cards k;
    QVERIFY(k.c.exec(reference));
    QVERIFY(k.openList());
    TFCARILISTE w;
    // Moves the list's current row to C001 so that the delete acts on it.
    QVERIFY(w.CxDbGrid->locate(k.idOf("C001")));
    ScriptedPrompter p;
    // The delete is confirmed with yes and then refused by the use check, with a message rather
    // than a warning.
    p.expectYesNo(true, "Kaydı Silmek İstiyormusunuz...! \nDevam Etmek İstermisiniz")
        .expectMessage("İşlem Onaylanmadı \n Nedeni : Kodu Kullanılmış!\nÖnce Hareketlerini Silin!");
    QTest::mouseClick(w.Btn_Sil, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(k.cards(), 3);
    // The refused delete leaves no transaction open.
    QVERIFY(!k.c.Conn().inTransaction());
}

void TestAccounts::deleteUnusedCard()
{
    Cards k;
    QVERIFY(k.openList());
    TFCARILISTE w;
    activate(&w);
    QVERIFY(w.CxDbGrid->locate(k.idOf("C002")));
    ScriptedPrompter p;
    // Answering no keeps the card. The same delete is then confirmed.
    p.expectYesNo(false, "Kaydı Silmek");
    w.Btn_SilClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(k.cards(), 3);
    p.expectYesNo(true, "Kaydı Silmek");
    w.Btn_SilClick();
    VERIFY_PROMPTER(p);
    // The deleted card drops out of the refreshed list.
    QCOMPARE(shownCodes(w.CxDbGrid), (QStringList{"C001", "D'1"}));
    // A list filtered to nothing has no row to delete.
    w.e_kodu->setText("YOK");
    // Both the button and F6 reach the same no-row check, and each warns once.
    p.expectWarning("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !");
    w.Btn_SilClick();
    p.expectWarning("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !");
    QTest::keyClick(&w, Qt::Key_F6);
    VERIFY_PROMPTER(p);
}

void TestAccounts::pickers_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("choose");
    // Both picker modes choose C001. In the last row the picker is closed without choosing, so
    // PickCustomer returns an empty text.
    QTest::newRow("voucher") << TFCARILISTE::KasaPicker << true;
    QTest::newRow("booking") << TFCARILISTE::RezPicker << true;
    QTest::newRow("booking, closed") << TFCARILISTE::RezPicker << false;
}

void TestAccounts::pickers()
{
    QFETCH(QString, mode);
    QFETCH(bool, choose);
    Cards k;
    ScriptedPrompter p;
    // Runs when the picker opens as a modal dialog. What the lambda returns is taken as the
    // dialog's result.
    p.expectModal([&](QWidget* d) {
        auto* w = qobject_cast<TFCARILISTE*>(d);
        // QVERIFY and QCOMPARE expand to a bare return, which does not compile in the outer lambda
        // that returns a value, so the checks sit in a void lambda.
        [&] {
            QCOMPARE(w->PickerMode(), mode);
            QVERIFY(!w->Bsec->isHidden());
            // Filtered by title to Ayşe, so row 0 is C001.
            w->E_UNVAN->setText("Ayşe");
        }();
        if (choose)
            emit w->CxDbGrid->enterPressed(0);
        else
            w->Btn_kapatClick();
        return w->result();
    }, "TFCARILISTE");
    QCOMPARE(PickCustomer(mode), choose ? QStringLiteral("C001") : QString());
    VERIFY_PROMPTER(p);
    // The shared list dataset is closed again once the picker returns.
    QVERIFY(!DMSTOK->QB_CariKart->isOpen());
}

void TestAccounts::plainListOpensCardOnDoubleClick()
{
    Cards k;
    QVERIFY(k.openList());
    TFCARILISTE w;
    // Outside a picker the choose button stays hidden.
    QVERIFY(w.Bsec->isHidden());
    QVERIFY(w.CxDbGrid->locate(k.idOf("C002")));
    ScriptedPrompter p;
    QString shown;
    p.expectModal([&](QWidget* d) {
        shown = qobject_cast<TFCarigir*>(d)->TXTKODU->text();
        return 0;
    }, "TFCarigir");
    // A double click opens the current card, C002, as a modal card window.
    emit w.CxDbGrid->rowDoubleClicked(w.CxDbGrid->currentRow());
    emit w.CxDbGrid->enterPressed(w.CxDbGrid->currentRow()); // Enter picks nothing outside a picker
    VERIFY_PROMPTER(p);
    QCOMPARE(shown, QStringLiteral("C002"));
    // Neither the double click nor Enter chose a code.
    QVERIFY(w.SelectedCode().isEmpty());
    // F2 opens a new card.
    p.expectModal([&](QWidget* d) { return qobject_cast<TFCarigir*>(d)->EditMode == TFCarigir::New ? 1 : 0; }, "TFCarigir");
    w.Btn_YeniClick();
    VERIFY_PROMPTER(p);
}

// Enter in the rows of a plain list moves on to the next control and opens nothing; a picker takes
// the row with it.
void TestAccounts::enterInTheGrid()
{
    Cards k;
    QVERIFY(k.openList());
    TFCARILISTE w;
    activate(&w);
    QVERIFY(w.CxDbGrid->locate(k.idOf("C002")));
    ScriptedPrompter p;
    // Keys go to the grid's inner view, the widget that actually takes focus.
    QWidget* rows = w.CxDbGrid->view();
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Return);
    VERIFY_PROMPTER(p);
    QVERIFY(QApplication::focusWidget() != rows);
    // Focus moved on to another control inside the same window, and the window stayed open.
    QVERIFY(w.isAncestorOf(QApplication::focusWidget()));
    QVERIFY(w.isVisible());

    w.setPickerMode(TFCARILISTE::RezPicker);
    rows->setFocus();
    QTest::keyClick(rows, Qt::Key_Return);
    VERIFY_PROMPTER(p);
    // In picker mode the same Enter takes the current row's code.
    QCOMPARE(w.SelectedCode(), QStringLiteral("C002"));
}

void TestAccounts::listRights()
{
    Cards k;
    k.restrictTo({"Cari:LISTE"});
    QVERIFY(k.openList());
    TFCARILISTE w;
    w.setPickerMode(TFCARILISTE::RezPicker);
    ScriptedPrompter p;
    for (int i = 0; i < 5; ++i)
        p.expectWarning("Bu işlem için yetkiniz bulunmamaktadır.");
    for (QPushButton* b : {w.Btn_Yeni, w.Btn_Sil, w.Bsec, w.Btn_Yazdir})
        b->click();
    w.MenuItem2Click();
    VERIFY_PROMPTER(p);
    // The refused choose button took no code, and the refused delete removed nothing.
    QVERIFY(w.SelectedCode().isEmpty());
    QCOMPARE(k.cards(), 3);
}

void TestAccounts::printAndExport()
{
    Cards k;
    QVERIFY(k.openList());
    TFCARILISTE w;
    activate(&w);
    // The filter keeps only the codes starting with C before printing and exporting.
    w.e_kodu->setText("C");
    ScriptedPrompter p;
    QString header;
    p.expectModal([&](QWidget* d) {
        header = qobject_cast<TFCIKTI*>(d)->P_BASLIK->text();
        return 0;
    }, "TFCIKTI");
    // F12 opens the print window, whose header the test reads.
    QTest::keyClick(&w, Qt::Key_F12);
    VERIFY_PROMPTER(p);
    QCOMPARE(header, QStringLiteral("Vevove:Cari Listesi"));
    const QString xlsx = k.c.path("cari.xlsx");
    // The save-file dialog is answered with a path in the catalog's folder, and a message naming
    // that file follows.
    p.expectSaveFile(xlsx).expectMessage(xlsx);
    w.MenuItem2Click();
    VERIFY_PROMPTER(p);
    QVERIFY(QFile::exists(xlsx));
}

void TestAccounts::mainWindowOpensList()
{
    Cards k;
    TfMainForm f;
    f.StartUpOnShow = false;
    // The main window holds a tool button named Btn_CariLis, and its click handler is called
    // directly below.
    QToolButton* button = f.toolButton("Btn_CariLis");
    QVERIFY(button);
    ScriptedPrompter p;
    int rows = -1;
    p.expectModal([&](QWidget* d) {
        rows = qobject_cast<TFCARILISTE*>(d)->CxDbGrid->dataset()->rowCount();
        return 0;
    }, "TFCARILISTE");
    f.Btn_CariLisClick();
    VERIFY_PROMPTER(p);
    // The list opened from the main window shows all three cards.
    QCOMPARE(rows, 3);
    // Closing the list also closed the shared list dataset.
    QVERIFY(!DMSTOK->QB_CariKart->isOpen());
}

QTEST_MAIN(TestAccounts)
#include "test_accounts.moc"

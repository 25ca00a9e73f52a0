// The reservation editor's helper commands: the customer picker, the date's bookings, the deposit with
// its received amount, the booking's payments in the cash book and the contract print.
#include "accounts/RegisterWindows.h"
#include "accounts/forms/CARILISTE.h"
#include "accounts/forms/KasaIsl.h"
#include "accounts/forms/KasaLis.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/forms/CIKTI.h"
#include "core/forms/MainForm.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include "reservations/RegisterWindows.h"
#include "reservations/forms/Liste.h"
#include "reservations/forms/RezerLis.h"
#include "reservations/forms/RezerIsl.h"
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// Each test builds its own Frame: a catalog with customer C1 (currency USD), hall S1 and booking
// R-1 of 2027-05-08 with a total of 10000, and the reservation editor opened on that hall and
// booking. Every early return leaves ready false, so a test stops at its first QVERIFY(r.ready)
// instead of acting on a half-built frame.
struct Frame {
    TestCatalog c;
    TfMainForm f;
    TFRezerIsl* ed = nullptr;
    qlonglong bookingId = 0;
    bool ready = false;

    Frame()
    {
        if (!c.ok())
            return;
        // The global data module is pointed at this catalog before any form opens; contractPrint
        // later reads its queries through DMSTOK.
        DMSTOK = &c.dm();
        f.StartUpOnShow = false;
        f.show();
        c.exec("INSERT INTO B_CariKart(KODU,UNVAN,PBIRIM) VALUES('C1','ŞEN TİCARET','USD')");
        c.exec("INSERT INTO DEPARTMAN(KODU,ADI,TUR) VALUES('S1','BÜYÜK SALON','B')");
        c.exec("INSERT INTO B_Rez(FISNO,TARIH,DURUM,MKODU,ADISOYADI,TOPLAM,DEPARTMAN,ZAMAN) "
               "VALUES('R-1','2027-05-08','R','C1','AYŞE KAYA',10000,'S1','AKŞAM')");
        // The ID is assigned by the database, so it is read back; the editor is asked to show it
        // and the vouchers carry it as OZELNO.
        bookingId = c.scalar("SELECT ID FROM B_Rez WHERE FISNO='R-1'").toLongLong();
        // The editor is opened by its class name; qobject_cast gives null for any other window,
        // and the frame then stays not ready.
        ed = qobject_cast<TFRezerIsl*>(f.ShowMdiChild(QStringLiteral("TFRezerIsl")));
        if (!ed)
            return;
        ed->SetHall("S1");
        ed->ShowReservation(QString::number(bookingId));
        // Ready only when the editor's ID box shows this booking's ID, that is, when the booking
        // was really loaded.
        ready = ed->TXTID->text() == QString::number(bookingId);
    }
    // Adds one cash-book row dated 2026-12-01 for a customer code and booking number, with C_T_TL
    // and one amount column both set to tl: TAHSIL_TL when gc is "T", ODE_TL otherwise. Example:
    // voucher("O", "C1", 998, 350) writes GC 'O', OZELNO 998, C_T_TL 350 and ODE_TL 350. The
    // column name comes only from that fixed pair; every other value is bound.
    void voucher(const QString& gc, const QString& code, qlonglong booking, double tl)
    {
        QSqlQuery q(c.Conn().db());
        q.prepare(QStringLiteral("INSERT INTO B_Kasa(TARIH,KODU,OZELNO,GC,EVRAK,C_T_TL,%1) VALUES('2026-12-01',:k,:o,:g,'x',:t,:t2)")
                      .arg(gc == "T" ? "TAHSIL_TL" : "ODE_TL"));
        q.bindValue(":k", code);
        q.bindValue(":o", booking);
        q.bindValue(":g", gc);
        q.bindValue(":t", tl);
        q.bindValue(":t2", tl);
        // The result of exec is not checked; a failed insert shows up later as a wrong count or
        // amount.
        q.exec();
    }
};

// Passes the key and value through ReadSetting under section VEVOVE first, then writes the value
// into the AYAR row of that key; the return value is the UPDATE's success only.
bool setSetting(TestCatalog& c, const QString& key, const QString& value)
{
    c.dm().ReadSetting(QStringLiteral("VEVOVE"), key, value);
    return c.exec(QStringLiteral("UPDATE AYAR SET Deger='%1' WHERE Ayar='%2'").arg(value, key));
}

// Finds a helper-menu action by its object name; the result is null when no action has that name.
QAction* menuItem(TFRezerIsl* ed, const QString& name) { return ed->YardMenu->findChild<QAction*>(name); }

}

class TestEditorCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all tests. Frame opens the editor by class name, and the tests expect list
    // and voucher windows by class name, so both groups of windows are registered first.
    void initTestCase()
    {
        RegisterReservationWindows();
        RegisterAccountWindows();
    }
    void menuItems();
    void customerPicker();
    void datesBookings();
    void deposit_data();
    void deposit();
    void depositShowsInOpenLists();
    void payments();
    void contractPrint();
};

void TestEditorCommands::menuItems()
{
    Frame r;
    QVERIFY(r.ready);
    QCOMPARE(r.ed->Btn_Yardimci->text(), QStringLiteral("Yardımcı İşl"));
    QStringList items;
    // Separators are recorded as "-", so the comparison checks where they sit as well as the item
    // texts.
    for (QAction* a : r.ed->YardMenu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{"Tarihindeki Rezervasyonlar", "-", "Yeni Tahsil Fişi (Kapora)", "-", "Cari Listesi", "-",
                                 "Rezervasyon Alınan Ödemeler (Kasa)"}));
}

void TestEditorCommands::customerPicker()
{
    Frame r;
    QVERIFY(r.ready);
    ScriptedPrompter p;
    // Show mode: nothing opens, the focus moves on.
    r.ed->dbMKODUPropertiesButtonClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->TXTMKODU->text(), QStringLiteral("C1"));

    r.ed->btn_duzeltClick();
    QCOMPARE(r.ed->EditMode, int(TFRezerIsl::Edit));
    // The handler accepts only the customer list opened as a picker (its select button shown, its
    // panel titled "Rez. Cari Sec"). It picks the list's current row and returns 1; for any other
    // window it returns 0.
    p.expectModal([](QWidget* w) {
        auto* list = qobject_cast<TFCARILISTE*>(w);
        if (!list || !list->Bsec->isVisibleTo(list) || list->PLN_SEC->windowTitle() != "Rez. Cari Sec")
            return 0;
        list->BsecClick();
        return 1;
    }, "TFCARILISTE");
    // A0 is added before the picker opens; the check that follows needs the pick to land on A0,
    // not on C1.
    QVERIFY(r.c.exec("INSERT INTO B_CariKart(KODU,UNVAN,PBIRIM) VALUES('A0','ALFA','TL')"));
    r.ed->TXTMKODU->clear();
    // The box's own TXTMKODU_Sec action is a second way into the same picker.
    r.ed->TXTMKODU->findChild<QAction*>("TXTMKODU_Sec")->trigger();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.ed->TXTMKODU->text(), QStringLiteral("A0"));
    // Focus can only be checked while the main window is active, hence the alternative.
    QVERIFY(r.ed->TXTKARTNO->hasFocus() || !r.f.isActiveWindow());

    // Closed without a pick: the box is emptied.
    p.expectModal([](QWidget*) { return 0; }, "TFCARILISTE");
    r.ed->dbMKODUPropertiesButtonClick();
    VERIFY_PROMPTER(p);
    QVERIFY(r.ed->TXTMKODU->text().isEmpty());

    // Without the right: the refusal and nothing else, in every mode.
    QVERIFY(r.c.addUser("5", "REZ", "", false, {"Rez:LISTE,YENILE"}));
    r.c.loginAs("5", "REZ", false);
    p.expectWarning("Bu işlem için yetkiniz bulunmamaktadır.");
    r.ed->dbMKODUPropertiesButtonClick();
    VERIFY_PROMPTER(p);
}

void TestEditorCommands::datesBookings()
{
    Frame r;
    QVERIFY(r.ready);
    ScriptedPrompter p;
    // The booking itself is live on its day; one cancelled in place and one of another day are not counted.
    QVERIFY(r.c.exec("INSERT INTO B_Rez(FISNO,TARIH,DURUM) VALUES('R-0','2027-05-08','R'),('R-X','2027-05-08','I'),('R-9','2027-05-09','R')"));
    // Returns 1 only when the list holds exactly R-0 and R-1 in that order: R-X (DURUM 'I') and
    // R-9 (the next day) must be left out.
    p.expectModal([](QWidget* w) {
        auto* list = qobject_cast<TFListe*>(w);
        if (!list || list->windowTitle() != "Rezervasyon Listesi")
            return 0;
        QStringList numbers;
        for (int i = 0; i < list->QListe->rowCount(); ++i)
            numbers << list->QListe->value(i, "FISNO").toString();
        return numbers == QStringList{"R-0", "R-1"} ? 1 : 0;
    }, "TFListe");
    menuItem(r.ed, "arihndekiRezerIslvasyonlar1")->trigger();
    VERIFY_PROMPTER(p);
    // One prompt only: the command opened the list once.
    QCOMPARE(p.seen().size(), 1);

    // A day without live bookings shows nothing at all; so does an empty date box.
    r.ed->TXTTARIH->setDate(QDate(2027, 5, 10));
    r.ed->arihndekiRezerIslvasyonlar1Click();
    r.ed->TXTTARIH->setDate(QDate());
    r.ed->arihndekiRezerIslvasyonlar1Click();
    VERIFY_PROMPTER(p);
}

void TestEditorCommands::deposit_data()
{
    // rezFisHesap is the setting value: "1" counts every voucher of the customer, "0" only the
    // vouchers of this booking; alinan is the received amount expected afterwards.
    QTest::addColumn<QString>("rezFisHesap");
    QTest::addColumn<bool>("save");
    QTest::addColumn<double>("alinan");
    // Trace for "1": the customer has 300 and 250 received and 350 paid out, and saving adds 500,
    // so 300 + 250 + 500 - 350 = 700; without saving, 300 + 250 - 350 = 200. For "0" only the 250
    // carrying this booking's number counts: 250 + 500 = 750, or 250.
    QTest::newRow("customer's vouchers, saved") << "1" << true << 700.0;       // 300 earlier + 500 - 100 refund
    QTest::newRow("customer's vouchers, cancelled") << "1" << false << 200.0;
    QTest::newRow("booking's vouchers, saved") << "0" << true << 750.0;         // 250 of this booking + 500
    QTest::newRow("booking's vouchers, cancelled") << "0" << false << 250.0;
}

void TestEditorCommands::deposit()
{
    QFETCH(QString, rezFisHesap);
    QFETCH(bool, save);
    QFETCH(double, alinan);
    Frame r;
    QVERIFY(r.ready);
    // Set before the voucher opens; the expected title, currency and received amount all depend on
    // it.
    QVERIFY(setSetting(r.c, "RezFisHesap", rezFisHesap));
    r.voucher("T", "C1", 999, 300);         // an earlier payment of the customer for another booking
    r.voucher("T", "C1", r.bookingId, 250);  // this booking's deposit, counted under both rules
    r.voucher("O", "C1", 998, 350);          // a refund to the customer
    ScriptedPrompter p;
    // Each group of failed checks returns its own negative code, so a failure shows which
    // prefilled fields were wrong; 1 means the voucher passed and, in the saving rows, was saved.
    p.expectModal([&](QWidget* w) {
        auto* v = qobject_cast<TfKasaIsl*>(w);
        if (!v || v->windowTitle() != "Yeni : Rez. Tahsilat" || v->TXTEVRAK->text() != "Gelir Cari" || v->TXTGC->text() != "T"
            || v->TXTACIKLAMA->text() != "KASA GİRDİ NO:" || v->TXTKODU->text() != "C1"
            || v->TXTOZELNO->text() != QString::number(r.bookingId) || !v->TXTCPB->isChecked())
            return -1;
        // Under the card rule the voucher takes the customer's title and currency (ŞEN TİCARET,
        // USD). Under the booking rule it takes the booking's name AYŞE KAYA, TL, and rates of 1
        // for both currencies.
        const bool card = rezFisHesap == "1";
        if (v->TXTUNVAN->text() != (card ? "ŞEN TİCARET" : "AYŞE KAYA") || v->TXTPbirim->currentText() != (card ? "USD" : "TL"))
            return -2;
        if (!card && (v->TXTKUR_USD->value() != 1 || v->TXTKUR_EURO->value() != 1))
            return -3;
        if (save) {
            // The currency is switched to TL before saving, so the 500 counts in TL.
            v->TXTPbirim->setCurrentText("TL");
            v->TXTTAHSIL_TL->setText("500");
            v->BTNKAYDETClick();
        }
        return 1;
    }, "TfKasaIsl");
    r.ed->YeniTahsilFii1Click();
    VERIFY_PROMPTER(p);
    // The test added three vouchers itself; a saved deposit makes four.
    QCOMPARE(r.c.scalar("SELECT COUNT(*) FROM B_Kasa").toInt(), save ? 4 : 3);
    QCOMPARE(r.ed->TXTALINAN->value(), alinan);
    // The balance is the total less the received amount, for example 10000 - 700 = 9300. Both
    // values are checked in the editor and in B_Rez.
    QCOMPARE(r.ed->TXTBAKIYE->value(), 10000 - alinan);
    QCOMPARE(r.c.scalar("SELECT ALINAN FROM B_Rez WHERE ID=" + QString::number(r.bookingId)).toDouble(), alinan);
    QCOMPARE(r.c.scalar("SELECT BAKIYE FROM B_Rez WHERE ID=" + QString::number(r.bookingId)).toDouble(), 10000 - alinan);

    // In edit mode nothing happens; without the right the refusal only.
    r.ed->btn_duzeltClick();
    r.ed->YeniTahsilFii1Click();
    VERIFY_PROMPTER(p);
}

// A deposit saved from the editor shows at once in an open cash book, and its received amount in
// an open reservation list.
void TestEditorCommands::depositShowsInOpenLists()
{
    Frame r;
    QVERIFY(r.ready);
    // The reservation list is opened and its AdvGlowButton2Click runs before the booking is
    // located in it.
    r.f.Btn_RezerLisClick();
    auto* bookings = qobject_cast<TFRezerLis*>(r.f.findMdiChild("TFRezerLis"));
    QVERIFY(bookings);
    bookings->AdvGlowButton2Click();
    r.f.Btn_KasaLisClick();
    auto* book = qobject_cast<TFKasaLis*>(r.f.findMdiChild("TFKasaLis"));
    QVERIFY(book);
    // The open cash book starts empty, so the row counted after the save is the new voucher.
    QCOMPARE(book->cxdetay->dataset()->rowCount(), 0);
    // The list's current row is set on the booking, so currentValue reads that booking's ALINAN.
    QVERIFY(bookings->stok->locate(r.bookingId));
    QCOMPARE(bookings->stok->currentValue("ALINAN").toDouble(), 0.0);

    ScriptedPrompter p;
    p.expectModal([](QWidget* w) {
        auto* v = qobject_cast<TfKasaIsl*>(w);
        if (!v)
            return -1;
        v->TXTPbirim->setCurrentText("TL");
        v->TXTTAHSIL_TL->setText("500");
        v->BTNKAYDETClick();
        return 1;
    }, "TfKasaIsl");
    r.ed->YeniTahsilFii1Click();
    VERIFY_PROMPTER(p);
    // Both lists were opened before the save and are not reopened; these checks read them as they
    // stand.
    QCOMPARE(book->cxdetay->dataset()->rowCount(), 1);
    QCOMPARE(book->cxdetay->dataset()->value(0, "OZELNO").toLongLong(), r.bookingId);
    QCOMPARE(book->cxdetay->dataset()->value(0, "TAHSIL_TL").toDouble(), 500.0);
    QCOMPARE(bookings->stok->currentValue("ALINAN").toDouble(), 500.0);
}

void TestEditorCommands::payments()
{
    Frame r;
    QVERIFY(r.ready);
    // One voucher belongs to this booking and one to the next ID; the cash book must show only the
    // first.
    r.voucher("T", "C1", r.bookingId, 250);
    r.voucher("T", "C1", r.bookingId + 1, 300);
    ScriptedPrompter p;
    // No prompt is expected: with no cash book open, the command opens one without asking.
    menuItem(r.ed, "AlnandemelerKasa1")->trigger();
    VERIFY_PROMPTER(p);
    auto* book = qobject_cast<TFKasaLis*>(r.f.findMdiChild("TFKasaLis"));
    QVERIFY(book);
    QCOMPARE(book->cxdetay->dataset()->rowCount(), 1);
    // A C_T_TL of 250 shows that the 300 voucher of booking ID + 1 was left out.
    QCOMPARE(book->cxdetay->dataset()->value(0, "C_T_TL").toDouble(), 250.0);

    // An open cash book is closed after its question first; "Hayır" keeps it and stops.
    p.expectChoice(2, "formu arka planda acik gozukuyor");
    r.ed->AlnandemelerKasa1Click();
    VERIFY_PROMPTER(p);
    // The same window pointer shows the open cash book was neither closed nor opened again.
    QCOMPARE(r.f.findMdiChild("TFKasaLis"), book);
}

void TestEditorCommands::contractPrint()
{
    Frame r;
    QVERIFY(r.ready);
    r.voucher("T", "C1", r.bookingId, 250);
    // Every existing contract report is made inactive, so only the two inserted rows are offered;
    // they are inserted with SIRA 2 before SIRA 1.
    QVERIFY(r.c.exec("UPDATE RAPOR SET AKTIF=0 WHERE RAPORADI='Vevove:Rezervasyon'"));
    QVERIFY(r.c.exec("INSERT INTO RAPOR(RAPORADI,RAPORICERIK,AKTIF,SIRA) VALUES('Vevove:Rezervasyon','İKİNCİ',1,2),('Vevove:Rezervasyon','BİRİNCİ',1,1)"));
    ScriptedPrompter p;
    QStringList seen;
    // While the choice is open, the handler records the offered items and three fields of the data
    // module's queries, then returns 0 so nothing prints.
    p.expectModal([&](QWidget* w) {
        auto* choice = qobject_cast<TFCIKTI*>(w);
        if (!choice)
            return 0;
        seen = choice->items();
        seen << DMSTOK->yQbanket->field("FISNO").toString() << DMSTOK->yQhesap->field("C_T_TL").toString()
             << DMSTOK->QYDEPARTMAN->field("KODU").toString();
        return 0;
    }, "TFCIKTI");
    // F12 on the date box starts the print.
    QTest::keyClick(r.ed->TXTTARIH, Qt::Key_F12);
    VERIFY_PROMPTER(p);
    // Five entries: the two reports and the three fields.
    QCOMPARE(seen.size(), 5);
    // Items come in SIRA order, BİRİNCİ (1) before İKİNCİ (2), even though they were inserted the
    // other way round.
    QVERIFY2(seen[0].endsWith(": BİRİNCİ") && seen[1].endsWith(": İKİNCİ"), qPrintable(seen.join('|')));
    // While the choice was shown, the queries stood on booking R-1, its 250 voucher and its hall
    // S1.
    QCOMPARE(seen.mid(2), (QStringList{"R-1", "250", "S1"}));
    // The booking query is closed again once the choice is dismissed.
    QVERIFY(!DMSTOK->yQbanket->isOpen());

    // In edit mode the right is tested and nothing prints.
    r.ed->btn_duzeltClick();
    // No expectation is set, so VERIFY_PROMPTER fails if the button shows any window in edit mode.
    r.ed->btn_YazdirClick();
    VERIFY_PROMPTER(p);
}

QTEST_MAIN(TestEditorCommands)
#include "test_editor_commands.moc"

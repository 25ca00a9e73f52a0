// Cash vouchers and the cash book: the customer-currency total, the save with its numbering, words,
// audit entry and balances, edits refused when the row changed meanwhile, and the cash book's
// lists, search boxes, delete and print.
#include "accounts/VoucherRecord.h"
#include "accounts/VoucherSave.h"
#include "accounts/VoucherTotals.h"
#include "accounts/forms/KasaIsl.h"
#include "accounts/forms/KasaLis.h"
#include "accounts/forms/CARILISTE.h"
#include "accounts/RegisterWindows.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/Amounts.h"
#include "core/Clock.h"
#include "core/forms/CIKTI.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DataGrid.h"
#include "core/ui/GridModel.h"
#include "core/ui/DateEdit.h"
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTest>
#include <QClipboard>
#include <QGuiApplication>
#include <limits>

namespace {

// Drives the cash voucher window TfKasaIsl, its free helpers cari_yaz and CheckVoucherFields, and
// the cash book list TFKasaLis against a TestCatalog database built fresh in each test. Helpers
// below seed cards, bookings, vouchers and settings through the catalog's connection, and the
// tests then act as a clerk would, with key presses, clicks and button slots, before reading the
// stored rows back with SQL. A ScriptedPrompter holds the warnings, messages, yes/no answers and
// modal windows each step expects, and VERIFY_PROMPTER checks them. init pins Clock to Today
// before every test, so voucher dates, rate lookups and the list's date filters give the same
// results on each run, and cleanup clears it again.
const QDate Today(2026, 12, 14);

// The setting is passed to the data module's ReadSetting first and then written into the AYAR row
// of that key. The returned flag comes only from the UPDATE.
bool setSetting(TestCatalog& c, const QString& key, const QString& value)
{
    c.dm().ReadSetting(QStringLiteral("VEVOVE"), key, value);
    return c.exec(QStringLiteral("UPDATE AYAR SET Deger='%1' WHERE Ayar='%2'").arg(value, key));
}

// Values are bound rather than spliced into the SQL, so a code holding a quote, such as "C'2" used
// below, is stored exactly as given.
bool addCard(TestCatalog& c, const QString& code, const QString& title, const QString& currency)
{
    QSqlQuery q(c.Conn().db());
    q.prepare("INSERT INTO B_CariKart(KODU,UNVAN,PBIRIM) VALUES(:k,:u,:p)");
    q.bindValue(":k", code);
    q.bindValue(":u", title);
    q.bindValue(":p", currency);
    return q.exec();
}

// A booking of the customer that vouchers can name in "R.No".
bool addBooking(TestCatalog& c, qlonglong id, const QString& customer, double total = 0)
{
    QSqlQuery q(c.Conn().db());
    q.prepare("INSERT INTO B_Rez(ID,FISNO,MKODU,TOPLAM,ALINAN,BAKIYE,DURUM) VALUES(:id,:f,:k,:t,0,:t2,'R')");
    q.bindValue(":id", id);
    q.bindValue(":f", QString::number(id).rightJustified(7, '0'));
    q.bindValue(":k", customer);
    q.bindValue(":t", total);
    q.bindValue(":t2", total);
    return q.exec();
}

// Selecting all before typing makes the keystrokes replace the box's current text rather than add
// to it.
void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// A new collection typed into the window as a clerk would.
void fillCollection(TfKasaIsl& w, const QString& code, const QString& bookingNo, const QString& tl)
{
    w.NewVoucher();
    w.PresetVoucher(QStringLiteral("Gelir Cari"), QStringLiteral("T"), QStringLiteral("Yeni : Cariden Tahsilat"), QString(), QString(), QString());
    typeInto(w.TXTKODU, code);
    w.TXTKODUExit();
    typeInto(w.TXTOZELNO, bookingNo);
    w.TXTTAHSIL_TL->setText(tl);
    w.cari_yaz();
}

// Returns the first row of the query as column name to value. The map is empty when the query
// fails or finds no row, so value() on it then gives an invalid QVariant rather than failing.
QVariantMap row(TestCatalog& c, const QString& sql)
{
    QSqlQuery q(c.Conn().db());
    QVariantMap r;
    if (q.exec(sql) && q.next())
        for (int i = 0; i < q.record().count(); ++i)
            r.insert(q.record().fieldName(i), q.value(i));
    return r;
}

}

// Each private slot is a Qt Test case, and every slot ending in _data supplies the rows for the
// case of the same name.
class TestCashBook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The empty date passed in cleanup undoes this pin for whatever runs after the test.
    void init() { Clock::setToday(Today); }
    void cleanup() { Clock::setToday({}); }

    void customerTotal_data();
    void customerTotal();
    void requiredFields_data();
    void requiredFields();

    void collectionAndPaymentAreStored();
    void editWritesAuditEntryUnderLogSetting_data();
    void editWritesAuditEntryUnderLogSetting();
    void editRefusedWhenChangedOrDeletedMeanwhile();
    void correctionOfVoucherGoneMeanwhileNotStarted();
    void failedSaveLeavesNothingAndKeepsMode();
    void movingVoucherRecomputesBothCustomers();
    void depositCaptionLeavesCashBookAlone();
    void clickIntoTheAmountReplacesIt();
    void customerPickerAndRates();
    void refusedWithoutCardBookingOrSign_data();
    void refusedWithoutCardBookingOrSign();
    void bookingsFollowTheCashBook_data();
    void bookingsFollowTheCashBook();
    void failedRecomputeStoresNothing_data();
    void failedRecomputeStoresNothing();
    void amountsStayWithinTheColumns();
    void sumsPastTheColumnsRefused_data();
    void sumsPastTheColumnsRefused();

    void cashBookLists();
    void searchBoxesReplaceFilter();
    void enterMovesOnDoubleClickShows();
    void deleteWritesAuditAndRecomputes_data();
    void deleteWritesAuditAndRecomputes();
    void deleteRolledBackOnFailure();
    void receiptGetsVoucherAndBooking();
};

// ---------------------------------------------------------------- pure logic

void TestCashBook::customerTotal_data()
{
    // Each row gives the account currency, the TL, USD and EURO amounts, the USD and EURO rates,
    // whether a total comes back at all, and the expected total. For example, in TL: 100 + 10×30 +
    // 5×33 = 565. In USD: 100/30 + 10 + 5×33/30 = 3.3333 + 10 + 5.5 = 18.8333, kept to four
    // places. In EURO: 66/33 + 10×33/33 + 5 = 2 + 10 + 5 = 17.
    QTest::addColumn<QString>("currency");
    QTest::addColumn<double>("tl");
    QTest::addColumn<double>("usd");
    QTest::addColumn<double>("euro");
    QTest::addColumn<double>("rUsd");
    QTest::addColumn<double>("rEuro");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<double>("total");  // in the currency's column; the others are 0

    QTest::newRow("TL") << "TL" << 100.0 << 10.0 << 5.0 << 30.0 << 33.0 << true << 565.0;
    QTest::newRow("USD, four places") << "USD" << 100.0 << 10.0 << 5.0 << 30.0 << 33.0 << true << 18.8333;
    QTest::newRow("EURO") << "EURO" << 66.0 << 10.0 << 5.0 << 33.0 << 33.0 << true << 17.0;
    // Only the USD amount is non-zero, so it goes straight into the USD total and no rate is
    // needed.
    QTest::newRow("zero amounts need no rate") << "USD" << 0.0 << 25.0 << 0.0 << 0.0 << 0.0 << true << 25.0;
    // With the USD rate at 0, the 100 TL cannot be converted and adds nothing, so the total is 0
    // rather than a division by zero.
    QTest::newRow("zero rate adds nothing, never infinite") << "USD" << 100.0 << 0.0 << 0.0 << 0.0 << 0.0 << true << 0.0;
    QTest::newRow("empty currency changes nothing") << "" << 100.0 << 0.0 << 0.0 << 1.0 << 1.0 << false << 0.0;
    QTest::newRow("unknown currency changes nothing") << "GBP" << 100.0 << 0.0 << 0.0 << 1.0 << 1.0 << false << 0.0;
}

void TestCashBook::customerTotal()
{
    QFETCH(QString, currency);
    QFETCH(double, tl);
    QFETCH(double, usd);
    QFETCH(double, euro);
    QFETCH(double, rUsd);
    QFETCH(double, rEuro);
    QFETCH(bool, changes);
    QFETCH(double, total);
    // cari_yaz gives back an optional, which is empty when the currency is blank or unknown; the
    // case then stops after checking that.
    const auto t = cari_yaz(currency, {tl, usd, euro}, {rUsd, rEuro});
    QCOMPARE(t.has_value(), changes);
    if (!t)
        return;
    const double mine = currency == "TL" ? t->tl : currency == "USD" ? t->usd : t->euro;
    QCOMPARE(mine, total);
    // The three columns must add up to the expected figure, which shows that every column other
    // than the account's own holds 0.
    QCOMPARE(t->tl + t->usd + t->euro, total);
}

// The message joins one "-" prefixed part for each missing item, in this order: code, booking,
// currency, USD rate, EURO rate. It is empty when nothing is missing. A rate is needed only for an
// amount that has to be converted: a USD amount in a TL account needs the USD rate, while EURO
// into a USD account needs both, since it passes through both rates.
void TestCashBook::requiredFields_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("booking");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<double>("usd");
    QTest::addColumn<double>("euro");
    QTest::addColumn<double>("rUsd");
    QTest::addColumn<double>("rEuro");
    QTest::addColumn<QString>("message");

    QTest::newRow("both missing") << "" << "" << "TL" << 0.0 << 0.0 << 0.0 << 0.0 << "-Kodu Girin-Rez.No. Girin";
    QTest::newRow("complete") << "C1" << "7" << "TL" << 0.0 << 0.0 << 0.0 << 0.0 << "";
    // With no currency, only that part is reported, and no rate parts are added.
    QTest::newRow("no currency") << "C1" << "7" << "" << 0.0 << 0.0 << 0.0 << 0.0 << "-Para Birimi Girin";
    QTest::newRow("USD amount without its rate") << "C1" << "" << "TL" << 5.0 << 0.0 << 0.0 << 33.0 << "-Rez.No. Girin-USD Kuru Girin";
    QTest::newRow("EURO amount into USD needs both") << "C1" << "7" << "USD" << 0.0 << 5.0 << 0.0 << 0.0
                                                     << "-USD Kuru Girin-EURO Kuru Girin";
    // A rate below zero counts as missing in the same way as 0.
    QTest::newRow("negative rate is no rate") << "C1" << "7" << "TL" << 0.0 << 2.0 << 0.0 << -1.0 << "-EURO Kuru Girin";
}

void TestCashBook::requiredFields()
{
    QFETCH(QString, code);
    QFETCH(QString, booking);
    QFETCH(QString, currency);
    QFETCH(double, usd);
    QFETCH(double, euro);
    QFETCH(double, rUsd);
    QFETCH(double, rEuro);
    QFETCH(QString, message);
    // The TL amount is always 100. In a TL account it needs no rate, so only the USD and EURO
    // amounts of each row can call for one.
    QCOMPARE(CheckVoucherFields(code, booking, currency, {100, usd, euro}, {rUsd, rEuro}), message);
}

// ---------------------------------------------------------------- the voucher window

void TestCashBook::collectionAndPaymentAreStored()
{
    // F5 saves. A collection is numbered "T_" plus eight digits, its amount is written out in
    // words with the comma as the decimal mark, and after the save the window is in Show mode with
    // the panel titled to match.
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addCard(c, "C1", "AHMET ŞEN", "TL"));
    QVERIFY(addBooking(c, 7, "C1"));
    ScriptedPrompter p;

    TfKasaIsl w;
    fillCollection(w, "C1", "7", "1234,56");
    QCOMPARE(w.TXTUNVAN->text(), QStringLiteral("AHMET ŞEN"));
    QCOMPARE(w.TXTFISNO->text(), QStringLiteral("T_00000001"));
    QCOMPARE(w.TXTYAZI->text(), QStringLiteral("binikiyüzotuzdört TL ellialtı KR"));
    QTest::keyClick(&w, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(w.EditMode, int(TfKasaIsl::Show));
    QCOMPARE(w.PANELISMI->title(), QStringLiteral("Göster"));
    const QString id = w.TXTID->text();
    QVERIFY(!id.isEmpty());

    QVariantMap r = row(c, "SELECT * FROM B_Kasa WHERE ID=" + id);
    QCOMPARE(r.value("FISNO").toString(), QStringLiteral("T_00000001"));
    QCOMPARE(r.value("TAHSIL_TL").toDouble(), 1234.56);
    // A collection fills TAHSIL_TL and leaves ODE_TL NULL. C_T_TL carries the amount booked to the
    // customer.
    QVERIFY(r.value("ODE_TL").isNull());
    QCOMPARE(r.value("C_T_TL").toDouble(), 1234.56);
    QCOMPARE(r.value("GC").toString(), QStringLiteral("T"));
    QCOMPARE(r.value("AYIR").toString(), QStringLiteral("N"));
    QCOMPARE(r.value("KASAKODU").toString(), QStringLiteral("NAKİT"));
    QVERIFY(r.value("VADE").isNull());
    QCOMPARE(r.value("Yazi").toString(), QStringLiteral("binikiyüzotuzdört TL ellialtı KR"));
    QCOMPARE(QDate::fromString(r.value("TARIH").toString(), Qt::ISODate), Today);
    // The save recomputes the customer's balance.
    QCOMPARE(c.scalar("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='C1'").toDouble(), 1234.56);
    // Saving a new voucher writes no audit row under the catalog's default setting.
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM LOG").toInt(), 0);

    // A payment, numbered after the last voucher, fills the ODE_ columns; the words follow 0 as empty.
    TfKasaIsl pay;
    // A payment, GC "O", still takes the next number in the same "T_" sequence, so the count
    // follows the last voucher of either kind.
    pay.NewVoucher();
    pay.PresetVoucher(QStringLiteral("Gider Cari"), QStringLiteral("O"), QStringLiteral("Yeni : Cariye Ödeme"), QString(), QStringLiteral("C1"), QStringLiteral("7"));
    pay.TXTKODUExit();
    QCOMPARE(pay.TXTFISNO->text(), QStringLiteral("T_00000002"));
    pay.TXTTAHSIL_TL->setText(QStringLiteral("200"));
    // The words follow each change of the amount, so 200 already gives non-empty words before the
    // final 34,56 is set.
    QVERIFY(!pay.TXTYAZI->text().isEmpty());
    pay.TXTTAHSIL_TL->setText(QStringLiteral("34,56"));
    pay.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    r = row(c, "SELECT * FROM B_Kasa WHERE FISNO='T_00000002'");
    QCOMPARE(r.value("ODE_TL").toDouble(), 34.56);
    QVERIFY(r.value("TAHSIL_TL").isNull());
    QCOMPARE(r.value("Yazi").toString(), QStringLiteral("otuzdört TL ellialtı KR"));
    // The balance is the collection less the payment: 1234.56 − 34.56 = 1200.
    QCOMPARE(c.scalar("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='C1'").toDouble(), 1200.0);

    // Showing it again reads the amounts from the columns its kind names.
    TfKasaIsl show;
    // The payment's amount is stored in ODE_TL but is shown again in the same TXTTAHSIL_TL box.
    show.ShowVoucher(QString::number(r.value("ID").toLongLong()));
    QCOMPARE(show.TXTTAHSIL_TL->value(), 34.56);
    QCOMPARE(show.TXTEVRAK->text(), QStringLiteral("Gider Cari"));

    // Missing fields: one warning naming both, nothing stored.
    TfKasaIsl empty;
    empty.NewVoucher();
    empty.PresetVoucher(QStringLiteral("Gelir Cari"), QStringLiteral("T"), QStringLiteral("x"), {}, {}, {});
    // The warning is queued before the click. The refused save stays in New mode, and the table
    // keeps its two vouchers.
    p.expectWarning(QStringLiteral("-Kodu Girin-Rez.No. Girin"));
    empty.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(empty.EditMode, int(TfKasaIsl::New));
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM B_Kasa").toInt(), 2);
}

void TestCashBook::editWritesAuditEntryUnderLogSetting_data()
{
    // "1" for LogKaydet should give exactly one LOG row for the edit, and "0" should give none.
    QTest::addColumn<QString>("logKaydet");
    QTest::addColumn<int>("logRows");
    QTest::newRow("logged") << "1" << 1;
    QTest::newRow("not logged") << "0" << 0;
}

void TestCashBook::editWritesAuditEntryUnderLogSetting()
{
    QFETCH(QString, logKaydet);
    QFETCH(int, logRows);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addCard(c, "C1", "AHMET", "TL"));
    QVERIFY(addBooking(c, 7, "C1"));
    QVERIFY(setSetting(c, "LogKaydet", logKaydet));
    ScriptedPrompter p;
    TfKasaIsl w;
    fillCollection(w, "C1", "7", "100");
    w.BTNKAYDETClick();
    const QString id = w.TXTID->text();
    // Another clerk edits it: the audit entry names the creator.
    QVERIFY(c.exec("UPDATE B_Kasa SET KULLANICI='9: YARATAN' WHERE ID=" + id));
    TfKasaIsl edit;
    edit.ShowVoucher(id);
    // F8 starts a correction: the mode becomes Edit and the panel title changes.
    QTest::keyClick(&edit, Qt::Key_F8);
    QCOMPARE(edit.EditMode, int(TfKasaIsl::Edit));
    QCOMPARE(edit.PANELISMI->title(), QStringLiteral("Duzenle"));
    edit.TXTACIKLAMA->setText(QStringLiteral("İkinci taksit"));
    QTest::keyClick(&edit, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(edit.EditMode, int(TfKasaIsl::Show));
    QCOMPARE(c.scalar("SELECT ACIKLAMA FROM B_Kasa WHERE ID=" + id).toString(), QStringLiteral("İkinci taksit"));
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM LOG").toInt(), logRows);
    if (logRows) {
        const QVariantMap log = row(c, "SELECT * FROM LOG");
        QCOMPARE(log.value("ISLEM").toString(), QStringLiteral("DUZENLE"));
        QCOMPARE(log.value("TABLO").toString(), QStringLiteral("B_Kasa"));
        QCOMPARE(log.value("KAYITNO").toString(), id);
        QCOMPARE(log.value("KULLANICI").toString(), QStringLiteral("9: YARATAN"));
        const QString text = log.value("DEGISIKLIK").toString();
        // Each changed field is written as "NAME: old --> new/ ", and an empty old value leaves
        // nothing between the colon and the arrow.
        QVERIFY2(text.contains("ACIKLAMA:  --> İkinci taksit/ "), qPrintable(text));
        // The flag and the untouched amounts are not listed.
        QVERIFY2(!text.contains("CPB") && !text.contains("TAHSIL_TL"), qPrintable(text));
    }
}

// The correction is refused when the row was changed after the correction began. The window stays
// in Edit mode, and both the stored amount and the other clerk's text are kept.
void TestCashBook::editRefusedWhenChangedOrDeletedMeanwhile()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addCard(c, "C1", "AHMET", "TL"));
    QVERIFY(addBooking(c, 7, "C1"));
    ScriptedPrompter p;
    TfKasaIsl w;
    fillCollection(w, "C1", "7", "100");
    w.BTNKAYDETClick();
    const QString id = w.TXTID->text();

    TfKasaIsl edit;
    edit.ShowVoucher(id);
    edit.BTNDUZELTClick();
    QVERIFY(c.exec("UPDATE B_Kasa SET ACIKLAMA='başkası' WHERE ID=" + id));
    edit.TXTTAHSIL_TL->setText(QStringLiteral("999"));
    p.expectWarning(QStringLiteral("başka bir kullanıcı tarafından değiştirildi"));
    edit.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(edit.EditMode, int(TfKasaIsl::Edit));
    QCOMPARE(c.scalar("SELECT TAHSIL_TL FROM B_Kasa WHERE ID=" + id).toDouble(), 100.0);
    QCOMPARE(c.scalar("SELECT ACIKLAMA FROM B_Kasa WHERE ID=" + id).toString(), QStringLiteral("başkası"));

    // Once the row is gone, the same save reports that the record was not found. It re-creates
    // nothing and writes no LOG row.
    QVERIFY(c.exec("DELETE FROM B_Kasa WHERE ID=" + id));
    p.expectWarning(QStringLiteral("Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir."));
    edit.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM B_Kasa").toInt(), 0);
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM LOG").toInt(), 0);
}

// BTNDUZELTClick checks that the shown voucher still exists before it switches to Edit, so the
// mode stays Show.
void TestCashBook::correctionOfVoucherGoneMeanwhileNotStarted()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addCard(c, "C1", "AHMET", "TL"));
    QVERIFY(addBooking(c, 7, "C1"));
    ScriptedPrompter p;
    TfKasaIsl w;
    fillCollection(w, "C1", "7", "100");
    w.BTNKAYDETClick();
    const QString id = w.TXTID->text();
    TfKasaIsl shown;
    shown.ShowVoucher(id);
    // Deleted on another workstation while shown here: F8 says so and does not start a correction.
    QVERIFY(c.exec("DELETE FROM B_Kasa WHERE ID=" + id));
    p.expectWarning(QStringLiteral("Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir."));
    shown.BTNDUZELTClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(shown.EditMode, int(TfKasaIsl::Show));
}

void TestCashBook::failedSaveLeavesNothingAndKeepsMode()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addCard(c, "C1", "AHMET", "TL"));
    QVERIFY(addBooking(c, 7, "C1"));
    // The trigger aborts every insert into B_Kasa with its own text, which is how the failed save
    // is produced.
    QVERIFY(c.exec("CREATE TRIGGER refuse BEFORE INSERT ON B_Kasa BEGIN SELECT RAISE(ABORT, 'disk dolu'); END"));
    ScriptedPrompter p;
    TfKasaIsl w;
    fillCollection(w, "C1", "7", "100");
    p.expectMessage(QStringLiteral("disk dolu"));
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    // After the failure, the window keeps New mode and no ID, no transaction is left open, and no
    // row exists. Dropping the trigger then lets the very same window save, so its state survived
    // the failure.
    QCOMPARE(w.EditMode, int(TfKasaIsl::New));
    QVERIFY(w.TXTID->text().isEmpty());
    QVERIFY(!c.Conn().inTransaction());
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM B_Kasa").toInt(), 0);
    // Once the fault is gone the same window saves.
    QVERIFY(c.exec("DROP TRIGGER refuse"));
    w.BTNKAYDETClick();
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM B_Kasa").toInt(), 1);
}

void TestCashBook::movingVoucherRecomputesBothCustomers()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addCard(c, "C1", "AHMET", "TL"));
    QVERIFY(addBooking(c, 7, "C1"));
    QVERIFY(addCard(c, "C'2", "MEHMET", "TL"));
    ScriptedPrompter p;
    TfKasaIsl w;
    fillCollection(w, "C1", "7", "500");
    w.BTNKAYDETClick();
    QCOMPARE(c.scalar("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='C1'").toDouble(), 500.0);
    // Moving the voucher of 500 to the other customer recomputes both balances, leaving C1 at 0
    // and C'2 at 500.
    w.BTNDUZELTClick();
    typeInto(w.TXTKODU, "C'2");
    w.TXTKODUExit();
    QCOMPARE(w.TXTUNVAN->text(), QStringLiteral("MEHMET"));
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(c.scalar("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='C1'").toDouble(), 0.0);
    QCOMPARE(c.scalar("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='C''2'").toDouble(), 500.0);
}

void TestCashBook::depositCaptionLeavesCashBookAlone()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addCard(c, "C1", "AHMET", "TL"));
    QVERIFY(addBooking(c, 7, "C1"));
    ScriptedPrompter p;
    // The data module's shared QKasa dataset is opened on B_Kasa, so the test can see which saves
    // refresh it.
    SqlDataset* kasa = c.dm().QKasa;
    kasa->setSql("SELECT * FROM B_Kasa ORDER BY ID");
    QVERIFY(kasa->open());
    QCOMPARE(kasa->rowCount(), 0);

    TfKasaIsl deposit;
    deposit.NewVoucher();
    deposit.PresetVoucher(QStringLiteral("Gelir Cari"), QStringLiteral("T"), TfKasaIsl::DepositCaption, QStringLiteral("KASA GİRDİ NO:"),
                          QStringLiteral("C1"), QStringLiteral("7"));
    // PresetCustomer fills the customer's details directly, taking the place of the TXTKODUExit
    // lookup that fillCollection performs.
    deposit.PresetCustomer(QStringLiteral("AHMET"), QStringLiteral("TL"), 1, 1);
    deposit.TXTTAHSIL_TL->setText("50");
    deposit.BTNKAYDETClick();
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM B_Kasa").toInt(), 1);
    // The deposit is in the table, yet QKasa still shows no rows, so a save under DepositCaption
    // does not refresh the cash book.
    QCOMPARE(kasa->rowCount(), 0);

    TfKasaIsl collection;
    fillCollection(collection, "C1", "7", "60");
    collection.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    // A plain collection refreshes QKasa, which then holds both rows and stands on the new
    // voucher's ID.
    QCOMPARE(kasa->rowCount(), 2);
    QCOMPARE(kasa->field("ID").toString(), collection.TXTID->text());
}

// The TL amount of a new voucher, clicked into and typed, is the amount typed, and so are its words.
void TestCashBook::clickIntoTheAmountReplacesIt()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    ScriptedPrompter p;
    TfKasaIsl w;
    w.NewVoucher();
    w.PresetVoucher(QStringLiteral("Gelir Cari"), QStringLiteral("T"), QStringLiteral("Yeni : Cariden Tahsilat"), QString(), QString(), QString());
    // The window must be shown and active so that the mouse click really gives the box focus.
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(w.TXTTAHSIL_TL->text(), QStringLiteral("0,00"));
    // The click selects the box's "0,00", so typing replaces it. Leaving the box with Tab formats
    // the value with a dot for thousands and a comma for decimals.
    QTest::mouseClick(w.TXTTAHSIL_TL, Qt::LeftButton);
    QTest::keyClicks(w.TXTTAHSIL_TL, QStringLiteral("2500"));
    QTest::keyClick(w.TXTTAHSIL_TL, Qt::Key_Tab);
    QCOMPARE(w.TXTTAHSIL_TL->text(), QStringLiteral("2.500,00"));
    QCOMPARE(w.TXTYAZI->text(), QStringLiteral("ikibinbeşyüz TL"));
    VERIFY_PROMPTER(p);
}

void TestCashBook::customerPickerAndRates()
{
    // RegisterAccountWindows is called first, and the picker opened below is then expected by its
    // class name TFCARILISTE.
    RegisterAccountWindows();
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addCard(c, "D1", "DOLAR MÜŞTERİ", "USD"));
    QVERIFY(addBooking(c, 5, "D1"));
    // The default rate row carries buying rates 30.1234 and 33.25. The dated row for Today has
    // selling rates 31.5 and 34.5 and a time of day attached.
    QVERIFY(c.exec("INSERT INTO b_vdoviz(DALIS,DSATIS,EALIS,ESATIS) VALUES(30.1234,30.5,33.25,33.75)"));
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Doviz(TARIH,DALIS,DSATIS,EALIS,ESATIS) VALUES('%1 10:15:00',31,31.5,34,34.5)")
                       .arg(Today.toString(Qt::ISODate))));
    ScriptedPrompter p;
    TfKasaIsl w;
    w.NewVoucher();
    w.PresetVoucher(QStringLiteral("Gelir Cari"), QStringLiteral("T"), QStringLiteral("Yeni : Cariden Tahsilat"), {}, {}, QStringLiteral("5"));
    // Returning 0 when the window is not the picker does not pick. BsecClick picks the current
    // row, which is D1, the only card in the catalog.
    p.expectModal([](QWidget* list) {
        auto* picker = qobject_cast<TFCARILISTE*>(list);
        if (!picker)
            return 0;
        picker->BsecClick();
        return 1;
    }, QStringLiteral("TFCARILISTE"));
    w.btncarilisClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(w.TXTKODU->text(), QStringLiteral("D1"));
    QCOMPARE(w.TXTUNVAN->text(), QStringLiteral("DOLAR MÜŞTERİ"));
    QCOMPARE(w.TXTPbirim->currentText(), QStringLiteral("USD"));
    // The card's currency USD is copied into the voucher, and TXTCPB becomes checked.
    QVERIFY(w.TXTCPB->isChecked());

    // "Varsa." takes the buying rates of the default row, four places kept and shown.
    w.GKurClick();
    QCOMPARE(w.TXTKUR_USD->text(), QStringLiteral("30,1234"));
    QCOMPARE(w.TXTKUR_EURO->value(), 33.25);
    // "Tar.Kur" takes the selling rates of the voucher's day, whatever time the row carries.
    w.btnTarKurClick();
    QCOMPARE(w.TXTKUR_USD->value(), 31.5);
    QCOMPARE(w.TXTKUR_EURO->value(), 34.5);
    // On the next day there is no dated rate row, so Tar.Kur leaves the USD rate at 0.
    w.TXTTARIH->setDate(Today.addDays(1));
    w.btnTarKurClick();
    QCOMPARE(w.TXTKUR_USD->value(), 0.0);
    // A TL amount without a USD rate is refused in a USD account.
    w.TXTTAHSIL_TL->setText("315");
    p.expectWarning(QStringLiteral("-USD Kuru Girin"));
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(w.EditMode, int(TfKasaIsl::New));
    w.TXTKUR_USD->setValue(31.5);
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(c.scalar("SELECT C_T_USD FROM B_Kasa").toDouble(), 10.0);
    QCOMPARE(c.scalar("SELECT C_T_TL FROM B_Kasa").toDouble(), 0.0);

    // A picker closed without a pick leaves the voucher as it was.
    TfKasaIsl other;
    other.NewVoucher();
    // A callback returning 0 plays a picker closed without a pick, so the code box stays empty.
    p.expectModal([](QWidget*) { return 0; }, QStringLiteral("TFCARILISTE"));
    other.btncarilisClick();
    VERIFY_PROMPTER(p);
    QVERIFY(other.TXTKODU->text().isEmpty());
}

// ---------------------------------------------------------------- the cash book

namespace {

// Each call inserts a TL collection, GC 'T' and 'Gelir Cari', with CPB set to 1 and a fixed user
// label. It returns the new ID, or 0 when the insert fails.
qlonglong insertVoucher(TestCatalog& c, const QString& fisno, const QDate& day, const QString& code, const QString& text,
                        int bookingNo, double tl)
{
    QSqlQuery q(c.Conn().db());
    q.prepare("INSERT INTO B_Kasa(TARIH,KODU,ACIKLAMA,FISNO,OZELNO,GC,EVRAK,TAHSIL_TL,C_T_TL,PBIRIM,CPB,KULLANICI) "
              "VALUES(:t,:k,:a,:f,:o,'T','Gelir Cari',:tl,:tl2,'TL',1,'1: YÖNETİCİ')");
    q.bindValue(":t", day);
    q.bindValue(":k", code);
    q.bindValue(":a", text);
    q.bindValue(":f", fisno);
    q.bindValue(":o", bookingNo);
    q.bindValue(":tl", tl);
    q.bindValue(":tl2", tl);
    if (!q.exec())
        return 0;
    return q.lastInsertId().toLongLong();
}

// Reads FISNO from each row of the grid's dataset in the order the dataset holds them, so the list
// reflects the filter currently in force.
QStringList shownNumbers(TFKasaLis& w)
{
    QStringList r;
    SqlDataset* d = w.cxdetay->dataset();
    for (int i = 0; i < d->rowCount(); ++i)
        r << d->value(i, "FISNO").toString();
    return r;
}

// open seeds four vouchers: T_01 yesterday for C1, T_02 and T_03 today for C1 and for C2 (which
// has no card), and X_04 three days ahead for C1. Their booking numbers are 11, 12, 123 and 21,
// and their amounts 100 to 400. QKasa's SQL is set and opened before TFKasaLis is made, so the
// window starts from that query. The results of addCard and insertVoucher are not checked.
struct CashBookFixture {
    TestCatalog c;
    std::unique_ptr<TFKasaLis> w;
    bool open(const QString& sql)
    {
        if (!c.ok())
            return false;
        addCard(c, "C1", "AHMET", "TL");
        insertVoucher(c, "T_01", Today.addDays(-1), "C1", "Peşinat %50", 11, 100);
        insertVoucher(c, "T_02", Today, "C1", "Ara ödeme", 12, 200);
        insertVoucher(c, "T_03", Today, "C2", "Kapora 'nakit'", 123, 300);
        insertVoucher(c, "X_04", Today.addDays(3), "C1", "Kapanış", 21, 400);
        SqlDataset* kasa = c.dm().QKasa;
        kasa->setSql(sql);
        if (!kasa->open())
            return false;
        w = std::make_unique<TFKasaLis>();
        w->show();
        return true;
    }
};

}

void TestCashBook::cashBookLists()
{
    CashBookFixture f;
    // The opening query lists only booking 12, and the date boxes start at Today. The grid footer
    // for FISNO shows the count, 1.
    QVERIFY(f.open("SELECT * FROM B_Kasa WHERE OZELNO=12"));
    ScriptedPrompter p;
    QCOMPARE(shownNumbers(*f.w), QStringList{"T_02"});
    QCOMPARE(f.w->DateEdit1->date(), Today);
    QCOMPARE(f.w->cxdetay->footerText("FISNO").contains("1"), true);

    // Listing replaces the opening query with the date range, which is Today to Today. It
    // therefore brings in T_03 as well, even though its booking is 123, and the filter text shows
    // the date.
    f.w->bListeleClick();
    QCOMPARE(shownNumbers(*f.w), (QStringList{"T_02", "T_03"}));
    QVERIFY2(f.w->cxdetay->filterText().contains("14.12.2026"), qPrintable(f.w->cxdetay->filterText()));

    f.w->DateEdit1->setDate(Today.addDays(-1));
    f.w->DateEdit2->setDate(Today.addDays(3));
    f.w->bListeleClick();
    QCOMPARE(shownNumbers(*f.w), (QStringList{"T_01", "T_02", "T_03", "X_04"}));

    // The full list drops the filter completely, so all four rows are shown and the filter text is
    // empty.
    f.w->Btn_TumListeClick();
    QCOMPARE(shownNumbers(*f.w).size(), 4);
    QVERIFY(f.w->cxdetay->filterText().isEmpty());

    // Show on the current row opens the voucher modally in show mode.
    f.w->cxdetay->locate(f.c.scalar("SELECT ID FROM B_Kasa WHERE FISNO='T_03'"));
    // The modal check passes only for a window in Show mode that holds T_03, the row located just
    // before.
    p.expectModal([](QWidget* w) {
        auto* v = qobject_cast<TfKasaIsl*>(w);
        return v && v->EditMode == TfKasaIsl::Show && v->TXTFISNO->text() == "T_03" ? 1 : 0;
    });
    f.w->Btn_GosterClick();
    VERIFY_PROMPTER(p);

    // New collection from the list: the voucher is prepared as a collection.
    p.expectModal([](QWidget* w) {
        auto* v = qobject_cast<TfKasaIsl*>(w);
        return v && v->windowTitle() == "Yeni : Cariden Tahsilat" && v->TXTGC->text() == "T" && v->EditMode == TfKasaIsl::New ? 1 : 0;
    });
    f.w->Btn_YeniClick();
    VERIFY_PROMPTER(p);
    // The last thing the prompter saw is the modal itself, so nothing else was prompted after the
    // new voucher window.
    QCOMPARE(p.seen().last().kind, ScriptedPrompter::Kind::Modal);
}

void TestCashBook::searchBoxesReplaceFilter()
{
    CashBookFixture f;
    QVERIFY(f.open("select * from B_Kasa ORDER BY TARIH ASC"));
    ScriptedPrompter p;
    // Every KODU here is C1 or C2, so "T_0" must be matching voucher numbers. It keeps the three
    // "T_" vouchers and leaves out X_04.
    QTest::keyClicks(f.w->e_kodu, "T_0");
    QCOMPARE(shownNumbers(*f.w), (QStringList{"T_01", "T_02", "T_03"}));
    // A second box replaces the first one's condition.
    QTest::keyClicks(f.w->cxOZELNO, "12");
    QCOMPARE(shownNumbers(*f.w), (QStringList{"T_02", "T_03"}));
    f.w->cxOZELNO->clear();
    QCOMPARE(shownNumbers(*f.w).size(), 4);
    // Quotes and wildcards match themselves.
    f.w->E_UNVAN->setText("Kapora 'n");
    QCOMPARE(shownNumbers(*f.w), QStringList{"T_03"});
    f.w->E_UNVAN->clear();
    f.w->E_UNVAN->setText("Peşinat %");
    QCOMPARE(shownNumbers(*f.w), QStringList{"T_01"});
    f.w->E_UNVAN->clear();
    // "%" finds nothing even though T_01's text contains a %. The search is from the start of the
    // text and no description begins with %, so the % is taken literally rather than as a
    // wildcard.
    f.w->E_UNVAN->setText("%");
    QCOMPARE(shownNumbers(*f.w), QStringList{});
    VERIFY_PROMPTER(p);
}

// Enter in the rows moves on to the next control; a double click still shows the voucher.
void TestCashBook::enterMovesOnDoubleClickShows()
{
    CashBookFixture f;
    QVERIFY(f.open("select * from B_Kasa ORDER BY TARIH ASC"));
    QApplication::setActiveWindow(f.w.get());
    QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
    ScriptedPrompter p;
    QTableView* rows = f.w->cxdetay->view();
    rows->setFocus();
    // Return in the grid moves focus to another control inside the same window, and opens no
    // prompt.
    QTest::keyClick(rows, Qt::Key_Return);
    VERIFY_PROMPTER(p);
    QVERIFY(QApplication::focusWidget() != rows);
    QVERIFY(f.w->isAncestorOf(QApplication::focusWidget()));

    p.expectModal([](QWidget* w) {
        auto* v = qobject_cast<TfKasaIsl*>(w);
        return v && v->EditMode == TfKasaIsl::Show && v->TXTFISNO->text() == "T_01" ? 1 : 0;
    });
    // Row 0 is T_01, the earliest under ORDER BY TARIH ASC. A single click on its FISNO cell
    // followed by a double click opens it in Show mode.
    const QRect first = rows->visualRect(f.w->cxdetay->model()->index(0, f.w->cxdetay->model()->columnOf(QStringLiteral("FISNO"))));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, first.center());
    VERIFY_PROMPTER(p);
}

void TestCashBook::deleteWritesAuditAndRecomputes_data()
{
    QTest::addColumn<QString>("logKaydet");
    QTest::newRow("logged") << "1";
    QTest::newRow("not logged") << "0";
}

void TestCashBook::deleteWritesAuditAndRecomputes()
{
    QFETCH(QString, logKaydet);
    CashBookFixture f;
    QVERIFY(f.open("select * from B_Kasa ORDER BY TARIH ASC"));
    QVERIFY(setSetting(f.c, "LogKaydet", logKaydet));
    // Every balance is set to 12345 by hand, so the later 500 can only have come from a recompute.
    QVERIFY(f.c.exec("UPDATE B_CariKart SET BAKIYE_TL=12345"));
    ScriptedPrompter p;
    const qlonglong id = f.c.scalar("SELECT ID FROM B_Kasa WHERE FISNO='T_02'").toLongLong();
    QVERIFY(f.w->cxdetay->locate(id));

    // Answering no to the confirmation leaves all four vouchers in place.
    p.expectYesNo(false, QStringLiteral("Kaydı Silmek İstiyormusunuz...! \nDevam Etmek İstermisiniz"));
    f.w->Btn_SilClick();
    QCOMPARE(f.c.scalar("SELECT COUNT(*) FROM B_Kasa").toInt(), 4);

    p.expectYesNo(true);
    f.w->Btn_SilClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(p.seen().last().caption, QStringLiteral("Kaydı Silmek"));
    QCOMPARE(f.c.scalar("SELECT COUNT(*) FROM B_Kasa WHERE ID=" + QString::number(id)).toInt(), 0);
    QCOMPARE(shownNumbers(*f.w).size(), 3);
    // C1 keeps T_01 and X_04.
    QCOMPARE(f.c.scalar("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='C1'").toDouble(), 500.0);
    QCOMPARE(f.c.scalar("SELECT COUNT(*) FROM LOG").toInt(), logKaydet == "1" ? 1 : 0);
    if (logKaydet == "1") {
        const QVariantMap log = row(f.c, "SELECT * FROM LOG");
        QCOMPARE(log.value("ISLEM").toString(), QStringLiteral("SIL"));
        // A deletion's audit row is under the current user's label, while an edit's uses the
        // stored creator.
        QCOMPARE(log.value("KULLANICI").toString(), f.c.dm().UserLabelForColumn());
        // The deleted row is written out one "NAME  :value" line per column, 30 non-empty lines in
        // all. The date is in day.month.year form, whole amounts have no decimals, and a NULL
        // shows as nothing after the colon.
        const QStringList lines = log.value("DEGISIKLIK").toString().split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 30);
        QCOMPARE(lines[0], "ID       :" + QString::number(id));
        QCOMPARE(lines[1], QStringLiteral("TARIH  :14.12.2026"));
        QCOMPARE(lines[14], QStringLiteral("TAHSIL_TL  :200"));
        QCOMPARE(lines[15], QStringLiteral("TAHSIL_USD  :"));
    }
}

void TestCashBook::deleteRolledBackOnFailure()
{
    CashBookFixture f;
    QVERIFY(f.open("select * from B_Kasa ORDER BY TARIH ASC"));
    ScriptedPrompter p;
    // The trigger aborts every delete, so the confirmed deletion fails with the trigger's text,
    // all four rows remain, and no LOG row is left behind.
    QVERIFY(f.c.exec("CREATE TRIGGER refuse BEFORE DELETE ON B_Kasa BEGIN SELECT RAISE(ABORT, 'silinemez'); END"));
    p.expectYesNo(true);
    p.expectMessage(QStringLiteral("silinemez"));
    f.w->Btn_SilClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(f.c.scalar("SELECT COUNT(*) FROM B_Kasa").toInt(), 4);
    QCOMPARE(f.c.scalar("SELECT COUNT(*) FROM LOG").toInt(), 0);

    // Without the right nothing is asked.
    QVERIFY(f.c.addUser("5", "KASİYER", "", false, {"Kasa:LISTE,EKLE"}));
    f.c.loginAs("5", "KASİYER", false);
    p.expectWarning(QStringLiteral("Bu işlem için yetkiniz bulunmamaktadır."));
    f.w->Btn_SilClick();
    VERIFY_PROMPTER(p);
}

void TestCashBook::receiptGetsVoucherAndBooking()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(c.exec("INSERT INTO B_Rez(FISNO,ADISOYADI,DURUM) VALUES('R-9','AYŞE','R')"));
    const QString booking = c.scalar("SELECT ID FROM B_Rez").toString();
    // The voucher's OZELNO is set to the booking's generated ID, which ties the receipt to booking
    // R-9.
    const qlonglong id = insertVoucher(c, "T_01", Today, "C1", "x", booking.toInt(), 10);
    ScriptedPrompter p;
    TfKasaIsl w;
    w.ShowVoucher(QString::number(id));
    // QVERIFY and QCOMPARE return from the function they sit in, so they are placed in an inner
    // void lambda while the outer lambda still returns an int. The checks run while the report
    // choice is open, with yQhesap standing on the voucher and yQbanket on the booking.
    p.expectModal([&](QWidget* d) {
        const auto* choice = qobject_cast<TFCIKTI*>(d);
        [&] {
            QVERIFY2(choice, "the report choice");
            QCOMPARE(choice->P_BASLIK->text(), QStringLiteral("Vevove:KasaMakbuzu"));
            QCOMPARE(c.dm().yQhesap->rowCount(), 1);
            QCOMPARE(c.dm().yQhesap->field("FISNO").toString(), QStringLiteral("T_01"));
            QCOMPARE(c.dm().yQbanket->field("FISNO").toString(), QStringLiteral("R-9"));
        }();
        return 0;
    });
    QTest::keyClick(&w, Qt::Key_F12);
    VERIFY_PROMPTER(p);
    // Once the choice closes, yQhesap is closed again.
    QVERIFY(!c.dm().yQhesap->isOpen());

    // In edit mode F12 tests its right and prints nothing.
    w.BTNDUZELTClick();
    // In Edit mode F12 checks the right only, and nothing is queued with the prompter for it.
    QTest::keyClick(&w, Qt::Key_F12);
    VERIFY_PROMPTER(p);
}

// ---------------------------------------------------------------- what follows from a voucher

void TestCashBook::refusedWithoutCardBookingOrSign_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("bookingNo");
    QTest::addColumn<QString>("tl");
    QTest::addColumn<QString>("refusal");   // empty: saved
    // The three refusals are a code with no card, a booking number found neither among the
    // bookings nor among the cancelled ones, and an amount below zero. Booking 8 exists only in
    // B_Iptal, and a voucher naming it is still accepted.
    QTest::newRow("customer code without a card") << "YOK" << "7" << "100" << UnknownCustomerMessage;
    QTest::newRow("R.No naming no booking") << "C1" << "99" << "100" << UnknownBookingMessage;
    QTest::newRow("negative amount") << "C1" << "7" << "-50" << NegativeAmountMessage;
    QTest::newRow("R.No of a live booking") << "C1" << "7" << "100" << "";
    QTest::newRow("R.No of a cancelled booking") << "C1" << "8" << "100" << "";
}

void TestCashBook::refusedWithoutCardBookingOrSign()
{
    QFETCH(QString, code);
    QFETCH(QString, bookingNo);
    QFETCH(QString, tl);
    QFETCH(QString, refusal);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addCard(c, "C1", "AHMET", "TL"));
    QVERIFY(addBooking(c, 7, "C1"));
    QVERIFY(c.exec("INSERT INTO B_Iptal(ID,FISNO,MKODU) VALUES(8,'0000008','C1')"));
    ScriptedPrompter p;
    TfKasaIsl w;
    fillCollection(w, code, bookingNo, tl);
    // Without a card, TXTKODUExit leaves the currency empty. Setting TL and recomputing lets the
    // save reach the card check instead of stopping at the missing currency.
    if (w.TXTPbirim->currentText().isEmpty()) {   // no card to take it from
        w.TXTPbirim->setCurrentText(QStringLiteral("TL"));
        w.cari_yaz();
    }
    if (!refusal.isEmpty())
        p.expectWarning(refusal);
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM B_Kasa").toInt(), refusal.isEmpty() ? 1 : 0);
    // A save that is accepted leaves Show mode, and a refused one stays in New.
    QCOMPARE(w.EditMode, int(refusal.isEmpty() ? TfKasaIsl::Show : TfKasaIsl::New));
    if (!refusal.isEmpty())
        return;

    // An edit may not take another voucher's number.
    QVERIFY(c.exec("INSERT INTO B_Kasa(FISNO,KODU,OZELNO) VALUES('T_00000099','C1',7)"));
    w.BTNDUZELTClick();
    typeInto(w.TXTFISNO, "T_00000099");
    p.expectWarning(QStringLiteral("No Kullanılmış!"));
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(w.EditMode, int(TfKasaIsl::Edit));
    QCOMPARE(c.scalar("SELECT FISNO FROM B_Kasa WHERE ID=" + w.TXTID->text()).toString(), QStringLiteral("T_00000001"));
}

void TestCashBook::bookingsFollowTheCashBook_data()
{
    // Booking 7 (1.000) and 8 (500) of the lira customer C1; each row lists ALINAN of 7 and 8 after
    // a collection of 100 for 7, after its edit to 150 for 8, and after its deletion.
    QTest::addColumn<QString>("rezFisHesap");
    // BAKIYE is always the booking's total less ALINAN, which is why the checks below compare
    // pairs such as {100, 900}.
    QTest::addColumn<QList<double>>("saved");
    QTest::addColumn<QList<double>>("edited");
    QTest::newRow("over the customer's vouchers") << "1" << QList<double>{100, 100} << QList<double>{150, 150};
    // With "0", only the vouchers that name a booking count towards it, so moving the voucher to 8
    // at 150 takes booking 7 back to 0.
    QTest::newRow("over the booking's vouchers") << "0" << QList<double>{100, 0} << QList<double>{0, 150};
}

void TestCashBook::bookingsFollowTheCashBook()
{
    QFETCH(QString, rezFisHesap);
    QFETCH(QList<double>, saved);
    QFETCH(QList<double>, edited);
    CashBookFixture f;
    QVERIFY(f.open("select * from B_Kasa ORDER BY TARIH ASC"));
    TestCatalog& c = f.c;
    QVERIFY(setSetting(c, "RezFisHesap", rezFisHesap));
    // The fixture's vouchers are removed, so only the vouchers saved here count towards the
    // bookings.
    QVERIFY(c.exec("DELETE FROM B_Kasa"));
    QVERIFY(addBooking(c, 7, "C1", 1000));
    QVERIFY(addBooking(c, 8, "C1", 500));
    QVERIFY(addCard(c, "D1", "DOLAR MÜŞTERİ", "USD"));
    QVERIFY(addBooking(c, 9, "D1", 4000));
    const auto received = [&](int booking) {
        return QList<double>{c.scalar(QStringLiteral("SELECT ALINAN FROM B_Rez WHERE ID=%1").arg(booking)).toDouble(),
                             c.scalar(QStringLiteral("SELECT BAKIYE FROM B_Rez WHERE ID=%1").arg(booking)).toDouble()};
    };
    ScriptedPrompter p;
    TfKasaIsl w;
    fillCollection(w, "C1", "7", "100");
    w.BTNKAYDETClick();
    QCOMPARE(received(7), (QList<double>{saved[0], 1000 - saved[0]}));
    QCOMPARE(received(8), (QList<double>{saved[1], 500 - saved[1]}));

    w.BTNDUZELTClick();
    typeInto(w.TXTOZELNO, "8");
    w.TXTTAHSIL_TL->setText("150");
    w.BTNKAYDETClick();
    QCOMPARE(received(7), (QList<double>{edited[0], 1000 - edited[0]}));
    QCOMPARE(received(8), (QList<double>{edited[1], 500 - edited[1]}));

    // Deleted in the cash book: neither booking shows it as received any more.
    f.w->Btn_TumListeClick();
    QVERIFY(f.w->cxdetay->locate(w.TXTID->text().toLongLong()));
    p.expectYesNo(true);
    f.w->Btn_SilClick();
    QCOMPARE(received(7), (QList<double>{0, 1000}));
    QCOMPARE(received(8), (QList<double>{0, 500}));

    // A dollar customer's deposit counts on the booking at its lira value; the card keeps it in dollars.
    TfKasaIsl usd;
    // A dollar deposit of 100 at 38.5 counts on booking 9 as 3850 lira, leaving 4000 − 3850 = 150.
    // The card holds 100 in BAKIYE_USD, C_T_TL stays 0, and the lira balance is −4000, the
    // negative of booking 9's total.
    fillCollection(usd, "D1", "9", "0");
    usd.TXTTAHSIL_USD->setValue(100);
    usd.TXTKUR_USD->setValue(38.5);
    usd.cari_yaz();
    usd.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(c.scalar("SELECT C_T_TL FROM B_Kasa WHERE OZELNO=9").toDouble(), 0.0);
    QCOMPARE(received(9), (QList<double>{3850, 150}));
    QCOMPARE(c.scalar("SELECT BAKIYE_USD FROM B_CariKart WHERE KODU='D1'").toDouble(), 100.0);
    QCOMPARE(c.scalar("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='D1'").toDouble(), -4000.0);
}

void TestCashBook::failedRecomputeStoresNothing_data()
{
    QTest::addColumn<QString>("failing");   // the table the recompute writes into
    QTest::newRow("customer balance") << "B_CariKart";
    QTest::newRow("booking's received amount") << "B_Rez";
}

// Whatever part of the recompute fails, neither the voucher nor its audit entry is stored, and the
// clerk reads why.
void TestCashBook::failedRecomputeStoresNothing()
{
    QFETCH(QString, failing);
    CashBookFixture f;
    QVERIFY(f.open("select * from B_Kasa ORDER BY TARIH ASC"));
    TestCatalog& c = f.c;
    QVERIFY(addBooking(c, 7, "C1", 1000));
    ScriptedPrompter p;
    TfKasaIsl w;
    fillCollection(w, "C1", "7", "100");
    // This first save is made before the trigger exists and succeeds, so the later edit and delete
    // have a stored voucher to work on.
    w.BTNKAYDETClick();
    const QString id = w.TXTID->text();
    // COALESCE turns a NULL amount into an empty text, so the joined string can still be compared
    // before and after.
    const QString stored = "SELECT GROUP_CONCAT(ID||':'||COALESCE(TAHSIL_TL,'')) FROM B_Kasa";
    const QString figures = "SELECT (SELECT GROUP_CONCAT(BAKIYE_TL) FROM B_CariKart)||'/'||(SELECT GROUP_CONCAT(ALINAN) FROM B_Rez)";
    const QVariant vouchersBefore = c.scalar(stored), figuresBefore = c.scalar(figures);
    // The trigger aborts every UPDATE on the chosen table, so the balance or booking recompute
    // fails inside the save's transaction.
    QVERIFY(c.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'disk dolu'); END").arg(failing)));
    // Success means the vouchers, the balances and received amounts, and an empty LOG are all as
    // they were, and no transaction is left open.
    auto nothingChanged = [&] {
        return c.scalar(stored) == vouchersBefore && c.scalar(figures) == figuresBefore
            && c.scalar("SELECT COUNT(*) FROM LOG").toInt() == 0 && !c.Conn().inTransaction();
    };

    TfKasaIsl second;
    fillCollection(second, "C1", "7", "200");
    p.expectMessage(QStringLiteral("disk dolu"));
    second.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    // The refused new save keeps New mode, and the refused correction at 943 keeps Edit.
    QCOMPARE(second.EditMode, int(TfKasaIsl::New));
    QVERIFY(nothingChanged());

    w.BTNDUZELTClick();
    w.TXTTAHSIL_TL->setText("300");
    p.expectMessage(QStringLiteral("disk dolu"));
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(w.EditMode, int(TfKasaIsl::Edit));
    QVERIFY(nothingChanged());

    QVERIFY(f.w->cxdetay->locate(id.toLongLong()));
    // expectYesNo returns the prompter, so the expected message can be chained onto it.
    p.expectYesNo(true).expectMessage(QStringLiteral("disk dolu"));
    f.w->Btn_SilClick();
    VERIFY_PROMPTER(p);
    QVERIFY(nothingChanged());
}

// No amount gets into the voucher past what its column holds (numeric(18,4): fourteen whole
// digits): typing stops there with one message naming the box, F5 in the box saves what the box
// shows, a paste past it is refused whole, and a total past it refuses the save.
void TestCashBook::amountsStayWithinTheColumns()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addCard(c, "C1", "AHMET ŞEN", "TL"));
    QVERIFY(addBooking(c, 7, "C1"));
    QVERIFY(addCard(c, "C2", "JOHN", "USD"));
    QVERIFY(addBooking(c, 8, "C2"));
    ScriptedPrompter p;

    TfKasaIsl w;
    fillCollection(w, "C1", "7", "0");
    w.TXTTAHSIL_TL->selectAll();
    p.expectWarning(QStringLiteral("Tutar TL: en çok 14 basamaklı bir tutar girilebilir."));
    // 1 followed by 308 zeros is typed in. Typing stops at fourteen digits, 1 and 13 zeros, which
    // is 1e13, and the box warns just once.
    QTest::keyClicks(w.TXTTAHSIL_TL, QStringLiteral("1") + QString(308, QLatin1Char('0')));
    VERIFY_PROMPTER(p);
    const QString fourteen = QStringLiteral("1") + QString(13, QLatin1Char('0'));
    QCOMPARE(w.TXTTAHSIL_TL->text(), fourteen);
    // F5 pressed inside the box saves the value the box shows: 1e13 appears in TAHSIL_TL, C_T_TL
    // and the balance.
    QTest::keyClick(w.TXTTAHSIL_TL, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(w.EditMode, int(TfKasaIsl::Show));
    QCOMPARE(c.scalar("SELECT TAHSIL_TL FROM B_Kasa").toDouble(), 1e13);
    QCOMPARE(c.scalar("SELECT C_T_TL FROM B_Kasa").toDouble(), 1e13);
    QCOMPARE(c.scalar("SELECT BAKIYE_TL FROM B_CariKart WHERE KODU='C1'").toDouble(), 1e13);
    QCOMPARE(w.TXTTAHSIL_TL->text(), fourteen);

    // A paste past the column leaves the box as it was.
    TfKasaIsl second;
    fillCollection(second, "C1", "7", "250");
    second.TXTTAHSIL_USD->selectAll();
    // A paste of 309 nines is refused whole, so the USD box keeps "0,00" instead of taking a
    // shortened value.
    QGuiApplication::clipboard()->setText(QString(309, QLatin1Char('9')));
    p.expectWarning(QStringLiteral("Tutar USD: en çok 14 basamaklı"));
    QTest::keyClick(second.TXTTAHSIL_USD, Qt::Key_V, Qt::ControlModifier);
    VERIFY_PROMPTER(p);
    QCOMPARE(second.TXTTAHSIL_USD->text(), QStringLiteral("0,00"));

    // Lira over the smallest rate makes a dollar total of nineteen digits: refused, nothing stored.
    TfKasaIsl usd;
    // Fourteen nines of lira divided by a USD rate of 0.0001 gives a dollar total far past
    // fourteen whole digits. The save is refused with a "-" prefixed part, as in
    // CheckVoucherFields, and only the first voucher stays stored.
    fillCollection(usd, "C2", "8", "99999999999999");
    usd.TXTKUR_USD->setText(QStringLiteral("0,0001"));
    p.expectWarning(QStringLiteral("-Cari Hesaba Yazılan Tutar: en çok 14 basamaklı bir tutar girilebilir."));
    usd.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(usd.EditMode, int(TfKasaIsl::New));
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM B_Kasa").toInt(), 1);

    // A value that is no number is never shown as "inf".
    usd.TXTC_T_USD->setValue(std::numeric_limits<double>::infinity());
    QCOMPARE(usd.TXTC_T_USD->text(), QStringLiteral("?"));
    QVERIFY(!usd.TXTC_T_USD->isValid());
}

void TestCashBook::sumsPastTheColumnsRefused_data()
{
    QTest::addColumn<QString>("stored");   // two vouchers of another program
    QTest::addColumn<QString>("message");
    // Each row sets one column of the stored vouchers to 1e308 and names the refusal expected for
    // it. Overflowing C_T_TL stops the balance, and overflowing TAHSIL_TL stops the booking's
    // received amount.
    QTest::newRow("balance") << "C_T_TL" << BalanceTooLargeMessage(QStringLiteral("C1"));
    QTest::newRow("booking's received amount") << "TAHSIL_TL" << ReceivedTooLargeMessage;
}

// Amounts past the columns already stored (another program's) add up to no number: the next save
// is refused in Turkish, and no statement carries "inf".
void TestCashBook::sumsPastTheColumnsRefused()
{
    QFETCH(QString, stored);
    QFETCH(QString, message);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    QVERIFY(addCard(c, "C1", "AHMET ŞEN", "TL"));
    QVERIFY(addBooking(c, 7, "C1", 1000));
    // Two values of 1e308 add up past the largest double, so the sum the save recomputes is
    // infinite.
    QVERIFY(c.exec(QStringLiteral("INSERT INTO B_Kasa(FISNO,GC,EVRAK,KODU,OZELNO,%1) VALUES('T_01','T','Gelir Cari','C1',7,1e308),"
                                  "('T_02','T','Gelir Cari','C1',7,1e308)").arg(stored)));
    // COALESCE writes a NULL balance as "-", so a balance that is NULL can be told from one that
    // was written.
    const QVariant figures = c.scalar("SELECT (SELECT COALESCE(BAKIYE_TL,'-') FROM B_CariKart)||'/'||(SELECT ALINAN FROM B_Rez)");
    ScriptedPrompter p;
    TfKasaIsl w;
    fillCollection(w, "C1", "7", "100");
    p.expectMessage(message);
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    // No prompt text shown during the refusal contains "inf" in any letter case.
    QVERIFY(!p.texts().join(QString()).contains(QStringLiteral("inf"), Qt::CaseInsensitive));
    QCOMPARE(w.EditMode, int(TfKasaIsl::New));
    QCOMPARE(c.scalar("SELECT COUNT(*) FROM B_Kasa").toInt(), 2);
    QCOMPARE(c.scalar("SELECT (SELECT COALESCE(BAKIYE_TL,'-') FROM B_CariKart)||'/'||(SELECT ALINAN FROM B_Rez)"), figures);

    // Shown, the stored amount is digits in a marked box, never "inf".
    TfKasaIsl shown;
    // The box for the overflowing column shows digits rather than "inf" and is marked as not
    // valid.
    shown.ShowVoucher(c.scalar("SELECT MIN(ID) FROM B_Kasa").toString());
    AmountBox* box = stored == QLatin1String("C_T_TL") ? shown.TXTC_T_TL : shown.TXTTAHSIL_TL;
    QVERIFY(!box->text().contains(QStringLiteral("inf")));
    QVERIFY(!box->isValid());
}

// Creates the application object that the widgets need and runs every test slot of TestCashBook.
QTEST_MAIN(TestCashBook)
#include "test_cashbook.moc"

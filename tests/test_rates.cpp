// Exchange rates: the page cut, the download against a local server, the update of today's row,
// the rate window and the main menu's commands. No test leaves this machine.
#include "accounts/ExchangeRates.h"
#include "accounts/RegisterWindows.h"
#include "accounts/forms/DOVIZ.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/Clock.h"
#include "core/db/AppPaths.h"
#include "core/db/IniFile.h"
#include "core/db/SqlHelpers.h"
#include "core/forms/MainForm.h"
#include "core/ui/AmountBox.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DateEdit.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

const QDate Today(2025, 3, 14);

// A page in the bank's shape: a heading that names the euro, then rows with runs of blanks.
const QByteArray BankPage =
    "<html><head><title>Kurlar</title></head><body><h1>Gösterge niteliğindeki EURO kurları</h1>\n"
    "<pre>\n"
    "USD   1   ABD DOLARI       38,1234   38,2000   38,1000   38,3000\n"
    "EUR   1   EURO             41,5000   41,9000   41,4000   42,0000\n"
    "</pre></body></html>\n";

// The page without the heading that names the euro, so that the cut finds its numbers.
QByteArray ratesPage() { return QByteArray(BankPage).replace("Gösterge niteliğindeki EURO kurları", "Gösterge kurları"); }

// Answers each request with the next scripted status (200 when none is left) and the page.
class PageServer : public QObject {
public:
    explicit PageServer(QByteArray page) : m_page(std::move(page))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/kurlar/today.html").arg(m_server.serverPort()); }
    QList<int> statuses;
    int requests = 0;

private:
    void answer(QTcpSocket* s)
    {
        QByteArray& in = m_buffers[s];
        in += s->readAll();
        if (!in.contains("\r\n\r\n") || s->property("answered").toBool())
            return;
        s->setProperty("answered", true);
        const int status = requests < statuses.size() ? statuses[requests] : 200;
        ++requests;
        const QByteArray body = status == 200 ? m_page : QByteArray("sunucu hatası");
        s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/html; charset=utf-8\r\n"
                 "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QTcpServer m_server;
    QByteArray m_page;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

struct Rates {
    TestCatalog c;
    Rates()
    {
        Clock::setToday(Today);
        DMSTOK = &c.dm();
        // Yesterday's row, today's row with a time of day and a bare one.
        c.exec("INSERT INTO B_Doviz(TARIH,DALIS,DSATIS,EALIS,ESATIS) VALUES('2025-03-13',30,31,32,33)");
        c.exec("INSERT INTO B_Doviz(TARIH,DALIS,DSATIS,EALIS,ESATIS) VALUES('2025-03-14 09:30:00',1,1,1,1)");
    }
    ~Rates() { Clock::setToday({}); }
    void pointAt(const QString& url)
    {
        IniFile ini(AppPaths::exeFile(AppPaths::exeBaseName() + QStringLiteral(".Ini")));
        ini.setValue("VEVOVE", "Kur Sayfası Adresi", url);
        QVERIFY(ini.save());
    }
    // "day|dalis|dsatis|ealis|esatis" of every row, by date.
    QStringList rows()
    {
        QSqlQuery q(c.companyDb());
        q.exec("SELECT TARIH,DALIS,DSATIS,EALIS,ESATIS FROM B_Doviz ORDER BY TARIH, ID");
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString()).arg(q.value(1).toDouble())
                     .arg(q.value(2).toDouble()).arg(q.value(3).toDouble()).arg(q.value(4).toDouble());
        return r;
    }
};

const QStringList RowsBefore = {"2025-03-13|30|31|32|33", "2025-03-14 09:30:00|1|1|1|1"};

void activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
}

}

class TestRates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { RegisterAccountWindows(); }
    void cutRateFromPage_data();
    void cutRateFromPage();
    void fetchRefusesWhatIsNoRate_data();
    void fetchRefusesWhatIsNoRate();
    void updateReplacesTodaysRow();
    void failedUpdateLeavesTable_data();
    void failedUpdateLeavesTable();
    void rateDateMatchesTheDay();
    void windowEntersAndCorrectsRows();
    void windowRefusesBadInputAndStaleRows();
    void windowDropsPendingRowOnClose();
    void defaultRates();
    void mainMenuCommands();
};

void TestRates::cutRateFromPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("rate");
    const QString bank = QString::fromUtf8(BankPage);
    QTest::newRow("dollar buying") << bank << "ABD DOLARI" << "ALIS" << "38.1234";
    QTest::newRow("dollar selling") << bank << "ABD DOLARI" << "SATIS" << "38.2000";
    // The first EURO is in the heading: what follows it there is cut, up to the next blank.
    QTest::newRow("name first in a heading") << bank << "EURO" << "ALIS" << "kurları</h1>\n<pre>\nUSD";
    QTest::newRow("three blanks leave one") << "X ABD DOLARI   38,1 38,2 " << "ABD DOLARI" << "ALIS" << "38.1";
    QTest::newRow("four blanks leave none") << "ABD DOLARI 38,1    38,2 z " << "ABD DOLARI" << "ALIS" << "38.138.2";
    QTest::newRow("lengths differ") << "EURO 9,5 41,92 " << "EURO" << "SATIS" << "41.92";
    QTest::newRow("no blank after the last number") << "EURO 41,5 41,9" << "EURO" << "SATIS" << "";
    QTest::newRow("no blank after the first") << "EURO 41,5" << "EURO" << "ALIS" << "";
    // Position 0 plus the name's length and one.
    QTest::newRow("name missing: cut near the start") << "abcdef 1,5 2,5 " << "EURO" << "ALIS" << "ef";
    QTest::newRow("empty page") << "" << "EURO" << "ALIS" << "";
}

void TestRates::cutRateFromPage()
{
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, rate);
    QCOMPARE(CutRateFromPage(page, name, kind), rate);
}

void TestRates::fetchRefusesWhatIsNoRate_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("rate");
    QTest::newRow("rate") << BankPage << "ABD DOLARI" << "SATIS" << "38.2000";
    QTest::newRow("name missing") << QByteArray("abcdef 1,5 2,5 ") << "EURO" << "ALIS" << "HATA";
    QTest::newRow("no number") << BankPage << "EURO" << "ALIS" << "HATA";
    QTest::newRow("zero") << QByteArray("EURO 0,0 1 ") << "EURO" << "ALIS" << "HATA";
    QTest::newRow("negative") << QByteArray("EURO -1,5 1 ") << "EURO" << "ALIS" << "HATA";
}

void TestRates::fetchRefusesWhatIsNoRate()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, rate);
    Rates r;
    PageServer server(page);
    r.pointAt(server.url());
    ScriptedPrompter p;
    if (rate == "HATA")
        p.expectMessage("Lütfen internet bağlantınızı kontrol edin");
    QCOMPARE(FetchDailyRate(name, kind), rate);
    VERIFY_PROMPTER(p);
    QCOMPARE(server.requests, 1);
}

void TestRates::updateReplacesTodaysRow()
{
    Rates r;
    PageServer server(ratesPage());
    r.pointAt(server.url());
    ScriptedPrompter p;
    QVERIFY(UpdateTodayRates());
    VERIFY_PROMPTER(p);
    QCOMPARE(server.requests, 5);
    QCOMPARE(r.rows(), (QStringList{"2025-03-13|30|31|32|33", "2025-03-14|38.1234|38.2|41.5|41.9"}));
    QVERIFY(!r.c.Conn().inTransaction());
    const auto today = RatesOfDay(Today);
    QVERIFY(today);
    QCOMPARE(today->esatis, 41.9);
}

void TestRates::failedUpdateLeavesTable_data()
{
    QTest::addColumn<int>("failingRequest"); // 0: none, the insert fails
    for (int i = 1; i <= 5; ++i)
        QTest::newRow(qPrintable(QStringLiteral("request %1").arg(i))) << i;
    QTest::newRow("insert") << 0;
}

void TestRates::failedUpdateLeavesTable()
{
    QFETCH(int, failingRequest);
    Rates r;
    PageServer server(ratesPage());
    r.pointAt(server.url());
    ScriptedPrompter p;
    if (failingRequest > 0) {
        server.statuses = QList<int>(failingRequest - 1, 200) << 500;
        p.expectMessage("Lütfen internet bağlantınızı kontrol edin");
    } else {
        QVERIFY(r.c.exec("CREATE TRIGGER boom BEFORE INSERT ON B_Doviz BEGIN SELECT RAISE(ABORT, 'kur yazılamadı'); END"));
        p.expectMessage("kur yazılamadı");
    }
    QVERIFY(!UpdateTodayRates());
    VERIFY_PROMPTER(p);
    QCOMPARE(server.requests, failingRequest > 0 ? failingRequest : 5);
    QCOMPARE(r.rows(), RowsBefore);
    QVERIFY(!r.c.Conn().inTransaction());
}

void TestRates::rateDateMatchesTheDay()
{
    Rates r;
    QCOMPARE(RateRowsOnDay(Today), 1); // the row with a time of day counts
    QVERIFY(RateDateExists(Today, false));
    QVERIFY(!RateDateExists(Today, true));
    QVERIFY(!RateDateExists(Today.addDays(1), false));
    QVERIFY(r.c.exec("INSERT INTO B_Doviz(TARIH,DALIS) VALUES('2025-03-14',2)"));
    QVERIFY(RateDateExists(Today, true));
    QVERIFY(LoadTodayRates(DMSTOK->QKur));
    QCOMPARE(DMSTOK->QKur->rowCount(), 2);
    QVERIFY(DMSTOK->reportDatasets().value("kur") == DMSTOK->QKur);
    // A refused connection is a failed request too.
    r.pointAt("http://127.0.0.1:1/kurlar/today.html");
    ScriptedPrompter p;
    p.expectMessage("Lütfen internet bağlantınızı kontrol edin");
    QCOMPARE(FetchDailyRate("EURO", "ALIS"), QStringLiteral("HATA"));
    VERIFY_PROMPTER(p);
}

void TestRates::windowEntersAndCorrectsRows()
{
    Rates r;
    TFDOVIZ w;
    activate(&w);
    ScriptedPrompter p;
    QCOMPARE(w.DOVIZGrid->dataset()->rowCount(), 2);
    QCOMPARE(w.DBTARIH->date(), Today); // newest first
    // A new row on a free day; Enter runs through the boxes and back to the date.
    w.btn_yeniClick();
    QCOMPARE(w.L_TARIH->text(), QStringLiteral("Tarih"));
    QCOMPARE(w.DBTARIH->date(), Today);
    w.btn_yeniClick(); // while adding: nothing
    QCOMPARE(w.DailyState(), TFDOVIZ::Append);
    w.DBTARIH->setDate(Today.addDays(1));
    for (AmountBox* b : {w.DBDALIS, w.DBDSATIS, w.DBEALIS, w.DBESATIS}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(b));
        b->setText("40,1234");
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.DBTARIH));
    w.btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(w.DailyState(), TFDOVIZ::Browse);
    QCOMPARE(r.rows().last(), QStringLiteral("2025-03-15|40.1234|40.1234|40.1234|40.1234"));
    QCOMPARE(w.DBTARIH->date(), Today.addDays(1));
    // A new row on a taken day keeps the focus in the date box, without a message.
    w.btn_yeniClick();
    w.DBTARIH->setFocus();
    w.DBDALIS->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.DBTARIH));
    w.btn_IPTALClick();
    // Correcting the current row.
    w.btn_DUZELTClick();
    QCOMPARE(w.L_TARIH->text(), QStringLiteral("Tarih :"));
    w.DBESATIS->setText("45");
    w.btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.rows().last(), QStringLiteral("2025-03-15|40.1234|40.1234|40.1234|45"));
    QCOMPARE(r.rows().size(), 3);
}

void TestRates::windowRefusesBadInputAndStaleRows()
{
    Rates r;
    TFDOVIZ w;
    ScriptedPrompter p;
    w.btn_yeniClick();
    w.DBDALIS->setText("-1");
    p.expectWarning("Kur sıfır ya da daha büyük bir sayı olmalıdır.");
    w.btn_KAYDETClick();
    w.DBDALIS->setText("1");
    w.DBTARIH->clear();
    p.expectWarning("Geçerli bir tarih girin.");
    w.btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.rows(), RowsBefore);
    w.btn_IPTALClick();
    // Another workstation corrects the row while it is being corrected here.
    w.btn_DUZELTClick();
    QVERIFY(r.c.exec("UPDATE B_Doviz SET DALIS=2 WHERE TARIH LIKE '2025-03-14%'"));
    w.DBESATIS->setText("9");
    p.expectWarning("başka bir iş istasyonunda değiştirildi");
    w.btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.rows().last(), QStringLiteral("2025-03-14 09:30:00|2|1|1|1"));
    QCOMPARE(w.DailyState(), TFDOVIZ::Edit);
    QVERIFY(!r.c.Conn().inTransaction());
}

void TestRates::windowDropsPendingRowOnClose()
{
    Rates r;
    {
        TFDOVIZ w;
        activate(&w);
        ScriptedPrompter p;
        w.btn_yeniClick();
        w.DBDALIS->setText("5");
        p.expectMessage("Son Değişik. İptal Edilecek ? ");
        QTest::keyClick(&w, Qt::Key_Escape);
        VERIFY_PROMPTER(p);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.DailyState(), TFDOVIZ::Browse);
        // The window's update leaves the list as loaded.
        PageServer server("");
        r.pointAt(server.url());
        p.expectMessage("Lütfen internet bağlantınızı kontrol edin");
        w.btn_KurGuncelleClick();
        VERIFY_PROMPTER(p);
    }
    QCOMPARE(r.rows(), RowsBefore);
    // Closed, the window leaves QKur on today's row.
    QCOMPARE(DMSTOK->QKur->rowCount(), 1);
    QCOMPARE(DMSTOK->QKur->field("DALIS").toDouble(), 1.0);
}

void TestRates::defaultRates()
{
    Rates r;
    TFDOVIZ w;
    ScriptedPrompter p;
    w.PageControl->setCurrentIndex(1);
    QVERIFY(DMSTOK->qvsdoviz->isOpen());
    QVERIFY(w.DBVDALIS->isReadOnly());
    w.vbtn_kaydetClick(); // not editing: nothing
    w.vbtn_duzeltClick();
    w.DBVDALIS->setText("37,5");
    w.DBVESATIS->setText("41,0001");
    w.vbtn_kaydetClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.c.scalar("SELECT COUNT(*) FROM b_vdoviz").toInt(), 1);
    QCOMPARE(r.c.scalar("SELECT ESATIS FROM b_vdoviz").toDouble(), 41.0001);
    w.vbtn_duzeltClick();
    w.DBVDSATIS->setText("38");
    w.vbtn_kaydetClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.c.scalar("SELECT COUNT(*) FROM b_vdoviz").toInt(), 1);
    QCOMPARE(r.c.scalar("SELECT DSATIS FROM b_vdoviz").toDouble(), 38.0);
    QCOMPARE(r.c.scalar("SELECT DALIS FROM b_vdoviz").toDouble(), 37.5);
    w.PageControl->setCurrentIndex(0);
    QVERIFY(!DMSTOK->qvsdoviz->isOpen());
}

void TestRates::mainMenuCommands()
{
    Rates r;
    PageServer server(ratesPage());
    r.pointAt(server.url());
    TfMainForm f;
    f.StartUpOnShow = false;
    QAction* update = f.action("KurGuncelle1");
    QAction* list = f.action("DvizKurListesi1");
    QVERIFY(update && list);
    ScriptedPrompter p;
    update->trigger();
    VERIFY_PROMPTER(p);
    QCOMPARE(DMSTOK->QKur->rowCount(), 1);
    QCOMPARE(DMSTOK->QKur->field("DALIS").toDouble(), 38.1234);
    int shown = -1;
    p.expectModal([&](QWidget* d) {
        shown = qobject_cast<TFDOVIZ*>(d)->DOVIZGrid->dataset()->rowCount();
        return 0;
    }, "TFDOVIZ");
    list->trigger();
    VERIFY_PROMPTER(p);
    QCOMPARE(shown, 2);
    QCOMPARE(DMSTOK->QKur->rowCount(), 1);
}

QTEST_MAIN(TestRates)
#include "test_rates.moc"

// Exchange rates: the page cut, the download against a local server, the update of today's row,
// the rate window and the main menu's commands. No test leaves this machine.
#include "accounts/ExchangeRates.h"
#include "accounts/RateInput.h"
#include "accounts/RegisterWindows.h"
#include "accounts/forms/DOVIZ.h"
#include "accounts/forms/KasaIsl.h"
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
#include "core/ui/WorkProgressDialog.h"
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace {

// The fixed day that Rates sets as today. The seeded rows on 2025-03-13 and 2025-03-14, and the
// new rows on 2025-03-15 in later tests, are dated against it.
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

// A local HTTP server for the rate page: counts requests and hands each, once its head has come, to
// respond().
class LocalServer : public QObject {
public:
    // Listens on the loopback address without naming a port, so the system picks a free one. url()
    // reads back the port that was actually bound, so tests running side by side do not clash.
    LocalServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        // Several connections can be pending when the signal fires, so the loop drains all of
        // them. Each socket's readyRead goes to read(), which may run many times for one request.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { read(s); });
        });
    }
    // The path is fixed, and the server answers whatever path is asked for. Only the port changes
    // from run to run.
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/kurlar/today.html").arg(m_server.serverPort()); }
    // Raised once for each request whose head has fully arrived. Tests compare it with the number
    // of downloads they expect the code under test to make, and respond() sees it already raised
    // for the current request.
    int requests = 0;

protected:
    // Called exactly once per socket, after the blank line that ends the request head. The
    // subclass writes the whole reply or starts a slow one.
    virtual void respond(QTcpSocket* s) = 0;

private:
    // Bytes are kept per socket because a request head can arrive over several readyRead calls.
    // The reply waits until the buffered text holds the "\r\n\r\n" that ends the head.
    void read(QTcpSocket* s)
    {
        QByteArray& in = m_buffers[s];
        in += s->readAll();
        // The "answered" property on the socket stops a second reply when more bytes arrive on a
        // connection that has already been answered. Without it, a body or pipelined bytes would
        // count as another request.
        if (!in.contains("\r\n\r\n") || s->property("answered").toBool())
            return;
        s->setProperty("answered", true);
        // Counted before respond(), so PageServer sees the 1-based number of the current request
        // and uses requests - 1 as its index into statuses.
        ++requests;
        respond(s);
    }
    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

// Answers each request with the next scripted status (200 when none is left) and the page.
class PageServer : public LocalServer {
public:
    explicit PageServer(QByteArray page) : m_page(std::move(page)) {}
    QList<int> statuses;

private:
    void respond(QTcpSocket* s) override
    {
        // For example, with statuses {200, 200, 500}, the third request reads index 2 and gets
        // 500. A fourth request runs past the list and gets 200, so an empty list means every
        // request succeeds.
        const int status = requests - 1 < statuses.size() ? statuses[requests - 1] : 200;
        // A failed status carries a short error body instead of the page, so the code under test
        // cannot cut a rate out of a failed reply by mistake.
        const QByteArray body = status == 200 ? m_page : QByteArray("sunucu hatası");
        // Content-Length matches the body exactly and the connection is marked to close, so the
        // client reads the whole reply and then sees the server hang up.
        s->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/html; charset=utf-8\r\n"
                 "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QByteArray m_page;
};

// Answers every request with a 200 and a length of 100 bytes, then sends one byte a second: a stall
// that an idle timer, restarted by every byte, would wait out for ever.
class DripServer : public LocalServer {
public:
    // Every second the timer writes one byte to each dripping socket. The timer runs from
    // construction whether or not any request has come in yet.
    DripServer()
    {
        m_drip.start(1000);
        connect(&m_drip, &QTimer::timeout, this, [this] {
            // The list holds QPointers, so a socket the client has already dropped and Qt has
            // deleted reads as null and is skipped before its state is checked.
            for (QTcpSocket* s : std::as_const(m_dripping))
                if (s && s->state() == QAbstractSocket::ConnectedState)
                    s->write("x");
        });
    }

private:
    // The reply promises a 100-byte body but sends none at once. The drip then adds one byte a
    // second, so at a 1.5 second limit about one byte of the hundred has arrived when the request
    // must end.
    void respond(QTcpSocket* s) override
    {
        m_dripping << s;
        // There is no Connection: close and no disconnect here, unlike PageServer, so the response
        // stays open for as long as the client waits.
        s->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100\r\n\r\n");
    }
    QTimer m_drip;
    QList<QPointer<QTcpSocket>> m_dripping;
};

// True while any top-level WorkProgressDialog is visible. Checking visibility matters because a
// hidden dialog may still exist among the top-level widgets.
bool progressWindowShown()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<WorkProgressDialog*>(top) && top->isVisible())
            return true;
    return false;
}

// The scripted prompter with the program's own progress window, so that a test can press "Vazgeç"
// and see that a message never comes under it.
class ProgressWindowPrompter : public ScriptedPrompter {
public:
    // Hands out the program's real progress dialog, so that during a download a window appears
    // among the top-level widgets. The cancel test can then find it and press its button.
    std::unique_ptr<WorkProgress> progress(const QString& unit) override { return std::make_unique<WorkProgressDialog>(unit); }
    void message(const QString& text, const QString& caption, Icon icon) override
    {
        // The flag only ever turns on. Once a message shows while a progress window is visible, it
        // stays true for the rest of the test, even after the window has gone.
        messageUnderProgress = messageUnderProgress || progressWindowShown();
        ScriptedPrompter::message(text, caption, icon);
    }
    bool messageUnderProgress = false;
};

// The shared setup for the rate tests. It provides a fresh catalog, today fixed to Today, DMSTOK
// pointed at this catalog's data module, and two seeded daily rows. The destructor resets the
// clock.
struct Rates {
    TestCatalog c;
    Rates()
    {
        Clock::setToday(Today);
        // Code under test that reaches the data module through the global DMSTOK now sees this
        // catalog. Each Rates object overwrites it.
        DMSTOK = &c.dm();
        // Yesterday's row, today's row with a time of day and a bare one.
        c.exec("INSERT INTO B_Doviz(TARIH,DALIS,DSATIS,EALIS,ESATIS) VALUES('2025-03-13',30,31,32,33)");
        // Today's row is stored with a time of day. Tests then check that matching by day looks
        // only at the date part, as the LIKE '2025-03-14%' updates elsewhere in this file also do.
        c.exec("INSERT INTO B_Doviz(TARIH,DALIS,DSATIS,EALIS,ESATIS) VALUES('2025-03-14 09:30:00',1,1,1,1)");
    }
    // Hands the clock an empty date when the fixture goes, so the fixed day set in the constructor
    // does not carry over.
    ~Rates() { Clock::setToday({}); }
    void pointAt(const QString& url)
    {
        // The page address goes into the .Ini file beside the executable, under section "VEVOVE"
        // and key "Kur Sayfası Adresi". A failed save inside this void helper returns only from
        // the helper, not from the calling test.
        IniFile ini(AppPaths::exeFile(AppPaths::exeBaseName() + QStringLiteral(".Ini")));
        ini.setValue("VEVOVE", "Kur Sayfası Adresi", url);
        QVERIFY(ini.save());
    }
    // "day|dalis|dsatis|ealis|esatis" of every row, by date.
    QStringList rows()
    {
        QSqlQuery q(c.companyDb());
        // Ordering by TARIH and then ID lists two rows on the same day in the order they were
        // inserted, so the comparisons with expected lists are stable.
        q.exec("SELECT TARIH,DALIS,DSATIS,EALIS,ESATIS FROM B_Doviz ORDER BY TARIH, ID");
        QStringList r;
        // arg(double) drops trailing zeros, so 38.2000 prints as 38.2 and 1.0 as 1. The expected
        // strings in this file are written that way.
        while (q.next())
            r << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString()).arg(q.value(1).toDouble())
                     .arg(q.value(2).toDouble()).arg(q.value(3).toDouble()).arg(q.value(4).toDouble());
        return r;
    }
};

// The two seeded rows as rows() prints them. Every path that must store nothing compares the table
// against this list.
const QStringList RowsBefore = {"2025-03-13|30|31|32|33", "2025-03-14 09:30:00|1|1|1|1"};

// Shows and activates the window, so key clicks reach it and focus changes happen. A failed wait
// returns only from this helper.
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
    // Runs once before any test function in this class.
    void initTestCase() { RegisterAccountWindows(); }
    void cutRateFromPage_data();
    void cutRateFromPage();
    void readTypedRate_data();
    void readTypedRate();
    void rateFarFromLast_data();
    void rateFarFromLast();
    void lastStoredRate();
    void fetchTellsFailuresApart_data();
    void fetchTellsFailuresApart();
    void updateReplacesTodaysRow();
    void failedUpdateLeavesTable_data();
    void failedUpdateLeavesTable();
    void stalledDownloadEndsAtTheLimit();
    void cancelledDownloadStoresNothing();
    void rateDateMatchesTheDay();
    void windowEntersAndCorrectsRows();
    void windowRefusesBadInputAndStaleRows();
    void windowDropsPendingRowOnClose();
    void defaultRates();
    void voucherRateBoxes();
    void mainMenuCommands();
};

void TestRates::cutRateFromPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("rate");
    // The bank page is decoded as UTF-8 so that the Turkish letters in its heading compare as
    // characters, not as bytes.
    const QString bank = QString::fromUtf8(BankPage);
    // On the dollar row, ALIS is the first number after the name and SATIS the second. The cut
    // returns the decimal comma as a point: "38,1234" becomes "38.1234".
    QTest::newRow("dollar buying") << bank << "ABD DOLARI" << "ALIS" << "38.1234";
    QTest::newRow("dollar selling") << bank << "ABD DOLARI" << "SATIS" << "38.2000";
    // The first EURO is in the heading: what follows it there is cut, up to the next blank.
    QTest::newRow("name first in a heading") << bank << "EURO" << "ALIS" << "kurları</h1>\n<pre>\nUSD";
    // Three blanks between the name and the first number still give the plain number 38.1.
    QTest::newRow("three blanks leave one") << "X ABD DOLARI   38,1 38,2 " << "ABD DOLARI" << "ALIS" << "38.1";
    // With four blanks between the numbers, the expected cut runs both numbers together as
    // "38.138.2".
    QTest::newRow("four blanks leave none") << "ABD DOLARI 38,1    38,2 z " << "ABD DOLARI" << "ALIS" << "38.138.2";
    // SATIS is taken as the second number even when the two numbers differ in length, so "9,5" and
    // "41,92" give 41.92.
    QTest::newRow("lengths differ") << "EURO 9,5 41,92 " << "EURO" << "SATIS" << "41.92";
    // Without a blank after it, the last number is not cut at all, so the result is empty rather
    // than a partial number.
    QTest::newRow("no blank after the last number") << "EURO 41,5 41,9" << "EURO" << "SATIS" << "";
    QTest::newRow("no blank after the first") << "EURO 41,5" << "EURO" << "ALIS" << "";
    // Position 0 plus the name's length and one.
    QTest::newRow("name missing: cut near the start") << "abcdef 1,5 2,5 " << "EURO" << "ALIS" << "ef";
    // An empty page gives an empty cut, with no crash on the missing name.
    QTest::newRow("empty page") << "" << "EURO" << "ALIS" << "";
}

void TestRates::cutRateFromPage()
{
    QFETCH(QString, page);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, rate);
    // The result is compared as text, so the point form and the digit count shown in each row are
    // part of the contract.
    QCOMPARE(CutRateFromPage(page, name, kind), rate);
}

void TestRates::readTypedRate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");   // when read
    QTest::addColumn<QString>("refusal"); // part of the refusal, else empty
    // Fragments of the two refusals. A refusal only has to contain one of them after the "USD
    // Alış: " label.
    const QString range = QStringLiteral("0,0001 ile 1.000 arasında");
    const QString unreadable = QStringLiteral("okunamayan kur");
    QTest::newRow("point as decimal point") << "38.123" << 38.123 << "";
    QTest::newRow("comma as decimal point") << "38,123" << 38.123 << "";
    QTest::newRow("four decimals") << "38.1234" << 38.1234 << "";
    // A fifth decimal is rounded to four places: 38,12345 is read as 38.1235.
    QTest::newRow("fifth decimal rounds") << "38,12345" << 38.1235 << "";
    QTest::newRow("blanks around") << " 41.5 " << 41.5 << "";
    QTest::newRow("no leading digit") << ".5" << 0.5 << "";
    // A single point followed by three digits is still a decimal point, so "1.000" reads as one,
    // not a thousand.
    QTest::newRow("lone point is decimal: 1.000 is one") << "1.000" << 1.0 << "";
    // When a comma is present, it is the decimal point and the points group thousands:
    // "1.000,0000" reads as 1000.
    QTest::newRow("points group beside a comma") << "1.000,0000" << 1000.0 << "";
    QTest::newRow("upper end") << "1000" << 1000.0 << "";
    QTest::newRow("lower end") << "0,0001" << 0.0001 << "";
    // An empty entry, and a zero in any form, is read without a refusal as value 0, meaning no
    // rate.
    QTest::newRow("empty is no rate") << "" << 0.0 << "";
    QTest::newRow("zero is no rate") << "0" << 0.0 << "";
    QTest::newRow("zero with decimals") << "0,0000" << 0.0 << "";
    // A thousands slip such as 38123 for 38,123 reads as a number but lies above 1000, so it is
    // refused with the range message, not as unreadable.
    QTest::newRow("thousands slip") << "38123" << 0.0 << range;
    QTest::newRow("thousands slip with comma") << "38.123,5" << 0.0 << range;
    QTest::newRow("above the upper end") << "1000,0001" << 0.0 << range;
    QTest::newRow("below the lower end") << "0,00004" << 0.0 << range;
    QTest::newRow("negative") << "-38,1" << 0.0 << range;
    // Two points, an exponent and letters are refused as unreadable, so 1e308 never reaches the
    // range check.
    QTest::newRow("two points") << "38.1.2" << 0.0 << unreadable;
    QTest::newRow("exponent") << "1e308" << 0.0 << unreadable;
    QTest::newRow("letters") << "otuz" << 0.0 << unreadable;
}

void TestRates::readTypedRate()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(QString, refusal);
    QString error;
    // The label passed here becomes the prefix of every refusal, as the startsWith check below
    // requires.
    const auto v = ReadTypedRate(text, "USD Alış", &error);
    if (refusal.isEmpty()) {
        QVERIFY2(v, qPrintable(error));
        QCOMPARE(*v, value);
    } else {
        QVERIFY(!v);
        QVERIFY2(error.startsWith("USD Alış: ") && error.contains(refusal), qPrintable(error));
    }
    // The box reads the text the same way.
    AmountBox box(AmountBox::Kind::Rate);
    box.setText(text);
    QCOMPARE(box.isValid(), refusal != QStringLiteral("okunamayan kur"));
    // The value is compared only when the text was read, because refused text has no defined
    // value.
    if (refusal.isEmpty())
        QCOMPARE(box.value(), value);
}

void TestRates::rateFarFromLast_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("last");
    QTest::addColumn<bool>("far");
    // The limit is exactly half again: 57 is 1.5 × 38 and is not far, while 57.01 is.
    QTest::newRow("half again above") << 57.0 << 38.0 << false;
    QTest::newRow("more than half again above") << 57.01 << 38.0 << true;
    // The rule also runs the other way: 25.34 × 1.5 = 38.01 still reaches 38, but 25.3 × 1.5 =
    // 37.95 falls short, so 25.3 is far.
    QTest::newRow("last half again above") << 25.34 << 38.0 << false;
    QTest::newRow("last more than half again above") << 25.3 << 38.0 << true;
    // Ten times the last rate, as from a misplaced decimal point, is flagged.
    QTest::newRow("thousands slip") << 381.23 << 38.123 << true;
    // A zero on either side means there is nothing to compare, so the rate is never called far.
    QTest::newRow("no rate") << 0.0 << 38.0 << false;
    QTest::newRow("nothing stored") << 38.0 << 0.0 << false;
}

void TestRates::rateFarFromLast()
{
    QFETCH(double, rate);
    QFETCH(double, last);
    QFETCH(bool, far);
    QCOMPARE(RateFarFromLast(rate, last), far);
}

void TestRates::lastStoredRate()
{
    Rates r;
    // The newest day's selling rate.
    QCOMPARE(LastStoredRate(RateCurrency::Usd), 1.0);
    // A newer day with only the dollar buying rate: that for the dollar, the older day for the euro.
    QVERIFY(r.c.exec("INSERT INTO B_Doviz(TARIH,DALIS,DSATIS) VALUES('2025-03-15',5,0)"));
    // On 2025-03-15 the dollar selling rate is 0, so the result is that day's buying rate of 5,
    // not the older day's selling rate of 1.
    QCOMPARE(LastStoredRate(RateCurrency::Usd), 5.0);
    // EALIS and ESATIS are left empty on 2025-03-15, so the euro skips that day and reads 1 from
    // 2025-03-14.
    QCOMPARE(LastStoredRate(RateCurrency::Euro), 1.0);
    // Without daily rows the default rates, else nothing.
    QVERIFY(r.c.exec("DELETE FROM B_Doviz"));
    // With neither daily rows nor a default row, the result is 0, which RateFarFromLast treats as
    // nothing stored.
    QCOMPARE(LastStoredRate(RateCurrency::Euro), 0.0);
    QVERIFY(r.c.exec("INSERT INTO b_vdoviz(DALIS,DSATIS,EALIS,ESATIS) VALUES(36,37,40,41)"));
    // The default row's euro selling rate, 41, is returned once no daily row exists.
    QCOMPARE(LastStoredRate(RateCurrency::Euro), 41.0);
}

void TestRates::fetchTellsFailuresApart_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("message");
    // Every failing row expects "HATA" back together with a message. An empty message column means
    // success with no prompt at all.
    QTest::newRow("rate") << BankPage << 200 << "ABD DOLARI" << "SATIS" << "38.2000" << "";
    // The upper end of 1000 is accepted, and the returned text is the page's number with the comma
    // turned into a point, not reformatted.
    QTest::newRow("upper end") << QByteArray("EURO 1000,0000 1 ") << 200 << "EURO" << "ALIS" << "1000.0000" << "";
    QTest::newRow("name missing") << QByteArray("abcdef 1,5 2,5 ") << 200 << "EURO" << "ALIS" << "HATA"
                                  << "Kur sayfasında EURO alış kuru bulunamadı";
    // The first EURO on the bank page is in its heading, so the cut yields heading text rather
    // than a number (see cutRateFromPage). The fetch reports that as a rate not found.
    QTest::newRow("no number") << BankPage << 200 << "EURO" << "ALIS" << "HATA" << "Kur sayfasında EURO alış kuru bulunamadı";
    // Zero is not taken as "no rate" here: a downloaded zero is refused with the range message,
    // quoting the cut text "0.0".
    QTest::newRow("zero") << QByteArray("EURO 0,0 1 ") << 200 << "EURO" << "ALIS" << "HATA"
                          << "EURO alış kuru (0.0) geçersiz: kur 0,0001 ile 1.000 arasında olmalıdır.";
    QTest::newRow("negative") << QByteArray("EURO -1,5 1 ") << 200 << "EURO" << "ALIS" << "HATA" << "(-1.5) geçersiz";
    QTest::newRow("1e308") << QByteArray("EURO 41,5 1e308 ") << 200 << "EURO" << "SATIS" << "HATA" << "(1e308) geçersiz";
    QTest::newRow("thousands") << QByteArray("EURO 41500,0 1 ") << 200 << "EURO" << "ALIS" << "HATA" << "(41500.0) geçersiz";
    QTest::newRow("server error") << BankPage << 500 << "ABD DOLARI" << "SATIS" << "HATA" << "Kur sunucusu hata verdi (HTTP 500)";
    QTest::newRow("not found") << BankPage << 404 << "ABD DOLARI" << "SATIS" << "HATA" << "Kur sunucusu hata verdi (HTTP 404)";
    // The bank page padded with 1024 × 1024 blanks goes past the limit, and the size refusal names
    // 1024 KB.
    QTest::newRow("over 1 MiB") << QByteArray(BankPage).append(QByteArray(1024 * 1024, ' ')) << 200 << "ABD DOLARI" << "SATIS"
                                << "HATA" << "1024 KB'tan büyük bir yanıt";
}

void TestRates::fetchTellsFailuresApart()
{
    QFETCH(QByteArray, page);
    QFETCH(int, status);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, rate);
    QFETCH(QString, message);
    Rates r;
    PageServer server(page);
    // A single fetch makes one request, so a single status scripts the whole download.
    server.statuses = {status};
    r.pointAt(server.url());
    ScriptedPrompter p;
    // Messages are expected only for failing rows. VERIFY_PROMPTER then also fails a successful
    // row that prompted anything.
    if (!message.isEmpty())
        p.expectMessage(message);
    QCOMPARE(FetchDailyRate(name, kind), rate);
    VERIFY_PROMPTER(p);
    QCOMPARE(server.requests, 1);
    // A fetch makes exactly one request, and it reports progress in a single unit named "kur".
    QCOMPARE(p.progressUnits(), QStringList{"kur"});
}

void TestRates::updateReplacesTodaysRow()
{
    Rates r;
    // ratesPage() drops the heading that names the euro, so EURO now cuts to the EUR row's
    // numbers.
    PageServer server(ratesPage());
    r.pointAt(server.url());
    ScriptedPrompter p;
    QVERIFY(UpdateTodayRates());
    VERIFY_PROMPTER(p);
    // One update asks the server five times, which matches the "0 / 5 kur" progress label in
    // cancelledDownloadStoresNothing, although the row keeps four values.
    QCOMPARE(server.requests, 5);
    // Today's row with a time of day is replaced by a single row under the bare date, holding
    // 38.1234 and 38.2 for the dollar and 41.5 and 41.9 for the euro. Yesterday's row is
    // untouched.
    QCOMPARE(r.rows(), (QStringList{"2025-03-13|30|31|32|33", "2025-03-14|38.1234|38.2|41.5|41.9"}));
    // The update leaves no transaction open on the connection after it succeeds.
    QVERIFY(!r.c.Conn().inTransaction());
    // RatesOfDay finds the new row, and its euro selling rate matches the page.
    const auto today = RatesOfDay(Today);
    QVERIFY(today);
    QCOMPARE(today->esatis, 41.9);
}

void TestRates::failedUpdateLeavesTable_data()
{
    QTest::addColumn<int>("failingRequest"); // 0: none, the insert fails
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("message");
    // Rows 1 to 5 make the i-th request fail with HTTP 500, one row for each download of the
    // update.
    for (int i = 1; i <= 5; ++i)
        QTest::newRow(qPrintable(QStringLiteral("request %1").arg(i))) << i << ratesPage() << "Kur sunucusu hata verdi (HTTP 500)";
    // The last rate the update asks for is nonsense: the four good ones are not stored either.
    QTest::newRow("euro selling 1e308") << 5 << ratesPage().replace("41,9000", "1e308")
                                        << "Kur sayfasındaki EURO satış kuru (1e308) geçersiz";
    // Zero failing requests means every download succeeds and the failure comes from the trigger
    // on insert.
    QTest::newRow("insert") << 0 << ratesPage() << "kur yazılamadı";
}

void TestRates::failedUpdateLeavesTable()
{
    QFETCH(int, failingRequest);
    QFETCH(QByteArray, page);
    QFETCH(QString, message);
    Rates r;
    PageServer server(page);
    r.pointAt(server.url());
    ScriptedPrompter p;
    p.expectMessage(message);
    if (failingRequest > 0) {
        // The scripted statuses only apply to the plain pages. For example, failingRequest 3 gives
        // {200, 200, 500}: two successes, then the failure, so the update stops after three
        // requests.
        if (page == ratesPage())
            server.statuses = QList<int>(failingRequest - 1, 200) << 500;
    } else {
        // The trigger aborts any insert into B_Doviz with its own text, so the expected message
        // can only come from the failed write.
        QVERIFY(r.c.exec("CREATE TRIGGER boom BEFORE INSERT ON B_Doviz BEGIN SELECT RAISE(ABORT, 'kur yazılamadı'); END"));
    }
    QVERIFY(!UpdateTodayRates());
    VERIFY_PROMPTER(p);
    // A failed request stops the update at that request. With the insert failing, all five
    // downloads have already been made.
    QCOMPARE(server.requests, failingRequest > 0 ? failingRequest : 5);
    // The table matches the seeded rows, including today's row with its time of day, so any
    // removal of today's row made before the failure does not remain either.
    QCOMPARE(r.rows(), RowsBefore);
    QVERIFY(!r.c.Conn().inTransaction());
}

void TestRates::stalledDownloadEndsAtTheLimit()
{
    Rates r;
    DripServer server;
    r.pointAt(server.url());
    ProgressWindowPrompter p;
    // Bytes keep coming, so only a limit on the whole request ends it.
    p.expectMessage("Kur sayfası 1,5 saniye içinde alınamadı. Lütfen internet bağlantınızı kontrol edin");
    // The limit of 1500 ms applies to the whole request, and the message writes it as 1,5 seconds.
    // The drip's one byte a second keeps the connection from ever going idle.
    QVERIFY(!UpdateTodayRates(RateRequestLimits{1500}));
    VERIFY_PROMPTER(p);
    // The timeout message appears only after the progress window has closed, never on top of it.
    QVERIFY(!p.messageUnderProgress);
    // There is no retry after the timeout: the update stops at its first request.
    QCOMPARE(server.requests, 1);
    QCOMPARE(r.rows(), RowsBefore);
}

void TestRates::cancelledDownloadStoresNothing()
{
    Rates r;
    DripServer server;
    r.pointAt(server.url());
    ProgressWindowPrompter p;
    // The rate window's update button runs the same update as the menu command.
    TFDOVIZ w;
    // The progress window shows while the page drips; "Vazgeç" is pressed in it.
    QString shown;
    // btn_KurGuncelleClick blocks until the update ends, so a timer firing every 50 ms inside its
    // event loop looks for the progress window and presses Vazgeç.
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<WorkProgressDialog*>(top);
            // Once a label has been recorded, later timer ticks press nothing, so a second dialog
            // or a second tick cannot click again.
            if (!dialog || !dialog->isVisible() || !shown.isEmpty())
                continue;
            shown = dialog->labelText();
            QTest::mouseClick(dialog->findChild<QPushButton*>("btn_vazgec"), Qt::LeftButton);
        }
    });
    press.start(50);
    w.btn_KurGuncelleClick(); // the default limit of 20 seconds stays far off
    press.stop();
    VERIFY_PROMPTER(p); // a cancel needs no message
    // The label shows no rate done out of five, because the first download is still dripping when
    // Vazgeç is pressed.
    QCOMPARE(shown, QStringLiteral("Hazırlanıyor… 0 / 5 kur"));
    QCOMPARE(server.requests, 1);
    QCOMPARE(r.rows(), RowsBefore);
}

void TestRates::rateDateMatchesTheDay()
{
    Rates r;
    // RateRowsOnDay counts the row stored at 09:30 as a row of today.
    QCOMPARE(RateRowsOnDay(Today), 1); // the row with a time of day counts
    // With false, the timed row is enough to make the day exist. With true, the day is found only
    // after the bare '2025-03-14' row below has been inserted.
    QVERIFY(RateDateExists(Today, false));
    QVERIFY(!RateDateExists(Today, true));
    QVERIFY(!RateDateExists(Today.addDays(1), false));
    QVERIFY(r.c.exec("INSERT INTO B_Doviz(TARIH,DALIS) VALUES('2025-03-14',2)"));
    QVERIFY(RateDateExists(Today, true));
    // LoadTodayRates fills QKur with both rows now stored on today, the timed one and the bare
    // one.
    QVERIFY(LoadTodayRates(DMSTOK->QKur));
    QCOMPARE(DMSTOK->QKur->rowCount(), 2);
    // QKur is also the dataset that reports reach under the name "kur".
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
    // The grid lists both seeded rows. The newest comes first, so the current date is today.
    QCOMPARE(w.DOVIZGrid->dataset()->rowCount(), 2);
    QCOMPARE(w.DBTARIH->date(), Today); // newest first
    // A new row on a free day; Enter runs through the boxes and back to the date.
    w.btn_yeniClick();
    // While adding, the date label reads "Tarih". In edit mode it reads "Tarih :", as checked
    // below.
    QCOMPARE(w.L_TARIH->text(), QStringLiteral("Tarih"));
    QCOMPARE(w.DBTARIH->date(), Today);
    // A second new-row click while adding leaves the window in Append state and creates no second
    // pending row.
    w.btn_yeniClick(); // while adding: nothing
    QCOMPARE(w.DailyState(), TFDOVIZ::Append);
    w.DBTARIH->setDate(Today.addDays(1));
    // Each Return moves the focus to the next box, in the order dollar buying, dollar selling,
    // euro buying, euro selling. QTRY_COMPARE waits because the focus may move through the event
    // loop.
    for (AmountBox* b : {w.DBDALIS, w.DBDSATIS, w.DBEALIS, w.DBESATIS}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(b));
        b->setText("40,1234");
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Return in the last box wraps the focus back to the date box.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w.DBTARIH));
    // Today's stored rates are 1: typed forty is far from them.
    p.expectChoice(1, FarRateQuestion);
    w.btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(w.DailyState(), TFDOVIZ::Browse);
    // The row is stored under the bare date 2025-03-15, with all four values kept to four
    // decimals.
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
    // The correction updates the row in place, so the table still holds three rows.
    QCOMPARE(r.rows().size(), 3);
}

void TestRates::windowRefusesBadInputAndStaleRows()
{
    Rates r;
    TFDOVIZ w;
    ScriptedPrompter p;
    w.btn_yeniClick();
    // -1 is refused with the range warning, and the focus returns to the offending box.
    w.DBDALIS->setText("-1");
    p.expectWarning("USD Alış: kur 0,0001 ile 1.000 arasında olmalıdır");
    w.btn_KAYDETClick();
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.DBDALIS));
    // "41.123" has a single point, so it reads as forty-one and passes. Only the dollar box's
    // 38123 causes the second refusal.
    w.DBEALIS->setText("41.123"); // forty-one, not forty-one thousand
    w.DBDALIS->setText("38123");
    p.expectWarning("USD Alış: kur 0,0001 ile 1.000 arasında olmalıdır");
    w.btn_KAYDETClick();
    w.DBDALIS->setText("1");
    // A cleared date is refused with its own warning. Nothing has been stored at any of these
    // attempts.
    w.DBTARIH->clear();
    p.expectWarning("Geçerli bir tarih girin.");
    w.btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.rows(), RowsBefore);
    w.btn_IPTALClick();
    // Another workstation corrects the row while it is being corrected here.
    w.btn_DUZELTClick();
    // The direct update stands in for another workstation changing today's row after this window
    // has started correcting it.
    QVERIFY(r.c.exec("UPDATE B_Doviz SET DALIS=2 WHERE TARIH LIKE '2025-03-14%'"));
    w.DBESATIS->setText("9");
    // 9 is far from the stored rate of 1 and is accepted. The save then finds the row changed
    // under it and warns instead of writing.
    p.expectChoice(1, FarRateQuestion);
    p.expectWarning("başka bir iş istasyonunda değiştirildi");
    w.btn_KAYDETClick();
    VERIFY_PROMPTER(p);
    // The row keeps the other station's DALIS of 2 and its old ESATIS of 1. The window stays in
    // Edit state with no transaction left open.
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
        // Escape with a pending new row asks whether to cancel the latest change. Accepting it
        // closes the window and returns it to Browse.
        p.expectMessage("Son Değişik. İptal Edilecek ? ");
        QTest::keyClick(&w, Qt::Key_Escape);
        VERIFY_PROMPTER(p);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.DailyState(), TFDOVIZ::Browse);
        // The window's update leaves the list as loaded.
        PageServer server("");
        r.pointAt(server.url());
        p.expectMessage("Kur sayfasında ABD DOLARI alış kuru bulunamadı");
        w.btn_KurGuncelleClick();
        VERIFY_PROMPTER(p);
    }
    // The table is unchanged after the window is destroyed, so neither the dropped row nor the
    // failed update wrote anything.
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
    // The second tab is the default rates page. Selecting it opens qvsdoviz, and its boxes stay
    // read-only until a correction starts.
    w.PageControl->setCurrentIndex(1);
    QVERIFY(DMSTOK->qvsdoviz->isOpen());
    QVERIFY(w.DBVDALIS->isReadOnly());
    // Saving while not in edit mode does nothing and raises no question, as VERIFY_PROMPTER below
    // confirms.
    w.vbtn_kaydetClick(); // not editing: nothing
    w.vbtn_duzeltClick();
    w.DBVDALIS->setText("37,5");
    w.DBVESATIS->setText("41.0001");
    // Far from today's stored rates of 1: "Hayır" stores nothing and leaves the row in edit.
    p.expectChoice(2, FarRateQuestion);
    w.vbtn_kaydetClick();
    VERIFY_PROMPTER(p);
    QVERIFY(w.DefaultEditing());
    QCOMPARE(r.c.scalar("SELECT COUNT(*) FROM b_vdoviz").toInt(), 0);
    // After the decline, the focus goes to the first default rate box.
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.DBVDALIS));
    // Accepting writes one row, and the euro selling rate keeps all four of its decimals, 41.0001.
    p.expectChoice(1, FarRateQuestion);
    w.vbtn_kaydetClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.c.scalar("SELECT COUNT(*) FROM b_vdoviz").toInt(), 1);
    QCOMPARE(r.c.scalar("SELECT ESATIS FROM b_vdoviz").toDouble(), 41.0001);
    // A second correction updates the same default row rather than adding one. DALIS keeps its
    // 37.5 while DSATIS becomes 38.
    w.vbtn_duzeltClick();
    w.DBVDSATIS->setText("38");
    p.expectChoice(1, FarRateQuestion);
    w.vbtn_kaydetClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.c.scalar("SELECT COUNT(*) FROM b_vdoviz").toInt(), 1);
    QCOMPARE(r.c.scalar("SELECT DSATIS FROM b_vdoviz").toDouble(), 38.0);
    QCOMPARE(r.c.scalar("SELECT DALIS FROM b_vdoviz").toDouble(), 37.5);
    // Leaving the default rates tab closes qvsdoviz again.
    w.PageControl->setCurrentIndex(0);
    QVERIFY(!DMSTOK->qvsdoviz->isOpen());
}

void TestRates::voucherRateBoxes()
{
    Rates r;
    // Today's dollar selling rate is set to 38.2, which is the value the voucher's USD rate is
    // compared against.
    QVERIFY(r.c.exec("UPDATE B_Doviz SET DALIS=38,DSATIS=38.2,EALIS=41.5,ESATIS=41.9 WHERE TARIH LIKE '2025-03-14%'"));
    // A customer whose currency is USD, with one booking in hall S1 on today's date, gives the
    // collection voucher a dollar rate box to fill.
    QVERIFY(r.c.exec("INSERT INTO B_CariKart(KODU,UNVAN,PBIRIM) VALUES('D1','DOLAR MÜŞTERİ','USD')"));
    QVERIFY(r.c.exec("INSERT INTO B_Rez(FISNO,DEPARTMAN,TARIH,MKODU) VALUES('1','S1','2025-03-14','D1')"));
    const QString booking = r.c.scalar("SELECT MAX(ID) FROM B_Rez").toString();
    ScriptedPrompter p;
    TfKasaIsl w;
    // Starts a new collection voucher for customer D1 and the booking, then types the TL amount
    // and the USD rate.
    auto newCollection = [&](const QString& tl, const QString& rate) {
        w.NewVoucher();
        w.PresetVoucher("Gelir Cari", "T", "Yeni : Cariden Tahsilat", QString(), "D1", booking);
        w.TXTKODUExit();
        w.TXTTAHSIL_TL->setText(tl);
        w.TXTKUR_USD->setText(rate);
    };
    // Typed with a point, the rate is thirty-eight lira.
    newCollection("3812,30", "38.123");
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(w.EditMode, int(TfKasaIsl::Show));
    const QString first = w.TXTID->text();
    QCOMPARE(r.c.scalar("SELECT KUR_USD FROM B_Kasa WHERE ID=" + first).toDouble(), 38.123);
    QCOMPARE(r.c.scalar("SELECT C_T_USD FROM B_Kasa WHERE ID=" + first).toDouble(), 100.0);
    // After saving, the rate box shows the stored rate with a comma and four decimals.
    QCOMPARE(w.TXTKUR_USD->text(), QStringLiteral("38,1230"));
    // Ten times the stored rate asks; "Hayır" stores nothing and keeps the voucher open on the rate.
    newCollection("100", "381.23");
    p.expectChoice(2, FarRateQuestion);
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(w.EditMode, int(TfKasaIsl::New));
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.TXTKUR_USD));
    // A thousand times is out of range.
    w.TXTKUR_USD->setText("38123");
    p.expectWarning("Kur USD: kur 0,0001 ile 1.000 arasında olmalıdır");
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.c.scalar("SELECT COUNT(*) FROM B_Kasa").toInt(), 1);
    // The rates jump; correcting the first voucher's text does not ask about the rate it keeps,
    // a new rate typed into it does.
    QVERIFY(r.c.exec("UPDATE B_Doviz SET DSATIS=80 WHERE TARIH LIKE '2025-03-14%'"));
    w.ShowVoucher(first);
    w.BTNDUZELTClick();
    QCOMPARE(w.EditMode, int(TfKasaIsl::Edit));
    w.TXTACIKLAMA->setText("düzeltildi");
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.c.scalar("SELECT ACIKLAMA FROM B_Kasa WHERE ID=" + first).toString(), QStringLiteral("düzeltildi"));
    w.BTNDUZELTClick();
    // A newly typed 38,5 is far from 80, so it is asked about. Accepting it stores the new rate on
    // the first voucher.
    w.TXTKUR_USD->setText("38,5");
    p.expectChoice(1, FarRateQuestion);
    w.BTNKAYDETClick();
    VERIFY_PROMPTER(p);
    QCOMPARE(r.c.scalar("SELECT KUR_USD FROM B_Kasa WHERE ID=" + first).toDouble(), 38.5);
}

void TestRates::mainMenuCommands()
{
    Rates r;
    PageServer server(ratesPage());
    r.pointAt(server.url());
    TfMainForm f;
    f.StartUpOnShow = false;
    // Both commands are found by the names of their actions in the main form.
    QAction* update = f.action("KurGuncelle1");
    QAction* list = f.action("DvizKurListesi1");
    QVERIFY(update && list);
    ScriptedPrompter p;
    // The menu update replaces today's row, and QKur then holds the one new row with the page's
    // 38.1234.
    update->trigger();
    VERIFY_PROMPTER(p);
    QCOMPARE(DMSTOK->QKur->rowCount(), 1);
    QCOMPARE(DMSTOK->QKur->field("DALIS").toDouble(), 38.1234);
    int shown = -1;
    // The callback receives the modal TFDOVIZ, records its grid's row count and returns 0.
    p.expectModal([&](QWidget* d) {
        shown = qobject_cast<TFDOVIZ*>(d)->DOVIZGrid->dataset()->rowCount();
        return 0;
    }, "TFDOVIZ");
    list->trigger();
    VERIFY_PROMPTER(p);
    // The list shows two rows, yesterday and today's replaced row. Closing it leaves QKur still on
    // the one row of today.
    QCOMPARE(shown, 2);
    QCOMPARE(DMSTOK->QKur->rowCount(), 1);
}

QTEST_MAIN(TestRates)
#include "test_rates.moc"

// The monthly occupancy grid: cell codes and colours, the fill of rows and cells from one query,
// its filters and period, and the window's show, new and print.
#include "common/ScriptedPrompter.h"
#include "common/SecondWorkstation.h"
#include "common/TestCatalog.h"
#include "core/Clock.h"
#include "core/db/AppPaths.h"
#include "core/forms/CIKTI.h"
#include "core/forms/MainForm.h"
#include "core/ui/DateEdit.h"
#include "core/ui/TimeEdit.h"
#include "core/ui/FrozenColumnsTable.h"
#include "reservations/Occupancy.h"
#include "reservations/RegisterWindows.h"
#include "reservations/forms/AylikOda.h"
#include "reservations/forms/RezerIsl.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlError>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// One booking row for add(); the defaults make a live (DURUM R), confirmed (ONAYLA EVET) wedding
// of 100 persons in B_Rez, so each test sets only the fields its case turns on, through designated
// initializers.
struct Booking {
    QString table = QStringLiteral("B_Rez");
    QString hall, slot;
    QDate date;
    QString type = QStringLiteral("DÜĞÜN");
    int persons = 100;
    QString approval = QStringLiteral("EVET");
    QString status = QStringLiteral("R");
    QString name = QStringLiteral("AYŞE");
    qlonglong id = 0;   // a cancellation-table row keeps the ID its booking had
};

// Inserts one booking into b.table and returns the ID the database reports for it; a failed insert
// only logs a warning, so the test goes on and a later comparison is what fails.
qlonglong add(TestCatalog& c, const Booking& b)
{
    QSqlQuery q(c.Conn().db());
    // The table name and the optional ID column are spliced into the text, while every value is
    // bound; for a B_Iptal row with id 1000 the statement ends "...ADISOYADI,ID) VALUES
    // (...,:A,:ID)", and with id 0 no ID appears, so the database picks it.
    q.prepare(QStringLiteral("INSERT INTO %1 (FISNO,DEPARTMAN,ZAMAN,TARIH,TIPI,KISI,ONAYLA,DURUM,ADISOYADI%2) "
                             "VALUES ('F',:D,:Z,:T,:TIPI,:K,:O,:DURUM,:A%3)")
                  .arg(b.table, b.id ? QStringLiteral(",ID") : QString(), b.id ? QStringLiteral(",:ID") : QString()));
    // The ID is bound only when the statement names it, which keeps the placeholders and the
    // bindings in step.
    if (b.id)
        q.bindValue(":ID", b.id);
    q.bindValue(":D", b.hall);
    q.bindValue(":Z", b.slot);
    q.bindValue(":T", b.date);
    q.bindValue(":TIPI", b.type);
    q.bindValue(":K", b.persons);
    q.bindValue(":O", b.approval);
    q.bindValue(":DURUM", b.status);
    q.bindValue(":A", b.name);
    if (!q.exec())
        qWarning("%s", qPrintable(q.lastError().text()));
    // The returned ID lets showAndNewFromCell and the editor checks compare the ID a window shows
    // with the row written here.
    return q.lastInsertId().toLongLong();
}

// Two banquet halls, a hall of another module and two slots.
void definitions(TestCatalog& c, bool withSlots = true)
{
    // VEVOVE 1 marks the halls the grid lists; X1 has 0, and fillFebruary expects its booking to
    // leave no row, so only S1 and S2 make rows.
    c.exec("INSERT INTO DEPARTMAN(KODU,ADI,VEVOVE) VALUES('S1','BÜYÜK SALON',1),('S2','ÇİÇEK SALONU',1),('X1','MUTFAK',0)");
    // withSlots false leaves B_Zaman empty, the case noSlots tests: each hall then still has one
    // row, with an empty ZAMAN.
    if (withSlots)
        c.exec("INSERT INTO B_Zaman(KODU,BASSAAT,BITSAAT) VALUES('AKŞAM','19:00','23:30'),('ÖĞLE','12:00','16:00')");
}

// Linear scan for the first row with this hall code and slot; it returns null when none matches,
// so callers that may miss check it before use.
const OccupancyRow* rowOf(const OccupancyGrid& g, const QString& hall, const QString& slot)
{
    for (const OccupancyRow& r : g.rows)
        if (r.SALONADI == hall && r.ZAMAN == slot)
            return &r;
    return nullptr;
}

// Six distinct Qt colours, so each background a test reads tells which rule chose it; red is not
// among them, yet the tests expect red for cancelled cells whatever colours are passed.
OccupancyColours colours()
{
    OccupancyColours c;
    c.unconfirmed = Qt::blue;
    c.confirmed = Qt::yellow;
    c.weekend = Qt::gray;
    c.weekday = Qt::white;
    c.friday = Qt::cyan;
    c.special = Qt::magenta;
    return c;
}

// The grid of a period, filled as the window fills it.
OccupancyGrid fill(const QDate& d1, const QDate& d2, OccupancyFilter f = OccupancyFilter::All, bool fridays = false,
                   const QString& field = QStringLiteral("TIPI"), bool* cellsOk = nullptr)
{
    // The steps run in a fixed order: special days first, since FillOccupancyRows needs them to
    // colour the day columns, then the rows, then the bookings of the period under the filter.
    OccupancyGrid g;
    QList<SpecialDay> special;
    QList<OccupancyBooking> rows;
    QString error;
    // The || chain stops at the first step that fails and logs its error; the cell step below
    // still runs on whatever the grid and list hold by then.
    if (!ReadSpecialDays(d1, d2, &special, &error) || !FillOccupancyRows(&g, d1, d2, special, fridays, colours(), &error)
        || !ReadOccupancyBookings(d1, d2, f, &rows, &error))
        qWarning("%s", qPrintable(error));
    // field names the booking column shown after each entry's code and persons; "TIPI" gives
    // entries such as ":100 DÜĞÜN".
    const bool ok = FillOccupancyCells(&g, rows, field);
    // cellsOk reports the cell step only, as cellFieldAndLength needs for an unknown field.
    if (cellsOk)
        *cellsOk = ok;
    return g;
}

// A catalog plus the main form; c is declared first, so the catalog exists before the form is
// built, and DMSTOK points at its data module before the form is shown.
struct Frame {
    TestCatalog c;
    TfMainForm f;
    Frame()
    {
        DMSTOK = &c.dm();
        // StartUpOnShow false keeps showing the form from running its start-up work; the wait for
        // exposure lets later mouse clicks reach real widgets.
        f.StartUpOnShow = false;
        f.show();
        QTest::qWaitForWindowExposed(&f);
    }
    // The grid as the tool bar opens it.
    TFAylikOda* openGrid()
    {
        // Opens the grid through the tool button named "baylikoda", as a user would, and finds the
        // new MDI child; the result is null when nothing opened, and every caller checks it.
        QTest::mouseClick(f.toolButton("baylikoda"), Qt::LeftButton);
        return qobject_cast<TFAylikOda*>(f.findMdiChild("TFAylikOda"));
    }
};

}

// Each private slot is a test; a slot with a _data twin runs once per row of that table.
class TestOccupancy : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Clears the date a test fixed with Clock::setToday, so the next test does not inherit it.
    void cleanup() { Clock::setToday(QDate()); }
    void cellCode_data();
    void cellCode();
    void liveBookingsFirst_data();
    void liveBookingsFirst();
    void colourText_data();
    void colourText();
    void badColourSetting();
    void fillFebruary();
    void filters_data();
    void filters();
    void columnColours();
    void cellFieldAndLength();
    void noSlots();
    void windowPeriod();
    void frozenColumnsStayInView();
    void dayTitlesAndColoursAtEveryFill();
    void showAndNewFromCell();
    void printRows();
    void savedFromTheGridShowsAtOnce();
    void hallRenamedElsewhereShowsAtListele();
};

// Registers the reservation windows once for all tests, so the tool button and findMdiChild can
// create TFAylikOda and TFRezerIsl.
void TestOccupancy::initTestCase() { RegisterReservationWindows(); }

// The code rule the rows encode: ":" only for DURUM R with ONAYLA EVET, "." for DURUM R with any
// other approval (HAYIR or İPTAL), and "-" for every other status, empty included, whatever the
// approval.
void TestOccupancy::cellCode_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("approval");
    QTest::addColumn<QString>("code");
    QTest::newRow("confirmed") << "R" << "EVET" << ":";
    QTest::newRow("unconfirmed") << "R" << "HAYIR" << ".";
    QTest::newRow("approval cancelled") << "R" << "İPTAL" << ".";
    QTest::newRow("cancelled in place") << "I" << "EVET" << "-";
    QTest::newRow("no status") << "" << "EVET" << "-";
}

void TestOccupancy::cellCode()
{
    QFETCH(QString, status);
    QFETCH(QString, approval);
    QFETCH(QString, code);
    OccupancyBooking b;
    // The values follow OccupancyBooking's order: hall, slot, date, type, persons, approval,
    // status, name; only status and approval change between rows.
    b.values = {"S1", "AKŞAM", QDate(2026, 2, 3), "DÜĞÜN", 100, approval, status, "AYŞE"};
    QCOMPARE(OccupancyCellCode(b), code);
}

void TestOccupancy::liveBookingsFirst_data()
{
    // Bookings of one cell in the order they were written: table, DURUM, ONAYLA, KISI.
    QTest::addColumn<QStringList>("bookings");
    // Each expected cell lists its entries as code, persons and type, separated by spaces; live
    // (R) bookings come first, then the others, the B_Iptal row last.
    QTest::addColumn<QString>("cell");
    // The cancelled row was written first, yet the live HAYIR booking leads with ".", and the
    // cell's colour follows that first code.
    QTest::newRow("cancelled in place, then live") << QStringList{"B_Rez I EVET 90", "B_Rez R HAYIR 150"}
                                                   << ".150 DÜĞÜN -90 DÜĞÜN";
    QTest::newRow("moved to cancellations, then live") << QStringList{"B_Iptal I EVET 80", "B_Rez R EVET 150"}
                                                       << ":150 DÜĞÜN -80 DÜĞÜN";
    QTest::newRow("two live by ID") << QStringList{"B_Rez R HAYIR 120", "B_Rez R EVET 130"} << ".120 DÜĞÜN :130 DÜĞÜN";
    // Three rows that are not live fall behind the one live booking: B_Rez rows by ID, then the
    // B_Iptal row, whose ID 1000 is the highest.
    QTest::newRow("live amid cancelled") << QStringList{"B_Rez I EVET 90", "B_Iptal I EVET 70", "B_Rez R EVET 150", "B_Rez I HAYIR 60"}
                                         << ":150 DÜĞÜN -90 DÜĞÜN -60 DÜĞÜN -70 DÜĞÜN";
    QTest::newRow("none live") << QStringList{"B_Iptal I EVET 70", "B_Rez I EVET 90"} << "-90 DÜĞÜN -70 DÜĞÜN";
}

void TestOccupancy::liveBookingsFirst()
{
    // A taken slot is never painted as cancelled: the cell begins with its live booking.
    QFETCH(QStringList, bookings);
    QFETCH(QString, cell);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    definitions(c);
    const QDate day(2026, 2, 3);
    // Each spec string splits on spaces into table, DURUM, ONAYLA and KISI; ID 1000 is given only
    // to B_Iptal rows, and 0 lets the database number B_Rez rows.
    for (const QString& b : bookings) {
        const QStringList f = b.split(QLatin1Char(' '));
        // A booking moved to the cancellations keeps its ID, which is above those written before it.
        add(c, {.table = f[0], .hall = "S1", .slot = "AKŞAM", .date = day, .persons = f[3].toInt(), .approval = f[2],
                .status = f[1], .id = f[0] == "B_Iptal" ? 1000 : 0});
    }
    OccupancyModel m;
    m.setGrid(fill(QDate(2026, 2, 1), QDate(2026, 2, 28)), colours());
    // No bound check: definitions always makes an S1 AKŞAM row, so the search ends on it.
    int row = 0;
    while (m.grid().rows[row].SALONADI != "S1" || m.grid().rows[row].ZAMAN != "AKŞAM")
        ++row;
    // cells index days from the period's first: 01.02 is 0, so 03.02 is 2.
    QCOMPARE(m.grid().rows[row].cells[2], cell);
    // The background follows the first entry's code: ":" gives colours().confirmed (yellow), "."
    // gives unconfirmed (blue), "-" gives red; for "none live" the cell starts with "-" and so is
    // red.
    const QColor byFirst = cell.startsWith(':') ? QColor(Qt::yellow) : cell.startsWith('.') ? QColor(Qt::blue) : QColor(Qt::red);
    // Model columns before FirstDayColumn hold the row's hall and slot, so day d of the period is
    // column FirstDayColumn + d.
    QCOMPARE(m.data(m.index(row, OccupancyModel::FirstDayColumn + 2), Qt::BackgroundRole).value<QColor>(), byFirst);
}

void TestOccupancy::colourText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QColor>("colour");
    // "$" hex is read in BGR order: in $0091DBFF the low byte 0xFF is red, 0xDB green and 0x91
    // blue, giving (255,219,145).
    QTest::newRow("bgr hex") << "$0091DBFF" << true << QColor(255, 219, 145);
    QTest::newRow("bgr hex short") << "$FF" << true << QColor(255, 0, 0);
    // Decimal text is read in the same order: 16711680 is 0xFF0000, whose high byte lands in blue,
    // giving (0,0,255).
    QTest::newRow("decimal") << "16711680" << true << QColor(0, 0, 255);
    QTest::newRow("delphi name") << "clRed" << true << QColor(255, 0, 0);
    QTest::newRow("plain name") << "white" << true << QColor(255, 255, 255);
    // The rows from here down must all be refused, each returning an empty optional.
    QTest::newRow("system colour") << "$FF00000F" << false << QColor();
    QTest::newRow("not hex") << "$00XYZ" << false << QColor();
    QTest::newRow("word") << "kırmızımsı" << false << QColor();
    QTest::newRow("empty") << "" << false << QColor();
}

void TestOccupancy::colourText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QColor, colour);
    // ParseColourText returns an optional; the colour is compared only when one came back.
    const auto c = ParseColourText(text);
    QCOMPARE(c.has_value(), valid);
    if (valid)
        QCOMPARE(*c, colour);
}

void TestOccupancy::badColourSetting()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // WriteOnly truncates the file, so the two keys written here are all it holds when
    // ReadOccupancyColours reads it.
    QFile ini(AppPaths::workstationIni());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("Gosterge-RezRenk=sarımsı\nGosterge-CINRenk=clBlue\n");
    ini.close();
    ScriptedPrompter p;
    // Exactly one warning is scripted, naming the unreadable key; the valid CINRenk entry must not
    // raise another.
    p.expectWarning("Gosterge-RezRenk");
    const OccupancyColours col = ReadOccupancyColours();
    VERIFY_PROMPTER(p);
    // This default is the colour the "bgr hex" row of colourText parses from $0091DBFF.
    QCOMPARE(col.confirmed, QColor(255, 219, 145));   // the default
    QCOMPARE(col.unconfirmed, QColor(0, 0, 255));
    QCOMPARE(col.special, QColor(0xB1, 0xA9, 0x85));
    // Missing keys are written with their defaults.
    QVERIFY(ini.open(QIODevice::ReadOnly));
    // Keys missing from the file are added: the special-day default (0xB1,0xA9,0x85) is stored as
    // $0085A9B1, the BGR form that ParseColourText reads back.
    QVERIFY(QString::fromUtf8(ini.readAll()).contains("Gosterge-OzelGunRengi=$0085A9B1"));
}

void TestOccupancy::fillFebruary()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    definitions(c);
    const QDate d3(2026, 2, 3);
    // On 03.02 S1 AKŞAM gets a live booking of 150 and one of 90 cancelled in place; on 05.02 it
    // gets a B_Iptal row of 80.
    add(c, {.hall = "S1", .slot = "AKŞAM", .date = d3, .persons = 150});
    add(c, {.hall = "S1", .slot = "AKŞAM", .date = d3, .persons = 90, .approval = "HAYIR", .status = "I"});
    add(c, {.table = "B_Iptal", .hall = "S1", .slot = "AKŞAM", .date = QDate(2026, 2, 5), .type = "NİŞAN", .persons = 80});
    // Two equal bookings (a copy made with "Çoğalt") both show: a double booking is never hidden.
    add(c, {.hall = "S2", .slot = "ÖĞLE", .date = QDate(2026, 2, 10), .approval = "HAYIR"});
    // The second row is a copy of the first, so the S2 ÖĞLE cell on 10.02 must list both.
    add(c, {.hall = "S2", .slot = "ÖĞLE", .date = QDate(2026, 2, 10), .approval = "HAYIR"});
    // These three must stay out of the grid: a hall without VEVOVE, a slot missing from B_Zaman
    // and a date after the period.
    add(c, {.hall = "X1", .slot = "AKŞAM", .date = d3});                       // not a banquet hall
    add(c, {.hall = "S1", .slot = "GECE", .date = d3});                        // unknown slot
    add(c, {.hall = "S1", .slot = "AKŞAM", .date = QDate(2026, 3, 1)});       // after the period

    const OccupancyGrid g = fill(QDate(2026, 2, 1), QDate(2026, 2, 28));
    // Four rows: two listed halls times two slots; neither X1 nor GECE adds a row.
    QCOMPARE(g.rows.size(), 4);
    QCOMPARE(g.rows[0].DEPARTMAN, QStringLiteral("BÜYÜK SALON"));
    // Each hall takes two consecutive rows, one per slot, so the second hall starts at index 2;
    // DEPARTMAN holds the hall's name and SALONADI its code.
    QCOMPARE(g.rows[2].DEPARTMAN, QStringLiteral("ÇİÇEK SALONU"));   // Turkish order: B < Ç
    // The grid always has OccupancyDays columns; from 01.02, index 30 is 03.03, so February's 28
    // days leave three columns that run into March.
    QCOMPARE(g.days.size(), OccupancyDays);
    QCOMPARE(g.days[0].title, QStringLiteral("01.02.2026"));
    QCOMPARE(g.days[30].title, QStringLiteral("03.03.2026"));
    const OccupancyRow* s1 = rowOf(g, "S1", "AKŞAM");
    QVERIFY(s1);
    QCOMPARE(s1->cells[2], QStringLiteral(":150 DÜĞÜN -90 DÜĞÜN"));
    // The B_Iptal row shows "-" although its DURUM is the default R.
    QCOMPARE(s1->cells[4], QStringLiteral("-80 NİŞAN"));
    // February's tail shows March's first days, empty: the period ends with the month.
    QCOMPARE(s1->cells[28], QString());
    // The two copied bookings both appear in the cell on 10.02.
    QCOMPARE(rowOf(g, "S2", "ÖĞLE")->cells[9], QStringLiteral(".100 DÜĞÜN .100 DÜĞÜN"));
    // Counting non-empty cells over all rows proves that the three excluded bookings reached no
    // cell: only 03.02, 05.02 and 10.02 are filled.
    int filled = 0;
    for (const OccupancyRow& r : g.rows)
        for (const QString& cell : r.cells)
            filled += !cell.isEmpty();
    QCOMPARE(filled, 3);
    // FindDayColumn turns a title into a field name: "A" and the 1-based column, so 10.02 (index
    // 9) is A10; 04.03 lies after the last column (03.03) and gives an empty string.
    QCOMPARE(FindDayColumn(g.days, "10.02.2026"), QStringLiteral("A10"));
    QCOMPARE(FindDayColumn(g.days, "04.03.2026"), QString());
}

// The five bookings filters() writes are B_Rez EVET, HAYIR and İPTAL, then B_Iptal EVET and İPTAL;
// the expected cells fit a filter on ONAYLA, where Confirmed keeps the EVET rows of both tables
// and Unconfirmed keeps only HAYIR.
void TestOccupancy::filters_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("cell");
    // All keeps all five: the live EVET entry first, the two other live ones with ".", then the
    // two B_Iptal rows with "-".
    QTest::newRow("Hepsi") << int(OccupancyFilter::All) << ":100 DÜĞÜN .100 DÜĞÜN .100 DÜĞÜN -100 DÜĞÜN -100 DÜĞÜN";
    QTest::newRow("Onaylı") << int(OccupancyFilter::Confirmed) << ":100 DÜĞÜN -100 DÜĞÜN";
    // The İPTAL approval is left out here, although its cell code is also ".".
    QTest::newRow("Onaysız") << int(OccupancyFilter::Unconfirmed) << ".100 DÜĞÜN";
}

void TestOccupancy::filters()
{
    QFETCH(int, filter);
    QFETCH(QString, cell);
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    definitions(c);
    const QDate day(2026, 2, 3);
    add(c, {.hall = "S1", .slot = "AKŞAM", .date = day});
    add(c, {.hall = "S1", .slot = "AKŞAM", .date = day, .approval = "HAYIR"});
    add(c, {.hall = "S1", .slot = "AKŞAM", .date = day, .approval = "İPTAL"});
    add(c, {.table = "B_Iptal", .hall = "S1", .slot = "AKŞAM", .date = day});
    add(c, {.table = "B_Iptal", .hall = "S1", .slot = "AKŞAM", .date = day, .approval = "İPTAL"});
    const OccupancyGrid g = fill(QDate(2026, 2, 1), QDate(2026, 2, 28), OccupancyFilter(filter));
    QCOMPARE(rowOf(g, "S1", "AKŞAM")->cells[2], cell);
}

void TestOccupancy::columnColours()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    definitions(c);
    // 14.02.2026 is a Saturday; a special day of several days marks its first day only.
    c.exec("INSERT INTO B_OzelGunler(ACIKLAMA,BASLAMA,BITIS,TATIL) VALUES('SEVGİLİLER','2026-02-14','2026-02-16',0)");
    // The special day spans 14.02 to 16.02, yet only the 14th's column is magenta: the 15th stays
    // weekend grey and the 16th a plain Monday.
    const QDate d1(2026, 2, 1);
    // Only Friday columns depend on the fridays flag: 06.02 is cyan when it is set and white when
    // it is not; the other checked days match in both passes.
    for (bool fridays : {false, true}) {
        const OccupancyGrid g = fill(d1, QDate(2026, 2, 28), OccupancyFilter::All, fridays);
        QCOMPARE(g.days[13].colour, QColor(Qt::magenta));                     // special day on a Saturday
        QCOMPARE(g.days[14].colour, QColor(Qt::gray));                        // Sunday after it
        QCOMPARE(g.days[15].colour, QColor(Qt::white));                       // Monday
        QCOMPARE(g.days[5].colour, fridays ? QColor(Qt::cyan) : QColor(Qt::white));   // Friday 06.02
    }

    // A cell takes the colour of its first booking; an empty one keeps its column's.
    add(c, {.hall = "S1", .slot = "AKŞAM", .date = QDate(2026, 2, 2), .approval = "HAYIR"});
    // On 02.02 S1 AKŞAM has two live bookings, HAYIR written first, so the cell reads ".100 DÜĞÜN
    // :100 DÜĞÜN" and is blue; S1 ÖĞLE has only a B_Iptal row, so it is red.
    add(c, {.hall = "S1", .slot = "AKŞAM", .date = QDate(2026, 2, 2)});
    add(c, {.table = "B_Iptal", .hall = "S1", .slot = "ÖĞLE", .date = QDate(2026, 2, 2)});
    OccupancyModel m;
    m.setGrid(fill(d1, QDate(2026, 2, 28)), colours());
    // Finds the row by hall code and slot and returns the cell's background; an invalid colour
    // means no row matched.
    auto colourAt = [&](const QString& hall, const QString& slot, int day) {
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.grid().rows[r].SALONADI == hall && m.grid().rows[r].ZAMAN == slot)
                return m.data(m.index(r, OccupancyModel::FirstDayColumn + day), Qt::BackgroundRole).value<QColor>();
        return QColor();
    };
    QCOMPARE(colourAt("S1", "AKŞAM", 1), QColor(Qt::blue));
    QCOMPARE(colourAt("S1", "ÖĞLE", 1), QColor(Qt::red));
    // S2 ÖĞLE is empty on 02.02 and takes its column's weekday white; on 01.02, a Sunday, it takes
    // weekend grey.
    QCOMPARE(colourAt("S2", "ÖĞLE", 1), QColor(Qt::white));
    QCOMPARE(colourAt("S2", "ÖĞLE", 0), QColor(Qt::gray));
    // The header gives each day column its date title and the same background as the column's
    // empty cells.
    QCOMPARE(m.headerData(OccupancyModel::FirstDayColumn + 13, Qt::Horizontal).toString(), QStringLiteral("14.02.2026"));
    QCOMPARE(m.headerData(OccupancyModel::FirstDayColumn + 13, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
             QColor(Qt::magenta));

    // A special day names itself in its title's hint and in the hint of each of its cells.
    add(c, {.hall = "S1", .slot = "AKŞAM", .date = QDate(2026, 2, 14)});
    // Refilling with a booking on the special day tests the tooltips for booked and empty cells
    // alike.
    m.setGrid(fill(d1, QDate(2026, 2, 28)), colours());
    auto hint = [&](int row, int day) {
        return m.data(m.index(row, OccupancyModel::FirstDayColumn + day), Qt::ToolTipRole).toString();
    };
    auto titleHint = [&](int day) {
        return m.headerData(OccupancyModel::FirstDayColumn + day, Qt::Horizontal, Qt::ToolTipRole).toString();
    };
    // A title's hint is the date and Turkish weekday, plus the special day's description on a new
    // line; the 15th has no such line, since only the first day is marked.
    QCOMPARE(titleHint(13), QStringLiteral("14.02.2026 Cumartesi\nSEVGİLİLER"));
    QCOMPARE(titleHint(14), QStringLiteral("15.02.2026 Pazar"));
    // Each row's cell on the special day names it; the booked S1 AKŞAM cell adds its entries on
    // the next line, and cells on the 15th, being empty and not special, have no hint.
    for (int r = 0; r < m.rowCount(); ++r) {
        const bool booked = m.grid().rows[r].SALONADI == "S1" && m.grid().rows[r].ZAMAN == "AKŞAM";
        QCOMPARE(hint(r, 13), booked ? QStringLiteral("SEVGİLİLER\n:100 DÜĞÜN") : QStringLiteral("SEVGİLİLER"));
        QCOMPARE(hint(r, 14), QString());
    }
    // Row 0 is S1 AKŞAM; on an ordinary day the hint is the cell text itself.
    QCOMPARE(hint(0, 1), QStringLiteral(".100 DÜĞÜN :100 DÜĞÜN"));
}

void TestOccupancy::cellFieldAndLength()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    definitions(c);
    const QDate day(2026, 2, 3);
    // Twelve live bookings in one cell, persons 100 to 111 and names MİSAFİR 0 to 11, in ID order.
    for (int i = 0; i < 12; ++i)
        add(c, {.hall = "S1", .slot = "AKŞAM", .date = day, .persons = 100 + i, .name = QStringLiteral("MİSAFİR %1").arg(i)});
    const QDate d1(2026, 2, 1), d2(2026, 2, 28);
    OccupancyGrid g = fill(d1, d2);
    const QString cell = rowOf(g, "S1", "AKŞAM")->cells[2];
    // The cell holds exactly OccupancyCellWidth characters, and its start shows the first entries
    // in ID order.
    QCOMPARE(cell.size(), OccupancyCellWidth);
    QVERIFY(cell.startsWith(":100 DÜĞÜN :101 DÜĞÜN"));

    // The setting names its field in any case, in plain or Turkish letters.
    for (const char* field : {"ADISOYADI", "adisoyadi", "AdıSoyadı", "adısoyadı"}) {
        // The same field matches in upper and lower case and with the Turkish dotted and dotless
        // I.
        g = fill(d1, d2, OccupancyFilter::All, false, QString::fromUtf8(field));
        QVERIFY2(rowOf(g, "S1", "AKŞAM")->cells[2].startsWith(":100 MİSAFİR 0 :101 MİSAFİR 1"), field);
    }
    // With "kisi" the persons show twice in each entry: once after the code and once as the chosen
    // field.
    g = fill(d1, d2, OccupancyFilter::All, false, "kisi");
    QVERIFY(rowOf(g, "S1", "AKŞAM")->cells[2].startsWith(":100 100 :101 101"));

    // A field the query does not have fails at the first booking; nothing reaches SQL.
    bool ok = true;
    // fill reads the bookings before the cell step, so the odd field is only looked up among the
    // columns already read; the cell step then fails and the cell stays empty.
    g = fill(d1, d2, OccupancyFilter::All, false, "TIPI FROM B_Rez; --", &ok);
    QVERIFY(!ok);
    QCOMPARE(rowOf(g, "S1", "AKŞAM")->cells[2], QString());
}

void TestOccupancy::noSlots()
{
    TestCatalog c;
    QVERIFY2(c.ok(), qPrintable(c.error()));
    // Without slots there is one row per listed hall with an empty ZAMAN; the AKŞAM booking
    // matches no row, so no cell is filled.
    definitions(c, false);
    add(c, {.hall = "S1", .slot = "AKŞAM", .date = QDate(2026, 2, 3)});
    const OccupancyGrid g = fill(QDate(2026, 2, 1), QDate(2026, 2, 28));
    QCOMPARE(g.rows.size(), 2);
    QCOMPARE(g.rows[0].ZAMAN, QString());
    QCOMPARE(g.rows[0].cells[2], QString());
}

void TestOccupancy::windowPeriod()
{
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    definitions(r.c);
    // Fixing today at 10.02 makes the window open on February of that year, on tab index 1.
    Clock::setToday(QDate(2026, 2, 10));
    add(r.c, {.hall = "S1", .slot = "AKŞAM", .date = QDate(2026, 2, 10)});
    add(r.c, {.hall = "S1", .slot = "AKŞAM", .date = QDate(2026, 4, 1)});
    add(r.c, {.hall = "S1", .slot = "AKŞAM", .date = QDate(2026, 4, 2)});
    ScriptedPrompter p;
    auto* w = r.openGrid();
    QVERIFY(w);
    QCOMPARE(w->TabControl1->currentIndex(), 1);
    // The period is the whole month; d2 is disabled, so the window alone sets it.
    QCOMPARE(w->d1->date(), QDate(2026, 2, 1));
    QCOMPARE(w->d2->date(), QDate(2026, 2, 28));
    QVERIFY(!w->d2->isEnabled());
    // The window shows the same four rows as fill(); cells[9] is 10.02, the day of the first
    // booking.
    QCOMPARE(w->SQLTBL->rowCount(), 4);
    QCOMPARE(w->SQLTBL->headerData(OccupancyModel::FirstDayColumn, Qt::Horizontal).toString(), QStringLiteral("01.02.2026"));
    QCOMPARE(w->SQLTBL->grid().rows[0].cells[9], QStringLiteral(":100 DÜĞÜN"));

    // A start date makes a period of 32 days; the 32nd has no column.
    w->d1->setDate(QDate(2026, 3, 2));
    // A start of 02.03 moves the end to 02.04, 32 days in all; d2 stays tied to d1, so setting it
    // to 20.05 is undone.
    QCOMPARE(w->d2->date(), QDate(2026, 4, 2));
    w->d2->setDate(QDate(2026, 5, 20));
    QCOMPARE(w->d2->date(), QDate(2026, 4, 2));
    // After "Listele", cells[30] is 01.04 (02.03 plus 30 days) and holds that booking; the one on
    // 02.04 has no column, and the loop confirms it reached no cell.
    QTest::mouseClick(w->btn_goster, Qt::LeftButton);
    QCOMPARE(w->SQLTBL->grid().rows[0].cells[30], QStringLiteral(":100 DÜĞÜN"));
    for (const QString& cell : w->SQLTBL->grid().rows[0].cells)
        QVERIFY(cell.isEmpty() || cell == QStringLiteral(":100 DÜĞÜN"));

    // A tab goes back to a month of this year; sizes change the day columns only.
    w->TabControl1->setCurrentIndex(3);
    // Tab 3 selects April of this year: d1 becomes 01.04, and the grid refills without "Listele",
    // its first cell holding the 01.04 booking.
    QCOMPARE(w->d1->date(), QDate(2026, 4, 1));
    QCOMPARE(w->SQLTBL->grid().rows[0].cells[0], QStringLiteral(":100 DÜĞÜN"));
    // The fourth size button widens the day columns to 200, while the hall column stays at 126.
    w->RadioGroup3Items->button(3)->click();
    QCOMPARE(w->Grid->columnWidth(OccupancyModel::FirstDayColumn + 30), 200);
    QCOMPARE(w->Grid->columnWidth(0), 126);
    VERIFY_PROMPTER(p);
}

void TestOccupancy::frozenColumnsStayInView()
{
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    definitions(r.c);
    // Enough halls that the rows scroll too.
    for (int i = 0; i < 20; ++i)
        QVERIFY(r.c.exec(QStringLiteral("INSERT INTO DEPARTMAN(KODU,ADI,VEVOVE) VALUES('K%1','KAT SALONU %1',1)").arg(i, 2, 10, QLatin1Char('0'))));
    Clock::setToday(QDate(2026, 2, 10));
    add(r.c, {.hall = "S2", .slot = "ÖĞLE", .date = QDate(2026, 2, 28)});
    // A fixed window size makes both scroll bars appear, whatever the screen.
    r.f.resize(1366, 768);
    ScriptedPrompter p;
    auto* w = r.openGrid();
    QVERIFY(w);
    FrozenColumnsTable* grid = w->Grid;
    QTableView* frozen = grid->frozenView();
    // The model column of the period's last day, the one scrolled to below.
    const int lastDay = OccupancyModel::FirstDayColumn + OccupancyDays - 1;

    // Scrolled to the month's end and to the last rows, the hall and slot still stand at the left
    // edge, beside the rows they name, and the last day is clear of them.
    auto checkAtMonthEnd = [&](const QString& where) {
        // Pending layout and size changes are run first, so the scroll maxima and geometries read
        // below are current; the text is kept as a byte array so the message pointer stays valid.
        QCoreApplication::processEvents();
        const QByteArray name = where.toUtf8();
        const char* at = name.constData();
        QScrollBar* across = grid->horizontalScrollBar();
        QScrollBar* down = grid->verticalScrollBar();
        // Both scroll bars go to their end; down above 0 proves the rows really scrolled.
        across->setValue(across->maximum());
        down->setValue(down->maximum());
        QVERIFY2(down->value() > 0, at);
        QVERIFY2(frozen->isVisible(), at);
        // The frozen width is the hall column's 126 plus the slot column's 69, the same for every
        // size button.
        QCOMPARE(grid->frozenWidth(), 126 + 69);
        // The frozen view sits inside the frame and spans the header and the viewport, so it
        // covers the title row too.
        QCOMPARE(frozen->geometry(), QRect(grid->frameWidth(), grid->frameWidth(), 126 + 69,
                                           grid->horizontalHeader()->height() + grid->viewport()->height()));
        // The frozen view hides every day column, so it shows only the hall and slot.
        for (int c = 0; c < w->SQLTBL->columnCount(); ++c)
            QVERIFY2(frozen->isColumnHidden(c) == (c >= OccupancyModel::FirstDayColumn), at);
        QCOMPARE(frozen->columnViewportPosition(0), 0);
        QCOMPARE(frozen->columnViewportPosition(1), 126);
        // What covers the left edge of the table is the frozen view, title and rows.
        const int body = grid->frameWidth() + grid->horizontalHeader()->height();
        // Points inside the left edge, in the rows and in the title row, must hit the frozen view
        // or a child of it, not the scrolled table beneath.
        for (const QPoint& spot : {QPoint(grid->frameWidth() + 10, body + 5), QPoint(grid->frameWidth() + 150, body + 40)}) {
            QWidget* top = grid->childAt(spot);
            QVERIFY2(top && (top == frozen || frozen->isAncestorOf(top)), at);
        }
        QVERIFY2(frozen->isAncestorOf(grid->childAt(grid->frameWidth() + 10, grid->frameWidth() + 3)), at);
        // The frozen rows follow the scrolled rows.
        QCOMPARE(frozen->verticalScrollBar()->value(), down->value());
        // The frozen view's top row, its top-left index and the row's position all match the
        // scrolled table's, so each hall sits beside its own row.
        const int topRow = grid->rowAt(0);
        QCOMPARE(frozen->rowAt(0), topRow);
        QCOMPARE(frozen->indexAt(QPoint(5, 5)), w->SQLTBL->index(topRow, 0));
        QCOMPARE(frozen->rowViewportPosition(topRow), grid->rowViewportPosition(topRow));
        // The last day is in view, right of the frozen columns.
        QVERIFY2(grid->columnViewportPosition(lastDay) >= grid->frozenWidth(), at);
        // The last day's column lies wholly within the viewport and to the right of the frozen
        // columns.
        QVERIFY2(grid->columnViewportPosition(lastDay) + grid->columnWidth(lastDay) <= grid->viewport()->width(), at);
        // Scrolling the rows back to the top must carry the frozen view along too.
        down->setValue(0);
        QCOMPARE(frozen->verticalScrollBar()->value(), 0);
    };
    // Names for the four size buttons, used only in failure messages.
    const QStringList views = {"Küçük", "Büyük", "Daha B.", "En Büyük"};
    for (int id = 0; id < 4; ++id) {
        w->RadioGroup3Items->button(id)->click();
        checkAtMonthEnd(views[id]);
    }
    // The same layout must hold after a month change and after a refill, not only right after
    // opening.
    w->TabControl1->setCurrentIndex(4);
    checkAtMonthEnd(QStringLiteral("after a month change"));
    QTest::mouseClick(w->btn_goster, Qt::LeftButton);
    checkAtMonthEnd(QStringLiteral("after a refill"));
    // The horizontal bar still has room to move after the refill, so the checks above ran on a
    // scrolled grid.
    QVERIFY(grid->horizontalScrollBar()->maximum() > 0);

    // Walking left from the month's end, each day comes out from under the frozen columns; the
    // cursor stops at day 1.
    grid->setFocus();
    // From the last day, OccupancyDays presses of Left make 30 moves to day 1; the last press must
    // leave the cursor there rather than enter the frozen columns, and each day passed must be
    // scrolled clear of them.
    grid->setCurrentIndex(w->SQLTBL->index(3, lastDay));
    for (int i = 0; i < OccupancyDays; ++i) {
        QTest::keyClick(grid, Qt::Key_Left);
        const QModelIndex now = grid->currentIndex();
        QCOMPARE(now.row(), 3);
        QVERIFY(now.column() >= OccupancyModel::FirstDayColumn);
        QVERIFY2(grid->visualRect(now).left() >= grid->frozenWidth(), qPrintable(QString::number(now.column())));
    }
    QCOMPARE(grid->currentIndex().column(), int(OccupancyModel::FirstDayColumn));

    // A click on a hall moves to its row on the same day, without scrolling the days away.
    grid->setCurrentIndex(w->SQLTBL->index(3, lastDay));
    // A click on the frozen hall of row 5 keeps the column and the horizontal scroll, so the days
    // stay in view.
    const int across = grid->horizontalScrollBar()->value();
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, frozen->visualRect(w->SQLTBL->index(5, 0)).center());
    QCOMPARE(grid->currentIndex(), w->SQLTBL->index(5, lastDay));
    QCOMPARE(grid->horizontalScrollBar()->value(), across);
    VERIFY_PROMPTER(p);
}

void TestOccupancy::dayTitlesAndColoursAtEveryFill()
{
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    definitions(r.c);
    Clock::setToday(QDate(2026, 2, 10));
    r.f.resize(1366, 768);
    ScriptedPrompter p;
    auto* w = r.openGrid();
    QVERIFY(w);
    // The horizontal header must be an OccupancyDayHeader, whose shownText gives the title as it
    // fits its section.
    auto* titles = qobject_cast<OccupancyDayHeader*>(w->Grid->horizontalHeader());
    QVERIFY(titles);

    // Every view shows each day's number, at least, within its title.
    const int fifth = OccupancyModel::FirstDayColumn + 4;
    // In each of the four sizes, the title of 05.02 keeps at least the day number and fits inside
    // its section; after the largest size it shows the full date.
    for (int id = 0; id < 4; ++id) {
        w->RadioGroup3Items->button(id)->click();
        const QString shown = titles->shownText(fifth);
        QVERIFY2(shown.startsWith(QStringLiteral("05")), qPrintable(shown));
        QVERIFY2(titles->fontMetrics().horizontalAdvance(shown) < titles->sectionSize(fifth), qPrintable(shown));
    }
    QCOMPARE(titles->shownText(fifth), QStringLiteral("05.02.2026"));

    // The day colours are read at every fill: a colour changed meanwhile shows at "Listele".
    const int saturday = OccupancyModel::FirstDayColumn + 6;   // 07.02.2026
    // 07.02 is a Saturday, in the default weekend colour, which the settings hold in BGR order as
    // $00BBF5F7.
    QCOMPARE(w->SQLTBL->headerData(saturday, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(0xF7, 0xF5, 0xBB));
    QFile ini(AppPaths::workstationIni());
    QVERIFY(ini.open(QIODevice::ReadOnly));
    QString settings = QString::fromUtf8(ini.readAll());
    ini.close();
    QVERIFY(settings.contains(QStringLiteral("Gosterge-HaftaSonuRengi=$00BBF5F7")));
    // The new value $0000FF00 is pure green whichever byte order is used; the file is rewritten
    // with Truncate, so no old text remains.
    settings.replace(QStringLiteral("Gosterge-HaftaSonuRengi=$00BBF5F7"), QStringLiteral("Gosterge-HaftaSonuRengi=$0000FF00"));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(settings.toUtf8());
    ini.close();
    // Only "Listele" runs between the edit and the check, which shows that each fill reads the day
    // colours again.
    QTest::mouseClick(w->btn_goster, Qt::LeftButton);
    QCOMPARE(w->SQLTBL->headerData(saturday, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));

    // "Listele" has an accelerator of its own: none of the tool bar's buttons nor the window's
    // other buttons answers to it.
    const QKeySequence listele = QKeySequence::mnemonic(w->btn_goster->text());
    // The mnemonic of "Listele" must exist and differ from every tool button of the main form and
    // every other push button of the window.
    QVERIFY(!listele.isEmpty());
    QList<QAbstractButton*> buttons;
    for (QToolButton* b : r.f.findChildren<QToolButton*>())
        buttons << b;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b != w->btn_goster)
            buttons << b;
    for (QAbstractButton* b : buttons)
        QVERIFY2(QKeySequence::mnemonic(b->text()) != listele, qPrintable(b->text()));
    VERIFY_PROMPTER(p);
}

void TestOccupancy::showAndNewFromCell()
{
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    definitions(r.c);
    Clock::setToday(QDate(2026, 2, 10));
    const QDate day(2026, 2, 12);
    // The first row of the cell is cancelled in place; "Göster" opens the live one.
    add(r.c, {.hall = "S1", .slot = "ÖĞLE", .date = day, .status = "I"});
    // On 12.02 S1 ÖĞLE gets a row cancelled in place, written first, then a live one named CANLI
    // whose ID is kept; S1 AKŞAM that day holds only a B_Iptal row.
    const qlonglong live = add(r.c, {.hall = "S1", .slot = "ÖĞLE", .date = day, .name = "CANLI"});
    add(r.c, {.table = "B_Iptal", .hall = "S1", .slot = "AKŞAM", .date = day});
    ScriptedPrompter p;
    auto* w = r.openGrid();
    QVERIFY(w);
    // Maps hall code, slot and date to a model index; the window opened on February, so the column
    // is counted from 01.02.
    auto cellIndex = [&](const QString& hall, const QString& slot, const QDate& d) {
        for (int i = 0; i < w->SQLTBL->rowCount(); ++i)
            if (w->SQLTBL->grid().rows[i].SALONADI == hall && w->SQLTBL->grid().rows[i].ZAMAN == slot)
                return w->SQLTBL->index(i, OccupancyModel::FirstDayColumn + int(QDate(2026, 2, 1).daysTo(d)));
        return QModelIndex();
    };

    // A cancelled first booking refuses.
    w->Grid->setCurrentIndex(cellIndex("S1", "AKŞAM", day));
    // When the cell's first entry comes from B_Iptal, "Göster" warns with this text and opens no
    // editor.
    p.expectWarning("Seçili rezervasyon iptal listesindedir.");
    w->Gster1Click();
    VERIFY_PROMPTER(p);
    QVERIFY(!r.f.findMdiChild("TFRezerIsl"));

    // An empty cell through the menu: nothing to show.
    w->Grid->setCurrentIndex(cellIndex("S2", "AKŞAM", day));
    // An empty cell has no booking, so "Göster" warns with this text.
    p.expectWarning("Kayıt bulunamadı.");
    w->Gster1Click();
    VERIFY_PROMPTER(p);

    // The booking cancelled in place was written first, yet the cell begins with the live one and
    // "Göster" opens it.
    w->Grid->setCurrentIndex(cellIndex("S1", "ÖĞLE", day));
    // OccupancyBookingId picks the live booking over the cancelled one written before it, and
    // "Göster" opens that ID.
    QCOMPARE(w->SQLTBL->data(w->Grid->currentIndex()).toString(), QStringLiteral(":100 DÜĞÜN -100 DÜĞÜN"));
    QString error;
    QCOMPARE(OccupancyBookingId("S1", "ÖĞLE", day, &error), live);
    w->Gster1Click();
    auto* shown = qobject_cast<TFRezerIsl*>(r.f.findMdiChild("TFRezerIsl"));
    QVERIFY(shown);
    QCOMPARE(shown->TXTID->text(), QString::number(live));
    QCOMPARE(shown->TXTADISOYADI->text(), QStringLiteral("CANLI"));
    VERIFY_PROMPTER(p);

    // A live cell opens its booking in the editor, after its hall is set.
    const qlonglong other = add(r.c, {.hall = "S2", .slot = "AKŞAM", .date = day.addDays(1), .name = "DİĞER"});
    // The booking on 13.02 was written after the grid filled, so "Listele" has to run before its
    // cell holds it.
    QTest::mouseClick(w->btn_goster, Qt::LeftButton);
    w->Grid->setCurrentIndex(cellIndex("S2", "AKŞAM", day.addDays(1)));
    // The editor "Göster" opened is still open, so the double click first asks to close it,
    // answered with choice 1; the new editor then opens in Show mode for that booking.
    p.expectChoice(1, "Form kapatilsin mi?");
    w->GridDblClick();
    VERIFY_PROMPTER(p);
    auto* editor = qobject_cast<TFRezerIsl*>(r.f.findMdiChild("TFRezerIsl"));
    QVERIFY(editor);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Rezervasyon İşlemleri- Aylık"));
    QCOMPARE(editor->EditMode, int(TFRezerIsl::Show));
    QCOMPARE(editor->TXTID->text(), QString::number(other));
    QCOMPARE(editor->TXTADISOYADI->text(), QStringLiteral("DİĞER"));
    QCOMPARE(editor->TXTDEPARTMAN->text(), QStringLiteral("S2"));
    QVERIFY(r.f.findMdiChild("TFAylikOda"));

    // An empty cell starts a new booking with its hall, slot, hours (the times the slot's texts
    // denote) and date; the open editor (in show mode) goes first.
    QVERIFY(r.c.exec("UPDATE B_Zaman SET BASSAAT='1200', BITSAAT='16.00' WHERE KODU='ÖĞLE'"));
    // The slot's hours are stored as '1200' and '16.00', and the new editor must show both as
    // times, 12:00 and 16:00.
    w->Grid->setCurrentIndex(cellIndex("S2", "ÖĞLE", QDate(2026, 2, 20)));
    // A double click on an empty cell also closes the open editor first, then opens one in New
    // mode with that cell's hall, slot, date and hours.
    p.expectChoice(1, "Form kapatilsin mi?");
    w->GridDblClick();
    VERIFY_PROMPTER(p);
    editor = qobject_cast<TFRezerIsl*>(r.f.findMdiChild("TFRezerIsl"));
    QVERIFY(editor);
    QCOMPARE(editor->EditMode, int(TFRezerIsl::New));
    QCOMPARE(editor->windowTitle(), QStringLiteral("Rezervasyon İşlemleri- Aylık"));
    QCOMPARE(editor->TXTTARIH->date(), QDate(2026, 2, 20));
    QCOMPARE(editor->CBZAMAN->currentText(), QStringLiteral("ÖĞLE"));
    QCOMPARE(editor->TXTBASSAAT->text(), QStringLiteral("12:00"));
    QCOMPARE(editor->TXTBITSAAT->text(), QStringLiteral("16:00"));
    QCOMPARE(editor->TXTDEPARTMAN->text(), QStringLiteral("S2"));
    QCOMPARE(editor->CBDEPARTMAN->currentText(), QStringLiteral("ÇİÇEK SALONU"));

    // Without the right to add, nothing opens.
    r.c.addUser("7", "KISITLI", "", false, {"Rapor:LISTE"});
    // A user whose only right is Rapor:LISTE may not add: "Yeni" warns with this text and opens
    // nothing.
    r.c.loginAs("7", "KISITLI", false);
    p.expectWarning("Bu işlem için yetkiniz bulunmamaktadır.");
    QTest::mouseClick(w->btn_YENI, Qt::LeftButton);
    VERIFY_PROMPTER(p);
}

void TestOccupancy::printRows()
{
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    definitions(r.c);
    Clock::setToday(QDate(2026, 2, 10));
    add(r.c, {.hall = "S1", .slot = "AKŞAM", .date = QDate(2026, 2, 10)});
    auto* w = r.openGrid();
    QVERIFY(w);
    // headerRow gives one row of OccupancyDays dates, from 01.02 to 03.03, the same days as the
    // columns.
    const QList<QVariantList> header = w->headerRow();
    QCOMPARE(header.size(), 1);
    QCOMPARE(header[0].size(), OccupancyDays);
    QCOMPARE(header[0][0].toDate(), QDate(2026, 2, 1));
    QCOMPARE(header[0][30].toDate(), QDate(2026, 3, 3));
    // The print fields start with SALONADI and end with DEPARTMAN, with the day columns between
    // them named as FindDayColumn names them.
    const QStringList fields = w->sqlTblFields();
    QCOMPARE(fields.first(), QStringLiteral("SALONADI"));
    QCOMPARE(fields.last(), QStringLiteral("DEPARTMAN"));
    const QList<QVariantList> rows = w->sqlTblRows();
    QCOMPARE(rows.size(), 4);
    // Row 0 holds the 10.02 booking under A10, and its DEPARTMAN field holds the hall's name while
    // SALONADI holds the code.
    QCOMPARE(rows[0][fields.indexOf("A10")].toString(), QStringLiteral(":100 DÜĞÜN"));
    QCOMPARE(rows[0][fields.indexOf("DEPARTMAN")].toString(), QStringLiteral("BÜYÜK SALON"));

    // The print runs the report choice of its group.
    ScriptedPrompter p;
    QStringList items;
    // The modal handler reads the report dialog's items and returns 0; the report group offers
    // this single choice.
    p.expectModal([&](QWidget* dlg) {
        items = static_cast<TFCIKTI*>(dlg)->items();
        return 0;
    });
    QTest::mouseClick(w->Btn_Yazdir, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QCOMPARE(items, QStringList{QStringLiteral("5: Tarih Arası Doluluk")});
}

// A booking saved in the editor that the grid opened is in its cell at once, without "Listele".
void TestOccupancy::savedFromTheGridShowsAtOnce()
{
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    definitions(r.c);
    // One type and one guest type give the editor's combos entries, so the save can go through.
    r.c.exec("INSERT INTO B_VevoveTipi(KODU) VALUES('NİŞAN')");
    r.c.exec("INSERT INTO B_MisafirTipi(KODU) VALUES('MÜNFERİT')");
    Clock::setToday(QDate(2026, 2, 10));
    ScriptedPrompter p;
    auto* w = r.openGrid();
    QVERIFY(w);
    int row = -1;
    for (int i = 0; i < w->SQLTBL->rowCount(); ++i)
        if (w->SQLTBL->grid().rows[i].SALONADI == "S2" && w->SQLTBL->grid().rows[i].ZAMAN == "ÖĞLE")
            row = i;
    QVERIFY(row >= 0);
    // Column 19 of the period is 20.02; the cell starts empty, and "Yeni" then opens the editor
    // for it.
    const QModelIndex cell = w->SQLTBL->index(row, OccupancyModel::FirstDayColumn + 19);   // 20.02.2026
    w->Grid->setCurrentIndex(cell);
    QVERIFY(w->SQLTBL->data(cell).toString().isEmpty());
    QTest::mouseClick(w->btn_YENI, Qt::LeftButton);
    auto* editor = qobject_cast<TFRezerIsl*>(r.f.findMdiChild("TFRezerIsl"));
    QVERIFY(editor);
    editor->CBTIPI->setCurrentIndex(editor->CBTIPI->findText("NİŞAN"));
    editor->TXTADISOYADI->setFocus();
    QTest::keyClicks(editor->TXTADISOYADI, "Deniz Er");
    // F5 saves the booking, and the editor is then in Show mode; the grid cell shows it at once as
    // ".0 NİŞAN", the code for a live, unconfirmed booking with persons left at 0.
    QTest::keyClick(editor->TXTADISOYADI, Qt::Key_F5);
    VERIFY_PROMPTER(p);
    QCOMPARE(editor->EditMode, int(TFRezerIsl::Show));
    QCOMPARE(w->SQLTBL->data(w->SQLTBL->index(row, OccupancyModel::FirstDayColumn + 19)).toString(), QStringLiteral(".0 NİŞAN"));
    // The cursor stays on the cell it was on.
    QCOMPARE(w->Grid->currentIndex(), w->SQLTBL->index(row, OccupancyModel::FirstDayColumn + 19));
}

// A hall renamed on another workstation under an open grid shows its new name at "Listele".
void TestOccupancy::hallRenamedElsewhereShowsAtListele()
{
    Frame r;
    QVERIFY2(r.c.ok(), qPrintable(r.c.error()));
    definitions(r.c);
    Clock::setToday(QDate(2026, 2, 10));
    ScriptedPrompter p;
    auto* w = r.openGrid();
    QVERIFY(w);
    QCOMPARE(w->SQLTBL->data(w->SQLTBL->index(0, 0)).toString(), QStringLiteral("BÜYÜK SALON"));
    // A second connection renames S1, so the open grid's data is stale until it is read again.
    SecondWorkstation other;
    QVERIFY(other.open(r.c));
    {
        QSqlQuery q(other.conn.db());
        QVERIFY2(q.exec("UPDATE DEPARTMAN SET ADI='ANA SALON' WHERE KODU='S1'"), qPrintable(q.lastError().text()));
    }
    // "Listele" must read the hall names again: both S1 rows show the new name, each hall still
    // taking two rows.
    QTest::mouseClick(w->btn_goster, Qt::LeftButton);
    VERIFY_PROMPTER(p);
    QStringList names;
    for (int i = 0; i < w->SQLTBL->rowCount(); ++i)
        names << w->SQLTBL->data(w->SQLTBL->index(i, 0)).toString();
    QCOMPARE(names, (QStringList{"ANA SALON", "ANA SALON", "ÇİÇEK SALONU", "ÇİÇEK SALONU"}));
    // The frozen hall column shows it too.
    QCOMPARE(w->Grid->model()->data(w->Grid->model()->index(0, 0)).toString(), QStringLiteral("ANA SALON"));
}

// QTEST_MAIN creates the application and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestOccupancy)
#include "test_occupancy.moc"

// The monthly occupancy grid over 100,000 bookings: the grid of a month filled from its one query,
// beside that raw query stepped through alone, for a few months; and the window's "&Listele".
//   bench_occupancy [bookings]   (default 100000)
#include "BenchCommon.h"
#include "common/BookingGenerator.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/Clock.h"
#include "reservations/Occupancy.h"
#include "reservations/forms/AylikOda.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>
#include <functional>

namespace {

QTextStream out(stdout);

// The raw query of the month: every row stepped through, nothing kept.
double rawQuery(QSqlDatabase db, const QDate& d1, const QDate& d2, int* rows)
{
    return timeMs([&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(OccupancyQuerySql(OccupancyFilter::All));
        q.bindValue(QStringLiteral(":P1"), d1);
        q.bindValue(QStringLiteral(":P2"), d2);
        q.bindValue(QStringLiteral(":I1"), d1);
        q.bindValue(QStringLiteral(":I2"), d2);
        q.exec();
        int n = 0;
        while (q.next())
            ++n;
        *rows = n;
    });
}

// The grid as the window fills it: special days, rows, the month's bookings, cells.
double fillGrid(const QDate& d1, const QDate& d2, int* filled)
{
    return timeMs([&] {
        OccupancyGrid g;
        QList<SpecialDay> special;
        QList<OccupancyBooking> bookings;
        QString error;
        ReadSpecialDays(d1, d2, &special, &error);
        FillOccupancyRows(&g, d1, d2, special, true, OccupancyColours(), &error);
        ReadOccupancyBookings(d1, d2, OccupancyFilter::All, &bookings, &error);
        FillOccupancyCells(&g, bookings, QStringLiteral("TIPI"));
        int n = 0;
        for (const OccupancyRow& r : g.rows)
            for (const QString& c : r.cells)
                n += !c.isEmpty();
        *filled = n;
    });
}

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TestCatalog cat(TestCatalog::Options{true, true, QString()});
    int count = 0;
    double genMs = 0;
    if (!FillBenchCatalog(cat, argc, argv, &count, &genMs))
        return 1;
    // Some cancellations too, so that both halves of the query have rows.
    cat.exec(QStringLiteral("INSERT INTO B_Iptal(ID,FISNO,TARIH,DEPARTMAN,ZAMAN,TIPI,KISI,ONAYLA,DURUM,ADISOYADI) "
                            "SELECT ID,FISNO,TARIH,DEPARTMAN,ZAMAN,TIPI,KISI,ONAYLA,'I',ADISOYADI FROM B_Rez WHERE ID % 10 = 0"));
    out << QStringLiteral("%1 bookings, %2 cancellations generated in %3 ms\n\n")
               .arg(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt())
               .arg(cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Iptal")).toInt())
               .arg(genMs, 0, 'f', 0);

    const QDate today = QDate::currentDate();
    double worst = 0;
    for (int m : {-12, -1, 0, 1, 6}) {
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(m);
        const QDate last = first.addDays(first.daysInMonth() - 1);
        int rows = 0, filled = 0;
        rawQuery(cat.Conn().db(), first, last, &rows);   // warm the cache once
        const double raw = rawQuery(cat.Conn().db(), first, last, &rows);
        const double grid = fillGrid(first, last, &filled);
        worst = qMax(worst, grid / qMax(raw, 0.001));
        out << QStringLiteral("month %1  grid %2 ms   raw query %3 ms   (%4 rows, %5 cells filled, %6x)\n")
                   .arg(first.toString(QStringLiteral("MM.yyyy")))
                   .arg(grid, 8, 'f', 1)
                   .arg(raw, 8, 'f', 1)
                   .arg(rows, 6)
                   .arg(filled, 5)
                   .arg(grid / qMax(raw, 0.001), 0, 'f', 2);
        out.flush();
    }
    out << QStringLiteral("worst grid / raw query: %1x\n").arg(worst, 0, 'f', 2);

    // The window's "&Listele": the same fill with the model reset and the grid painted.
    ScriptedPrompter quiet;
    TFAylikOda w;
    w.resize(1366, 700);
    w.show();
    QApplication::processEvents();
    const double listele = timeMs([&] {
        w.btn_goster->click();
        QApplication::processEvents();
    });
    out << QStringLiteral("window &Listele (this month, painted) %1 ms\n").arg(listele, 0, 'f', 1);
    return 0;
}

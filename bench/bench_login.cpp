// What the log-in's look at the catalogs costs: reading the built-in schema scripts (once a run), and
// opening the central and the company catalog with their tables and columns checked beside opening
// them without, on a catalog with generated bookings.
//   bench_login [bookings]   (default 100000)
#include "BenchCommon.h"
#include "core/db/CatalogSchema.h"
#include "core/db/ConnectionString.h"
#include "core/db/DbConnection.h"
#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>

namespace {

QTextStream out(stdout);

// Opens both catalogs, checked against their tables or not; the time taken, or -1 on failure.
double openBoth(bool checked)
{
    DbConnection central(QStringLiteral("bench-merkez")), company(QStringLiteral("bench-sirket"));
    central.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL")));
    company.setConnectionString(BuildConnectionString(QStringLiteral("TRUVANEL_01")));
    if (checked) {
        central.setExpectedTables(&CentralCatalogTables());
        company.setExpectedTables(&CompanyCatalogTables());
    }
    bool opened = false;
    const double ms = timeMs([&] { opened = central.open() && company.open(); });
    if (!opened)
        std::fprintf(stderr, "open: %s%s\n", qPrintable(central.errorText()), qPrintable(company.errorText()));
    return opened ? ms : -1;
}

double median(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestCatalog cat(TestCatalog::Options{.demo = true});
    int count = 0;
    if (!FillBenchCatalog(cat, argc, argv, &count))
        return 1;
    int tables = 0;
    const double scripts = timeMs([&] { tables = int(CentralCatalogTables().size() + CompanyCatalogTables().size()); });
    out << QStringLiteral("schema scripts read (%1 tables)      %2 ms\n").arg(tables).arg(scripts, 8, 'f', 2);
    // Taken in turns, so that a busy machine weighs on both alike.
    QList<double> unchecked, checked;
    for (int run = 0; run < 41; ++run) {
        unchecked << openBoth(false);
        checked << openBoth(true);
        if (unchecked.last() < 0 || checked.last() < 0)
            return 1;
    }
    const double plain = median(unchecked);
    out << QStringLiteral("both catalogs opened, unchecked     %1 ms\n").arg(plain, 8, 'f', 2);
    out << QStringLiteral("both catalogs opened, checked       %1 ms   (%2 bookings)\n").arg(median(checked), 8, 'f', 2).arg(count);
    return 0;
}

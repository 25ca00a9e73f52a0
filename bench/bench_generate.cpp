// bench_generate <catalog.sqlite> [N=100000]
// Adds N generated bookings to an embedded company catalog and prints the time taken. A file
// without tables gets the company schema and the demo definitions first.
#include "common/BookingGenerator.h"
#include "setup/DemoData.h"
#include "setup/Installer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_generate <catalog.sqlite> [N=100000]\n");
        return 2;
    }
    bool ok = true;
    // N is the second argument when given; toInt clears ok for text that is not a number, and the
    // default of 100000 leaves ok true.
    const int n = args.size() > 2 ? args.at(2).toInt(&ok) : 100000;
    // Zero passes, so the run only prepares the file; a negative count fails with the same message
    // as a non-number.
    if (!ok || n < 0) {
        std::fprintf(stderr, "N must be a whole number\n");
        return 2;
    }
    int rc = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench_generate"));
        db.setDatabaseName(args.at(1));
        QString error;
        if (!db.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError().text()));
            return 1;
        }
        QElapsedTimer t;
        t.start();
        // The schema script runs only when no table named B_Rez exists, in any letter case. The
        // demo definitions are inserted whether the schema was just created or was already there.
        if (!db.tables().contains(QStringLiteral("B_Rez"), Qt::CaseInsensitive)
            && !Installer::runScript(db, QStringLiteral(BANKET_SCHEMA_DIR "/sqlite/company.sql"), &error))
            rc = 1;
        if (rc == 0 && !InsertDemoData(db, &error))
            rc = 1;
        // restart() returns the milliseconds since start() and starts again, so the second figure
        // printed covers the booking generation alone.
        const qint64 prepared = t.restart();
        if (rc == 0 && !GenerateBookings(db, n, &error))
            rc = 1;
        // On any failure only the first error is printed, with no timings, and the exit code is 1.
        if (rc != 0) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
        } else {
            std::printf("schema and demo data: %lld ms\n", prepared);
            std::printf("%d bookings generated in %lld ms\n", n, t.elapsed());
        }
        db.close();
    }
    // removeDatabase comes after the inner block, where the last QSqlDatabase copy of the
    // connection has gone out of scope.
    QSqlDatabase::removeDatabase(QStringLiteral("bench_generate"));
    return rc;
}

// Speed at scale: for catalogs of 10,000 / 100,000 / 1,000,000 generated bookings (generated once
// into bench-data/ and reused), each operation beside its own SQL on a raw connection in the same
// run, with their ratio: the reservation list's print (pages, time per page at page 1 and 1,000,
// PDF), its Excel export, list commands, a locate after a reload, the name search without a match
// and a balance recompute.
//   bench_scale [--no-print] [sizes...]   (default 10000 100000 1000000; BANKET_BENCH_DIR: where
//   catalogs are kept; --no-print leaves the print out, for a quick look at the rest)
#include "StatementTrace.h"
#include "common/BookingGenerator.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/SqlDataset.h"
#include "core/db/SqliteHandle.h"
#include "core/report/ReportPages.h"
#include "core/report/TfrReport.h"
#include "core/ui/DataGrid.h"
#include "reservations/forms/RezerLis.h"
#include "setup/DemoData.h"
#include "setup/Installer.h"
#include <algorithm>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTextStream>
#include <QSqlDriver>
#include <cstdio>
#include <sqlite3.h>

namespace {

QTextStream out(stdout);

template <class F> double ms(F&& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

// The quickest of `runs` runs: other work on the machine only ever adds time.
template <class F> double best(int runs, F&& work)
{
    double t = ms(work);
    for (int i = 1; i < runs; ++i)
        t = qMin(t, ms(work));
    return t;
}

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:"))
            return l.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

// Every row stepped through (all: true) or the first screen of it, with the statement's values bound.
double raw(QSqlDatabase db, const QString& sql, bool all = true, const QVariantMap& binds = {})
{
    return ms([&] {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(sql);
        for (auto it = binds.cbegin(); it != binds.cend(); ++it)
            q.bindValue(it.key(), it.value());
        q.exec();
        for (int n = 0; q.next() && (all || n < 50); ++n) {
        }
    });
}

double replay(const QList<StatementTrace::Statement>& statements)
{
    return ms([&] { replayStatements(statements); });
}

void line(const QString& what, double opMs, double rawMs, const QString& note = QString())
{
    out << QStringLiteral("  %1 %2 ms   raw %3 ms   x%4  %5\n")
               .arg(what, -34)
               .arg(opMs, 10, 'f', 1)
               .arg(rawMs, 9, 'f', 1)
               .arg(rawMs > 0 ? opMs / rawMs : 0, 0, 'f', 2)
               .arg(note);
    out.flush();
}

// A company catalog with demo definitions and n bookings, made once.
QString cachedCatalog(int n)
{
    QString dir = qEnvironmentVariable("BANKET_BENCH_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data");
    QDir().mkpath(dir);
    const QString file = dir + QStringLiteral("/bookings_%1.sqlite").arg(n);
    if (QFileInfo::exists(file))
        return file;
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    QString error;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gen"));
        db.setDatabaseName(part);
        ok = db.open() && Installer::runScript(db, QStringLiteral(BANKET_SCHEMA_DIR "/sqlite/company.sql"), &error)
             && InsertDemoData(db, &error) && GenerateBookings(db, n, &error, 1);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gen"));
    if (!ok) {
        std::fprintf(stderr, "generate %d: %s\n", n, qPrintable(error));
        return {};
    }
    QFile::rename(part, file);
    return file;
}

// The generated bookings, customers and vouchers into the test catalog.
bool loadBookings(TestCatalog& cat, const QString& file)
{
    QSqlQuery q(cat.Conn().db());
    if (!q.exec(QStringLiteral("ATTACH DATABASE '%1' AS src").arg(file)))
        return false;
    bool ok = cat.Conn().db().transaction();
    for (const char* t : {"B_Rez", "B_CariKart", "B_Kasa"})
        ok = ok && q.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)))
             && q.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM src.%1").arg(QLatin1String(t)));
    ok = ok && cat.Conn().db().commit();
    q.exec(QStringLiteral("DETACH DATABASE src"));
    q.exec(QStringLiteral("ANALYZE"));
    return ok;
}

void printBench(TestCatalog& cat, TFRezerLis& w, int n)
{
    QSqlDatabase db = cat.Conn().db();
    const QString listSql = w.QRezListe->effectiveSql();
    TfrReport rep;
    rep.loadFromFile(QStringLiteral(BANKET_RAPOR_DIR "/2.fr3"));
    rep.setDatasets(DataModuleReportSources(cat.dm()));
    rep.addDataset(QStringLiteral("QRezListe"), ReportSource::fromDataset(w.QRezListe));
    const double rawAll = raw(db, listSql);
    const long rss0 = rssKb();
    int pages = 0;
    const double paginate = ms([&] {
        rep.prepare();
        pages = rep.pageCount();
    });
    line(QStringLiteral("print: cut into pages"), paginate, rawAll, QStringLiteral("%1 pages").arg(pages));
    // What the preview does: every page painted once, in order (here at screen resolution).
    ReportPages* p = rep.pages();
    QImage img(p->pixelSize(72), QImage::Format_RGB32);
    QList<double> perPage;
    const double paint = ms([&] {
        for (int i = 0; i < pages; ++i) {
            img.fill(Qt::white);
            QPainter painter(&img);
            perPage << ms([&] { p->paintPage(&painter, i, 72, 72); });
        }
    });
    line(QStringLiteral("print: to the preview (paint all)"), paginate + paint, rawAll,
         QStringLiteral("memory +%1 MB").arg((rssKb() - rss0) / 1024));
    // Medians of twenty pages in a row: the machine's other work moves single pages a lot.
    auto median = [&](int from) {
        QList<double> v = perPage.mid(from, 20);
        if (v.isEmpty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    out << QStringLiteral("  time per page: page 1: %1 ms").arg(median(0), 0, 'f', 2);
    if (pages > 1020)
        out << QStringLiteral(", page 1,000: %1 ms (x%2)").arg(median(999), 0, 'f', 2).arg(median(999) / median(0), 0, 'f', 2);
    out << "\n";
    if (pages > 1000) {
        // What the preview does when the user jumps: the rows are read from the list's query again.
        img.fill(Qt::white);
        QPainter painter(&img);
        p->paintPage(&painter, 1, 72, 72);
        const double jump = ms([&] { p->paintPage(&painter, 999, 72, 72); });
        const double back = ms([&] { p->paintPage(&painter, 1, 72, 72); });
        out << QStringLiteral("  jump from page 2 to page 1,000: %1 ms, back to page 2: %2 ms\n").arg(jump, 0, 'f', 1).arg(back, 0, 'f', 1);
    }
    if (n <= 100000) {
        const QString pdf = cat.path(QStringLiteral("liste.pdf"));
        const double pdfMs = ms([&] { rep.exportTo(ReportFormat::Pdf, pdf); });
        line(QStringLiteral("print: PDF export"), pdfMs, rawAll, QStringLiteral("%1 KB").arg(QFileInfo(pdf).size() / 1024));
    }
}

void runSize(int n, bool print)
{
    out << QStringLiteral("\n== %1 bookings\n").arg(n);
    const QString file = cachedCatalog(n);
    if (file.isEmpty())
        return;
    TestCatalog cat(TestCatalog::Options{true, true, QString()});
    if (!cat.ok() || !loadBookings(cat, file)) {
        std::fprintf(stderr, "catalog: %s\n", qPrintable(cat.error()));
        return;
    }
    QSqlDatabase db = cat.Conn().db();
    ScriptedPrompter prompter;
    TFRezerLis w;
    w.resize(1300, 700);
    w.show();
    QApplication::processEvents();

    // List commands, each beside exactly the statements it ran (traced on both connections the
    // list reads through, replayed raw on the same connection): both warm, run three times in a
    // row, the best taken. The old figure, the list statement's first screen, stays as a note.
    struct Command {
        QString what;
        std::function<void()> run;
        double op = 1e300;
        double paint = 0;  // of the best op: the events after the command (the grid painted)
        QList<StatementTrace::Statement> statements;
    };
    QList<Command> commands{
        {QStringLiteral("Tüm Liste"), [&] { w.AdvGlowButton2Click(); }},
        {QStringLiteral("month tab MART"),
         [&] {
             {
                 // Away from MART quietly first, so that every round's click is a change.
                 const QSignalBlocker quiet(w.TabControl1);
                 w.TabControl1->setCurrentIndex(0);
             }
             w.TabControl1->setCurrentIndex(3);
         }},
        {QStringLiteral("booking date this week"), [&] { w.Reztarihibuhaftalkkaytlar1Click(); }},
        {QStringLiteral("option date today"), [&] { w.opsiyonTarihibuGnkler1Click(); }},
    };
    const QList<QSqlDatabase> listDbs{db, cat.Conn().readerDb()};
    // More runs (BANKET_BENCH_ROUNDS) for a profiler to see the commands and little else.
    const int commandRuns = qMax(3, qEnvironmentVariableIntValue("BANKET_BENCH_ROUNDS"));
    for (Command& c : commands) {
        for (int run = 0; run < commandRuns; ++run) {
            // What the last run left for later (a view's delayed layout) is not this run's; this
            // run's own is, through a second turn of the event loop.
            QApplication::processEvents();
            QApplication::processEvents();
            StatementTrace trace(listDbs);
            QElapsedTimer clock;
            clock.start();
            c.run();
            const qint64 ran = clock.nsecsElapsed();
            QApplication::processEvents();
            QApplication::processEvents();
            const double op = double(clock.nsecsElapsed()) / 1e6;
            if (op < c.op) {
                c.op = op;
                c.paint = op - double(ran) / 1e6;
            }
            c.statements = trace.statements();
        }
        const double r = best(3, [&] { replay(c.statements); });
        const double screen = best(3, [&] { raw(db, w.QRezListe->effectiveSql(), false, w.QRezListe->boundValues()); });
        line(c.what, c.op, r,
             QStringLiteral("paint %1 ms; %2 statements; first screen %3 ms (x%4); %5")
                 .arg(c.paint, 0, 'f', 1)
                 .arg(c.statements.size())
                 .arg(screen, 0, 'f', 2)
                 .arg(c.op / screen, 0, 'f', 1)
                 .arg(w.stok->footerText(QStringLiteral("ADISOYADI"))));
        if (qEnvironmentVariableIsSet("BANKET_BENCH_SQL"))
            for (const StatementTrace::Statement& s : std::as_const(c.statements))
                out << "      " << s.sql << "\n";
    }
    // A save's reload of "Tüm Liste" and the locate of its booking far down the list, beside the
    // statements it ran replayed raw; then as the list ran before its order was closed by the key.
    {
        SqlDataset* ds = w.QRezListe;
        const int runs = n <= 100000 ? 3 : 1;
        auto locateFar = [&](const QString& what) {
            const int far = ds->rowCount() - 300;
            const QVariant key = ds->value(far, QStringLiteral("ID"));
            QList<StatementTrace::Statement> statements;
            const double op = best(runs, [&] {
                StatementTrace trace(listDbs);
                cat.dm().RequeryAndLocate(ds, QStringLiteral("ID"), key);
                statements = trace.statements();
            });
            line(what, op, best(runs, [&] { replay(statements); }),
                 QStringLiteral("%1; %2 statements").arg(ds->currentRow() == far ? QStringLiteral("found") : QStringLiteral("NOT FOUND")).arg(statements.size()));
            if (qEnvironmentVariableIsSet("BANKET_BENCH_SQL"))
                for (const StatementTrace::Statement& s : std::as_const(statements))
                    out << "      " << s.sql << "\n";
        };
        w.AdvGlowButton2Click();
        const QStringList key = ds->keyFields();
        for (bool keyed : {true, false}) {
            ds->setKeyFields(keyed ? key : QStringList());
            const QString how = keyed ? QString() : QStringLiteral(", no key");
            w.stok->clearSort();
            locateFar(QStringLiteral("reload, locate a far row") + how);
            w.stok->setSort(QStringLiteral("TOPLAM"), Qt::DescendingOrder);
            locateFar(QStringLiteral("  sorted by TOPLAM") + how);
        }
        ds->setKeyFields(key);
        w.stok->clearSort();
    }
    {
        const double t = ms([&] { w.e_adi->setText(QStringLiteral("zzz")); });
        line(QStringLiteral("name search 'zzz' (no match)"), t,
             raw(db, QStringLiteral("SELECT * FROM B_Rez WHERE ADISOYADI LIKE '%zzz%'")), QStringLiteral("raw: a plain scan"));
    }
    // The balance recompute of the customer with most bookings.
    const QString code = cat.scalar(QStringLiteral("SELECT MKODU FROM B_Rez GROUP BY MKODU ORDER BY COUNT(*) DESC LIMIT 1")).toString();
    line(QStringLiteral("balance recompute"), ms([&] { cat.dm().RecalcAccountBalances(code); }),
         raw(db, QStringLiteral("SELECT SUM(TOPLAM) FROM B_Rez WHERE MKODU='%1'").arg(code)));

    // Excel export of every column of "Tüm Liste".
    w.AdvGlowButton2Click();
    for (const DataGrid::Column& c : w.stok->columns())
        w.stok->setColumnVisible(c.field, true);
    const QString xlsx = cat.path(QStringLiteral("liste.xlsx"));
    const int runs = n <= 100000 ? 3 : 1;
    const long rss0 = rssKb();
    const double xl = best(runs, [&] {
        prompter.expectSaveFile(xlsx);
        w.stok->exportToExcel();
    });
    line(QStringLiteral("Excel export, every column"), xl, best(runs, [&] { raw(db, w.QRezListe->effectiveSql()); }),
         QStringLiteral("%1 columns, %2 MB, memory +%3 MB").arg(w.stok->visibleFields().size()).arg(QFileInfo(xlsx).size() >> 20).arg((rssKb() - rss0) / 1024));
    QFile::remove(xlsx);

    if (!print)
        return;
    if (n <= 100000)
        printBench(cat, w, n);
    else
        out << QStringLiteral("  (print left out at this size: %1 pages would take minutes)\n").arg(n / 40);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes;
    bool print = true;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--no-print")
            print = false;
        else
            sizes << QString::fromLatin1(argv[i]).toInt();
    }
    if (sizes.isEmpty())
        sizes = {10000, 100000, 1000000};
    for (int n : sizes)
        runSize(n, print);
    return 0;
}

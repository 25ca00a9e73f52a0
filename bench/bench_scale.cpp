// Speed at scale: for catalogs of 10,000 / 100,000 / 1,000,000 generated bookings (generated once
// into bench-data/ and reused), each operation beside the very statements it ran, traced on the
// connections it reads through and replayed raw (every row and column read), with their ratio.
// Every figure is the median of several runs; memory is the operation's own peak (the process's
// high-water mark, reset before it). Measured: the lists of the tool bar opening on this month,
// the reservation list's commands, a locate after a reload, the name search without a match, a
// balance recompute, the Excel export, and the print of the list (page 1 of the report and in the
// preview window from the click on "Ön İzleme", the other pages counted, a jump to the last page
// right after opening, jumps to page 1,000 and to the last page once counted, PDF up to 100,000,
// the other export formats at 10,000).
//   bench_scale [--no-print] [sizes...]   (default 10000 100000 1000000; BANKET_BENCH_DIR: where
//   catalogs are kept; BANKET_BENCH_ROUNDS: runs of each figure, 5 by default; BANKET_BENCH_SQL:
//   print the statements; --no-print leaves the print out, for a quick look at the rest)
#include "common/PeakMemory.h"
#include "common/StatementTrace.h"
#include "common/BookingGenerator.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/Clock.h"
#include "accounts/RegisterWindows.h"
#include "core/DataModule.h"
#include "core/SqlDataset.h"
#include "core/forms/MainForm.h"
#include "core/report/ReportPages.h"
#include "core/report/PreviewPageView.h"
#include "core/report/TfrPreview.h"
#include "core/report/TfrReport.h"
#include "core/ui/DataGrid.h"
#include "reservations/RegisterWindows.h"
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
#include <QPushButton>
#include <QPainter>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTextStream>
#include <QSqlDriver>
#include <cstdio>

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

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

int rounds() { return qMax(3, qEnvironmentVariableIntValue("BANKET_BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BANKET_BENCH_ROUNDS") : 5); }

QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2) : QString();
}

double replay(const QList<StatementTrace::Statement>& statements)
{
    return ms([&] { replayStatements(statements); });
}

// An operation run several times, each run traced (on the connections given and on any it opens
// meanwhile, whose statements replay on the last given): the median of its times, of the replays
// of the statements it ran, and of its peak memory.
struct Figure {
    double op = 0, raw = 0, peakMb = 0;
    QList<StatementTrace::Statement> statements; // of the last run
};

Figure measure(const QList<QSqlDatabase>& dbs, const std::function<void()>& work, const std::function<void()>& before = {},
               int runs = rounds())
{
    QList<double> ops, peaks, raws;
    Figure f;
    for (int run = 0; run < runs; ++run) {
        if (before)
            before();
        // What an earlier run left for later (a view's delayed layout) is not this run's; this
        // run's own is, through a second turn of the event loop.
        QApplication::processEvents();
        QApplication::processEvents();
        PeakMemory peak;
        StatementTrace trace(dbs, dbs.last());
        QElapsedTimer clock;
        clock.start();
        work();
        QApplication::processEvents();
        QApplication::processEvents();
        ops << double(clock.nsecsElapsed()) / 1e6;
        peaks << peak.mb();
        f.statements = trace.statements();
    }
    for (int run = 0; run < runs; ++run)
        raws << replay(f.statements);
    f.op = median(ops);
    f.raw = median(raws);
    f.peakMb = median(peaks);
    return f;
}

void showSql(const Figure& f)
{
    if (qEnvironmentVariableIsSet("BANKET_BENCH_SQL"))
        for (const StatementTrace::Statement& s : f.statements)
            out << "      " << s.sql.left(600) << "\n";
}

// A command whose statements take well under a millisecond: its goal is one frame.
QString tinyGoal(const Figure& f)
{
    if (f.raw >= 16.0 / 3)
        return {};
    return QStringLiteral("goal max(x3, 16 ms): %1").arg(f.op <= std::max(3 * f.raw, 16.0) ? "met" : "NOT met");
}

// "what  <op> ms  raw <raw> ms  x<op/raw>  peak +<mb> MB; <n> statements; note"
void line(const QString& what, const Figure& f, const QString& note = QString())
{
    out << QStringLiteral("  %1 %2 ms   raw %3 ms   x%4   peak +%5 MB; %6 statements%7\n")
               .arg(what, -34)
               .arg(f.op, 10, 'f', 1)
               .arg(f.raw, 9, 'f', 1)
               .arg(f.raw > 0 ? f.op / f.raw : 0, 0, 'f', 2)
               .arg(f.peakMb, 0, 'f', 1)
               .arg(f.statements.size())
               .arg(note.isEmpty() ? QString() : QStringLiteral("; ") + note);
    out.flush();
    showSql(f);
}

// A company catalog with demo definitions and n bookings, made once.
QString cachedCatalog(int n)
{
    QString dir = qEnvironmentVariable("BANKET_BENCH_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data");
    QDir().mkpath(dir);
    // Named after the way the generator fills halls, so that catalogs of an older way are not reused.
    const QString file = dir + QStringLiteral("/bookings_%1_hallfill.sqlite").arg(n);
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
    for (const char* t : {"B_Rez", "B_CariKart", "B_Kasa", "DEPARTMAN"})
        ok = ok && q.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)))
             && q.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM src.%1").arg(QLatin1String(t)));
    ok = ok && cat.Conn().db().commit();
    q.exec(QStringLiteral("DETACH DATABASE src"));
    q.exec(QStringLiteral("ANALYZE"));
    return ok;
}

// The print as the user starts it: from the click on "Ön İzleme" in the report choice to page 1
// painted in the preview window, beside the statements it ran (page 1's rows and the totals).
void printInWindow(TestCatalog& cat, TFRezerLis& w, const QList<QSqlDatabase>& dbs)
{
    QDir().mkpath(cat.path(QStringLiteral("rapor")));
    QFile::remove(cat.path(QStringLiteral("rapor/2.fr3")));
    QFile::copy(QStringLiteral(BANKET_RAPOR_DIR "/2.fr3"), cat.path(QStringLiteral("rapor/2.fr3")));
    cat.exec(QStringLiteral("UPDATE RAPOR SET AKTIF=0 WHERE RAPORADI='Vevove:RezListesi' AND ID<>2"));
    ScriptedPrompter prompter;
    QList<double> ops, raws, peaks;
    QList<StatementTrace::Statement> statements;
    for (int run = 0; run < rounds(); ++run) {
        QElapsedTimer clock;
        std::unique_ptr<StatementTrace> trace;
        std::unique_ptr<PeakMemory> peak;
        prompter.expectModal([&](QWidget* choice) {
            prompter.expectModal([&](QWidget* window) {
                auto* preview = qobject_cast<TfrPreview*>(window);
                // Stopped as the page view has painted, before the turns that follow it.
                bool painted = false;
                QObject::connect(preview->findChild<PreviewPageView*>(), &PreviewPageView::painted, preview, [&] {
                    if (painted || preview->paintedPages().isEmpty())
                        return;
                    painted = true;
                    ops << double(clock.nsecsElapsed()) / 1e6;
                    peaks << peak->mb();
                    statements = trace->statements();
                    trace.reset();
                });
                preview->show();
                while (!painted)
                    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                preview->close();
                return int(QDialog::Rejected);
            }, QStringLiteral("TfrPreview"));
            QApplication::processEvents();
            peak = std::make_unique<PeakMemory>();
            trace = std::make_unique<StatementTrace>(dbs, dbs.last());
            clock.start();
            QTest::mouseClick(choice->findChild<QPushButton*>(QStringLiteral("btn_yazdir")), Qt::LeftButton);
            return int(QDialog::Rejected);
        }, QStringLiteral("TFCIKTI"));
        w.Btn_YazdirClick();
    }
    for (int run = 0; run < rounds(); ++run)
        raws << replay(statements);
    Figure f;
    f.op = median(ops);
    f.raw = median(raws);
    f.peakMb = median(peaks);
    f.statements = statements;
    line(QStringLiteral("print page 1 in window"), f, QStringLiteral("goal x2 of its statements"));
}

// The print of the list as the preview shows it: page 1 (the report prepared, page 1 laid out and
// painted at the screen's resolution), the other pages counted, then jumps to far pages.
void printBench(TestCatalog& cat, TFRezerLis& w, int n)
{
    const QList<QSqlDatabase> dbs{cat.Conn().db(), cat.Conn().readerDb()};
    std::unique_ptr<TfrReport> rep;
    auto fresh = [&] {
        rep = std::make_unique<TfrReport>();
        rep->loadFromFile(QStringLiteral(BANKET_RAPOR_DIR "/2.fr3"));
        rep->setDatasets(DataModuleReportSources(cat.dm()));
        rep->addDataset(QStringLiteral("QRezListe"), ReportSource::fromDataset(w.QRezListe));
    };
    constexpr double screenDpi = 96;
    auto paint = [&](int page) {
        ReportPages* p = rep->pages();
        QImage img(p->pixelSize(screenDpi), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter painter(&img);
        p->paintPage(&painter, page, screenDpi, screenDpi);
    };
    // Page 1 as the print command shows it, the report made anew each run as each print does.
    const Figure first = measure(dbs, [&] {
        rep->prepare();
        rep->pages()->countThrough(0);
        paint(0);
    }, fresh);
    line(QStringLiteral("print page 1"), first, QStringLiteral("goal x2 of its statements"));
    printInWindow(cat, w, dbs);

    // The rest counted, as the preview does while it is shown: every row read once.
    const int longRuns = n <= 100000 ? 3 : 1;
    int pages = 0;
    const Figure counting = measure(dbs, [&] { pages = rep->pages()->pageCount(); }, [&] {
        fresh();
        rep->prepare();
        rep->pages()->countThrough(0);
        paint(0);
    }, longRuns);
    line(QStringLiteral("print count all pages"), counting, QStringLiteral("%1 pages, %2 rows").arg(pages).arg(w.QRezListe->rowCount()));

    // The last page asked for right after the preview opened: the pages counted up to it.
    const Figure cold = measure(dbs, [&] {
        rep->pages()->countThrough(pages - 1);
        paint(pages - 1);
    }, [&] {
        fresh();
        rep->prepare();
        rep->pages()->countThrough(0);
        paint(0);
    }, longRuns);
    out << QStringLiteral("  %1 %2 ms   counting %3 ms   x%4 (goal x1.2 of counting)\n")
               .arg(QStringLiteral("print cold jump to last page"), -34)
               .arg(cold.op, 10, 'f', 1)
               .arg(counting.op, 0, 'f', 1)
               .arg(counting.op > 0 ? cold.op / counting.op : 0, 0, 'f', 2);

    // Jumps once counted: each target painted after far pages, so that its rows are read again
    // (the rows kept in memory are a few stretches only).
    const int last = pages - 1;
    QList<int> targets{0, last, last / 2, last / 4, last * 3 / 4};
    if (pages > 1000)
        targets.insert(1, 999);
    QHash<int, QList<double>> times, raws;
    for (int round = 0; round < rounds(); ++round)
        for (int page : std::as_const(targets)) {
            StatementTrace trace(dbs, dbs.last());
            times[page] << ms([&] { paint(page); });
            const QList<StatementTrace::Statement> statements = trace.statements();
            raws[page] << replay(statements);
        }
    const double pageOne = median(times[0]);
    auto jump = [&](const QString& what, int page) {
        out << QStringLiteral("  %1 %2 ms   raw %3 ms   page 1 %4 ms   x%5\n")
                   .arg(what, -34)
                   .arg(median(times[page]), 10, 'f', 1)
                   .arg(median(raws[page]), 9, 'f', 2)
                   .arg(pageOne, 0, 'f', 1)
                   .arg(pageOne > 0 ? median(times[page]) / pageOne : 0, 0, 'f', 2);
        out.flush();
    };
    jump(QStringLiteral("print jump to page 1"), 0);
    if (pages > 1000)
        jump(QStringLiteral("print jump to page 1000"), 999);
    else
        out << QStringLiteral("  print jump to page 1000            (%1 pages only)\n").arg(pages);
    jump(QStringLiteral("print jump to last page"), last);

    if (n <= 100000) {
        const QString pdf = cat.path(QStringLiteral("liste.pdf"));
        const Figure f = measure(dbs, [&] { rep->exportTo(ReportFormat::Pdf, pdf); }, fresh, 1);
        line(QStringLiteral("print: PDF export"), f, QStringLiteral("%1 pages, %2 KB; goal x4 of its statements").arg(pages).arg(QFileInfo(pdf).size() / 1024));

        // The prepared report saved with every page drawn into the file, then opened again without
        // the catalog: every record checked, page 1 painted.
        const QString saved = cat.path(QStringLiteral("liste.bnr"));
        const Figure save = measure(dbs, [&] { rep->savePrepared(saved); }, fresh, 1);
        line(QStringLiteral("print: save"), save, QStringLiteral("%1 pages, %2 KB").arg(pages).arg(QFileInfo(saved).size() / 1024));
        TfrReport opened;
        const Figure load = measure(dbs, [&] {
            opened.loadPrepared(saved);
            QImage img(opened.pages()->pixelSize(screenDpi), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter painter(&img);
            opened.pages()->paintPage(&painter, 0, screenDpi, screenDpi);
        }, {}, 1);
        line(QStringLiteral("print: load and page 1"), load, QStringLiteral("%1 pages").arg(opened.pageCount()));
    }
    if (n <= 10000) {
        // The other formats of the preview's export menu, in proportion to the PDF above (pictures
        // at the workstation's resolution, a TIFF in one file); their files removed after each.
        for (ReportFormat format : {ReportFormat::Xlsx, ReportFormat::Xml, ReportFormat::Ods, ReportFormat::Rtf,
                                    ReportFormat::DotMatrix, ReportFormat::Png, ReportFormat::Tiff, ReportFormat::Gif,
                                    ReportFormat::Bmp}) {
            const ReportFormatInfo& info = ReportFormatOf(format);
            const QString file = cat.path(QStringLiteral("liste.") + info.suffix);
            QStringList written;
            qint64 bytes = 0;
            const Figure f = measure(dbs, [&] { rep->exportTo(format, file, &written); }, [&] {
                for (const QString& w : std::as_const(written))
                    QFile::remove(w);
                fresh();
            }, 1);
            for (const QString& w : std::as_const(written)) {
                bytes += QFileInfo(w).size();
                QFile::remove(w);
            }
            line(QStringLiteral("print: %1 export").arg(info.id.toUpper()), f,
                 QStringLiteral("%1 files, %2 KB").arg(written.size()).arg(bytes / 1024));
        }
    }
}

// A list of the tool bar opened on this month from the main window, as the user opens it.
void openThisMonth(TfMainForm& f, const QList<QSqlDatabase>& dbs, const QString& what, const QString& button,
                   const QString& window, const std::function<QString()>& footer)
{
    const Figure fig = measure(dbs, [&] { QTest::mouseClick(f.toolButton(button), Qt::LeftButton); },
                               [&] { f.CloseMdiChildOfClass(window, true); });
    const QString goal = tinyGoal(fig);
    line(what, fig, footer() + (goal.isEmpty() ? QString() : QStringLiteral("; ") + goal));
}

void runSize(int n, bool print)
{
    out << QStringLiteral("\n== %1 bookings (load %2)\n").arg(n).arg(loadAverage());
    const QString file = cachedCatalog(n);
    if (file.isEmpty())
        return;
    TestCatalog cat(TestCatalog::Options{true, true, QString()});
    if (!cat.ok() || !loadBookings(cat, file)) {
        std::fprintf(stderr, "catalog: %s\n", qPrintable(cat.error()));
        return;
    }
    DMSTOK = &cat.dm();
    QSqlDatabase db = cat.Conn().db();
    const QList<QSqlDatabase> dbs{db, cat.Conn().readerDb()};
    ScriptedPrompter prompter;

    {
        // The tool bar's lists on this month: the rows of one month, from the date's index.
        TfMainForm f;
        f.StartUpOnShow = false;
        f.resize(1366, 768);
        f.show();
        QApplication::processEvents();
        openThisMonth(f, dbs, QStringLiteral("open this month"), QStringLiteral("Btn_RezerLis"), QStringLiteral("TFRezerLis"), [&] {
            auto* list = qobject_cast<TFRezerLis*>(f.findMdiChild(QStringLiteral("TFRezerLis")));
            return list ? list->stok->footerText(QStringLiteral("ADISOYADI")) : QString();
        });
        openThisMonth(f, dbs, QStringLiteral("open this month (cash book)"), QStringLiteral("Btn_KasaLis"), QStringLiteral("TFKasaLis"),
                      [&] { return QStringLiteral("%1 vouchers").arg(cat.dm().dataset(QStringLiteral("QKasa"))->model()->rowCount()); });
        f.CloseMdiChildOfClass(QStringLiteral("TFKasaLis"), true);
    }

    TFRezerLis w;
    w.resize(1300, 700);
    w.show();
    QApplication::processEvents();

    // List commands, each beside exactly the statements it ran.
    struct Command {
        QString what;
        std::function<void()> run;
    };
    const QList<Command> commands{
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
    for (const Command& c : commands) {
        const Figure f = measure(dbs, c.run);
        const QString goal = tinyGoal(f);
        line(c.what, f, w.stok->footerText(QStringLiteral("ADISOYADI")) + (goal.isEmpty() ? QString() : QStringLiteral("; ") + goal));
    }
    // A save's reload of "Tüm Liste" and the locate of its booking far down the list; then as the
    // list ran before its order was closed by the key.
    {
        SqlDataset* ds = w.QRezListe;
        auto locateFar = [&](const QString& what, int runs) {
            const int far = ds->rowCount() - 300;
            const QVariant key = ds->value(far, QStringLiteral("ID"));
            const Figure f = measure(dbs, [&] { cat.dm().RequeryAndLocate(ds, QStringLiteral("ID"), key); }, {}, runs);
            line(what, f, ds->currentRow() == far ? QStringLiteral("found") : QStringLiteral("NOT FOUND"));
        };
        w.AdvGlowButton2Click();
        const QStringList key = ds->keyFields();
        for (bool keyed : {true, false}) {
            ds->setKeyFields(keyed ? key : QStringList());
            const QString how = keyed ? QString() : QStringLiteral(", no key");
            w.stok->clearSort();
            // Without the key a locate numbers every row: at a million rows once is enough to see it.
            const int runs = n <= 100000 ? rounds() : keyed ? 3 : 1;
            locateFar(QStringLiteral("reload, locate a far row") + how, runs);
            w.stok->setSort(QStringLiteral("TOPLAM"), Qt::DescendingOrder);
            locateFar(QStringLiteral("  sorted by TOPLAM") + how, runs);
        }
        ds->setKeyFields(key);
        w.stok->clearSort();
    }
    line(QStringLiteral("name search 'zzz' (no match)"),
         measure(dbs, [&] { w.e_adi->setText(QStringLiteral("zzz")); }, [&] { w.e_adi->setText(QString()); }));
    // The balance recompute of the customer with most bookings.
    const QString code = cat.scalar(QStringLiteral("SELECT MKODU FROM B_Rez GROUP BY MKODU ORDER BY COUNT(*) DESC LIMIT 1")).toString();
    line(QStringLiteral("balance recompute"), measure(dbs, [&] { cat.dm().RecalcAccountBalances(code); }));

    // Excel export of every column of "Tüm Liste".
    w.AdvGlowButton2Click();
    for (const DataGrid::Column& c : w.stok->columns())
        w.stok->setColumnVisible(c.field, true);
    const QString xlsx = cat.path(QStringLiteral("liste.xlsx"));
    const Figure xl = measure(dbs, [&] {
        prompter.expectSaveFile(xlsx);
        w.stok->exportToExcel();
    }, {}, n <= 100000 ? rounds() : 1);
    line(QStringLiteral("Excel export, every column"), xl,
         QStringLiteral("%1 columns, %2 MB").arg(w.stok->visibleFields().size()).arg(QFileInfo(xlsx).size() >> 20));
    QFile::remove(xlsx);

    if (print)
        printBench(cat, w, n);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterReservationWindows();
    RegisterAccountWindows();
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

// The reservation list's print taken apart into its phases, for a profiler: page 1 (prepared,
// counted to page 1, painted at 96 dpi), all pages counted, the PDF export, every page painted
// at 96 dpi, and the report saved with its pages. The PDF less the painted pages is what the PDF
// writer itself costs.
//   bench_printphases [bookings] [phase: count|pdf|raster|save|all] [runs]   (default 10000 all 1)
// Reads the catalogs bench_scale generates (BANKET_BENCH_DIR, else bench-data/ beside it).
#include "accounts/RegisterWindows.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/DataModule.h"
#include "core/SqlDataset.h"
#include "core/report/ReportPages.h"
#include "core/report/TfrReport.h"
#include "reservations/RegisterWindows.h"
#include "reservations/forms/RezerLis.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Builds the same path and file name that bench_scale's catalog cache writes, from
// BANKET_BENCH_DIR or else bench-data beside the executable, so a catalog generated there for n
// bookings is found here.
QString catalogFile(int n)
{
    QString dir = qEnvironmentVariable("BANKET_BENCH_DIR");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data");
    return QStringLiteral("%1/bookings_%2_hallfill.sqlite").arg(dir).arg(n);
}

// Replaces the test catalog's bookings, customers, vouchers and departments with the generated
// file's copies. The result is false when the ATTACH fails, else that of the final ANALYZE.
bool copyBookings(TestCatalog& cat, const QString& file)
{
    QSqlQuery q(cat.Conn().db());
    if (!q.exec(QStringLiteral("ATTACH DATABASE '%1' AS src").arg(file)))
        return false;
    // The delete and insert of all four tables run in one transaction and are committed together.
    cat.Conn().db().transaction();
    for (const char* t : {"B_Rez", "B_CariKart", "B_Kasa", "DEPARTMAN"}) {
        q.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        q.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM src.%1").arg(QLatin1String(t)));
    }
    cat.Conn().db().commit();
    q.exec(QStringLiteral("DETACH DATABASE src"));
    // ANALYZE after the copy, so that the query planner's statistics describe the copied rows.
    return q.exec(QStringLiteral("ANALYZE"));
}

} // namespace

int main(int argc, char** argv)
{
    // Forced to offscreen, so the benchmark runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterReservationWindows();
    RegisterAccountWindows();
    const int n = argc > 1 ? atoi(argv[1]) : 10000;
    const QString phase = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("all");
    // At least one run: a runs argument of 0 or non-numeric text gives atoi 0, raised to 1.
    const int runs = argc > 3 ? std::max(1, atoi(argv[3])) : 1;
    const QString file = catalogFile(n);
    // Fails early when bench_scale has not yet generated the catalog for this size.
    if (!QFileInfo::exists(file)) {
        std::fprintf(stderr, "%s missing: run bench_scale %d first\n", qPrintable(file), n);
        return 1;
    }
    TestCatalog cat(TestCatalog::Options{true, true, QString()});
    DMSTOK = &cat.dm();
    if (!copyBookings(cat, file)) {
        std::fprintf(stderr, "cannot copy the bookings of %s\n", qPrintable(file));
        return 1;
    }
    QTemporaryDir out;
    ScriptedPrompter prompter;
    TFRezerLis w;
    w.show();
    QApplication::processEvents();
    w.AdvGlowButton2Click(); // every booking
    // Draws one page into a white ARGB image at 96 dpi, as the preview shows it. The image is
    // thrown away; only the time counts.
    auto paint = [](const ReportPages* pages, int page) {
        QImage img(pages->pixelSize(96), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        pages->paintPage(&p, page, 96, 96);
    };
    QElapsedTimer t;
    // Each run builds a fresh report from 2.fr3 bound to the list's QRezListe, so no pages
    // prepared in an earlier run are reused.
    for (int i = 0; i < runs; ++i) {
        TfrReport rep;
        rep.loadFromFile(QStringLiteral(BANKET_RAPOR_DIR "/2.fr3"));
        rep.setDatasets(DataModuleReportSources(cat.dm()));
        rep.addDataset(QStringLiteral("QRezListe"), ReportSource::fromDataset(w.QRezListe));
        // Started after loading, so "page 1" covers only the prepare, the count up to page 1 and
        // its painting.
        t.start();
        rep.prepare();
        rep.pages()->countThrough(0);
        paint(rep.pages(), 0);
        const double first = t.nsecsElapsed() / 1e6;
        // A phase not chosen stays 0 in the printed line.
        double count = 0, pdf = 0, raster = 0, save = 0;
        if (phase == QLatin1String("count") || phase == QLatin1String("all")) {
            t.start();
            rep.pages()->pageCount();
            count = t.nsecsElapsed() / 1e6;
        }
        if (phase == QLatin1String("pdf") || phase == QLatin1String("all")) {
            t.start();
            rep.exportTo(ReportFormat::Pdf, out.filePath(QStringLiteral("liste.pdf")));
            pdf = t.nsecsElapsed() / 1e6;
        }
        if (phase == QLatin1String("raster") || phase == QLatin1String("all")) {
            // Counted before the timer starts, so that with phase raster alone the count of all
            // pages stays out of the painting figure.
            const int pages = rep.pages()->pageCount();
            t.start();
            for (int page = 0; page < pages; ++page)
                paint(rep.pages(), page);
            raster = t.nsecsElapsed() / 1e6;
        }
        if (phase == QLatin1String("save") || phase == QLatin1String("all")) {
            t.start();
            rep.savePrepared(out.filePath(QStringLiteral("liste.bnr")));
            save = t.nsecsElapsed() / 1e6;
        }
        std::printf("%d pages: page 1 %.1f ms, count %.1f ms, PDF %.1f ms, every page painted %.1f ms, saved %.1f ms\n",
                    rep.pages()->pageCount(), first, count, pdf, raster, save);
    }
    return 0;
}

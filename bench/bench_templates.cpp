// Hostile templates: how long each takes to be read, prepared, laid out up to page 1 and cut into
// all its pages, and what the pages cost each. The limits of the template checks are set from these
// figures: what passes them must lay out in under 2 s a page.
//   bench_templates                 every case at the sizes around its limit
//   bench_templates <case> <n>...   one case at the sizes given
//   bench_templates --raw ...       the markup laid out past the template checks
// Cases: paragraphs, rows (plain paragraphs or table rows up to the size cap), tables (nested
// tables), tables2 (nested, two cells a level), siblings (tables nested n deep, side by side up to
// the size cap), grid (rows of 20 cells of tables nested n deep), gridtight (the same without
// borders), divs, lists, quotes, inline (unclosed <b><i>), inlineclosed (<b><i> nested and closed),
// inlinefill (closed <b><i> n deep up to the size cap), empty (empty spans), ifs (nested if
// blocks), comments (many comments), bands (many bands), spans (colspan n), rowspans (rowspan n),
// cells (a row of n cells), tablecells (a table of n cells, five to a row), spanfill (tables of one
// cell spanning n columns up to the size cap), rowofspans (a row of n cells spanning 100 columns),
// spanrows (rows of a cell spanning n columns and n rows up to the size cap), bandspans (a band of
// 1,000 rows of a cell n by n), bandrowspans (the same, n rows high), bandmany (the same, ten cells
// n rows high), longword, longpara, longcell, longparacell (a paragraph or a cell of n KB, one word
// or short words), longvalue (a field holding one word of n KB), pictures (n different pictures of
// 4096 x 4096), fontsize (a letter at n pt), imgsize (an image n pixels wide).
// Each line: the times, the most memory the process held so far, the pictures decoded and the
// problems met (values cut, pictures left out).
#include "core/db/AppPaths.h"
#include "core/report/ReportExport.h"
#include "core/report/ReportPages.h"
#include "core/report/ReportResources.h"
#include "core/report/TemplateLimits.h"
#include "core/report/TfrReport.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <sys/resource.h>

namespace {

QTextStream out(stdout);

QString tables(int n, const QString& cell)
{
    return QStringLiteral("<table border=1><tr><td>%1").arg(cell).repeated(n) + QStringLiteral("x")
        + QStringLiteral("</td></tr></table>").repeated(n);
}

QString nested(const QString& open, const QString& close, int n)
{
    return open.repeated(n) + QStringLiteral("x") + close.repeated(n);
}

// A picture of 4096 x 4096 in rapor/, different from the others (its name), made when first asked.
QString bigPicture(int i)
{
    const QString name = QStringLiteral("big%1.png").arg(i);
    const QString path = AppPaths::exeFile(QStringLiteral("rapor/") + name);
    if (!QFileInfo::exists(path)) {
        QImage image(4096, 4096, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 200, 200));
        QPainter(&image).drawText(100, 100, name);
        image.save(path);
    }
    return name;
}

// Copies of part up to the size cap.
QString fill(const QString& part)
{
    const qsizetype copies = std::max<qsizetype>(1, (TfrReport::MaxTemplateBytes - 100) / part.toUtf8().size());
    return part.repeated(copies);
}

QString makeCase(const QString& name, int n)
{
    if (name == QLatin1String("tables"))
        return tables(n, {});
    if (name == QLatin1String("tables2"))
        return tables(n, QStringLiteral("a</td><td>"));
    if (name == QLatin1String("siblings"))
        return fill(tables(n, {}) + QLatin1Char('\n'));
    if (name == QLatin1String("paragraphs"))
        return fill(QStringLiteral("<p>Bir paragraf metni, birkaç kelime.</p>\n"));
    if (name == QLatin1String("rows"))
        return QStringLiteral("<table border=1>") + fill(QStringLiteral("<tr><td>bir</td><td>iki</td><td>üç</td></tr>\n"))
            + QStringLiteral("</table>");
    if (name == QLatin1String("divs"))
        return nested(QStringLiteral("<div>"), QStringLiteral("</div>"), n);
    if (name == QLatin1String("lists"))
        return nested(QStringLiteral("<ul><li>"), QStringLiteral("</li></ul>"), n);
    if (name == QLatin1String("quotes"))
        return nested(QStringLiteral("<blockquote>"), QStringLiteral("</blockquote>"), n);
    if (name == QLatin1String("inline"))
        return QStringLiteral("<b><i>").repeated(n) + QStringLiteral("x");
    if (name == QLatin1String("inlinefill"))
        return fill(nested(QStringLiteral("<b><i>"), QStringLiteral("</i></b>"), n / 2) + QLatin1Char('\n'));
    if (name == QLatin1String("grid")) // rows of 20 cells, each holding tables nested n - 1 deep
        return fill(QStringLiteral("<table><tr>") + (QStringLiteral("<td>") + tables(n - 1, {}) + QStringLiteral("</td>")).repeated(20)
                    + QStringLiteral("</tr></table>\n"));
    if (name == QLatin1String("gridtight")) // the same without borders or padding, rows as low as they go
        return fill(QStringLiteral("<table cellspacing=0 cellpadding=0><tr>")
                    + (QStringLiteral("<td>") + tables(n - 1, {}).replace(QStringLiteral(" border=1"), QStringLiteral(" cellspacing=0 cellpadding=0")) + QStringLiteral("</td>")).repeated(20)
                    + QStringLiteral("</tr></table>\n"));
    if (name == QLatin1String("empty"))
        return fill(QStringLiteral("<span></span>"));
    if (name == QLatin1String("inlineclosed"))
        return nested(QStringLiteral("<b><i>"), QStringLiteral("</i></b>"), n);
    if (name == QLatin1String("ifs"))
        return nested(QStringLiteral("<!-- if T.\"A\" -->\n"), QStringLiteral("<!-- /if -->\n"), n);
    if (name == QLatin1String("comments"))
        return fill(QStringLiteral("<!-- x -->\n"));
    if (name == QLatin1String("bands"))
        return fill(QStringLiteral("<!-- band T --><!-- /band -->\n"));
    if (name == QLatin1String("spans"))
        return QStringLiteral("<table border=1><tr><td colspan=%1>x</td></tr><tr><td>y</td></tr></table>").arg(n);
    if (name == QLatin1String("rowspans"))
        return QStringLiteral("<table border=1><tr><td rowspan=%1>x</td><td>y</td></tr><tr><td>z</td></tr></table>").arg(n);
    if (name == QLatin1String("cells")) // one row of n cells
        return QStringLiteral("<table border=1><tr>") + QStringLiteral("<td>x</td>").repeated(n) + QStringLiteral("</tr></table>");
    if (name == QLatin1String("spanfill"))
        return fill(QStringLiteral("<table border=1><tr><td colspan=%1>x</td></tr></table>\n").arg(n));
    if (name == QLatin1String("fontsize"))
        return QStringLiteral("<p style=\"font-size:%1pt\">W</p>").arg(n);
    if (name == QLatin1String("bandrowspans")) // a band of rows, each with a cell n rows high
        return QStringLiteral("<table border=1><!-- band T --><tr><td rowspan=%1>[T.\"A\"]</td><td>y</td></tr><!-- /band --></table>").arg(n);
    if (name == QLatin1String("bandspans")) // the same, n rows high and n columns wide
        return QStringLiteral("<table border=1><!-- band T --><tr><td colspan=%1 rowspan=%1>[T.\"A\"]</td><td>y</td></tr><!-- /band --></table>").arg(n);
    if (name == QLatin1String("bandmany")) // a band row of ten cells, each n rows high
        return QStringLiteral("<table border=1><!-- band T --><tr>") + QStringLiteral("<td rowspan=%1>[T.\"A\"]</td>").arg(n).repeated(10)
            + QStringLiteral("<td>y</td></tr><!-- /band --></table>");
    if (name == QLatin1String("tablecells")) // a table of n cells, five to a row
        return QStringLiteral("<table border=1>") + QStringLiteral("<tr><td>bir</td><td>iki</td><td>üç</td><td>dört</td><td>beş</td></tr>\n").repeated(n / 5)
            + QStringLiteral("</table>");
    if (name == QLatin1String("rowofspans")) // one row of n cells, each 100 columns wide
        return QStringLiteral("<table border=1><tr>") + QStringLiteral("<td colspan=100>x</td>").repeated(n) + QStringLiteral("</tr></table>");
    if (name == QLatin1String("spanrows")) // rows of a cell n rows high and n columns wide, up to the size cap
        return QStringLiteral("<table border=1>") + fill(QStringLiteral("<tr><td colspan=%1 rowspan=%1>x</td></tr>\n").arg(n))
            + QStringLiteral("</table>");
    if (name == QLatin1String("longword")) // one word of n KB in a paragraph
        return QStringLiteral("<p>%1</p>").arg(QString(n * 1024, QLatin1Char('x')));
    if (name == QLatin1String("longpara")) // one paragraph of n KB of short words
        return QStringLiteral("<p>%1</p>").arg(QStringLiteral("abcdefg ").repeated(n * 128));
    if (name == QLatin1String("longparacell")) // the same in a table cell
        return QStringLiteral("<table border=1><tr><td>a</td><td>%1</td></tr></table>").arg(QStringLiteral("abcdefg ").repeated(n * 128));
    if (name == QLatin1String("longcell")) // one word of n KB in a table cell
        return QStringLiteral("<table border=1><tr><td>a</td><td>%1</td></tr></table>").arg(QString(n * 1024, QLatin1Char('x')));
    if (name == QLatin1String("longvalue")) // a field whose value is one word of n KB, in a band's cell
        return QStringLiteral("<table border=1><!-- band W --><tr><td>[W.\"A\"]</td></tr><!-- /band --></table>");
    if (name == QLatin1String("pictures")) { // n different pictures of 4096 x 4096
        QString html;
        for (int i = 0; i < n; ++i)
            html += QStringLiteral("<img src=\"%1\" width=100 height=100>").arg(bigPicture(i));
        return html;
    }
    if (name == QLatin1String("imgsize"))
        return QStringLiteral("<img src=\"logo.png\" width=%1 height=%1>").arg(n);
    return {};
}

struct Times {
    double parse = 0, prepare = 0, first = 0, all = 0, pdf = 0;
    int pages = 0;
    QString refused;
    qint64 pictureBytes = 0;
    int problems = 0;
};

QString pdfPath;

// The most memory the process has held so far.
long peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// raw: the markup laid out as it stands, past the template checks (to see what Qt makes of it).
Times measure(const QString& name, int n, const QString& source, bool raw)
{
    Times r;
    TfrReport report;
    // The cases of bands repeat their row a thousand times; a long value is one row of one word.
    QList<QVariantList> rows;
    for (int i = 1; i <= (name.startsWith(QLatin1String("band")) ? 1000 : 2); ++i)
        rows << QVariantList{i};
    report.addDataset(QStringLiteral("T"), ReportSource::fromRows({QStringLiteral("A")}, rows));
    if (name == QLatin1String("longvalue"))
        report.addDataset(QStringLiteral("W"), ReportSource::fromRows({QStringLiteral("A")}, {{QString(n * 1024, QLatin1Char('x'))}}));
    QElapsedTimer t;
    t.start();
    ReportTemplate tpl;
    QString error;
    const bool ok = raw ? true : ParseReportTemplate(source, &tpl, &error);
    if (raw)
        tpl.body << TemplateNode{TemplateNode::Kind::Text, source};
    r.parse = ms(t);
    if (!ok) {
        r.refused = error;
        return r;
    }
    t.restart();
    ReportRenderInput in;
    in.sources = report.datasets();
    const RenderedReport rendered = RenderReport(tpl, in);
    auto owned = std::make_unique<ReportPages>(rendered);
    r.prepare = ms(t);
    t.restart();
    ReportPages* pages = owned.get();
    pages->countThrough(0);
    QImage page(pages->pixelSize(96), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        pages->paintPage(&p, 0, 96, 96);
    }
    r.first = ms(t);
    t.restart();
    r.pages = pages->pageCount();
    r.all = ms(t);
    t.restart();
    error.clear();
    ExportReport(*pages, rendered, ReportFormat::Pdf, pdfPath, &error);
    r.pdf = ms(t);
    r.pictureBytes = pages->pictures().bytesDecoded();
    r.problems = int(rendered.problemsSoFar().size() + pages->pictures().problems().size());
    return r;
}

bool raw = false;

void run(const QString& name, int n)
{
    const QString source = makeCase(name, n);
    if (source.isEmpty()) {
        out << "unknown case " << name << Qt::endl;
        return;
    }
    const Times t = measure(name, n, source, raw);
    out << QStringLiteral("%1 %2 (%3 KB): ").arg(name).arg(n).arg(source.toUtf8().size() / 1024);
    if (!t.refused.isEmpty())
        out << QStringLiteral("refused in %1 ms: %2").arg(t.parse, 0, 'f', 1).arg(t.refused) << Qt::endl;
    else
        out << QStringLiteral("parse %1 ms, prepare %2 ms, page 1 %3 ms, all %4 pages %5 ms (%6 ms a page), PDF %7 ms, "
                              "at most %8 MB, pictures %9 MB, %10 problems")
                   .arg(t.parse, 0, 'f', 1)
                   .arg(t.prepare, 0, 'f', 1)
                   .arg(t.first, 0, 'f', 1)
                   .arg(t.pages)
                   .arg(t.all, 0, 'f', 1)
                   .arg((t.first + t.all) / std::max(1, t.pages), 0, 'f', 1)
                   .arg(t.pdf, 0, 'f', 1)
                   .arg(peakMegabytes())
                   .arg(t.pictureBytes / (1024 * 1024))
                   .arg(t.problems)
            << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppPaths::setExeDir(dir.path());
    pdfPath = dir.filePath(QStringLiteral("bench.pdf"));
    {
        QImage logo(400, 200, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        QDir(dir.path()).mkpath(QStringLiteral("rapor"));
        logo.save(dir.filePath(QStringLiteral("rapor/logo.png")));
    }
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == QLatin1String("--raw")) {
        raw = true;
        args.removeFirst();
    }
    // Fonts and the layout's first use are paid for once, before any case is timed.
    measure(QStringLiteral("warm"), 1, QStringLiteral("<table border=1><tr><td>x</td></tr></table>"), false);
    if (args.size() >= 2) {
        for (int i = 1; i < args.size(); ++i)
            run(args[0], args[i].toInt());
        return 0;
    }
    const QList<QPair<QString, QList<int>>> all{
        {QStringLiteral("paragraphs"), {1}},
        {QStringLiteral("rows"), {1}},
        {QStringLiteral("tables"), {MaxTableNesting, MaxTableNesting + 1, 25}},
        {QStringLiteral("tables2"), {MaxTableNesting}},
        {QStringLiteral("siblings"), {MaxTableNesting}},
        {QStringLiteral("grid"), {MaxTableNesting}},
        {QStringLiteral("gridtight"), {MaxTableNesting}},
        {QStringLiteral("divs"), {MaxTemplateNesting}},
        {QStringLiteral("lists"), {MaxTemplateNesting / 2}},
        {QStringLiteral("inline"), {MaxTemplateNesting / 2, 10000, 100000}},
        {QStringLiteral("inlinefill"), {MaxTemplateNesting}},
        {QStringLiteral("empty"), {1}},
        {QStringLiteral("ifs"), {MaxTemplateNesting, 20000}},
        {QStringLiteral("comments"), {1}},
        {QStringLiteral("bands"), {1}},
        {QStringLiteral("bandspans"), {10, MaxCellSpan}},
        {QStringLiteral("bandrowspans"), {MaxCellSpan, 10000}},
        {QStringLiteral("bandmany"), {MaxCellSpan / 10, MaxCellSpan / 10 + 1}},
        {QStringLiteral("spanrows"), {2, 10}},
        {QStringLiteral("longword"), {MaxTextRun / 1024, 1900}},
        {QStringLiteral("longcell"), {MaxTextRun / 1024, 1900}},
        {QStringLiteral("longvalue"), {1900, 10000}},
        {QStringLiteral("pictures"), {40}},
    };
    for (const auto& c : all)
        for (int n : c.second)
            run(c.first, n);
    return 0;
}

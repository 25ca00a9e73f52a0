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
// blocks), comments (many comments), bands (many bands), spans (colspan n), rowspans (rowspan n), cells (a row of n cells), spanfill (tables of one cell spanning
// n columns up to the size cap), fontsize (a letter at
// n pt), imgsize (an image n pixels wide).
#include "core/db/AppPaths.h"
#include "core/report/ReportPages.h"
#include "core/report/TemplateLimits.h"
#include "core/report/TfrReport.h"
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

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
    if (name == QLatin1String("imgsize"))
        return QStringLiteral("<img src=\"logo.png\" width=%1 height=%1>").arg(n);
    return {};
}

struct Times {
    double parse = 0, prepare = 0, first = 0, all = 0;
    int pages = 0;
    QString refused;
};

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// raw: the markup laid out as it stands, past the template checks (to see what Qt makes of it).
Times measure(const QString& source, bool raw)
{
    Times r;
    TfrReport report;
    report.addDataset(QStringLiteral("T"), ReportSource::fromRows({QStringLiteral("A")}, {{1}, {2}}));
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
    const Times t = measure(source, raw);
    out << QStringLiteral("%1 %2 (%3 KB): ").arg(name).arg(n).arg(source.toUtf8().size() / 1024);
    if (!t.refused.isEmpty())
        out << QStringLiteral("refused in %1 ms: %2").arg(t.parse, 0, 'f', 1).arg(t.refused) << Qt::endl;
    else
        out << QStringLiteral("parse %1 ms, prepare %2 ms, page 1 %3 ms, all %4 pages %5 ms (%6 ms a page)")
                   .arg(t.parse, 0, 'f', 1)
                   .arg(t.prepare, 0, 'f', 1)
                   .arg(t.first, 0, 'f', 1)
                   .arg(t.pages)
                   .arg(t.all, 0, 'f', 1)
                   .arg((t.first + t.all) / std::max(1, t.pages), 0, 'f', 1)
            << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    AppPaths::setExeDir(dir.path());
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
    };
    for (const auto& c : all)
        for (int n : c.second)
            run(c.first, n);
    return 0;
}

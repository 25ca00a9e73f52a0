// Long reports laid out a page at a time: rows streamed from their query, the band's table header
// on every page, no row lost or doubled at a page break, totals on the last page, rows taller
// than a page, empty lists, and long work that the user cancels.
#include "common/BookingGenerator.h"
#include "common/PaintedText.h"
#include "common/RowsReadWatch.h"
#include "common/StatementTrace.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/SqlDataset.h"
#include "core/report/DatasetRows.h"
#include "core/report/ReportFonts.h"
#include "core/report/ReportPages.h"
#include "core/report/ReportRenderer.h"
#include "core/report/ShapeRecording.h"
#include "core/report/TfrReport.h"
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QDialog>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

namespace {

const QString kListTemplate = QStringLiteral(
    "<!-- page size=A4 orientation=portrait margins=10 fontsize=9 -->\n"
    "<!-- pagefooter --><p>Sayfa [PAGE] / [PAGES]</p><!-- /pagefooter -->\n"
    "<h2>REZERVASYONLAR</h2>\n"
    "<table border=\"1\" cellspacing=\"0\" width=\"100%\"><thead><tr><th>Sıra</th><th>No</th><th>Adı</th><th>Toplam</th></tr></thead>\n"
    "<!-- band L --><tr><td>[LINE]</td><td>[L.\"ID\"]</td><td>[L.\"ADISOYADI\"]</td><td>[L.\"TOPLAM\":money]</td></tr><!-- /band -->\n"
    "<tr><td colspan=\"3\">Kayıt: [COUNT(L)]</td><td>[SUM(L.\"TOPLAM\"):money]</td></tr>\n"
    "</table>\n");

// The same list with the name behind a condition: rows that are not plain text are laid out as
// documents rather than drawn row by row.
const QString kFlowTemplate = QString(kListTemplate).replace(
    QStringLiteral("<td>[L.\"ADISOYADI\"]</td>"), QStringLiteral("<td><!-- if L.\"ID\" -->[L.\"ADISOYADI\"]<!-- /if --></td>"));

// The list drawn row by row and laid out as documents: both must give the same pages' content.
void bothLayouts()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("rows drawn") << kListTemplate;
    QTest::newRow("rows laid out") << kFlowTemplate;
}

RenderedReport render(const QString& source, const ReportSources& sources)
{
    ReportTemplate tpl;
    QString error;
    if (!ParseReportTemplate(source, &tpl, &error))
        qFatal("%s", qPrintable(error));
    ReportRenderInput in;
    in.sources = sources;
    return RenderReport(tpl, in);
}

// The [LINE] numbers of the band rows on a page, in order.
QList<int> linesOn(const QString& pageText)
{
    QList<int> r;
    static const QRegularExpression row(QStringLiteral("^(\\d+)\\t"), QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(pageText); it.hasNext();)
        r << it.next().captured(1).toInt();
    return r;
}

// every: each every-th row has a name that wraps over several lines.
ReportSource rowsOf(int count, int tallRow = -1, int every = 0)
{
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i)
        rows << QVariantList{i + 1,
                             i == tallRow ? QStringLiteral("uzun\n").repeated(150).prepend(QStringLiteral("Ad "))
                             : every > 0 && i % every == 3 ? QStringLiteral("Ad %1 ").arg(i + 1) + QStringLiteral("çok uzun bir isim ").repeated(12)
                                                           : QStringLiteral("Ad %1").arg(i + 1),
                             10.0};
    return ReportSource::fromRows({QStringLiteral("ID"), QStringLiteral("ADISOYADI"), QStringLiteral("TOPLAM")}, rows);
}

} // namespace

class TestReportPages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void longListStreamsPageByPage_data();
    void longListStreamsPageByPage();
    void paintedRowsMatchTheirPages_data();
    void countAskedWhileCuttingWaits();
    void keyedRowsReadFromAKeptPlace();
    void onlyTheFieldsNamedAreRead();
    void paintedRowsMatchTheirPages();
    void rowTallerThanAPage();
    void whatFollowsTheRows_data();
    void whatFollowsTheRows();
    void emptyList();
    void totalsWiderThanTheRows();
    void cancelledPrintLeavesNoFile_data();
    void cancelledPrintLeavesNoFile();
    void keptTableStaysWhole_data();
    void keptTableStaysWhole();
    void keptTableTallerThanAPage();
    void rowBordersGatheredForAPdf();
    void standInFonts_data();
    void standInFonts();
    void pagesAskForAnInstalledFont();
};

void TestReportPages::longListStreamsPageByPage_data()
{
    // A list closed by its key is read from the first row of a page; any other forward.
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("keyed");
    QTest::newRow("rows drawn") << kListTemplate << false;
    QTest::newRow("rows laid out") << kFlowTemplate << false;
    QTest::newRow("rows drawn, keyed") << kListTemplate << true;
    QTest::newRow("rows laid out, keyed") << kFlowTemplate << true;
}

void TestReportPages::longListStreamsPageByPage()
{
    QFETCH(QString, source);
    QFETCH(bool, keyed);
    TestCatalog cat{TestCatalog::Options{true, true, QString()}};
    QVERIFY2(cat.ok(), qPrintable(cat.error()));
    QString error;
    QVERIFY2(GenerateBookings(cat.Conn().db(), 700, &error, 3), qPrintable(error));
    SqlDataset ds(QStringLiteral("L"), &cat.Conn(), QStringLiteral("SELECT ID, ADISOYADI, TOPLAM FROM B_Rez ORDER BY ID"));
    if (keyed)
        ds.setKeyFields({QStringLiteral("ID")});
    QVERIFY(ds.open());
    const int total = cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt();
    QVERIFY(total >= 700);

    ReportPages pages(render(source, {{QStringLiteral("L"), ReportSource::fromDataset(&ds)}}));
    const int count = pages.pageCount();
    QVERIFY2(count > 5, qPrintable(QString::number(count)));
    // The rows came through a cursor of their own: the list's model kept only its first page.
    QVERIFY(ds.model()->cachedRowCount() < total);

    QList<int> lines;
    for (int i = 0; i < count; ++i) {
        const QString text = pages.pageText(i);
        QVERIFY2(text.contains(QStringLiteral("Sıra\tNo\tAdı\tToplam\n")), qPrintable(QStringLiteral("page %1").arg(i + 1)));
        QCOMPARE(text.contains(QStringLiteral("REZERVASYONLAR")), i == 0);
        QCOMPARE(text.contains(QStringLiteral("Kayıt:")), i == count - 1);
        const QList<int> on = linesOn(text);
        QVERIFY2(!on.isEmpty() || i == count - 1, qPrintable(QStringLiteral("page %1 has no rows").arg(i + 1)));
        lines << on;
    }
    // Every row once, in order, across the page breaks.
    QCOMPARE(lines.size(), total);
    for (int i = 0; i < total; ++i)
        QCOMPARE(lines[i], i + 1);
    // The last row's data and the totals of the whole list.
    const QString last = pages.pageText(count - 1);
    const QString lastId = cat.scalar(QStringLiteral("SELECT MAX(ID) FROM B_Rez")).toString();
    QVERIFY(last.contains(QStringLiteral("%1\t%2\t").arg(total).arg(lastId)));
    const double sum = cat.scalar(QStringLiteral("SELECT SUM(TOPLAM) FROM B_Rez")).toDouble();
    QVERIFY2(last.contains(QStringLiteral("Kayıt: %1\t%2").arg(total).arg(FormatReportValue(sum, QStringLiteral("money")))),
             qPrintable(last.right(200)));
    // A page painted out of order shows the same rows as in order.
    const QString middle = pages.pageText(count / 2);
    for (int other : {0, count / 4, count * 3 / 4, count - 1})
        pages.pageText(other);
    QCOMPARE(pages.pageText(count / 2), middle);
}

void TestReportPages::countAskedWhileCuttingWaits()
{
    // A progress window lets events in while pages are cut, and a preview counts its pages on a
    // timer: a count asked for meanwhile leaves the cut running alone.
    const ReportSources rows{{QStringLiteral("L"), rowsOf(300)}};
    ReportPages whole(render(kListTemplate, rows));
    const int n = whole.pageCount();
    ReportPages pages(render(kListTemplate, rows));
    int askedMeanwhile = -1;
    QVERIFY(pages.paginate([&](int, int) {
        if (askedMeanwhile < 0) {
            pages.countOn({});
            askedMeanwhile = pages.pagesKnown();
        }
        return true;
    }));
    QVERIFY2(askedMeanwhile < n, qPrintable(QString::number(askedMeanwhile)));
    QCOMPARE(pages.pageCount(), n);
    for (int i = 0; i < n; ++i)
        QCOMPARE(pages.pageText(i), whole.pageText(i));
}

void TestReportPages::keyedRowsReadFromAKeptPlace()
{
    // A list longer than the rows kept in memory, read through once as a count of pages does,
    // the first row of every thirtieth row kept as a page's start.
    TestCatalog cat{TestCatalog::Options{true, true, QString()}};
    QVERIFY2(cat.ok(), qPrintable(cat.error()));
    QString error;
    QVERIFY2(GenerateBookings(cat.Conn().db(), 3000, &error, 3), qPrintable(error));
    // Days shared by several bookings: the key keeps them apart.
    const QString sql = QStringLiteral("SELECT ID, ADISOYADI, TARIH FROM B_Rez ORDER BY TARIH DESC");
    for (bool keyed : {true, false}) {
        SqlDataset ds(QStringLiteral("L"), &cat.Conn(), sql);
        if (keyed)
            ds.setKeyFields({QStringLiteral("ID")});
        QVERIFY(ds.open());
        QStringList all; // every row as the list orders it
        QSqlQuery q(cat.Conn().db());
        QVERIFY(q.exec(ds.effectiveSql()));
        while (q.next())
            all << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        DatasetRows rows(&ds);
        QCOMPARE(rows.rowCount(), int(all.size()));
        for (int r = 0; r < rows.rowCount(); ++r) {
            QCOMPARE(rows.value(r, 0).toString() + QLatin1Char(' ') + rows.value(r, 1).toString(), all[r]);
            if (r % 30 == 0)
                rows.keepPlace(r);
        }
        // A page far back: from its kept first row in one statement of its own rows; a row between
        // kept ones from the nearest before it. (Without a key the list is read again from its
        // start, on a connection of its own.)
        RowsReadWatch main(cat.Conn().db()), reader(cat.Conn().readerDb());
        rows.readAhead(300, 330);
        for (int r = 300; r < 330; ++r)
            QCOMPARE(rows.value(r, 0).toString() + QLatin1Char(' ') + rows.value(r, 1).toString(), all[r]);
        QCOMPARE(rows.value(612, 1).toString(), all[612].section(QLatin1Char(' '), 1));
        if (keyed) {
            QCOMPARE(main.statements() + reader.statements(), 2);
            QVERIFY2(main.rows() + reader.rows() < 200, qPrintable(QString::number(main.rows() + reader.rows())));
        }
    }
}

void TestReportPages::onlyTheFieldsNamedAreRead()
{
    // A report names two fields of a list of many: its rows are read with those two alone, and a
    // field it did not name is still read right (with every field, from then on).
    TestCatalog cat{TestCatalog::Options{true, true, QString()}};
    QVERIFY2(cat.ok(), qPrintable(cat.error()));
    QString error;
    QVERIFY2(GenerateBookings(cat.Conn().db(), 1200, &error, 5), qPrintable(error));
    for (bool keyed : {true, false}) {
        SqlDataset ds(QStringLiteral("L"), &cat.Conn(), QStringLiteral("SELECT * FROM B_Rez ORDER BY TARIH"));
        if (keyed)
            ds.setKeyFields({QStringLiteral("ID")});
        QVERIFY(ds.open());
        QSqlQuery q(cat.Conn().db());
        QVERIFY(q.exec(ds.effectiveSql()));
        QList<QVariantList> all;
        while (q.next())
            all << QVariantList{q.value(QStringLiteral("ID")), q.value(QStringLiteral("ADISOYADI")), q.value(QStringLiteral("TOPLAM"))};
        const int id = ds.fieldIndex(QStringLiteral("ID")), name = ds.fieldIndex(QStringLiteral("ADISOYADI")),
                  total = ds.fieldIndex(QStringLiteral("TOPLAM"));
        const ReportSource src = ReportSource::fromDataset(&ds);
        src.readFields({QStringLiteral("ADISOYADI"), QStringLiteral("ID")});
        {
            StatementTrace trace({cat.Conn().db(), cat.Conn().readerDb()}, cat.Conn().readerDb());
            for (int r = 0; r < all.size(); ++r) {
                QCOMPARE(src.value(r, name), all[r][1]);
                QCOMPARE(src.value(r, id), all[r][0]);
            }
            // (A list without a key is read forward with the cursor the exports use.)
            const QList<StatementTrace::Statement> read = trace.statements();
            QVERIFY(!read.isEmpty());
            for (const StatementTrace::Statement& s : read)
                if (keyed && !s.sql.contains(QStringLiteral("COUNT(")))
                    QVERIFY2(!s.sql.contains(QStringLiteral("FLT.*")) && !s.sql.contains(QStringLiteral("TOPLAM")), qPrintable(s.sql));
        }
        for (int r : {5, int(all.size()) - 1, 700})
            QCOMPARE(src.value(r, total), all[r][2]);
        QCOMPARE(src.value(3, name), all[3][1]);
    }
}

void TestReportPages::paintedRowsMatchTheirPages_data() { bothLayouts(); }

void TestReportPages::paintedRowsMatchTheirPages()
{
    // Every seventh name wraps over several lines: the pages make room for them.
    QFETCH(QString, source);
    const int total = 260;
    ReportPages pages(render(source, {{QStringLiteral("L"), rowsOf(total, -1, 7)}}));
    const int count = pages.pageCount();
    QVERIFY(count > ReportPages(render(source, {{QStringLiteral("L"), rowsOf(total)}})).pageCount());
    const QString longName = QStringLiteral("çok uzun bir isim ").repeated(12).trimmed();
    QList<int> lines;
    for (int i = 0; i < count; ++i) {
        const QString text = pages.pageText(i);
        const QList<TextPainted::Run> runs = paintedRuns(pages, i);
        double footer = -1;
        for (const auto& r : runs)
            if (r.text.startsWith(QStringLiteral("Sayfa")))
                footer = r.y;
        QVERIFY(footer > 0);
        // Each row the page lists is painted there, top to bottom, and none runs into the footer.
        double above = -1;
        for (int line : linesOn(text)) {
            auto at = std::find_if(runs.cbegin(), runs.cend(), [&](const auto& r) { return r.text == QString::number(line); });
            QVERIFY2(at != runs.cend(), qPrintable(QStringLiteral("row %1 not painted on page %2").arg(line).arg(i + 1)));
            QVERIFY(at->y > above);
            above = at->y;
            if (line % 7 == 4)
                QVERIFY2(text.contains(QStringLiteral("Ad %1 %2\t").arg(line).arg(longName)), qPrintable(text));
        }
        for (const auto& r : runs)
            QVERIFY2(r.y <= footer, qPrintable(QStringLiteral("page %1: '%2' below the body").arg(i + 1).arg(r.text)));
        lines << linesOn(text);
    }
    QCOMPARE(lines.size(), total);
    for (int i = 0; i < total; ++i)
        QCOMPARE(lines[i], i + 1);
}

void TestReportPages::rowTallerThanAPage()
{
    // The tall row (about two pages high) stands amid pages of ordinary rows.
    ReportPages pages(render(kListTemplate, {{QStringLiteral("L"), rowsOf(200, 90)}}));
    const int count = pages.pageCount();
    QList<int> lines;
    QHash<int, int> pageOf;
    for (int i = 0; i < count; ++i)
        for (int line : linesOn(pages.pageText(i))) {
            lines << line;
            pageOf.insert(line, i);
        }
    QCOMPARE(lines.size(), 200);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(lines[i], i + 1);
    QVERIFY(pages.pageText(count - 1).contains(QStringLiteral("Kayıt: 200\t2.000,00")));
    // Its text goes on over the following pages instead of being cut off or overprinted.
    QVERIFY2(pageOf[92] - pageOf[91] >= 2, qPrintable(QStringLiteral("%1 %2").arg(pageOf[91]).arg(pageOf[92])));
}

void TestReportPages::whatFollowsTheRows_data()
{
    // How many rows fill the first page depends on the fonts: it is read from the layout of a long list.
    ReportPages probe(render(kListTemplate, {{QStringLiteral("L"), rowsOf(200)}}));
    const int perPage = int(linesOn(probe.pageText(0)).size());
    QVERIFY2(perPage > 8 && perPage < 200, qPrintable(QString::number(perPage)));
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("notes");
    QTest::addColumn<bool>("totalsWithLastRow");
    QTest::newRow("on the last rows' page") << perPage / 4 << perPage / 4 << true;
    QTest::newRow("on a page of its own") << perPage << perPage / 4 << false;
    QTest::newRow("longer than a page") << perPage * 3 / 2 << perPage * 5 / 2 << false;
}

void TestReportPages::whatFollowsTheRows()
{
    // Notes after the table: kept whole with the totals, on the last rows' page when there is room.
    QFETCH(int, rows);
    QFETCH(int, notes);
    QFETCH(bool, totalsWithLastRow);
    QString source = kListTemplate;
    for (int i = 1; i <= notes; ++i)
        source += QStringLiteral("<p>Not %1</p>\n").arg(i);
    ReportPages pages(render(source, {{QStringLiteral("L"), rowsOf(rows)}}));
    QList<int> lines;
    QStringList noted;
    int lastRowPage = -1, totalsPage = -1;
    static const QRegularExpression note(QStringLiteral("^Not (\\d+) *$"), QRegularExpression::MultilineOption);
    for (int i = 0; i < pages.pageCount(); ++i) {
        const QString text = pages.pageText(i);
        if (!linesOn(text).isEmpty())
            lastRowPage = i;
        lines << linesOn(text);
        if (text.contains(QStringLiteral("Kayıt: %1\t").arg(rows))) {
            QCOMPARE(totalsPage, -1);
            totalsPage = i;
        }
        for (auto it = note.globalMatch(text); it.hasNext();)
            noted << it.next().captured(1);
        double footer = -1, lowest = 0;
        for (const auto& r : paintedRuns(pages, i))
            r.text.startsWith(QStringLiteral("Sayfa")) ? void(footer = r.y) : void(lowest = std::max(lowest, r.y));
        QVERIFY2(lowest < footer, qPrintable(QStringLiteral("page %1 runs into its footer").arg(i + 1)));
    }
    QCOMPARE(lines.size(), rows);
    QCOMPARE(lines.last(), rows);
    QCOMPARE(totalsPage == lastRowPage, totalsWithLastRow);
    QVERIFY(totalsPage >= lastRowPage);
    QStringList expected;
    for (int i = 1; i <= notes; ++i)
        expected << QString::number(i);
    QCOMPARE(noted, expected);
    QVERIFY(pages.pageText(pages.pageCount() - 1).contains(QStringLiteral("Not %1").arg(notes)));
}

void TestReportPages::totalsWiderThanTheRows()
{
    // Columns squeezed by a wide one: the amount column is as wide as its rows ("10,00") need,
    // unless the total below them ("1.000.000.000,00") is measured too.
    const QString source = QStringLiteral(
        "<!-- page size=A4 orientation=portrait margins=10 fontsize=9 -->\n"
        "<table border=\"1\" cellspacing=\"0\" width=\"100%\"><thead><tr><th>Adı</th><th>T</th></tr></thead>\n"
        "<!-- band L --><tr><td>[L.\"ADISOYADI\"] ") + QStringLiteral("uzun açıklama ").repeated(20) +
        QStringLiteral("</td><td>[L.\"TOPLAM\":money]</td></tr><!-- /band -->\n"
                       "<tr><td>Toplam</td><td>[SUM(L.\"TOPLAM\"):money]</td></tr>\n</table>\n");
    QList<QVariantList> rows;
    for (int i = 0; i < 60; ++i)
        rows << QVariantList{i + 1, QStringLiteral("Ad %1").arg(i + 1), i == 59 ? 999999410.0 : 10.0};
    ReportPages pages(render(source, {{QStringLiteral("L"), ReportSource::fromRows({QStringLiteral("ID"), QStringLiteral("ADISOYADI"), QStringLiteral("TOPLAM")}, rows)}}));
    const int last = pages.pageCount() - 1;
    QVERIFY(last > 0);
    QStringList runs;
    for (const TextPainted::Run& r : paintedRuns(pages, last))
        runs << r.text;
    QVERIFY2(runs.contains(QStringLiteral("1.000.000.000,00")), qPrintable(runs.join(QLatin1Char('|'))));
}

void TestReportPages::emptyList()
{
    ReportPages pages(render(kListTemplate, {{QStringLiteral("L"), rowsOf(0)}}));
    QCOMPARE(pages.pageCount(), 1);
    const QString text = pages.pageText(0);
    QVERIFY(text.contains(QStringLiteral("REZERVASYONLAR")));
    QVERIFY(text.contains(QStringLiteral("Sıra\tNo\tAdı\tToplam\n")));
    QVERIFY(text.contains(QStringLiteral("Kayıt: 0\t0,00")));
    QVERIFY(linesOn(text).isEmpty());
}

void TestReportPages::cancelledPrintLeavesNoFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("unit");
    QTest::newRow("pdf") << int(ReportFormat::Pdf) << QStringLiteral("sayfa");
    QTest::newRow("png") << int(ReportFormat::Png) << QStringLiteral("sayfa");
    QTest::newRow("xlsx") << int(ReportFormat::Xlsx) << QStringLiteral("satır");
    QTest::newRow("ods") << int(ReportFormat::Ods) << QStringLiteral("satır");
    QTest::newRow("xml") << int(ReportFormat::Xml) << QStringLiteral("satır");
    QTest::newRow("multi-page tiff") << int(ReportFormat::Tiff) << QStringLiteral("sayfa");
    QTest::newRow("rtf") << int(ReportFormat::Rtf) << QStringLiteral("sayfa");
    QTest::newRow("dot-matrix text") << int(ReportFormat::DotMatrix) << QStringLiteral("sayfa");
}

void TestReportPages::cancelledPrintLeavesNoFile()
{
    QFETCH(int, format);
    QFETCH(QString, unit);
    const ReportFormatInfo& info = ReportFormatOf(ReportFormat(format));
    QTemporaryDir dir;
    TfrReport rep;
    QVERIFY(rep.setSource(kListTemplate));
    rep.addDataset(QStringLiteral("L"), rowsOf(kProgressThreshold + 500));
    rep.setCatalogDatabase(QSqlDatabase());
    ScriptedPrompter p;
    p.cancelProgressAt(2);
    const QString path = dir.filePath(QStringLiteral("liste.") + info.suffix);
    QStringList written;
    QVERIFY(!rep.exportTo(ReportFormat(format), path, &written));
    VERIFY_PROMPTER(p);
    QCOMPARE(rep.errorText(), QString());
    QCOMPARE(p.progressUnits(), QStringList{unit});
    QVERIFY(written.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A file already there stays as it was.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("eski");
    old.close();
    p.cancelProgressAt(1);
    QVERIFY(!rep.exportTo(ReportFormat(format), path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("eski"));

    // The preview of the same report opens on page 1 at once, with no window to wait on: it counts
    // the other pages while it is shown.
    const qsizetype asked = p.progressUnits().size();
    QString pageBox;
    p.expectModal(
        [&](QWidget* w) {
            if (auto* box = w->findChild<QSpinBox*>(QStringLiteral("spnSayfa")))
                pageBox = box->text();
            return int(QDialog::Rejected);
        },
        QStringLiteral("TfrPreview"));
    QVERIFY(rep.showPreview());
    VERIFY_PROMPTER(p);
    QCOMPARE(p.progressUnits().size(), asked);
    QVERIFY2(pageBox.startsWith(QStringLiteral("1 / ")) && pageBox.endsWith(QStringLiteral("…")), qPrintable(pageBox));
}

namespace {

// Signature lines marked to stay on one page, after a number of notes.
QString withKeptTable(QString source, int notes, int lines = 6)
{
    for (int i = 1; i <= notes; ++i)
        source += QStringLiteral("<p>Not %1</p>\n").arg(i);
    source += QStringLiteral("<!-- keep -->\n<table border=\"1\" width=\"100%\">");
    for (int i = 1; i <= lines; ++i)
        source += QStringLiteral("<tr><td>İmza %1</td><td>Kaşe %1</td></tr>").arg(i);
    return source + QStringLiteral("</table>\n");
}

// The pages (0-based) on which each "İmza k" line stands.
QMap<int, QList<int>> signaturePages(const ReportPages& pages)
{
    QMap<int, QList<int>> on;
    static const QRegularExpression line(QStringLiteral("^İmza (\\d+)\tKaşe"), QRegularExpression::MultilineOption);
    for (int i = 0; i < pages.pageCount(); ++i)
        for (auto it = line.globalMatch(pages.pageText(i)); it.hasNext();)
            on[it.next().captured(1).toInt()] << i;
    return on;
}

} // namespace

void TestReportPages::keptTableStaysWhole_data()
{
    // The table after plain text, and after a band of rows whose pages are drawn row by row.
    ReportPages probe(render(kListTemplate, {{QStringLiteral("L"), rowsOf(200)}}));
    const int perPage = int(linesOn(probe.pageText(0)).size());
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("notes");
    QTest::newRow("after text") << QStringLiteral("<!-- page size=A4 orientation=portrait margins=10 fontsize=9 -->\n<h2>SÖZLEŞME</h2>\n")
                                << 0 << perPage + 10;
    QTest::newRow("after a band") << kListTemplate << perPage * 3 / 2 << perPage + 10;
    QTest::newRow("after rows laid out") << kFlowTemplate << perPage / 2 << perPage + 10;
}

void TestReportPages::keptTableStaysWhole()
{
    // Whatever stands before it, the marked table is never cut at a page's end: where it would
    // be, it starts the next page.
    QFETCH(QString, source);
    QFETCH(int, rows);
    QFETCH(int, notes);
    int moved = 0;
    for (int n = 0; n <= notes; n += 2) {
        ReportPages pages(render(withKeptTable(source, n), {{QStringLiteral("L"), rowsOf(rows)}}));
        const QMap<int, QList<int>> on = signaturePages(pages);
        QCOMPARE(on.size(), 6);
        const QList<int> page = on.value(1);
        QCOMPARE(page.size(), 1);
        for (int line = 2; line <= 6; ++line)
            QVERIFY2(on.value(line) == page, qPrintable(QStringLiteral("%1 notes: line %2").arg(n).arg(line)));
        QCOMPARE(page.first(), pages.pageCount() - 1);
        // Moved: the page before it ends with room left, where the table would have begun.
        moved += page.first() > 0 && pages.pageText(page.first()).startsWith(QStringLiteral("İmza 1"));
    }
    QVERIFY(moved > 0);
}

void TestReportPages::keptTableTallerThanAPage()
{
    // A marked table longer than a page cannot stay on one: it flows, every line printed once.
    const QString source = QStringLiteral("<!-- page size=A4 orientation=portrait margins=10 fontsize=9 -->\n<p>Giriş</p>\n");
    ReportPages pages(render(withKeptTable(source, 0, 150), {}));
    QVERIFY(pages.pageCount() > 1);
    const QMap<int, QList<int>> on = signaturePages(pages);
    QCOMPARE(on.size(), 150);
    for (auto it = on.cbegin(); it != on.cend(); ++it)
        QCOMPARE(it.value().size(), 1);
    QCOMPARE(on.value(1).first(), 0);
}

void TestReportPages::rowBordersGatheredForAPdf()
{
    // Rows of bevelled cells (a background, light top and left, dark right and bottom, the top's
    // last point painted over by the right side): gathered by colour and merged, they paint what
    // each row painted in its own order, the sides running down the rows as one rectangle each.
    ShapeRecording row;
    {
        QPainter p(row.device());
        p.setPen(Qt::NoPen);
        for (int c = 0; c < 5; ++c) {
            const int x = c * 40;
            p.fillRect(QRectF(x + 1, 1, 38, 18), QColor(0xee, 0xee, 0xee));
            p.fillRect(QRectF(x, 0, 40, 1), QColor(0xc0, 0xc0, 0xc0));
            p.fillRect(QRectF(x, 0, 1, 20), QColor(0xc0, 0xc0, 0xc0));
            p.fillRect(QRectF(x + 39, 0, 1, 20), QColor(0x80, 0x80, 0x80));
            p.fillRect(QRectF(x + 1, 19, 38, 1), QColor(0x80, 0x80, 0x80));
        }
    }
    QVERIFY(row.batchable());
    auto paint = [&](bool gathered) {
        QImage img(220, 230, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        ShapeBatch batch;
        for (int r = 0; r < 11; ++r) {
            if (gathered) {
                batch.add(row, r * 20);
            } else {
                p.translate(0, r * 20);
                row.play(&p);
                p.resetTransform();
            }
        }
        if (gathered)
            batch.draw(&p);
        return img;
    };
    QCOMPARE(paint(true), paint(false));

    // Counted as a PDF would be given them.
    struct Counting : QPaintDevice {
        struct Engine : QPaintEngine {
            int rects = 0;
            Engine() : QPaintEngine(AllFeatures) {}
            bool begin(QPaintDevice*) override { return true; }
            bool end() override { return true; }
            Type type() const override { return User; }
            void updateState(const QPaintEngineState&) override {}
            void drawRects(const QRectF*, int count) override { rects += count; }
            void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
            void drawTextItem(const QPointF&, const QTextItem&) override {}
        };
        mutable Engine engine;
        QPaintEngine* paintEngine() const override { return &engine; }
        int metric(PaintDeviceMetric m) const override { return m == PdmDpiX || m == PdmDpiY ? 96 : m == PdmDepth ? 32 : 1000; }
    } counted;
    {
        QPainter p(&counted);
        ShapeBatch batch;
        for (int r = 0; r < 11; ++r)
            batch.add(row, r * 20);
        batch.draw(&p);
    }
    QVERIFY2(counted.engine.rects < row.size() * 11 * 3 / 4, qPrintable(QString::number(counted.engine.rects)));
}

void TestReportPages::standInFonts_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("asked");
    const QStringList both = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Liberation Sans", "Liberation Serif", "Liberation Mono"};
    const QStringList dejaVu = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono", "Nimbus Sans"};
    QTest::newRow("installed") << "Arial" << QStringList{"Arial", "DejaVu Sans"} << "Arial";
    QTest::newRow("installed, other case") << "arial" << QStringList{"Arial", "DejaVu Sans"} << "Arial";
    QTest::newRow("Arial, metric twin") << "Arial" << both << "Liberation Sans";
    QTest::newRow("Arial, DejaVu only") << "Arial" << dejaVu << "DejaVu Sans";
    QTest::newRow("Times New Roman") << "Times New Roman" << both << "Liberation Serif";
    QTest::newRow("Times New Roman, DejaVu only") << "Times New Roman" << dejaVu << "DejaVu Serif";
    QTest::newRow("Courier New") << "Courier New" << dejaVu << "DejaVu Sans Mono";
    QTest::newRow("sans serif by name") << "Microsoft Sans Serif" << both << "Liberation Sans";
    QTest::newRow("unknown kind") << "Tahoma" << dejaVu << "DejaVu Sans";
    QTest::newRow("no family named") << "" << both << "Liberation Sans";
    QTest::newRow("no stand-in installed") << "Arial" << QStringList{"Nimbus Sans"} << "Arial";
}

void TestReportPages::standInFonts()
{
    QFETCH(QString, family);
    QFETCH(QStringList, installed);
    QFETCH(QString, asked);
    QCOMPARE(ReportFontFamilyAmong(family, installed), asked);
}

void TestReportPages::pagesAskForAnInstalledFont()
{
    // A template's font this machine lacks gives way to one it has, so that the pages break alike
    // wherever the install script ran.
    const QStringList installed = QFontDatabase::families();
    const QString missing = QStringLiteral("Yok Böyle Bir Yazı Tipi");
    QVERIFY(!installed.contains(missing, Qt::CaseInsensitive));
    QString source = kListTemplate;
    source.replace(QStringLiteral("fontsize=9"), QStringLiteral("font=\"%1\" fontsize=9").arg(missing));
    ReportPages pages(render(source, {{QStringLiteral("L"), rowsOf(3)}}));
    const QFont font = pages.body()->defaultFont();
    QCOMPARE(font.family(), ReportFontFamily(missing));
    QCOMPARE(font.pointSizeF(), 9.0);
    if (installed.contains(QStringLiteral("DejaVu Sans")) || installed.contains(QStringLiteral("Liberation Sans")))
        QVERIFY2(installed.contains(font.family()), qPrintable(font.family()));
}

QTEST_MAIN(TestReportPages)
#include "test_reportpages.moc"

// Templates that cannot hang or crash a print: what a template may load (only regular files of the
// program's rapor/ folder, each under a cap, all of a print's pictures under one; a device, a pipe
// or a file elsewhere is left out and named among the designer's problems), and how deep its
// markup may nest, how many cells its spans may cover and how long a block's text may be before it
// is refused; a field's value too long for a page prints its beginning.
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/report/ReportPages.h"
#include "core/report/ReportRenderer.h"
#include "core/report/ReportResources.h"
#include "core/report/ReportTemplate.h"
#include "core/report/TfrDesigner.h"
#include "core/report/TfrReport.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Watches pipes while a test runs: a pipe that someone opens for reading is opened for writing at
// once and closed, so that the reader sees its end instead of waiting for ever, and the test fails
// on opened() rather than hanging.
class PipeWatch {
public:
    explicit PipeWatch(const QStringList& pipes)
    {
        for (const QString& p : pipes)
            m_paths.push_back(QFile::encodeName(p).toStdString());
        m_thread = std::thread([this] {
            while (!m_stop) {
                for (const std::string& p : m_paths) {
                    const int fd = ::open(p.c_str(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) { // only possible while a reader has it open
                        m_opened = true;
                        ::close(fd);
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
    }
    ~PipeWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    bool opened() const { return m_opened; }

private:
    std::vector<std::string> m_paths;
    std::atomic<bool> m_stop{false}, m_opened{false};
    std::thread m_thread;
};

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage filled(QColor color)
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Page 1 of a template laid out and painted; how many of its pixels are red and green.
struct Painted {
    int red = 0, green = 0;
};

Painted paintFirstPage(const ReportPages& pages)
{
    QImage page(pages.pixelSize(96), QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        pages.paintPage(&p, 0, 96, 96);
    }
    Painted r;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            r.red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            r.green += c.green() > 200 && c.red() < 80 && c.blue() < 80;
        }
    return r;
}

Painted paintFirstPage(const QString& source, const ReportSources& sources = {})
{
    ReportTemplate tpl;
    QString error;
    if (!ParseReportTemplate(source, &tpl, &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    ReportRenderInput in;
    in.sources = sources;
    return paintFirstPage(ReportPages(RenderReport(tpl, in)));
}

QString tables(int levels, const QString& cell = {})
{
    return QStringLiteral("<table border=1><tr><td>%1").arg(cell).repeated(levels) + QStringLiteral("x")
        + QStringLiteral("</td></tr></table>").repeated(levels);
}

// A band of rows of one cell spanning columns and rows, and one cell beside it.
QString bandOfSpans(int columns, int rows, int cells = 1)
{
    return QStringLiteral("<table border=1><!-- band T --><tr>")
        + QStringLiteral("<td colspan=%1 rowspan=%2>[T.\"A\"]</td>").arg(columns).arg(rows).repeated(cells)
        + QStringLiteral("<td>y</td></tr><!-- /band --></table>");
}

QString nestedIfs(int levels)
{
    return QStringLiteral("<!-- if T.\"A\" -->\n").repeated(levels) + QStringLiteral("x")
        + QStringLiteral("<!-- /if -->\n").repeated(levels);
}

} // namespace

class TestTemplateLimits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void resources_data();
    void resources();
    void designerNamesWhatIsLeftOut();
    void markupLimits_data();
    void markupLimits();
    void longValuePrintsItsBeginning_data();
    void longValuePrintsItsBeginning();
    void picturesOfAPrintWithinTheirCap();
    void longTextExportsWithProgress();

private:
    std::unique_ptr<TestCatalog> m_cat;
    QString m_rapor, m_pipe, m_innerPipe;
};

void TestTemplateLimits::initTestCase()
{
    m_cat = std::make_unique<TestCatalog>();
    QVERIFY2(m_cat->ok(), qPrintable(m_cat->error()));
    m_rapor = ReportResourceFolder();
    QVERIFY(QDir().mkpath(m_rapor));
    QVERIFY(writeFile(m_rapor + QStringLiteral("/logo.png"), png(filled(Qt::red))));
    QVERIFY(writeFile(m_cat->path(QStringLiteral("elsewhere.png")), png(filled(Qt::green))));
    QVERIFY(writeFile(m_rapor + QStringLiteral("/notes.txt"), "no picture here"));
    QVERIFY(writeFile(m_rapor + QStringLiteral("/huge.png"), png(QImage(5000, 5000, QImage::Format_Mono))));
    QVERIFY(writeFile(m_rapor + QStringLiteral("/big.png"), QByteArray(MaxResourceBytes + 1, 'x')));
    // 16 bits a colour: twice the bytes a pixel of any other picture while it is decoded.
    QImage deep(20000, 450, QImage::Format_RGBA64);
    deep.fill(Qt::red);
    QVERIFY(deep.save(m_rapor + QStringLiteral("/deep.png"), "PNG", 80)); // compressed lightly, which is quick
    QVERIFY(QFile::link(QStringLiteral("logo.png"), m_rapor + QStringLiteral("/same.png")));
    QVERIFY(QFile::link(QStringLiteral("../elsewhere.png"), m_rapor + QStringLiteral("/out.png")));
    m_pipe = m_cat->path(QStringLiteral("pipe"));
    m_innerPipe = m_rapor + QStringLiteral("/pipe.png");
    QCOMPARE(::mkfifo(QFile::encodeName(m_pipe).constData(), 0600), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(m_innerPipe).constData(), 0600), 0);
}

void TestTemplateLimits::resources_data()
{
    QTest::addColumn<QString>("markup"); // %1: the resource's name
    QTest::addColumn<QString>("name");   // {dir}: the program's folder
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("why");    // what the problem line says when it is left out
    const QString img = QStringLiteral("<p>önce</p><img src=\"%1\"><p>sonra</p>");
    const QString back = QStringLiteral("<table background=\"%1\" width=\"100%\"><tr><td>hücre</td></tr></table>");
    const QString outside = QStringLiteral("rapor klasörünün dışında");
    const QByteArray redPng = png(filled(Qt::red)).toBase64();

    QTest::newRow("image in rapor/") << img << "logo.png" << true << "";
    QTest::newRow("its full path") << img << "{dir}/rapor/logo.png" << true << "";
    QTest::newRow("file address") << img << "file://{dir}/rapor/logo.png" << true << "";
    QTest::newRow("link within rapor/") << img << "same.png" << true << "";
    QTest::newRow("16 bits a colour") << img << "deep.png" << true << "";
    QTest::newRow("written into the template") << img << QString::fromLatin1("data:image/png;base64," + redPng) << true << "";
    QTest::newRow("background in rapor/") << back << "logo.png" << true << "";
    QTest::newRow("/dev/zero") << img << "/dev/zero" << false << outside;
    QTest::newRow("/dev/urandom as background") << back << "file:///dev/urandom" << false << outside;
    QTest::newRow("style sheet /dev/zero") << QStringLiteral("<link rel=\"stylesheet\" href=\"%1\"><p>x</p>")
                                           << "/dev/zero" << false << outside;
    QTest::newRow("style url /dev/urandom") << QStringLiteral("<p style=\"background-image: url('%1')\">x</p>")
                                            << "/dev/urandom" << false << outside;
    QTest::newRow("pipe in a temporary folder") << img << "{dir}/pipe" << false << outside;
    QTest::newRow("pipe in rapor/") << img << "{dir}/rapor/pipe.png" << false << "düz bir dosya değil";
    QTest::newRow("image outside rapor/") << img << "{dir}/elsewhere.png" << false << outside;
    QTest::newRow(".. out of rapor/") << img << "{dir}/rapor/../elsewhere.png" << false << outside;
    QTest::newRow("link out of rapor/") << img << "{dir}/rapor/out.png" << false << outside;
    QTest::newRow("missing") << img << "yok.png" << false << "dosya bulunamadı";
    QTest::newRow("not a picture") << img << "notes.txt" << false << "resim olarak okunamadı";
    QTest::newRow("too many pixels") << img << "huge.png" << false << "resim çok büyük";
    QTest::newRow("file over the cap") << img << "big.png" << false << "MB'tan büyük";
    QTest::newRow("network") << img << "http://127.0.0.1:9/logo.png" << false << "bir dosya adı değil";
}

void TestTemplateLimits::resources()
{
    QFETCH(QString, markup);
    QFETCH(QString, name);
    QFETCH(bool, loads);
    QFETCH(QString, why);
    name.replace(QStringLiteral("{dir}"), m_cat->dir());
    const QString source = markup.arg(name);
    const PipeWatch watch({m_pipe, m_innerPipe});

    const QStringList problems = ReportResourceProblems(source);
    if (loads) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(problems.size(), 1);
        QVERIFY2(problems.first().contains(why), qPrintable(problems.first()));
    }
    // Laid out and painted: what loads shows, what is left out neither shows nor is read.
    const Painted painted = paintFirstPage(source);
    QCOMPARE(painted.red > 0, loads);
    QCOMPARE(painted.green, 0);
    QVERIFY(!watch.opened());
}

void TestTemplateLimits::designerNamesWhatIsLeftOut()
{
    QFile f(TfrReport::templatePath(QStringLiteral("31")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<p><img src=\"logo.png\"> <img src=\"/dev/zero\"> <img src=\"pipe.png\"></p>\n"
            "<!-- band T --><p><img src='[T.\"RESIM\"]'></p><!-- /band -->\n");
    f.close();
    const PipeWatch watch({m_pipe, m_innerPipe});
    TfrReport rep;
    QVERIFY(rep.loadFromFile(f.fileName()));
    // A row's value names a file too: the same checks hold for it.
    rep.addDataset(QStringLiteral("T"),
                   ReportSource::fromRows({QStringLiteral("RESIM")}, {{QStringLiteral("logo.png")}, {m_pipe}}));
    TfrDesigner d(&rep);
    auto* problems = d.findChild<QListWidget*>(QStringLiteral("lstSorunlar"));
    auto* browser = d.findChild<QTextBrowser*>(QStringLiteral("brwOnizleme"));
    auto* editor = d.findChild<QPlainTextEdit*>(QStringLiteral("edtKaynak"));
    QVERIFY(problems && browser && editor);
    d.resize(900, 700);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QImage shot = d.grab().toImage();
    QVERIFY(!shot.isNull());
    QStringList lines;
    for (int i = 0; i < problems->count(); ++i)
        lines << problems->item(i)->text();
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.filter(QStringLiteral("\"/dev/zero\" yüklenmedi: rapor klasörünün dışında")).size() == 1, qPrintable(lines.join('\n')));
    QVERIFY2(lines.filter(QStringLiteral("\"pipe.png\" yüklenmedi: düz bir dosya değil")).size() == 1, qPrintable(lines.join('\n')));
    QVERIFY2(lines.filter(QStringLiteral("\"%1\" yüklenmedi").arg(m_pipe)).size() == 1, qPrintable(lines.join('\n')));

    // A template nested too deep is named the same way, and the preview says so.
    editor->setPlainText(tables(MaxTableNesting + 1));
    d.refreshPreview();
    QCOMPARE(problems->count(), 1);
    QVERIFY(problems->item(0)->text().startsWith(QStringLiteral("Rapor şablonu çok derin iç içe geçmiş")));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("çok derin")));

    // The print shows page 1 and exports the images it may read, leaving the others out.
    QVERIFY(rep.prepare());
    QVERIFY(rep.pageCount() >= 1);
    for (ReportFormat format : {ReportFormat::Pdf, ReportFormat::Odt}) {
        const QString path = m_cat->path(QStringLiteral("cikti.%1").arg(format == ReportFormat::Pdf ? "pdf" : "odt"));
        QVERIFY2(rep.exportTo(format, path), qPrintable(rep.errorText()));
        QVERIFY(QFileInfo(path).size() > 0);
    }
    QVERIFY(!watch.opened());
    d.reject();
}

void TestTemplateLimits::markupLimits_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("refused"); // what the message says; empty: laid out
    const QString deep = QStringLiteral("Rapor şablonu çok derin iç içe geçmiş: en çok %1 tablo").arg(MaxTableNesting);
    const QString tags = QStringLiteral("en çok %1 düzey etiket").arg(MaxTemplateNesting);
    QTest::newRow("tables at the limit") << tables(MaxTableNesting) << "";
    QTest::newRow("two cells a level at the limit") << tables(MaxTableNesting, QStringLiteral("a</td><td>")) << "";
    QTest::newRow("tables one past") << tables(MaxTableNesting + 1) << deep;
    QTest::newRow("25 tables") << tables(25) << deep;
    QTest::newRow("20,000 tables") << tables(20000) << deep;
    const QString span = QStringLiteral("<table border=1><tr><td colspan=%1>a</td></tr><tr><td>b</td></tr></table>");
    QTest::newRow("cell spanning the most columns") << span.arg(MaxCellSpan) << "";
    QTest::newRow("cell spanning 10,000 columns") << span.arg(10000) << "sütun kaplayabilir";
    const QString rowSpan = QStringLiteral("<table border=1><tr><td rowspan=%1>a</td><td>b</td></tr><tr><td>c</td></tr></table>");
    QTest::newRow("cell spanning the most rows") << rowSpan.arg(MaxCellSpan) << "";
    QTest::newRow("cell spanning 10,000 rows") << rowSpan.arg(10000) << "satır kaplayabilir (rowspan)";
    // A band's rows stack their spanning cells side by side.
    const QString together = QStringLiteral("colspan × rowspan");
    QTest::newRow("band of cells 10 by 10") << bandOfSpans(10, 10) << "";
    QTest::newRow("band of cells 100 by 100") << bandOfSpans(100, 100) << together;
    QTest::newRow("band of eleven cells 10 rows high") << bandOfSpans(1, 10, 11) << together;
    QTest::newRow("table of rows spanning more cells than plain cells fit")
        << QStringLiteral("<table>") + QStringLiteral("<tr><td colspan=10 rowspan=10>x</td></tr>").repeated(2600)
               + QStringLiteral("</table>")
        << QStringLiteral("en çok %1 hücre").arg(QLocale(QLocale::Turkish).toString(MaxTableCells));
    // A block's text is laid out as one piece, through line breaks and inline elements.
    const QString word(MaxTextRun, QLatin1Char('x'));
    const QString tooLong = QStringLiteral("en çok %1 karakter").arg(QLocale(QLocale::Turkish).toString(MaxTextRun));
    QTest::newRow("word at the limit") << QStringLiteral("<p>%1</p>").arg(word) << "";
    QTest::newRow("word one past") << QStringLiteral("<p>%1x</p>").arg(word) << tooLong;
    QTest::newRow("word in a cell") << QStringLiteral("<table><tr><td>a</td><td>%1x</td></tr></table>").arg(word) << tooLong;
    QTest::newRow("word after the last tag") << QStringLiteral("<p>a</p>%1x").arg(word) << tooLong;
    const QString thousand(1000, QLatin1Char('x'));
    const int pieces = MaxTextRun / 1000 + 1;
    QTest::newRow("lines of one paragraph") << QStringLiteral("<p>") + (thousand + QStringLiteral("<br>")).repeated(pieces) << tooLong;
    QTest::newRow("bold words of one paragraph")
        << QStringLiteral("<p>") + QStringLiteral("<b>%1</b> ").arg(thousand).repeated(pieces) << tooLong;
    QTest::newRow("paragraphs") << QStringLiteral("<p>%1</p>\n").arg(thousand).repeated(pieces) << "";
    QTest::newRow("text in comments and styles")
        << QStringLiteral("<p>a<!-- %1 --><style>%1</style>b</p>").arg(QString(MaxTextRun * 2, QLatin1Char('x'))) << "";
    QTest::newRow("rows and cells never closed")
        << QStringLiteral("<table>") + QStringLiteral("<tr><td>a<td>b").repeated(500) + QStringLiteral("</table>") << "";
    QTest::newRow("paragraphs never closed") << QStringLiteral("<p>satır").repeated(2000) << "";
    QTest::newRow("tags closed at the limit")
        << QStringLiteral("<b><i>").repeated(MaxTemplateNesting / 2) + QStringLiteral("x")
               + QStringLiteral("</i></b>").repeated(MaxTemplateNesting / 2)
        << "";
    QTest::newRow("10,000 <b><i> never closed") << QStringLiteral("<b><i>").repeated(10000) + QStringLiteral("x") << tags;
    QTest::newRow("100,000 <b><i> never closed") << QStringLiteral("<b><i>").repeated(100000) + QStringLiteral("x") << tags;
    QTest::newRow("tags in a style block") << QStringLiteral("<style>/* <b><i> */</style>").repeated(500) + QStringLiteral("<p>x</p>") << "";
    QTest::newRow("conditions at the limit") << nestedIfs(MaxTemplateNesting) << "";
    QTest::newRow("conditions one past") << nestedIfs(MaxTemplateNesting + 1) << "koşul iç içe olabilir";
    QTest::newRow("70,000 conditions") << nestedIfs(70000) << "koşul iç içe olabilir";
    QTest::newRow("band leaving <b> open")
        << QStringLiteral("<!-- band T --><b>[T.\"A\"]<!-- /band -->") << "\"T\" bandının içinde kapatılmamış <b>";
    QTest::newRow("band rows never closed")
        << QStringLiteral("<table><!-- band T --><tr><td>[T.\"A\"]<!-- /band --></table>") << "";
    QTest::newRow("band of paragraphs never closed") << QStringLiteral("<!-- band T --><p>[T.\"A\"]<!-- /band -->") << "";
}

void TestTemplateLimits::markupLimits()
{
    QFETCH(QString, source);
    QFETCH(QString, refused);
    TfrReport rep;
    QList<QVariantList> rows;
    for (int i = 0; i < 300; ++i)
        rows << QVariantList{i};
    rep.addDataset(QStringLiteral("T"), ReportSource::fromRows({QStringLiteral("A")}, rows));
    if (!refused.isEmpty()) {
        QVERIFY(!rep.setSource(source));
        QVERIFY2(rep.errorText().contains(refused), qPrintable(rep.errorText()));
        ScriptedPrompter p;
        p.expectWarning(refused);
        QVERIFY(!rep.showPreview());
        VERIFY_PROMPTER(p);
        return;
    }
    QVERIFY2(rep.setSource(source), qPrintable(rep.errorText()));
    QVERIFY(rep.prepare());
    QVERIFY(rep.pageCount() >= 1);
    QImage page(rep.pages()->pixelSize(96), QImage::Format_RGB32);
    QPainter p(&page);
    rep.pages()->paintPage(&p, rep.pageCount() - 1, 96, 96);
}

void TestTemplateLimits::longValuePrintsItsBeginning_data()
{
    QTest::addColumn<QString>("source");
    // A row of plain cells is drawn from its cells; any other markup is laid out from its HTML.
    QTest::newRow("plain table row") << QStringLiteral("<table border=1><!-- band N --><tr><td>[N.\"A\"]</td></tr><!-- /band --></table>");
    QTest::newRow("paragraph of a band") << QStringLiteral("<!-- band N --><p><b>[N.\"A\"]</b></p><!-- /band -->");
    QTest::newRow("current row") << QStringLiteral("<p>[N.\"A\"]</p>");
}

void TestTemplateLimits::longValuePrintsItsBeginning()
{
    QFETCH(QString, source);
    // A note pasted into a booking is a value of the print: 10 MB of it, one word, printed on one page
    // after a minute.
    const QString value = QStringLiteral("başı") + QString(MaxFieldText + 1000, QLatin1Char('x')) + QStringLiteral("SONU");
    TfrReport rep;
    rep.addDataset(QStringLiteral("N"), ReportSource::fromRows({QStringLiteral("A")}, {{value}, {QStringLiteral("kısa")}}));
    QVERIFY2(rep.setSource(source), qPrintable(rep.errorText()));
    QVERIFY(rep.prepare());
    const int pages = rep.pageCount();
    QString printed;
    for (int page = 0; page < pages; ++page)
        printed += rep.pages()->pageText(page);
    printed.remove(QLatin1Char('\n'));
    QVERIFY(printed.contains(QStringLiteral("başı")));
    QVERIFY(!printed.contains(QStringLiteral("SONU")));
    QVERIFY(printed.contains(QString(MaxFieldText - 4, QLatin1Char('x')) + QChar(0x2026)));
    const QString cut = QStringLiteral("[N.\"A\"] alanının bir değeri %1 karakterden uzun")
                            .arg(QLocale(QLocale::Turkish).toString(MaxFieldText));
    QCOMPARE(rep.problems().filter(cut).size(), 1);
}

void TestTemplateLimits::picturesOfAPrintWithinTheirCap()
{
    // Pictures of 100 x 100, five of which fit the print's cap: the first ones met are kept, each
    // once however often it is named, and the others are left out and named among the problems.
    const qint64 picture = 100 * 100 * 4;
    struct Cap {
        Cap() { SetDefaultPrintPictureBytes(5 * 100 * 100 * 4 + 100); }
        ~Cap() { SetDefaultPrintPictureBytes(MaxPrintPictureBytes); }
    } cap;
    QString kept, leftOut;
    for (int i = 0; i < 8; ++i) {
        QImage image(100, 100, QImage::Format_RGB32);
        // Each picture different, the kept ones red, the others green.
        image.fill(i < 5 ? QColor(255, 0, i) : QColor(0, 255, i));
        QVERIFY(writeFile(m_rapor + QStringLiteral("/resim%1.png").arg(i), png(image)));
        (i < 5 ? kept : leftOut) += QStringLiteral("<img src=\"resim%1.png\">").arg(i);
    }
    // The header's picture is met first; a row's value names one too.
    const QString source = QStringLiteral("<!-- pageheader --><p><img src=\"resim0.png\"></p><!-- /pageheader -->")
        + QStringLiteral("<p>%1 <img src=\"resim1.png\"></p>").arg(kept)
        + QStringLiteral("<!-- band R --><p><img src='[R.\"RESIM\"]'></p><!-- /band -->")
        + QStringLiteral("<p>%1 <img src=\"rapor/resim7.png\"></p>").arg(leftOut);
    TfrReport rep;
    rep.addDataset(QStringLiteral("R"), ReportSource::fromRows({QStringLiteral("RESIM")}, {{QStringLiteral("resim2.png")}, {QStringLiteral("resim6.png")}}));
    QVERIFY2(rep.setSource(source), qPrintable(rep.errorText()));
    QVERIFY(rep.prepare());
    QCOMPARE(rep.pageCount(), 1);
    const Painted painted = paintFirstPage(*rep.pages());
    QVERIFY(painted.red >= 5 * 100 * 100);
    QCOMPARE(painted.green, 0);
    QCOMPARE(rep.pages()->pictures().bytesDecoded(), 5 * picture);
    const QString overCap = QStringLiteral("yüklenmedi: bir baskının resimleri açıldığında en çok");
    const QStringList problems = rep.problems().filter(overCap);
    QCOMPARE(problems.size(), 3);
    for (const QString& name : {QStringLiteral("resim5.png"), QStringLiteral("resim6.png"), QStringLiteral("resim7.png")})
        QVERIFY2(problems.filter(name).size() == 1, qPrintable(problems.join(QLatin1Char('\n'))));

    // The designer names the same ones, checked from the budget its preview shows.
    PictureBudget budget;
    const QStringList named = ReportResourceProblems(rep.rendered().bodyHtml(), &budget);
    QCOMPARE(named.filter(overCap).size(), 3);
    QCOMPARE(budget.bytesDecoded(), 5 * picture);
}

void TestTemplateLimits::longTextExportsWithProgress()
{
    // Few rows, many pages: painting them is long work all the same, with the window and its "Vazgeç".
    TfrReport rep;
    QVERIFY(rep.setSource(QStringLiteral("<p>%1</p>\n").arg(QStringLiteral("satır ").repeated(2000)).repeated(20)));
    QVERIFY(rep.prepare());
    QVERIFY(rep.pageCount() > 2);
    for (ReportFormat format : {ReportFormat::Pdf, ReportFormat::Png}) {
        ScriptedPrompter p;
        p.cancelProgressAt(2);
        const QString path = m_cat->path(QStringLiteral("uzun.%1").arg(ReportFormatOf(format).suffix));
        QVERIFY(!rep.exportTo(format, path));
        VERIFY_PROMPTER(p);
        QCOMPARE(p.progressUnits(), QStringList{QStringLiteral("sayfa")});
        QVERIFY(!QFile::exists(path));
    }
}

QTEST_MAIN(TestTemplateLimits)
#include "test_template_limits.moc"

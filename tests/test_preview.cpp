// The print preview: only the pages in view are painted, the tool bar and keys move between pages,
// a text is found on its page, the side panel jumps to a page, the paper can change, the chosen
// pages reach the printer; a report is saved and opened again without its catalog (a damaged file
// refused), e-mailed as a PDF, exported at once in the last format and its template edited.
#include "common/BookingGenerator.h"
#include "common/PlainTemplateRendering.h"
#include "common/RowsReadWatch.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/Clock.h"
#include "core/ExportFileName.h"
#include "core/Progress.h"
#include "core/SqlDataset.h"
#include "core/report/QuickExport.h"
#include "core/report/RecordBytes.h"
#include "core/report/ReportMail.h"
#include "core/report/SavedReport.h"
#include "core/report/TfrDesigner.h"
#include "core/report/PreviewOutline.h"
#include "core/report/PreviewPageView.h"
#include "core/report/ReportPages.h"
#include "core/report/TfrPreview.h"
#include "core/report/TfrReport.h"
#include <QAction>
#include <QBuffer>
#include <QImageReader>
#include <QFile>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Large letters, so that a few hundred rows make a few dozen pages.
const QString kTemplate = QStringLiteral(
    "<!-- page size=A4 orientation=portrait margins=10 fontsize=20 -->\n"
    "<!-- pagefooter --><p>Sayfa [PAGE] / [PAGES]</p><!-- /pagefooter -->\n"
    "<table border=\"1\" cellspacing=\"0\" width=\"100%\"><thead><tr><th>Sıra</th><th>Adı</th></tr></thead>\n"
    "<!-- band L --><tr><td>[LINE]</td><td>[L.\"ADISOYADI\"]</td></tr><!-- /band -->\n"
    "</table>\n");

// A booking list printed from a real catalog, and its preview shown as the user sees it.
struct Fixture {
    TestCatalog cat{TestCatalog::Options{true, true, QString()}};
    SqlDataset ds{QStringLiteral("L"), &cat.Conn(), QStringLiteral("SELECT ID, ADISOYADI FROM B_Rez ORDER BY ID")};
    TfrReport rep;
    std::unique_ptr<TfrPreview> preview;

    // The bookings and the list, before the report is prepared.
    bool fill(int bookings, int namedRow = -1, const QString& name = QString())
    {
        QString error;
        if (!cat.ok() || !GenerateBookings(cat.Conn().db(), bookings, &error, 5))
            return false;
        if (namedRow >= 0)
            cat.exec(QStringLiteral("UPDATE B_Rez SET ADISOYADI = '%1' WHERE ID = (SELECT ID FROM B_Rez ORDER BY ID LIMIT 1 OFFSET %2)")
                         .arg(name)
                         .arg(namedRow));
        return ds.open();
    }
    bool load(TfrReport& report, const QString& source = kTemplate)
    {
        report.setCatalogDatabase(cat.Conn().db());
        report.addDataset(QStringLiteral("L"), ReportSource::fromDataset(&ds));
        return report.setSource(source);
    }
    // named: a name given to the booking at that place of the list.
    bool open(int bookings, int namedRow = -1, const QString& name = QString(), const QString& source = kTemplate)
    {
        if (!fill(bookings, namedRow, name) || !load(rep, source) || !rep.prepare() || !rep.paginate())
            return false;
        preview = std::make_unique<TfrPreview>(&rep);
        preview->resize(1000, 760);
        preview->show();
        return QTest::qWaitForWindowExposed(preview.get());
    }
    // The same from a template file in the program's rapor/ folder (what "Düzenle" edits).
    bool openFromFile(int bookings)
    {
        const QString file = cat.path(QStringLiteral("rapor/77.fr3"));
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        if (!fill(bookings) || !out.open(QIODevice::WriteOnly) || out.write(kTemplate.toUtf8()) < 0)
            return false;
        out.close();
        rep.setCatalogDatabase(cat.Conn().db());
        rep.addDataset(QStringLiteral("L"), ReportSource::fromDataset(&ds));
        if (!rep.loadFromFile(file) || !rep.prepare())
            return false;
        show(std::make_unique<TfrPreview>(&rep));
        return QTest::qWaitForWindowExposed(preview.get());
    }
    void show(std::unique_ptr<TfrPreview> p)
    {
        preview = std::move(p);
        preview->resize(1000, 760);
        preview->show();
    }
    QSpinBox* pageBox() const { return preview->findChild<QSpinBox*>(QStringLiteral("spnSayfa")); }
    void trigger(const char* action) const { triggerIn(preview.get(), action); }
    static void triggerIn(QWidget* window, const char* action)
    {
        QAction* a = window->findChild<QAction*>(QLatin1String(action));
        QVERIFY2(a, action);
        a->trigger();
        QCoreApplication::processEvents();
    }
    int pages() const { return rep.pageCount(); }
};

// The list with a page header of a picture and lines under and through its words.
QString templateWithHeader()
{
    QImage logo(24, 12, QImage::Format_RGB32);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgb(x * 10, y * 20, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return QString(kTemplate).replace(
        QStringLiteral("<!-- pagefooter -->"),
        QStringLiteral("<!-- pageheader --><p><img src=\"data:image/png;base64,%1\" width=\"48\" height=\"24\"> "
                       "<u>Altı Çizili</u> <s>Üstü Çizili</s></p><!-- /pageheader -->\n<!-- pagefooter -->")
            .arg(QString::fromLatin1(png.toBase64())));
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A saved report's records, as its reader finds them, to damage one and keep the checksums right.
struct SavedBytes {
    QByteArray bytes;

    quint64 indexAt() const { return qFromLittleEndian<quint64>(bytes.constData() + bytes.size() - 16); }
    QByteArray plainAt(quint64 at) const
    {
        const QByteArray headBytes = bytes.mid(qsizetype(at), 13);
        ByteReader head(headBytes);
        head.u8();
        const quint32 stored = head.u32(), size = head.u32();
        QByteArray plain;
        InflateBytes(bytes.mid(qsizetype(at) + 13, stored), size, &plain);
        return plain;
    }
    static QByteArray record(char kind, const QByteArray& plain)
    {
        const QByteArray stored = DeflateBytes(plain);
        ByteWriter w;
        w.u8(quint8(kind));
        w.u32(quint32(stored.size()));
        w.u32(quint32(plain.size()));
        w.u32(BytesCrc(stored));
        return w.data() + stored;
    }
    // The file with the record added before a new index (edit: the index's bytes, given where the
    // added record stands).
    QByteArray with(char kind, const QByteArray& plain, const std::function<QByteArray(QByteArray, quint64)>& edit) const
    {
        const quint64 at = indexAt();
        QByteArray out = bytes.left(qsizetype(at));
        if (kind)
            out += record(kind, plain);
        const quint64 indexAt = quint64(out.size());
        const QByteArray index = record('I', edit(plainAt(at), at));
        out += index;
        ByteWriter t;
        t.u64(indexAt);
        t.u32(quint32(index.size() - 13));
        out += t.data() + QByteArray("BNRE");
        return out;
    }
};

// The 0-based page whose text holds name, read straight from the pages.
int pageHolding(const ReportPages& pages, const QString& name)
{
    for (int i = 0; i < pages.pageCount(); ++i)
        if (pages.pageText(i).contains(name))
            return i;
    return -1;
}

} // namespace

class TestPreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Mail files go to a cache folder of the test's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void opensPaintingOnlyWhatIsShown();
    void navigationMovesThePageBox();
    void findsTextOnItsPage();
    void outlineJumpsToPage();
    void pageSetupLaysOutAgain();
    void cancelledPageSetupKeepsThePaper();
    void printsTheChosenPages_data();
    void printsTheChosenPages();
    void printNotConfirmedPrintsNothing();
    void opensOnPageOneWhileCounting();
    void savedReportOpensWithoutItsCatalog();
    void savedReportExportsEveryFormat();
    void savingLeavesNothingHalfWritten();
    void damagedSavedReportIsRefused();
    void mailsTheReportAsPdf_data();
    void mailsTheReportAsPdf();
    void mailCacheIsCleanedOfEarlierRuns();
    void quickExportGoesWhereTheLastExportWent();
    void editOpensTheDesignerAndShowsTheSavedTemplate();
};

void TestPreview::opensPaintingOnlyWhatIsShown()
{
    Fixture f;
    QVERIFY(f.open(600));
    const int n = f.pages();
    QVERIFY2(n >= 20, qPrintable(QString::number(n)));
    QTRY_VERIFY(!f.preview->paintedPages().isEmpty());
    QCOMPARE(f.pageBox()->text(), QStringLiteral("1 / %1").arg(n));
    QCOMPARE(f.pageBox()->maximum(), n);
    // Page one at once, and none far below it: neither in the view nor in the side panel, whose
    // pictures come in turns of their own after the view's page.
    QCOMPARE(f.preview->paintedPages().first(), 0);
    for (int p : f.preview->paintedPages())
        QVERIFY2(p <= 2, qPrintable(QString::number(p)));
    QTRY_VERIFY(f.preview->paintedThumbnails().contains(0));
    QTRY_VERIFY(f.preview->paintedThumbnails().size() >= 2);
    for (int p : f.preview->paintedThumbnails())
        QVERIFY2(p < 10, qPrintable(QString::number(p)));
}

void TestPreview::navigationMovesThePageBox()
{
    Fixture f;
    QVERIFY(f.open(600));
    const int n = f.pages();
    QWidget* view = f.preview->findChild<QWidget*>(QStringLiteral("viewSayfalar"));
    QVERIFY(view);
    struct Step {
        const char* action; // or a key pressed in the view
        Qt::Key key;
        int page; // 1-based, 0: the last
    };
    const Step steps[] = {
        {"actSonSayfa", Qt::Key_unknown, 0},      {"actOncekiSayfa", Qt::Key_unknown, -1},
        {"actIlkSayfa", Qt::Key_unknown, 1},      {"actOncekiSayfa", Qt::Key_unknown, 1},
        {"actSonrakiSayfa", Qt::Key_unknown, 2},  {nullptr, Qt::Key_PageDown, 3},
        {nullptr, Qt::Key_End, 0},                {nullptr, Qt::Key_PageDown, 0},
        {nullptr, Qt::Key_PageUp, -1},            {nullptr, Qt::Key_Home, 1},
    };
    for (const Step& s : steps) {
        if (s.action) {
            f.trigger(s.action);
        } else {
            view->setFocus();
            QTest::keyClick(view, s.key);
        }
        const int want = s.page > 0 ? s.page : n + s.page;
        QCOMPARE(f.preview->currentPage(), want - 1);
        QCOMPARE(f.pageBox()->text(), QStringLiteral("%1 / %2").arg(want).arg(n));
    }
    // A page number typed in the box.
    QSpinBox* box = f.pageBox();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("7"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(f.preview->currentPage(), 6);
    // Jumps painted the pages landed on, never the ones passed over.
    QCoreApplication::processEvents();
    QVERIFY(f.preview->paintedPages().contains(n - 1));
    QVERIFY(!f.preview->paintedPages().contains(n / 2 + 2));
    // Esc closes the preview.
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!f.preview->isVisible());
}

void TestPreview::findsTextOnItsPage()
{
    Fixture f;
    QVERIFY(f.open(600, 450, QStringLiteral("İSMAİL ÇAĞLAYAN")));
    const int holding = pageHolding(*f.rep.pages(), QStringLiteral("İSMAİL ÇAĞLAYAN"));
    QVERIFY(holding > 5);
    ScriptedPrompter p;
    auto* box = f.preview->findChild<QLineEdit*>(QStringLiteral("edtBul"));
    QVERIFY(box);
    // Ctrl+F goes to the box; typed the Turkish way in small letters, Enter finds it.
    QTest::keyClick(f.preview.get(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(box->hasFocus());
    box->insert(QStringLiteral("ismail çağlayan"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(f.preview->currentPage(), holding);
    QCOMPARE(f.pageBox()->value(), holding + 1);
    // The name is marked where it stands: once, in the right-hand column, inside the paper.
    auto* view = f.preview->findChild<PreviewPageView*>();
    QCOMPARE(view->highlightedPage(), holding);
    QCOMPARE(view->highlighted().size(), 1);
    const QRectF spot = view->highlighted().first();
    const QSize paper = f.rep.pages()->pixelSize(ReportPages::LayoutDpi);
    QVERIFY(QRectF(QPointF(0, 0), paper).contains(spot));
    QVERIFY2(spot.left() > paper.width() / 3 && spot.width() > 20, qPrintable(QStringLiteral("%1,%2 %3x%4").arg(spot.x()).arg(spot.y()).arg(spot.width()).arg(spot.height())));
    // The only page holding it: both ways come round to it again.
    f.trigger("actBulSonraki");
    QCOMPARE(f.preview->currentPage(), holding);
    f.preview->goToPage(0);
    f.trigger("actBulOnceki");
    QCOMPARE(f.preview->currentPage(), holding);
    // A text that no page holds is said so, and the page stays.
    p.expectMessage(QStringLiteral("\"Yok Böyle Biri\" bulunamadı."));
    box->setText(QStringLiteral("Yok Böyle Biri"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(f.preview->currentPage(), holding);
    QCOMPARE(view->highlighted().size(), 0);
    VERIFY_PROMPTER(p);
    // A search the user stops says nothing and stays on the page.
    p.cancelProgressAt(3);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(f.preview->currentPage(), holding);
    VERIFY_PROMPTER(p);
    // A new text is looked for on the page shown first; asked again, it moves on.
    f.preview->goToPage(3);
    box->setText(QStringLiteral("adı"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(f.preview->currentPage(), 3);
    f.trigger("actBulSonraki");
    QCOMPARE(f.preview->currentPage(), 4);
    f.trigger("actBulOnceki");
    QCOMPARE(f.preview->currentPage(), 3);
}

void TestPreview::outlineJumpsToPage()
{
    Fixture f;
    QVERIFY(f.open(600));
    auto* outline = f.preview->findChild<PreviewOutline*>(QStringLiteral("lstAnahat"));
    QVERIFY(outline);
    QCOMPARE(outline->model()->rowCount(), f.pages());
    QCOMPARE(outline->model()->index(2, 0).data().toString(), QStringLiteral("Sayfa 3"));
    const QRect third = outline->visualRect(outline->model()->index(2, 0));
    QVERIFY(outline->viewport()->rect().contains(third.center()));
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, third.center());
    QCOMPARE(f.preview->currentPage(), 2);
    QCOMPARE(f.pageBox()->value(), 3);
    // Moving in the view marks the page in the panel.
    f.trigger("actSonSayfa");
    QCOMPARE(outline->currentIndex().row(), f.pages() - 1);
    // The panel can be hidden.
    f.trigger("actAnahat");
    QVERIFY(!outline->isVisible());
}

void TestPreview::pageSetupLaysOutAgain()
{
    Fixture f;
    QVERIFY(f.open(600));
    const int portrait = f.pages();
    ScriptedPrompter p;
    p.expectModal(
        [](QWidget* w) {
            auto* dlg = qobject_cast<QPageSetupDialog*>(w);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->printer()->setPageOrientation(QPageLayout::Landscape);
            return int(QDialog::Accepted);
        },
        QStringLiteral("QPageSetupDialog"));
    f.trigger("actSonSayfa");
    f.trigger("actSayfaYapisi");
    VERIFY_PROMPTER(p);
    // Fewer rows fit on a landscape page: more pages, counted in the page box and the panel.
    const int landscape = f.pages();
    QVERIFY2(landscape > portrait, qPrintable(QStringLiteral("%1 -> %2").arg(portrait).arg(landscape)));
    QCOMPARE(f.rep.pages()->pageLayout().orientation(), QPageLayout::Landscape);
    QCOMPARE(f.pageBox()->maximum(), landscape);
    QCOMPARE(f.preview->findChild<PreviewOutline*>()->model()->rowCount(), landscape);
    QVERIFY(f.preview->currentPage() < landscape);
}

void TestPreview::cancelledPageSetupKeepsThePaper()
{
    // Long enough for the pages to be counted under a window that can cancel.
    Fixture f;
    QVERIFY(f.open(kProgressThreshold + 100));
    const int portrait = f.pages();
    f.preview->goToPage(40);
    ScriptedPrompter p;
    p.expectModal(
        [](QWidget* w) {
            qobject_cast<QPageSetupDialog*>(w)->printer()->setPageOrientation(QPageLayout::Landscape);
            return int(QDialog::Accepted);
        },
        QStringLiteral("QPageSetupDialog"));
    p.cancelProgressAt(2);
    f.trigger("actSayfaYapisi");
    VERIFY_PROMPTER(p);
    QVERIFY(p.progressUnits().contains(QStringLiteral("sayfa")));
    QVERIFY(f.preview->isVisible());
    QCOMPARE(f.rep.pages()->pageLayout().orientation(), QPageLayout::Portrait);
    QCOMPARE(f.pages(), portrait);
    QCOMPARE(f.pageBox()->text(), QStringLiteral("41 / %1").arg(portrait));
}

void TestPreview::printsTheChosenPages_data()
{
    QTest::addColumn<int>("range"); // QPrinter::PrintRange
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("cancelAt"); // the progress step answered "Vazgeç", 0: none
    QTest::addColumn<int>("printed");  // pages in the file, -1: no file, 0: every page
    QTest::newRow("tümü") << int(QPrinter::AllPages) << 0 << 0 << 0 << 0;
    QTest::newRow("3-5") << int(QPrinter::PageRange) << 3 << 5 << 0 << 3;
    QTest::newRow("bu sayfa") << int(QPrinter::CurrentPage) << 0 << 0 << 0 << 1;
    QTest::newRow("vazgeçildi") << int(QPrinter::AllPages) << 0 << 0 << 4 << -1;
}

void TestPreview::printsTheChosenPages()
{
    QFETCH(int, range);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, cancelAt);
    QFETCH(int, printed);
    Fixture f;
    QVERIFY(f.open(600));
    f.preview->goToPage(6);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("baski.pdf"));
    ScriptedPrompter p;
    p.expectModal(
        [&](QWidget* w) {
            auto* dlg = qobject_cast<QPrintDialog*>(w);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->printer()->setOutputFileName(pdf);
            dlg->printer()->setPrintRange(QPrinter::PrintRange(range));
            if (from > 0)
                dlg->printer()->setFromTo(from, to);
            return int(QDialog::Accepted);
        },
        QStringLiteral("QPrintDialog"));
    if (cancelAt > 0)
        p.cancelProgressAt(cancelAt);
    f.trigger("actYazdir");
    VERIFY_PROMPTER(p);
    if (printed < 0) {
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    QVERIFY(data.startsWith("%PDF"));
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    QCOMPARE(QString::fromLatin1(data).count(page), printed > 0 ? printed : f.pages());
}

void TestPreview::printNotConfirmedPrintsNothing()
{
    Fixture f;
    QVERIFY(f.open(600));
    ScriptedPrompter p;
    int progressAsked = -1;
    p.expectModal([](QWidget*) { return int(QDialog::Rejected); }, QStringLiteral("QPrintDialog"));
    f.trigger("actYazdir");
    progressAsked = int(p.progressUnits().size());
    VERIFY_PROMPTER(p);
    QCOMPARE(progressAsked, 0);
}

void TestPreview::opensOnPageOneWhileCounting()
{
    // A keyed list with its totals under the rows, opened as a print opens it: page 1 laid out,
    // the other pages not counted yet.
    const QString source = QString(kTemplate).replace(
        QStringLiteral("</table>"), QStringLiteral("<tr><td>[COUNT(L)]</td><td>[SUM(L.\"ID\")]</td></tr></table>"));
    Fixture f;
    f.ds.setKeyFields({QStringLiteral("ID")});
    QVERIFY(f.fill(300));
    TfrReport whole; // the same report counted to the end, to compare pages with
    QVERIFY(f.load(whole, source) && whole.prepare() && whole.paginate());
    const int n = whole.pageCount();
    QVERIFY2(n >= 10, qPrintable(QString::number(n)));
    QHash<int, QString> wholeText;
    for (int page : {0, 1, n / 2, n - 2, n - 1})
        wholeText[page] = whole.pages()->pageText(page);
    QVERIFY(f.load(f.rep, source));
    f.rep.availableFields(); // the catalog's field lists, read once per report
    RowsReadWatch main(f.cat.Conn().db()), reader(f.cat.Conn().readerDb());
    QVERIFY(main.ok() && reader.ok());
    QVERIFY(f.rep.prepare());
    // The totals and the row count came from one statement, and only the first rows were read.
    QCOMPARE(main.statements() + reader.statements(), 2);
    QVERIFY2(main.rows() + reader.rows() < 100, qPrintable(QString::number(main.rows() + reader.rows())));
    f.rep.pages()->countThrough(0);
    f.preview = std::make_unique<TfrPreview>(&f.rep);
    const QString first = f.pageBox()->text();
    QVERIFY2(first.startsWith(QStringLiteral("1 / ")) && first.endsWith(QStringLiteral("…")), qPrintable(first));
    QVERIFY(first.section(QLatin1Char(' '), 2).chopped(1).toInt() < n);
    QCOMPARE(f.rep.pages()->pageText(0), wholeText[0]);
    f.preview->resize(1000, 760);
    f.preview->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.preview.get()));
    QTRY_VERIFY(f.preview->paintedPages().contains(0));

    // The last page: the rest counted, its rows and totals as the whole report has them.
    f.trigger("actSonSayfa");
    QCOMPARE(f.preview->currentPage(), n - 1);
    QCOMPARE(f.pageBox()->text(), QStringLiteral("%1 / %1").arg(n));
    const QString last = f.rep.pages()->pageText(n - 1);
    QCOMPARE(last, wholeText[n - 1]);
    const int count = f.cat.scalar(QStringLiteral("SELECT COUNT(*) FROM B_Rez")).toInt();
    QVERIFY2(last.contains(QStringLiteral("%1\t%2").arg(count).arg(f.cat.scalar(QStringLiteral("SELECT SUM(ID) FROM B_Rez")).toLongLong())),
             qPrintable(last));
    // Every row was read once to count the pages, and page 1 and the last page few times more.
    QVERIFY2(main.rows() + reader.rows() < count + 100, qPrintable(QString::number(main.rows() + reader.rows())));

    // Back to a page in the middle: read from its own first row, not from the list's first.
    const int rows = main.rows() + reader.rows();
    f.preview->goToPage(n / 2);
    QTRY_VERIFY(f.preview->paintedPages().contains(n / 2));
    QCOMPARE(f.pageBox()->text(), QStringLiteral("%1 / %2").arg(n / 2 + 1).arg(n));
    QVERIFY2(main.rows() + reader.rows() - rows <= 2 * count / n + 2, qPrintable(QString::number(main.rows() + reader.rows() - rows)));
    for (int page : {n / 2, 1, n - 2})
        QCOMPARE(f.rep.pages()->pageText(page), wholeText[page]);
}

void TestPreview::savedReportOpensWithoutItsCatalog()
{
    QTemporaryDir keep; // outlives the catalog
    const QString file = keep.filePath(QStringLiteral("liste.bnr"));
    const QString name = QStringLiteral("İSMAİL ÇAĞLAYAN");
    int n = 0, holding = -1;
    QImage first;
    QString lastText;
    QByteArray csv;
    {
        Fixture f;
        QVERIFY(f.open(600, 450, name, templateWithHeader()));
        n = f.pages();
        holding = pageHolding(*f.rep.pages(), name);
        ScriptedPrompter p;
        p.expectSaveFile(file).expectMessage(QStringLiteral("Rapor kaydedildi"));
        f.trigger("actKaydet");
        VERIFY_PROMPTER(p);
        first = PaintedPage(*f.rep.pages(), 0, 150);
        lastText = f.rep.pages()->pageText(n - 1);
        QVERIFY(f.rep.exportTo(ReportFormat::Csv, keep.filePath(QStringLiteral("taze.csv"))));
        csv = fileBytes(keep.filePath(QStringLiteral("taze.csv")));
    }
    // The catalog and its folder are gone; a preview with nothing in it opens the file.
    QVERIFY(!DMSTOK);
    TfrReport none;
    TfrPreview preview(&none);
    preview.resize(1000, 760);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    ScriptedPrompter p;
    p.expectOpenFile(file);
    Fixture::triggerIn(&preview, "actAc");
    VERIFY_PROMPTER(p);
    TfrReport* opened = preview.report();
    QVERIFY(opened != &none);
    QCOMPARE(opened->pageCount(), n);
    QCOMPARE(preview.findChild<QSpinBox*>(QStringLiteral("spnSayfa"))->text(), QStringLiteral("1 / %1").arg(n));
    QCOMPARE(preview.findChild<PreviewOutline*>()->model()->rowCount(), n);
    QTRY_VERIFY(preview.paintedPages().contains(0));
    // Page 1 drawn as the report drew it, the last page's text (its footer's count too) the same.
    QCOMPARE(PaintedPage(*opened->pages(), 0, 150), first);
    QCOMPARE(opened->pages()->pageText(n - 1), lastText);
    // Found where it was.
    QVERIFY(preview.findText(QStringLiteral("ismail çağlayan")));
    QCOMPARE(preview.currentPage(), holding);
    QCOMPARE(preview.findChild<PreviewPageView*>()->highlighted().size(), 1);
    // Exported as the report was: the list's cells, and every page.
    QVERIFY(opened->exportTo(ReportFormat::Csv, keep.filePath(QStringLiteral("kayitli.csv"))));
    QCOMPARE(fileBytes(keep.filePath(QStringLiteral("kayitli.csv"))), csv);
    QVERIFY(opened->exportTo(ReportFormat::Text, keep.filePath(QStringLiteral("kayitli.txt"))));
    QVERIFY(QString::fromUtf8(fileBytes(keep.filePath(QStringLiteral("kayitli.txt")))).contains(name));
    // Printed as drawn: the paper is the report's own, no page setup, no template to edit.
    for (const char* fixed : {"actSayfaYapisi", "actDuzenle"})
        QVERIFY2(!preview.findChild<QAction*>(QLatin1String(fixed))->isEnabled(), fixed);
    const QString pdf = keep.filePath(QStringLiteral("baski.pdf"));
    p.expectModal(
        [&](QWidget* w) {
            auto* dlg = qobject_cast<QPrintDialog*>(w);
            dlg->printer()->setOutputFileName(pdf);
            dlg->printer()->setPrintRange(QPrinter::PageRange);
            dlg->printer()->setFromTo(2, 4);
            return int(QDialog::Accepted);
        },
        QStringLiteral("QPrintDialog"));
    Fixture::triggerIn(&preview, "actYazdir");
    VERIFY_PROMPTER(p);
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    QCOMPARE(QString::fromLatin1(fileBytes(pdf)).count(page), 3);
}

void TestPreview::savedReportExportsEveryFormat()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("liste.bnr"));
    QDir().mkpath(dir.filePath(QStringLiteral("taze")));
    QDir().mkpath(dir.filePath(QStringLiteral("kayitli")));
    QHash<ReportFormat, QStringList> fresh;
    {
        Fixture f;
        QVERIFY(f.fill(60) && f.load(f.rep, templateWithHeader()) && f.rep.prepare());
        for (const ReportFormatInfo& format : ReportFormats())
            QVERIFY2(f.rep.exportTo(format.format, dir.filePath(QStringLiteral("taze/rapor.") + format.suffix), &fresh[format.format]),
                     qPrintable(format.id + QLatin1Char(' ') + f.rep.errorText()));
        QVERIFY(f.rep.savePrepared(file));
    }
    TfrReport opened;
    QVERIFY(opened.loadPrepared(file));
    for (const ReportFormatInfo& format : ReportFormats()) {
        QStringList written;
        QVERIFY2(opened.exportTo(format.format, dir.filePath(QStringLiteral("kayitli/rapor.") + format.suffix), &written),
                 qPrintable(format.id + QLatin1Char(' ') + opened.errorText()));
        QCOMPARE(written.size(), fresh[format.format].size());
        for (qsizetype i = 0; i < written.size(); ++i) {
            const QByteArray want = fileBytes(fresh[format.format][i]), got = fileBytes(written[i]);
            QVERIFY2(!got.isEmpty(), qPrintable(written[i]));
            // What carries text or pictures is the same; PDF and the zipped formats carry the time
            // they were written.
            QImageReader image(written[i]);
            if (image.canRead() && format.format != ReportFormat::Pdf)
                QVERIFY2(image.read() == QImageReader(fresh[format.format][i]).read(), qPrintable(written[i]));
            else if (!got.startsWith("%PDF") && !got.startsWith("PK"))
                QVERIFY2(got == want, qPrintable(written[i]));
        }
    }
}

void TestPreview::savingLeavesNothingHalfWritten()
{
    // Long enough to be saved under a progress window.
    Fixture f;
    QVERIFY(f.open(kProgressThreshold + 100));
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("uzun.bnr"));
    ScriptedPrompter p;
    p.expectSaveFile(file).cancelProgressAt(5);
    f.trigger("actKaydet");
    VERIFY_PROMPTER(p);
    QVERIFY(p.progressUnits().contains(QStringLiteral("sayfa")));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // A folder that is not there: said so, nothing written.
    const QString nowhere = out.filePath(QStringLiteral("yok/uzun.bnr"));
    p.expectSaveFile(nowhere).expectWarning(QStringLiteral("Rapor kaydedilemedi"));
    f.trigger("actKaydet");
    VERIFY_PROMPTER(p);
    QVERIFY(!QFileInfo::exists(nowhere));
}

void TestPreview::damagedSavedReportIsRefused()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("iyi.bnr"));
    {
        Fixture f;
        QVERIFY(f.fill(60) && f.load(f.rep) && f.rep.prepare());
        QVERIFY(f.rep.savePrepared(good));
    }
    const SavedBytes saved{fileBytes(good)};
    QVERIFY(TfrReport().loadPrepared(good));
    const QString notOne = QStringLiteral("kayıtlı bir rapor dosyası değil");
    const QString broken = QStringLiteral("rapor dosyası bozuk");
    auto count = [](quint32 n) {
        ByteWriter w;
        w.u32(n);
        return w.data();
    };
    // The first page's entry of an index pointing at a record added at `at`.
    auto firstPageAt = [](QByteArray index, quint64 at) {
        ByteWriter w;
        w.u64(at);
        return index.left(4) + w.data() + index.mid(12);
    };
    auto pageOf = [](const QByteArray& ops) {
        ByteWriter w;
        w.str(QStringLiteral("sayfa"));
        w.bytes(ops);
        return w.data();
    };
    auto withFirstPage = [&](const QByteArray& ops) {
        const QByteArray page = pageOf(ops);
        return saved.with('P', page, [&](QByteArray index, quint64 at) {
            QByteArray r = firstPageAt(index, at);
            ByteWriter size;
            size.u32(quint32(SavedBytes::record('P', page).size() - 13));
            return r.left(12) + size.data() + r.mid(16);
        });
    };
    QByteArray polygon;
    polygon.append(char(11)); // a polygon
    polygon.append(char(0));
    polygon += count(1u << 28); // of far more points than its bytes hold
    polygon += QByteArray(64, '\0');
    QByteArray textWithoutFont;
    {
        ByteWriter w;
        w.u8(13);
        for (int i = 0; i < 2; ++i)
            w.f64(10);
        w.u8(0);
        w.f64(20);
        w.str(QStringLiteral("yazı"));
        textWithoutFont = w.data();
    }
    QByteArray farAway;
    {
        ByteWriter w;
        w.u8(9); // rectangles
        w.u32(1);
        w.f64(1e300);
        for (int i = 0; i < 3; ++i)
            w.f64(1);
        farAway = w.data();
    }
    QByteArray version = saved.bytes;
    version[8] = 2;
    QByteArray flipped = saved.bytes;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x5A);
    QByteArray magic = saved.bytes;
    magic[1] = 'X';
    const struct {
        const char* name;
        QByteArray bytes;
        QString says;
    } damages[] = {
        {"a text file", QByteArray("Bu bir rapor değil\n").repeated(10), notOne},
        {"wrong magic", magic, notOne},
        {"another version", version, QStringLiteral("başka bir sürümüyle")},
        {"truncated", saved.bytes.left(saved.bytes.size() / 2), broken},
        {"the end cut off", saved.bytes.chopped(1), broken},
        {"a byte changed", flipped, broken},
        {"a huge page count", saved.with(0, {}, [&](QByteArray, quint64) { return count(0xFFFFFFFFu); }), broken},
        {"pages past the file", saved.with(0, {}, [&](QByteArray index, quint64) { return firstPageAt(index, 1ull << 40); }), broken},
        {"a huge point count", withFirstPage(polygon), broken},
        {"text before its font", withFirstPage(textWithoutFont), broken},
        {"a shape far off the paper", withFirstPage(farAway), broken},
        {"an unknown drawing", withFirstPage(QByteArray(1, char(200))), broken},
    };
    for (const auto& d : damages) {
        const QString path = dir.filePath(QStringLiteral("bozuk.bnr"));
        QVERIFY(writeBytes(path, d.bytes));
        TfrReport r;
        QVERIFY2(!r.loadPrepared(path), d.name);
        QVERIFY2(r.errorText().contains(d.says), qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(d.name), r.errorText())));
        QVERIFY2(!r.isPrepared(), d.name);
    }
    // Larger than any saved report may be: refused before it is read.
    const QString big = dir.filePath(QStringLiteral("buyuk.bnr"));
    {
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(saved.bytes.left(12)) == 12);
        QVERIFY(f.resize(SavedReportLimits::FileBytes + 1));
    }
    TfrReport r;
    QVERIFY(!r.loadPrepared(big));
    QVERIFY2(r.errorText().contains(QStringLiteral("fazla büyük")), qPrintable(r.errorText()));
    // From the preview: told, and the report shown stays.
    Fixture f;
    QVERIFY(f.open(60));
    ScriptedPrompter p;
    p.expectOpenFile(dir.filePath(QStringLiteral("bozuk.bnr"))).expectWarning(broken);
    f.trigger("actAc");
    VERIFY_PROMPTER(p);
    QCOMPARE(f.preview->report(), &f.rep);
    QCOMPARE(f.pageBox()->text(), QStringLiteral("1 / %1").arg(f.pages()));
}

void TestPreview::mailsTheReportAsPdf_data()
{
    QTest::addColumn<int>("exitCode"); // how the stand-in xdg-email ends, -1: there is none
    QTest::addColumn<QString>("says");
    QTest::newRow("the mail program takes it") << 0 << QString();
    QTest::newRow("no mail program set up") << 3 << QStringLiteral("ayarlı bir e-posta programı yok");
    QTest::newRow("the mail program failed") << 4 << QStringLiteral("E-posta programı açılamadı");
    QTest::newRow("no xdg-email") << -1 << QStringLiteral("ayarlı bir e-posta programı yok");
}

void TestPreview::mailsTheReportAsPdf()
{
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QTemporaryDir bin;
    const QString args = bin.filePath(QStringLiteral("args.txt"));
    if (exitCode >= 0) {
        // A stand-in for the desktop's mail launcher: notes its arguments, one a line.
        const QString script = bin.filePath(QStringLiteral("xdg-email"));
        QVERIFY(writeBytes(script, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\nexit %2\n")
                                       .arg(args)
                                       .arg(exitCode)
                                       .toUtf8()));
        QFile(script).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", exitCode >= 0 ? bin.path().toLocal8Bit() + ':' + path : bin.path().toLocal8Bit());
    Fixture f;
    QVERIFY(f.open(60));
    f.rep.setTitle(QStringLiteral("Rezervasyon Sözleşmesi"));
    ScriptedPrompter p;
    if (!says.isEmpty())
        p.expectWarning(says);
    f.trigger("actEposta");
    qputenv("PATH", path);
    if (exitCode >= 0)
        QTRY_VERIFY(QFile::exists(args));
    // A failure is told when the launcher ends; success tells nothing.
    QTRY_COMPARE(p.pending(), 0);
    QTest::qWait(100);
    VERIFY_PROMPTER(p);
    // The PDF waits in the program's own cache folder for the mail program.
    const QString pdf = QDir(MailCacheFolder()).filePath(QStringLiteral("Rezervasyon Sözleşmesi %1.pdf")
                                                              .arg(Clock::today().toString(QStringLiteral("dd.MM.yyyy"))));
    QVERIFY(fileBytes(pdf).startsWith("%PDF"));
    if (!says.isEmpty())
        QVERIFY(p.seen().first().text.contains(pdf));
    if (exitCode >= 0)
        QCOMPARE(QString::fromUtf8(fileBytes(args)).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                 QStringList({QStringLiteral("--utf8"), QStringLiteral("--subject"), QStringLiteral("Rezervasyon Sözleşmesi"),
                              QStringLiteral("--attach"), pdf}));
    QFile::remove(pdf);
}

void TestPreview::mailCacheIsCleanedOfEarlierRuns()
{
    const QString folder = MailCacheFolder();
    QVERIFY(!folder.isEmpty());
    const QString old = QDir(folder).filePath(QStringLiteral("dun.pdf"));
    const QString now = MailAttachmentPath(QStringLiteral("Bugün"));
    QVERIFY(writeBytes(old, "%PDF") && writeBytes(now, "%PDF"));
    // A second report of the same name the same day gets a name of its own.
    QVERIFY(MailAttachmentPath(QStringLiteral("Bugün")) != now);
    QFile f(old);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    f.close();
    CleanMailCache(QDateTime::currentDateTime().addSecs(-60));
    QVERIFY(!QFileInfo::exists(old));
    QVERIFY(QFileInfo::exists(now));
    QFile::remove(now);
}

void TestPreview::quickExportGoesWhereTheLastExportWent()
{
    Fixture f;
    QVERIFY(f.open(60));
    f.rep.setTitle(QStringLiteral("Rezervasyon Listesi"));
    // The first time: PDF.
    QCOMPARE(LastExportChoice().format, ReportFormat::Pdf);
    QTemporaryDir out;
    ScriptedPrompter p;
    p.expectSaveFile(out.filePath(QStringLiteral("secilen.csv"))).expectMessage(QStringLiteral("Rapor dışa aktarıldı"));
    f.preview->exportAs(ReportFormat::Csv);
    VERIFY_PROMPTER(p);
    const QByteArray csv = fileBytes(out.filePath(QStringLiteral("secilen.csv")));
    QVERIFY(!csv.isEmpty());
    // Without a question, into the same folder as CSV, under the export's name; again under a new one.
    const QString named = QFileInfo(SuggestedExportPath(QStringLiteral("Rezervasyon Listesi"), QStringLiteral("csv"))).fileName();
    const QString once = out.filePath(named);
    const QString twice = out.filePath(QString(named).replace(QStringLiteral(".csv"), QStringLiteral(" (2).csv")));
    p.expectMessage(QDir::toNativeSeparators(once)).expectMessage(QDir::toNativeSeparators(twice));
    f.trigger("actHizliAktar");
    QVERIFY(writeBytes(once, "kendi dosyası")); // a file of the user's own there now
    f.trigger("actHizliAktar");
    VERIFY_PROMPTER(p);
    QCOMPARE(fileBytes(once), QByteArray("kendi dosyası"));
    QCOMPARE(fileBytes(twice), csv);
    // Kept in the workstation file for the next preview.
    const ExportChoice kept = LastExportChoice();
    QCOMPARE(kept.format, ReportFormat::Csv);
    QCOMPARE(QDir(kept.folder), QDir(out.path()));
}

void TestPreview::editOpensTheDesignerAndShowsTheSavedTemplate()
{
    Fixture f;
    QVERIFY(f.openFromFile(60));
    QVERIFY(f.rep.pages()->pageText(0).contains(QStringLiteral("Sıra\tAdı")));
    ScriptedPrompter p;
    // Closed without saving: the pages stay as they were.
    p.expectModal([](QWidget*) { return int(QDialog::Rejected); }, QStringLiteral("TfrDesigner"));
    f.trigger("actDuzenle");
    VERIFY_PROMPTER(p);
    QTRY_COMPARE(f.pageBox()->text(), QStringLiteral("1 / %1").arg(f.pages()));
    // Saved: the preview shows the saved template.
    p.expectModal(
        [](QWidget* w) {
            auto* designer = qobject_cast<TfrDesigner*>(w);
            auto* text = w->findChild<QPlainTextEdit*>(QStringLiteral("edtKaynak"));
            text->setPlainText(text->toPlainText().replace(QStringLiteral("<th>Adı</th>"), QStringLiteral("<th>Müşteri</th>")));
            return designer->save() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        },
        QStringLiteral("TfrDesigner"));
    f.trigger("actDuzenle");
    VERIFY_PROMPTER(p);
    QVERIFY(f.preview->isVisible());
    QVERIFY(f.rep.pages()->pageText(0).contains(QStringLiteral("Sıra\tMüşteri")));
    QTRY_VERIFY(f.preview->paintedPages().contains(0));
    QTRY_COMPARE(f.pageBox()->text(), QStringLiteral("1 / %1").arg(f.pages()));
    // Without the right to design: nothing happens, nothing is said.
    QVERIFY(f.cat.addUser(QStringLiteral("9"), QStringLiteral("X"), QString(), false, {QStringLiteral("Rez:YAZDIR")}));
    f.cat.loginAs(QStringLiteral("9"), QStringLiteral("X"), false);
    f.trigger("actDuzenle");
    VERIFY_PROMPTER(p);
}

QTEST_MAIN(TestPreview)
#include "test_preview.moc"

// The print preview: only the pages in view are painted, the tool bar and keys move between pages,
// a text is found on its page, the side panel jumps to a page, the paper can change, and the
// chosen pages reach the printer.
#include "common/BookingGenerator.h"
#include "common/RowsReadWatch.h"
#include "common/ScriptedPrompter.h"
#include "common/TestCatalog.h"
#include "core/Progress.h"
#include "core/SqlDataset.h"
#include "core/report/PreviewOutline.h"
#include "core/report/PreviewPageView.h"
#include "core/report/ReportPages.h"
#include "core/report/TfrPreview.h"
#include "core/report/TfrReport.h"
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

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
    bool open(int bookings, int namedRow = -1, const QString& name = QString())
    {
        if (!fill(bookings, namedRow, name) || !load(rep) || !rep.prepare() || !rep.paginate())
            return false;
        preview = std::make_unique<TfrPreview>(&rep);
        preview->resize(1000, 760);
        preview->show();
        return QTest::qWaitForWindowExposed(preview.get());
    }
    QSpinBox* pageBox() const { return preview->findChild<QSpinBox*>(QStringLiteral("spnSayfa")); }
    void trigger(const char* action) const
    {
        QAction* a = preview->findChild<QAction*>(QLatin1String(action));
        QVERIFY2(a, action);
        a->trigger();
        QCoreApplication::processEvents();
    }
    int pages() const { return rep.pageCount(); }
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

QTEST_MAIN(TestPreview)
#include "test_preview.moc"

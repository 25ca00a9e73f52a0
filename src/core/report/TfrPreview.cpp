/*
 * Implements the print preview dialog: a page view and a side outline share one ReportPages
 * object, and two tool bar rows drive them. Pages are counted lazily. Once the view paints, a
 * zero-interval timer runs countSome in turns of about 20 ms. Any jump, find or print past the
 * pages known first runs countThrough up to that page, with a progress window for long reports.
 * After each counting step, pagesCounted refreshes the view, the outline and the page box.
 * Printing and page setup may change the page layout, which paginates the report again and rebinds
 * its pages; exports go through the report's exportTo.
 */
#include "TfrPreview.h"
#include "PreviewOutline.h"
#include "PreviewPageView.h"
#include "PageTextSpots.h"
#include "QuickExport.h"
#include "ReportFind.h"
#include "ReportPages.h"
#include "TfrExportOptions.h"
#include "TfrReport.h"
#include "core/ExportFileName.h"
#include "core/Prompter.h"
#include "core/ui/WaitCursor.h"
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <limits>

// m_pages is read from the report once here and may be null; showPages then marks everything
// counted. setFullPage makes painting coordinates start at the paper's edge instead of inside the
// printer's margins.
TfrPreview::TfrPreview(TfrReport* report, QWidget* parent)
    : QDialog(parent), m_report(report), m_pages(report->pages()), m_printer(QPrinter::HighResolution),
      m_counter(new QTimer(this))
{
    // A zero-interval timer fires whenever the event loop is free, so countSome runs in turns
    // between user events until the timer is stopped.
    connect(m_counter, &QTimer::timeout, this, &TfrPreview::countSome);
    setObjectName(QStringLiteral("TfrPreview"));
    setWindowTitle(QStringLiteral("Baskı Önizleme"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    if (m_pages)
        m_printer.setPageLayout(m_pages->pageLayout());
    m_printer.setFullPage(true);

    m_view = new PreviewPageView(this);
    m_outline = new PreviewOutline(this);
    auto* pages = new QHBoxLayout;
    pages->setSpacing(0);
    pages->addWidget(m_outline);
    pages->addWidget(m_view, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // makeToolBar must run before m_viewBar is added: it creates the second row and stores it in
    // m_viewBar.
    layout->addWidget(makeToolBar());
    layout->addWidget(m_viewBar);
    layout->addLayout(pages, 1);

    connect(m_view, &PreviewPageView::currentPageChanged, this, &TfrPreview::showCurrentPage);
    // A zoom of 1.25 shows as "%125".
    connect(m_view, &PreviewPageView::zoomChanged, this,
            [this](double zoom) { m_zoom->setText(QStringLiteral("%%1").arg(qRound(zoom * 100))); });
    connect(m_outline, &PreviewOutline::pageChosen, this, &TfrPreview::goToPage);
    // The other pages are counted once what is in view is painted, not before.
    connect(m_view, &PreviewPageView::painted, this, [this] {
        // A running timer is left alone. m_allCounted keeps it from restarting once every page is
        // known.
        if (!m_allCounted && !m_counter->isActive())
            m_counter->start(0);
    });

    // As large as the screen allows, so that it fits a small laptop screen too.
    QSize size(1000, 800);
    // Without a parent the primary screen is used. With 1366x720 available, 92% gives 1257x662, so
    // the window becomes 1000x662.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.92);
    resize(size);
    // These come last because they need the view, the outline and the page box built above.
    showPages();
    updateCommands();
    m_view->setFocus();
}

TfrPreview::~TfrPreview()
{
    // A report opened here goes before the view that shows its pages.
    releasePages();
}

// With a key, the tip gains it in the platform's notation, e.g. "Raporu yazıcıya gönder (Ctrl+P)"
// where Print is Ctrl+P. The shortcut then works anywhere in this window, not only when the bar
// has focus.
QAction* TfrPreview::toolAction(QToolBar* bar, const QString& name, const QString& text, const QString& tip,
                               const QKeySequence& key)
{
    QAction* a = bar->addAction(text);
    a->setObjectName(name);
    a->setToolTip(key.isEmpty() ? tip : QStringLiteral("%1 (%2)").arg(tip, key.toString(QKeySequence::NativeText)));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    return a;
}

// Returns the first row and leaves the second in m_viewBar. The local bar is switched to the
// second row for the view commands and back to commands before the export and tools buttons. The
// order of these blocks therefore decides which row each command lands on.
QToolBar* TfrPreview::makeToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbOnizleme"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    addFileCommands(bar);
    connect(toolAction(bar, QStringLiteral("actYazdir"), QStringLiteral("Yazdır"), QStringLiteral("Raporu yazıcıya gönder"),
                      QKeySequence::Print),
            &QAction::triggered, this, &TfrPreview::print);
    bar->addSeparator();

    // Zoom, pages, find and the side panel on a row of their own: the commands of both rows do not
    // fit in one on a laptop's screen.
    QToolBar* commands = bar;
    bar = m_viewBar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbGorunum"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    connect(toolAction(bar, QStringLiteral("actYakinlastir"), QStringLiteral("+"), QStringLiteral("Yakınlaştır"),
                      QKeySequence::ZoomIn),
            &QAction::triggered, m_view, &PreviewPageView::zoomIn);
    connect(toolAction(bar, QStringLiteral("actUzaklastir"), QStringLiteral("−"), QStringLiteral("Uzaklaştır"),
                      QKeySequence::ZoomOut),
            &QAction::triggered, m_view, &PreviewPageView::zoomOut);
    m_zoom = new QLabel(bar);
    m_zoom->setObjectName(QStringLiteral("lblYakinlik"));
    m_zoom->setToolTip(QStringLiteral("Yakınlık"));
    m_zoom->setMinimumWidth(m_zoom->fontMetrics().horizontalAdvance(QStringLiteral("%500")) + 8);
    m_zoom->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_zoom);
    connect(toolAction(bar, QStringLiteral("actSayfaGenisligi"), QStringLiteral("Sayfa Genişliği"),
                      QStringLiteral("Sayfayı pencerenin genişliğine sığdır")),
            &QAction::triggered, this, [this] { m_view->setFit(PreviewPageView::Fit::Width); });
    connect(toolAction(bar, QStringLiteral("actTamSayfa"), QStringLiteral("Tam Sayfa"), QStringLiteral("Sayfanın tamamını göster")),
            &QAction::triggered, this, [this] { m_view->setFit(PreviewPageView::Fit::WholePage); });
    bar->addSeparator();

    // Each navigation action maps the current page to a target through page and hands it to
    // goToPage. The last-page lambda asks for INT_MAX, which makes countThrough count every page
    // before the view moves.
    auto nav = [&](const QString& name, QStyle::StandardPixmap icon, const QString& tip, Qt::Key key, auto page) {
        QAction* a = toolAction(bar, name, tip, tip, QKeySequence(key));
        a->setIcon(style()->standardIcon(icon));
        if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        connect(a, &QAction::triggered, this, [this, page] { goToPage(page(currentPage())); });
    };
    nav(QStringLiteral("actIlkSayfa"), QStyle::SP_MediaSkipBackward, QStringLiteral("İlk sayfa"), Qt::Key_Home,
        [](int) { return 0; });
    nav(QStringLiteral("actOncekiSayfa"), QStyle::SP_MediaSeekBackward, QStringLiteral("Önceki sayfa"), Qt::Key_PageUp,
        [](int p) { return p - 1; });
    m_page = new QSpinBox(bar);
    m_page->setObjectName(QStringLiteral("spnSayfa"));
    m_page->setToolTip(QStringLiteral("Sayfa numarası (yazıp Enter'a basın)"));
    // With keyboard tracking off, valueChanged fires only on Enter or when focus leaves. Typing
    // "12" does not first jump to page 1.
    m_page->setKeyboardTracking(false);
    m_page->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_page->setAlignment(Qt::AlignRight);
    bar->addWidget(m_page);
    // The box is 1-based and goToPage is 0-based: typing 5 goes to index 4.
    connect(m_page, &QSpinBox::valueChanged, this, [this](int n) { goToPage(n - 1); });
    nav(QStringLiteral("actSonrakiSayfa"), QStyle::SP_MediaSeekForward, QStringLiteral("Sonraki sayfa"), Qt::Key_PageDown,
        [](int p) { return p + 1; });
    nav(QStringLiteral("actSonSayfa"), QStyle::SP_MediaSkipForward, QStringLiteral("Son sayfa"), Qt::Key_End,
        [](int) { return std::numeric_limits<int>::max(); });
    bar->addSeparator();

    m_find = new QLineEdit(bar);
    m_find->setObjectName(QStringLiteral("edtBul"));
    m_find->setPlaceholderText(QStringLiteral("Bul..."));
    m_find->setToolTip(QStringLiteral("Aranacak metin (Enter: sonrakini bul)"));
    m_find->setClearButtonEnabled(true);
    m_find->setMaximumWidth(180);
    bar->addWidget(m_find);
    connect(m_find, &QLineEdit::returnPressed, this, [this] { findFromBox(true); });
    // The Find shortcut sits on the dialog, not on the bar. It only moves focus into the box and
    // selects its text, so Enter then searches.
    QAction* focusFind = new QAction(this);
    focusFind->setObjectName(QStringLiteral("actBul"));
    focusFind->setShortcut(QKeySequence::Find);
    addAction(focusFind);
    connect(focusFind, &QAction::triggered, this, [this] {
        m_find->setFocus(Qt::ShortcutFocusReason);
        m_find->selectAll();
    });
    connect(toolAction(bar, QStringLiteral("actBulOnceki"), QStringLiteral("◀"), QStringLiteral("Öncekini bul"),
                      QKeySequence::FindPrevious),
            &QAction::triggered, this, [this] { findFromBox(false); });
    connect(toolAction(bar, QStringLiteral("actBulSonraki"), QStringLiteral("▶"), QStringLiteral("Sonrakini bul"),
                      QKeySequence::FindNext),
            &QAction::triggered, this, [this] { findFromBox(true); });
    m_found = new QLabel(bar);
    m_found->setObjectName(QStringLiteral("lblBulunan"));
    m_found->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(m_found);
    bar->addSeparator();

    // Starts checked because the outline starts visible; toggling it hides or shows the side
    // panel.
    QAction* outline = toolAction(bar, QStringLiteral("actAnahat"), QStringLiteral("Anahat"),
                                 QStringLiteral("Sayfaların küçük resimlerini göster/gizle"));
    outline->setCheckable(true);
    outline->setChecked(true);
    connect(outline, &QAction::toggled, m_outline, &QWidget::setVisible);
    bar = commands;

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuDisaAktar"));
    for (const ReportFormatInfo& f : ReportFormats()) {
        QAction* a = menu->addAction(f.caption + QStringLiteral("..."));
        a->setObjectName(QStringLiteral("actExport_") + f.id);
        // The format is copied into each lambda, so every menu action keeps its own format after
        // the loop ends.
        const ReportFormat format = f.format;
        connect(a, &QAction::triggered, this, [this, format] { exportAs(format); });
    }
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("btnDisaAktar"));
    button->setText(QStringLiteral("Dışa Aktar"));
    button->setToolTip(QStringLiteral("Raporu dosyaya aktar"));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    bar->addWidget(button);
    bar->addWidget(makeToolsButton(bar));
    bar->addSeparator();
    addReportCommands(bar, menu);
    connect(toolAction(bar, QStringLiteral("actKapat"), QStringLiteral("Kapat"), QStringLiteral("Önizlemeyi kapat"),
                      QKeySequence(Qt::Key_Escape)),
            &QAction::triggered, this, &QDialog::reject);
    return bar;
}

QToolButton* TfrPreview::makeToolsButton(QWidget* bar)
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuAraclar"));
    QAction* setup = menu->addAction(QStringLiteral("Sayfa Yapısı..."));
    setup->setObjectName(QStringLiteral("actSayfaYapisi"));
    setup->setToolTip(QStringLiteral("Kâğıt boyutu, yönü ve kenar boşlukları"));
    connect(setup, &QAction::triggered, this, &TfrPreview::pageSetup);
    QAction* options = menu->addAction(QStringLiteral("Dışa Aktarma Ayarları..."));
    options->setObjectName(QStringLiteral("actDisaAktarmaAyarlari"));
    options->setToolTip(QStringLiteral("Resimlerin çözünürlüğü, TIFF sayfaları, nokta vuruşlu yazıcının genişliği ve kod sayfası"));
    connect(options, &QAction::triggered, this, &TfrPreview::exportOptions);
    auto* button = new QToolButton(bar);
    button->setObjectName(QStringLiteral("btnAraclar"));
    button->setText(QStringLiteral("Araçlar"));
    button->setToolTip(QStringLiteral("Sayfa yapısı ve dışa aktarma ayarları"));
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    return button;
}

// The report takes the chosen options before they are saved. They apply in this preview even when
// saving them for later fails, and the warning says so.
void TfrPreview::exportOptions()
{
    TfrExportOptions dlg(m_report->exportOptions(), this);
    if (Prompter::instance().runModal(&dlg) != QDialog::Accepted)
        return;
    const ReportExportOptions chosen = dlg.options();
    m_report->setExportOptions(chosen);
    QString error;
    if (!SaveReportExportOptions(chosen, &error))
        Prompter::instance().warning(QStringLiteral("Ayarlar bu önizlemede geçerli, ancak bu bilgisayar için saklanamadı.\n")
                                     + error);
}

// Rebinds the view and outline to m_pages, at start and after a new pagination. With null pages,
// or pages already counted, everything is marked counted and the timer stops.
void TfrPreview::showPages()
{
    m_view->setPages(m_pages);
    m_outline->setPages(m_pages);
    m_allCounted = !m_pages || m_pages->counted();
    if (m_allCounted)
        m_counter->stop();
    showPageBox();
}

void TfrPreview::showPageBox()
{
    const int count = m_view->pageCount();
    // Until every page is counted, a page number up to the estimate may be typed.
    const int most = m_allCounted ? count : std::max(count, m_pages->pagesEstimate());
    // Blocked so that a range change that clamps the value does not emit valueChanged and move
    // pages.
    const QSignalBlocker block(m_page);
    // With 40 counted and an estimate of 55, the box accepts 1..55 and reads "/ 40…". With no
    // pages the range is 0..1.
    m_page->setRange(count > 0 ? 1 : 0, std::max(1, most));
    m_page->setSuffix(m_allCounted ? QStringLiteral(" / %1").arg(count) : QStringLiteral(" / %1…").arg(count));
    // Width is measured on the widest text, e.g. "55 / 55…", plus 16 pixels.
    m_page->setMinimumWidth(m_page->fontMetrics().horizontalAdvance(QStringLiteral("%1 / %1…").arg(most)) + 16);
    showCurrentPage(m_view->currentPage());
}

void TfrPreview::countSome()
{
    if (!m_pages)
        return;
    QElapsedTimer clock;
    clock.start();
    // Short turns, so that the window answers the user between them.
    m_pages->countOn([&] { return clock.elapsed() >= 20; });
    // Runs after every turn, so the page box follows the count and the timer stops once all are
    // known.
    pagesCounted();
}

// Returns true at once when the page is already known or all are counted. The index is 0-based, so
// for index 9 counting stops once pagesKnown exceeds 9. The countOn callback returns true to stop,
// either on reaching the page or on a cancel.
bool TfrPreview::countThrough(int index)
{
    if (!m_pages || m_allCounted || index < m_pages->pagesKnown())
        return true;
    WaitCursor wait;
    std::unique_ptr<WorkProgress> progress;
    // Only a long report gets a progress window; without one, cancelled stays false and the count
    // runs to the page.
    if (m_report->isLong())
        progress = Prompter::instance().progress(QStringLiteral("sayfa"));
    bool cancelled = false;
    QElapsedTimer shown;
    shown.start();
    m_pages->countOn([&] {
        if (m_pages->pagesKnown() > index)
            return true;
        // The window is brought up to date a few times a second, not at every page.
        if (progress && shown.elapsed() >= 100) {
            shown.restart();
            cancelled = !progress->step(m_pages->pagesKnown(), m_pages->pagesEstimate());
        }
        return cancelled;
    });
    pagesCounted();
    return !cancelled;
}

void TfrPreview::pagesCounted()
{
    // Once all are counted, the pages shown are painted again with their page count.
    const bool all = m_pages->counted() && !m_allCounted;
    // all is taken before m_allCounted is updated, so it is true only on the call where counting
    // finishes, and false on every call after it.
    m_allCounted = m_pages->counted();
    m_view->pagesCounted(all);
    m_outline->pagesCounted(all);
    if (m_allCounted)
        m_counter->stop();
    showPageBox();
}

void TfrPreview::showCurrentPage(int index)
{
    {
        // Blocked so that showing the page does not come back through valueChanged into goToPage.
        const QSignalBlocker block(m_page);
        m_page->setValue(index + 1);
    }
    m_outline->setCurrentPage(index);
}

int TfrPreview::currentPage() const
{
    return m_view->currentPage();
}

void TfrPreview::goToPage(int index)
{
    // Counting comes first, so the view has the page when it is asked to go there.
    countThrough(index);
    m_view->goToPage(index);
}

const QList<int>& TfrPreview::paintedPages() const
{
    return m_view->images().painted();
}

const QList<int>& TfrPreview::paintedThumbnails() const
{
    return m_outline->images().painted();
}

void TfrPreview::findFromBox(bool forward)
{
    // A blank or all-space box only takes focus; otherwise the text is searched as typed,
    // untrimmed.
    if (m_find->text().trimmed().isEmpty()) {
        m_find->setFocus();
        return;
    }
    findText(m_find->text(), forward);
}

bool TfrPreview::findText(const QString& text, bool forward)
{
    if (!m_pages)
        return false;
    int page = -1;
    bool cancelled = false;
    // Every page is counted before the search; a cancel there returns false with no message.
    if (!countThrough(std::numeric_limits<int>::max()))
        return false;
    {
        // Every page's text is read until the text turns up: long for a long report.
        WaitCursor wait;
        auto progress = Prompter::instance().progress(QStringLiteral("sayfa"));
        // A new text is looked for on the page shown first; the same text again moves on.
        const bool fresh = text.simplified() != m_searched || m_view->highlightedPage() != currentPage();
        // Texts compare after simplified(), so "a  b" and "a b" count as the same search.
        page = FindPageWithText(*m_pages, text, currentPage(), forward, progress ? progress->fn() : ProgressFn(), &cancelled,
                                fresh);
    }
    if (cancelled)
        return false;
    if (page < 0) {
        // Not found clears the result label and the highlight before the message appears.
        m_found->clear();
        m_view->setHighlight(-1, {});
        Prompter::instance().message(QStringLiteral("\"%1\" bulunamadı.").arg(text.simplified()), QStringLiteral("Bul"),
                                     Prompter::Icon::Information);
        return false;
    }
    goToPage(page);
    // The text and the highlighted page set here feed the fresh test of the next search.
    m_searched = text.simplified();
    m_view->setHighlight(page, TextSpotsOnPage(*m_pages, page, text));
    m_found->setText(QStringLiteral("Bulundu: Sayfa %1").arg(page + 1));
    return true;
}

void TfrPreview::print()
{
    if (!m_pages || !countThrough(std::numeric_limits<int>::max()))
        return;
    QPrintDialog dlg(&m_printer, this);
    dlg.setWindowTitle(QStringLiteral("Yazdır"));
    // Every page is counted by now, so the dialog's range covers the whole report.
    dlg.setMinMax(1, m_view->pageCount());
    dlg.setOption(QAbstractPrintDialog::PrintPageRange);
    dlg.setOption(QAbstractPrintDialog::PrintCurrentPage);
    if (Prompter::instance().runModal(&dlg) != QDialog::Accepted)
        return;
    // The paper chosen in the printer's dialog lays the report out again before it prints.
    if (!applyPageLayout(m_printer.pageLayout()))
        return;
    printPages(&m_printer);
}

void TfrPreview::pageSetup()
{
    // Returns without a dialog when there are no pages or when fixedPages is true.
    if (!m_pages || m_pages->fixedPages())
        return;
    QPageSetupDialog dlg(&m_printer, this);
    dlg.setWindowTitle(QStringLiteral("Sayfa Yapısı"));
    if (Prompter::instance().runModal(&dlg) != QDialog::Accepted)
        return;
    applyPageLayout(m_printer.pageLayout());
}

bool TfrPreview::applyPageLayout(const QPageLayout& layout)
{
    // Pages drawn already print as they are.
    if (m_pages->fixedPages())
        return true;
    const QPageLayout old = m_pages->pageLayout();
    // An unchanged layout returns true without paginating again.
    if (layout.isEquivalentTo(old) && layout.margins() == old.margins())
        return true;
    m_pages->setPageLayout(layout);
    // Counting the pages again is long work for a long report: a cancel keeps the paper there was.
    const bool done = m_report->paginate();
    // On cancel, the old layout goes back to both the pages and the printer, and the report is
    // paginated again with it. If that is cancelled too, the dialog closes. Either way false comes
    // back, so print stops.
    if (!done) {
        m_pages->setPageLayout(old);
        m_printer.setPageLayout(old);
        if (!m_report->paginate()) {
            reject(); // nothing left to show
            return false;
        }
    }
    showPages();
    return done;
}

bool TfrPreview::printPages(QPrinter* printer)
{
    printer->setFullPage(true);
    int from = 1, to = m_pages->pageCount();
    // A range 3..2 from the dialog becomes 3..3, and 2..99 on a 10-page report becomes 2..10.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = std::min(to, std::max(from, printer->toPage()));
    } else if (printer->printRange() == QPrinter::CurrentPage) {
        // With index 4 shown, only page 5 prints.
        from = to = currentPage() + 1;
    }
    QPainter painter;
    if (!painter.begin(printer)) {
        Prompter::instance().warning(QStringLiteral("Yazıcıya bağlanılamadı."));
        return false;
    }
    auto progress = Prompter::instance().progress(QStringLiteral("sayfa"));
    for (int page = from; page <= to; ++page) {
        // newPage goes between pages, never before the first.
        if (page > from)
            printer->newPage();
        // paintPage takes a 0-based index and the printer's resolution for both axes.
        m_pages->paintPage(&painter, page - 1, printer->resolution(), printer->resolution());
        // step gets pages done and total, e.g. 1 of 3 for the range 5..7. A false return aborts
        // the print.
        if (progress && !progress->step(page - from + 1, to - from + 1)) {
            printer->abort();
            // A print into a file leaves no half-written file behind.
            painter.end();
            if (!printer->outputFileName().isEmpty())
                QFile::remove(printer->outputFileName());
            return false;
        }
    }
    return painter.end();
}

void TfrPreview::exportAs(ReportFormat format)
{
    const ReportFormatInfo& info = ReportFormatOf(format);
    // An untitled report suggests "Rapor" as the name the export path is built from.
    const QString title = m_report->title().isEmpty() ? QStringLiteral("Rapor") : m_report->title();
    QString path = Prompter::instance().saveFileName(QStringLiteral("Dışa Aktar"), info.filter, info.suffix,
                                                     SuggestedExportPath(title, info.suffix));
    if (path.isEmpty())
        return;
    // A name typed without a suffix gets a dot and info.suffix added.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + info.suffix;
    QStringList written;
    if (!m_report->exportTo(format, path, &written)) {
        // A failure warns only when the report gives an error text.
        if (!m_report->errorText().isEmpty())
            Prompter::instance().warning(m_report->errorText());
        return;
    }
    // The format and path are remembered only after a successful export.
    RememberExportChoice(format, path);
    Prompter::instance().message(ExportWrittenText(QStringLiteral("Rapor dışa aktarıldı"), written), QStringLiteral("Dışa Aktar"),
                                 Prompter::Icon::Information);
}

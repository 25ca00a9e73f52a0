/*
 * Lays out the known pages one under another at a common size, with kGap screen pixels around and
 * between them. It paints only the pages in view, from a PageImages store, at the logical DPI
 * times the zoom. The scroll range, the page tops and the page under a point all derive from
 * pageSize, so every zoom change updates the scroll bars before goToPage brings back the page that
 * was in view. The current page follows the scroll position, except while goToPage itself moves
 * the bar, and is announced through currentPageChanged. A fit mode recomputes the zoom from the
 * viewport size on resize and when chosen; an explicit zoom ends the fit.
 */
#include "PreviewPageView.h"
#include "ReportPages.h"
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int kGap = 12; // around and between the pages, in screen pixels
// Each zoom step multiplies or divides by 1.25 (1.0, 1.25, 1.5625…), always kept within 0.1 to
// 5.0.
constexpr double kMinZoom = 0.1, kMaxZoom = 5.0, kZoomStep = 1.25;
} // namespace

PreviewPageView::PreviewPageView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("viewSayfalar"));
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole exposed rect itself.
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    horizontalScrollBar()->setSingleStep(24);
}

void PreviewPageView::setPages(const ReportPages* pages)
{
    m_pages = pages;
    m_highlightPage = -1;
    m_highlight.clear();
    m_images.setPages(pages);
    m_count = pages ? pages->pagesKnown() : 0;
    // The page in view is kept if the new pages have it, otherwise clamped into range. m_current
    // is set to -1 so that goToPage announces the page even when its index is unchanged.
    const int page = std::clamp(m_current, 0, std::max(0, m_count - 1));
    applyFit();
    updateScrollBars();
    m_current = -1;
    goToPage(page);
    viewport()->update();
}

void PreviewPageView::pagesCounted(bool all)
{
    const int count = m_pages ? m_pages->pagesKnown() : 0;
    // An unchanged count is ignored unless every page has now been counted, in which case the
    // stored pictures are dropped so that they are painted again.
    if (count == m_count && !all)
        return;
    m_count = count;
    updateScrollBars();
    if (all)
        m_images.clear();
    viewport()->update();
}

double PreviewPageView::dpi() const
{
    return logicalDpiY() * m_zoom;
}

QSize PreviewPageView::pageSize() const
{
    return m_pages ? m_pages->pixelSize(dpi()) : QSize();
}

int PreviewPageView::pageTop(int index) const
{
    // Example: pages 1000 high give tops of 12, 1024 and 2036 for pages 0, 1 and 2.
    return kGap + index * (pageSize().height() + kGap);
}

int PreviewPageView::pageAt(int y) const
{
    const int step = pageSize().height() + kGap;
    if (m_count == 0 || step <= 0)
        return 0;
    // Shifting by half a gap puts the boundary in the middle of the gap. With pages 1000 high, y =
    // 1017 gives page 0 and y = 1018 gives page 1; positions before the first page and after the
    // last are clamped.
    return std::clamp((y - kGap / 2) / step, 0, m_count - 1);
}

void PreviewPageView::goToPage(int index)
{
    if (m_count == 0)
        return;
    index = std::clamp(index, 0, m_count - 1);
    // m_jumping stops scrollContentsBy from guessing the current page from the new bar position,
    // so the chosen index is the one set.
    m_jumping = true;
    // Subtracting kGap puts the bar at 0 for the first page, so the gap above each page stays
    // visible.
    verticalScrollBar()->setValue(pageTop(index) - kGap);
    m_jumping = false;
    setCurrent(index);
}

void PreviewPageView::setHighlight(int page, const QList<QRectF>& boxes)
{
    m_highlightPage = boxes.isEmpty() ? -1 : page;
    m_highlight = boxes;
    viewport()->update();
    if (boxes.isEmpty())
        return;
    goToPage(page);
    // On a page taller than the view the mark may lie below its bottom edge.
    const double scale = dpi() / ReportPages::LayoutDpi;
    // The boxes are in LayoutDpi pixels; the scale turns them into screen pixels at the current
    // zoom.
    const int top = pageTop(page) + int(boxes.first().top() * scale);
    const int bottom = pageTop(page) + int(boxes.first().bottom() * scale);
    QScrollBar* bar = verticalScrollBar();
    if (bottom > bar->value() + viewport()->height())
        bar->setValue(top - viewport()->height() / 3);
}

void PreviewPageView::setCurrent(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    emit currentPageChanged(index);
}

void PreviewPageView::setZoom(double zoom)
{
    // The fit ends even when the zoom ends up unchanged.
    m_fit = Fit::None;
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // The page in view stays in view.
    const int page = m_current;
    m_zoom = zoom;
    updateScrollBars();
    goToPage(page);
    viewport()->update();
    emit zoomChanged(m_zoom);
}

void PreviewPageView::zoomIn()
{
    setZoom(m_zoom * kZoomStep);
}

void PreviewPageView::zoomOut()
{
    setZoom(m_zoom / kZoomStep);
}

void PreviewPageView::setFit(Fit fit)
{
    m_fit = fit;
    const int page = m_current;
    applyFit();
    updateScrollBars();
    goToPage(page);
    viewport()->update();
}

void PreviewPageView::applyFit()
{
    if (!m_pages || m_fit == Fit::None)
        return;
    const QSize paper = m_pages->pixelSize(logicalDpiY());
    if (paper.isEmpty())
        return;
    const QSize room = viewport()->size() - QSize(2 * kGap, 2 * kGap);
    // Fitting the width leaves room for the vertical scroll bar, which a long report always shows.
    const int width = room.width() - (verticalScrollBar()->isVisible() ? 0 : verticalScrollBar()->sizeHint().width());
    // The width is floored at 50 pixels so that a tiny viewport still gives a positive zoom; room
    // 776 wide on a paper 794 wide gives about 0.977.
    double zoom = double(std::max(50, width)) / paper.width();
    if (m_fit == Fit::WholePage)
        zoom = std::min(zoom, double(std::max(50, room.height())) / paper.height());
    zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    if (!qFuzzyCompare(zoom, m_zoom)) {
        m_zoom = zoom;
        emit zoomChanged(m_zoom);
    }
}

void PreviewPageView::updateScrollBars()
{
    const QSize page = pageSize();
    // pageTop(m_count) is the top of a page past the last one, so the total height includes the
    // gap below the last page.
    const int height = m_count > 0 ? pageTop(m_count) : 0;
    const int width = page.width() + 2 * kGap;
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
}

void PreviewPageView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int page = m_current;
    applyFit();
    updateScrollBars();
    if (m_fit != Fit::None)
        goToPage(page);
}

void PreviewPageView::scrollContentsBy(int, int)
{
    viewport()->update();
    if (m_jumping || m_count == 0)
        return;
    // The current page is the one a third of the way down the view.
    setCurrent(pageAt(verticalScrollBar()->value() + viewport()->height() / 3));
}

void PreviewPageView::wheelEvent(QWheelEvent* event)
{
    // Ctrl with the wheel zooms, as in other viewers.
    if (event->modifiers() & Qt::ControlModifier) {
        // Only the sign counts: each wheel event zooms by exactly one step, however large its
        // delta.
        const int steps = event->angleDelta().y();
        if (steps > 0)
            zoomIn();
        else if (steps < 0)
            zoomOut();
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PreviewPageView::paintEvent(QPaintEvent* event)
{
    QPainter p(viewport());
    p.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (m_count == 0)
        return;
    const QSize page = pageSize();
    const int top = verticalScrollBar()->value();
    // A page narrower than the view is centred; a wider one starts kGap from the left edge and
    // follows the horizontal scroll bar.
    const int left = page.width() + 2 * kGap <= viewport()->width() ? (viewport()->width() - page.width()) / 2
                                                                     : kGap - horizontalScrollBar()->value();
    // Only the pages from the one at the top edge to the one at the bottom edge are visited.
    const int first = pageAt(top), last = pageAt(top + viewport()->height());
    for (int i = first; i <= last; ++i) {
        const QRect r(left, pageTop(i) - top, page.width(), page.height());
        if (!r.intersects(event->rect()))
            continue;
        // A translucent shadow offset 3 pixels down and to the right.
        p.fillRect(r.translated(3, 3), QColor(0, 0, 0, 60));
        p.drawImage(r.topLeft(), m_images.image(i, dpi(), devicePixelRatioF()));
        if (i == m_highlightPage) {
            const double scale = dpi() / ReportPages::LayoutDpi;
            for (const QRectF& box : std::as_const(m_highlight))
                p.fillRect(QRectF(r.topLeft() + box.topLeft() * scale, box.size() * scale), QColor(255, 190, 0, 110));
        }
        p.setPen(QColor(120, 120, 120));
        p.drawRect(r.adjusted(0, 0, -1, -1));
    }
    // Emitted after every paint that has pages, and not when m_count is 0.
    emit painted();
}

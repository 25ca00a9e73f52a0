#pragma once
#include "PageImages.h"
#include <QAbstractScrollArea>

class ReportPages;

// The pages of a report one under the other, each painted only when it comes into view. The zoom is
// the paper's real size on this screen (1.0) or follows the window (page width, whole page).
class PreviewPageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class Fit { None, Width, WholePage };

    explicit PreviewPageView(QWidget* parent = nullptr);

    // After a change of paper too: forgets the painted pages and lays the view out again.
    void setPages(const ReportPages* pages);
    // More of the pages were counted: the view grows to them (all: every one, so the pages shown
    // are painted again with their page count).
    void pagesCounted(bool all);
    int pageCount() const { return m_count; }
    int currentPage() const { return m_current; }
    // Scrolls page index (0-based, clamped) to the top of the view.
    void goToPage(int index);

    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void zoomIn();
    void zoomOut();
    Fit fit() const { return m_fit; }
    void setFit(Fit fit);

    // Marks boxes (paper pixels at the layout resolution) on a page and brings the first into view;
    // an empty list takes the marks away.
    void setHighlight(int page, const QList<QRectF>& boxes);
    int highlightedPage() const { return m_highlightPage; }
    const QList<QRectF>& highlighted() const { return m_highlight; }

    const PageImages& images() const { return m_images; }

signals:
    void currentPageChanged(int index);
    // The pages in view were painted.
    void painted();
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    double dpi() const;
    QSize pageSize() const;
    int pageTop(int index) const;
    int pageAt(int y) const;
    void applyFit();
    void updateScrollBars();
    void setCurrent(int index);

    const ReportPages* m_pages = nullptr;
    PageImages m_images{6};
    int m_count = 0;
    int m_current = 0;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
    bool m_jumping = false;
    int m_highlightPage = -1;
    QList<QRectF> m_highlight;
};

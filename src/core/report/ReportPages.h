#pragma once
#include "ReportRenderer.h"
#include <QPageLayout>
#include <QSizeF>
#include <memory>

class QPainter;
class QTextDocument;

// A rendered report cut into pages: the body flows over the pages, the page header and footer
// repeat on each. Layout is done at a fixed 96 dots per inch and scaled to the device painted on,
// so the preview, the PDF and the page images break at the same places.
class ReportPages {
public:
    explicit ReportPages(const RenderedReport& report);
    ~ReportPages();

    static constexpr double LayoutDpi = 96.0;

    // Paper, orientation and margins (the template's own until a page setup changes them).
    void setPageLayout(const QPageLayout& layout);
    const QPageLayout& pageLayout() const { return m_layout; }

    int pageCount() const;
    // Paints one page (0-based) with the painter's origin at the paper's top-left corner.
    void paintPage(QPainter* painter, int index, double deviceDpiX, double deviceDpiY) const;

    // The body alone, for HTML, OpenDocument and text exports.
    QTextDocument* body() const { return m_body.get(); }
    // The paper size in pixels at the given resolution.
    QSize pixelSize(double dpi) const;

private:
    void relayout();
    std::unique_ptr<QTextDocument> makeDocument(const QString& html) const;

    RenderedReport m_report;
    QPageLayout m_layout;
    std::unique_ptr<QTextDocument> m_body;
    QSizeF m_paper;          // layout units
    QMarginsF m_margins;     // layout units
    double m_headerHeight = 0, m_footerHeight = 0, m_bodyHeight = 0;
};

// The text of a document with table rows on one line each and cells separated by tabs.
QString DocumentPlainText(const QTextDocument& doc);

#pragma once
#include "ReportRenderer.h"
#include "core/Progress.h"
#include <QList>
#include <QPageLayout>
#include <QSizeF>
#include <functional>
#include <list>
#include <memory>

class DrawnBand;
class PictureBudget;
class QPainter;
class QTextDocument;
class SavedReport;

// A rendered report cut into pages: the body flows over the pages, the page header and footer
// repeat on each. Layout is done at a fixed 96 dots per inch and scaled to the device painted on,
// so the preview, the PDF and the page images break at the same places.
//
// A band of plain table rows is drawn straight onto the pages (DrawnBand): a page costs a few text
// lines per cell and breaks are sums of row heights. Any other long band is laid out a page at a
// time: each run of rows that fills a page is a small document of its own (the band's table
// opening and header row repeated, the rows, and after the last row what follows the band). Either
// way a page costs the same at page 1 and at page 1,000 and only the few pages painted last are
// held. Pages are counted as far as a question needs them, each row read once for it; where each
// page starts is kept, so that a page is read again from its own first row.
class ReportPages {
public:
    explicit ReportPages(const RenderedReport& report);
    // The pages of a saved report as they were drawn: counted, on their own paper, which a page
    // setup does not change; the body is the saved report's (report) for the exports of text.
    ReportPages(const RenderedReport& report, std::shared_ptr<const SavedReport> saved);
    ~ReportPages();

    static constexpr double LayoutDpi = 96.0;

    // Paper, orientation and margins (the template's own until a page setup changes them).
    void setPageLayout(const QPageLayout& layout);
    const QPageLayout& pageLayout() const { return m_layout; }
    // Whether the pages are drawn already (a saved report's): no other paper lays them out again.
    bool fixedPages() const { return m_saved != nullptr; }

    // Cuts the whole report into pages (reporting each page made); false when progress answered
    // that the user cancelled.
    bool paginate(const ProgressFn& progress = {}) const;
    // The number of pages, all of them cut first.
    int pageCount() const;
    // Cuts pages on from where cutting stopped, until stop() answers true between two pages (false
    // then) or every page is cut (true). A preview shows the first pages while the rest are cut.
    bool countOn(const std::function<bool()>& stop) const;
    // Cuts pages until the page (0-based) is known or every page is.
    void countThrough(int index) const;
    bool counted() const;
    // Pages cut so far whose content is known: pageCount() once counted.
    int pagesKnown() const;
    // All pages, as far as the pages cut so far tell.
    int pagesEstimate() const;
    // Paints one page (0-based) with the painter's origin at the paper's top-left corner. Until
    // every page is counted, the page count of the header and footer reads "…".
    void paintPage(QPainter* painter, int index, double deviceDpiX, double deviceDpiY) const;

    // The body's text on one page (0-based): table rows on one line each, cells separated by tabs.
    QString pageText(int index) const;

    // The whole body as one document, for OpenDocument and text exports (built when asked).
    QTextDocument* body() const;
    // The paper size in pixels at the given resolution.
    QSize pixelSize(double dpi) const;
    // The pictures of the report's pages, decoded once and within their cap.
    const PictureBudget& pictures() const { return *m_pictures; }

private:
    // Rows [first, end) of the streamed band in one document; tail: what follows the band too.
    struct Chunk {
        int first = 0, end = 0;
        bool tail = false;
        int firstPage = 0, pages = 1;
    };
    struct Laid {
        int chunk = -1;
        std::unique_ptr<QTextDocument> doc;
    };

    void relayout();
    std::unique_ptr<QTextDocument> makeDocument(const QString& html) const;
    // Gives a body document the page's size and keeps its marked tables whole.
    void cutIntoPages(QTextDocument* doc) const;
    // A document whose index-th table keeps the columns of the first page.
    std::unique_ptr<QTextDocument> bandDocument(const QString& html, int table) const;
    void measureColumns() const;
    QList<int> widestRows(int end) const;
    // The lead, the given rows and the tail in one document.
    std::unique_ptr<QTextDocument> rowsDocument(const QList<int>& rows) const;
    DrawnBand* drawn() const;
    std::unique_ptr<QTextDocument> chunkDocument(int first, int end, bool tail) const;
    bool nextChunk() const;
    QTextDocument* chunkDoc(int chunk) const;
    int chunkOfPage(int page) const;
    void keep(int chunk, std::unique_ptr<QTextDocument> doc) const;

    RenderedReport m_report;
    std::shared_ptr<PictureBudget> m_pictures;
    QPageLayout m_layout;
    QSizeF m_paper;          // layout units
    QMarginsF m_margins;     // layout units
    double m_width = 0;
    double m_headerHeight = 0, m_footerHeight = 0, m_bodyHeight = 0;

    mutable std::unique_ptr<QTextDocument> m_body;
    mutable QList<Chunk> m_chunks;
    mutable bool m_complete = false;
    mutable int m_batch = 48;            // rows laid out to find where a page ends
    mutable QList<double> m_columnWidths; // percent of the band table's width, from its first page
    mutable std::list<Laid> m_laid;       // the documents painted last
    mutable std::unique_ptr<DrawnBand> m_drawn;
    mutable bool m_drawnTried = false;
    mutable bool m_cutting = false;       // pages are being cut now
    std::shared_ptr<const SavedReport> m_saved;
};

// The text of a document with table rows on one line each and cells separated by tabs.
QString DocumentPlainText(const QTextDocument& doc);

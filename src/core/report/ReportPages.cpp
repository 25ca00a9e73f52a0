/*
 * Lays out a rendered report's header, body and footer at LayoutDpi and cuts the body into pages
 * only as far as a caller needs them. relayout turns the page layout into paper, margins, a text
 * width and a body height, measuring the header and footer once with placeholder page numbers.
 * Pages are then counted either by a DrawnBand, when the body's rows are plain, or by nextChunk,
 * which lays out runs of table rows as small documents and records each run's first page and page
 * count. paintPage and pageText count through the wanted page, find its chunk by binary search and
 * take its document from a list of the three used last, rebuilding it from its rows when it has
 * dropped out. A saved report skips all of this and answers from its own pages.
 */
#include "ReportPages.h"
#include "DrawnBand.h"
#include "ReportDocumentTools.h"
#include "ReportFonts.h"
#include "ReportResources.h"
#include "SavedReport.h"
#include "TablesKeptWhole.h"
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <functional>

namespace {

// Added to both the header and the footer height, so it sits between the header and the body and
// again between the body and the footer.
constexpr double kGap = 8; // between header, body and footer, in layout units

// Layout box of the block at the cell's first cursor position, or at its last when last is true.
// Callers take the first block's top for where a row starts and the last block's bottom for where
// it ends.
QRectF cellRect(QTextDocument* doc, const QTextTableCell& cell, bool last)
{
    const QTextBlock b = (last ? cell.lastCursorPosition() : cell.firstCursorPosition()).block();
    return doc->documentLayout()->blockBoundingRect(b);
}

} // namespace

// Owns a fresh PictureBudget, which every document made here shares; the paper comes from the
// template until setPageLayout changes it.
ReportPages::ReportPages(const RenderedReport& report)
    : m_report(report), m_pictures(std::make_shared<PictureBudget>()), m_layout(report.page.pageLayout())
{
    relayout();
}

// The paper comes from the saved report, and setPageLayout returns early while m_saved is set, so
// these pages are never laid out for another paper.
ReportPages::ReportPages(const RenderedReport& report, std::shared_ptr<const SavedReport> saved)
    : m_report(report), m_layout(saved->pageLayout()), m_saved(std::move(saved))
{
    relayout();
}

ReportPages::~ReportPages() = default;

std::unique_ptr<QTextDocument> ReportPages::makeDocument(const QString& html) const
{
    // The document gets the shared picture budget, so a picture shown on several pages or in
    // several chunks counts against the same budget.
    std::unique_ptr<QTextDocument> doc = std::make_unique<ReportDocument>(m_pictures);
    // No size: nothing is laid out until the caller gives the document its width, once its
    // content and its tables' columns are in.
    doc->setPageSize(QSizeF(0, 0));
    // Laying out against ReportLayoutDevice makes font metrics those of LayoutDpi, whatever device
    // the pages are painted on later.
    doc->documentLayout()->setPaintDevice(ReportLayoutDevice());
    doc->setDefaultFont(ReportDefaultFont(m_report.page));
    doc->setDocumentMargin(0);
    SetHtmlKeepingTablesWhole(doc.get(), WithBreakChances(html));
    return doc;
}

void ReportPages::cutIntoPages(QTextDocument* doc) const
{
    // With the page height set to the body height, page k of the document is the band from
    // k*m_bodyHeight to (k+1)*m_bodyHeight, which is how paintPage and pageText pick a page out of
    // a chunk. KeepMarkedTablesWhole needs that height, so it comes after.
    doc->setPageSize(QSizeF(m_width, m_bodyHeight));
    KeepMarkedTablesWhole(doc, m_bodyHeight);
}

void ReportPages::setPageLayout(const QPageLayout& layout)
{
    // && binds tighter than ||: a saved report never relayouts, and neither does an unchanged
    // paper with unchanged margins, which keeps every page cut so far. Any other change throws all
    // counting away.
    if (m_saved || layout.isEquivalentTo(m_layout) && layout.margins() == m_layout.margins())
        return;
    m_layout = layout;
    relayout();
}

void ReportPages::relayout()
{
    // Points are 1/72 inch. At 96 units per inch, an A4 width of 595.3 points becomes 595.3 *
    // 1.333 = 793.7 layout units, and a 20 mm margin of 56.7 points becomes 75.6.
    const double scale = LayoutDpi / 72.0;
    const QRectF full = m_layout.fullRect(QPageLayout::Point);
    m_paper = QSizeF(full.width() * scale, full.height() * scale);
    const QMarginsF m = m_layout.margins(QPageLayout::Point);
    m_margins = QMarginsF(m.left() * scale, m.top() * scale, m.right() * scale, m.bottom() * scale);
    // A text width of at least 50 keeps the layout going when the margins take up the whole paper.
    m_width = std::max(50.0, m_paper.width() - m_margins.left() - m_margins.right());
    // Header and footer are measured with page number and count 999, so three-digit numbers fit in
    // the height kept for them. An empty one takes no room, not even kGap.
    auto height = [&](const QString& html) {
        if (html.isEmpty())
            return 0.0;
        auto doc = makeDocument(FillPageNumbers(html, 999, 999));
        doc->setTextWidth(m_width);
        return doc->size().height() + kGap;
    };
    m_headerHeight = height(m_report.headerHtml);
    m_footerHeight = height(m_report.footerHtml);
    // On A4 (1122.5 units high) with 75.6 above and below, a 40-unit header and a 30-unit footer,
    // the body gets 1122.5 - 151.2 - 48 - 38 = 885.3 units. The floor of 50 keeps the page height
    // positive.
    m_bodyHeight = std::max(50.0, m_paper.height() - m_margins.top() - m_margins.bottom() - m_headerHeight - m_footerHeight);
    // Everything cut at the old size goes. Clearing m_drawnTried makes drawn() build its band
    // again at the new body height.
    m_body.reset();
    m_chunks.clear();
    m_laid.clear();
    m_columnWidths.clear();
    m_complete = false;
    m_drawn.reset();
    m_drawnTried = false;
}

// The measured widths go in as percentages only when the table-th table has as many columns as
// were measured; any other table keeps the widths its own layout gives. Setting the text width
// lays the document out before it is returned.
std::unique_ptr<QTextDocument> ReportPages::bandDocument(const QString& html, int table) const
{
    auto doc = makeDocument(html);
    // Every page's table keeps the columns of the first page.
    if (!m_columnWidths.isEmpty())
        if (QTextTable* t = NthTable(doc.get(), table); t && t->columns() == m_columnWidths.size()) {
            QTextTableFormat f = t->format();
            QList<QTextLength> widths;
            for (double w : std::as_const(m_columnWidths))
                widths << QTextLength(QTextLength::PercentageLength, w);
            f.setColumnWidthConstraints(widths);
            t->setFormat(f);
        }
    doc->setTextWidth(m_width);
    return doc;
}

// readAhead lets the source fetch rows [first, end) in one go before rowHtml reads them one by
// one. Only the first chunk starts with lead, the body above the band. Later chunks start with
// tableLead, so the table's opening and header rows repeat, and they close the table with a bare
// </table> unless they hold the tail.
std::unique_ptr<QTextDocument> ReportPages::chunkDocument(int first, int end, bool tail) const
{
    m_report.body->readAhead(first, end);
    const ReportBody& b = *m_report.body;
    QString html = first == 0 ? b.lead : b.tableLead;
    for (int r = first; r < end; ++r)
        html += m_report.body->rowHtml(r);
    html += tail ? b.tail : QStringLiteral("</table>");
    // In the first chunk tablesBefore tables come before the band's table. In every later chunk
    // tableLead opens the band's table first, so its index is 0.
    auto doc = bandDocument(html, first == 0 ? b.tablesBefore : 0);
    cutIntoPages(doc.get());
    return doc;
}

// Runs once per layout: later calls return on the widths already measured. It reads at most the
// first 48 rows, or only the rows widestRows picks out when the rows are plain, and measures the
// first data row of the band's table. Each column's width is the gap from its cell's left edge to
// the next cell's, or to the table's right edge, as a percent of the table width. For a table 600
// wide with cells starting at 0, 150 and 450, that gives 25, 50 and 25.
void ReportPages::measureColumns() const
{
    const ReportBody* b = m_report.body.get();
    if (!m_columnWidths.isEmpty() || !b || !b->inTable || b->rows == 0)
        return;
    // The columns as the first rows lay them out hold for every page; what follows the rows (the
    // totals, wider than any row) is measured with them, or a total would wrap inside its cell.
    const int end = std::min(b->rows, 48);
    QList<int> rows;
    if (b->plainRows) {
        rows = widestRows(end);
    } else {
        for (int r = 0; r < end; ++r)
            rows << r;
    }
    auto probe = rowsDocument(rows);
    QTextTable* t = NthTable(probe.get(), b->tablesBefore);
    const int row = b->headerRows;
    if (!t || row >= t->rows())
        return;
    const QRectF frame = probe->documentLayout()->frameBoundingRect(t);
    QList<double> lefts;
    // A table laid out with no width gives no widths, and the division below is never reached with
    // a zero width.
    bool plain = frame.width() > 0;
    for (int c = 0; c < t->columns() && plain; ++c) {
        const QTextTableCell cell = t->cellAt(row, c);
        // A cell spanning columns, or one that belongs to an earlier column, makes the row unfit
        // to measure; the widths are then cleared and every page's table sizes its own columns.
        plain = cell.column() == c && cell.columnSpan() == 1;
        lefts << cellRect(probe.get(), cell, false).left();
    }
    for (int c = 0; plain && c < lefts.size(); ++c) {
        const double right = c + 1 < lefts.size() ? lefts[c + 1] : frame.right();
        m_columnWidths << std::max(0.5, (right - lefts[c]) * 100.0 / frame.width());
    }
    if (!plain)
        m_columnWidths.clear();
}

// Keeps, for each column, the row with the widest line (split at newlines) and the row with the
// widest word (split at spaces), measured in the report font at layout resolution. If column 0 has
// its widest line in row 3 and its longest word in row 7, and column 1 has both in row 3, the rows
// are 3 and 7. A column that first appears in row r starts out pointing at r.
QList<int> ReportPages::widestRows(int end) const
{
    // A table sizes each column from its widest line and its longest word alone, so the rows that
    // hold those lay the columns out as all the rows would; parsing fewer rows saves most of the
    // time page 1 takes.
    const QFontMetricsF metrics(ReportDefaultFont(m_report.page), ReportLayoutDevice());
    QList<double> line, word;
    QList<int> lineRow, wordRow;
    for (int r = 0; r < end; ++r) {
        const QStringList cells = m_report.body->rowCells(r);
        for (int c = 0; c < cells.size(); ++c) {
            if (c >= line.size()) {
                line << -1;
                word << -1;
                lineRow << r;
                wordRow << r;
            }
            for (const QString& l : cells[c].split(QLatin1Char('\n'))) {
                if (const double w = metrics.horizontalAdvance(l); w > line[c]) {
                    line[c] = w;
                    lineRow[c] = r;
                }
                for (const QString& part : l.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    if (const double w = metrics.horizontalAdvance(part); w > word[c]) {
                        word[c] = w;
                        wordRow[c] = r;
                    }
            }
        }
    }
    // Sorted and without repeats, so rowsDocument writes each row once and in the band's order;
    // with no cells at all, row 0 alone is laid out.
    QList<int> rows = lineRow + wordRow;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows.isEmpty() ? QList<int>{0} : rows;
}

// The rows may skip some of the band, but lead and tail come whole, so the totals after the rows
// are measured too.
std::unique_ptr<QTextDocument> ReportPages::rowsDocument(const QList<int>& rows) const
{
    const ReportBody& b = *m_report.body;
    QString html = b.lead;
    for (int r : rows)
        html += m_report.body->rowHtml(r);
    html += b.tail;
    // Its columns are what is measured: no page breaks.
    return bandDocument(html, b.tablesBefore);
}

// Decided once per layout, even when no band is made: m_drawnTried is set first and only relayout
// clears it. measureColumns runs before the band is created, so every document the band builds
// through bandDocument keeps the first page's columns.
DrawnBand* ReportPages::drawn() const
{
    if (!m_drawnTried) {
        m_drawnTried = true;
        if (m_report.body && m_report.body->plainRows && m_report.body->rows > 0) {
            measureColumns();
            m_drawn = DrawnBand::create(
                m_report.body.get(), [this](const QString& html, int table) { return bandDocument(html, table); },
                m_bodyHeight);
        }
    }
    return m_drawn.get();
}

// Adds one chunk per call and returns false once the last one is in. A body with no streamed table
// rows is a single chunk of all pages. Otherwise the next chunk starts at the previous chunk's end
// row and on the page after its last page.
bool ReportPages::nextChunk() const
{
    if (m_complete)
        return false;
    const ReportBody* b = m_report.body.get();
    const int n = b ? b->rows : 0;
    const int firstPage = m_chunks.isEmpty() ? 0 : m_chunks.last().firstPage + m_chunks.last().pages;
    if (!b || !b->inTable || n == 0) {
        // Nothing to stream by table rows: the body is one document that flows over the pages.
        auto doc = makeDocument(b ? m_report.bodyHtml() : QString());
        cutIntoPages(doc.get());
        m_chunks.append({0, n, true, 0, std::max(1, doc->pageCount())});
        keep(0, std::move(doc));
        m_complete = true;
        return true;
    }
    if (m_chunks.isEmpty())
        measureColumns();
    const int a = m_chunks.isEmpty() ? 0 : m_chunks.last().end;
    // Lays out m_batch rows from a. If they all start on one page, the batch doubles and the same
    // rows are laid out again with more after them.
    for (;;) {
        const int end = std::min(n, a + m_batch);
        const bool tail = end == n;
        auto doc = chunkDocument(a, end, tail);
        if (tail) {
            m_chunks.append({a, n, true, firstPage, std::max(1, doc->pageCount())});
            keep(int(m_chunks.size()) - 1, std::move(doc));
            m_complete = true;
            return true;
        }
        QTextTable* t = NthTable(doc.get(), a == 0 ? b->tablesBefore : 0);
        if (!t)
            break;
        // The page each row starts on; the rows of the last page may go on with more rows.
        auto startPage = [&](int r) {
            return int(cellRect(doc.get(), t->cellAt(b->headerRows + r - a, 0), false).top() / m_bodyHeight);
        };
        const int last = startPage(end - 1);
        if (last == startPage(a)) {
            m_batch *= 2;
            continue;
        }
        // Walks back to the first row on the last page, keeping at least one row. Rows 0 to 34 on
        // page 0 and 35 to 47 on page 1 give last = 1 and e = 35: this chunk holds rows 0 to 34 on
        // one page, and the next starts from row 35.
        int e = end - 1;
        while (e - 1 > a && startPage(e - 1) == last)
            --e;
        // The lowest bottom among the cells of the chunk's last row tells whether that row runs on
        // past the pages counted.
        double bottom = 0;
        for (int c = 0; c < t->columns(); ++c)
            bottom = std::max(bottom, cellRect(doc.get(), t->cellAt(b->headerRows + e - 1 - a, c), true).bottom());
        Chunk chunk{a, e, false, firstPage, last};
        // The source is told the next chunk starts at row e, so reading can go on from there.
        m_report.body->keepPlace(e);
        // If the last row reaches into page last or beyond, the chunk is laid out again without
        // the rows after it, and its real page count replaces last.
        if (int(bottom / m_bodyHeight) >= last) {
            // A row taller than what was left of its page goes on over the next ones.
            auto own = chunkDocument(a, e, false);
            chunk.pages = std::max(1, own->pageCount());
            m_chunks.append(chunk);
            keep(int(m_chunks.size()) - 1, std::move(own));
        } else {
            m_chunks.append(chunk);
        }
        // The next batch is about one and a half pages of rows plus 4, at least 8. With 35 rows on
        // one page that gives 35 * 3 / 2 + 4 = 56.
        m_batch = std::max(8, (e - a) * 3 / (2 * chunk.pages) + 4);
        return true;
    }
    // No table where one was expected: the body as one document.
    m_chunks.clear();
    auto whole = makeDocument(m_report.bodyHtml());
    cutIntoPages(whole.get());
    m_chunks.append({0, n, true, 0, std::max(1, whole->pageCount())});
    keep(0, std::move(whole));
    m_complete = true;
    return true;
}

bool ReportPages::paginate(const ProgressFn& progress) const
{
    // A progress window lets events in while pages are cut: a preview's own count then waits.
    if (m_saved)
        return true;
    // Re-entered from events let in by the progress window, it cuts nothing and reports whether
    // cutting is complete. The rollback clears m_cutting on every return.
    if (m_cutting)
        return counted();
    const QScopedValueRollback<bool> cutting(m_cutting, true);
    if (DrawnBand* band = drawn())
        return band->paginate(progress);
    while (nextChunk()) {
        if (!progress)
            continue;
        // A cancel drops every chunk and laid document, so the next count starts again from row 0;
        // m_batch keeps its last value.
        if (!progress(pagesKnown(), pagesEstimate())) {
            m_chunks.clear();
            m_laid.clear();
            m_complete = false;
            return false;
        }
    }
    return true;
}

int ReportPages::pageCount() const
{
    // Called while pages are being cut, paginate returns at once, and this gives the count so far.
    paginate();
    return pagesKnown();
}

bool ReportPages::countOn(const std::function<bool()>& stop) const
{
    if (m_saved)
        return true;
    if (m_cutting)
        return counted();
    const QScopedValueRollback<bool> cutting(m_cutting, true);
    if (DrawnBand* band = drawn())
        return band->countOn(stop);
    // stop is asked after each chunk, which may add several pages. It returns m_complete, which is
    // true when that chunk was the last.
    while (nextChunk())
        if (stop && stop())
            return m_complete;
    return true;
}

// Stops as soon as page index exists, so showing page 3 cuts only as far as page 3's chunk.
void ReportPages::countThrough(int index) const
{
    if (pagesKnown() <= index)
        countOn([&] { return pagesKnown() > index; });
}

bool ReportPages::counted() const
{
    if (m_saved)
        return true;
    if (DrawnBand* band = drawn())
        return band->counted();
    return m_complete;
}

// Scales the known pages by the rows still to come. 10 pages for the first 350 of 1,000 rows give
// 10 * 1000 / 350 = 28, never fewer than the pages known. The product is taken in 64 bits so large
// row counts don't overflow it.
int ReportPages::pagesEstimate() const
{
    if (m_saved)
        return m_saved->pageCount();
    if (DrawnBand* band = drawn())
        return band->pagesEstimate();
    const int known = pagesKnown();
    const int rows = m_report.body ? m_report.body->rows : 0;
    if (m_complete || m_chunks.isEmpty() || m_chunks.last().end <= 0)
        return known;
    return std::max(known, int(qint64(known) * rows / m_chunks.last().end));
}

// Chunks lie page after page, so the last chunk's first page plus its pages is the count cut so
// far.
int ReportPages::pagesKnown() const
{
    if (m_saved)
        return m_saved->pageCount();
    if (DrawnBand* band = drawn())
        return band->pagesKnown();
    return m_chunks.isEmpty() ? 0 : m_chunks.last().firstPage + m_chunks.last().pages;
}

// Finds the last chunk whose first page is at or before page; chunks are stored in page order.
// Taking the upper middle stops the loop from sticking when hi is lo + 1. First pages 0, 3 and 5
// send page 4 to chunk 1.
int ReportPages::chunkOfPage(int page) const
{
    int lo = 0, hi = int(m_chunks.size()) - 1;
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (m_chunks[mid].firstPage <= page)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

// The newest goes to the front, and only the three used last are kept; older documents are
// destroyed.
void ReportPages::keep(int chunk, std::unique_ptr<QTextDocument> doc) const
{
    m_laid.push_front(Laid{chunk, std::move(doc)});
    while (m_laid.size() > 3)
        m_laid.pop_back();
}

// A hit is moved to the front in place, so painting a page keeps its chunk's document cached.
QTextDocument* ReportPages::chunkDoc(int chunk) const
{
    for (auto it = m_laid.begin(); it != m_laid.end(); ++it)
        if (it->chunk == chunk) {
            m_laid.splice(m_laid.begin(), m_laid, it);
            return m_laid.front().doc.get();
        }
    const Chunk& c = m_chunks[chunk];
    // The single-chunk cases nextChunk makes from the whole body are rebuilt the same way. Any
    // other chunk is laid out again from its own rows, which the source reads again from the
    // chunk's first row.
    if (!m_report.body || !m_report.body->inTable || (c.first == 0 && c.tail)) {
        auto doc = makeDocument(m_report.bodyHtml());
        cutIntoPages(doc.get());
        keep(chunk, std::move(doc));
    } else {
        keep(chunk, chunkDocument(c.first, c.end, c.tail));
    }
    return m_laid.front().doc.get();
}

QString ReportPages::pageText(int index) const
{
    if (m_saved)
        return m_saved->pageText(index);
    // Counts first, so an index past the last page gets an empty string only once every page is
    // counted.
    countThrough(index);
    if (index < 0 || index >= pagesKnown())
        return {};
    // countThrough has already gone through drawn(), so m_drawn is set when the body is drawn as a
    // band.
    if (m_drawn)
        return m_drawn->pageText(index);
    const int chunk = chunkOfPage(index);
    QTextDocument* doc = chunkDoc(chunk);
    // sub is the page within the chunk's own document, the part of it that ReportDocumentText
    // reads.
    const int sub = index - m_chunks[chunk].firstPage;
    return ReportDocumentText(doc, sub, m_bodyHeight);
}

QTextDocument* ReportPages::body() const
{
    // Built on first use and kept until relayout clears it; it is laid out at the body's page
    // size.
    if (!m_body) {
        m_body = makeDocument(m_report.bodyHtml());
        m_body->setPageSize(QSizeF(m_width, m_bodyHeight));
    }
    return m_body.get();
}

QSize ReportPages::pixelSize(double dpi) const
{
    // A4's 793.7 layout units across at 300 dpi give qRound(793.7 * 300 / 96) = 2480 pixels.
    return QSize(qRound(m_paper.width() * dpi / LayoutDpi), qRound(m_paper.height() * dpi / LayoutDpi));
}

void ReportPages::paintPage(QPainter* p, int index, double deviceDpiX, double deviceDpiY) const
{
    // A saved page is drawn in its own layout units, so it needs only the device scale.
    if (m_saved) {
        p->save();
        p->scale(deviceDpiX / LayoutDpi, deviceDpiY / LayoutDpi);
        m_saved->paintPage(p, index);
        p->restore();
        return;
    }
    countThrough(index);
    const int known = pagesKnown();
    // Until every page is counted the count is -1, which FillPageNumbers prints as an ellipsis.
    const int pages = counted() ? known : -1;
    p->save();
    p->scale(deviceDpiX / LayoutDpi, deviceDpiY / LayoutDpi);
    // The header and footer are rebuilt each time a page is painted, since each page has its own
    // number; an empty one draws nothing.
    auto furniture = [&](const QString& html, double top, double height) {
        if (html.isEmpty())
            return;
        auto d = makeDocument(FillPageNumbers(html, index + 1, pages));
        d->setTextWidth(m_width);
        p->save();
        p->translate(m_margins.left(), top);
        DrawReportDocument(p, d.get(), QRectF(0, 0, m_width, height));
        p->restore();
    };
    furniture(m_report.headerHtml, m_margins.top(), m_headerHeight);

    p->save();
    p->translate(m_margins.left(), m_margins.top() + m_headerHeight);
    const QRectF area(0, 0, m_width, m_bodyHeight);
    // The body is clipped to its own area, so the chunk's next page, drawn in the same document,
    // does not show below it.
    p->setClipRect(area);
    if (m_drawn) {
        m_drawn->paintPage(p, index);
    } else {
        // The clamp keeps the chunk lookup within the pages counted when index lies past them.
        const int chunk = chunkOfPage(std::clamp(index, 0, std::max(0, known - 1)));
        QTextDocument* doc = chunkDoc(chunk);
        const int sub = index - m_chunks[chunk].firstPage;
        // Shifting up by sub pages puts page sub of the chunk's document at the top of the body
        // area.
        p->translate(0, -sub * m_bodyHeight);
        DrawReportDocument(p, doc, area.translated(0, sub * m_bodyHeight));
    }
    p->restore();

    // footerHeight includes kGap, so adding kGap again puts the gap above the footer text. On A4
    // with 75.6 below and a 30-unit footer: 1122.5 - 75.6 - 38 + 8 = 1016.9.
    furniture(m_report.footerHtml, m_paper.height() - m_margins.bottom() - m_footerHeight + kGap, m_footerHeight);
    p->restore();
}

QString DocumentPlainText(const QTextDocument& doc)
{
    // The whole document at once, not one page of it; const_cast is there because
    // ReportDocumentText takes a non-const pointer.
    return ReportDocumentText(const_cast<QTextDocument*>(&doc));
}

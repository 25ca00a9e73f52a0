/*
 * Paginates and paints a report's table band row by row instead of laying the whole band out as
 * one document. measure builds small documents from the body's markup (two empty rows, a row and
 * the tail) to find the heights of the first page's lead, the repeated header, the table's end and
 * the tail, and from a first row's cells each column's place, width, font and colour. stamp(n)
 * builds one row n lines tall, records its drawing once as shapes and keeps where its lines stand;
 * countOn walks the rows, counting each row's lines from cached advances or layouts, and keeps
 * where every page starts (a row and a line in it), then places the tail. paintPage and pageText
 * replay a page from those starts: regions drawn from their documents, a stamp played at each
 * row's y and the cells' lines drawn over it. create runs measure first; a page is painted only
 * once counting has passed it.
 */
#include "DrawnBand.h"
#include "ReportDocumentTools.h"
#include "ReportRenderer.h"
#include "TablesKeptWhole.h"
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>
#include <cmath>

namespace {

// Each column keeps the advances of characters below this code, measured on first use.
constexpr int kMeasuredChars = 0x250; // Latin, Turkish letters included

// The top of a row's content and the bottom of its tallest cell.
struct RowBox {
    double top = 0, bottom = 0, end = 0; // end: where the next row's stretch begins
};

// The top is the highest first block of any cell, the bottom the lowest last block; with bottom
// 100 and a padding of 4, end is 102.
RowBox rowBox(QTextDocument* doc, QTextTable* t, int row)
{
    auto* layout = doc->documentLayout();
    // Extremes that any cell's box replaces.
    RowBox box{1e300, -1e300, 0};
    for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(row, c);
        box.top = std::min(box.top, layout->blockBoundingRect(cell.firstCursorPosition().block()).top());
        box.bottom = std::max(box.bottom, layout->blockBoundingRect(cell.lastCursorPosition().block()).bottom());
    }
    // Stretches meet inside the cells' bottom padding, where only the row's background is drawn.
    const QTextTableCellFormat f = t->cellAt(row, 0).format().toTableCellFormat();
    const double pad = f.hasProperty(QTextFormat::TableCellBottomPadding) ? f.bottomPadding() : t->format().cellPadding();
    box.end = box.bottom + std::max(0.0, pad) / 2;
    return box;
}

// Lays a cell's text out in lines of the column's width, as the table would.
void layoutCell(QTextLayout* layout, const QString& text, const QFont& font, Qt::Alignment align, double width)
{
    // Break chances and '\n' as line separators let QTextLayout break where the table's cell
    // would; each line gets the column's width.
    QString s = PlainWithBreakChances(text);
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout->setText(s);
    layout->setFont(font);
    QTextOption option(align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine())
        line.setLineWidth(width);
    layout->endLayout();
}

} // namespace

DrawnBand::DrawnBand(ReportBody* body, MakeDocument make, double bodyHeight)
    : m_body(body), m_make(std::move(make)), m_bodyHeight(bodyHeight)
{
}

DrawnBand::~DrawnBand() = default;

std::unique_ptr<DrawnBand> DrawnBand::create(ReportBody* body, const MakeDocument& make, double bodyHeight)
{
    // Only a body of plain rows inside a table, with at least one row; null too when measure
    // cannot match the table's shape.
    if (!body || !body->plainRows || !body->inTable || body->rows <= 0)
        return nullptr;
    std::unique_ptr<DrawnBand> band(new DrawnBand(body, make, bodyHeight));
    if (!band->measure())
        return nullptr;
    return band;
}

bool DrawnBand::measure()
{
    ReportBody& b = *m_body;
    m_headerRows = b.headerRows;
    m_tableLead = b.tableLead;
    const QString one = b.emptyRow(1), end = QStringLiteral("</table>");
    const int cells = int(b.rowCells(0).size());

    // The header rows and the table's end, from a table of two empty rows.
    auto twoRows = [&](const QString& lead, int table, Region* header, Region* close) {
        // The lead, two empty rows and the table's end; the table is found by its index among the
        // document's tables and must have the header rows, the two rows and one column per cell.
        std::shared_ptr<QTextDocument> doc = m_make(lead + one + one + end, table);
        QTextTable* t = NthTable(doc.get(), table);
        if (!t || t->rows() != m_headerRows + 2 || t->columns() != cells)
            return false;
        const RowBox first = rowBox(doc.get(), t, m_headerRows), second = rowBox(doc.get(), t, m_headerRows + 1);
        // The header ends where a first row's stretch would begin, as far above its text as a
        // second row's stretch begins above its own.
        *header = Region{doc, 0, first.top - (second.top - first.end)};
        if (close)
            *close = Region{doc, second.end, doc->documentLayout()->frameBoundingRect(t).bottom() + 0.5};
        if (!close)
            return true;
        // The columns are read from the first row's cells, each of one row and one column, or the
        // band is not drawn this way.
        for (int c = 0; c < cells; ++c) {
            const QTextTableCell cell = t->cellAt(m_headerRows, c);
            if (cell.column() != c || cell.columnSpan() != 1 || cell.rowSpan() != 1)
                return false;
            const QTextBlock block = cell.firstCursorPosition().block();
            const QTextLine line = block.layout()->lineAt(0);
            if (!line.isValid())
                return false;
            Column col;
            // The x of the cell's first line in the document, and the width that line was given.
            col.x = doc->documentLayout()->blockBoundingRect(block).left() + line.x();
            col.width = line.width();
            const QTextCharFormat cf = block.begin().fragment().charFormat();
            col.font = cf.font().resolve(doc->defaultFont());
            col.align = block.blockFormat().alignment();
            if (cf.foreground().style() != Qt::NoBrush)
                col.color = cf.foreground().color();
            // Measured on the report's layout device, so widths agree with the documents' layout.
            col.metrics = std::make_shared<QFontMetricsF>(col.font, ReportLayoutDevice());
            col.advances = QList<double>(kMeasuredChars, -1);
            m_columns << col;
        }
        return true;
    };
    // The lead before tablesBefore tables heads page 1; the table's own lead heads later pages and
    // also gives the columns and the table's end.
    if (!twoRows(b.lead, b.tablesBefore, &m_lead, nullptr) || !twoRows(m_tableLead, 0, &m_head, &m_close))
        return false;

    // What follows the band, from the end of a last row on.
    std::shared_ptr<QTextDocument> tail = m_make(m_tableLead + one + b.tail, 0);
    QTextTable* t = NthTable(tail.get(), 0);
    if (!t || t->rows() < m_headerRows + 1)
        return false;
    // From where a single row's stretch ends to the end of the document.
    m_tail = Region{tail, rowBox(tail.get(), t, m_headerRows).end, tail->size().height()};

    // A page must hold its header, a row and the table's end.
    const Stamp* s = stamp(1);
    // The taller of the two headers, a one-line row and the table's end.
    return s && std::max(m_lead.height(), m_head.height()) + s->region.height() + m_close.height() <= m_bodyHeight;
}

const DrawnBand::Stamp* DrawnBand::stamp(int lines)
{
    // Stamps are kept per line count and built once each.
    lines = std::max(1, lines);
    if (auto it = m_stamps.find(lines); it != m_stamps.end())
        return it->second.get();
    const QString one = m_body->emptyRow(1);
    // An empty row on each side, so that the middle row's region runs from the end of the first
    // row's stretch to the end of its own.
    std::shared_ptr<QTextDocument> doc = m_make(m_tableLead + one + m_body->emptyRow(lines) + one + QStringLiteral("</table>"), 0);
    QTextTable* t = NthTable(doc.get(), 0);
    if (!t || t->rows() != m_headerRows + 3 || t->columns() != m_columns.size())
        return nullptr;
    const RowBox before = rowBox(doc.get(), t, m_headerRows), row = rowBox(doc.get(), t, m_headerRows + 1);
    auto s = std::make_unique<Stamp>();
    s->region = Region{doc, before.end, row.end};
    {
        // Drawing through the text layout for each row would cost more than the rest of a page.
        // Played under a clip to the row's height: recorded without one.
        QPainter recorder(s->shapes.device());
        // Recorded so that the region's top is at 0; drawShapes places it at the row's y.
        recorder.translate(0, -s->region.from);
        DrawReportDocument(&recorder, doc.get(), QRectF(-1e4, s->region.from, 2e4, s->region.height()));
    }
    // When cut is set, drawShapes plays the shapes with no clip of its own.
    s->cut = s->shapes.cutTo(QRectF(-1e4, 0, 2e4, s->region.height()));
    // Per column, the tops of the middle row's lines measured from the region's start, where
    // drawCells puts each line.
    for (int c = 0; c < t->columns(); ++c) {
        const QTextBlock block = t->cellAt(m_headerRows + 1, c).firstCursorPosition().block();
        const double top = doc->documentLayout()->blockBoundingRect(block).top();
        QList<double> tops;
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            tops << top + block.layout()->lineAt(i).y() - before.end;
        s->lineTops << tops;
    }
    return m_stamps.emplace(lines, std::move(s)).first->second.get();
}

void DrawnBand::dropStamps()
{
    // Rows of many different heights: keep the common ones only.
    if (m_stamps.size() > 64)
        for (auto it = m_stamps.begin(); it != m_stamps.end();)
            it = it->first > 2 ? m_stamps.erase(it) : std::next(it);
}

int DrawnBand::cellLines(const QString& text, int column) const
{
    const Column& col = m_columns[column];
    if (text.isEmpty())
        return 1;
    // Text with a line break always goes to a layout.
    if (!text.contains(QLatin1Char('\n'))) {
        double width = 0;
        bool latin = true;
        for (const QChar ch : text) {
            if (ch.unicode() >= kMeasuredChars) {
                latin = false;
                break;
            }
            double& a = col.advances[ch.unicode()];
            if (a < 0)
                a = col.metrics->horizontalAdvance(ch);
            width += a;
        }
        // Shaping moves letters by a hair: only a clear fit counts without it.
        if (latin && width * 1.02 + 1 < col.width)
            return 1;
        if (col.metrics->horizontalAdvance(text) < col.width)
            return 1;
    }
    return std::max(1, laidCell(text, column).lineCount());
}

const QTextLayout& DrawnBand::laidCell(const QString& text, int column) const
{
    const Column& col = m_columns[column];
    if (auto it = col.laid.constFind(text); it != col.laid.cend())
        return **it;
    // At 256 texts the column's layouts are all dropped and built again as asked.
    if (col.laid.size() >= 256)
        col.laid.clear();
    auto layout = std::make_shared<QTextLayout>(QString(), col.font, ReportLayoutDevice());
    layoutCell(layout.get(), text, col.font, col.align, col.width);
    return **col.laid.insert(text, layout);
}

int DrawnBand::rowLines(const QStringList& cells) const
{
    int lines = 1;
    // The row is as tall as its tallest cell; cells past the columns are not counted.
    for (int c = 0; c < m_columns.size() && c < cells.size(); ++c)
        lines = std::max(lines, cellLines(cells[c], c));
    return lines;
}

// Zero when not even a one-line row fits.
int DrawnBand::linesThatFit(double height)
{
    const Stamp* one = stamp(1);
    const Stamp* two = stamp(2);
    if (!one || one->region.height() > height)
        return 0;
    // Guessed from what each line past the first adds, at least 1; with stamps of 20 and 32, a
    // height of 60 gives 1 + 40 / 12, so 4, and k then steps down until its stamp fits.
    const double step = two ? std::max(1.0, two->region.height() - one->region.height()) : one->region.height();
    int k = 1 + int((height - one->region.height()) / step);
    while (k > 1) {
        const Stamp* s = stamp(k);
        if (s && s->region.height() <= height)
            break;
        --k;
    }
    return k;
}

// Resumable: m_row, m_line, m_y and m_starts carry the count over, and a false return means stop
// asked to pause at a new page; a later call goes on from there.
bool DrawnBand::countOn(const std::function<bool()>& stop)
{
    if (m_done)
        return true;
    const int n = m_body->rows;
    if (m_starts.isEmpty()) {
        m_starts = {{0, 0}};
        m_y = m_lead.height();
        m_row = m_line = 0;
    }
    // A new page: where it starts is kept, and counting may pause there, to go on from that line.
    auto newPage = [&](int r, int line) {
        // Later pages start under the repeated header; the body keeps the row's place so that
        // painting that page does not read the rows before it.
        m_starts.append({r, line});
        m_y = m_head.height();
        m_body->keepPlace(r);
        m_row = r;
        m_line = line;
        return !(stop && stop());
    };
    for (; m_row < n; ++m_row, m_line = 0) {
        dropStamps();
        const int lines = rowLines(m_body->rowCells(m_row));
        int from = m_line;
        while (from < lines) {
            // What is left of the page above the table's end.
            const double room = m_bodyHeight - m_close.height() - m_y;
            const Stamp* s = stamp(lines - from);
            if (s && s->region.height() <= room) {
                m_y += s->region.height();
                break;
            }
            // Nothing placed on this page yet: the row must be placed here, split if need be.
            const bool pageEmpty = m_starts.last() == Pos{m_row, from};
            // A row that fits on a page of its own starts on the next page rather than being split.
            if (from == 0 && !pageEmpty && s && m_head.height() + s->region.height() + m_close.height() <= m_bodyHeight) {
                if (!newPage(m_row, 0))
                    return false;
                continue;
            }
            int k = std::min(lines - from, linesThatFit(room));
            // Not a line fits and the page holds rows already: the next page.
            if (k == 0 && !pageEmpty) {
                if (!newPage(m_row, from))
                    return false;
                continue;
            }
            k = std::max(1, k); // a single line taller than a page is cut
            if (const Stamp* piece = stamp(k))
                m_y += piece->region.height();
            from += k;
            // The rest of the row goes on the next page from line from.
            if (from < lines && !newPage(m_row, from))
                return false;
        }
    }
    // The tail follows the rows on their last page when it fits, else takes a page of its own
    // under the header.
    if (m_y + m_tail.height() <= m_bodyHeight) {
        m_tailAt = TailAt::RowPage;
        m_tailPages = 0;
    } else if (m_head.height() + m_tail.height() <= m_bodyHeight) {
        m_tailAt = TailAt::OwnPage;
        m_tailPages = 1;
    } else {
        // A tail longer than a page flows over pages of its own, under the table's header.
        m_tailAt = TailAt::Flow;
        m_tailFlow = m_make(m_tableLead + m_body->tail, 0);
        // A page as tall as the body, so that pageCount gives the tail's pages.
        m_tailFlow->setPageSize(QSizeF(m_tailFlow->textWidth(), m_bodyHeight));
        KeepMarkedTablesWhole(m_tailFlow.get(), m_bodyHeight);
        m_tailPages = std::max(1, m_tailFlow->pageCount());
    }
    m_done = true;
    return true;
}

bool DrawnBand::paginate(const ProgressFn& progress)
{
    bool cancelled = false;
    // Pages counted so far and an estimate are reported at each new page; a false answer pauses
    // the count and cancels.
    countOn([&] {
        cancelled = progress && !progress(int(m_starts.size()) - 1, pagesEstimate());
        return cancelled;
    });
    return !cancelled && (!progress || progress(pageCount(), pageCount()));
}

int DrawnBand::pagesEstimate() const
{
    if (m_done)
        return pageCount();
    const int pages = int(m_starts.size());
    // Pages per row so far over all rows: 5 pages after 1,000 of 10,000 rows estimate 50, never
    // fewer than the pages counted.
    return std::max(pages, int(qint64(pages) * m_body->rows / std::max(1, m_row)));
}

int DrawnBand::pagesKnown() const
{
    // While counting, the last page started may still grow, so it is not known yet.
    return m_done ? pageCount() : std::max(0, int(m_starts.size()) - 1);
}

int DrawnBand::pageCount() const { return int(m_starts.size()) + m_tailPages; }

void DrawnBand::forEachPiece(int page, const std::function<void(int, const QStringList&, int, int)>& f) const
{
    const int n = m_body->rows;
    const Pos start = m_starts[page];
    // A page ends where the next starts, a row and a line in it; the last at the end of all rows.
    const Pos end = page + 1 < m_starts.size() ? m_starts[page + 1] : Pos{n, 0};
    // Through end.row, which may start the next page midway.
    m_body->readAhead(start.row, std::min(n, end.row + 1));
    for (int r = start.row; r <= end.row && r < n; ++r) {
        const int from = r == start.row ? start.line : 0;
        if (r == end.row && end.line <= from)
            break;
        const QStringList cells = m_body->rowCells(r);
        const int to = r == end.row ? end.line : rowLines(cells);
        f(r, cells, from, to);
    }
}

void DrawnBand::drawRegion(QPainter* p, const Region& r, double y) const
{
    p->save();
    p->setClipRect(QRectF(-1e4, y, 2e4, r.height()), Qt::IntersectClip);
    // The region's top lands at y, clipped to its height.
    p->translate(0, y - r.from);
    DrawReportDocument(p, r.doc.get(), QRectF(-1e4, r.from, 2e4, r.height()));
    p->restore();
}

void DrawnBand::drawShapes(QPainter* p, const Stamp& s, double y) const
{
    if (s.cut) {
        // Nothing to clip: the painter's state stays as it is, and so does a PDF's.
        const QTransform at = p->transform();
        p->translate(0, y);
        s.shapes.play(p);
        p->setTransform(at);
        return;
    }
    p->save();
    p->setClipRect(QRectF(-1e4, y, 2e4, s.region.height()), Qt::IntersectClip);
    p->translate(0, y);
    s.shapes.play(p);
    p->restore();
}

void DrawnBand::drawCells(QPainter* p, const QStringList& cells, int from, int to, const Stamp& s, double y) const
{
    for (int c = 0; c < m_columns.size() && c < cells.size(); ++c) {
        if (cells[c].isEmpty())
            continue;
        const Column& col = m_columns[c];
        const QTextLayout& layout = laidCell(cells[c], c);
        p->setPen(col.color);
        const QList<double>& tops = s.lineTops.value(c);
        for (int i = from; i < to && i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            line.draw(p, QPointF(col.x, y + tops.value(i - from) - line.y()));
        }
    }
}

void DrawnBand::paintPage(QPainter* p, int page)
{
    const int rowPages = int(m_starts.size());
    if (page < 0 || page >= pagesKnown())
        return;
    dropStamps();
    // The sub-th page of the tail's own document, shifted up by as many body heights.
    if (page >= rowPages && m_tailAt == TailAt::Flow) {
        const int sub = page - rowPages;
        p->save();
        p->translate(0, -sub * m_bodyHeight);
        DrawReportDocument(p, m_tailFlow.get(), QRectF(-1e4, sub * m_bodyHeight, 2e4, m_bodyHeight));
        p->restore();
        return;
    }
    // Page 1 starts with the lead, every later page with the repeated header.
    const Region& header = page == 0 ? m_lead : m_head;
    drawRegion(p, header, 0);
    double y = header.height();
    // The tail on a page of its own, under the header.
    if (page >= rowPages) {
        drawRegion(p, m_tail, y);
        return;
    }
    // A PDF is given the page's row borders gathered and merged, then the rows' texts.
    struct Piece {
        QStringList cells;
        int from, to;
        const Stamp* stamp;
        double y;
    };
    QList<Piece> pieces;
    // On a PDF, when every stamp is cut and batchable, all rows' shapes are added at their y and
    // drawn at once before any text; else each row's shapes are played, then its text.
    bool batch = p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Pdf;
    forEachPiece(page, [&](int, const QStringList& cells, int from, int to) {
        const Stamp* s = stamp(to - from);
        if (!s)
            return;
        pieces.append({cells, from, to, s, y});
        y += s->region.height();
    });
    ShapeBatch shapes;
    for (const Piece& piece : std::as_const(pieces))
        batch = batch && piece.stamp->cut && piece.stamp->shapes.batchable();
    if (batch) {
        for (const Piece& piece : std::as_const(pieces))
            shapes.add(piece.stamp->shapes, piece.y);
        shapes.draw(p);
    }
    for (const Piece& piece : std::as_const(pieces)) {
        if (!batch)
            drawShapes(p, *piece.stamp, piece.y);
        drawCells(p, piece.cells, piece.from, piece.to, *piece.stamp, piece.y);
    }
    // The last rows page ends with the tail when it follows the rows there, else with the table's
    // end.
    drawRegion(p, page == rowPages - 1 && m_tailAt == TailAt::RowPage ? m_tail : m_close, y);
}

QString DrawnBand::headText(bool first)
{
    if (!m_texts) {
        // The text of the header and tail as documents of their own.
        const QString end = QStringLiteral("</table>");
        // Without the empty block after the table's end.
        auto header = [&](const QString& html, int table) {
            QString t = ReportDocumentText(m_make(html + end, table).get());
            // "A\n\n\n" becomes "A\n": one line end kept.
            while (t.endsWith(QLatin1String("\n\n")))
                t.chop(1);
            return t;
        };
        m_leadText = header(m_body->lead, m_body->tablesBefore);
        m_headText = header(m_tableLead, 0);
        m_tailText = ReportDocumentText(m_make(m_tableLead + m_body->tail, 0).get());
        // The tail is built after the table's lead, so its text begins with the header's, which is
        // taken off.
        if (m_tailText.startsWith(m_headText))
            m_tailText.remove(0, m_headText.size());
        m_texts = true;
    }
    return first ? m_leadText : m_headText;
}

QString DrawnBand::pageText(int page)
{
    const int rowPages = int(m_starts.size());
    if (page < 0 || page >= pagesKnown())
        return {};
    if (page >= rowPages && m_tailAt == TailAt::Flow)
        return ReportDocumentText(m_tailFlow.get(), page - rowPages, m_bodyHeight);
    QString out = headText(page == 0);
    if (page >= rowPages)
        return out + m_tailText;
    forEachPiece(page, [&](int, const QStringList& cells, int from, int) {
        if (from > 0)
            return; // a row's text goes with the page it starts on
        QStringList line;
        // One line per row, cells with blanks folded and joined by tabs.
        for (const QString& c : cells)
            line << c.simplified();
        out += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    });
    // The tail's text goes with the last rows page when the tail is drawn there.
    if (page == rowPages - 1 && m_tailAt == TailAt::RowPage)
        out += m_tailText;
    return out;
}

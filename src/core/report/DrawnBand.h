#pragma once
#include "ShapeRecording.h"
#include "core/Progress.h"
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <map>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

class QPainter;
class QTextDocument;
class QTextLayout;
class ReportBody;

// The rows of a band of plain table rows (text and fields in cells, nothing that changes from row
// to row but the text) drawn straight onto the pages. The table's markup is laid out once around
// empty rows of the band's own markup: from that the page takes the header rows, the look of a
// row of n lines (borders, padding, backgrounds), where each cell's lines stand, the table's end
// and what follows the band. A page then costs a few text lines per cell, and page breaks are
// sums of row heights, so no page is laid out to find where the next one starts.
class DrawnBand {
public:
    // A document of body markup laid out at the page's width (not cut into pages), its index-th
    // table held to the columns of the first page.
    using MakeDocument = std::function<std::unique_ptr<QTextDocument>(const QString& html, int table)>;

    // Null when the band cannot be drawn this way; the pages then flow as documents.
    static std::unique_ptr<DrawnBand> create(ReportBody* body, const MakeDocument& make, double bodyHeight);
    ~DrawnBand();

    // Cuts the rows into pages from where cutting stopped: up to a page where stop() answers true
    // (false then), or to the end (true). Each row is read once for it; where a page starts is kept.
    bool countOn(const std::function<bool()>& stop);
    // The same to the end, reporting each page made; false when the user cancelled (what was cut
    // stays, and cutting goes on from there when next asked).
    bool paginate(const ProgressFn& progress);
    bool counted() const { return m_done; }
    // Pages whose rows are all known: every page once counted.
    int pagesKnown() const;
    // All pages, as far as the rows cut so far tell.
    int pagesEstimate() const;
    int pageCount() const;
    // Paints one page's body with the painter's origin at the body's top-left, in layout units.
    void paintPage(QPainter* painter, int page);
    QString pageText(int page);

private:
    // A stretch of a laid-out document: [from, to) in its coordinates.
    struct Region {
        std::shared_ptr<QTextDocument> doc;
        double from = 0, to = 0;
        double height() const { return to - from; }
    };
    // An empty row of n lines: its region, and the top of each line per column within it.
    struct Stamp {
        Region region;
        ShapeRecording shapes;   // the region's borders and fills, played for every row of its height
        bool cut = false;        // the shapes lie inside the region: no clip needed
        QList<QList<double>> lineTops;
    };
    struct Column {
        double x = 0, width = 0;
        QFont font;
        Qt::Alignment align = Qt::AlignLeft;
        QColor color = Qt::black;
        std::shared_ptr<QFontMetricsF> metrics;
        // Widths of the Latin letters, summed to tell most cells fit on one line without shaping.
        mutable QList<double> advances;
        // Cells laid out lately: lists repeat their halls, times, types and dates row after row.
        mutable QHash<QString, std::shared_ptr<QTextLayout>> laid;
    };
    // Where a page starts: a row and the first of its lines shown there.
    struct Pos {
        int row = 0, line = 0;
        bool operator==(const Pos&) const = default;
    };
    enum class TailAt { RowPage, OwnPage, Flow };

    DrawnBand(ReportBody* body, MakeDocument make, double bodyHeight);
    bool measure();
    std::unique_ptr<QTextDocument> probe(const QString& head, int rowsLines, int middleLines, const QString& end, int table) const;
    const Stamp* stamp(int lines);
    void dropStamps();
    int rowLines(const QStringList& cells) const;
    int cellLines(const QString& text, int column) const;
    const QTextLayout& laidCell(const QString& text, int column) const;
    int linesThatFit(double height);
    void drawRegion(QPainter* p, const Region& r, double y) const;
    // A row's borders and backgrounds, its top at y.
    void drawShapes(QPainter* p, const Stamp& s, double y) const;
    void drawCells(QPainter* p, const QStringList& cells, int from, int to, const Stamp& s, double y) const;
    // Calls f(row, cells, first line, end line) for each piece of a row on a page.
    void forEachPiece(int page, const std::function<void(int, const QStringList&, int, int)>& f) const;
    QString headText(bool first);

    ReportBody* m_body;
    MakeDocument m_make;
    double m_bodyHeight;
    QString m_tableLead;
    int m_headerRows = 0;
    QList<Column> m_columns;
    Region m_lead, m_head, m_close, m_tail;
    std::map<int, std::unique_ptr<Stamp>> m_stamps;   // by lines; dropped between pages when many
    QList<Pos> m_starts;
    // Where cutting stands: the row and line it goes on from, and how far down its page.
    int m_row = 0, m_line = 0;
    double m_y = 0;
    bool m_done = false;
    TailAt m_tailAt = TailAt::RowPage;
    int m_tailPages = 0;
    std::unique_ptr<QTextDocument> m_tailFlow;
    QString m_leadText, m_headText, m_tailText;
    bool m_texts = false;
};

#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

struct ReportTemplate;

// What a template may ask of Qt's text layout. Qt's rich text gets slow with depth: a table inside
// a table is laid out over and over for each level around it (every level multiplies the time), and
// each element costs time in proportion to how many elements are open around it (thousands of
// <b> never closed took minutes). Templates past these limits are refused. The table limit is where
// 2 MiB of rows of tables nested inside each other, the densest page measured, still lays out under
// 2 s a page; tags are counted on far below where their depth starts to cost (bench_templates).
constexpr int MaxTableNesting = 5;
constexpr int MaxTemplateNesting = 100;
// A cell spanning many columns makes Qt lay out a table that wide: a page of them took seconds. A
// cell spanning rows holds its columns over the rows below it, so that the next row's cells stand
// to its right: a band's rows, each with such a cell, make a table as wide as the columns and rows
// its spanning cells cover together (colspan 100 and rowspan 100 over 100 rows did not lay out in
// a minute). A cell may span this many columns or rows, and the cells of one row that span rows
// may cover this many cells together (colspan × rowspan, summed).
constexpr int MaxCellSpan = 100;
// Spans make cells without markup: a table may hold no more cells, spanned ones counted, than the
// size cap lets plain cells make (a table spanning more laid out for minutes).
constexpr qint64 MaxTableCells = 250000;
// Qt lays out a paragraph or a cell as one piece, again for every page it paints: one holding
// 1.9 MB of text took 11 s to show its first page. Text between two block elements may be this long.
constexpr int MaxTextRun = 200000;
// A field's value is outside input as well: one longer than this prints its beginning (a note of
// 10 MB took over a minute to show its first page, and printed on one page).
constexpr int MaxFieldText = 100000;

// Follows markup the way Qt's rich-text reader opens and closes elements (a closing tag closes
// what was opened after its element, a new row or cell closes the one before it, tags never closed
// stay open), so that the depth counted is the depth Qt lays out. Comments are skipped.
class MarkupNesting {
public:
    // Reads on from where the last call stopped; stops reading once deeper than MaxTemplateNesting.
    void feed(QStringView html);
    bool tooDeep() const { return m_deepest > MaxTemplateNesting || m_deepestTables > MaxTableNesting; }
    int depth() const { return int(m_open.size()); }
    int deepest() const { return m_deepest; }
    int deepestTables() const { return m_deepestTables; }
    // The most columns one cell spans (colspan), and the most rows (rowspan).
    int widestSpan() const { return m_widestSpan; }
    int tallestSpan() const { return m_tallestSpan; }
    // The most cells that the cells of one row spanning rows cover together (colspan × rowspan).
    int rowSpanCells() const { return m_rowSpanCells; }
    // The most cells of one table as Qt lays it out: its rows by its widest row, spans included.
    qint64 largestTable() const;
    // The longest text between two block elements (a paragraph's or a cell's), markup left out.
    qsizetype longestText() const { return m_longestText; }
    // The element opened last and still open ("" when none).
    QString innermost() const { return m_open.isEmpty() ? QString() : m_open.last(); }

private:
    // A table's cells as Qt places them: a cell takes the first column that no cell above it
    // still spans.
    struct Grid {
        int rows = 0, column = 0, columns = 0;
        int rowSpanCells = 0;      // of the current row
        QList<int> coveredUntil;   // per column: the first row no cell spans into
    };
    void open(const QString& tag);
    void cell(QStringView attributes);
    void close(const QString& tag);
    void popTo(qsizetype index); // keeps m_open[0, index)
    QStringList m_open;
    QList<Grid> m_grids;           // one per open table
    int m_tables = 0;
    int m_deepest = 0, m_deepestTables = 0, m_widestSpan = 1, m_tallestSpan = 1, m_rowSpanCells = 0;
    qint64 m_largestTable = 0;
    qsizetype m_text = 0, m_longestText = 0;
};

// Why a parsed template is refused for its depth, its spans, a table's cells or a block's text (a
// Turkish message), or an empty string.
QString TemplateNestingProblem(const QString& source, const ReportTemplate& parsed);

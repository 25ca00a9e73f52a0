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
// A cell spanning many columns makes Qt lay out a table that wide: a page of them took seconds.
constexpr int MaxCellSpan = 100;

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
    // The most columns one cell spans (colspan).
    int widestSpan() const { return m_widestSpan; }
    // The element opened last and still open ("" when none).
    QString innermost() const { return m_open.isEmpty() ? QString() : m_open.last(); }

private:
    void open(const QString& tag);
    void close(const QString& tag);
    void popTo(qsizetype index); // keeps m_open[0, index)
    QStringList m_open;
    int m_tables = 0;
    int m_deepest = 0, m_deepestTables = 0, m_widestSpan = 1;
};

// Why a parsed template is refused for its depth (a Turkish message), or an empty string.
QString TemplateNestingProblem(const QString& source, const ReportTemplate& parsed);

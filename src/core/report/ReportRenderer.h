#pragma once
#include "ReportSource.h"
#include "ReportTemplate.h"
#include "core/ExportTable.h"
#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <memory>

// The rows of a report's first band as a table: one column per cell of the band row (captions from
// the table's header row), typed values where a cell is a single field. CSV and XLSX exports use it.
class ReportBandTable : public ExportTable {
public:
    QStringList captions;
    QList<Kind> kinds;
    QList<QVariantList> values;   // per row: typed value or the cell's text
    QList<QStringList> texts;     // per row: the cell as printed

    int columnCount() const override { return int(captions.size()); }
    QString caption(int column) const override { return captions.value(column); }
    Kind kind(int column) const override { return kinds.value(column, Kind::Text); }
    int rowCount() const override { return int(values.size()); }
    QVariant value(int row, int column) const override { return values.value(row).value(column); }
};

struct ReportRenderInput {
    ReportSources sources;
    // Fields of datasets that may be named although they hold no data now (closed queries, the
    // datasets of a list that is not open): such fields render empty without being reported.
    QMap<QString, QStringList> declaredFields;
    QDateTime now = QDateTime::currentDateTime();
    int maxBandRows = -1;   // rows a band repeats at most (-1: all)
};

// The body of a rendered report with the rows of its first band made when they are asked for, so
// that a long list is never held as one page of HTML: the markup before those rows, each row, and
// the markup after them.
class ReportBody {
public:
    virtual ~ReportBody() = default;
    QString lead;            // before the first row (the title, the table's opening and header row)
    QString tail;            // after the last row (totals, the table's end)
    int rows = 0;
    // Where the rows stand in a table opened in lead: what a page after the first starts with to
    // repeat that table's opening and header rows, and how many tables lead opens before it.
    bool inTable = false;
    QString tableLead;
    int tablesBefore = 0;
    int headerRows = 0;
    // Whether every row is one table row whose cells hold only text and fields (no conditions, no
    // markup but line breaks, no spanning cells): such rows are drawn straight onto the page.
    bool plainRows = false;
    QString rowMarkup;       // the band's row as written
    // Every problem met so far: also those of rows filled in after the report was rendered (a value
    // cut short), in order of appearance.
    QStringList problems;
    virtual QString rowHtml(int row) = 0;
    // Hints from the pages for the source of the rows: the rows [first, end) are laid out next, and
    // a row where a page starts is to be found again without the rows before it.
    virtual void readAhead(int first, int end) { Q_UNUSED(first); Q_UNUSED(end); }
    virtual void keepPlace(int row) { Q_UNUSED(row); }
    // The cells of a plain row as printed: one string per cell, its lines separated by '\n'.
    // Read from the row's markup unless the body fills the cells in without it.
    virtual QStringList rowCells(int row);
    // The band's row with every cell holding that many empty lines: the layout measures it once.
    QString emptyRow(int lines) const;
    // The rows as the CSV and XLSX exports carry them (read through once more).
    virtual ReportBandTable bandTable() = 0;
};

struct RenderedReport {
    ReportPageSetup page;
    QString headerHtml, footerHtml;   // empty when the template has none; page markers still inside
    QStringList problems;             // unknown datasets, fields and formats, in order of appearance
    std::shared_ptr<ReportBody> body;

    // The problems with those met since in the rows filled in.
    QStringList problemsSoFar() const;
    // The whole body as one page of HTML (HTML export, the designer's preview).
    QString bodyHtml() const;
    ReportBandTable band() const;
};

RenderedReport RenderReport(const ReportTemplate& tpl, const ReportRenderInput& input);

// Fills the page number and page count into a rendered header or footer; a count below 0 is not
// known yet and reads "…".
QString FillPageNumbers(const QString& html, int page, int pages);

// A value as a template prints it; format and argument as written after the field's colon.
// *known is false for a format the templates do not know (the value then prints as without one).
QString FormatReportValue(const QVariant& value, const QString& format = QString(), const QString& arg = QString(),
                          bool* known = nullptr);

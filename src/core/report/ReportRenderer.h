#pragma once
#include "ReportSource.h"
#include "ReportTemplate.h"
#include "core/ExportTable.h"
#include <QDateTime>
#include <QMap>
#include <QStringList>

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

struct RenderedReport {
    ReportPageSetup page;
    QString bodyHtml;
    QString headerHtml, footerHtml;   // empty when the template has none; page markers still inside
    QStringList problems;             // unknown datasets, fields and formats, in order of appearance
    ReportBandTable band;
};

RenderedReport RenderReport(const ReportTemplate& tpl, const ReportRenderInput& input);

// Fills the page number and page count into a rendered header or footer.
QString FillPageNumbers(const QString& html, int page, int pages);

// A value as a template prints it; format and argument as written after the field's colon.
// *known is false for a format the templates do not know (the value then prints as without one).
QString FormatReportValue(const QVariant& value, const QString& format = QString(), const QString& arg = QString(),
                          bool* known = nullptr);

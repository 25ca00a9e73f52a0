#pragma once
#include "ReportExportOptions.h"
#include "core/Progress.h"
#include <QList>
#include <QString>
#include <QStringList>

class ReportPages;
struct RenderedReport;

enum class ReportFormat { Pdf, Html, Odt, Text, Csv, Xlsx, Png, Jpeg, Xml, Ods, Rtf, Tiff, Gif, Bmp, DotMatrix };

struct ReportFormatInfo {
    ReportFormat format;
    QString id;        // "pdf", also the objectName suffix of the preview's export action
    QString caption;   // menu text
    QString suffix;    // file extension without the dot
    QString filter;    // file dialog filter
};

const QList<ReportFormatInfo>& ReportFormats();
const ReportFormatInfo& ReportFormatOf(ReportFormat format);

// Writes the report in the format.
// - PDF and pictures paint every page (pictures: one file per page, the first under path, the next
//   ones as <name>_2.<ext> ...; a TIFF holds every page in one file when the options say so).
// - HTML, OpenDocument text and plain text carry the body without page header and footer.
// - RTF and dot-matrix text carry each page's text with its header and footer, a page break (a form
//   feed for the printer) after each page; dot-matrix text is laid out in the options' columns and
//   code page.
// - CSV, Excel, XML and OpenDocument spreadsheets carry the rows of the first band.
// *written lists the files made. False and a Turkish message in *error when it fails; false with
// *error empty when progress answered that the user cancelled. Nothing half-written is left
// behind: a file is written beside its place and takes it only once whole.
bool ExportReport(const ReportPages& pages, const RenderedReport& report, ReportFormat format, const QString& path,
                  QString* error, QStringList* written = nullptr, const ProgressFn& progress = {},
                  const ReportExportOptions& options = {});

// Formats whose progress counts the band's rows rather than pages.
bool ExportsRows(ReportFormat format);

// The file of page n (1-based) of an image export.
QString ReportPageImagePath(const QString& path, int page);

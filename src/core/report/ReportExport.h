#pragma once
#include "core/Progress.h"
#include <QList>
#include <QString>
#include <QStringList>

class ReportPages;
struct RenderedReport;

enum class ReportFormat { Pdf, Html, Odt, Text, Csv, Xlsx, Png, Jpeg };

struct ReportFormatInfo {
    ReportFormat format;
    QString id;        // "pdf", also the objectName suffix of the preview's export action
    QString caption;   // menu text
    QString suffix;    // file extension without the dot
    QString filter;    // file dialog filter
};

const QList<ReportFormatInfo>& ReportFormats();
const ReportFormatInfo& ReportFormatOf(ReportFormat format);

// Writes the report in the format. PDF and images paint every page (images: one file per page,
// the first under path, the next ones as <name>_2.<ext> ...); HTML, OpenDocument text and plain text
// carry the body without page header and footer; CSV and XLSX carry the rows of the first band.
// *written lists the files made. False and a Turkish message in *error when it fails; false with
// *error empty when progress answered that the user cancelled (PDF, images and XLSX then leave no
// file behind).
bool ExportReport(const ReportPages& pages, const RenderedReport& report, ReportFormat format, const QString& path,
                  QString* error, QStringList* written = nullptr, const ProgressFn& progress = {});

// The file of page n (1-based) of an image export.
QString ReportPageImagePath(const QString& path, int page);

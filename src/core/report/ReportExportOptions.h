#pragma once
#include <QList>
#include <QString>

// The settings of the exports that have any, kept per workstation in its settings file
// ("<exe>.Ini", section [VEVOVE]); the preview's "Araçlar" changes them.
struct ReportExportOptions {
    int imageDpi = 150;            // picture exports (PNG, JPEG, TIFF, GIF, BMP)
    bool tiffOneFile = true;       // every page in one multi-page TIFF, else a file a page
    int dotMatrixColumns = 80;     // the printer's line: 80 or 136 characters
    QString codePage = QStringLiteral("CP857");

    bool operator==(const ReportExportOptions&) const = default;
};

// The resolutions and line widths offered.
const QList<int>& ReportImageDpis();
const QList<int>& DotMatrixWidths();

// The settings as the workstation file holds them; a key missing or out of range reads as its
// default. Nothing is written.
ReportExportOptions LoadReportExportOptions();
// Writes them into the workstation file; false with a Turkish message in *error when it cannot be
// written.
bool SaveReportExportOptions(const ReportExportOptions& options, QString* error);

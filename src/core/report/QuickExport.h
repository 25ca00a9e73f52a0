#pragma once
#include "ReportExport.h"
#include <QString>

// The preview's quick export writes in the format of the last export to the folder it went to,
// without asking; both are kept in the workstation file, so each workstation has its own.
struct ExportChoice {
    ReportFormat format = ReportFormat::Pdf;
    QString folder;
};

// The last export's format and folder: PDF and the documents folder the first time (also when the
// folder is gone).
ExportChoice LastExportChoice();
// Keeps the format and the folder of a file just exported.
void RememberExportChoice(ReportFormat format, const QString& file);
// Where a quick export goes: the export name of the report in the folder, a new name where a file
// of that name (or of a later page, for formats of a file per page) is there already.
QString QuickExportPath(const QString& title, const ExportChoice& choice, int pages);

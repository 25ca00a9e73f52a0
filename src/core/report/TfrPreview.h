#pragma once
#include "ReportExport.h"
#include <QPrintPreviewDialog>

class TfrReport;
class QPrinter;

// The print preview of a prepared report (print, zoom, page setup from the dialog itself) with an
// export menu on its tool bar.
class TfrPreview : public QPrintPreviewDialog {
    Q_OBJECT
public:
    TfrPreview(TfrReport* report, QWidget* parent = nullptr);

    // Asks for a file and exports the report in the format; the menu's actions call it.
    void exportAs(ReportFormat format);

private:
    void paintPages(QPrinter* printer);
    TfrReport* m_report;
};

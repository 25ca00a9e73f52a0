#pragma once
#include "ReportExport.h"
#include <QDialog>
#include <QPrinter>
#include <memory>

class TfrReport;
class ReportPages;
class PreviewPageView;
class PreviewOutline;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTimer;
class QToolBar;
class QToolButton;

// The print preview of a prepared report: the pages painted as they come into view, a tool bar to
// open and save prepared reports, print, zoom, move between pages, find a text, export (also at
// once in the last format, and by e-mail), edit the template and reach the less used commands
// ("Araçlar": page setup, the exports' settings), and a side panel with the pages in small. It
// opens on page 1 and counts the other pages while it is shown, a little at a
// time between the user's events; the page box reads "1 / 40…" until every page is counted. A jump
// past the pages counted (the last page, a number typed) counts up to it first.
class TfrPreview : public QDialog {
    Q_OBJECT
public:
    TfrPreview(TfrReport* report, QWidget* parent = nullptr);
    ~TfrPreview() override;

    // Asks for a file and exports the report in the format; the menu's actions call it.
    void exportAs(ReportFormat format);
    // The report shown (another one after "Aç").
    TfrReport* report() const { return m_report; }

    int currentPage() const; // 0-based
    void goToPage(int index);
    // Finds the text after (or before) the current page and goes there; false, with a message, when
    // no page holds it.
    bool findText(const QString& text, bool forward = true);

    // Pages painted so far in the view and in the side panel, in order (to see that only what is
    // shown is painted).
    const QList<int>& paintedPages() const;
    const QList<int>& paintedThumbnails() const;

private:
    QToolBar* makeToolBar();
    // The commands on files and on the template (TfrPreviewCommands.cpp).
    void addFileCommands(QToolBar* bar);
    void addReportCommands(QToolBar* bar, QMenu* exportMenu);
    void updateCommands();
    // The view and the side panel let go of the pages, which are about to go.
    void releasePages();
    void showReport(TfrReport* report);
    QString reportTitle() const;
    void openSaved();
    void saveReport();
    void mailReport();
    void quickExport();
    void editTemplate();
    QAction* toolAction(QToolBar* bar, const QString& name, const QString& text, const QString& tip,
                       const QKeySequence& key = {});
    void showPages();
    void showPageBox();
    void showCurrentPage(int index);
    // Counts pages for a slice of time; the timer calls it until every page is counted.
    void countSome();
    // Counts up to the page (0-based), under a progress window when long; false when cancelled.
    bool countThrough(int index);
    void pagesCounted();
    // "Araçlar": the less used commands (page setup, the exports' settings).
    QToolButton* makeToolsButton(QWidget* bar);
    void exportOptions();
    void print();
    void pageSetup();
    bool applyPageLayout(const QPageLayout& layout);
    bool printPages(QPrinter* printer);
    void findFromBox(bool forward);

    TfrReport* m_report;
    ReportPages* m_pages;
    QPrinter m_printer;
    PreviewPageView* m_view;
    PreviewOutline* m_outline;
    QToolBar* m_viewBar = nullptr; // the second row of the tool bar
    QSpinBox* m_page = nullptr;
    QLineEdit* m_find = nullptr;
    QString m_searched; // the text found last
    QLabel* m_zoom = nullptr;
    QLabel* m_found = nullptr;
    QTimer* m_counter;
    bool m_allCounted = false;
    std::unique_ptr<TfrReport> m_opened; // a report opened from a file ("Aç")
};

#pragma once
#include "core/report/ReportSource.h"
#include <QDialog>

class DataGrid;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

// What a print command hands the report choice: its report group, the right it tests, the layout
// of the choice, the list grid whose shown rows and filter text are printed, and its own datasets.
struct PrintRequest {
    QString group;                 // "Vevove:RezListesi"
    QString form;                  // form name of the "YAZDIR" right
    int layout = 45;               // 45 or 50 (pixels per definition)
    DataGrid* grid = nullptr;      // lists with a grid
    bool header = false;           // fill the print header row with the grid's filter text
    ReportSources extraSources;    // datasets of the caller's own
};

// The report choice: the group's active definitions, preview of the chosen one, and the way to the
// report definitions.
class TFCIKTI : public QDialog {
    Q_OBJECT
public:
    explicit TFCIKTI(QWidget* parent = nullptr);

    QLabel* P_BASLIK;
    QPushButton* btn_yazdir;
    QPushButton* btn_yeni;
    QPushButton* btn_kapat;
    QGroupBox* rapor_GRUP;

    // Fills the choice from QCIKTI's rows and sizes the window for them.
    void loadDefinitions(int layout);
    QStringList items() const;
    int chosenIndex() const;
    void choose(int index);
    // The window's height as sized for the definitions, before it sizes itself to its content.
    int designHeight() const { return m_designHeight; }
    void setExtraSources(const ReportSources& s) { m_extra = s; }

public Q_SLOTS:
    void btn_yazdirClick();
    void btn_yeniClick();
    void btn_kapatClick();

Q_SIGNALS:
    // The engine is ready: tests and callers may look at it before the preview runs.
    void previewPrepared(const QString& id);

private:
    QVBoxLayout* m_items;
    QList<QRadioButton*> m_buttons;
    ReportSources m_extra;
    int m_designHeight = 0;
};

// The print recipe of every list and editor: right, choice window, header row, modal run, clean-up.
// False when refused or when the definitions cannot be read.
bool PrintThroughReportChoice(const PrintRequest& request);

// The window of the print running now (while its modal run lasts), else null.
extern TFCIKTI* FCIKTI;

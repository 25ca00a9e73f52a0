#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

class DbConnection;
class ReportReader;

class DataGrid;
class DateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// User SQL reports: the ".SQL" files of "OzelRapor" under "Ozel raporlar"; choosing one runs it on
// a connection of its own that only reads, into the grid (columns from the result), with a date
// filter when it has a TARIH column. A report's statement (also when the grid filters, sorts or
// groups it) runs beside the window: past about a second the waiting panel offers "Vazgeç",
// which stops it. Only the first rows of a long result are kept; the line under the grid says so.
class TFRaporlar : public QWidget {
    Q_OBJECT
public:
    explicit TFRaporlar(QWidget* parent = nullptr);
    ~TFRaporlar() override;

    void FormShow();
    void lstRaporlarChange(QTreeWidgetItem* node);
    void AdvGlowButton1Click();  // "Uygula"
    void AdvGlowButton2Click();  // "Tüm liste"
    void btn_ExceleClick();
    void BTN_YAZDIRClick();
    void btn_KapatClick();

    // The first node, in tree order, whose text equals text ignoring case.
    static QTreeWidgetItem* FindTreeNode(QTreeWidget* tree, const QString& text, bool makeVisible);
    // Adds a child of "Ozel raporlar" per file of folder matching mask; their count.
    int ScanReportFiles(const QString& folder, const QString& mask, bool recurse);
    // The file's text as QSorgu's SQL; false (and *error) when it cannot be read or run.
    bool LoadReportSql(const QString& fileName, QString* error);
    void BuildResultColumns();

    QLabel* pnlCapt;
    QTreeWidget* lstRaporlar;
    DataGrid* cxGrid1;
    QFrame* PFiltre;
    DateEdit *DateEdit1, *DateEdit2;
    QPushButton *AdvGlowButton1, *AdvGlowButton2, *BTN_YAZDIR, *btn_Excele, *btn_Kapat;
    QFrame* PBekleme;          // "Sorgulaniyor. Lutfen bekleyin", over the whole window
    QPushButton* btnVazgec;    // on PBekleme while a statement runs long
    QLabel* lblRaporDurumu;    // under the grid: a stopped report, rows or values not all shown

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // While a statement runs, closing stops it and the window closes once it is over.
    void closeEvent(QCloseEvent* event) override;

private:
    // Closes the report's own connection; QSorgu is the data module's again.
    void endReport();
    // The waiting panel over the window; the window's parts are off meanwhile (the window itself
    // stays enabled, so that the panel's "Vazgeç" can be pressed).
    void showWaiting(bool shown);
    // Called by the reader when a statement runs long, and when it is over.
    void longRunStarted();
    void longRunOver();
    // The line under the grid: how the rows shown were read, then how a grouping over them was.
    void setReadLines(const QString& rows, const QString& over);

    QTreeWidgetItem* m_root = nullptr;
    std::unique_ptr<DbConnection> m_reportConn;  // the shown report's, while it is shown
    std::unique_ptr<ReportReader> m_reader;      // reads its rows, on m_reportConn
    QPointer<QWidget> m_focusBefore;             // where the keyboard was before the panel came
    QList<QPointer<QWidget>> m_disabled;         // the parts the panel turned off
    bool m_waitingForRun = false;                // the panel came up for a long run alone
    bool m_closeWhenOver = false;                // closed while a statement ran
    QString m_rowsLine;  // how the rows shown were read
    QString m_dateField;  // the result's TARIH column as the result names it
    bool m_shown = false;
};

#pragma once
#include <QWidget>
#include <memory>

class DbConnection;

class DataGrid;
class DateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// User SQL reports: the ".SQL" files of "OzelRapor" under "Ozel raporlar"; choosing one runs it on
// a connection of its own that only reads, into the grid (columns from the result), with a date
// filter when it has a TARIH column.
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
    QLabel* PBekleme;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Closes the report's own connection; QSorgu is the data module's again.
    void endReport();

    QTreeWidgetItem* m_root = nullptr;
    std::unique_ptr<DbConnection> m_reportConn;  // the shown report's, while it is shown
    QString m_dateField;  // the result's TARIH column as the result names it
    bool m_shown = false;
};

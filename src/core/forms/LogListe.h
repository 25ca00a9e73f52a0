#pragma once
#include <QWidget>

class DataGrid;
class DateEdit;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The audit log (the data module's QLOGLISTE over LOG): four search boxes that query on every
// change, "Tüm Liste", a date range, the change text in full beside the grid, print and export.
// Empty until a command or a search loads it.
class TFLogListe : public QWidget {
    Q_OBJECT
public:
    explicit TFLogListe(QWidget* parent = nullptr);
    ~TFLogListe() override;

    void FormShow();
    void ApplyLogFilter();
    void oxButton2Click();       // "Tüm &Liste"
    void AdvGlowButton1Click();  // "Tarih Aralığı"
    void oxButton1Click();       // "Yazdır"
    void BTNEXCELClick();
    void GridKaydet1Click();     // "Listeyi  Kaydet"
    void bkapatClick();

    QPushButton *BtnGoster, *oxButton1, *bkapat, *BTNEXCEL, *AdvGlowButton1;
    DateEdit *DBAS, *DSON;
    QLineEdit *ARA_ID, *ARA_AD, *ARA_ODANO, *Edit1;
    DataGrid* Grid;
    QPlainTextEdit* cxDBMemo1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showChangeText();
    bool m_shown = false;
};

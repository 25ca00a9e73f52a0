#pragma once
#include "definitions/SpecialDays.h"
#include "core/ui/AskingDialog.h"

class DataGrid;
class DateEdit;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Ozel Gunler Tanımları": the special days of the data module's QOzelGunler in a grid, with three
// editors above it that edit the current row in place.
class TFOzelGunler : public AskingDialog {
    Q_OBJECT
public:
    explicit TFOzelGunler(QWidget* parent = nullptr);
    ~TFOzelGunler() override;

    void Btn_yeniClick();
    void Btn_duzeltClick();
    void Btn_kaydetClick();
    void Btn_iptalClick();
    void Btn_silClick();
    void Btn_EXCELClick();
    void Btn_kapatClick();
    bool FormCloseQuery() override;

    SpecialDayRecord Record;

    QGroupBox* PANELISMI;
    QLineEdit* eACIKLAMA;
    DateEdit* eBASLAMA;
    QCheckBox* eTATIL;
    QPushButton *Btn_yeni, *Btn_kaydet, *Btn_duzelt, *Btn_sil, *Btn_iptal, *Btn_EXCEL, *Btn_kapat;
    DataGrid* stok;

private:
    // The current row of the grid into the record and the editors (while browsing).
    void loadCurrentRow();
    void showRecord();
    void setEditorsEnabled(bool on);
    void reloadAt(qlonglong id);
};

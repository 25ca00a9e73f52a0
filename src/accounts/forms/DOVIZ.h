#pragma once
#include "core/LoadedRow.h"
#include <QDialog>
#include <QVariantMap>

class AmountBox;
class DataGrid;
class DateEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class SqlDataset;

// The rate window ("Döviz Kurları Girişi / Listesi"): the daily rates of QKur entered and corrected,
// today's rates downloaded, and the default rates of qvsdoviz. Rows are typed without a transaction;
// "&Kaydet" writes one in a short transaction and refuses a row another workstation changed.
class TFDOVIZ : public QDialog {
    Q_OBJECT
public:
    explicit TFDOVIZ(QWidget* parent = nullptr);
    ~TFDOVIZ() override;

    enum State { Browse, Append, Edit };
    State DailyState() const { return m_state; }
    bool DefaultEditing() const { return m_defaultEditing; }

    void btn_yeniClick();
    void btn_KAYDETClick();
    void btn_DUZELTClick();
    void btn_IPTALClick();
    void btn_KurGuncelleClick();
    void btn_kapatClick();
    void vbtn_duzeltClick();
    void vbtn_kaydetClick();
    // On leaving the date box while a row is typed: a day already taken keeps the focus there.
    void DBTARIHExit();

    QTabWidget* PageControl;
    QWidget *P_T, *P_O;
    QLabel* L_TARIH;
    DateEdit* DBTARIH;
    AmountBox *DBDALIS, *DBDSATIS, *DBEALIS, *DBESATIS;
    QPushButton *btn_yeni, *btn_KAYDET, *btn_DUZELT, *btn_IPTAL, *btn_KurGuncelle, *btn_kapat;
    DataGrid* DOVIZGrid;
    AmountBox *DBVDALIS, *DBVDSATIS, *DBVEALIS, *DBVESATIS;
    QPushButton *vbtn_duzelt, *vbtn_kaydet;
    DataGrid* VDOVIZGrid;

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildDailyPage();
    QWidget* buildDefaultPage();
    void setState(State s);
    void showCurrentRow();
    void showDefaultRow();
    void onPageChanged(int index);
    bool readRates(const QList<AmountBox*>& boxes, QList<double>* rates);
    SqlDataset* m_kur;
    SqlDataset* m_default;
    State m_state = Browse;
    LoadedRow m_loaded;        // the daily row being corrected, as the list loaded it
    bool m_defaultEditing = false;
    LoadedRow m_defaultLoaded; // the default row, as it was loaded
};

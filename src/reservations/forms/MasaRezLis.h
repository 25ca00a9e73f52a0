#pragma once
#include <QPointer>
#include <QWidget>

class DataGrid;
class DateEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
#include "core/GridFilter.h"
#include "core/SqlDataset.h"

// "Masa rezervasyon listesi": the table reservations (the data module's QMasaRez) by month, date
// range and filter boxes; opens the table-reservation editor for a new, edited or shown row,
// approves, deletes, prints and exports.
class TFMasaRezLis : public QWidget {
    Q_OBJECT
public:
    explicit TFMasaRezLis(QWidget* parent = nullptr);
    ~TFMasaRezLis() override;

    // Both range dates on today, today's month tab, the stored layout "Masa.grid".
    void FormShow();

    void btn_YENIClick();
    void btn_gosterClick();
    void btn_DUZELTClick();
    void btn_silClick();
    void btn_OnaylaClick();
    void AdvGlowButton2Click();
    void bfiltreleClick();
    void TabControl1Change();
    void FiltreYenile();
    void CBUNVANClick();
    void btn_EXCELClick();
    void btn_YazdirClick();
    void ListeyiKaydet2Click();
    void ListeGrupGrnm1Click();
    void btn_kapatClick();

    DataGrid* stok;
    DateEdit *DateEdit1, *DateEdit2, *E_REZ, *E_ISLEM;
    QLineEdit *e_adi, *e_salon;
    QCheckBox* CBUNVAN;
    QComboBox* DURUM_ARA;
    QTabBar* TabControl1;
    QPushButton *bfiltrele, *btn_YENI, *btn_goster, *btn_DUZELT, *btn_sil, *btn_Onayla, *AdvGlowButton2, *btn_EXCEL, *btn_Yazdir,
        *btn_kapat;
    QMenu* GridMenu;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildFilters();
    void buildMenu();
    // Runs the statement's conditions under the dataset filter (the grid filter as the caller left it).
    bool load();
    bool haveRow();
    void openEditor(int tag);
    void reloadAt(const QVariant& id);
    QPointer<SqlDataset> m_data;
    QList<GridCondition> m_statement;      // the loading command's conditions
    QList<GridCondition> m_datasetFilter;  // a month tab's restriction, kept under later statements
    bool m_shown = false;
};

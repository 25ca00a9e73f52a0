#pragma once
#include <QWidget>

class DataGrid;
class DateEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabBar;
class SqlDataset;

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
    // Replaces the statement (the grid filter as the caller left it) and opens it.
    bool load(const QString& sql, const QVariantMap& binds = {});
    bool haveRow();
    void openEditor(int tag);
    void reloadAt(const QVariant& id);
    SqlDataset* m_data;
    bool m_shown = false;
};

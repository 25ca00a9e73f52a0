#pragma once
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

class DataGrid;
class DateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class SqlDataset;

// The cash book: the vouchers of the data module's QKasa as its opener filled it (this month, or a
// booking's payments), narrowed by a date range or a search box; new collections and payments,
// show, delete with its audit entry and the customer's balances, print and Excel.
class TFKasaLis : public QWidget {
    Q_OBJECT
public:
    explicit TFKasaLis(QWidget* parent = nullptr);
    ~TFKasaLis() override;

    void e_koduPropertiesChange();
    void E_UNVANPropertiesChange();
    void carikoduPropertiesChange();
    void cxOZELNOPropertiesChange();
    void bListeleClick();
    void Btn_TumListeClick();
    void Btn_YeniClick();
    void Btn_OdemeClick();
    void Btn_GosterClick();
    void Btn_SilClick();
    void Btn_YazdirClick();
    void MenuItem2Click();
    void ListeyiKaydet2Click();
    void ListeGrupGrnm1Click();
    void Btn_KapatClick();

    DataGrid* cxdetay;
    QLineEdit *e_kodu, *E_UNVAN, *carikodu, *cxOZELNO;
    DateEdit *DateEdit1, *DateEdit2;
    QPushButton *bListele, *Btn_Yeni, *Btn_Odeme, *Btn_Goster, *Btn_Sil, *Btn_TumListe, *Btn_Yazdir, *Btn_Kapat;
    QMenu* GridMenu;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void searchBox(const QString& column, const QString& text);
    void reload(const QString& sql, const QVariantMap& binds);
    void newVoucher(const QString& evrak, const QString& gc, const QString& caption);
    QPointer<SqlDataset> m_data;
    bool m_shown = false;
};

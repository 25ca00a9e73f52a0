#pragma once
#include "core/ui/CustomerPicker.h"
#include <QDialog>

class DataGrid;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class SqlDataset;

// The customer list ("Cari Kartları Listesi / İşlemleri") over the data module's QB_CariKart, run
// modally: filters by code or title, opens cards, deletes unused ones, prints and exports. As a
// picker (mode "Kasa Cari Sec" or "Rez. Cari Sec") "&Seç" hands the current customer's code back
// in SelectedCode; openers run it through PickCustomer.
class TFCARILISTE : public QDialog, public CustomerPickerWindow {
    Q_OBJECT
public:
    static inline const QString KasaPicker = QStringLiteral("Kasa Cari Sec");
    static inline const QString RezPicker = QStringLiteral("Rez. Cari Sec");

    explicit TFCARILISTE(QWidget* parent = nullptr);
    ~TFCARILISTE() override;

    // The picker mode is the caption of PLN_SEC; a picker shows "&Seç".
    QString PickerMode() const;
    void setPickerMode(const QString& mode) override;
    // The picked code; empty until a pick.
    QString SelectedCode() const override { return m_selectedCode; }

    void Btn_YeniClick();
    void Btn_GosterClick();
    void Btn_SilClick();
    void BsecClick();
    void Btn_YazdirClick();
    void Btn_TumListeClick();
    void MenuItem2Click();
    void ListeyiKaydet2Click();
    void ListeGrupGrnm1Click();
    void Btn_kapatClick();
    void e_koduPropertiesChange();
    void E_UNVANPropertiesChange();

    DataGrid* CxDbGrid;
    QLineEdit *e_kodu, *E_UNVAN;
    QFrame* PLN_SEC;
    QPushButton *Btn_Yeni, *Bsec, *Btn_kapat, *Btn_Sil, *Btn_Goster, *Btn_TumListe, *Btn_Yazdir;
    QMenu* Adv_Menu;

private:
    void textFilter(const QString& column, const QString& text);
    void onRowChosen(bool byEnter);
    SqlDataset* m_data;
    QString m_selectedCode;
};

#pragma once
#include <QDialog>

class DataGrid;
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class SqlDataset;

// The customer list ("Cari Kartları Listesi / İşlemleri") over the data module's QB_CariKart, run
// modally: filters by code or title, opens cards, deletes unused ones, prints and exports. As a
// picker (PickerMode "Kasa Cari Sec" or "Rez. Cari Sec") "&Seç" hands the current customer back:
// the opener reads SelectedCode (and for a voucher SelectedTitle and SelectedCurrency) once Picked
// is true. Other subsystems reach these through the properties.
class TFCARILISTE : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QString PickerMode READ PickerMode WRITE SetPickerMode)
    Q_PROPERTY(QString SelectedCode MEMBER SelectedCode)
    Q_PROPERTY(QString SelectedTitle MEMBER SelectedTitle)
    Q_PROPERTY(QString SelectedCurrency MEMBER SelectedCurrency)
    Q_PROPERTY(bool Picked MEMBER Picked)
public:
    static inline const QString KasaPicker = QStringLiteral("Kasa Cari Sec");
    static inline const QString RezPicker = QStringLiteral("Rez. Cari Sec");

    explicit TFCARILISTE(QWidget* parent = nullptr);
    ~TFCARILISTE() override;

    // The picker mode is the caption of PLN_SEC; a picker shows "&Seç".
    QString PickerMode() const;
    void SetPickerMode(const QString& mode);

    QString SelectedCode, SelectedTitle, SelectedCurrency;
    bool Picked = false;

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
};

// Runs the customer list as a picker of the mode over all cards; true with the chosen customer in
// the window's Selected* values when one was picked. The cards' dataset is closed afterwards.
struct PickedCustomer { QString code, title, currency; };
bool PickCustomer(const QString& mode, PickedCustomer* picked);

#pragma once
#include <QPointer>
#include <QWidget>

class DataGrid;
class DateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class SqlDataset;

// The cancelled bookings (the data module's QIptal over B_Iptal): filtered by booking number, hall,
// name and dates; a row is restored into the bookings or deleted for good; prints and exports.
class TfIPTAL_LIS : public QWidget {
    Q_OBJECT
public:
    explicit TfIPTAL_LIS(QWidget* parent = nullptr);
    ~TfIPTAL_LIS() override;

    // The stored layout and the four date pickers on today (without filtering).
    void FormShow();

    void Btn_GeriClick();
    void Btn_SilClick();
    void Btn_TumListeClick();
    void e_koduPropertiesChange();
    void e_REZChange();
    void e_ISLEMChange();
    void e_salonPropertiesChange();
    void e_adiPropertiesChange();
    void btarihClick();
    void Btn_YazdirClick();
    void MenuItem2Click();
    void ListeyiKaydet2Click();
    void ListeGrupGrnm1Click();
    void btn_kapatClick();

    DataGrid* stok;
    QLineEdit *e_kodu, *e_salon, *e_adi;
    DateEdit *e_REZ, *e_ISLEM, *DateEdit1, *DateEdit2;
    QPushButton *btarih, *Btn_Geri, *Btn_Sil, *Btn_TumListe, *Btn_Yazdir, *btn_kapat;
    QMenu* Adv_Menu;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void textFilter(const QString& column, const QString& text);
    void dateFilter(const QString& column, const QDate& day);
    void setPickersToToday();
    QPointer<SqlDataset> m_data;
    bool m_shown = false;
};

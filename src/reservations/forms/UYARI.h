#pragma once
#include <QPointer>
#include <QWidget>

class DataGrid;
class QMenu;
class QPushButton;
class QTabBar;
class SqlDataset;

// The unconfirmed bookings (the data module's QUyari), by the month of their option date; a booking
// that fell through is moved to the cancellation list; prints and exports.
class TFUYARI : public QWidget {
    Q_OBJECT
public:
    explicit TFUYARI(QWidget* parent = nullptr);
    ~TFUYARI() override;

    // The stored layout.
    void FormShow();

    void Btn_iptalClick();
    void TabControl1Change();
    void mListe1Click();
    void Btn_YazdirClick();
    void MenuItem2Click();
    void ListeyiKaydet2Click();
    void ListeGrupGrnm1Click();
    void Btn_kapatClick();

    // The statement of "Tümü": every unconfirmed booking.
    static QString allUnconfirmedSql();

    DataGrid* UYARGrid;
    QTabBar* TabControl1;
    QPushButton *Btn_iptal, *Btn_Yazdir, *Btn_kapat;
    QMenu* Adv_Menu;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPointer<SqlDataset> m_data;
    bool m_shown = false;
};

#pragma once
#include "core/LoadedRow.h"
#include "core/VoucherWindow.h"
#include <QDialog>
#include <QVariantMap>

class AmountBox;
class DateEdit;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The cash voucher: a collection from a customer or a payment to one, in TL, USD and EURO at once,
// with its rates, its total in the customer's currency and the lira amount in words. Shown (EditMode 0),
// edited (1) or entered new (2) in one modal run; openers prepare it through VoucherWindow.
class TfKasaIsl : public QDialog, public VoucherWindow {
    Q_OBJECT
public:
    explicit TfKasaIsl(QWidget* parent = nullptr);

    enum Mode { Show = 0, Edit = 1, New = 2 };
    int EditMode = Show;

    // VoucherWindow
    void NewVoucher() override;
    void PresetVoucher(const QString& evrak, const QString& gc, const QString& caption, const QString& aciklama,
                       const QString& kodu, const QString& ozelNo) override;
    void PresetCustomer(const QString& unvan, const QString& pbirim, double rateUsd, double rateEuro) override;
    void ShowVoucher(const QString& id) override;
    QString voucherId() const override;

    // Commands.
    void BTNKAYDETClick();
    void BTNDUZELTClick();
    void yazdirClick();
    void BTNKAPATClick();
    void GKurClick();
    void btnTarKurClick();
    void btncarilisClick();

    // Field events.
    void TXTKODUExit();
    void TXTTAHSIL_TLPropertiesChange();
    void cari_yaz();

    // The opener was the reservation editor: its save leaves the cash book alone.
    static inline const QString DepositCaption = QStringLiteral("Yeni : Rez. Tahsilat");

    QGroupBox* PANELISMI;
    QLineEdit *TXTID, *TXTEVRAK, *TXTGC, *TXTAYIR, *TXTKULLANICI, *TXTSONKULLANICI;
    DateEdit* TXTSONTARIH;
    QLineEdit* TXTKODU;
    QPushButton* btncarilis;
    QLineEdit *TXTOZELNO, *TXTUNVAN;
    QCheckBox* TXTCPB;
    QComboBox* TXTPbirim;
    QLineEdit* TXTFISNO;
    DateEdit* TXTTARIH;
    QComboBox* TXTKASAKODU;
    QLineEdit* TXTACIKLAMA;
    QComboBox* TXTGrup;
    AmountBox *TXTTAHSIL_TL, *TXTTAHSIL_USD, *TXTTAHSIL_EURO;
    QLineEdit* TXTYAZI;
    AmountBox *TXTKUR_USD, *TXTKUR_EURO;
    QPushButton *GKur, *btnTarKur;
    AmountBox *TXTC_T_TL, *TXTC_T_USD, *TXTC_T_EURO;
    QPushButton *BTNKAYDET, *BTNDUZELT, *yazdir, *BTNKAPAT;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void setMode(int mode);
    bool editing() const { return EditMode == Edit || EditMode == New; }
    // The row as the save writes it.
    QVariantMap values() const;
    void loadValues(const QVariantMap& row);
    void fillCustomer(const QString& code);

    LoadedRow m_loaded;   // the stored row of an edit, to detect a change made meanwhile
};

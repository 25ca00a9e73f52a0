#pragma once
#include <QDialog>
#include "core/LoadedRow.h"
#include <QVariantMap>

class AmountBox;
class DateEdit;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The customer account card ("Cari Kartı"): a new card or a stored one shown, edited and saved with
// its opening balances; the customer's balances are recomputed after each save. Run modally by the
// customer list.
class TFCarigir : public QDialog {
    Q_OBJECT
public:
    explicit TFCarigir(QWidget* parent = nullptr);

    enum Mode { Show = 0, Edit = 1, New = 2 };
    int EditMode = Show;

    void NewCard();
    // Loads the card with the ID (as text) and shows it; false when there is no such card.
    bool ShowCard(const QString& id);
    // The save's field test: "-Kodu Girin", "-Ünvan Girin" joined (empty when the card may be saved).
    QString CheckCardFields() const;
    // True when no other card has the code (database errors are shown and count as taken).
    bool CheckCardCodeUnique();
    // On leaving the code or the accounting-code box: a code already taken is reported at once.
    void CheckCardCodeOnExit();

    void Btn_YENIClick();
    void Btn_KAYDETClick();
    void Btn_DUZELTClick();
    void Btn_KAPATClick();

    QLineEdit *PANELISMI, *TXTID, *TXTKULLANICI;
    DateEdit* TXTTARIH;
    QLineEdit *TXTGRUP, *TXTKODU, *TXTUNVAN, *TXTADISOYADI, *TXTISTEL, *TXTFAX, *TXTCEPTEL, *TXTMAIL, *TXTWEBSITE,
        *TXTMUHKODU, *TXTVERGIDAI, *TXTVERGINO, *TXTADRES, *TXTILILCE, *TXTPOSTA_KO;
    QComboBox* TXTPBIRIM;
    QSpinBox* TXTVADEGUN;
    AmountBox *TXTD_TAHSIL_TL, *TXTD_TAHSIL_USD, *TXTD_TAHSIL_EURO, *TXTD_ODEME_TL, *TXTD_ODEME_USD, *TXTD_ODEME_EURO;
    QLineEdit *TXTBAKIYE_TL, *TXTBAKIYE_USD, *TXTBAKIYE_EURO;
    QPushButton *Btn_YENI, *Btn_KAYDET, *Btn_DUZELT, *Btn_KAPAT;

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setMode(int mode);
    void showBalances(double tl, double usd, double euro);
    QVariantMap cardValues() const;
    bool mayLeave();
    QList<QLineEdit*> textBoxes() const;
    LoadedRow m_loaded;  // the row as shown, to tell whether another workstation changed it
    double m_balances[3] = {0, 0, 0};
    bool m_checking = false;
};

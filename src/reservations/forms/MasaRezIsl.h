#pragma once
#include <QDialog>
#include "core/LoadedRow.h"
#include <QVariantMap>

class AmountBox;
class DateEdit;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// "Masa Rezervasyon İşlemleri": one table reservation shown, edited or entered new. The boxes show a
// copy of the list's current row; "Y&eni Kayıt" and "&Düzelt" open it for typing and "K&aydet" writes
// it in one short transaction, so nothing is held open while the user types.
class TFMasaRezIsl : public QDialog {
    Q_OBJECT
public:
    // currentId: RESID of the list's current row (empty when the list has none).
    explicit TFMasaRezIsl(const QVariant& currentId = QVariant(), QWidget* parent = nullptr);
    ~TFMasaRezIsl() override;

    // Set by the opener before the show: 1 new, 2 edit, 0 show the current row.
    int Tag = 0;

    enum class State { Browse, Edit, Insert };
    State state() const { return m_state; }
    bool isEditing() const { return m_state != State::Browse; }
    // RESID of the row shown (after a save, the saved row; empty after a delete).
    QVariant currentId() const { return m_row.value(QStringLiteral("RESID")); }

    // Opens the groups and starts as Tag says; once, whether the opener or the show calls it.
    void FormShow();
    void btn_yeniClick();
    void btn_duzeltClick();
    void btn_kaydetClick();
    void btn_iptalClick();
    void btn_silClick();
    void dbADISOYADIExit();
    void AdvGlowButton1Click();
    void bgosterClick();
    void btn_kapatClick();

    // The name picker's "Aktar": copies the guest's contact data while the row is being edited;
    // false (nothing copied) otherwise.
    bool takeContact(const QVariantMap& earlier);

    QLabel* PANELISMI;
    DateEdit* DBDateEdit1;
    QComboBox *dbDEPARTMAN, *dbGRUP, *dbONAYLA;
    QLineEdit *dbMASANO, *dbADISOYADI, *dbSAAT, *dbISTEL, *dbCEP, *dbMAIL;
    QSpinBox *dbKISI1, *dbCOCUK;
    AmountBox* dbTOPLAM;
    QPlainTextEdit* dbACIKLAMA;
    QButtonGroup* cxDBRadioGroup1;
    QPushButton *bgoster, *AdvGlowButton1, *btn_yeni, *btn_kaydet, *btn_duzelt, *btn_sil, *btn_iptal, *btn_kapat;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildFields();
    // The boxes of the row's columns, in tab order (the status buttons aside).
    QList<QWidget*> typingBoxes() const;
    void fillHalls();
    void fillGroups();
    void showRow(const QVariantMap& row);
    void readBoxes();
    void setState(State state);
    bool canClose();
    bool haveRow();

    State m_state = State::Browse;
    QVariantMap m_row;       // the row shown or being typed
    QVariantMap m_original;  // the stored row an edit started from (restored by "İptal")
    LoadedRow m_loaded;      // the same row for the save's stale-row check
    QVariantMap m_before;    // the row shown before "Y&eni Kayıt", back after "İptal"
    bool m_shown = false;
};

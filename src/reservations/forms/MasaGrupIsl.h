#pragma once
#include <QDialog>
#include "core/LoadedRow.h"
#include <QVariant>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// "Misafir Tip Tanımları": the group names of the table reservations (the data module's QMasaGrup,
// which the editor keeps open). "Y&eni Kayıt" and "&Düzelt" open the name box under the grid for
// typing; "K&aydet" writes it in one short transaction.
class TFMasaGrupIsl : public QDialog {
    Q_OBJECT
public:
    explicit TFMasaGrupIsl(QWidget* parent = nullptr);

    enum class State { Browse, Edit, Insert };
    State state() const { return m_state; }
    bool isEditing() const { return m_state != State::Browse; }

    void btn_yeniClick();
    void btn_duzeltClick();
    void btn_KAYDETClick();
    void btn_IPTALClick();
    void btn_silClick();
    void btn_EXCELClick();
    void btn_kapatClick();

    QLabel* PANELISMI;
    DataGrid* cxdetay;
    QLineEdit* GRUP;  // the name of the group being typed
    QPushButton *btn_yeni, *btn_duzelt, *btn_sil, *btn_KAYDET, *btn_IPTAL, *btn_EXCEL, *btn_kapat;

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setState(State state);
    void showCurrent();
    bool canClose();

    State m_state = State::Browse;
    QVariant m_id;       // ID of the group being edited
    LoadedRow m_loaded;  // its row as the list showed it when the edit began
};

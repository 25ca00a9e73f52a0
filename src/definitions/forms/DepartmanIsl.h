#pragma once
#include "core/LoadedRow.h"
#include "core/ui/AskingDialog.h"
#include <QSet>
#include <QVariantMap>

class AmountBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Departman Tanımlama İşlemleri": one hall shown (EditMode 0), edited under the row's lock (1) or
// entered new (2).
class TfDepartmanIsl : public AskingDialog {
    Q_OBJECT
public:
    explicit TfDepartmanIsl(QWidget* parent = nullptr);

    enum Mode { Show = 0, Edit = 1, New = 2 };
    int EditMode = Show;
    // The stored code while other rows refer to the hall: the save keeps it.
    QString UsedHallCode;

    void NewHall();
    // Loads the hall; false when it is not there any more (said) or could not be read.
    bool ShowHall(const QString& id);
    void BTNDUZELTClick();   // F8
    void BTNKAYDETClick();   // F5
    void BTNYENIClick();     // F2
    void BTNKAPATClick();
    bool FormCloseQuery() override;

    QGroupBox* PANELISMI;
    QLineEdit *TXTID, *TXTKULLANICI, *txtSonTarihKullanici, *TXTMODU, *TXTKODU, *TXTADI;
    QComboBox *CBTUR, *cbISLEMTURU, *TXTY1S, *TXTY2S;
    AmountBox* TXTKDV;
    QCheckBox *CBADISYON, *CBVEVOVE, *CBYI;
    QPushButton *BTNYENI, *BTNKAYDET, *BTNDUZELT, *BTNKAPAT;

private:
    void setMode(int mode);
    void loadRow(const QVariantMap& row);
    qlonglong id() const;
    QVariantMap m_loaded;        // the row as the edit started
    LoadedRow m_loadedRow;       // the same, for the save's stale-row check
    QSet<QString> m_untouched;   // stored values the boxes cannot show, kept until the user changes the box
};

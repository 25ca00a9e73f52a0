#pragma once
#include <QTableView>
#include <QWidget>

class QPushButton;
class SettingsModel;

// The grid of the settings: a table whose cell in edit can be put into its row from outside.
class SettingsGridView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    bool isEditing() const { return state() == EditingState; }
    // The text of the cell being typed into goes into the model and the editor closes.
    void commitEditing();
};

// The company settings edited raw: Bolum, Ayar and Deger of the "VEVOVE" rows of AYAR (never the
// administrator password). A row is stored when the grid leaves it or the window closes; Insert (or
// Down on the last row) adds one, Ctrl+Del deletes one, Esc drops the current row's edits.
class TFAyarlar : public QWidget {
    Q_OBJECT
public:
    explicit TFAyarlar(QWidget* parent = nullptr);

    void FormShow();
    void btnKapatClick();
    // Stores the row in edit; false (after a message) when it was refused and stays in edit.
    Q_INVOKABLE bool FormCloseQuery();

    void addRow();
    void deleteRow();
    void cancelRow();

    SettingsGridView* DBGrid1;
    QPushButton* btnKapat;
    SettingsModel* model() const { return m_model; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCurrentRowChanged(int current, int previous);
    bool postRow(int row);
    void reload();
    void goToRow(int row, int column = -1);

    SettingsModel* m_model;
    bool m_shown = false;
    bool m_moving = false;
};

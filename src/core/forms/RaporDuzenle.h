#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QSqlRecord;
class QSqlTableModel;
class QTableView;

// The report definitions: rows of RAPOR typed into a grid after "Yeni Kayıt" or "Düzelt", stored
// when the user leaves the row or names it with "Kaydet", and the designer of a definition's template.
// Every store commits at once (no transaction stays open while the user types); a failed one keeps
// the window in its mode with the typed values.
class TFRaporDuzenle : public QDialog {
    Q_OBJECT
public:
    explicit TFRaporDuzenle(QWidget* parent = nullptr);
    ~TFRaporDuzenle() override;

    enum class State { Browse, Edit, Insert };
    State state() const { return m_state; }

    // Shows the active definitions of a group (what the report choice offered).
    void setGroup(const QString& group);
    QSqlTableModel* model() const { return m_model; }
    int currentRow() const;
    void setCurrentRow(int row);
    // Sets a cell of the current row as typing into the grid does (only in edit or insert mode).
    bool setCell(const QString& field, const QVariant& value);

    QLabel* Panel1;
    QTableView* RAPORGrid;
    QPushButton *Btn_Yeni, *Btn_Kaydet, *Btn_Duzelt, *Btn_Sil, *Btn_Goster, *Btn_Cogalt, *Btn_Tumliste, *Btn_Iptal,
        *Btn_Raporduzenle, *Btn_kapat;

public Q_SLOTS:
    void Btn_RaporduzenleClick();
    void Btn_YeniClick();
    void Btn_DuzeltClick();
    void Btn_KaydetClick();
    void Btn_SilClick();
    void Btn_GosterClick();
    void Btn_CogaltClick();
    void Btn_TumlisteClick();
    void Btn_IptalClick();
    void Btn_kapatClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    // Posts the pending row and moves to focusId (default: the stored row); false shows the database error.
    bool storeRow(int focusId = 0);
    // Stores a pending row (true in browse mode); false leaves it pending with the error shown.
    bool leavePendingRow();
    // Puts a row whose store failed back into the model as it was typed.
    void restoreTyped(const QSqlRecord& typed);
    // Drops a pending edit or new row and returns to browse mode.
    void discardPending();
    int idAt(int row) const;
    void locateId(int id);
    void refreshKeepPosition();
    void startEditing(State s);
    void onCurrentRowChanged(int row, int previous);
    bool askName(const QString& proposal, QString* name);
    void finish();
    void applyFilter();

    QSqlTableModel* m_model;
    State m_state = State::Browse;
    int m_editRow = -1;
    bool m_finished = false;
    bool m_storing = false;
    QString m_baseFilter;
    QList<int> m_storedIds;
};

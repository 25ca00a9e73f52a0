/*
 * Edits RAPOR rows in a dialog through a manual-submit table model that shows AKTIF as a check box
 * and lets cells be edited only while the dialog is in edit or insert mode. A command puts the
 * current row into that mode through startEditing. storeRow then submits the pending changes in
 * one short transaction of the data module, and leaving the edited row in the grid calls it too,
 * through onCurrentRowChanged. Each stored row's ID joins the filter so the row stays visible, and
 * a failed store reloads the model and puts the typed values back. finish discards whatever is
 * still pending and requeries QCIKTI, once, whether reached by closing, rejecting or destruction.
 */
#include "RaporDuzenle.h"
#include "core/DataModule.h"
#include "core/FileWriteError.h"
#include "core/Prompter.h"
#include "core/db/SqlHelpers.h"
#include "core/report/TfrReport.h"
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The right name passed to HasRight together with each command's action word (LISTE, EKLE, YENILE,
// SIL, DETAY, COGALT).
const QString kRight = QStringLiteral("Rapor");

// RAPOR rows with the active flag shown as a check box.
class RaporModel : public QSqlTableModel {
public:
    using QSqlTableModel::QSqlTableModel;
    // Set by startEditing and cleared when a row is stored or discarded; flags reads it, so the
    // grid can edit cells only in edit or insert mode.
    bool editable = false;
    // fieldIndex gives -1 when the table has no AKTIF column; then no column matches and every
    // override falls through to the base model.
    int aktif() const { return fieldIndex(QStringLiteral("AKTIF")); }
    QVariant data(const QModelIndex& i, int role) const override
    {
        if (i.column() == aktif()) {
            // The stored value becomes the check state; display and edit text are left empty so no
            // 1 or 0 shows beside the box.
            if (role == Qt::CheckStateRole)
                return QSqlTableModel::data(i, Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked;
            if (role == Qt::DisplayRole || role == Qt::EditRole)
                return QVariant();
        }
        return QSqlTableModel::data(i, role);
    }
    bool setData(const QModelIndex& i, const QVariant& v, int role) override
    {
        // A tick is written as 1 and a cleared box as 0 through the edit role, so the catalog
        // keeps a number, not a check state.
        if (i.column() == aktif() && role == Qt::CheckStateRole)
            return QSqlTableModel::setData(i, v.toInt() == Qt::Checked ? 1 : 0, Qt::EditRole);
        return QSqlTableModel::setData(i, v, role);
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override
    {
        // In browse mode rows can be selected but no cell is editable or checkable.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (editable)
            f |= i.column() == aktif() ? (Qt::ItemIsUserCheckable | Qt::ItemIsEditable) : Qt::ItemIsEditable;
        return f;
    }
};

}

TFRaporDuzenle::TFRaporDuzenle(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FRaporDuzenle"));
    setWindowTitle(QStringLiteral("Rapor  Listesi"));
    resize(760, 480);
    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setStyleSheet(QStringLiteral("font-weight:bold;"));
    auto mk = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    Btn_Raporduzenle = mk("Btn_Raporduzenle", QStringLiteral("Rapor Düzenle"));
    Btn_kapat = mk("Btn_kapat", QStringLiteral("Kapat"));
    Btn_Yeni = mk("Btn_Yeni", QStringLiteral("Yeni Kayıt"));
    Btn_Kaydet = mk("Btn_Kaydet", QStringLiteral("Kaydet"));
    Btn_Duzelt = mk("Btn_Duzelt", QStringLiteral("Düzelt"));
    Btn_Sil = mk("Btn_Sil", QStringLiteral("Sil"));
    Btn_Goster = mk("Btn_Goster", QStringLiteral("Göster"));
    Btn_Cogalt = mk("Btn_Cogalt", QStringLiteral("Çoğalt"));
    Btn_Tumliste = mk("Btn_Tumliste", QStringLiteral("Tüm Liste"));
    Btn_Iptal = mk("Btn_Iptal", QStringLiteral("İptal"));

    // The model reads and writes on the data module's main connection.
    auto* model = new RaporModel(this, DMSTOK->Conn().db());
    m_model = model;
    m_model->setTable(QStringLiteral("RAPOR"));
    // Changes stay in the model until submitAll in storeRow or Btn_SilClick; revertAll in
    // discardPending drops them.
    m_model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    RAPORGrid = new QTableView(this);
    RAPORGrid->setObjectName(QStringLiteral("RAPORGrid"));
    RAPORGrid->setModel(m_model);
    RAPORGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    RAPORGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    RAPORGrid->verticalHeader()->setDefaultSectionSize(20);
    // These triggers only take effect where flags allows editing, that is in edit or insert mode.
    RAPORGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                               | QAbstractItemView::AnyKeyPressed);

    auto* top = new QHBoxLayout;
    top->addWidget(Panel1, 1);
    top->addWidget(Btn_Raporduzenle);
    top->addWidget(Btn_kapat);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Btn_Yeni, Btn_Kaydet, Btn_Duzelt, Btn_Sil, Btn_Goster, Btn_Cogalt, Btn_Tumliste, Btn_Iptal})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(RAPORGrid, 1);
    layout->addLayout(buttons);

    connect(Btn_Raporduzenle, &QPushButton::clicked, this, &TFRaporDuzenle::Btn_RaporduzenleClick);
    connect(Btn_Yeni, &QPushButton::clicked, this, &TFRaporDuzenle::Btn_YeniClick);
    connect(Btn_Duzelt, &QPushButton::clicked, this, &TFRaporDuzenle::Btn_DuzeltClick);
    connect(Btn_Kaydet, &QPushButton::clicked, this, &TFRaporDuzenle::Btn_KaydetClick);
    connect(Btn_Sil, &QPushButton::clicked, this, &TFRaporDuzenle::Btn_SilClick);
    connect(Btn_Goster, &QPushButton::clicked, this, &TFRaporDuzenle::Btn_GosterClick);
    connect(Btn_Cogalt, &QPushButton::clicked, this, &TFRaporDuzenle::Btn_CogaltClick);
    connect(Btn_Tumliste, &QPushButton::clicked, this, &TFRaporDuzenle::Btn_TumlisteClick);
    connect(Btn_Iptal, &QPushButton::clicked, this, &TFRaporDuzenle::Btn_IptalClick);
    connect(Btn_kapat, &QPushButton::clicked, this, &TFRaporDuzenle::Btn_kapatClick);
    // This connection is what stores a typed row when the user moves off it in the grid.
    connect(RAPORGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur, const QModelIndex& prev) { onCurrentRowChanged(cur.row(), prev.row()); });
}

// finish is guarded by m_finished, so closing and then destroying the dialog runs it once.
TFRaporDuzenle::~TFRaporDuzenle() { finish(); }

void TFRaporDuzenle::setGroup(const QString& group)
{
    Panel1->setText(group);
    // The group goes through SqlStr before it enters the filter text; only active rows of that
    // group are listed.
    m_baseFilter = QStringLiteral("(RAPORADI=%1) and (AKTIF=1)").arg(SqlStr(group));
    // applyFilter adds the IDs already stored here to the base filter before the select below.
    applyFilter();
    m_model->setSort(m_model->fieldIndex(QStringLiteral("SIRA")), Qt::AscendingOrder);
    m_model->select();
    // Widths for the first five columns; with fewer columns the loop stops at the column count.
    const QList<int> widths = {61, 233, 293, 54, 58};
    for (int c = 0; c < widths.size() && c < m_model->columnCount(); ++c)
        RAPORGrid->setColumnWidth(c, widths[c]);
    if (m_model->rowCount() > 0)
        setCurrentRow(0);
}

// Gives -1 when the grid has no current index, which every command checks for.
int TFRaporDuzenle::currentRow() const { return RAPORGrid->currentIndex().row(); }

void TFRaporDuzenle::setCurrentRow(int row)
{
    RAPORGrid->setCurrentIndex(m_model->index(row, 0));
}

bool TFRaporDuzenle::setCell(const QString& field, const QVariant& value)
{
    // Refuses in browse mode or with no current row, matching what the grid itself allows.
    if (m_state == State::Browse || currentRow() < 0)
        return false;
    return m_model->setData(m_model->index(currentRow(), m_model->fieldIndex(field)), value, Qt::EditRole);
}

void TFRaporDuzenle::startEditing(State s)
{
    m_state = s;
    // Remembers the pending row; onCurrentRowChanged stores only when the user leaves this row.
    m_editRow = currentRow();
    static_cast<RaporModel*>(m_model)->editable = true;
}

void TFRaporDuzenle::applyFilter()
{
    // Rows stored here stay in sight even when they no longer match, so they can still be named.
    QStringList ids;
    for (int id : std::as_const(m_storedIds))
        ids << QString::number(id);
    // For example, a base filter B with stored IDs 4 and 7 gives "(B) OR ID IN (4,7)".
    m_model->setFilter(ids.isEmpty() ? m_baseFilter
                                     : QStringLiteral("(%1) OR ID IN (%2)").arg(m_baseFilter, ids.join(QLatin1Char(','))));
}

int TFRaporDuzenle::idAt(int row) const
{
    // Gives 0 for a row outside the model, which storeRow and onCurrentRowChanged treat as no ID.
    return row >= 0 && row < m_model->rowCount()
        ? m_model->data(m_model->index(row, m_model->fieldIndex(QStringLiteral("ID")))).toInt()
        : 0;
}

void TFRaporDuzenle::locateId(int id)
{
    // Linear search; when no row has the ID, the current row stays where it is.
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (idAt(r) == id) {
            setCurrentRow(r);
            return;
        }
}

bool TFRaporDuzenle::storeRow(int focusId)
{
    // Read before submitAll, which reloads the model on success, so the row index may no longer
    // point at the same row afterwards.
    const int id = idAt(m_editRow);
    // With nothing changed no write is made, but the dialog still returns to browse mode below.
    if (m_model->isDirty()) {
        // Each store is its own short write transaction: one kept open while the user types would
        // hold every other workstation's save.
        const QSqlRecord typed = m_model->record(m_editRow);
        QString error;
        // The lambda's result is submitAll's; the model's error text is kept because it names the
        // failing row better than the connection's.
        const bool ok = DMSTOK->RunInTransaction([&] {
            if (m_model->submitAll())
                return true;
            error = m_model->lastError().text();
            return false;
        });
        if (!ok) {
            // The row stays in edit or insert mode with what was typed, also when the rows had gone
            // to the catalog and only the commit failed (the model had then reloaded without them).
            DMSTOK->ShowDbError(error.isEmpty() ? DMSTOK->lastError() : error);
            // A model still dirty kept its pending rows and needs nothing back; only a clean one
            // (submitted, then reloaded) has lost the typed values.
            if (!m_model->isDirty())
                restoreTyped(typed);
            return false;
        }
    }
    m_state = State::Browse;
    static_cast<RaporModel*>(m_model)->editable = false;
    // A row with ID 0 is not remembered. For example, a new row stored with ID 12 adds 12, and the
    // filter widens so the row stays listed even though its RAPORADI does not match the group.
    if (id > 0 && !m_storedIds.contains(id)) {
        m_storedIds << id;
        applyFilter();
    }
    // When the store came from moving in the grid, focusId is the row the user went to, so the
    // cursor lands there after the reload.
    locateId(focusId > 0 ? focusId : id);
    return true;
}

void TFRaporDuzenle::restoreTyped(const QSqlRecord& typed)
{
    // Reloads first, so the typed values are laid over what the catalog now holds.
    m_model->select();
    int row = -1;
    // An edited row is found again by its ID; an inserted row, or an edited one no longer present,
    // is appended as a new row.
    if (m_state == State::Edit)
        for (int r = 0; r < m_model->rowCount() && row < 0; ++r)
            if (m_model->record(r).value(QStringLiteral("ID")) == typed.value(QStringLiteral("ID")))
                row = r;
    if (row < 0) {
        row = m_model->rowCount();
        m_model->insertRow(row);
    }
    m_storing = true; // moving to the restored row must not try to store it again
    setCurrentRow(row);
    m_storing = false;
    // The restored row becomes the pending row, so leaving it tries the store again.
    m_editRow = row;
    // Values go back by column position; the record came from this model, so its columns are in
    // the model's order.
    for (int c = 0; c < typed.count(); ++c)
        m_model->setData(m_model->index(row, c), typed.value(c), Qt::EditRole);
}

void TFRaporDuzenle::discardPending()
{
    // Browse first: a dropped new row moves the current row, which must not store what is dropped.
    m_state = State::Browse;
    static_cast<RaporModel*>(m_model)->editable = false;
    // Drops inserted rows and unsubmitted edits alike.
    m_model->revertAll();
}

bool TFRaporDuzenle::leavePendingRow()
{
    // As moving to another row would: a typed row is stored before the next command starts.
    return m_state == State::Browse || storeRow();
}

void TFRaporDuzenle::onCurrentRowChanged(int row, int previous)
{
    // Leaving a typed row in the grid stores it.
    if (m_state != State::Browse && previous == m_editRow && row != previous && !m_storing) {
        // Guards against re-entry: storeRow reloads and moves the current row, which fires this
        // handler again.
        m_storing = true;
        // The target row's ID is read before the store, while its row index still refers to the
        // model as it was before the reload.
        const bool stored = storeRow(idAt(row));
        m_storing = false;
        // The move back is queued to run after the selection change in progress; that move has a
        // previous row other than m_editRow, so it does not store again.
        if (!stored)
            QMetaObject::invokeMethod(this, [this] { setCurrentRow(m_editRow); }, Qt::QueuedConnection);
    }
}

void TFRaporDuzenle::refreshKeepPosition()
{
    // With no current row it looks for ID 0 after the reload.
    const QVariant id = currentRow() >= 0 ? m_model->data(m_model->index(currentRow(), m_model->fieldIndex(QStringLiteral("ID"))))
                                          : QVariant(0);
    // After the reload the row with the same ID becomes current; if none has it, the current row
    // is left as the select left it.
    m_model->select();
    for (int r = 0; r < m_model->rowCount(); ++r)
        if (m_model->data(m_model->index(r, m_model->fieldIndex(QStringLiteral("ID")))).toInt() == id.toInt()) {
            setCurrentRow(r);
            return;
        }
}

// The field starts with the proposal; the prompter's result tells whether the user accepted.
bool TFRaporDuzenle::askName(const QString& proposal, QString* name)
{
    *name = proposal;
    // RAPORADI is 50 characters wide.
    return Prompter::instance().inputText(QStringLiteral("Rapor Adını Girin"), QStringLiteral("Adı : "), name, 50);
}

void TFRaporDuzenle::Btn_RaporduzenleClick()
{
    // Needs the LISTE right and a current row.
    if (!DMSTOK->HasRight(kRight, QStringLiteral("LISTE")) || currentRow() < 0)
        return;
    const QString id = m_model->data(m_model->index(currentRow(), m_model->fieldIndex(QStringLiteral("ID")))).toString();
    if (id.trimmed().isEmpty())
        return; // a new row without its number yet names no template
    TfrReport frReport1;
    // A damaged template still opens: the designer lists what is wrong so it can be repaired.
    frReport1.loadFromFile(TfrReport::templatePath(id));
    // The data module's report sources are handed to the template so the designer can use them.
    frReport1.setDatasets(DataModuleReportSources(*DMSTOK));
    frReport1.design(this);
}

void TFRaporDuzenle::Btn_YeniClick()
{
    // A typed row is stored first; if that fails, no new row is started.
    if (!DMSTOK->HasRight(kRight, QStringLiteral("EKLE")) || !leavePendingRow())
        return;
    // Reloads, keeping the current row, before the new row is appended to the end of the fresh
    // data.
    refreshKeepPosition();
    const int row = m_model->rowCount();
    m_model->insertRow(row);
    setCurrentRow(row);
    startEditing(State::Insert);
    // A proposed number for the template file; the user may type another.
    int next = 1;
    // For example, a highest ID of 9 proposes 10, and an empty table proposes 1; a failed query
    // also leaves 1.
    if (DMSTOK->TryRunSql(QStringLiteral("SELECT COALESCE(MAX(ID),0)+1 FROM RAPOR")) && DMSTOK->q.isValid())
        next = DMSTOK->q.value(0).toInt();
    m_model->setData(m_model->index(row, m_model->fieldIndex(QStringLiteral("ID"))), next);
    // New rows start with this RAPORADI text, the same prefix Btn_TumlisteClick lists.
    m_model->setData(m_model->index(row, m_model->fieldIndex(QStringLiteral("RAPORADI"))), QStringLiteral("Vevove:"));
    m_model->setData(m_model->index(row, m_model->fieldIndex(QStringLiteral("AKTIF"))), 1);
}

void TFRaporDuzenle::Btn_DuzeltClick()
{
    // Needs the YENILE right; a pending row is stored first and a current row is required.
    if (!DMSTOK->HasRight(kRight, QStringLiteral("YENILE")) || !leavePendingRow() || currentRow() < 0)
        return;
    refreshKeepPosition();
    // Started after the reload, so m_editRow is the refreshed row's index.
    startEditing(State::Edit);
    // Editing a definition makes it active again.
    m_model->setData(m_model->index(currentRow(), m_model->fieldIndex(QStringLiteral("AKTIF"))), 1);
}

void TFRaporDuzenle::Btn_KaydetClick()
{
    // Runs only in browse mode: it renames the current row and stores it in one step.
    if (m_state != State::Browse || currentRow() < 0)
        return;
    // Read before the reload as the name proposed in the prompt.
    const QString name = m_model->data(m_model->index(currentRow(), m_model->fieldIndex(QStringLiteral("RAPORADI")))).toString();
    refreshKeepPosition();
    startEditing(State::Edit);
    QString answer;
    // Cancelling the prompt keeps the old name; storeRow then finds nothing changed and only
    // returns to browse mode.
    if (askName(name, &answer))
        m_model->setData(m_model->index(currentRow(), m_model->fieldIndex(QStringLiteral("RAPORADI"))), answer);
    // Stored and committed together; a failure keeps the edit mode and the typed values.
    storeRow();
}

void TFRaporDuzenle::Btn_SilClick()
{
    // Needs the SIL right, browse mode and a current row.
    if (!DMSTOK->HasRight(kRight, QStringLiteral("SIL")) || m_state != State::Browse || currentRow() < 0)
        return;
    if (!Prompter::instance().yesNo(QStringLiteral("Kaydı Silmek İstiyormusunuz...! \nDevam Etmek İstermisiniz"),
                                    QStringLiteral("Kaydı Silmek"), Prompter::Icon::Question))
        return;
    // Under manual submit this only marks the row; the transaction below deletes it.
    m_model->removeRow(currentRow());
    QString error;
    if (!DMSTOK->RunInTransaction([&] {
            if (m_model->submitAll())
                return true;
            error = m_model->lastError().text();
            return false;
        })) {
        DMSTOK->ShowDbError(error.isEmpty() ? DMSTOK->lastError() : error);
        // On failure the deletion mark is undone and the rows are read again.
        m_model->revertAll();
        m_model->select();
        return;
    }
    // A successful delete closes the dialog.
    close();
}

void TFRaporDuzenle::Btn_GosterClick()
{
    // Needs the DETAY right, browse mode and a current row.
    if (!DMSTOK->HasRight(kRight, QStringLiteral("DETAY")) || m_state != State::Browse || currentRow() < 0)
        return;
    if (!Prompter::instance().yesNo(QStringLiteral("Çıktı Listesinde Görmemek İstiyormusunuz...! \nDevam Etmek İstermisiniz"),
                                    QStringLiteral("Kaydı Pasif Yapmak"), Prompter::Icon::Question))
        return;
    refreshKeepPosition();
    startEditing(State::Edit);
    // Clearing AKTIF takes the row out of the group's filter, but storeRow remembers its ID so it
    // stays listed in this dialog.
    m_model->setData(m_model->index(currentRow(), m_model->fieldIndex(QStringLiteral("AKTIF"))), 0);
    storeRow();
}

void TFRaporDuzenle::Btn_CogaltClick()
{
    // Needs the COGALT right, browse mode and a current row.
    if (!DMSTOK->HasRight(kRight, QStringLiteral("COGALT")) || m_state != State::Browse || currentRow() < 0)
        return;
    auto cell = [this](int row, const char* f) {
        return m_model->data(m_model->index(row, m_model->fieldIndex(QString::fromLatin1(f))), Qt::EditRole);
    };
    const int src = currentRow();
    const QString raporAdi = cell(src, "RAPORADI").toString();
    // A row without a name is not copied.
    if (raporAdi.isEmpty())
        return;
    const QString sourceId = cell(src, "ID").toString();
    const QString icerik = cell(src, "RAPORICERIK").toString();
    // The flag is read as its check box: the grid has no text for it.
    const QVariant aktif = m_model->data(m_model->index(src, m_model->fieldIndex(QStringLiteral("AKTIF"))), Qt::CheckStateRole)
                               .toInt() == Qt::Checked ? 1 : 0;
    const QString sira = cell(src, "SIRA").toString();

    // The copy is appended as a new row in insert mode and filled field by field.
    const int row = m_model->rowCount();
    m_model->insertRow(row);
    setCurrentRow(row);
    startEditing(State::Insert);
    auto set = [this, row](const char* f, const QVariant& v) {
        m_model->setData(m_model->index(row, m_model->fieldIndex(QString::fromLatin1(f))), v);
    };
    set("RAPORADI", raporAdi);
    set("RAPORICERIK", icerik);
    set("AKTIF", aktif);
    set("SIRA", sira.isEmpty() ? QVariant() : QVariant(sira.toInt()));
    QString name = raporAdi;
    // The proposal joins name and SIRA, for example "X" and "3" give "X3".
    if (askName(raporAdi + sira, &name))
        set("RAPORADI", name);
    // The group is read back from the row, so a name typed into the prompt counts.
    const QString group = m_model->data(m_model->index(row, m_model->fieldIndex(QStringLiteral("RAPORADI")))).toString();
    QString next;
    // The highest SIRA of that group is passed to NextCode; when no row matches, SIRA is left
    // null.
    if (DMSTOK->RunSql(QStringLiteral("SELECT SIRA FROM RAPOR WHERE RAPORADI=%1 ORDER BY SIRA DESC").arg(SqlStr(group)))
        && DMSTOK->q.isValid())
        next = NextCode(DMSTOK->q.value(0).toString());
    set("SIRA", next.isEmpty() ? QVariant() : QVariant(next.toInt()));
    // The copy needs a number to name its template: the next free one, and the template goes with it.
    int id = 1;
    if (DMSTOK->TryRunSql(QStringLiteral("SELECT COALESCE(MAX(ID),0)+1 FROM RAPOR")) && DMSTOK->q.isValid())
        id = DMSTOK->q.value(0).toInt();
    set("ID", id);
    // The template file is copied only after the row is stored, and only when the source exists
    // and the target does not, so an existing file is never overwritten.
    if (storeRow()) {
        const QString from = TfrReport::templatePath(sourceId);
        const QString to = TfrReport::templatePath(QString::number(id));
        QFile source(from);
        // The copy is stored: a template that could not go with it is said, so that it is not looked for.
        if (source.exists() && !QFile::exists(to) && !source.copy(to))
            Prompter::instance().warning(QStringLiteral("Raporun şablonu kopyalanamadı: ") + FileWriteErrorText(to, source));
    }
}

void TFRaporDuzenle::Btn_TumlisteClick()
{
    // A pending row is stored first; if that fails, the list is not changed.
    if (!leavePendingRow())
        return;
    // Replaces the group filter with every row whose RAPORADI starts with "Vevove:", sorted by
    // name; stored IDs are still added by applyFilter.
    m_baseFilter = QStringLiteral("RAPORADI LIKE 'Vevove:%'");
    applyFilter();
    m_model->setSort(m_model->fieldIndex(QStringLiteral("RAPORADI")), Qt::AscendingOrder);
    m_model->select();
    if (m_model->rowCount() > 0)
        setCurrentRow(0);
}

void TFRaporDuzenle::Btn_IptalClick()
{
    // After confirmation the pending edit or new row is dropped; stored rows are untouched.
    if (!Prompter::instance().yesNo(QStringLiteral("KAYIT İPTAL Ediliyor...! Edilsin mi?"), QStringLiteral("KAYIT İPTAL"),
                                    Prompter::Icon::Question))
        return;
    discardPending();
}

void TFRaporDuzenle::Btn_kapatClick() { close(); }

// The Escape path: pending work is discarded before the dialog is rejected.
void TFRaporDuzenle::reject()
{
    finish();
    QDialog::reject();
}

void TFRaporDuzenle::closeEvent(QCloseEvent* e)
{
    // Closing through the window frame or Btn_kapat reaches finish here.
    finish();
    QDialog::closeEvent(e);
}

void TFRaporDuzenle::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    // A pending edit is discarded; what was stored is already committed.
    discardPending();
    // A QCIKTI that is open is read again after the edits; a closed one stays closed.
    if (DMSTOK->QCIKTI->isOpen())
        DMSTOK->QCIKTI->requery();
}

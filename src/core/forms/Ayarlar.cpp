/*
 * Edits the settings rows of a SettingsModel built over DMSTOK in a SettingsGridView, storing a
 * row only when the grid's current row leaves it, before a row is added, or when the window
 * closes. The selection model's currentRowChanged drives onCurrentRowChanged, which posts the row
 * just left through postRow, while goToRow sets m_moving so its own moves post nothing. Key
 * presses reach eventFilter before the grid and map Insert, Down on the last stored row, Ctrl+Del
 * and Esc to addRow, deleteRow and cancelRow. Rows are first read on the first show, and a Stale
 * post or delete reads them again.
 */
#include "Ayarlar.h"
#include "ListWindowParts.h"
#include "core/DataModule.h"
#include "core/SettingsModel.h"
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

TFAyarlar::TFAyarlar(QWidget* parent) : QWidget(parent), m_model(new SettingsModel(*DMSTOK, this))
{
    setObjectName(QStringLiteral("FAyarlar"));
    setWindowTitle(QStringLiteral("Ayarlar"));
    auto* caption = new QLabel(QStringLiteral("Ayarlar"), this);
    caption->setObjectName(QStringLiteral("pnlCapt"));
    QFont f = caption->font();
    f.setBold(true);
    caption->setFont(f);

    DBGrid1 = new SettingsGridView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    // With the indicator on no section, turning sorting on sorts nothing, so the rows keep the
    // model's order until a header is clicked.
    DBGrid1->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    DBGrid1->setSortingEnabled(true);
    DBGrid1->setColumnWidth(0, 67);
    DBGrid1->setColumnWidth(1, 239);
    DBGrid1->setColumnWidth(2, 140);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    // The window's eventFilter sees the grid's key presses before the grid does.
    DBGrid1->installEventFilter(this);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex& previous) {
                onCurrentRowChanged(current.row(), previous.row());
            });

    btnKapat = createButton(this, QStringLiteral("btnKapat"), QStringLiteral("Kapat"), [this] { btnKapatClick(); });
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnKapat);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(DBGrid1, 1);
    layout->addLayout(bottom);
    resize(500, 400);
}

void TFAyarlar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only the first show loads; showing again after a hide keeps the rows and their edits.
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void TFAyarlar::FormShow() { reload(); }

void TFAyarlar::reload()
{
    QString error;
    // A failed load is reported, but the grid is still put on its first row when any row is there.
    if (!m_model->load(&error))
        DMSTOK->ShowDbError(error);
    if (m_model->rowCount() > 0)
        goToRow(0);
}

void TFAyarlar::goToRow(int row, int column)
{
    // A negative column keeps the current cell's column; with no current cell that is -1, and qMax
    // makes it 0.
    const int col = column >= 0 ? column : qMax(0, DBGrid1->currentIndex().column());
    // Set around the move so that onCurrentRowChanged, called from within setCurrentIndex, does
    // not post the row this move leaves.
    m_moving = true;
    DBGrid1->setCurrentIndex(m_model->index(row, col));
    m_moving = false;
}

bool TFAyarlar::postRow(int row)
{
    // A row without edits counts as stored and posts nothing.
    if (!m_model->isDirty(row))
        return true;
    QString message;
    switch (m_model->post(row, &message)) {
    case PostResult::Stored:
    case PostResult::Dropped:
        return true;
    case PostResult::Refused:
        DMSTOK->ShowWarning(message);
        return false;
    case PostResult::Stale:
        DMSTOK->ShowWarning(message);
        // The model's rows are read again, so a row index the caller holds may no longer point at
        // the same row.
        reload();
        return false;
    }
    return false;
}

void TFAyarlar::onCurrentRowChanged(int current, int previous)
{
    // Nothing is posted for goToRow's own moves, for the first current row (previous -1), for a
    // move within the same row, or when the row left has no edits.
    if (m_moving || previous < 0 || previous == current || !m_model->isDirty(previous))
        return;
    // Read before posting, since a dropped row leaves the model and changes rowCount.
    const bool wasNewAtEnd = m_model->isNew(previous) && previous == m_model->rowCount() - 1;
    const int before = m_model->rowCount();
    if (postRow(previous)) {
        // A dropped new row leaves the grid; the row the user went to stays current.
        if (wasNewAtEnd && m_model->rowCount() < before && current > previous)
            goToRow(m_model->rowCount() - 1);
        return;
    }
    // The refused row stays in edit and current (after the view has finished moving).
    if (previous < m_model->rowCount())
        QTimer::singleShot(0, this, [this, previous] { goToRow(previous); });
}

void TFAyarlar::addRow()
{
    // Typed text goes into the model first, so the dirty test of the current row sees it; a
    // refused post keeps the user on that row and adds nothing.
    DBGrid1->commitEditing();
    const int current = DBGrid1->currentIndex().row();
    if (current >= 0 && !postRow(current))
        return;
    // The new row is made current in column 0 and its first cell is opened for typing.
    const int r = m_model->appendRow();
    goToRow(r, 0);
    DBGrid1->edit(m_model->index(r, 0));
}

void TFAyarlar::deleteRow()
{
    const int r = DBGrid1->currentIndex().row();
    // No current row, or a declined confirmation, deletes nothing.
    if (r < 0 || !DMSTOK->Confirm(QStringLiteral("Kayıt silinsin mi?")))
        return;
    QString message;
    const PostResult result = m_model->remove(r, &message);
    // Stored and Dropped pass silently; only Refused and Stale show the model's message.
    if (result == PostResult::Refused || result == PostResult::Stale)
        DMSTOK->ShowWarning(message);
    if (result == PostResult::Stale)
        reload();
}

void TFAyarlar::cancelRow()
{
    const int r = DBGrid1->currentIndex().row();
    if (r >= 0 && m_model->isDirty(r))
        m_model->cancel(r);
}

bool TFAyarlar::eventFilter(QObject* watched, QEvent* event)
{
    // Keys are taken only while no cell is in edit, so an open editor keeps its own keys.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress && !DBGrid1->isEditing()) {
        auto* k = static_cast<QKeyEvent*>(event);
        const int row = DBGrid1->currentIndex().row();
        if (k->key() == Qt::Key_Insert) {
            addRow();
            return true;
        }
        // Down on a new last row goes on to the grid, so no second blank row is added under it.
        if (k->key() == Qt::Key_Down && row == m_model->rowCount() - 1 && !m_model->isNew(row)) {
            addRow();
            return true;
        }
        if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
            deleteRow();
            return true;
        }
        // Esc on a clean row is passed on to the grid.
        if (k->key() == Qt::Key_Escape && m_model->isDirty(row)) {
            cancelRow();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TFAyarlar::FormCloseQuery()
{
    // The editor's text is stored with its row; with no current row the window may close.
    DBGrid1->commitEditing();
    const int r = DBGrid1->currentIndex().row();
    return r < 0 || postRow(r);
}

void SettingsGridView::commitEditing()
{
    // Only a focused widget inside the viewport is taken as the cell editor; focus elsewhere, or
    // no edit, leaves the model untouched.
    QWidget* editor = QApplication::focusWidget();
    if (!isEditing() || !editor || !viewport()->isAncestorOf(editor))
        return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TFAyarlar::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open with the refused row still in edit.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
}

void TFAyarlar::btnKapatClick() { closeListWindow(this); }

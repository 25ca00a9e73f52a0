/*
 * Lays a second table view over the table's left edge so that its first m_count columns stay put
 * while the rest scroll sideways. The overlay shares the model and selection model, takes no
 * focus, has no scroll bars of its own and follows the table through linked vertical scroll bars
 * and header resize signals. Model resets, layout changes and column changes rerun
 * updateFrozenColumns, which copies column hiding, widths and row heights. updateFrozenGeometry
 * then sizes the overlay to the frozen width and copies the table's look.
 */
#include "FrozenColumnsTable.h"
#include <QHeaderView>
#include <QScrollBar>

FrozenColumnsTable::FrozenColumnsTable(QWidget* parent) : QTableView(parent), m_frozen(new QTableView(this))
{
    m_frozen->setObjectName(QStringLiteral("frozenColumns"));
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setFrameShape(QFrame::NoFrame);
    m_frozen->verticalHeader()->hide();
    m_frozen->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->hide();
    // The table's viewport is stacked just under the overlay, so frozen cells are drawn over the
    // scrolled ones.
    viewport()->stackUnder(m_frozen);
    // Pixel steps sideways, so that a column can be brought exactly to the frozen edge.
    setHorizontalScrollMode(ScrollPerPixel);

    // The two vertical scroll bars drive each other; setValue with an unchanged value emits
    // nothing, so the pair does not loop.
    connect(m_frozen->verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, m_frozen->verticalScrollBar(), &QScrollBar::setValue);
}

void FrozenColumnsTable::setModel(QAbstractItemModel* model)
{
    // Drops every connection from the old model to this table, including the reset and column
    // signals made below.
    if (QAbstractItemModel* old = this->model())
        disconnect(old, nullptr, this, nullptr);
    QTableView::setModel(model);
    // The headers as they are now (a header of one's own is set before the model).
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &FrozenColumnsTable::columnResized, Qt::UniqueConnection);
    // UniqueConnection keeps repeated setModel calls from connecting the same header twice.
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &FrozenColumnsTable::rowResized, Qt::UniqueConnection);
    m_frozen->setModel(model);
    // With one selection model, a row selected in either view shows as selected in both.
    m_frozen->setSelectionModel(selectionModel());
    // Above the table's own title row too, which may have been replaced after this view was made.
    m_frozen->raise();
    if (model) {
        // A refill or a new period may rebuild the columns: the frozen view shows the same ones again.
        connect(model, &QAbstractItemModel::modelReset, this, &FrozenColumnsTable::updateFrozenColumns);
        connect(model, &QAbstractItemModel::layoutChanged, this, &FrozenColumnsTable::updateFrozenColumns);
        connect(model, &QAbstractItemModel::columnsInserted, this, &FrozenColumnsTable::updateFrozenColumns);
        connect(model, &QAbstractItemModel::columnsRemoved, this, &FrozenColumnsTable::updateFrozenColumns);
    }
    updateFrozenColumns();
}

void FrozenColumnsTable::setFrozenColumnCount(int count)
{
    // A negative count freezes nothing: -3 becomes 0.
    m_count = std::max(0, count);
    updateFrozenColumns();
}

void FrozenColumnsTable::columnResized(int column, int, int size)
{
    // Only a frozen column's width is mirrored; with two frozen, resizing column 5 leaves the
    // overlay alone.
    if (column < m_count) {
        m_frozen->setColumnWidth(column, size);
        updateFrozenGeometry();
    }
}

void FrozenColumnsTable::rowResized(int row, int, int size) { m_frozen->setRowHeight(row, size); }

int FrozenColumnsTable::frozenWidth() const
{
    int width = 0;
    for (int c = 0; c < m_count && model() && c < model()->columnCount(); ++c)
        if (!isColumnHidden(c))
            width += columnWidth(c);
    return width;
}

void FrozenColumnsTable::updateFrozenColumns()
{
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        // With a count of 2 and five columns, the overlay shows only columns 0 and 1, and not
        // those the table hides.
        m_frozen->setColumnHidden(c, c >= m_count || isColumnHidden(c));
        if (c < m_count)
            m_frozen->setColumnWidth(c, columnWidth(c));
    }
    const int rows = model() ? model()->rowCount() : 0;
    m_frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    m_frozen->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
    // Heights are set only where they differ, so an unchanged row is not set again.
    for (int r = 0; r < rows; ++r)
        if (m_frozen->rowHeight(r) != rowHeight(r))
            m_frozen->setRowHeight(r, rowHeight(r));
    updateFrozenGeometry();
}

void FrozenColumnsTable::updateFrozenGeometry()
{
    const int width = frozenWidth();
    // Hidden when no frozen column has width (a count of 0, or every frozen column hidden) or
    // there is no model.
    m_frozen->setVisible(width > 0 && model());
    if (width <= 0)
        return;
    // The frozen view looks and selects like the table it stands on.
    m_frozen->setWordWrap(wordWrap());
    m_frozen->setShowGrid(showGrid());
    m_frozen->setGridStyle(gridStyle());
    m_frozen->setSelectionMode(selectionMode());
    m_frozen->setSelectionBehavior(selectionBehavior());
    m_frozen->setEditTriggers(editTriggers());
    m_frozen->setVerticalScrollMode(verticalScrollMode());
    m_frozen->horizontalHeader()->setVisible(horizontalHeader()->isVisible());
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay starts right of the frame and the row header, and covers the column header as
    // well as the viewport.
    const int left = frameWidth() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0);
    const int header = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
    // Capped at the viewport's width, so frozen columns wider than the table do not reach past it.
    m_frozen->setGeometry(left, frameWidth(), std::min(width, viewport()->width()), header + viewport()->height());
    m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void FrozenColumnsTable::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    updateFrozenGeometry();
}

void FrozenColumnsTable::updateGeometries()
{
    QTableView::updateGeometries();
    updateFrozenGeometry();
}

void FrozenColumnsTable::uncover(int column)
{
    // Frozen and hidden columns are never under the overlay.
    if (column < m_count || isColumnHidden(column))
        return;
    // With a frozen width of 150 and the column at viewport x 100, 50 pixels are covered and the
    // table scrolls back by 50.
    const int hidden = frozenWidth() - columnViewportPosition(column);
    if (hidden > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

void FrozenColumnsTable::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    if (index.column() < m_count) {
        // A frozen cell is always in view sideways: only the rows scroll.
        const int sideways = horizontalScrollBar()->value();
        // The base scroll may move sideways; the saved position is put back after it.
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(sideways);
        return;
    }
    QTableView::scrollTo(index, hint);
    uncover(index.column());
}

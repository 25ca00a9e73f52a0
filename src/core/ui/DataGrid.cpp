/*
 * Wraps a shared SqlDataset in a list widget: a GridModel over the dataset's model feeds a table
 * with a filter header, a footer of counts and sums, a navigator, and an optional group tree. The
 * dataset holds the current row, the filter and the ORDER BY. The grid writes its filter and sort
 * clause into it and requeries. The current row is mirrored both ways under m_syncingRow.
 * m_columns holds the grid's own column order, widths and visibility. applyColumnsToHeader pushes
 * it onto the header under m_applying, so header signals caused by that push are ignored.
 */
#include "DataGrid.h"
#include "core/DataModule.h"
#include "FilterHeader.h"
#include "GridCellDelegate.h"
#include "GridExportTable.h"
#include "GridFooter.h"
#include "GridModel.h"
#include "GroupedRowsModel.h"
#include "core/Prompter.h"
#include "core/SqlDataset.h"
#include "core/db/DbConnection.h"
#include "core/db/TurkishText.h"
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Typing in the table searches the current column; the typed text grows while keys come
// quickly, as in Qt's own views.
class GridTableView : public QTableView {
public:
    using QTableView::QTableView;
    // Called with the accumulated text after each key; the grid wires it to searchIncremental.
    std::function<void(const QString&)> onSearch;

    void keyboardSearch(const QString& search) override
    {
        // A first key (timer not yet valid) or a pause longer than the keyboard input interval
        // starts a new text. For example, "a" then "n" typed quickly search "a" and then "an".
        if (!m_typed.isValid() || m_typed.elapsed() > QApplication::keyboardInputInterval())
            m_text.clear();
        m_text += search;
        m_typed.restart();
        if (onSearch)
            onSearch(m_text);
    }

private:
    QString m_text;
    QElapsedTimer m_typed;
};

// The row indicator column: as wide as it is fixed to, without the style measuring every row's
// mark for a size hint after each reload.
class RowMarkerHeader : public QHeaderView {
public:
    explicit RowMarkerHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
    {
        // As the table's own row header is.
        setSectionsClickable(true);
        setHighlightSections(true);
    }
    // Width is the fixed maximum when one is set (setFixedWidth(16) sets it), otherwise the base
    // hint's width; height is one default row.
    QSize sizeHint() const override { return {maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : QHeaderView::sizeHint().width(), defaultSectionSize()}; }
};

// Filter-group ids owned by the filter row are "row:" plus the field. Each column's typed filter
// then replaces only its own conditions, and conditions set by code under other ids stay.
const QString kRowPrefix = QStringLiteral("row:");

QToolButton* navButton(QWidget* parent, const char* name, const QString& text, const QString& tip)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    // Navigator and clear buttons never take the focus, so clicking them leaves the keyboard on
    // the rows.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}

// Builds, top to bottom: the group-by box and the filter box (both hidden until used), a stack
// holding the table and the group tree, the footer lined up with the header's sections, and the
// record navigator.
DataGrid::DataGrid(QWidget* parent) : QWidget(parent)
{
    m_model = new GridModel(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_groupBox = new QFrame(this);
    m_groupBox->setObjectName(QStringLiteral("groupByBox"));
    m_groupBox->setFrameShape(QFrame::StyledPanel);
    auto* gl = new QHBoxLayout(m_groupBox);
    gl->setContentsMargins(6, 3, 6, 3);
    gl->addWidget(new QLabel(QStringLiteral("Gruplanacak sütun:"), m_groupBox));
    m_groupCombo = new QComboBox(m_groupBox);
    m_groupCombo->setObjectName(QStringLiteral("groupColumn"));
    m_groupCombo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    gl->addWidget(m_groupCombo);
    gl->addStretch(1);
    m_groupBox->hide();
    outer->addWidget(m_groupBox);

    m_filterBox = new QFrame(this);
    m_filterBox->setObjectName(QStringLiteral("filterBox"));
    m_filterBox->setFrameShape(QFrame::StyledPanel);
    auto* fl = new QHBoxLayout(m_filterBox);
    fl->setContentsMargins(4, 2, 4, 2);
    auto* clear = navButton(m_filterBox, "btnClearFilter", QStringLiteral("\u2715"), QStringLiteral("Filtreyi Temizle"));
    fl->addWidget(clear);
    m_filterLabel = new QLabel(m_filterBox);
    m_filterLabel->setObjectName(QStringLiteral("filterText"));
    m_filterLabel->setTextFormat(Qt::PlainText);
    fl->addWidget(m_filterLabel, 1);
    m_filterBox->hide();
    outer->addWidget(m_filterBox);

    m_stack = new QStackedWidget(this);
    auto* view = new GridTableView(m_stack);
    view->onSearch = [this](const QString& text) { searchIncremental(text); };
    m_view = view;
    m_view->setObjectName(QStringLiteral("gridView"));
    m_header = new FilterHeader(m_view);
    m_header->setObjectName(QStringLiteral("gridHeader"));
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridCellDelegate(m_view));
    // The header maps its sections to fields through the model, so filter editors are keyed by
    // field, not by column position.
    m_header->setFieldResolver([this](int logical) { return m_model->fieldOf(logical); });
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setAlternatingRowColors(true);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Rows are picked whole: Tab leaves the grid for the window's next control.
    m_view->setTabKeyNavigation(false);
    m_view->setVerticalHeader(new RowMarkerHeader(m_view));
    QHeaderView* rows = m_view->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(8);
    // Rows are one text line tall plus a margin; setRowHeight can change this later.
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    rows->setFixedWidth(16);
    rows->setDefaultAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_view);

    m_tree = new QTreeView(m_stack);
    m_tree->setObjectName(QStringLiteral("groupView"));
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setUniformRowHeights(true);
    m_tree->setAlternatingRowColors(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The tree's key presses reach eventFilter, where Enter activates the current item.
    m_tree->installEventFilter(this);
    m_stack->addWidget(m_tree);
    outer->addWidget(m_stack, 1);

    // The footer places its texts under the header's sections and finds a field's column through
    // the model.
    m_footerWidget = new GridFooter(m_header, [this](const QString& f) { return m_model->columnOf(f); }, this);
    outer->addWidget(m_footerWidget);

    auto* nav = new QWidget(this);
    nav->setObjectName(QStringLiteral("navigator"));
    auto* nl = new QHBoxLayout(nav);
    nl->setContentsMargins(2, 1, 2, 1);
    nl->setSpacing(1);
    QToolButton* bFirst = navButton(nav, "navFirst", QStringLiteral("|\u25C0"), QStringLiteral("İlk Kayıt"));
    QToolButton* bPrior = navButton(nav, "navPrior", QStringLiteral("\u25C0"), QStringLiteral("Önceki Kayıt"));
    QToolButton* bNext = navButton(nav, "navNext", QStringLiteral("\u25B6"), QStringLiteral("Sonraki Kayıt"));
    QToolButton* bLast = navButton(nav, "navLast", QStringLiteral("\u25B6|"), QStringLiteral("Son Kayıt"));
    for (QToolButton* b : {bFirst, bPrior, bNext, bLast})
        nl->addWidget(b);
    nl->addStretch(1);
    outer->addWidget(nav);

    connect(bFirst, &QToolButton::clicked, this, &DataGrid::first);
    connect(bPrior, &QToolButton::clicked, this, &DataGrid::prior);
    connect(bNext, &QToolButton::clicked, this, &DataGrid::next);
    connect(bLast, &QToolButton::clicked, this, &DataGrid::last);
    connect(clear, &QToolButton::clicked, this, [this] { clearFilter(); });

    connect(m_header, &FilterHeader::filterEdited, this, &DataGrid::onFilterRowEdited);
    connect(m_header, &FilterHeader::filterCommitted, this, [this] { m_view->setFocus(); });
    connect(m_header, &QHeaderView::sectionMoved, this, [this] { syncOrderFromHeader(); });
    connect(m_header, &QHeaderView::sectionResized, this, &DataGrid::onSectionResized);
    connect(m_header, &QHeaderView::sortIndicatorChanged, this, &DataGrid::onSortIndicatorChanged);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QWidget::customContextMenuRequested, this, &DataGrid::showHeaderMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, &DataGrid::showRowMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, &DataGrid::showRowMenu);
    // Sideways scrolling moves the filter editors and repaints the footer along with the columns.
    connect(m_view->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        m_header->placeEditors();
        m_footerWidget->update();
    });
    // After the view and its header, so that the header has rebuilt its sections.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A closed dataset in between two loads keeps the layout of the last one.
        if (m_model->columnCount() == 0)
            return;
        // The field list and header state saved here let onModelReset recognise a reload of the
        // same fields and restore the header in one step.
        m_headerFields.clear();
        for (int l = 0; l < m_model->columnCount(); ++l)
            m_headerFields << m_model->fieldOf(l);
        m_headerState = m_header->saveState();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::onModelReset);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onViewRowChanged(current.isValid() ? current.row() : -1); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { Q_EMIT rowDoubleClicked(index.row()); });
    connect(m_tree, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) { onTreeActivated(index, false); });
    connect(m_groupCombo, &QComboBox::activated, this,
            [this](int i) { setGroupColumn(m_groupCombo->itemData(i).toString()); });
    // Enter on the table is handled in eventFilter, and resizes of the table update the footer's
    // left offset there.
    m_view->installEventFilter(this);

    // The rows take the keyboard when the grid is given the focus or a new window looks for its
    // first stop: the view comes before the group box's column picker in the focus order.
    setFocusProxy(m_view);
    QWidget::setTabOrder(m_view, m_groupCombo);
}

DataGrid::~DataGrid()
{
    // Detaches the group model from the tree, freeing the tree's selection model. Then hands the
    // dataset back without this grid's filter, order and aggregates.
    setTreeModel(nullptr);
    releaseDataset();
}

// ---------------------------------------------------------------- data

void DataGrid::releaseDataset()
{
    if (!m_dataset)
        return;
    // Shared datasets of the data module outlive their lists: the next user must not inherit
    // this grid's filter or order.
    disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset->setFilter(QString());
    m_dataset->setOrderBy(QString());
    // Aggregates requested for this grid's footer are dropped as well.
    m_dataset->setCountedAggregates({});
}

void DataGrid::setDataset(SqlDataset* dataset)
{
    // Setting the same dataset again does nothing, so its connections are not made twice.
    if (dataset == m_dataset)
        return;
    releaseDataset();
    m_dataset = dataset;
    m_model->setSourceModel(dataset ? dataset->model() : nullptr);
    if (!dataset)
        return;
    connect(dataset, &SqlDataset::opened, this, [this] {
        // A new order of the same rows keeps the sums.
        if (!m_reorderOnly)
            updateFooter();
        rebuildGroupModel();
    });
    connect(dataset, &SqlDataset::closed, this, [this] {
        updateFooter();
        rebuildGroupModel();
    });
    connect(dataset, &SqlDataset::currentRowChanged, this, &DataGrid::onDatasetRowChanged);
    // The grid's sort and filter go into the new dataset before it is read. An open dataset is
    // read again only when either one is set; otherwise the footer and current row are taken from
    // what it already holds.
    dataset->setOrderBy(m_sortField.isEmpty() ? QString() : orderClause());
    // Without requery, applyFilter only writes the filter; the branch below decides whether to
    // read.
    applyFilter(false);
    if (dataset->isOpen() && (!m_filter.isEmpty() || !m_sortField.isEmpty())) {
        requeryDataset();
    } else {
        updateFooter();
        onDatasetRowChanged(dataset->currentRow());
    }
}

QString DataGrid::orderClause() const
{
    // Text sorts the Turkish way; a field the grid does not show is taken as text too.
    const int at = columnIndex(m_sortField);
    // A non-text column is ordered by the quoted field alone; a Text column, or a field with no
    // column, is wrapped in the dialect's text ordering. For example, a Money field sorted
    // descending gives the quoted field plus " DESC".
    const QString term = at >= 0 && m_columns[at].kind != Kind::Text ? GridQuoteField(m_sortField)
                                                                      : dialect().orderText(GridQuoteField(m_sortField));
    return term + (m_sortOrder == Qt::AscendingOrder ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
}

// ---------------------------------------------------------------- columns

int DataGrid::columnIndex(const QString& field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field)
            return i;
    return -1;
}

// Returns the column of field, or appends a visible Text column with no caption and width 0
// (default width) when there is none. The reference stays good only until m_columns changes.
DataGrid::Column& DataGrid::columnRef(const QString& field)
{
    const int i = columnIndex(field);
    if (i >= 0)
        return m_columns[i];
    m_columns.append(Column{field, QString(), Kind::Text, 0, true});
    return m_columns.last();
}

int DataGrid::defaultWidth(const Column& c) const
{
    // The caption (the field name when there is no caption) is measured and 28 pixels are added,
    // with a floor per kind. For example, a Date caption 50 pixels wide gives max(78, 90) = 90.
    const int caption = fontMetrics().horizontalAdvance(c.caption.isEmpty() ? c.field : c.caption) + 28;
    switch (c.kind) {
    case Kind::Date:
        return qMax(caption, 90);
    case Kind::DateTime:
        return qMax(caption, 125);
    case Kind::Money:
        return qMax(caption, 100);
    case Kind::Number:
    case Kind::Flag:
        return qMax(caption, 60);
    case Kind::Text:
        break;
    }
    return qMax(caption, 100);
}

void DataGrid::addColumn(const QString& field, const QString& caption, Kind kind, int width, bool visible)
{
    // While columns are still being made from the model's fields, the first declared column drops
    // them all, so only declared columns remain.
    if (m_autoColumns) {
        m_autoColumns = false;
        m_columns.clear();
    }
    Column& c = columnRef(field);
    c.caption = caption;
    c.kind = kind;
    c.width = width;
    c.visible = visible;
    // The model shows the caption and formats values by kind.
    m_model->setColumnInfo(field, caption, kind);
    applyColumnsToHeader();
}

void DataGrid::setColumns(const QList<Column>& columns)
{
    m_autoColumns = false;
    m_columns.clear();
    for (const Column& c : columns) {
        m_columns.append(c);
        m_model->setColumnInfo(c.field, c.caption, c.kind);
    }
    applyColumnsToHeader();
}

QList<DataGrid::Column> DataGrid::columns() const { return m_columns; }

QStringList DataGrid::visibleFields() const
{
    // Before the first load the model has no columns, so each visible column counts; after it,
    // only the columns the model has.
    const bool known = m_model->columnCount() > 0;
    QStringList r;
    for (const Column& c : m_columns)
        if (c.visible && (!known || m_model->columnOf(c.field) >= 0))
            r << c.field;
    return r;
}

void DataGrid::setHiddenColumns(const QStringList& fields)
{
    for (const QString& f : fields) {
        const int i = columnIndex(f);
        if (i >= 0)
            m_columns[i].visible = false;
    }
    applyColumnsToHeader();
}

void DataGrid::setColumnVisible(const QString& field, bool visible)
{
    const int i = columnIndex(field);
    if (i < 0)
        return;
    m_columns[i].visible = visible;
    applyColumnsToHeader();
    // The group tree shows visible fields only, so it is built again.
    if (!m_groupField.isEmpty())
        rebuildGroupModel();
}

void DataGrid::setColumnIcons(const QString& field, const QHash<QString, QIcon>& icons) { m_model->setIcons(field, icons); }

void DataGrid::setFitColumnsToWidth(bool fit)
{
    m_fit = fit;
    // In fit mode the header stretches the sections, and no widths are set or stored.
    m_header->setSectionResizeMode(fit ? QHeaderView::Stretch : QHeaderView::Interactive);
    applyColumnsToHeader();
}

void DataGrid::onModelReset()
{
    // A reload with the same fields gets the header back as it was in one step; only a new field
    // list is laid out column by column.
    QStringList fields;
    for (int l = 0; l < m_model->columnCount(); ++l)
        fields << m_model->fieldOf(l);
    if (fields.isEmpty()) {
        // Nothing to lay out while closed; the header lost its sections.
        m_headerCleared = true;
    } else if (fields == m_headerFields && !m_headerCleared && m_header->count() == fields.size()) {
        // The header kept its sections through a reset with the same fields: nothing to restore.
        m_applying = true;
        // Under m_applying, moving the indicator is not taken as a user sort by
        // onSortIndicatorChanged, so nothing is read again.
        m_header->setSortIndicator(m_sortField.isEmpty() ? -1 : m_model->columnOf(m_sortField), m_sortOrder);
        m_applying = false;
    } else if (fields == m_headerFields && !m_headerState.isEmpty()) {
        m_applying = true;
        // The state saved before the reset brings back order, widths and hidden sections. The
        // indicator is then set from the grid's own sort.
        m_header->restoreState(m_headerState);
        m_header->setSortIndicator(m_sortField.isEmpty() ? -1 : m_model->columnOf(m_sortField), m_sortOrder);
        m_applying = false;
        m_header->placeEditors();
        updateOffsets();
    } else {
        // A new field list is laid out from m_columns.
        applyColumnsToHeader();
    }
    if (!fields.isEmpty())
        m_headerCleared = false;
    // Selects the dataset's current row in the rebuilt view.
    if (m_dataset)
        onDatasetRowChanged(m_dataset->currentRow());
}

void DataGrid::applyColumnsToHeader()
{
    const int n = m_model->columnCount();
    if (n == 0) {
        // Columns changed while no rows are shown: the saved header no longer fits them.
        m_headerState.clear();
        return;
    }
    m_applying = true;
    // With automatic columns, each model field not yet listed gets a default column.
    if (m_autoColumns)
        for (int l = 0; l < n; ++l)
            columnRef(m_model->fieldOf(l));
    // A section is hidden when its field has no column or a hidden one.
    for (int l = 0; l < n; ++l) {
        const int i = columnIndex(m_model->fieldOf(l));
        m_header->setSectionHidden(l, i < 0 || !m_columns[i].visible);
    }
    // Walks m_columns in order and moves each present field's section into the next visual slot.
    // For example, columns [B, A] over model fields [A, B]: B (logical 1) moves from visual 1 to
    // 0, and A then sits at 1. Fields the model lacks take no slot.
    int target = 0;
    for (const Column& c : std::as_const(m_columns)) {
        const int l = m_model->columnOf(c.field);
        if (l < 0)
            continue;
        const int from = m_header->visualIndex(l);
        if (from != target)
            m_header->moveSection(from, target);
        ++target;
        // Each visible column gets its stored width, or its kind's default; in fit mode no widths
        // are set.
        if (!m_fit && c.visible)
            m_header->resizeSection(l, c.width > 0 ? c.width : defaultWidth(c));
    }
    const int sortLogical = m_sortField.isEmpty() ? -1 : m_model->columnOf(m_sortField);
    m_header->setSortIndicator(sortLogical, m_sortOrder);
    // The moves and resizes above were ignored under m_applying. Editors, footer offset and group
    // picker are then set for the final layout.
    m_applying = false;
    m_header->placeEditors();
    updateOffsets();
    updateGroupBox();
}

void DataGrid::syncOrderFromHeader()
{
    // Moves made by applyColumnsToHeader itself are ignored.
    if (m_applying)
        return;
    // After the user drags a section, m_columns is rebuilt. Present columns are sorted by visual
    // index (stable for ties). Columns the model lacks follow at the end in their old relative
    // order.
    QList<QPair<int, Column>> present;
    QList<Column> absent;
    for (const Column& c : std::as_const(m_columns)) {
        const int l = m_model->columnOf(c.field);
        if (l < 0)
            absent << c;
        else
            present << qMakePair(m_header->visualIndex(l), c);
    }
    std::stable_sort(present.begin(), present.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_columns.clear();
    for (const auto& p : present)
        m_columns << p.second;
    m_columns << absent;
    updateGroupBox();
}

void DataGrid::onSectionResized(int logical, int, int newSize)
{
    // Widths are stored only for user resizes outside fit mode; a zero size, as when a section is
    // hidden, keeps the stored width.
    if (m_applying || m_fit || newSize <= 0)
        return;
    const int i = columnIndex(m_model->fieldOf(logical));
    if (i >= 0)
        m_columns[i].width = newSize;
}

void DataGrid::updateOffsets()
{
    // Footer texts start after the view's frame and the row marker column, so they line up with
    // the header's sections.
    const int left = m_view->frameWidth() + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    m_footerWidget->setLeftOffset(left);
}

// ---------------------------------------------------------------- filter

void DataGrid::setHeaderHeight(int height) { m_header->setCaptionHeight(height); }

void DataGrid::setRowHeight(int height, bool autoHeight)
{
    QHeaderView* rows = m_view->verticalHeader();
    rows->setMinimumSectionSize(height);
    rows->setDefaultSectionSize(height);
    // Auto height sizes rows to their contents and turns word wrap on; otherwise rows stay fixed
    // at height.
    rows->setSectionResizeMode(autoHeight ? QHeaderView::ResizeToContents : QHeaderView::Fixed);
    m_view->setWordWrap(autoHeight);
}

void DataGrid::setFilterRowVisible(bool visible) { m_header->setFilterRowVisible(visible); }

void DataGrid::setFilterHint(const QString& hint) { m_header->setHint(hint); }

QString DataGrid::filterHint() const { return m_header->hint(); }

void DataGrid::setFilterRowText(const QString& field, const QString& text)
{
    // After the editor gets the text, the same handling as a typed edit runs, so the condition and
    // the requery follow.
    m_header->setText(field, text);
    onFilterRowEdited(field, text);
}

QString DataGrid::filterRowText(const QString& field) const { return m_header->text(field); }

void DataGrid::onFilterRowEdited(const QString& field, const QString& text)
{
    // The column's conditions are kept from before, so that the filter is applied again only when
    // the text's meaning changed.
    const QString id = kRowPrefix + field;
    const QList<GridCondition> before = m_filter.group(id);
    const int i = columnIndex(field);
    GridCondition c;
    // A readable text replaces the column's condition. Unreadable text drops the condition and
    // marks the editor with a message for the column's kind. Blank text is not marked.
    if (ParseFilterRowText(field, i >= 0 ? m_columns[i].kind : Kind::Text, text, &c)) {
        m_filter.set(id, c);
        m_header->setInvalid(field, false);
    } else {
        m_filter.remove(id);
        const Kind kind = i >= 0 ? m_columns[i].kind : Kind::Text;
        const bool isDate = kind == Kind::Date || kind == Kind::DateTime;
        m_header->setInvalid(field, !text.trimmed().isEmpty(),
                             (isDate ? QStringLiteral("Tarih okunamadı (GG.AA.YYYY yazın)")
                              : kind == Kind::Text ? QStringLiteral("Süzgeç okunamadı")
                                                   : QStringLiteral("Sayı okunamadı (ör. 1.250,75 yazın)"))
                                 + QStringLiteral("; bu sütun süzülmüyor."));
    }
    // An edit that leaves the conditions as they were, such as a second unreadable text, reads
    // nothing again.
    if (m_filter.group(id) != before)
        applyFilter();
}

void DataGrid::setCodeCondition(const QString& id, const GridCondition& condition, const QString& displayText)
{
    GridCondition c = condition;
    // A display text replaces the shown values of the condition in the filter box.
    if (!displayText.isEmpty())
        c.displayValues = QStringList{displayText};
    setCodeConditions(id, {c});
}

void DataGrid::setCodeConditions(const QString& id, const QList<GridCondition>& conditions)
{
    m_filter.set(id, conditions);
    applyFilter();
}

void DataGrid::removeCodeCondition(const QString& id)
{
    // Removing an id that is not there does nothing, so there is no requery.
    if (!m_filter.contains(id))
        return;
    m_filter.remove(id);
    applyFilter();
}

void DataGrid::replaceFilter(const GridCondition& condition, const QString& displayText)
{
    // Clears the typed texts and all conditions, then leaves the given condition alone under the
    // id "filter".
    m_header->clearTexts();
    m_filter.clear();
    setCodeCondition(QStringLiteral("filter"), condition, displayText);
}

void DataGrid::clearFilter(bool requery)
{
    m_header->clearTexts();
    m_filter.clear();
    applyFilter(requery);
}

void DataGrid::applyFilter(bool requery)
{
    // The WHERE text and binds go into the dataset even without a requery. The filter box and
    // filterChanged follow either way.
    if (m_dataset) {
        const SqlCondition sql = m_filter.toSql(dialect());
        m_dataset->setFilter(sql.where, sql.binds);
        if (requery && m_dataset->isOpen())
            requeryDataset();
    }
    updateFilterBox();
    Q_EMIT filterChanged(filterText());
}

const Dialect& DataGrid::dialect() const
{
    // The dataset's own connection decides the SQL dialect; without one, the current dialect is
    // used.
    return m_dataset && m_dataset->connection() ? m_dataset->connection()->dialect() : currentDialect();
}

void DataGrid::requeryDataset()
{
    // A read the user stopped fails without a text: there is nothing to tell.
    if (!m_dataset->requery() && !m_dataset->lastError().isEmpty())
        Prompter::instance().message(m_dataset->lastError(), QStringLiteral("Hata"), Prompter::Icon::Error);
}

void DataGrid::updateFilterBox()
{
    const QString text = filterText();
    // Non-empty text is shown at once; empty text over a box already hidden keeps it hidden.
    if (!text.isEmpty() || m_filterBox->isHidden()) {
        m_filterLabel->setText(text);
        m_filterBox->setVisible(!text.isEmpty());
        return;
    }
    // A filter cleared only to be replaced at once (a list loading with its own conditions) keeps
    // the box and its text: hiding and showing it, or a text changed and changed back, lays the
    // grid out again and repaints it.
    if (m_filterBoxHiding)
        return;
    m_filterBoxHiding = true;
    // Queued, the hide runs after the current call chain has finished. If a new filter has arrived
    // by then, the box stays as it is.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_filterBoxHiding = false;
            if (!filterText().isEmpty())
                return;
            m_filterLabel->clear();
            m_filterBox->hide();
        },
        Qt::QueuedConnection);
}

// ---------------------------------------------------------------- sort

void DataGrid::setSort(const QString& field, Qt::SortOrder order)
{
    // Only fields of the grid or of its dataset reach the ORDER BY.
    if (!field.isEmpty() && columnIndex(field) < 0 && m_model->columnOf(field) < 0)
        return;
    m_sortField = field;
    m_sortOrder = order;
    // Under m_applying, moving the indicator does not come back in through onSortIndicatorChanged.
    m_applying = true;
    m_header->setSortIndicator(field.isEmpty() ? -1 : m_model->columnOf(field), order);
    m_applying = false;
    if (!m_dataset)
        return;
    m_dataset->setOrderBy(field.isEmpty() ? QString() : orderClause());
    if (m_dataset->isOpen()) {
        // m_reorderOnly is true only during this requery, and only when the footer holds values.
        m_reorderOnly = !m_footerValues.isEmpty();
        requeryDataset();
        m_reorderOnly = false;
    }
}

void DataGrid::clearSort() { setSort(QString()); }

void DataGrid::onSortIndicatorChanged(int logical, Qt::SortOrder order)
{
    if (m_applying)
        return;
    // Comes from a click on a section; -1 (no indicator) clears the sort.
    setSort(logical < 0 ? QString() : m_model->fieldOf(logical), order);
}

// ---------------------------------------------------------------- footer

void DataGrid::setFooterCount(const QString& field, const QString& label)
{
    // Only one count is kept: earlier count items are removed, and the new one goes first, ahead
    // of the sums.
    for (int i = m_footer.size() - 1; i >= 0; --i)
        if (m_footer[i].count)
            m_footer.removeAt(i);
    m_footer.prepend({field, true, label});
    updateFooter();
}

void DataGrid::setFooterSums(const QStringList& fields)
{
    // Sums are replaced, and a count item, if any, stays in front.
    QList<FooterItem> kept;
    for (const FooterItem& f : std::as_const(m_footer))
        if (f.count)
            kept << f;
    for (const QString& f : fields)
        kept.append({f, false, QString()});
    m_footer = kept;
    updateFooter();
}

QString DataGrid::footerText(const QString& field) const { return m_footerWidget->text(field); }

qint64 DataGrid::recordCount() const
{
    if (!m_dataset || !m_dataset->isOpen())
        return 0;
    // The first value of a COUNT(*) aggregate over the dataset, or 0 when nothing comes back.
    return m_dataset->aggregate({QStringLiteral("COUNT(*)")}).value(0).toLongLong();
}

void DataGrid::updateFooter()
{
    // Old values and texts are cleared first, so a grid with no dataset or no footer items ends
    // with an empty footer.
    m_footerValues.clear();
    m_footerWidget->clearTexts();
    if (!m_dataset || m_footer.isEmpty())
        return;
    QStringList exprs;
    QList<FooterItem> items;
    // Before the first load the fields are not known yet: a sum over a field the dataset lacks
    // would fail the whole query, and the load then counts alone.
    const bool fieldsKnown = m_model->columnCount() > 0;
    for (const FooterItem& f : std::as_const(m_footer)) {
        // Once fields are known, a sum over a field the dataset lacks is skipped instead of being
        // sent.
        if (!f.count && fieldsKnown && m_model->columnOf(f.field) < 0)
            continue;
        exprs << (f.count ? QStringLiteral("COUNT(*)") : QStringLiteral("SUM(%1)").arg(GridQuoteField(f.field)));
        items << f;
    }
    // Asked for before the load too, so that a fresh grid's load counts its rows once, with the sums.
    m_dataset->setCountedAggregates(exprs);
    if (!m_dataset->isOpen() || exprs.isEmpty())
        return;
    const QVariantList values = m_dataset->aggregate(exprs);
    // A result of the wrong size leaves the footer blank.
    if (values.size() != exprs.size())
        return;
    const QLocale tr(QLocale::Turkish);
    for (int i = 0; i < items.size(); ++i) {
        const FooterItem& f = items[i];
        QVariant v = values[i];
        QString text;
        if (f.count) {
            // A count is shown with Turkish digit grouping. For example, label "Kayıt" and 1234
            // rows show "Kayıt: 1.234".
            v = v.toLongLong();
            text = f.label + QStringLiteral(": ") + tr.toString(v.toLongLong());
        } else {
            const int c = columnIndex(f.field);
            // A sum is formatted as Money only over a Money column, otherwise as Number. A NULL
            // sum, as SQL gives over no rows, shows as 0.
            const Kind kind = c >= 0 && m_columns[c].kind == Kind::Money ? Kind::Money : Kind::Number;
            v = v.isNull() ? QVariant(0.0) : QVariant(v.toDouble());
            text = FormatGridValue(v, kind);
            if (!f.label.isEmpty())
                text = f.label + QStringLiteral(": ") + text;
        }
        // Values are kept by field; setSort checks whether there are any.
        m_footerValues.insert(f.field, v);
        m_footerWidget->setText(f.field, text, f.count ? Qt::AlignLeft : Qt::AlignRight);
    }
}

// ---------------------------------------------------------------- layout

QString DataGrid::layoutFile() const { return m_layoutName.isEmpty() ? QString() : GridLayout::fileOf(m_layoutName); }

GridLayout DataGrid::currentLayout() const
{
    GridLayout l;
    // Columns without a stored width are saved with their default width.
    for (const Column& c : m_columns)
        l.columns.append({c.field, c.width > 0 ? c.width : defaultWidth(c), c.visible});
    l.sortField = m_sortField;
    l.sortOrder = m_sortOrder;
    return l;
}

// Without a layout name nothing is saved; a failed save warns and returns false.
bool DataGrid::saveLayout()
{
    if (m_layoutName.isEmpty())
        return false;
    QString error;
    if (!currentLayout().save(layoutFile(), &error)) {
        Prompter::instance().warning(QStringLiteral("Liste düzeni kaydedilemedi: %1").arg(error));
        return false;
    }
    return true;
}

bool DataGrid::restoreLayout()
{
    // Set even when nothing gets loaded, so that showEvent tries only once.
    m_layoutRestored = true;
    GridLayout l;
    if (m_layoutName.isEmpty() || !GridLayout::load(layoutFile(), &l))
        return false;
    // A file with more columns than the list is not this list's (or is damaged): the list keeps
    // its default layout. Columns the list does not have are dropped.
    if (l.columns.size() > m_columns.size())
        return false;
    QStringList fields;
    for (const Column& c : std::as_const(m_columns))
        fields << c.field;
    applyLayout(l.keptFor(fields));
    return true;
}

void DataGrid::applyLayout(const GridLayout& layout)
{
    // Layout columns come first, in the layout's order, with its widths and visibility. Grid
    // columns the layout does not name follow in their current order.
    QList<Column> ordered;
    QSet<QString> named;
    for (const GridLayout::Column& lc : layout.columns) {
        const int i = columnIndex(lc.field);
        if (i < 0)
            continue;
        Column c = m_columns[i];
        c.width = lc.width;
        c.visible = lc.visible;
        ordered << c;
        named.insert(lc.field);
    }
    for (const Column& c : std::as_const(m_columns))
        if (!named.contains(c.field))
            ordered << c;
    m_columns = ordered;
    applyColumnsToHeader();
    // Sort is set only when the field differs, or when the order differs under a set field, so an
    // unchanged sort reads nothing again.
    if (layout.sortField != m_sortField || (!m_sortField.isEmpty() && layout.sortOrder != m_sortOrder))
        setSort(layout.sortField, layout.sortOrder);
    if (!m_groupField.isEmpty())
        rebuildGroupModel();
}

void DataGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The saved layout is restored on the first show only, unless restoreLayout already ran.
    if (!m_layoutRestored && !m_layoutName.isEmpty())
        restoreLayout();
    m_layoutRestored = true;
    updateOffsets();
}

// ---------------------------------------------------------------- group view

void DataGrid::setGroupByBoxVisible(bool visible)
{
    // Hiding the box also ends grouping, so the tree is never left showing without its picker.
    if (!visible && !m_groupField.isEmpty())
        setGroupColumn(QString());
    m_groupBox->setVisible(visible);
    updateGroupBox();
}

bool DataGrid::isGroupByBoxVisible() const { return !m_groupBox->isHidden(); }

void DataGrid::setGroupColumn(const QString& field)
{
    // Only declared columns can be grouped on; an empty field ends grouping.
    if (!field.isEmpty() && columnIndex(field) < 0)
        return;
    m_groupField = field;
    if (!field.isEmpty())
        m_groupBox->setVisible(true);
    // Emitted before the tree is built, so also when building fails and grouping falls back to the
    // rows.
    Q_EMIT groupColumnSet(field);
    rebuildGroupModel();
    showGroupView(!m_groupField.isEmpty());
    updateGroupBox();
}

void DataGrid::showGroupView(bool grouped)
{
    // The cast gives both branches of the choice one type.
    QWidget* rows = grouped ? static_cast<QWidget*>(m_tree) : m_view;
    if (m_stack->currentWidget() == rows)
        return;
    // The focus moves to the newly shown view only when the old one had it; the grid's focus proxy
    // follows in any case.
    const bool hadFocus = m_stack->currentWidget()->hasFocus();
    m_stack->setCurrentWidget(rows);
    setFocusProxy(rows);
    if (hadFocus)
        rows->setFocus(Qt::OtherFocusReason);
}

void DataGrid::updateGroupBox()
{
    // Blocked, the combo emits nothing while it is refilled and its current item set.
    const QSignalBlocker block(m_groupCombo);
    m_groupCombo->clear();
    m_groupCombo->addItem(QStringLiteral("(Gruplama yok)"), QString());
    const QStringList shown = visibleFields();
    for (const Column& c : std::as_const(m_columns))
        if (shown.contains(c.field))
            m_groupCombo->addItem(c.caption.isEmpty() ? c.field : c.caption, c.field);
    const int at = m_groupCombo->findData(m_groupField);
    // A group field not among the listed fields selects "(Gruplama yok)".
    m_groupCombo->setCurrentIndex(at < 0 ? 0 : at);
}

void DataGrid::rebuildGroupModel()
{
    // The old model is detached from the tree before it is freed.
    setTreeModel(nullptr);
    m_groupModel.reset();
    if (m_groupField.isEmpty() || !m_dataset)
        return;
    QList<GroupedRowsModel::Column> cols;
    for (const QString& f : visibleFields()) {
        // visibleFields returns only fields of m_columns, so this index is found.
        const Column& c = m_columns[columnIndex(f)];
        cols.append({c.field, c.caption.isEmpty() ? c.field : c.caption, c.kind});
    }
    const Column& g = m_columns[columnIndex(m_groupField)];
    m_groupModel = std::make_unique<GroupedRowsModel>(m_dataset, g.field, g.caption.isEmpty() ? g.field : g.caption,
                                                      g.kind, cols, m_keyField);
    if (!m_groupModel->error().isEmpty() || m_groupModel->stopped()) {
        // No groups to show: the rows again, and why.
        const QString error = m_groupModel->error();
        m_groupModel.reset();
        m_groupField.clear();
        showGroupView(false);
        updateGroupBox();
        if (!error.isEmpty())
            Prompter::instance().message(error, QStringLiteral("Hata"), Prompter::Icon::Error);
        return;
    }
    // Later read errors are reported queued, after the model's own call has returned.
    connect(m_groupModel.get(), &GroupedRowsModel::readFailed, this,
            [](const QString& error) { Prompter::instance().message(error, QStringLiteral("Hata"), Prompter::Icon::Error); },
            Qt::QueuedConnection);
    setTreeModel(m_groupModel.get());
    for (int i = 0; i < cols.size(); ++i) {
        const Column& c = m_columns[columnIndex(cols[i].field)];
        m_tree->setColumnWidth(i, c.width > 0 ? c.width : defaultWidth(c));
    }
    // Group rows span all columns, so their captions are not cut to the first column's width.
    for (int r = 0; r < m_groupModel->groupCount(); ++r)
        m_tree->setFirstColumnSpanned(r, QModelIndex(), true);
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onTreeCurrentChanged(current); });
}

void DataGrid::setTreeModel(QAbstractItemModel* model)
{
    // The view makes a selection model per model and keeps the old ones.
    QItemSelectionModel* old = m_tree->selectionModel();
    m_tree->setModel(model);
    // Freed only when the view made a new selection model.
    if (old && old != m_tree->selectionModel())
        delete old;
}

void DataGrid::onTreeCurrentChanged(const QModelIndex& index)
{
    // Selecting a data row in the tree moves the dataset to it by key. Group rows, a grid with no
    // key field and a grid with no dataset do nothing.
    if (!m_groupModel || !index.isValid() || m_groupModel->isGroup(index) || m_keyField.isEmpty() || !m_dataset)
        return;
    m_dataset->locate(m_keyField, m_groupModel->keyOf(index));
}

void DataGrid::onTreeActivated(const QModelIndex& index, bool byEnter)
{
    if (!m_groupModel || !index.isValid() || m_groupModel->isGroup(index))
        return;
    onTreeCurrentChanged(index);
    // The row reported is the dataset's current row after locating.
    const int row = currentRow();
    if (byEnter)
        Q_EMIT enterPressed(row);
    else
        Q_EMIT rowDoubleClicked(row);
}

// ---------------------------------------------------------------- rows

bool DataGrid::isEmpty() const { return !m_dataset || !m_dataset->isOpen() || m_dataset->model()->rowCount() == 0; }

// -1 when there is no dataset or it is closed.
int DataGrid::currentRow() const { return m_dataset && m_dataset->isOpen() ? m_dataset->currentRow() : -1; }

void DataGrid::setCurrentRow(int row)
{
    // Rows past the end are ignored, which keeps next() on the last row; prior() stops at 0.
    if (!m_dataset || !m_dataset->isOpen() || row < 0)
        return;
    if (row < m_dataset->rowCount())
        m_dataset->setCurrentRow(row);
}

QVariant DataGrid::currentValue(const QString& field) const
{
    if (!m_dataset || !m_dataset->isOpen() || m_dataset->currentRow() < 0)
        return {};
    return m_dataset->field(field);
}

bool DataGrid::locate(const QVariant& key)
{
    return m_dataset && m_dataset->isOpen() && !m_keyField.isEmpty() && m_dataset->locate(m_keyField, key);
}

void DataGrid::onDatasetRowChanged(int row)
{
    m_model->setCurrentRow(row);
    // m_syncingRow keeps the view's currentRowChanged, caused by the selection made here, from
    // writing the row back into the dataset.
    if (!m_syncingRow) {
        m_syncingRow = true;
        if (row >= 0 && row < m_model->rowCount()) {
            // The current column is kept. When there is none, or it is hidden, the first visible
            // section in visual order is used, falling back to column 0.
            int column = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : -1;
            if (column < 0 || m_header->isSectionHidden(column))
                column = m_header->logicalIndex(0);
            for (int v = 0; column >= 0 && m_header->isSectionHidden(column) && v < m_header->count(); ++v)
                column = m_header->logicalIndex(v);
            const QModelIndex idx = m_model->index(row, qMax(0, column));
            m_view->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            m_view->scrollTo(idx);
        } else {
            m_view->selectionModel()->clearCurrentIndex();
        }
        m_syncingRow = false;
    }
    // Emitted for each dataset row change, also while syncing.
    Q_EMIT currentRowChanged(row);
}

void DataGrid::onViewRowChanged(int row)
{
    // Negative rows, as when the selection is cleared, never move the dataset.
    if (m_syncingRow || !m_dataset || row < 0)
        return;
    m_syncingRow = true;
    m_dataset->setCurrentRow(row);
    m_syncingRow = false;
}

bool DataGrid::inGroupView() const { return m_stack->currentWidget() == m_tree; }

void DataGrid::moveInTree(const QModelIndex& to)
{
    if (to.isValid())
        m_tree->setCurrentIndex(to);
}

void DataGrid::first()
{
    if (!inGroupView())
        setCurrentRow(0);
    else if (m_groupModel && m_groupModel->rowCount() > 0)
        moveInTree(m_groupModel->index(0, 0));
}

void DataGrid::prior()
{
    if (!inGroupView())
        setCurrentRow(qMax(0, currentRow() - 1));
    else
        moveInTree(m_tree->indexAbove(m_tree->currentIndex()));
}

void DataGrid::next()
{
    if (!inGroupView())
        setCurrentRow(currentRow() + 1);
    else
        moveInTree(m_tree->indexBelow(m_tree->currentIndex()));
}

void DataGrid::last()
{
    if (inGroupView()) {
        if (!m_groupModel || m_groupModel->rowCount() == 0)
            return;
        // The last group row, or its last child when the group is expanded and has children.
        QModelIndex at = m_groupModel->index(m_groupModel->rowCount() - 1, 0);
        if (m_tree->isExpanded(at) && m_groupModel->rowCount(at) > 0)
            at = m_groupModel->index(m_groupModel->rowCount(at) - 1, 0, at);
        moveInTree(at);
        return;
    }
    // The model knows its row count and reads only the last page.
    if (m_dataset && m_dataset->isOpen())
        setCurrentRow(m_dataset->rowCount() - 1);
}

bool DataGrid::searchIncremental(const QString& text)
{
    if (!m_dataset || !m_dataset->isOpen() || text.isEmpty())
        return false;
    // The search column is the current one, otherwise the first visual section.
    int column = m_view->currentIndex().isValid() ? m_view->currentIndex().column() : m_header->logicalIndex(0);
    if (column < 0)
        return false;
    const QString field = m_model->fieldOf(column);
    const int at = m_dataset->fieldIndex(field);
    if (at < 0)
        return false;
    // Values read as the grid shows them.
    const int i = columnIndex(field);
    const Kind kind = i >= 0 ? m_columns[i].kind : Kind::Text;
    const QString needle = trLower(text);
    // A row matches when its value, formatted as the grid shows it and lowered the Turkish way,
    // begins with the lowered typed text.
    const auto hit = [&](const QVariantList& v) { return trLower(FormatGridValue(v.value(at), kind)).startsWith(needle); };
    // A text column lets the server find the row; other kinds are compared as shown, row by row,
    // and so are rows held whole, which are never read again (a user report's first rows: its
    // statement might not end).
    SqlCondition sql;
    if (kind == Kind::Text && !m_dataset->model()->holdsAllRows()) {
        GridFilter probe;
        probe.set(QStringLiteral("search"), GridCondition::make(field, GridCondition::Op::BeginsWith, text));
        // The probe's condition, turned into SQL, narrows both the count and the row scan below;
        // for other kinds sql stays empty and findRow compares each row.
        sql = probe.toSql(dialect(), QStringLiteral("inc"));
        // A count answers "no such row" without numbering every row.
        QSqlQuery q = m_dataset->selectOver(QStringLiteral("COUNT(*)"), sql.where, sql.binds);
        const bool none = q.isActive() && q.next() && q.value(0).toLongLong() == 0;
        q.finish();
        if (none)
            return false;
    }
    // The search runs from the current row to the end, then from the top. A hit from the second
    // pass at or after the start is dropped, since the first pass covered it. For example, with
    // the current row 5 and a match only at row 2, the first pass finds nothing and the second
    // returns 2.
    const int start = qMax(0, currentRow());
    int row = m_dataset->findRow(sql.where, sql.binds, start, hit);
    if (row < 0 && start > 0) {
        row = m_dataset->findRow(sql.where, sql.binds, 0, hit);
        if (row >= start)
            row = -1;
    }
    if (row < 0)
        return false;
    // The column is kept current, so further typing searches the same column.
    m_view->setCurrentIndex(m_model->index(row, column));
    setCurrentRow(row);
    return true;
}

// ---------------------------------------------------------------- export

std::unique_ptr<ExportTable> DataGrid::exportTable() const
{
    // Exports the visible columns in grid order, with captions and kinds, reading rows from the
    // dataset.
    QList<DatasetExportTable::Column> cols;
    for (const QString& f : visibleFields()) {
        const Column& c = m_columns[columnIndex(f)];
        cols.append({c.field, c.caption.isEmpty() ? c.field : c.caption, c.kind});
    }
    return std::make_unique<DatasetExportTable>(m_dataset.data(), cols);
}

bool DataGrid::exportToExcel()
{
    if (!DMSTOK)
        return false;
    const std::unique_ptr<ExportTable> table = exportTable();
    // The list's caption names the workbook.
    QString caption;
    // The nearest non-empty window title up the parent chain, the grid's own first.
    for (const QWidget* w = this; w && caption.isEmpty(); w = w->parentWidget())
        caption = w->windowTitle();
    return DMSTOK->ExportGridToXls(*table, caption);
}

// ---------------------------------------------------------------- menus and keys

void DataGrid::showHeaderMenu(const QPoint& pos)
{
    // Items depend on the clicked section: sort by it, group by it, hide it. After those come
    // remove-sort, remove-grouping, a checkable list of the columns the model has, and
    // clear-filter when a filter is set.
    const int logical = m_header->logicalIndexAt(pos);
    const QString field = logical >= 0 ? m_model->fieldOf(logical) : QString();
    QMenu menu(this);
    if (!field.isEmpty()) {
        menu.addAction(QStringLiteral("Artan Sırala"), this, [this, field] { setSort(field, Qt::AscendingOrder); });
        menu.addAction(QStringLiteral("Azalan Sırala"), this, [this, field] { setSort(field, Qt::DescendingOrder); });
    }
    if (!m_sortField.isEmpty())
        menu.addAction(QStringLiteral("Sıralamayı Kaldır"), this, [this] { clearSort(); });
    menu.addSeparator();
    if (!field.isEmpty() && columnIndex(field) >= 0)
        menu.addAction(QStringLiteral("Bu Sütuna Göre Grupla"), this, [this, field] { setGroupColumn(field); });
    if (!m_groupField.isEmpty())
        menu.addAction(QStringLiteral("Gruplamayı Kaldır"), this, [this] { setGroupColumn(QString()); });
    menu.addSeparator();
    if (!field.isEmpty() && columnIndex(field) >= 0)
        menu.addAction(QStringLiteral("Sütunu Gizle"), this, [this, field] { setColumnVisible(field, false); });
    QMenu* cols = menu.addMenu(QStringLiteral("Sütunlar"));
    for (const Column& c : std::as_const(m_columns)) {
        if (m_model->columnOf(c.field) < 0)
            continue;
        QAction* a = cols->addAction(c.caption.isEmpty() ? c.field : c.caption);
        a->setCheckable(true);
        a->setChecked(c.visible);
        const QString f = c.field;
        // Each toggle shows or hides its field at once; the field is copied so the lambda does not
        // depend on the loop variable.
        connect(a, &QAction::toggled, this, [this, f](bool on) { setColumnVisible(f, on); });
    }
    if (!m_filter.isEmpty()) {
        menu.addSeparator();
        menu.addAction(QStringLiteral("Filtreyi Temizle"), this, [this] { clearFilter(); });
    }
    menu.exec(m_header->mapToGlobal(pos));
}

void DataGrid::showRowMenu(const QPoint& pos)
{
    if (!m_rowMenu)
        return;
    // One menu serves both the table and the tree; the position is mapped from whichever view
    // asked.
    auto* from = qobject_cast<QAbstractItemView*>(sender());
    if (!from)
        return;
    m_rowMenu->exec(from->viewport()->mapToGlobal(pos));
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* ke = static_cast<QKeyEvent*>(event);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        // Enter on the table reports the current row only when there is one. On the tree, Enter
        // activates the current item as a double click would, but emits enterPressed.
        if (enter && watched == m_view && currentRow() >= 0) {
            Q_EMIT enterPressed(currentRow());
        } else if (enter && watched == m_tree) {
            onTreeActivated(m_tree->currentIndex(), true);
        }
    }
    if (event->type() == QEvent::Resize && watched == m_view)
        updateOffsets();
    // The event is never consumed here, so the views still handle their keys and resizes.
    return QWidget::eventFilter(watched, event);
}

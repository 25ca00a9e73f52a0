#pragma once
#include "core/ExportTable.h"
#include "core/GridFilter.h"
#include "core/GridLayout.h"
#include "core/SqlDataset.h"
#include <QMenu>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QWidget>
#include <memory>

class Dialect;
class FilterHeader;
class GridFooter;
class GridModel;
class GroupedRowsModel;
class QAbstractItemModel;
class QComboBox;
class QFrame;
class QLabel;
class QModelIndex;
class QStackedWidget;
class QTableView;
class QToolButton;
class QTreeView;

// The data grid every list window shows its dataset in: a read-only table with a filter row
// under the captions, the filter box above it, footer summaries, incremental search, a
// navigator, an optional group view, layout files and the Excel export of the rows it shows.
//
// The grid's filter (filter-row cells and conditions set by code) narrows the dataset on the
// server through SqlDataset::setFilter, and the header's sort becomes its ORDER BY, so the lazily
// fetching model stays lazy however long the table is. The grid owns the dataset's filter and
// order; lists set conditions through the grid, never on the dataset.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    using Kind = ExportTable::Kind;
    struct Column {
        QString field;
        QString caption;       // empty: the field name
        Kind kind = Kind::Text;
        int width = 0;         // 0: a width for the caption and kind
        bool visible = true;
    };

    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // --- data. A dataset left (another one set, or the grid destroyed) loses the grid's
    // filter and order from its next open on.
    void setDataset(SqlDataset* dataset);
    SqlDataset* dataset() const { return m_dataset; }
    void setKeyField(const QString& field) { m_keyField = field; }
    QString keyField() const { return m_keyField; }

    // --- columns. Without declared columns the grid shows every field of the dataset;
    // with them, fields without a column are never shown.
    void addColumn(const QString& field, const QString& caption = QString(), Kind kind = Kind::Text, int width = 0,
                   bool visible = true);
    void setColumns(const QList<Column>& columns);
    QList<Column> columns() const;      // grid columns in their current order
    QStringList visibleFields() const;  // shown columns in their current order
    void setHiddenColumns(const QStringList& fields);
    void setColumnVisible(const QString& field, bool visible);
    void setColumnIcons(const QString& field, const QHash<QString, QIcon>& icons);
    // Columns share the grid's width instead of keeping their own.
    void setFitColumnsToWidth(bool fit);

    // --- look
    // Caption height without the filter row (0: the style's), row height and whether rows grow
    // to show their whole content.
    void setHeaderHeight(int height);
    void setRowHeight(int height, bool autoHeight = false);
    void setFilterRowVisible(bool visible);

    // --- filter
    void setFilterHint(const QString& hint);
    QString filterHint() const;
    // The text of a filter-row cell, applied as the user's typing would.
    void setFilterRowText(const QString& field, const QString& text);
    QString filterRowText(const QString& field) const;
    // Conditions from code under an id (a month tab, a week filter, a search box); setting an id
    // again replaces its conditions, an empty list removes them. displayText, when given, is what
    // the filter text shows for the condition's value.
    void setCodeCondition(const QString& id, const GridCondition& condition, const QString& displayText = QString());
    void setCodeConditions(const QString& id, const QList<GridCondition>& conditions);
    void removeCodeCondition(const QString& id);
    // One condition in place of the whole filter (filter-row cells included).
    void replaceFilter(const GridCondition& condition, const QString& displayText = QString());
    // Clears the filter row and every condition; requery false leaves an open dataset as it is
    // (for a list that reloads it right after).
    void clearFilter(bool requery = true);
    const GridFilter& filter() const { return m_filter; }
    // "(ADI LIKE 'A%') AND (TARIH >= '01.03.2025')": the filter box and print headers.
    QString filterText() const { return m_filter.text(); }

    // --- sort (server side; kept in the layout)
    void setSort(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSort();
    QString sortField() const { return m_sortField; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // --- footer: one aggregate query over the filtered rows at every (re)open.
    // One count (a second call moves it) and any number of sums.
    void setFooterCount(const QString& field, const QString& label = QStringLiteral("Kayıt Sayısı"));
    void setFooterSums(const QStringList& fields);
    QString footerText(const QString& field) const;
    QVariant footerValue(const QString& field) const { return m_footerValues.value(field); }
    // Rows that pass the filter (one COUNT query; rows are not fetched).
    qint64 recordCount() const;

    // --- layout file "<name>.grid" in the current working folder
    void setLayoutName(const QString& name) { m_layoutName = name; }
    QString layoutName() const { return m_layoutName; }
    QString layoutFile() const;
    bool saveLayout();
    // Restored once by itself when the grid is first shown; false keeps the layout as it is.
    bool restoreLayout();
    GridLayout currentLayout() const;
    void applyLayout(const GridLayout& layout);

    // --- group view
    void setGroupByBoxVisible(bool visible);
    bool isGroupByBoxVisible() const;
    void toggleGroupByBox() { setGroupByBoxVisible(!isGroupByBoxVisible()); }
    // Groups the rows by a column; empty returns to the flat table, as does a grouping whose read
    // failed (a message says why) or was stopped.
    void setGroupColumn(const QString& field);
    QString groupColumn() const { return m_groupField; }

    // --- rows
    bool isEmpty() const;
    int currentRow() const;
    void setCurrentRow(int row);
    QVariant currentValue(const QString& field) const;
    QVariant currentKey() const { return currentValue(m_keyField); }
    bool locate(const QVariant& key);
    void first();
    void prior();
    void next();
    void last();
    // Incremental search in the current column (what typing in the grid does).
    bool searchIncremental(const QString& text);

    // --- export
    // The rows the grid shows, its shown columns in their order with their captions.
    std::unique_ptr<ExportTable> exportTable() const;
    // Writes them through the data module's export (file name from the prompter).
    bool exportToExcel();

    // --- parts
    QTableView* view() const { return m_view; }
    QTreeView* groupView() const { return m_tree; }
    GridModel* model() const { return m_model; }
    GroupedRowsModel* groupModel() const { return m_groupModel.get(); }
    FilterHeader* filterHeader() const { return m_header; }
    // The pop-up menu of the rows (the list's commands).
    void setContextMenu(QMenu* menu) { m_rowMenu = menu; }

Q_SIGNALS:
    // Enter and a double click on a row each on its own, so that a list binds only what it means
    // (most move on with Enter and show the row on a double click).
    void enterPressed(int row);
    void rowDoubleClicked(int row);
    void currentRowChanged(int row);
    void filterChanged(const QString& filterText);
    // A grouping was asked for (empty: none), before its rows are read.
    void groupColumnSet(const QString& field);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int columnIndex(const QString& field) const;  // in m_columns
    Column& columnRef(const QString& field);
    int defaultWidth(const Column& c) const;
    void onModelReset();
    void applyColumnsToHeader();
    void syncOrderFromHeader();
    void onSectionResized(int logical, int oldSize, int newSize);
    void onSortIndicatorChanged(int logical, Qt::SortOrder order);
    void onFilterRowEdited(const QString& field, const QString& text);
    void applyFilter(bool requery = true);
    void updateFilterBox();
    void updateFooter();
    void onDatasetRowChanged(int row);
    void onViewRowChanged(int row);
    void rebuildGroupModel();
    void showGroupView(bool grouped);
    void updateGroupBox();
    void showHeaderMenu(const QPoint& pos);
    void showRowMenu(const QPoint& pos);
    void onTreeActivated(const QModelIndex& index, bool byEnter);
    void onTreeCurrentChanged(const QModelIndex& index);
    void updateOffsets();
    void requeryDataset();
    void releaseDataset();
    void setTreeModel(QAbstractItemModel* model);
    bool inGroupView() const;
    void moveInTree(const QModelIndex& to);
    const Dialect& dialect() const;
    QString orderClause() const;

    QPointer<SqlDataset> m_dataset;
    QString m_keyField;
    QList<Column> m_columns;
    bool m_autoColumns = true;
    GridFilter m_filter;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    struct FooterItem {
        QString field;
        bool count = false;
        QString label;
    };
    QList<FooterItem> m_footer;
    QHash<QString, QVariant> m_footerValues;
    QString m_layoutName;
    bool m_layoutRestored = false;
    QString m_groupField;
    bool m_applying = false;
    bool m_syncingRow = false;
    bool m_fit = false;
    bool m_reorderOnly = false;
    QStringList m_headerFields;   // the fields and header state before the model's last reset
    QByteArray m_headerState;
    bool m_headerCleared = true;     // the model had no fields since the header was last laid out
    bool m_filterBoxHiding = false;  // an empty filter box goes at the next turn of the event loop

    GridModel* m_model;
    QTableView* m_view;
    FilterHeader* m_header;
    GridFooter* m_footerWidget;
    QTreeView* m_tree;
    std::unique_ptr<GroupedRowsModel> m_groupModel;
    QStackedWidget* m_stack;
    QFrame* m_filterBox;
    QLabel* m_filterLabel;
    QFrame* m_groupBox;
    QComboBox* m_groupCombo;
    QPointer<QMenu> m_rowMenu;
};

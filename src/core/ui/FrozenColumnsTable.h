#pragma once
#include <QTableView>

// A table whose first columns stay at the left edge while the others scroll sideways. A second
// view over the same model and selection shows those columns on top of the table's left edge;
// it follows the table's rows, row heights, column widths and vertical scrolling, and keeps its
// columns after the model is reset or refilled.
class FrozenColumnsTable : public QTableView {
    Q_OBJECT
public:
    explicit FrozenColumnsTable(QWidget* parent = nullptr);

    // A header of one's own (setHorizontalHeader) is set before the model.
    void setModel(QAbstractItemModel* model) override;
    void setFrozenColumnCount(int count);
    int frozenColumnCount() const { return m_count; }
    // The view that shows the frozen columns (for tests and for styling).
    QTableView* frozenView() const { return m_frozen; }
    // Width the frozen columns cover at the table's left edge.
    int frozenWidth() const;

    // Brings a cell into view clear of the frozen columns (the cursor's moves come here too).
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private Q_SLOTS:
    void columnResized(int column, int oldSize, int size);
    void rowResized(int row, int oldSize, int size);

private:
    void updateFrozenColumns();
    void updateFrozenGeometry();
    // Scrolls sideways so that a column left of the frozen edge comes out from under it.
    void uncover(int column);

    QTableView* m_frozen;
    int m_count = 0;
};

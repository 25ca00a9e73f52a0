#pragma once
#include <QStyledItemDelegate>

// Paints the grid's plain text cells as the style's item view would, laying the text out once:
// the style measures each cell's text for its sub-rectangles before it lays it out again to draw
// it, which is most of a grid's paint after every reload. Cells with a check box, an icon or more
// than one line are left to the style.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

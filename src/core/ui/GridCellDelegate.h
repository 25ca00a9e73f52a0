#pragma once
#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QStyledItemDelegate>

// Paints the grid's plain text cells as the style's item view would, laying the text out once:
// the style measures each cell's text for its sub-rectangles before it lays it out again to draw
// it, which is most of a grid's paint after every reload. Cells with a check box, an icon or more
// than one line are left to the style. A text laid out once is kept for the next paint of the same
// text in a cell as wide (a reload, a scroll, the values a column repeats: dates, halls, times).
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Laid {
        QStaticText text;  // elided where the cell is too narrow
        int height = 0;    // of its line
    };
    const Laid* laidOut(const QStyleOptionViewItem& opt, int width) const;

    mutable QCache<QString, Laid> m_laid{4096};  // by font, text, width and alignment
    mutable QFont m_font;  // the font of the last cell painted, and its key
    mutable QString m_fontKey;
};

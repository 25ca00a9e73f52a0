/*
 * Paints single-line plain text cells by laying each text out once into a QStaticText, kept in a
 * cache, and drawing it between the style's item panel and its focus frame. paint() hands check
 * boxes, icons, wrapped, edited or multi-line cells to the base delegate. For every other cell it
 * works out the text rectangle and asks laidOut() for the prepared text. laidOut() builds its
 * cache key from the font's key, the text, the width, the alignment, the direction and the elide
 * mode. The last font seen and its key are kept so the key is recomputed when the font changes,
 * not for every cell.
 */
#include "GridCellDelegate.h"
#include <QApplication>
#include <QPainter>
#include <QTextLayout>
#include <QWidget>

namespace {

// The text's one line, as wide as the cell.
QTextLine layOut(QTextLayout& layout, const QTextOption& option, int width)
{
    layout.setTextOption(option);
    layout.beginLayout();
    // An invalid line is left unpositioned; callers check isValid() before they read its width or
    // height.
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    return line;
}

}

// Returns a pointer the cache owns; it stays valid until a later insert evicts it, and paint()
// uses it before any other lookup.
const GridCellDelegate::Laid* GridCellDelegate::laidOut(const QStyleOptionViewItem& opt, int width) const
{
    // Cells of another font (a bold row) keep their own texts beside those of the grid's font.
    if (opt.font != m_font || m_fontKey.isEmpty()) {
        m_font = opt.font;
        m_fontKey = opt.font.key();
    }
    // NUL separators keep the fields apart: text "1" at width 20 and text "12" at width 0 would
    // otherwise both join to "120".
    const QString key = m_fontKey + QChar(0) + opt.text + QChar(0) + QString::number(width) + QChar(0) + QString::number(int(opt.displayAlignment))
                        + QChar(0) + QString::number(int(opt.direction)) + QChar(0) + QString::number(int(opt.textElideMode));
    if (const Laid* laid = m_laid.object(key))
        return laid;
    // Laid out as the style lays a cell's text out: the font alone, the alignment in the option,
    // a text wider than the cell cut with an ellipsis first.
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    QTextLayout layout(opt.text, opt.font);
    QTextLine line = layOut(layout, textOption, width);
    QString text = opt.text;
    // The first layout measures the full text; only a text wider than the cell is elided and laid
    // out again, so the height comes from the line that is actually drawn. Example: a text 120 px
    // wide in an 80 px cell is cut to what fits in 80 px.
    if (line.isValid() && line.naturalTextWidth() > width) {
        text = QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, width);
        layout.setText(text);
        line = layOut(layout, textOption, width);
    }
    // The cache takes ownership at insert and deletes entries it evicts; with each insert costing
    // 1, it holds up to 4096 texts.
    auto* laid = new Laid;
    laid->text.setText(text);
    laid->text.setTextFormat(Qt::PlainText);
    laid->text.setTextOption(textOption);
    laid->text.setTextWidth(width);
    // Preparing with the cell's font now keeps drawStaticText from laying the text out again at
    // paint time.
    laid->text.prepare(QTransform(), opt.font);
    // The line height is rounded through QSizeF::toSize, so 15.6 becomes 16; with no valid line
    // the height is 0.
    laid->height = QSizeF(width, line.isValid() ? line.height() : 0).toSize().height();
    m_laid.insert(key, laid);
    return laid;
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The option is copied because initStyleOption fills in the text, font and features from the
    // index.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    constexpr auto special = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    // The original option goes to the base delegate, which runs its own initStyleOption.
    if ((opt.features & special) || (opt.state & QStyle::State_Editing) || opt.text.contains(QLatin1Char('\n'))) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // With a focus-frame margin metric of 2, the margin is 3, so a 100 px cell gives 94 px of text
    // width.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);

    const Laid* laid = laidOut(opt, textRect.width());

    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!opt.text.isEmpty()) {
        QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(opt.font);
        const QSize size(textRect.width(), laid->height);
        // Horizontal alignment is already applied inside the static text's own width, so only the
        // vertical offset comes from alignedRect, using the line's height.
        painter->drawStaticText(QPointF(textRect.x(), QStyle::alignedRect(opt.direction, opt.displayAlignment, size, textRect).top()), laid->text);
    }
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(opt);
        // The focus frame takes the rectangle the style reserves for an item's focus and the
        // highlight or window colour behind it.
        focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &opt, widget);
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        focus.backgroundColor = opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::Highlight : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}

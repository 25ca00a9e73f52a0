/*
 * Draws summary texts, keyed by field name, under the header's sections. The columnOf function
 * maps a field to a logical section. paintEvent places each text at that section's viewport
 * position shifted by m_left. No positions are stored; resizing, moving or re-laying out the
 * header only schedules a repaint.
 */
#include "GridFooter.h"
#include <QHeaderView>
#include <QPainter>
#include <QStyleOption>

GridFooter::GridFooter(QHeaderView* header, std::function<int(const QString&)> columnOf, QWidget* parent)
    : QWidget(parent), m_header(header), m_columnOf(std::move(columnOf))
{
    setObjectName(QStringLiteral("gridFooter"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto repaint = [this] { update(); };
    connect(header, &QHeaderView::sectionResized, this, repaint);
    connect(header, &QHeaderView::sectionMoved, this, repaint);
    connect(header, &QHeaderView::geometriesChanged, this, repaint);
}

void GridFooter::setLeftOffset(int x)
{
    // An unchanged offset skips the repaint.
    if (x == m_left)
        return;
    m_left = x;
    update();
}

void GridFooter::setText(const QString& field, const QString& text, Qt::Alignment align)
{
    // Setting a field again replaces its earlier text and alignment.
    m_items.insert(field, {text, align});
    update();
}

void GridFooter::clearTexts()
{
    // Entries and their alignments are kept; paintEvent skips the emptied texts.
    for (Item& i : m_items)
        i.text.clear();
    update();
}

// The height leaves room for the 2 px inset above and below each cell; for example, a font 16 px
// high gives a strip 24 px high.
QSize GridFooter::sizeHint() const { return {100, fontMetrics().height() + 8}; }

void GridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(0, 0, width(), 0);
    p.setPen(palette().color(QPalette::ButtonText));
    for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
        const int logical = m_columnOf(it.key());
        // Fields that map to no section, hidden sections and empty texts are skipped.
        if (logical < 0 || logical >= m_header->count() || m_header->isSectionHidden(logical) || it->text.isEmpty())
            continue;
        const QRect cell(m_left + m_header->sectionViewportPosition(logical), 2, m_header->sectionSize(logical), height() - 4);
        // A cell wholly outside the visible strip is not drawn.
        if (cell.right() < m_left || cell.left() > width())
            continue;
        p.save();
        // The clip keeps a cell scrolled past the left edge from drawing over the area left of
        // m_left.
        p.setClipRect(QRect(m_left, 0, width() - m_left, height()));
        p.drawRect(cell.adjusted(1, 0, -2, -1));
        // The text sits 4 px in from the left and 5 px in from the right of the box, elided to
        // fit.
        const QRect textRect = cell.adjusted(4, 0, -5, 0);
        p.drawText(textRect, int(it->align | Qt::AlignVCenter), fontMetrics().elidedText(it->text, Qt::ElideRight, textRect.width()));
        p.restore();
    }
}

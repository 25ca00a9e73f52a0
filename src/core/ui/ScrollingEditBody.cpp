#include "ScrollingEditBody.h"
#include <QLayout>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>

namespace ScrollingEditBody {

QBoxLayout* install(QWidget* window)
{
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(QStringLiteral("scrollBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The frame is no stop of its own: Tab and the window's first focus go to the boxes it holds.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The body follows the tab's size and scrolls once the tab is below the body's least size.
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("scrollBodyContents"));
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    return new QVBoxLayout(body);
}

QBoxLayout* buttonBarLayout(QWidget* window) { return qobject_cast<QBoxLayout*>(window->layout()); }

namespace {

// The widgets of a layout and its nested layouts, in their order.
void collect(QLayout* layout, QList<QWidget*>* out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget())
            out->append(w);
        else if (QLayout* inner = item->layout())
            collect(inner, out);
    }
}

// The last box of the body's tab chain that takes the focus now; nullptr when none does. A
// compound box (a spin box, an editable list) counts as itself, not as its inner edit. Qt moves
// nothing behind a disabled widget, and Tab skips those anyway.
QWidget* lastStopOf(QWidget* body)
{
    QWidget* last = nullptr;
    for (QWidget* w = body->nextInFocusChain(); w != body; w = w->nextInFocusChain()) {
        if (!body->isAncestorOf(w))
            continue;
        QWidget* stop = w->parentWidget() && w->parentWidget()->focusProxy() == w ? w->parentWidget() : w;
        if ((stop->focusPolicy() & Qt::TabFocus) && stop->isEnabled())
            last = stop;
    }
    return last;
}

}

void addButtonBar(QWidget* window, QLayout* bar)
{
    const int m = window->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    bar->setContentsMargins(m, m / 2, m, m / 2);
    buttonBarLayout(window)->addLayout(bar);
    // The buttons come after the boxes in the tab order, whenever a window made them: the window
    // opens in its first box and Tab from the last box reaches the bar.
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("scrollBody"), Qt::FindDirectChildrenOnly);
    QWidget* previous = scroll && scroll->widget() ? lastStopOf(scroll->widget()) : nullptr;
    if (!previous)
        return;
    QList<QWidget*> buttons;
    collect(bar, &buttons);
    for (QWidget* b : buttons) {
        QWidget::setTabOrder(previous, b);
        previous = b;
    }
}

}

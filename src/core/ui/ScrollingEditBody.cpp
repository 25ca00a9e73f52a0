#include "ScrollingEditBody.h"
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
    // The body follows the tab's size and scrolls once the tab is below the body's least size.
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("scrollBodyContents"));
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);
    return new QVBoxLayout(body);
}

QBoxLayout* buttonBarLayout(QWidget* window) { return qobject_cast<QBoxLayout*>(window->layout()); }

void addButtonBar(QWidget* window, QLayout* bar)
{
    const int m = window->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    bar->setContentsMargins(m, m / 2, m, m / 2);
    buttonBarLayout(window)->addLayout(bar);
}

}

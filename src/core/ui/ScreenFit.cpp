#include "ScreenFit.h"
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

QRect FitWithin(const QSize& wanted, const QSize& minimum, const QPoint& centre, const QRect& available, const QMargins& frame)
{
    const QRect room = available.marginsRemoved(frame);
    const QSize size = wanted.boundedTo(room.size()).expandedTo(minimum);
    QRect r(QPoint(centre.x() - size.width() / 2, centre.y() - size.height() / 2), size);
    // Right and bottom edges first, so that a window larger than the room keeps its top-left in view.
    r.moveLeft(std::max(room.left(), std::min(r.left(), room.right() - size.width() + 1)));
    r.moveTop(std::max(room.top(), std::min(r.top(), room.bottom() - size.height() + 1)));
    return r;
}

void FitToScreen(QWidget* window)
{
    if (!window || window->windowState() & Qt::WindowFullScreen)
        return;
    const QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : QApplication::activeWindow();
    if (parent == window)
        parent = nullptr;
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame the window manager draws: as known for this window, else as drawn around the one below
    // (a window manager tells a window's frame only once it shows it).
    window->winId();
    QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    if (frame.isNull() && parent && parent->isVisible()) {
        const QRect outer = parent->frameGeometry(), inner = parent->geometry();
        frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    }
    const QRect available = screen->availableGeometry();
    if (window->windowState() & Qt::WindowMaximized) {
        // Its size where no window manager maximizes it, and when it is restored.
        window->setGeometry(available.marginsRemoved(frame));
        return;
    }
    const QPoint centre = parent && parent->isVisible() ? parent->geometry().center() : available.center();
    window->ensurePolished();
    const QSize minimum = window->minimumSize().expandedTo(window->minimumSizeHint());
    // A window never resized would take its size hint when shown.
    const QSize wanted = window->testAttribute(Qt::WA_Resized) ? window->size() : window->sizeHint().expandedTo(minimum);
    window->setGeometry(FitWithin(wanted, minimum, centre, available, frame));
}

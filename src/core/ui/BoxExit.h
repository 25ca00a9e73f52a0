#pragma once
#include <QFocusEvent>

// Whether a box's focus-out means the user left it: a dialog, a drop-down or another window taking
// the focus does not leave the box, so its exit check must not run (it would warn in a loop).
inline bool leavesBox(const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    switch (static_cast<const QFocusEvent*>(event)->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

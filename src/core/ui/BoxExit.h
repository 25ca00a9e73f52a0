#pragma once
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

// A box's exit check (run when the user leaves the box) must never run on a window going away: a
// window being freed still moves the focus out of its boxes, and a check there would query the
// catalog and ask questions on a window half torn down.

// Marks a window about to be freed: no box inside it is left from now on. Whoever frees a window
// that may hold the focus (the frame freeing a tab) marks it first.
void markBeingFreed(QWidget* window);
bool beingFreed(const QWidget* box);

// Whether a box's focus-out means the user left it: a dialog, a drop-down or another window taking
// the focus does not leave the box, so its exit check must not run (it would warn in a loop); nor
// does a window being freed.
inline bool leavesBox(const QWidget* box, const QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    switch (static_cast<const QFocusEvent*>(event)->reason()) {
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return !beingFreed(box);
    }
}

// Runs exit (a member of window) when the box's editing is finished, only while window is whole:
// once its destructor has begun, its dynamic type is down to a base class of the type it was wired
// as (QDialog hides itself there, which moves the focus out of the box) and nothing of it may run.
template <typename Exit>
void onEditingFinished(QLineEdit* box, QObject* window, Exit exit)
{
    const QMetaObject* type = window->metaObject();
    QObject::connect(box, &QLineEdit::editingFinished, window, [box, window, type, exit] {
        if (window->metaObject()->inherits(type) && !beingFreed(box))
            exit();
    });
}

#include "EntrySelection.h"
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

bool fromPopupOrWindow(const QFocusEvent* event)
{
    return event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
}

}

EntrySelection::EntrySelection(QLineEdit* box, std::function<bool()> selectOnClick)
    : QObject(box), m_box(box), m_selectOnClick(std::move(selectOnClick))
{
}

EntrySelection* EntrySelection::install(QLineEdit* box, std::function<bool()> selectOnClick)
{
    auto* entry = new EntrySelection(box, std::move(selectOnClick));
    box->installEventFilter(entry);
    return entry;
}

// Seen before the box's own handlers, which keep a selection made here: a focus taken by Tab
// selects the text anyway, and a click that entered the box has placed its cursor by its release.
bool EntrySelection::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_box)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto* focus = static_cast<QFocusEvent*>(event);
        if (fromPopupOrWindow(focus) && m_away)
            break;
        m_away = false;
        m_selectOnRelease = false;
        if (focus->reason() == Qt::MouseFocusReason)
            m_selectOnRelease = !m_selectOnClick || m_selectOnClick();
        else
            m_box->selectAll();
        break;
    }
    case QEvent::FocusOut:
        m_away = fromPopupOrWindow(static_cast<QFocusEvent*>(event));
        break;
    case QEvent::MouseButtonRelease:
        if (m_selectOnRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !m_box->hasSelectedText())
            m_box->selectAll();
        m_selectOnRelease = false;
        break;
    default:
        break;
    }
    return false;
}

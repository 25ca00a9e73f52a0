/*
 * Hooks one shared event filter onto each line edit and plain-text edit inside a window at call
 * time; boxes added later are not watched. On focus-in the filter queues a zero-delay check. That
 * check selects the whole text if the box still has the focus and holds only blanks.
 */
#include "BlankBoxSelect.h"
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

namespace {

// Empty text is not counted as blanks: there is nothing to select.
bool onlyBlanks(const QString& text) { return !text.isEmpty() && text.trimmed().isEmpty(); }

class BlankSelector : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        // After the click that gave the focus has placed the cursor.
        QPointer<QObject> box = watched;
        QTimer::singleShot(0, this, [box] {
            if (auto* e = qobject_cast<QLineEdit*>(box.data()); e && e->hasFocus() && onlyBlanks(e->text()))
                e->selectAll();
            else if (auto* m = qobject_cast<QPlainTextEdit*>(box.data()); m && m->hasFocus() && onlyBlanks(m->toPlainText()))
                m->selectAll();
        });
        return false;
    }
};

}

void selectBlanksOnFocus(QWidget* window)
{
    auto* selector = new BlankSelector(window);
    for (QLineEdit* e : window->findChildren<QLineEdit*>())
        e->installEventFilter(selector);
    for (QPlainTextEdit* m : window->findChildren<QPlainTextEdit*>())
        m->installEventFilter(selector);
}

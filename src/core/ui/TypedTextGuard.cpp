#include "TypedTextGuard.h"
#include "core/db/SqlHelpers.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

void guardLine(QLineEdit* e)
{
    QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& text) {
        QString fixed = WithoutNul(text);
        if (!fixed.isEmpty() && fixed.back().isHighSurrogate())
            fixed.chop(1);
        if (fixed != text) {
            const int cursor = qMin(e->cursorPosition(), int(fixed.size()));
            e->setText(fixed);
            e->setCursorPosition(cursor);
        }
    });
}

template <class Edit>
void guardMemo(Edit* e)
{
    QObject::connect(e, &Edit::textChanged, e, [e] {
        const QString text = e->toPlainText();
        if (text.contains(QChar(0)))
            e->setPlainText(WithoutNul(text));
    });
}

// A box is guarded once, however often its window is styled.
bool firstTime(QObject* box)
{
    static const char* const Mark = "typedTextGuard";
    if (box->property(Mark).toBool())
        return false;
    box->setProperty(Mark, true);
    return true;
}

}

void TypedTextGuard::install(QWidget* window)
{
    if (!window)
        return;
    const auto lines = window->findChildren<QLineEdit*>();
    for (QLineEdit* e : lines)
        if (firstTime(e))
            guardLine(e);
    const auto memos = window->findChildren<QPlainTextEdit*>();
    for (QPlainTextEdit* e : memos)
        if (firstTime(e))
            guardMemo(e);
    const auto rich = window->findChildren<QTextEdit*>();
    for (QTextEdit* e : rich)
        if (!e->isReadOnly() && firstTime(e))
            guardMemo(e);
}

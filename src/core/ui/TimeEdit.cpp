#include "TimeEdit.h"
#include "EntrySelection.h"
#include "ShapeValidator.h"
#include "UnreadableBoxes.h"
#include "core/TimeOfDay.h"
#include <QKeyEvent>
#include <QRegularExpression>

namespace {

const QString UnreadableHint = QStringLiteral("geçersiz saat (SS:DD)");

}

TimeEdit::TimeEdit(QWidget* parent) : QLineEdit(parent)
{
    // Up to two digits of hours, a colon or a point, up to two digits of minutes ("1930" gets its
    // colon as it is typed).
    setValidator(new ShapeValidator(QStringLiteral("^\\d{0,2}([:.]\\d{0,2})?$"),
                                    [](const QString& t) { return parseTimeOfDay(t).isValid(); }, this));
    setPlaceholderText(QStringLiteral("SS:DD"));
    EntrySelection::install(this);
    connect(this, &QLineEdit::textChanged, this, &TimeEdit::markUnreadable);
}

QTime TimeEdit::time() const { return parseTimeOfDay(text()); }

void TimeEdit::setTime(const QTime& time)
{
    m_stored = QString();
    setText(timeOfDayText(time));
}

void TimeEdit::setStoredText(const QString& text)
{
    m_stored = text.isNull() ? QStringLiteral("") : text;
    setText(m_stored);
}

bool TimeEdit::isReadable() const { return showsStoredText() || text().trimmed().isEmpty() || time().isValid(); }

void TimeEdit::markUnreadable()
{
    // A time being typed is marked once it is whole ("25:99") or the box is left.
    static const QRegularExpression whole(QStringLiteral("^\\d{1,2}[:.]\\d{2}$"));
    UnreadableBoxes::mark(this, !isReadable() && (!hasFocus() || whole.match(text().trimmed()).hasMatch()), UnreadableHint);
}

void TimeEdit::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !isReadOnly() && !hasSelectedText() && typed.size() == 1 && typed[0].isDigit()
        && cursorPosition() == text().size()) {
        // Two digits of hours typed, the next digit begins the minutes.
        static const QRegularExpression hours(QStringLiteral("^\\d\\d$"));
        if (hours.match(text()).hasMatch()) {
            insert(QLatin1Char(':') + typed);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TimeEdit::focusOutEvent(QFocusEvent* event)
{
    // "9.5" stays for the clerk to mend; "9:30" is shown as "09:30".
    if (!showsStoredText() && time().isValid() && text() != timeOfDayText(time()))
        setText(timeOfDayText(time()));
    QLineEdit::focusOutEvent(event);
    markUnreadable();
}

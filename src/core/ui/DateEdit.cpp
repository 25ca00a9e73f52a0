#include "DateEdit.h"
#include "UnreadableBoxes.h"
#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// Esc in an open calendar closes only the calendar: the window's own Esc shortcut (close a list,
// cancel an editor) must not see the key first.
class CalendarEscape : public QObject {
public:
    explicit CalendarEscape(QWidget* popup) : QObject(popup), m_popup(popup) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        if (static_cast<QKeyEvent*>(e)->key() != Qt::Key_Escape)
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept(); // the key goes to the calendar as a key press, not to a shortcut
            return true;
        }
        m_popup->close();
        return true;
    }

private:
    QWidget* m_popup;
};

// Accepts the shape of a date while it is typed; a whole date (or nothing) is acceptable.
class DateTextValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        const QString t = input.trimmed();
        if (t.isEmpty())
            return Acceptable;
        static const QRegularExpression shape(QStringLiteral("^\\d{0,2}(\\.\\d{0,2}(\\.\\d{0,4})?)?$"));
        if (!shape.match(t).hasMatch())
            return Invalid;
        return DateEdit::parse(t).isValid() ? Acceptable : Intermediate;
    }
};

}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new DateTextValidator(this));
    setPlaceholderText(QStringLiteral("GG.AA.YYYY"));
    setMaxLength(10);
    m_calendarAction = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_calendarAction->setToolTip(QStringLiteral("Takvim"));
    connect(m_calendarAction, &QAction::triggered, this, &DateEdit::showCalendar);
    connect(this, &QLineEdit::textChanged, this, &DateEdit::onTextChanged);
}

QDate DateEdit::parse(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression whole(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const QRegularExpressionMatch m = whole.match(t);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
}

void DateEdit::setDate(const QDate& date)
{
    setText(date.isValid() ? date.toString(format()) : QString());
}

bool DateEdit::isReadable() const { return isEmpty() || hasDate(); }

void DateEdit::onTextChanged()
{
    const QDate d = date();
    // "31.02.2027" or a half-typed date is marked at once; a completed one clears the mark.
    static const QRegularExpression complete(QStringLiteral("^\\d{1,2}\\.\\d{1,2}\\.\\d{4}$"));
    UnreadableBoxes::mark(this, !isReadable() && (!hasFocus() || complete.match(text().trimmed()).hasMatch()),
                          QStringLiteral("geçersiz tarih (GG.AA.YYYY)"));
    if (d == m_last)
        return;
    m_last = d;
    Q_EMIT dateChanged(d);
}

void DateEdit::showCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    auto* popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    auto* calendar = new QCalendarWidget(popup);
    calendar->setLocale(QLocale(QLocale::Turkish));
    calendar->setGridVisible(true);
    if (hasDate())
        calendar->setSelectedDate(date());
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(calendar);
    connect(calendar, &QCalendarWidget::activated, this, [this, popup](const QDate& d) {
        setDate(d);
        popup->close();
    });
    connect(calendar, &QCalendarWidget::clicked, this, [this, popup](const QDate& d) {
        setDate(d);
        popup->close();
    });
    auto* escape = new CalendarEscape(popup);
    popup->installEventFilter(escape);
    for (QWidget* w : popup->findChildren<QWidget*>())
        w->installEventFilter(escape);
    popup->adjustSize();
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus();
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    UnreadableBoxes::mark(this, !isReadable(), QStringLiteral("geçersiz tarih (GG.AA.YYYY)"));
    // "5.3.2025" is shown as "05.03.2025" once the box is left.
    if (hasDate() && text() != date().toString(format()))
        setDate(date());
    QLineEdit::focusOutEvent(event);
}

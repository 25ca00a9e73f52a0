#include "DateEdit.h"
#include "EntrySelection.h"
#include "ShapeValidator.h"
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

}

DateEdit::DateEdit(QWidget* parent) : QLineEdit(parent)
{
    setValidator(new ShapeValidator(QStringLiteral("^\\d{0,2}(\\.\\d{0,2}(\\.\\d{0,4})?)?$"),
                                    [](const QString& t) { return parse(t).isValid(); }, this));
    m_entry = EntrySelection::install(this);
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
    // A date the window puts into the box the clerk is in (a new record's today) is typed over as a whole.
    if (hasFocus() && !m_entry->awayInAnotherWindow())
        selectAll();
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
    const QString typed = event->text();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && !isReadOnly() && typed.size() == 1
        && ((typed[0] >= QLatin1Char('0') && typed[0] <= QLatin1Char('9')) || typed[0] == QLatin1Char('.'))
        && typeDateKey(typed[0]))
        return;
    QLineEdit::keyPressEvent(event);
}

bool DateEdit::typeDateKey(QChar typed)
{
    if (hasSelectedText())
        return false;   // the selection is replaced as the box types
    const QChar point(QLatin1Char('.'));
    const QString t = text();
    int at = cursorPosition();
    static const QRegularExpression full(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$"));
    if (full.match(t).hasMatch()) {
        if (at >= t.size())
            return true;   // a full date takes nothing at its end
        if (typed == point) {
            // A point just stepped over is taken as typed; elsewhere it moves on to the next part.
            if (at > 0 && t[at - 1] == point)
                return true;
            const int next = int(t.indexOf(point, at));
            if (next >= 0)
                setCursorPosition(next + 1);
            return true;
        }
        if (t[at] == point)
            ++at;
        setSelection(at, 1);
        insert(QString(typed));
        at = cursorPosition();
        if (at < text().size() && text()[at] == point)
            setCursorPosition(at + 1);
        return true;
    }
    // "1612" typed on at the end reads "16.12": a day or month of two digits ends there.
    static const QRegularExpression finishedPart(QStringLiteral("^\\d\\d(\\.\\d\\d)?$"));
    if (typed != point && at == t.size() && finishedPart.match(t).hasMatch()) {
        insert(QString(point) + typed);
        return true;
    }
    return false;
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    UnreadableBoxes::mark(this, !isReadable(), QStringLiteral("geçersiz tarih (GG.AA.YYYY)"));
    // "5.3.2025" is shown as "05.03.2025" once the box is left.
    if (hasDate() && text() != date().toString(format()))
        setDate(date());
    QLineEdit::focusOutEvent(event);
}

#pragma once
#include <QDate>
#include <QLineEdit>

class EntrySelection;
class QAction;

// A date box that may stay empty: "DD.MM.YYYY" typed or picked from a calendar (its button,
// F4 or Alt+Down). Only digits and points in that shape are accepted; an empty or unfinished
// box has no date. A date that cannot be read ("31.02.2027") is marked at once (UnreadableBoxes).
// A box entered by Tab, by a click or by the program selects its text, so that "16122026" or
// "16.12.2026" typed at once replaces the date; the points of a day and month typed without them
// come by themselves. In a full box a digit is typed over the one at the cursor and the cursor
// steps over the points, as in a masked box.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    static QString format() { return QStringLiteral("dd.MM.yyyy"); }
    // Reads "5.3.2025" or "05.03.2025"; a null date for anything else.
    static QDate parse(const QString& text);

    QDate date() const { return parse(text()); }
    bool hasDate() const { return date().isValid(); }
    bool isEmpty() const { return text().trimmed().isEmpty(); }
    // Empty or a whole date; an impossible or unfinished date is not (and is marked in the box).
    bool isReadable() const;
    // A null date empties the box.
    void setDate(const QDate& date);

    void showCalendar();

Q_SIGNALS:
    // Whenever the box's date changes, typed, picked or set (a null date when it has none).
    void dateChanged(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextChanged();
    // Types a digit or a point where the box's own typing would not do: over a full date, or a
    // point after a finished day or month. False leaves the key to the box.
    bool typeDateKey(QChar typed);
    EntrySelection* m_entry;
    QDate m_last;
    QAction* m_calendarAction;
};

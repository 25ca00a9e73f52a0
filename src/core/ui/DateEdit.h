#pragma once
#include <QDate>
#include <QLineEdit>

class QAction;

// A date box that may stay empty: "DD.MM.YYYY" typed or picked from a calendar (its button,
// F4 or Alt+Down). Only digits and points in that shape are accepted; an empty or unfinished
// box has no date. A date that cannot be read ("31.02.2027") is marked at once (UnreadableBoxes).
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
    QDate m_last;
    QAction* m_calendarAction;
};

#pragma once
#include <QLineEdit>
#include <QTime>

// A time box, hours and minutes: "19:30", or "1930" typed as digits (the colon comes by itself), or
// "19.30". Left, a readable time is shown as "HH:MM"; a time that cannot be (25:00, 19:75) is marked
// (UnreadableBoxes). A text the box was given as stored is shown as it is, unmarked, until it is
// changed. Entered afresh, the box selects its text, so that typing replaces it.
class TimeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TimeEdit(QWidget* parent = nullptr);

    QTime time() const;
    // "HH:MM", or an empty box for an invalid time.
    void setTime(const QTime& time);
    // A text as a record holds it, shown as it stands; it is checked only once it is changed.
    void setStoredText(const QString& text);
    // The box still shows the text setStoredText gave it.
    bool showsStoredText() const { return !m_stored.isNull() && text() == m_stored; }
    // Empty, or a time; a stored text left as it is counts too.
    bool isReadable() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void markUnreadable();
    QString m_stored;
};

#pragma once
#include <QLineEdit>
#include <optional>

// A box for a whole number (guest counts) or an amount (prices, fees), typed the Turkish way
// ("1.234,50", or "350.5" with a decimal point). Only digits, points, a comma and a leading minus get
// in; an empty box counts as 0. Text that cannot be read is marked at once (UnreadableBoxes).
// Amounts are shown grouped with two decimals once the box is left or set; a box may keep more
// decimals than it shows (a voucher's amounts keep four and show two). A rate box keeps and shows
// four decimals and reads a lone point as the decimal point ("38.123" is 38,123; parseRate).
// A number that no column holds (more than fourteen whole digits; a count past an int) does not get
// in: the typing is refused with a message naming the box. A box never shows "inf": a value that is
// no finite number shows "?" and is marked.
// Entered by Tab, by the program or by a click, a box selects its text so that typing replaces it; a
// click into a value the user typed places the cursor instead.
class AmountBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Count, Amount, Rate };
    explicit AmountBox(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // True when the text reads as a number of the box's kind (an empty box does).
    bool isValid() const;
    // The number in the box; 0 when empty or unreadable.
    double value() const;
    int count() const;
    void setValue(double value);
    // Decimals the value keeps and the text shows (amounts only; 2 and 2 by default).
    void setDecimals(int kept, int shown);
    // Shows readable typed text in the box's format ("38.123" as "38,1230"), as leaving the box does;
    // the text still counts as typed.
    void reformat();
    // True when the text is not the one code last set: the user typed or changed it since.
    bool isTyped() const { return m_typed || text() != m_setText; }
    // The field's name in messages ("Fiyat 1"); the buddy label's text when not set.
    void setCaption(const QString& caption);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class NumberTextValidator;
    NumberTextValidator* m_validator = nullptr;
    bool m_settingValue = false;   // text set by code: never refused aloud
    bool m_toldTooLarge = false;   // said once while in the box
    QString shownText(double value) const;
    std::optional<double> parse(const QString& text) const;
    Kind m_kind;
    int m_kept = 2, m_shown = 2;
    // The value last set, while the text still shows it: kept decimals the text does not show.
    double m_exact = 0;
    QString m_exactText;
    // The text setValue wrote, and whether the user edited the box since (a reformat on leaving
    // the box keeps that).
    QString m_setText;
    bool m_typed = false;
};

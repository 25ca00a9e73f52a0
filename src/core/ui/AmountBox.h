#pragma once
#include <QLineEdit>

// A box for a whole number (guest counts) or an amount (prices, fees), typed the Turkish way
// ("1.234,50"). Only digits, points, a comma and a leading minus get in; an empty box counts as 0.
// Amounts are shown grouped with two decimals once the box is left or set.
class AmountBox : public QLineEdit {
    Q_OBJECT
public:
    enum class Kind { Count, Amount };
    explicit AmountBox(Kind kind, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    // True when the text reads as a number of the box's kind (an empty box does).
    bool isValid() const;
    // The number in the box; 0 when empty or unreadable.
    double value() const;
    int count() const;
    void setValue(double value);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    Kind m_kind;
};

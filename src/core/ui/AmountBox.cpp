#include "core/ui/AmountBox.h"
#include "core/Amounts.h"
#include <QRegularExpression>
#include <QValidator>
#include <cmath>

namespace {

class NumberTextValidator : public QValidator {
public:
    NumberTextValidator(AmountBox::Kind kind, QObject* parent) : QValidator(parent), m_kind(kind) {}
    State validate(QString& input, int&) const override
    {
        static const QRegularExpression amount(QStringLiteral("^-?[0-9.]*(,[0-9]*)?$"));
        static const QRegularExpression count(QStringLiteral("^-?[0-9.]*$"));
        const QString t = input.trimmed();
        if (!(m_kind == AmountBox::Kind::Count ? count : amount).match(t).hasMatch())
            return Invalid;
        const bool readable = m_kind == AmountBox::Kind::Count ? parseCount(t).has_value() : parseAmount(t).has_value();
        return readable ? Acceptable : Intermediate;
    }

private:
    AmountBox::Kind m_kind;
};

}

AmountBox::AmountBox(Kind kind, QWidget* parent) : QLineEdit(parent), m_kind(kind)
{
    setValidator(new NumberTextValidator(kind, this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(0);
}

bool AmountBox::isValid() const
{
    return m_kind == Kind::Count ? parseCount(text()).has_value() : parseAmount(text()).has_value();
}

double AmountBox::value() const
{
    if (m_kind == Kind::Count)
        return parseCount(text()).value_or(0);
    return parseAmount(text()).value_or(0.0);
}

int AmountBox::count() const { return parseCount(text()).value_or(int(std::lround(value()))); }

void AmountBox::setValue(double value)
{
    setText(m_kind == Kind::Count ? QString::number(std::llround(value)) : formatAmount(value));
}

void AmountBox::focusOutEvent(QFocusEvent* event)
{
    if (m_kind == Kind::Amount && isValid() && !text().trimmed().isEmpty())
        setText(formatAmount(value()));
    QLineEdit::focusOutEvent(event);
}

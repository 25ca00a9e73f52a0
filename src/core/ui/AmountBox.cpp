#include "core/ui/AmountBox.h"
#include "core/Amounts.h"
#include "UnreadableBoxes.h"
#include <QLocale>
#include <QRegularExpression>
#include <QValidator>
#include <cmath>

namespace {

std::optional<double> parseAs(AmountBox::Kind kind, const QString& text)
{
    switch (kind) {
    case AmountBox::Kind::Count:
        if (const auto n = parseCount(text))
            return double(*n);
        return std::nullopt;
    case AmountBox::Kind::Rate:
        return parseRate(text);
    case AmountBox::Kind::Amount:
        break;
    }
    return parseAmount(text);
}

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
        return parseAs(m_kind, t).has_value() ? Acceptable : Intermediate;
    }

private:
    AmountBox::Kind m_kind;
};

QString unreadableHint(AmountBox::Kind kind)
{
    switch (kind) {
    case AmountBox::Kind::Count:
        return QStringLiteral("okunamayan sayı (tam sayı girin)");
    case AmountBox::Kind::Rate:
        return QStringLiteral("okunamayan kur (ör. 38,1234 ya da 38.1234)");
    case AmountBox::Kind::Amount:
        break;
    }
    return QStringLiteral("okunamayan tutar (ör. 1.250,75)");
}

}

AmountBox::AmountBox(Kind kind, QWidget* parent) : QLineEdit(parent), m_kind(kind)
{
    setValidator(new NumberTextValidator(kind, this));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // What the user types is the value; only a value set by code keeps its hidden decimals.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_exactText = QString();
        m_typed = true;
    });
    if (kind == Kind::Rate)
        m_kept = m_shown = 4;
    setValue(0);
    // Unreadable text is marked as it is typed, never taken as 0 without a word.
    connect(this, &QLineEdit::textChanged, this, [this] { UnreadableBoxes::mark(this, !isValid(), unreadableHint(m_kind)); });
}

void AmountBox::setCaption(const QString& caption) { UnreadableBoxes::setCaption(this, caption); }

std::optional<double> AmountBox::parse(const QString& text) const { return parseAs(m_kind, text); }

bool AmountBox::isValid() const { return parse(text()).has_value(); }

double AmountBox::value() const
{
    if (m_kind == Kind::Count)
        return parseCount(text()).value_or(0);
    if (!m_exactText.isNull() && text() == m_exactText)
        return m_exact;
    return roundAmount(parse(text()).value_or(0.0), m_kept);
}

int AmountBox::count() const { return parseCount(text()).value_or(int(std::lround(value()))); }

void AmountBox::setDecimals(int kept, int shown)
{
    const double v = value();
    m_kept = kept;
    m_shown = shown;
    setValue(v);
}

QString AmountBox::shownText(double value) const
{
    return m_shown == 2 ? formatAmount(value) : QLocale(QLocale::Turkish, QLocale::Turkey).toString(roundAmount(value, m_shown), 'f', m_shown);
}

void AmountBox::setValue(double value)
{
    m_typed = false;
    if (m_kind == Kind::Count) {
        m_exactText = QString();
        setText(QString::number(std::llround(value)));
    } else {
        m_exact = roundAmount(value, m_kept);
        m_exactText = shownText(m_exact);
        setText(m_exactText);
    }
    m_setText = text();
}

void AmountBox::reformat()
{
    if (m_kind == Kind::Count || !isValid() || text().trimmed().isEmpty())
        return;
    const bool typed = isTyped();
    setValue(value());
    m_typed = typed;
}

void AmountBox::focusOutEvent(QFocusEvent* event)
{
    reformat();
    QLineEdit::focusOutEvent(event);
}

#include "core/ui/AmountBox.h"
#include "core/Amounts.h"
#include "core/Prompter.h"
#include "EntrySelection.h"
#include "UnreadableBoxes.h"
#include <QFocusEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QValidator>
#include <cmath>

namespace {

NumberReading readAs(AmountBox::Kind kind, const QString& text)
{
    switch (kind) {
    case AmountBox::Kind::Count:
        return readCountText(text);
    case AmountBox::Kind::Rate:
        return readRateText(text);
    case AmountBox::Kind::Amount:
        break;
    }
    return readAmountText(text);
}

std::optional<double> parseAs(AmountBox::Kind kind, const QString& text) { return readAs(kind, text).value; }

}

// Digits, points, a comma and a minus in the shape of a number get in; a number no column holds
// does not (the box says so once the typing is refused).
class AmountBox::NumberTextValidator : public QValidator {
public:
    NumberTextValidator(AmountBox::Kind kind, QObject* parent) : QValidator(parent), m_kind(kind) {}
    State validate(QString& input, int&) const override
    {
        static const QRegularExpression amount(QStringLiteral("^-?[0-9.]*(,[0-9]*)?$"));
        static const QRegularExpression count(QStringLiteral("^-?[0-9.]*$"));
        const QString t = input.trimmed();
        m_refusedTooLarge = false;
        if (!(m_kind == AmountBox::Kind::Count ? count : amount).match(t).hasMatch())
            return Invalid;
        const NumberReading r = readAs(m_kind, t);
        if (r.tooLarge) {
            m_refusedTooLarge = true;
            return Invalid;
        }
        return r.value.has_value() ? Acceptable : Intermediate;
    }
    // The last text refused was a number too large for the box's column.
    bool refusedTooLarge() const { return m_refusedTooLarge; }

private:
    AmountBox::Kind m_kind;
    mutable bool m_refusedTooLarge = false;
};

namespace {

QString tooLargeHint(AmountBox::Kind kind)
{
    return kind == AmountBox::Kind::Count ? QStringLiteral("en çok 2.147.483.647 girilebilir") : AmountTooLargeHint;
}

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
    m_validator = new NumberTextValidator(kind, this);
    setValidator(m_validator);
    // Typing or pasting past what the column holds is refused, and said once while in the box.
    connect(this, &QLineEdit::inputRejected, this, [this] {
        if (m_settingValue || !m_validator->refusedTooLarge() || m_toldTooLarge)
            return;
        m_toldTooLarge = true;
        Prompter::instance().warning(UnreadableBoxes::caption(this) + QStringLiteral(": ") + tooLargeHint(m_kind) + QLatin1Char('.'));
    });
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A default, a zero or a value the program wrote is typed over, also when clicked into; a value
    // the user typed is corrected where the click puts the cursor.
    EntrySelection::install(this, [this] { return !isTyped() || value() == 0; });
    // What the user types is the value; only a value set by code keeps its hidden decimals.
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_exactText = QString();
        m_typed = true;
    });
    if (kind == Kind::Rate)
        m_kept = m_shown = 4;
    setValue(0);
    // Unreadable text is marked as it is typed, never taken as 0 without a word.
    connect(this, &QLineEdit::textChanged, this, [this] {
        const NumberReading r = readAs(m_kind, text());
        UnreadableBoxes::mark(this, !isValid(), r.tooLarge ? tooLargeHint(m_kind) : unreadableHint(m_kind));
    });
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
    const QScopedValueRollback setting(m_settingValue, true);
    if (!std::isfinite(value)) {
        // No number to show: the box is marked and refuses a save rather than pass for 0.
        m_exactText = QString();
        setText(QStringLiteral("?"));
    } else if (m_kind == Kind::Count) {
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

void AmountBox::focusInEvent(QFocusEvent* event)
{
    // Back from the message the box showed, it does not say it again.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        m_toldTooLarge = false;
    QLineEdit::focusInEvent(event);
}

void AmountBox::focusOutEvent(QFocusEvent* event)
{
    reformat();
    QLineEdit::focusOutEvent(event);
}

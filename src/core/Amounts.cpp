#include "core/Amounts.h"
#include "core/db/SqlHelpers.h"
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

const QLocale& turkish()
{
    static const QLocale l(QLocale::Turkish);
    return l;
}

// Digits with optional thousand points, an optional decimal comma and a leading minus; no exponent.
bool looksLikeAmount(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9.]*(,[0-9]*)?$"));
    return re.match(t).hasMatch() && t.contains(QRegularExpression(QStringLiteral("[0-9]")));
}

// Users type "350.5" or "350.50" meaning a decimal point: one point followed by one or two digits
// at the end, and no comma. "1.250" keeps the point between thousands.
bool hasDecimalPoint(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]+\\.[0-9]{1,2}$"));
    return re.match(t).hasMatch();
}

// Thousand points, where there are any, stand every three digits: "1.250.000" but not "12.50.0".
bool pointsGroupThousands(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^-?[0-9]{1,3}(\\.[0-9]{3})+(,[0-9]*)?$"));
    return !t.contains(QLatin1Char('.')) || re.match(t).hasMatch();
}

}

namespace {

// Digits of the whole part, without points between thousands and leading zeros.
int wholeDigits(QString whole)
{
    whole.remove(QLatin1Char('-'));
    whole.remove(QLatin1Char('.'));
    int i = 0;
    while (i < whole.size() && whole[i] == QLatin1Char('0'))
        ++i;
    return int(whole.size()) - i;
}

// A number read from text that was shaped as one: too large when no column holds it.
NumberReading inColumn(double value, bool read)
{
    if (!read)
        return {};
    if (!fitsAmountColumn(value))
        return {std::nullopt, true};
    return {value, false};
}

constexpr int AmountWholeDigits = 14;

}

NumberReading readAmountText(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return {0.0, false};
    if (hasDecimalPoint(t))
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (!looksLikeAmount(t) || !pointsGroupThousands(t))
        return {};
    if (wholeDigits(t.section(QLatin1Char(','), 0, 0)) > AmountWholeDigits)
        return {std::nullopt, true};
    bool ok = false;
    const double v = turkish().toDouble(t, &ok);
    return inColumn(v, ok);
}

NumberReading readRateText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.contains(QLatin1Char(',')))
        return readAmountText(t);
    static const QRegularExpression pointed(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (t.isEmpty())
        return {0.0, false};
    if (!pointed.match(t).hasMatch())
        return {};
    if (wholeDigits(t.section(QLatin1Char('.'), 0, 0)) > AmountWholeDigits)
        return {std::nullopt, true};
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return inColumn(v, ok);
}

NumberReading readCountText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {0.0, false};
    if (!looksLikeAmount(t) || t.contains(QLatin1Char(',')) || !pointsGroupThousands(t))
        return {};
    bool ok = false;
    const int v = turkish().toInt(t, &ok);
    if (ok)
        return {double(v), false};
    // Digits that an int column cannot take.
    return {std::nullopt, wholeDigits(t) > 9};
}

std::optional<double> parseAmount(const QString& text) { return readAmountText(text).value; }

std::optional<double> parseRate(const QString& text) { return readRateText(text).value; }

std::optional<int> parseCount(const QString& text)
{
    const auto v = readCountText(text).value;
    return v ? std::optional<int>(int(*v)) : std::nullopt;
}

bool fitsAmountColumn(double value) { return std::isfinite(value) && std::fabs(value) < AmountColumnLimit; }

QString AmountTooLargeMessage(const QString& caption)
{
    return caption + QStringLiteral(": ") + AmountTooLargeHint + QLatin1Char('.');
}

QString formatAmount(double value) { return turkish().toString(roundAmount(value), 'f', 2); }

QString plainAmountText(double value)
{
    QString s = QString::number(roundAmount(value, 4), 'f', 4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s;
}

double roundAmount(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // Past 2^52 a double has no fraction left to round: so large a value, or no number, stays as it is.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0)
        return value;
    // Two units in the last place away from zero lift values such as 1.005 (stored as 1.00499...)
    // over the half; below 2^50 that is less than a quarter, so no whole value moves.
    double nudged = scaled;
    if (std::fabs(scaled) < 1125899906842624.0) {
        const double away = scaled < 0 ? -HUGE_VAL : HUGE_VAL;
        nudged = std::nextafter(std::nextafter(scaled, away), away);
    }
    const double r = std::round(nudged) / scale;
    return r == 0.0 ? 0.0 : r;
}

QString BalanceTooLargeMessage(const QString& customerCode)
{
    return QStringLiteral("\"%1\" kodlu carinin bakiyesi hesaplanamadı: tutarlarının toplamı bakiye sütununa sığmıyor "
                          "(en çok 14 basamak). Kasa fişlerinin ve kartın tutarlarını denetleyin.")
        .arg(StorableText(customerCode));
}

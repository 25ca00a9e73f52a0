#include "core/Amounts.h"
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

std::optional<double> parseAmount(const QString& text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    if (hasDecimalPoint(t))
        t.replace(QLatin1Char('.'), QLatin1Char(','));
    if (!looksLikeAmount(t) || !pointsGroupThousands(t))
        return std::nullopt;
    bool ok = false;
    const double v = turkish().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> parseRate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.contains(QLatin1Char(',')))
        return parseAmount(t);
    static const QRegularExpression pointed(QStringLiteral("^-?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (t.isEmpty())
        return 0.0;
    if (!pointed.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> parseCount(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0;
    if (!looksLikeAmount(t) || t.contains(QLatin1Char(',')) || !pointsGroupThousands(t))
        return std::nullopt;
    bool ok = false;
    const int v = turkish().toInt(t, &ok);
    if (!ok)
        return std::nullopt;
    return v;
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
    // The relative nudge lifts values such as 1.005 (stored as 1.00499...) over the half.
    const double r = std::round(value * scale * (1.0 + 1e-12)) / scale;
    return r == 0.0 ? 0.0 : r;
}

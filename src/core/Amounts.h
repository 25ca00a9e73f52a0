#pragma once
#include <QString>
#include <optional>

// Amounts and counts as users type them into the editor: Turkish format, a decimal comma and an
// optional point between thousands ("1.234,50", "1234,5"); a single point before one or two final
// digits is taken as a decimal point, as users type it ("350.5", "350.50"), while "1.250" stays a
// thousand two hundred fifty. An empty text counts as 0; anything else ("abc", "1e5", "1.2.3",
// "12.345,6,7") is rejected, never read as 0.
// An amount no amount column holds (below) is rejected too.
std::optional<double> parseAmount(const QString& text);
// An exchange rate as typed into a box that keeps four decimals: without a comma a single point is
// the decimal point ("38.123" is thirty-eight and a bit, not thirty-eight thousand); with a comma the
// text reads as an amount ("1.000,5"). Empty counts as 0; "1.2.3", "1e5" and "abc" are rejected.
std::optional<double> parseRate(const QString& text);
// A whole number ("1.200" is twelve hundred); "12,5" is rejected, and so is one past an int column.
std::optional<int> parseCount(const QString& text);

// A text as an amount, rate or count box reads it: its value, or none; tooLarge tells a number
// that no column holds from a text that is no number (yet).
struct NumberReading {
    std::optional<double> value;
    bool tooLarge = false;
};
NumberReading readAmountText(const QString& text);
NumberReading readRateText(const QString& text);
NumberReading readCountText(const QString& text);

// The amount columns are numeric(18,4): fourteen whole digits. A value at or above 10^14 in size,
// or one that is no finite number, fits none of them and is never written.
constexpr double AmountColumnLimit = 1e14;
bool fitsAmountColumn(double value);
inline const QString AmountTooLargeHint = QStringLiteral("en çok 14 basamaklı bir tutar girilebilir");
// "Tutar TL: en çok 14 basamaklı bir tutar girilebilir."
QString AmountTooLargeMessage(const QString& caption);
// A customer's balance or a booking's received amount that sums up past the columns.
QString BalanceTooLargeMessage(const QString& customerCode);
inline const QString ReceivedTooLargeMessage =
    QStringLiteral("Rezervasyonun alınan tutarı hesaplanamadı: kasa fişlerinin toplamı sütuna sığmıyor (en çok 14 basamak). "
                   "Kasa fişlerinin tutarlarını denetleyin.");

// An amount as the currency boxes show it: grouped, two decimals ("1.234,50", "-0,50").
QString formatAmount(double value);
// An amount as plain text: no grouping, a decimal comma, at most four decimals, no trailing zeros
// ("1234,5", "250", "-3,1416").
QString plainAmountText(double value);

// Rounds half away from zero to the given decimals, forgiving binary noise (1.005 -> 1.01). A value
// too large to carry decimals, or no finite number, comes back as it is.
double roundAmount(double value, int decimals = 2);

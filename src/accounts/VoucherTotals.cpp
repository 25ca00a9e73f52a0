/*
 * Converts one cash voucher's three typed amounts into its customer's currency, and builds the
 * save's warning for missing or impossible data. CheckVoucherFields first asks neededRates which
 * rates the non-zero amounts would use, warns for each such rate not above 0, then runs cari_yaz
 * and warns when its rounded total fits no amount column. Every conversion goes through TL: a USD
 * or EURO amount is multiplied by its rate, and a TL value is divided by the target currency's
 * rate.
 */
#include "accounts/VoucherTotals.h"
#include "core/Amounts.h"
#include <cmath>

namespace {

struct NeededRates {
    bool usd = false, euro = false;
};

// Which rates the non-zero amounts need to be converted into the currency.
NeededRates neededRates(const QString& currency, const VoucherAmounts& a)
{
    NeededRates n;
    // For a USD customer a EURO amount is first multiplied by the EURO rate, then divided by the
    // USD rate, so it needs both rates. Example: currency "USD", euro 10, tl 0 gives usd and euro
    // both true.
    if (currency == QLatin1String("TL")) {
        n.usd = a.usd != 0;
        n.euro = a.euro != 0;
    } else if (currency == QLatin1String("USD")) {
        n.usd = a.tl != 0 || a.euro != 0;
        n.euro = a.euro != 0;
    } else if (currency == QLatin1String("EURO")) {
        n.euro = a.tl != 0 || a.usd != 0;
        n.usd = a.usd != 0;
    }
    return n;
}

// amount × rate, 0 when the amount is 0.
double times(double amount, double rate) { return amount == 0 ? 0 : amount * rate; }
// value / rate, 0 when the value is 0 or the rate cannot divide.
double over(double value, double rate) { return value == 0 || rate == 0 ? 0 : value / rate; }

bool validCurrency(const QString& c)
{
    return c == QLatin1String("TL") || c == QLatin1String("USD") || c == QLatin1String("EURO");
}

}

// Example: 1.23456 becomes 1.2346, the four places the columns keep.
double roundToColumn(double value) { return roundAmount(value, 4); }

std::optional<CustomerTotals> cari_yaz(const QString& currency, const VoucherAmounts& a, const VoucherRates& r)
{
    CustomerTotals t;
    // Example: currency "TL", tl 100, usd 10 at rate 30, euro 0 gives 100 + 300 + 0 = 400 in t.tl,
    // while t.usd and t.euro stay 0.
    if (currency == QLatin1String("TL"))
        t.tl = a.tl + times(a.usd, r.usd) + times(a.euro, r.euro);
    else if (currency == QLatin1String("USD"))
        t.usd = a.usd + over(a.tl, r.usd) + over(times(a.euro, r.euro), r.usd);
    else if (currency == QLatin1String("EURO"))
        t.euro = a.euro + over(a.tl, r.euro) + over(times(a.usd, r.usd), r.euro);
    else
        return std::nullopt;
    t.tl = roundToColumn(t.tl);
    t.usd = roundToColumn(t.usd);
    t.euro = roundToColumn(t.euro);
    return t;
}

QString CheckVoucherFields(const QString& customerCode, const QString& bookingNo, const QString& currency,
                           const VoucherAmounts& amounts, const VoucherRates& rates)
{
    QString m;
    if (customerCode.isEmpty())
        m += QStringLiteral("-Kodu Girin");
    if (bookingNo.isEmpty())
        m += QStringLiteral("-Rez.No. Girin");
    // An unknown currency ends the checks here, since there is no rate to require and cari_yaz
    // would give no total.
    if (!validCurrency(currency)) {
        m += QStringLiteral("-Para Birimi Girin");
        return m;
    }
    const NeededRates n = neededRates(currency, amounts);
    // Written as a negation so that a rate that is not a number is also reported as missing.
    if (n.usd && !(rates.usd > 0))
        m += QStringLiteral("-USD Kuru Girin");
    if (n.euro && !(rates.euro > 0))
        m += QStringLiteral("-EURO Kuru Girin");
    // A term whose rate is missing adds 0, so the size check sees only the part that can be
    // converted.
    if (const auto t = cari_yaz(currency, amounts, rates))
        if (!fitsAmountColumn(t->tl) || !fitsAmountColumn(t->usd) || !fitsAmountColumn(t->euro))
            m += QLatin1Char('-') + AmountTooLargeMessage(TotalsCaption);
    return m;
}

#pragma once
#include <QString>
#include <optional>

// The money of one cash voucher: what was typed in each currency and the two rates it was taken at.
struct VoucherAmounts {
    double tl = 0, usd = 0, euro = 0;
};
struct VoucherRates {
    double usd = 0, euro = 0;
};
// The voucher's total in the customer's currency: only the column of that currency is non-zero.
struct CustomerTotals {
    double tl = 0, usd = 0, euro = 0;
    bool operator==(const CustomerTotals&) const = default;
};

// The customer-currency total ("TL", "USD" or "EURO"); nullopt for any other currency text, which
// leaves the totals as they are. A term whose amount is 0 adds 0 whatever its rate; a term that
// would divide by a rate of 0 adds 0 as well (the save refuses such a voucher), so the total is
// always a finite number, rounded to the four places the columns keep.
std::optional<CustomerTotals> cari_yaz(const QString& currency, const VoucherAmounts& amounts, const VoucherRates& rates);

// The warning of the save for missing data, or an empty text: "-Kodu Girin", "-Rez.No. Girin",
// then "-Para Birimi Girin" for an unknown currency and "-USD Kuru Girin" / "-EURO Kuru Girin"
// when a non-zero amount needs that rate and it is not above 0, and last a customer-currency total
// that no amount column holds (AmountTooLargeMessage of TotalsCaption); joined without separator.
QString CheckVoucherFields(const QString& customerCode, const QString& bookingNo, const QString& currency,
                           const VoucherAmounts& amounts, const VoucherRates& rates);

// Rounds half away from zero to the four decimals of the amount columns; a value past them stays as
// it is, for the save to refuse.
double roundToColumn(double value);

inline const QString TotalsCaption = QStringLiteral("Cari Hesaba Yazılan Tutar");

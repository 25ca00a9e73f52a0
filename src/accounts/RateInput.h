#pragma once
#include <QList>
#include <QString>
#include <optional>

// Exchange rates as clerks type them (the voucher's rates, the daily and the default rates) and as
// the rate page gives them. A rate is 0 (no rate; a voucher that needs it is refused) or lies
// between MinRate and MaxRate lira; anything else is a slip of the keyboard or a broken page.

enum class RateCurrency { Usd, Euro };

constexpr double MinRate = 0.0001;
constexpr double MaxRate = 1000;

// 0, or between MinRate and MaxRate.
bool RateInRange(double rate);

// "USD Alış: kur 0,0001 ile 1.000 arasında olmalıdır (kur yoksa 0 girin ya da boş bırakın)."
QString RateRangeMessage(const QString& caption);

// A typed rate, four decimals kept: "." and "," both read as the decimal point (parseRate); empty
// or 0 is 0. nullopt when the text is no number or the rate is out of range, with *error the
// Turkish refusal naming caption.
std::optional<double> ReadTypedRate(const QString& text, const QString& caption, QString* error);

// More than half again above or below the last rate: rate > 1,5 × last or last > 1,5 × rate.
// Never when either is 0.
bool RateFarFromLast(double rate, double last);

// The last stored rate of a currency: the selling rate, else the buying one, of the newest daily
// row that has one; without such a row the default rates; 0 when nothing is stored.
double LastStoredRate(RateCurrency currency);

inline const QString FarRateQuestion = QStringLiteral("Kur son kayıtlı kurdan çok farklı. Yine de kaydedilsin mi?");

// The rates of one save, each as its box gives it.
struct TypedRate {
    QString text;
    QString caption;
    RateCurrency currency = RateCurrency::Usd;
    bool typed = false; // typed by hand since the window set it; only such a rate is compared
};
struct RateCheck {
    QList<double> values; // the rates, when none is refused
    int refused = -1;     // the first refused rate
    QString message;      // its refusal
    int farFromLast = -1; // the first typed rate far from the last stored one
};
// Reads the rates in order; the first one out of range refuses the save. A typed rate far from the
// last stored rate of its currency asks FarRateQuestion before the save.
RateCheck CheckTypedRates(const QList<TypedRate>& rates);

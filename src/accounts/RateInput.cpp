/*
 * Reads, checks and compares exchange rates typed by hand. ReadTypedRate parses one text, checks
 * its range on the value as typed and only then rounds it to four decimals. CheckTypedRates runs
 * ReadTypedRate over one save's rates in order and stops at the first refusal. Afterwards it
 * compares each hand-typed, non-zero rate with the last stored rate of its currency.
 * LastStoredRate gives that rate from the newest B_Doviz row that has one, else from b_vdoviz.
 */
#include "accounts/RateInput.h"
#include "core/Amounts.h"
#include "core/DataModule.h"
#include <QSqlQuery>

// 0 passes as "no rate". For example 0.00005 lies below MinRate and is refused, 1000 passes, and
// 1000.01 is refused.
bool RateInRange(double rate) { return rate == 0 || (rate >= MinRate && rate <= MaxRate); }

QString RateRangeMessage(const QString& caption)
{
    return QStringLiteral("%1: kur 0,0001 ile 1.000 arasında olmalıdır (kur yoksa 0 girin ya da boş bırakın).").arg(caption);
}

std::optional<double> ReadTypedRate(const QString& text, const QString& caption, QString* error)
{
    const std::optional<double> v = parseRate(text);
    if (!v) {
        if (error)
            *error = QStringLiteral("%1: okunamayan kur \"%2\" (ör. 38,1234 ya da 38.1234).").arg(caption, text.trimmed());
        return std::nullopt;
    }
    // The range holds for what was typed, before the four decimals round 0,00004 to no rate.
    if (!RateInRange(*v)) {
        if (error)
            *error = RateRangeMessage(caption);
        return std::nullopt;
    }
    return roundAmount(*v, 4);
}

bool RateFarFromLast(double rate, double last)
{
    if (rate <= 0 || last <= 0)
        return false;
    // Worked example with last 38: a rate of 58 is far because 58 > 57, while 57 is not. With last
    // 38 and a rate of 25, the rate is far because 38 > 37.5.
    return rate > 1.5 * last || last > 1.5 * rate;
}

namespace {

// The selling rate of the first row, else its buying rate; 0 without a row.
double firstRate(const QString& sql)
{
    // Only the first row is read, so a forward-only query is enough. A failed query counts as no
    // row and gives 0.
    QSqlQuery q = DMSTOK->newQuery();
    q.setForwardOnly(true);
    if (!q.exec(sql) || !q.next())
        return 0;
    const double selling = q.value(0).toDouble();
    return selling > 0 ? selling : q.value(1).toDouble();
}

}

double LastStoredRate(RateCurrency currency)
{
    const bool usd = currency == RateCurrency::Usd;
    const QString selling = usd ? QStringLiteral("DSATIS") : QStringLiteral("ESATIS");
    const QString buying = usd ? QStringLiteral("DALIS") : QStringLiteral("EALIS");
    const QString daily = QStringLiteral("SELECT %1, %2 FROM B_Doviz WHERE %1 > 0 OR %2 > 0 ORDER BY TARIH DESC, ID DESC")
                              .arg(selling, buying);
    // The WHERE keeps only rows that hold either rate. The newest row wins by TARIH, with ID
    // breaking ties within the same date.
    if (const double r = firstRate(daily); r > 0)
        return r;
    return firstRate(QStringLiteral("SELECT %1, %2 FROM b_vdoviz WHERE %1 > 0 OR %2 > 0 ORDER BY ID").arg(selling, buying));
}

RateCheck CheckTypedRates(const QList<TypedRate>& rates)
{
    RateCheck check;
    QList<double> values;
    for (const TypedRate& r : rates) {
        const auto v = ReadTypedRate(r.text, r.caption, &check.message);
        if (!v) {
            // values holds exactly the rates read before the failing one, so its size is the
            // failing rate's index. values and farFromLast stay unset.
            check.refused = int(values.size());
            return check;
        }
        values << *v;
    }
    // The last stored rates are read only when a typed rate needs them, once per currency.
    std::optional<double> last[2];
    // The loop stops at the first rate found far from its currency's last rate.
    for (int i = 0; i < rates.size() && check.farFromLast < 0; ++i) {
        if (!rates[i].typed || values[i] == 0)
            continue;
        // Slot 0 holds the USD rate and slot 1 the euro rate. Each is filled by at most one
        // LastStoredRate call.
        std::optional<double>& l = last[rates[i].currency == RateCurrency::Usd ? 0 : 1];
        if (!l)
            l = LastStoredRate(rates[i].currency);
        if (RateFarFromLast(values[i], *l))
            check.farFromLast = i;
    }
    check.values = values;
    check.message.clear();
    return check;
}

/*
 * Sums a booking's vouchers from B_Kasa in lira and writes the result into B_Rez as ALINAN with
 * BAKIYE. Under rule "1" the sum is by customer code and the update covers all of that customer's
 * bookings. Otherwise it is by booking number through OZELNO. RewriteReceivedAmounts and
 * RecalcCustomerBalances stop at the first failure and leave earlier writes to the caller's
 * transaction.
 */
#include "ReceivedAmounts.h"
#include "Amounts.h"
#include "DataModule.h"
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QStringList distinctCodes(const QStringList& codes)
{
    // Drops empty codes and repeats but keeps first-seen order: ["A","","A","B"] gives ["A","B"].
    QStringList out;
    for (const QString& c : codes)
        if (!c.isEmpty() && !out.contains(c))
            out << c;
    return out;
}

bool writeAmounts(bool ofCustomer, const QVariant& key, double received, QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    if (!q.prepare(bookingAmountsUpdateSql(ofCustomer))) {
        *error = q.lastError().text();
        return false;
    }
    // The sum is rounded to four places and checked against the column's range before anything is
    // bound.
    const double alinan = roundAmount(received, 4);
    if (!fitsAmountColumn(alinan)) {
        *error = ReceivedTooLargeMessage;
        return false;
    }
    q.bindValue(QStringLiteral(":ALINAN"), alinan);
    // The statement names the amount twice, once for ALINAN and once inside BAKIYE's ROUND, so it
    // is bound under both names.
    q.bindValue(QStringLiteral(":ALINAN2"), alinan);
    q.bindValue(ofCustomer ? QStringLiteral(":MKODU") : QStringLiteral(":ID"), key);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

}

QString ReadRezFisHesap(bool* ok)
{
    // Defaults to "1", the per-customer rule.
    return DMSTOK->ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("RezFisHesap"), QStringLiteral("1"), ok);
}

QString voucherLiraValueSql()
{
    return QStringLiteral("COALESCE(TAHSIL_TL,0)+COALESCE(TAHSIL_USD,0)*COALESCE(KUR_USD,0)+COALESCE(TAHSIL_EURO,0)*COALESCE(KUR_EURO,0)"
                          "-COALESCE(ODE_TL,0)-COALESCE(ODE_USD,0)*COALESCE(KUR_USD,0)-COALESCE(ODE_EURO,0)*COALESCE(KUR_EURO,0)");
}

std::optional<BoundSql> receivedAmountSql(const QString& rule, const QString& customerCode, const QString& bookingId)
{
    BoundSql s;
    s.sql = QStringLiteral("SELECT COALESCE(SUM(%1),0) AS ALINAN FROM B_Kasa WHERE ").arg(voucherLiraValueSql());
    if (rule == QLatin1String("1")) {
        s.sql += QStringLiteral("KODU=:KODU");
        s.bindings.insert(QStringLiteral(":KODU"), customerCode);
        return s;
    }
    bool ok = false;
    // Surrounding spaces are allowed: " 42 " gives 42. An empty or unsaved booking number fails,
    // and ReceivedAmount then reports 0.
    const qlonglong id = bookingId.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    s.sql += QStringLiteral("OZELNO=:OZELNO");
    s.bindings.insert(QStringLiteral(":OZELNO"), id);
    return s;
}

std::optional<double> ReceivedAmount(const QString& rule, const QString& customerCode, const QString& bookingId, QString* error,
                                     bool showError)
{
    const auto s = receivedAmountSql(rule, customerCode, bookingId);
    // Nothing to count is an amount of 0, not an error. Only a failed query returns nullopt.
    if (!s)
        return 0.0;
    const auto sum = queryScalar(*s, error, showError);
    if (!sum)
        return std::nullopt;
    return sum->toDouble();
}

QString bookingAmountsUpdateSql(bool ofCustomer)
{
    return QStringLiteral("UPDATE B_Rez SET ALINAN=:ALINAN, BAKIYE=ROUND(COALESCE(TOPLAM,0)-:ALINAN2,4) WHERE %1")
        .arg(ofCustomer ? QStringLiteral("MKODU=:MKODU") : QStringLiteral("ID=:ID"));
}

bool RewriteReceivedAmounts(const QString& rule, const QStringList& customers, const QList<qlonglong>& bookings, QString* error)
{
    if (rule == QLatin1String("1")) {
        // One update per customer covers every booking of that customer.
        for (const QString& code : distinctCodes(customers)) {
            const auto received = ReceivedAmount(rule, code, QString(), error, false);
            if (!received || !writeAmounts(true, code, *received, error))
                return false;
        }
        return true;
    }
    QSet<qlonglong> done;
    for (const qlonglong id : bookings) {
        // Bookings not yet saved, with an id of 0 or less, and repeated ids are skipped, so each
        // booking is rewritten once.
        if (id <= 0 || done.contains(id))
            continue;
        done.insert(id);
        const auto received = ReceivedAmount(rule, QString(), QString::number(id), error, false);
        if (!received || !writeAmounts(false, id, *received, error))
            return false;
    }
    return true;
}

bool RecalcCustomerBalances(const QStringList& customers, QString* error)
{
    for (const QString& code : distinctCodes(customers)) {
        bool ok = false;
        // Failure is read from ok, and the data module's lastError text is passed back.
        DMSTOK->RecalcAccountBalances(code, &ok);
        if (!ok) {
            *error = DMSTOK->lastError();
            return false;
        }
    }
    return true;
}

#pragma once
#include "BoundSql.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What a booking has received, and the figures that follow the cash book: ALINAN and BAKIYE of the
// bookings and the customers' balances. The rule is the setting "RezFisHesap": "1" counts all the
// customer's vouchers for each of the customer's bookings, any other value only the vouchers whose
// OZELNO names the booking.

// The setting, read (a missing key stored) before a write transaction begins; *ok false after a
// database error, which is shown.
QString ReadRezFisHesap(bool* ok = nullptr);

// A voucher's value in lira, collections counted up and payments down: each currency's amount at the
// voucher's rate (TAHSIL_TL + TAHSIL_USD × KUR_USD + TAHSIL_EURO × KUR_EURO, less the ODE_ columns the
// same way), so a dollar or euro customer's deposit counts as well as a lira one.
QString voucherLiraValueSql();

// The received amount of a booking by the rule; nullopt when there is nothing to count (a booking
// not yet saved under the per-booking rule): the amount is then 0.
std::optional<BoundSql> receivedAmountSql(const QString& rule, const QString& customerCode, const QString& bookingId);
// Runs it; nullopt after a database error, which is shown unless showError is false.
std::optional<double> ReceivedAmount(const QString& rule, const QString& customerCode, const QString& bookingId,
                                     QString* error = nullptr, bool showError = true);

// Writes ALINAN (the amount, bound twice) and BAKIYE (TOPLAM less it) into the bookings of one
// customer (:MKODU) or into one booking (:ID).
QString bookingAmountsUpdateSql(bool ofCustomer);

// Inside the caller's write transaction: rewrites ALINAN and BAKIYE of the bookings that count the
// vouchers a change touched: under "1" every booking of the given customers, otherwise the given
// bookings. False after a database error (*error).
bool RewriteReceivedAmounts(const QString& rule, const QStringList& customers, const QList<qlonglong>& bookings, QString* error);
// Inside the caller's write transaction: recomputes the balances of each customer named (once each;
// empty codes left out). False after a database error (*error).
bool RecalcCustomerBalances(const QStringList& customers, QString* error);

#pragma once
#include "reservations/Clash.h"
#include <QDate>
#include <QString>
#include <optional>

// What the reservation editor's helper commands ask of the catalog, apart from its widgets.

// The live bookings (DURUM "R") of one day: their count and the result list's statement, by FISNO.
BoundSql liveBookingsOfDayCountSql(const QDate& day);
BoundSql liveBookingsOfDaySql(const QDate& day);

// After a deposit: the received amount from the vouchers (collections minus payments, by the
// "RezFisHesap" rule) and the balance written into the bookings that count them, in one write
// transaction, and this booking's figures read back. nullopt after a failure, which is shown
// ("Kayıt bulunamadı; ..." when the booking is gone).
struct BookingAmounts {
    double alinan = 0, bakiye = 0;
};
std::optional<BookingAmounts> RewriteReceivedAmount(const QString& bookingId, const QString& customerCode);

// What the deposit voucher shows of its customer: under "RezFisHesap" "1" the card's title and
// currency (empty when no card has the code), otherwise the booking's name in lira at rates of 1.
struct DepositCustomer {
    QString unvan, pbirim;
    double rateUsd = 0, rateEuro = 0;
};
std::optional<DepositCustomer> depositCustomer(const QString& customerCode, const QString& bookingName);

// The contract print: the booking, its vouchers by date and its hall into the report datasets,
// the report choice of "Vevove:Rezervasyon", the datasets closed again. False when it could not run.
bool PrintBookingContract(const QString& bookingId, const QString& hallCode);

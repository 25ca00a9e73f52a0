#pragma once
#include <QSqlDatabase>
#include <QString>

// Adds `count` bookings to a company catalog that already holds the demo definitions (halls,
// time slots, types, menus): spread over last year, this year and next year and over every
// banquet hall and slot, for a few hundred generated customers whose cards it inserts too.
// About one booking in ten is unconfirmed with an option date; about half of the confirmed ones
// have a deposit voucher in B_Kasa, with ALINAN and BAKIYE to match. Hall, date and slot clash
// only once every free cell is taken. Customer balances are recomputed at the end.
// One transaction, one prepared INSERT per table: 100,000 bookings take seconds on SQLite.
// The same seed gives the same rows.
bool GenerateBookings(QSqlDatabase companyDb, int count, QString* error, quint32 seed = 1);

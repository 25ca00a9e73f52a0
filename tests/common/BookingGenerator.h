#pragma once
#include <QSqlDatabase>
#include <QString>

// Adds `count` bookings to a company catalog that already holds the demo definitions (halls,
// time slots, types, menus), the way halls fill: spread over every banquet hall and slot of the
// years up to the end of next year (today by the program's clock), at most one booking per hall,
// slot and day, about four cells in five taken. A bigger count takes more years (3 at 10,000, 10
// at 100,000, 30 at 1,000,000) and more halls (SALON05 ... inserted as needed), and customers grow
// with the bookings (two for every three, their cards inserted too). About one booking in ten is
// unconfirmed with an option date; about half of the confirmed ones have a deposit voucher in
// B_Kasa dated the day the contract was made, with ALINAN and BAKIYE to match. Customer balances
// are recomputed at the end.
// One transaction, one prepared INSERT per table: 100,000 bookings take seconds on SQLite.
// The same seed gives the same rows.
bool GenerateBookings(QSqlDatabase companyDb, int count, QString* error, quint32 seed = 1);

#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

// What the editor proposes for a new booking, to be copied into its boxes. The date, the time slot,
// the hall and the banquet type are not part of it: the caller of a new booking sets them.
struct NewBookingProposal {
    QVariantMap values;         // column of B_Rez -> value (dates as QDate, empty ones as null QDate)
    QStringList guestTypes;     // items of CBMTIPI
    QStringList banquetTypes;   // items of CBTIPI
};

// The codes of a definition table (KODU, ordered by KODU): the items of the editor's code lists.
QStringList DefinitionCodes(const QString& table);

// The number a new booking is offered: the first one from the successor of the number of the booking
// with the highest ID on that no booking holds; "0000001" for the first booking.
QString NextBookingNumber();
// from, or the first number after it (by NextCode) that no booking holds.
QString FirstFreeBookingNumber(const QString& from);

// The start and end hour of a time slot (empty, and *found false, when no slot has that code); false
// after a database error, which *error holds.
bool SlotHours(const QString& slot, QString* start, QString* end, QString* error, bool* found = nullptr);

// Fills the proposal: the next number, today as the contract date, the customer code, guest type, price
// mode and civil-wedding settings (created with their defaults when missing), one guest, zero amounts,
// the creator's label and "HAYIR" as approval.
NewBookingProposal ProposeNewBooking();

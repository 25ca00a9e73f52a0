#pragma once
#include <QString>
#include <QVariant>

// The reservation list's commands on one booking that change it: deleting it (never one with cash
// vouchers) and removing its option date.

// A key of the current row that is missing or empty: the command ends without a word.
bool isEmptyKey(const QVariant& key);

// The question before a deletion ("Kaydı Silmek", stop icon); true for Yes.
bool AskDeletion();
// Whether deletions write their audit entry (setting "LogKaydet").
bool DeletionsAudited();

enum class BookingDeleteStatus { Deleted, HasVouchers, Failed };

// Counts the booking's vouchers, then writes the audit entry (table "B_Rez") when writeAudit is set,
// deletes the row and recomputes its customer's balance, all in one transaction; *error says why a
// failed one failed.
BookingDeleteStatus DeleteBooking(qlonglong id, bool writeAudit, const QString& userLabel, QString* error);

// Sets OPSIYON to NULL and KULLANICI to the user's name (cut to the column).
bool RemoveOptionDate(qlonglong id, const QString& userName, QString* error);

// The commands with their rights, questions and messages; true when the booking changed.
bool DeleteBookingCommand(const QVariant& id);
bool RemoveOptionDateCommand(const QVariant& id, const QString& userName);

// The topic under which windows tell each other that bookings or cancelled bookings changed.
inline const QString BookingsTopic = QStringLiteral("bookings");

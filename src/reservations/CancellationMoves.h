#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// Moving a booking out of B_Rez into the cancelled bookings B_Iptal, restoring it and deleting a
// cancelled booking for good. Each runs as one transaction on the company connection and checks that
// every statement touched exactly one row, so a booking is never in both tables, in neither, or twice.
// A move and a restore recompute the customer's balance in the same transaction; a restore also
// moves the booking's vouchers to its new ID and works out what it received.

// The list a move is started from: the reservation and warning lists stamp the booking and copy its
// SONTARIH as the cancellation note; the result list copies the booking's description and the time.
enum class MoveOrigin { ReservationList, WarningList, ResultList };

inline constexpr int CancelNoteWidth = 50;    // IPTALNEDENI
inline constexpr int CancelReasonWidth = 20;  // IPTALEDEN

// The copy of a move: every column of the booking from ID to SONKULLANICI, then IPTALNEDENI and
// IPTALEDEN, for the booking whose ID is given.
QString moveInsertSql(MoveOrigin origin, qlonglong bookingId);
// The copy of a restore: the columns FISNO to SONKULLANICI of the cancelled row (a new ID follows).
QString restoreInsertSql(qlonglong rezId);

// The cancellation note of a move from the result list: the description, a blank and the date and time,
// the description cut so that the whole fits the column.
QString resultListCancelNote(const QString& description, const QDateTime& now);

struct MoveRequest {
    qlonglong bookingId = 0;
    MoveOrigin origin = MoveOrigin::ReservationList;
    // The reason step ran ("SilNote" is "1"): SONTARIH becomes today before the copy, and SONKULLANICI
    // the user's label when the reason was confirmed.
    bool stamp = false;
    bool reasonConfirmed = false;
    QString reason;      // cut to CancelReasonWidth for IPTALEDEN
    QString userLabel;
    QDate today;
    QDateTime now;       // the result list's note
};

struct MoveOutcome {
    bool ok = false;
    QString error;      // the database's message, or which statement did not touch its one row
    QString statement;  // the INSERT of the move or restore, as the failure message shows it
};

MoveOutcome MoveBookingToCancellations(const MoveRequest& request);
// Copies the cancelled row (by its key REZID) back into B_Rez under a new ID and deletes it; the
// vouchers whose OZELNO named the former ID name the new one.
MoveOutcome RestoreCancelledBooking(qlonglong rezId);
// The vouchers' move to a restored booking's new key (:NEWID) from its former one (:OLDID).
QString repointVouchersSql();
// Deletes one cancelled row, with its audit entry (table "B_Iptal") when writeAudit is set.
MoveOutcome DeleteCancelledBooking(qlonglong rezId, bool writeAudit, const QString& userLabel);

// "HATA", the error and the statement, one per line.
QString moveFailureText(const MoveOutcome& outcome);

// The commands as the lists run them, with their right, question, reason step and messages.
// Each returns true when its row left the list (the caller then reloads it).
bool MoveToCancellationsCommand(MoveOrigin origin, const QVariant& bookingId);
// hasRows: the grid shows at least one row; id and rezId are the current row's ID and REZID.
bool RestoreCancelledCommand(bool hasRows, const QVariant& id, const QVariant& rezId);
bool DeleteCancelledCommand(bool hasRows, const QVariant& id, const QVariant& rezId);

// Runs a statement that must touch exactly one row; false and *error otherwise.
bool execOneRow(const QString& sql, const QVariantMap& binds, QString* error);

#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>

class LoadedRow;

// The topic the open views of cash vouchers follow (RecordChanges): a voucher saved where no view
// of it is read again (a booking's deposit) shows in an open cash book at once.
inline const QString VouchersTopic = QStringLiteral("vouchers");

// What the voucher window hands to the save: every column of voucherColumns() with its value as
// written (the window decides which of TAHSIL_ and ODE_ are NULL), ID for an edit, and for an edit
// the row as it was loaded, so that a change made meanwhile on another workstation is refused.
struct VoucherSaveRequest {
    QVariantMap values;
    const LoadedRow* loaded = nullptr;   // edit only
    int editMode = 0;     // 1 edit, 2 new; anything else saves nothing
    // Runs inside the save's transaction once the voucher's checks passed and its number is taken,
    // before the row is written (tests step a second workstation here).
    std::function<void()> afterChecks;
};

struct VoucherSaveResult {
    // Refused: a negative amount or one no column holds, a customer code without a card, an "R.No"
    // that names no booking, or an edit that takes another voucher's number (message says which).
    enum class Status { NotEditing, Saved, Conflict, Gone, Refused, DatabaseError };
    Status status = Status::NotEditing;
    QVariant id;          // the voucher's ID (a new voucher's new key)
    QString number;       // the FISNO stored
    QString message;      // what was shown
};

// Writes the voucher in one write transaction with everything that follows from it: for an edit under
// "LogKaydet" "1" its audit entry (KULLANICI the creator, the change text of the stored row against
// the new values); ALINAN and BAKIYE of the bookings that count the voucher before and after the
// change (by "RezFisHesap"); the balances of its customer and, when an edit moved it to another one,
// of the former customer. A new voucher takes its number inside the transaction: the one shown while
// it is free, else the next free one, which the clerk is told (VoucherNumberMessage). Nothing is
// posted to a customer or booking that does not exist. Every refusal and failure is shown before
// this returns and leaves the catalog as it was.
VoucherSaveResult SaveVoucher(const VoucherSaveRequest& request);

// The cash book's delete: the audit entry (under "LogKaydet" "1", KULLANICI the current user), the
// delete by the bound ID, the bookings' received amounts and the customer's balances, in one
// transaction. False after a failure (shown) or when the voucher was already gone (said).
bool DeleteVoucher(qlonglong id);

// The check of a voucher's customer and booking inside the save's transaction (update locks on
// SQL Server): the count of the cards with :KODU, and of the bookings, live or cancelled, with
// :ID (:ID2 the same).
QString voucherReferencesSql();

// "Fiş T_00000012 numarasıyla kaydedildi."
QString VoucherNumberMessage(const QString& number);
inline const QString VoucherNumberInUseMessage = QStringLiteral("İşlem Onaylanmadı Nedeni :\r\nNo Kullanılmış!\r\nYeni Kodu girin!");
inline const QString UnknownCustomerMessage = QStringLiteral("Bu kodla kayıtlı cari kart yok.");
inline const QString UnknownBookingMessage = QStringLiteral("Bu R.No ile kayıtlı rezervasyon yok.");
inline const QString NegativeAmountMessage = QStringLiteral("Tutar eksi olamaz.");

#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>

class LoadedRow;

// What the voucher window hands to the save: every column of voucherColumns() with its value as
// written (the window decides which of TAHSIL_ and ODE_ are NULL), ID for an edit, and for an edit
// the row as it was loaded, so that a change made meanwhile on another workstation is refused.
struct VoucherSaveRequest {
    QVariantMap values;
    const LoadedRow* loaded = nullptr;   // edit only
    int editMode = 0;     // 1 edit, 2 new; anything else saves nothing
    // Runs inside the save's transaction once the voucher's number is taken, before the row is
    // written (tests step a second workstation here).
    std::function<void()> afterChecks;
};

struct VoucherSaveResult {
    enum class Status { NotEditing, Saved, Conflict, Gone, NumberInUse, DatabaseError };
    Status status = Status::NotEditing;
    QVariant id;          // the voucher's ID (a new voucher's new key)
    QString number;       // the FISNO stored
    QString message;      // what was shown
};

// Writes the voucher and, for an edit under "LogKaydet" "1", its audit entry (KULLANICI the creator,
// the change text of the stored row against the new values) in one transaction; then recomputes the
// balances of the voucher's customer and, when an edit moved the voucher to another customer, of
// the old one. A new voucher takes its number inside the transaction: the one shown while it is free,
// else the next free one, which the clerk is told (VoucherNumberMessage). An edit may not take the
// number of another voucher. Every failure is shown before this returns and leaves the catalog as
// it was.
VoucherSaveResult SaveVoucher(const VoucherSaveRequest& request);

// The cash book's delete: the audit entry (under "LogKaydet" "1", KULLANICI the current user), the
// delete by the bound ID and the recompute of the customer's balances, in one transaction. False
// after a failure (shown) or when the voucher was already gone (said).
bool DeleteVoucher(qlonglong id);

// "Fiş T_00000012 numarasıyla kaydedildi."
QString VoucherNumberMessage(const QString& number);
inline const QString VoucherNumberInUseMessage = QStringLiteral("İşlem Onaylanmadı Nedeni :\r\nNo Kullanılmış!\r\nYeni Kodu girin!");
inline const QString VoucherGoneMessage = QStringLiteral("Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir.");
inline const QString VoucherChangedMessage =
    QStringLiteral("Kayıt siz düzenlerken başka bir kullanıcı tarafından değiştirildi. Kaydı yeniden açıp değişikliklerinizi tekrar girin.");

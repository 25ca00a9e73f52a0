/*
 * Carries out the reservation list's two commands that change a booking. DeleteBooking and
 * RemoveOptionDate do the database work and report failures through *error. The Command functions
 * wrap them with the user's right check, an empty-key check, the question and the final message,
 * and return true only when the booking changed. The whole deletion runs inside one DMSTOK
 * transaction: the voucher count, the row read, the optional audit entry, the delete and the
 * customer balance recalculation.
 */
#include "BookingListActions.h"
#include "CancellationMoves.h"
#include "DeletionAuditText.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/ReceivedAmounts.h"
#include "core/db/SqlHelpers.h"
#include "core/db/BoundQuery.h"
#include <QSqlError>
#include <QSqlQuery>

// Null keys and whitespace-only keys both count as empty.
bool isEmptyKey(const QVariant& key) { return key.isNull() || key.toString().trimmed().isEmpty(); }

bool AskDeletion()
{
    return Prompter::instance().yesNo(QStringLiteral("Kaydı Silmek İstiyormusunuz!  \nSilinsin mi?"), QStringLiteral("Kaydı Silmek"),
                                      Prompter::Icon::Error);
}

bool DeletionsAudited()
{
    // The setting defaults to "1", so audit entries are written unless LogKaydet is stored as
    // something else.
    return DMSTOK->ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("LogKaydet"), QStringLiteral("1")) == QStringLiteral("1");
}

BookingDeleteStatus DeleteBooking(qlonglong id, bool writeAudit, const QString& userLabel, QString* error)
{
    const QString key = QString::number(id);
    bool hasVouchers = false;
    QString why;
    // The voucher count runs inside the transaction too, so that no voucher can slip in before the delete.
    const bool ok = DMSTOK->RunInTransaction([&] {
        QSqlQuery q = DMSTOK->newQuery();
        // Any false return from the lambda stops the work inside the transaction. why holds a
        // database reason; the voucher case leaves why empty and is recognised by hasVouchers.
        if (!ExecBound(q, QStringLiteral("select count(*) from B_Kasa where OZELNO=:OZELNO"), {{QStringLiteral(":OZELNO"), id}})
            || !q.next()) {
            why = q.lastError().text();
            return false;
        }
        hasVouchers = q.value(0).toLongLong() > 0;
        q.finish();
        // A booking with vouchers is not deleted. Returning here with why empty becomes
        // HasVouchers below.
        if (hasVouchers)
            return false;
        QSqlQuery row = DMSTOK->newQuery();
        // The whole row is read before the delete, so the audit text and the customer code MKODU
        // come from the stored booking.
        if (!row.exec(QStringLiteral("SELECT * FROM B_Rez WHERE ID = ") + key)) {
            why = row.lastError().text();
            return false;
        }
        // A booking that is already gone fails with its own message instead of silently deleting
        // nothing.
        if (!row.next()) {
            why = QStringLiteral("Rezervasyon bulunamadı (ID=%1)").arg(key);
            return false;
        }
        const QSqlRecord booking = row.record();
        row.finish();
        // With writeAudit on, a failed log write also stops the deletion. why stays empty, so the
        // data module's last error is reported instead.
        if (writeAudit
            && !DMSTOK->WriteLog(booking.value(QStringLiteral("ID")).toString(), QStringLiteral("SIL"), QStringLiteral("B_Rez"), userLabel,
                                 BookingDeletionText(booking)))
            return false;
        // The customer's balance no longer counts the deleted booking.
        return execOneRow(QStringLiteral("DELETE FROM B_Rez WHERE ID=") + key, {}, &why)
            && RecalcCustomerBalances({booking.value(QStringLiteral("MKODU")).toString()}, &why);
    });
    if (ok)
        return BookingDeleteStatus::Deleted;
    // Checked after ok: when the count query itself fails, hasVouchers is still false and the
    // result is Failed.
    if (hasVouchers)
        return BookingDeleteStatus::HasVouchers;
    if (error)
        *error = why.isEmpty() ? DMSTOK->lastError() : why;
    return BookingDeleteStatus::Failed;
}

bool RemoveOptionDate(qlonglong id, const QString& userName, QString* error)
{
    QString why;
    // The user name is cut to UserLabelWidth before binding; execOneRow's result decides success.
    const bool ok = execOneRow(QStringLiteral("UPDATE B_Rez SET OPSIYON=NULL, KULLANICI=:KULLANICI WHERE ID=") + QString::number(id),
                               {{QStringLiteral(":KULLANICI"), CutToWidth(userName, TDMSTOK::UserLabelWidth)}}, &why);
    if (!ok && error)
        *error = why;
    return ok;
}

bool DeleteBookingCommand(const QVariant& id)
{
    // The right is checked, with its warning, before the key; the question is asked last and only
    // for a non-empty key.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Rez"), QStringLiteral("SIL")) || isEmptyKey(id) || !AskDeletion())
        return false;
    QString error;
    // The ID becomes a number only after the empty check.
    switch (DeleteBooking(id.toLongLong(), DeletionsAudited(), DMSTOK->UserLabel, &error)) {
    case BookingDeleteStatus::Deleted:
        return true;
    case BookingDeleteStatus::HasVouchers:
        Prompter::instance().message(QStringLiteral("HAREKET GÖRMÜŞ SİLİNEMEZ"));
        return false;
    case BookingDeleteStatus::Failed:
        DMSTOK->ShowDbError(error);
        return false;
    }
    return false;
}

bool RemoveOptionDateCommand(const QVariant& id, const QString& userName)
{
    // The option date is part of the booking: changing it needs the right to edit bookings.
    if (!DMSTOK->HasRightOrWarn(QStringLiteral("Rez"), QStringLiteral("YENILE")) || isEmptyKey(id))
        return false;
    Prompter& p = Prompter::instance();
    // Uses no icon, unlike the stop icon of the deletion question.
    if (!p.yesNo(QStringLiteral("Kaydın Opsiyonu Kaldır...! Opsiyon Kaldrılsın mı?"), QStringLiteral("Opsiyonu Kaldırma"),
                 Prompter::Icon::None))
        return false;
    QString error;
    if (!RemoveOptionDate(id.toLongLong(), userName, &error)) {
        DMSTOK->ShowDbError(error);
        return false;
    }
    // The success message appears only after the update went through.
    p.message(QStringLiteral("Rezervasyon Opsiyonu Kaldırıldı"));
    return true;
}

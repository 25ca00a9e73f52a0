/*
 * Moves bookings between B_Rez and the cancellation table B_Iptal, and deletes cancelled rows.
 * Each move builds its statement and runs its steps through runMove inside one transaction of the
 * data module, so a failed step rolls back every earlier step. The outcome then carries the error
 * text and the statement for the failure message. The command functions check the shared busy
 * flag, the user's right and a selected row, ask the user, and then call the move. Customer
 * balances are recalculated whenever a booking leaves or returns to B_Rez.
 */
#include "CancellationMoves.h"
#include "core/Clock.h"
#include "BookingListActions.h"
#include "DeletionAuditText.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/ReceivedAmounts.h"
#include "core/db/Dialect.h"
#include "core/db/InsertKey.h"
#include "core/db/SqlHelpers.h"
#include "core/db/BoundQuery.h"
#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Warning shown by restore and delete when the list holds no rows.
const QString kNoRow = QStringLiteral("RecordCount Kayıt Seçmeden İşlem Yapamazsınız !");

// Wraps each column name in square brackets and joins them with commas; an empty list gives an
// empty text.
QString bracketed(const QStringList& columns)
{
    QStringList r;
    for (const QString& c : columns)
        r << QLatin1Char('[') + c + QLatin1Char(']');
    return r.join(QLatin1Char(','));
}

// While one move, restore or delete runs, no other may start from an event handled in between.
bool g_busy = false;
// Scoped, so the flag is cleared on every return path, including the early returns after a failed
// move.
struct BusyGuard {
    BusyGuard() { g_busy = true; }
    ~BusyGuard() { g_busy = false; }
};

// Lets the window repaint after its question closed, without taking any user input.
void letWindowsRepaint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// Runs an INSERT ... SELECT that must add exactly one row; gives the new row's key.
std::optional<qlonglong> insertOneRow(const QString& insert, QString* error)
{
    // A failed prepare reports the driver's text; errors of the execution and of reading the key
    // come from ExecInsertReadingKey through *error.
    QSqlQuery q = DMSTOK->newQuery();
    QVariant key;
    if (!q.prepare(insert)) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    if (!ExecInsertReadingKey(DMSTOK->Conn().db(), DMSTOK->Conn().dialect(), q, &key, error))
        return std::nullopt;
    return key.toLongLong();
}

// The statement is stored in the outcome whether or not the move succeeds; an empty error after a
// rollback falls back to the data module's last error.
MoveOutcome runMove(const QString& statement, const std::function<bool(QString*)>& body)
{
    MoveOutcome out;
    out.statement = statement;
    QString error;
    out.ok = DMSTOK->RunInTransaction([&] { return body(&error); });
    if (!out.ok)
        out.error = error.isEmpty() ? DMSTOK->lastError() : error;
    return out;
}

}

// Any row count other than 1 is a failure, both 0 for a row already gone and more than one, and
// NotOneRowText names the statement in the error.
bool execOneRow(const QString& sql, const QVariantMap& binds, QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    if (!q.prepare(sql)) {
        *error = q.lastError().text();
        return false;
    }
    // Each binding is applied under its map key, so the keys carry the leading colon, as in
    // ":SONKULLANICI".
    for (auto it = binds.cbegin(); it != binds.cend(); ++it)
        q.bindValue(it.key(), it.value());
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    const int n = q.numRowsAffected();
    if (n != 1) {
        *error = NotOneRowText(n, sql);
        return false;
    }
    return true;
}

// The two values after the copied columns fill the last two target columns. From the result list,
// the note is the bound :IPTALNEDENI and the reason an empty literal. From any other list, the
// note copies the booking's SONTARIH and the reason is bound as :IPTALEDEN. The booking ID is
// written into the text as a number.
QString moveInsertSql(MoveOrigin origin, qlonglong bookingId)
{
    const QStringList copied = cancellationCopyColumns();
    const QString note = origin == MoveOrigin::ResultList ? QStringLiteral(":IPTALNEDENI") : QStringLiteral("[SONTARIH]");
    const QString reason = origin == MoveOrigin::ResultList ? QStringLiteral("''") : QStringLiteral(":IPTALEDEN");
    return QStringLiteral("INSERT INTO [B_Iptal] (") + bracketed(cancelledBookingColumns()) + QStringLiteral(") ")
        + QStringLiteral("SELECT ") + bracketed(copied) + QLatin1Char(',') + note + QLatin1Char(',') + reason
        + QStringLiteral(" FROM [B_Rez] WHERE ID=") + QString::number(bookingId);
}

QString restoreInsertSql(qlonglong rezId)
{
    QStringList columns = cancellationCopyColumns();
    columns.removeFirst(); // ID: the booking gets a new one
    // One list names both sides, so each column copies into the column of the same name.
    const QString list = bracketed(columns);
    return QStringLiteral("INSERT INTO [B_Rez] (") + list + QStringLiteral(") SELECT ") + list
        + QStringLiteral(" FROM [B_Iptal] WHERE REZID=") + QString::number(rezId);
}

QString resultListCancelNote(const QString& description, const QDateTime& now)
{
    const QString stamp = now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    // The description is cut so that it, a space and the 19-character stamp fit CancelNoteWidth;
    // with a width of 50 it keeps at most 30 characters, and qMax keeps the cut length at 0 when
    // the width is smaller.
    return CutToWidth(description, qMax(0, CancelNoteWidth - 1 - int(stamp.size()))) + QLatin1Char(' ') + stamp;
}

MoveOutcome MoveBookingToCancellations(const MoveRequest& r)
{
    const QString id = QString::number(r.bookingId);
    const QString insert = moveInsertSql(r.origin, r.bookingId);
    return runMove(insert, [&](QString* error) {
        // The stamp runs before the copy, so a copy that takes its note from [SONTARIH] receives
        // today's date.
        if (r.stamp) {
            QString sql = QStringLiteral("UPDATE B_Rez SET SONTARIH=") + SqlDate(r.today);
            QVariantMap binds;
            // The user label is written only when the reason box was confirmed.
            if (r.reasonConfirmed) {
                sql += QStringLiteral(", SONKULLANICI=:SONKULLANICI");
                binds.insert(QStringLiteral(":SONKULLANICI"), CutToWidth(r.userLabel, TDMSTOK::UserLabelWidth));
            }
            if (!execOneRow(sql + QStringLiteral(" WHERE ID=") + id, binds, error))
                return false;
        }
        QVariantMap binds;
        if (r.origin == MoveOrigin::ResultList) {
            QSqlQuery d = DMSTOK->newQuery();
            if (!d.exec(QStringLiteral("SELECT ACIKLAMA FROM B_Rez WHERE ID=") + id)) {
                *error = d.lastError().text();
                return false;
            }
            // A booking that is not found gives an empty description rather than an error; the
            // insert that follows then copies no row and fails the one-row test.
            const QString description = d.next() ? d.value(0).toString() : QString();
            d.finish();
            binds.insert(QStringLiteral(":IPTALNEDENI"), resultListCancelNote(description, r.now));
        } else {
            // An unconfirmed reason is bound as an empty text; a confirmed one is cut to
            // CancelReasonWidth.
            binds.insert(QStringLiteral(":IPTALEDEN"), r.reasonConfirmed ? CutToWidth(r.reason, CancelReasonWidth) : QString());
        }
        if (!execOneRow(insert, binds, error))
            return false;
        // The customer's balance no longer counts the cancelled booking.
        const auto customer = queryScalar({QStringLiteral("SELECT MKODU FROM B_Rez WHERE ID=:ID"), {{QStringLiteral(":ID"), r.bookingId}}},
                                          error, false);
        // Each step runs only when the one before it succeeded, and a false at any step rolls back
        // the stamp and the copy too.
        return customer && execOneRow(QStringLiteral("DELETE FROM B_Rez WHERE ID=") + id, {}, error)
            && RecalcCustomerBalances({customer->toString()}, error);
    });
}

// Vouchers in B_Kasa refer to the booking through OZELNO; restoring moves them from the cancelled
// row's ID to the new key.
QString repointVouchersSql() { return QStringLiteral("UPDATE B_Kasa SET OZELNO=:NEWID WHERE OZELNO=:OLDID"); }

MoveOutcome RestoreCancelledBooking(qlonglong rezId)
{
    const QString insert = restoreInsertSql(rezId);
    bool ruleRead = true;
    // The rule is read before the transaction; when the read fails, the function returns at once
    // with the insert as the statement and writes nothing.
    const QString rule = ReadRezFisHesap(&ruleRead);
    if (!ruleRead)
        return {false, DMSTOK->lastError(), insert};
    return runMove(insert, [&](QString* error) {
        QSqlQuery old = DMSTOK->newQuery();
        if (!ExecBound(old, QStringLiteral("SELECT ID, MKODU FROM B_Iptal WHERE REZID=:REZID"), {{QStringLiteral(":REZID"), rezId}})
            || !old.next()) {
            // Nothing to copy: the row is gone, as the copy itself would have found.
            *error = old.lastError().isValid() ? old.lastError().text() : NotOneRowText(0, insert);
            return false;
        }
        // The cancelled row's ID is the key the booking had in B_Rez, since moveInsertSql copies
        // it, and the vouchers still point to it.
        const qlonglong oldId = old.value(0).toLongLong();
        const QString customer = old.value(1).toString();
        // The result set is released before the insert runs in the same transaction.
        old.finish();
        const auto newId = insertOneRow(insert, error);
        // The cancelled row is deleted only after the copy has reported its new key.
        if (!newId || !execOneRow(QStringLiteral("DELETE FROM B_Iptal WHERE REZID=") + QString::number(rezId), {}, error))
            return false;
        // The booking's payments follow it to its new key.
        QSqlQuery repoint = DMSTOK->newQuery();
        if (!ExecBound(repoint, repointVouchersSql(), {{QStringLiteral(":NEWID"), *newId}, {QStringLiteral(":OLDID"), oldId}})) {
            *error = repoint.lastError().text();
            return false;
        }
        // Received amounts of the restored booking are rewritten under the rule read earlier, and
        // then the customer's balance is recalculated.
        return RewriteReceivedAmounts(rule, {customer}, {*newId}, error) && RecalcCustomerBalances({customer}, error);
    });
}

MoveOutcome DeleteCancelledBooking(qlonglong rezId, bool writeAudit, const QString& userLabel)
{
    const QString key = QString::number(rezId);
    const QString del = QStringLiteral("DELETE FROM B_Iptal WHERE REZID=") + key;
    return runMove(del, [&](QString* error) {
        // The row is read and logged before the delete, since afterwards there would be nothing
        // left to describe.
        if (writeAudit) {
            QSqlQuery row = DMSTOK->newQuery();
            if (!row.exec(QStringLiteral("SELECT * FROM B_Iptal WHERE REZID=") + key)) {
                *error = row.lastError().text();
                return false;
            }
            if (!row.next()) {
                *error = QStringLiteral("İptal kaydı bulunamadı (REZID=%1)").arg(key);
                return false;
            }
            const QSqlRecord cancelled = row.record();
            row.finish();
            // A failed log write returns false without setting *error, so runMove takes the data
            // module's last error.
            if (!DMSTOK->WriteLog(cancelled.value(QStringLiteral("ID")).toString(), QStringLiteral("SIL"), QStringLiteral("B_Iptal"),
                                  userLabel, CancelledBookingDeletionText(cancelled)))
                return false;
        }
        return execOneRow(del, {}, error);
    });
}

QString moveFailureText(const MoveOutcome& o)
{
    // The outcome's error and its statement are shown on separate lines below the heading.
    return QStringLiteral("HATA\n") + o.error + QLatin1Char('\n') + o.statement;
}

// ---------------------------------------------------------------- commands

bool MoveToCancellationsCommand(MoveOrigin origin, const QVariant& bookingId)
{
    // A command that arrives while another move runs is ignored without a message.
    if (g_busy)
        return false;
    // Moves from the warning list are checked against the right on Uyari; every other origin is
    // checked against Rez.
    const QString form = origin == MoveOrigin::WarningList ? QStringLiteral("Uyari") : QStringLiteral("Rez");
    if (!DMSTOK->HasRightOrWarn(form, QStringLiteral("SIL")) || isEmptyKey(bookingId))
        return false;
    Prompter& p = Prompter::instance();
    if (!p.yesNo(QStringLiteral("Kaydı İptal Ediyorsunuz...!"), QStringLiteral("İptal Edilsin mi?"), Prompter::Icon::Question))
        return false;
    BusyGuard busy;
    MoveRequest r;
    r.bookingId = bookingId.toLongLong();
    r.origin = origin;
    r.userLabel = DMSTOK->UserLabel;
    r.today = Clock::today();
    r.now = Clock::now();
    // Only moves from lists other than the result list can ask for a reason, and only when SilNote
    // is "1"; a setting that is not stored reads as the default "1".
    if (origin != MoveOrigin::ResultList
        && DMSTOK->ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("SilNote"), QStringLiteral("1")) == QStringLiteral("1")) {
        r.stamp = true;
        // The box takes no more than the column holds, so nothing typed is cut silently.
        r.reasonConfirmed = p.inputText(QStringLiteral("İşlem Nedeni "), QStringLiteral("Açıklama : "), &r.reason, CancelReasonWidth);
        // A cancelled input box discards anything typed, so no partial reason is stored.
        if (!r.reasonConfirmed)
            r.reason.clear();
    }
    // Repaints after the questions closed and before the transaction, handling no user input, so
    // no click can start another command meanwhile.
    letWindowsRepaint();
    const MoveOutcome o = MoveBookingToCancellations(r);
    if (!o.ok) {
        p.message(moveFailureText(o));
        return false;
    }
    p.message(QStringLiteral("İptal Listesine Alındı"));
    return true;
}

namespace {
// What restore and delete test before their question: nothing else running, the right, a row.
bool cancelledRowCommandMayRun(const QString& right, bool hasRows, const QVariant& id, const QVariant& rezId)
{
    // A missing right ends the command before the row test; empty keys stop it without any warning
    // from this function.
    if (g_busy || !DMSTOK->HasRightOrWarn(QStringLiteral("Iptal"), right))
        return false;
    if (!hasRows) {
        DMSTOK->ShowWarning(kNoRow);
        return false;
    }
    return !isEmptyKey(id) && !isEmptyKey(rezId);
}
}

bool RestoreCancelledCommand(bool hasRows, const QVariant& id, const QVariant& rezId)
{
    if (!cancelledRowCommandMayRun(QStringLiteral("YENILE"), hasRows, id, rezId))
        return false;
    Prompter& p = Prompter::instance();
    if (!p.yesNo(QStringLiteral("Kaydı Geri Alıyorsunuz...!"), QStringLiteral("Rezervasyona Geri Alınsın mı?"),
                 Prompter::Icon::Question))
        return false;
    BusyGuard busy;
    // Repaint runs after the busy flag is set, so any event handled in between cannot start a
    // second move.
    letWindowsRepaint();
    const MoveOutcome o = RestoreCancelledBooking(rezId.toLongLong());
    if (!o.ok) {
        p.message(moveFailureText(o));
        return false;
    }
    p.message(QStringLiteral("Rezervasyon Listesine Alındı"));
    return true;
}

bool DeleteCancelledCommand(bool hasRows, const QVariant& id, const QVariant& rezId)
{
    // Deletion asks through AskDeletion instead of a question of its own, and DeletionsAudited
    // decides whether the audit entry is written.
    if (!cancelledRowCommandMayRun(QStringLiteral("SIL"), hasRows, id, rezId) || !AskDeletion())
        return false;
    BusyGuard busy;
    const MoveOutcome o = DeleteCancelledBooking(rezId.toLongLong(), DeletionsAudited(), DMSTOK->UserLabel);
    if (!o.ok) {
        // A failed delete is shown as a database error, without the statement that moves and
        // restores include in their message.
        DMSTOK->ShowDbError(o.error);
        return false;
    }
    return true;
}

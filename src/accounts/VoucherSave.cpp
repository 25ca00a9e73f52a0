/*
 * Inserts, updates and deletes cash vouchers in B_Kasa, each within one DMSTOK transaction.
 * SaveVoucher refuses negative or oversized amounts and reads its settings before the transaction
 * begins. Inside the transaction it checks the loaded row, logs the edit, checks that the customer
 * and booking exist, takes a number for a new voucher and writes the row. It then recomputes
 * received amounts and balances for the customers and bookings the voucher touched, before and
 * after the change. A refusal records its status through refuse and returns false from the
 * transaction. DeleteVoucher reads, logs, deletes and recomputes in that same way.
 */
#include "accounts/VoucherSave.h"
#include "accounts/VoucherRecord.h"
#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/LoadedRow.h"
#include "core/Prompter.h"
#include "core/ReceivedAmounts.h"
#include "core/db/Dialect.h"
#include "core/db/BoundQuery.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {

using Status = VoucherSaveResult::Status;

// ID is not among the columns. The new key comes back through ExecRecord instead.
QString insertSql()
{
    QStringList cols, params;
    for (const QString& c : voucherColumns()) {
        cols << c;
        params << QLatin1Char(':') + c;
    }
    return QStringLiteral("INSERT INTO B_Kasa(%1) VALUES(%2)").arg(cols.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}

// Every column is overwritten, and ID appears only in the WHERE.
QString updateSql()
{
    QStringList sets;
    for (const QString& c : voucherColumns())
        sets << c + QStringLiteral("=:") + c;
    return QStringLiteral("UPDATE B_Kasa SET %1 WHERE ID=:ID").arg(sets.join(QLatin1Char(',')));
}

// The first number that no column holds (or no number at all), by its column; empty when none.
QString columnPastItsSize(const QVariantMap& values)
{
    // Only non-null Double values are checked. The map iterates by key, so "first" means first in
    // alphabetical column order.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.value().metaType().id() == QMetaType::Double && !it.value().isNull() && !fitsAmountColumn(it.value().toDouble()))
            return it.key();
    return QString();
}

bool anyNegativeAmount(const QVariantMap& values)
{
    // Six amounts are checked: the TAHSIL_ and ODE_ columns in each currency. A missing key reads
    // as 0 and passes, and the C_T_ columns are not checked here.
    for (const char* kind : {"TAHSIL_", "ODE_"})
        for (const char* currency : {"TL", "USD", "EURO"})
            if (values.value(QLatin1String(kind) + QLatin1String(currency)).toDouble() < 0)
                return true;
    return false;
}

// What the save needs to know before its transaction: settings (a missing key is written, and a
// failure is shown, while nothing is held).
struct SaveSettings {
    bool logEdits = false;   // "LogKaydet" "1", read for an edit or a delete only
    QString rule;
};
std::optional<SaveSettings> readSettings(bool audited)
{
    bool ok = true;
    SaveSettings s;
    // The rule is read for every save, while LogKaydet is read only when the save is audited. A
    // failed first read skips the second.
    s.rule = ReadRezFisHesap(&ok);
    if (ok && audited)
        s.logEdits = DMSTOK->ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("LogKaydet"), QStringLiteral("1"), &ok)
                     == QLatin1String("1");
    if (!ok)
        return std::nullopt;
    return s;
}

// The bookings and customers a voucher counts for, as stored before and as written after a change.
void addTouched(const QVariantMap& voucher, QStringList* customers, QList<qlonglong>* bookings)
{
    *customers << voucher.value(QStringLiteral("KODU")).toString();
    *bookings << voucher.value(QStringLiteral("OZELNO")).toLongLong();
}

bool recomputeTouched(const QString& rule, const QStringList& customers, const QList<qlonglong>& bookings, QString* error)
{
    // Balances are recalculated only after the received amounts were rewritten successfully.
    return RewriteReceivedAmounts(rule, customers, bookings, error) && RecalcCustomerBalances(customers, error);
}

}

QString voucherReferencesSql()
{
    const Dialect& d = currentDialect();
    // The query returns one row with two counts: the customer's matches, and the booking's matches
    // in B_Rez plus B_Iptal. The booking key is bound under two names, one for each subquery.
    return QStringLiteral("SELECT (SELECT COUNT(*) FROM %1 WHERE KODU=:KODU), "
                          "(SELECT COUNT(*) FROM %2 WHERE ID=:ID)+(SELECT COUNT(*) FROM %3 WHERE ID=:ID2)")
        .arg(d.lockedTable(QStringLiteral("B_CariKart")), d.lockedTable(QStringLiteral("B_Rez")), d.lockedTable(QStringLiteral("B_Iptal")));
}

QString VoucherNumberMessage(const QString& number) { return QStringLiteral("Fiş %1 numarasıyla kaydedildi.").arg(number); }

VoucherSaveResult SaveVoucher(const VoucherSaveRequest& request)
{
    VoucherSaveResult result;
    // Mode 1 edits and mode 2 inserts. Any other mode returns the result as constructed, showing
    // nothing.
    if (request.editMode != 1 && request.editMode != 2)
        return result;
    const bool edit = request.editMode == 1;
    const QString tooLarge = columnPastItsSize(request.values);
    // These checks run before the transaction, so nothing is held while the warning shows. When
    // both apply, the negative-amount message wins.
    if (anyNegativeAmount(request.values) || !tooLarge.isEmpty()) {
        result.status = Status::Refused;
        result.message = tooLarge.isEmpty() ? NegativeAmountMessage : AmountTooLargeMessage(tooLarge);
        DMSTOK->ShowWarning(result.message);
        return result;
    }
    const auto settings = readSettings(edit);
    if (!settings) {
        result.status = Status::DatabaseError;
        result.message = DMSTOK->DbErrorText(DMSTOK->lastError());
        return result;
    }
    const qlonglong id = request.values.value(QStringLiteral("ID")).toLongLong();
    const QString shownNumber = request.values.value(QStringLiteral("FISNO")).toString();
    QVariantMap values = request.values;
    QString error;
    Status refusal = Status::Saved;
    // refuse returns false, so a single `return refuse(...)` both records the reason and ends the
    // transaction body.
    auto refuse = [&](Status why, const QString& message) {
        refusal = why;
        result.message = message;
        return false;
    };

    const bool ok = DMSTOK->RunInTransaction([&] {
        QStringList customers;
        QList<qlonglong> bookings;
        if (edit) {
            // The row as the window loaded it, before anything is written.
            switch (request.loaded ? request.loaded->check(&error) : LoadedRow::Check::Same) {
            case LoadedRow::Check::Same:
                break;
            case LoadedRow::Check::Changed:
                return refuse(Status::Conflict, StaleRowMessage);
            case LoadedRow::Check::Gone:
                return refuse(Status::Gone, RowGoneMessage);
            case LoadedRow::Check::Failed:
                return refuse(Status::DatabaseError, QString());
            }
            const auto stored = ReadVoucher(id, &error);
            if (!stored)
                return error.isEmpty() ? refuse(Status::Gone, RowGoneMessage) : refuse(Status::DatabaseError, QString());
            // The stored customer and booking are collected before the write. A voucher moved to
            // another customer or booking therefore recomputes the former one too.
            addTouched(*stored, &customers, &bookings);
            // The voucher's own ID is excluded, so keeping its present number is allowed.
            const auto taken = VoucherNumberTaken(shownNumber, id, &error);
            if (!taken)
                return refuse(Status::DatabaseError, QString());
            if (*taken)
                return refuse(Status::Refused, VoucherNumberInUseMessage);
            // The log is written only when some column's text actually changed. It carries the
            // KULLANICI of the new values.
            if (settings->logEdits) {
                const QString change = BuildVoucherChangeText(*stored, values);
                if (!change.isEmpty()
                    && !DMSTOK->WriteLog(QString::number(id), QStringLiteral("DUZENLE"), QStringLiteral("B_Kasa"),
                                         values.value(QStringLiteral("KULLANICI")).toString(), change)) {
                    error = DMSTOK->lastError();
                    return refuse(Status::DatabaseError, QString());
                }
            }
        }
        // No money is posted to a customer or a booking that does not exist.
        QSqlQuery refs = DMSTOK->newQuery();
        // A NULL OZELNO reads as 0 here.
        const qlonglong booking = values.value(QStringLiteral("OZELNO")).toLongLong();
        if (!ExecBound(refs, voucherReferencesSql(),
                       {{QStringLiteral(":KODU"), values.value(QStringLiteral("KODU"))},
                        {QStringLiteral(":ID"), booking},
                        {QStringLiteral(":ID2"), booking}})
            || !refs.next()) {
            error = refs.lastError().text();
            return refuse(Status::DatabaseError, QString());
        }
        const bool customerKnown = refs.value(0).toLongLong() > 0, bookingKnown = refs.value(1).toLongLong() > 0;
        refs.finish();
        // The customer is checked first, so a voucher wrong in both is refused for its customer.
        if (!customerKnown)
            return refuse(Status::Refused, UnknownCustomerMessage);
        if (!bookingKnown)
            return refuse(Status::Refused, UnknownBookingMessage);
        // Only a new voucher takes its number here, inside the transaction. An edit keeps its
        // number, which was checked as free above.
        if (!edit) {
            const auto number = TakeVoucherNumber(shownNumber, &error);
            if (!number)
                return refuse(Status::DatabaseError, QString());
            values.insert(QStringLiteral("FISNO"), *number);
        }
        // The hook runs after every check has passed and before anything is written.
        if (request.afterChecks)
            request.afterChecks();

        QSqlQuery q = DMSTOK->newQuery();
        QVariantMap byName;
        for (const QString& c : voucherColumns())
            byName.insert(QLatin1Char(':') + c, values.value(c));
        if (edit)
            byName.insert(QStringLiteral(":ID"), id);
        QVariant newId;
        if (!DMSTOK->ExecRecord(q, edit ? updateSql() : insertSql(), byName, edit ? nullptr : &newId)) {
            error = DMSTOK->lastError();
            return refuse(Status::DatabaseError, QString());
        }
        // An update that touched no row means the voucher was deleted meanwhile.
        if (edit && q.numRowsAffected() == 0)
            return refuse(Status::Gone, RowGoneMessage);
        // The written values are added after the stored ones, so both the old and the new customer
        // and booking are recomputed.
        addTouched(values, &customers, &bookings);
        if (!recomputeTouched(settings->rule, customers, bookings, &error))
            return refuse(Status::DatabaseError, QString());
        result.id = edit ? QVariant(id) : newId;
        return true;
    });

    if (!ok) {
        if (refusal == Status::Saved) {   // the begin or the commit failed
            refusal = Status::DatabaseError;
            error = DMSTOK->lastError();
        }
        result.status = refusal;
        // The key is cleared, so an insert that did not succeed reports no ID.
        result.id = {};
        // Database errors get the driver text through ShowDbError, while refusals are shown as
        // warnings with their own message.
        if (refusal == Status::DatabaseError) {
            result.message = DMSTOK->DbErrorText(error);
            DMSTOK->ShowDbError(error);
        } else {
            DMSTOK->ShowWarning(result.message);
        }
        return result;
    }
    result.status = Status::Saved;
    result.number = values.value(QStringLiteral("FISNO")).toString();
    // The number differs when the shown one was blank or already taken. The clerk is then told the
    // number actually stored.
    if (result.number != shownNumber)
        Prompter::instance().message(VoucherNumberMessage(result.number), QString(), Prompter::Icon::Information);
    return result;
}

bool DeleteVoucher(qlonglong id)
{
    // True here makes LogKaydet be read for the deletion log.
    const auto settings = readSettings(true);
    if (!settings)
        return false;
    QString error;
    bool gone = false;
    const bool deleted = DMSTOK->RunInTransaction([&] {
        const auto stored = ReadVoucher(id, &error);
        if (!stored) {
            // An empty error after nullopt means the voucher was already gone.
            gone = error.isEmpty();
            return false;
        }
        // The deletion log records the label from UserLabelForColumn and every stored column.
        if (settings->logEdits
            && !DMSTOK->WriteLog(QString::number(id), QStringLiteral("SIL"), QStringLiteral("B_Kasa"), DMSTOK->UserLabelForColumn(),
                                 VoucherDeletionText(*stored))) {
            error = DMSTOK->lastError();
            return false;
        }
        QSqlQuery q = DMSTOK->newQuery();
        if (!ExecBound(q, QStringLiteral("DELETE FROM B_Kasa WHERE ID=:ID"), {{QStringLiteral(":ID"), id}})) {
            error = q.lastError().text();
            return false;
        }
        // No row deleted means another save removed the voucher after the read.
        if (q.numRowsAffected() == 0) {
            gone = true;
            return false;
        }
        QStringList customers;
        QList<qlonglong> bookings;
        addTouched(*stored, &customers, &bookings);
        return recomputeTouched(settings->rule, customers, bookings, &error);
    });
    if (deleted)
        return true;
    if (gone)
        DMSTOK->ShowWarning(RowGoneMessage);
    else
        DMSTOK->ShowDbError(error.isEmpty() ? DMSTOK->lastError() : error);
    return false;
}

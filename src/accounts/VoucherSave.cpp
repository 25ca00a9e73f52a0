#include "accounts/VoucherSave.h"
#include "accounts/VoucherRecord.h"
#include "core/DataModule.h"
#include "core/LoadedRow.h"
#include "core/Prompter.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {

using Status = VoucherSaveResult::Status;

bool logEdits() { return DMSTOK->ReadSetting(QStringLiteral("VEVOVE"), QStringLiteral("LogKaydet"), QStringLiteral("1")) == QLatin1String("1"); }

QString insertSql()
{
    QStringList cols, params;
    for (const QString& c : voucherColumns()) {
        cols << c;
        params << QLatin1Char(':') + c;
    }
    return QStringLiteral("INSERT INTO B_Kasa(%1) VALUES(%2)").arg(cols.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
}

QString updateSql()
{
    QStringList sets;
    for (const QString& c : voucherColumns())
        sets << c + QStringLiteral("=:") + c;
    return QStringLiteral("UPDATE B_Kasa SET %1 WHERE ID=:ID").arg(sets.join(QLatin1Char(',')));
}

}

QString VoucherNumberMessage(const QString& number) { return QStringLiteral("Fiş %1 numarasıyla kaydedildi.").arg(number); }

VoucherSaveResult SaveVoucher(const VoucherSaveRequest& request)
{
    VoucherSaveResult result;
    if (request.editMode != 1 && request.editMode != 2)
        return result;
    const bool edit = request.editMode == 1;
    const qlonglong id = request.values.value(QStringLiteral("ID")).toLongLong();
    const QString shownNumber = request.values.value(QStringLiteral("FISNO")).toString();
    QVariantMap values = request.values;
    QString oldCode;
    QString error;
    Status refusal = Status::Saved;

    const bool ok = DMSTOK->RunInTransaction([&] {
        if (edit) {
            // The row as the window loaded it, before anything is written.
            switch (request.loaded ? request.loaded->check(&error) : LoadedRow::Check::Same) {
            case LoadedRow::Check::Same:
                break;
            case LoadedRow::Check::Changed:
                refusal = Status::Conflict;
                return false;
            case LoadedRow::Check::Gone:
                refusal = Status::Gone;
                return false;
            case LoadedRow::Check::Failed:
                refusal = Status::DatabaseError;
                return false;
            }
            const auto stored = ReadVoucher(id, &error);
            if (!stored) {
                refusal = error.isEmpty() ? Status::Gone : Status::DatabaseError;
                return false;
            }
            oldCode = stored->value(QStringLiteral("KODU")).toString();
            const auto taken = VoucherNumberTaken(shownNumber, id, &error);
            if (!taken || *taken) {
                refusal = taken ? Status::NumberInUse : Status::DatabaseError;
                return false;
            }
            if (logEdits()) {
                const QString change = BuildVoucherChangeText(*stored, values);
                if (!change.isEmpty()
                    && !DMSTOK->WriteLog(QString::number(id), QStringLiteral("DUZENLE"), QStringLiteral("B_Kasa"),
                                         values.value(QStringLiteral("KULLANICI")).toString(), change)) {
                    error = DMSTOK->lastError();
                    refusal = Status::DatabaseError;
                    return false;
                }
            }
        } else {
            const auto number = TakeVoucherNumber(shownNumber, &error);
            if (!number) {
                refusal = Status::DatabaseError;
                return false;
            }
            values.insert(QStringLiteral("FISNO"), *number);
        }
        if (request.afterChecks)
            request.afterChecks();
        QSqlQuery q = DMSTOK->newQuery();
        q.prepare(edit ? updateSql() : insertSql());
        for (const QString& c : voucherColumns())
            q.bindValue(QLatin1Char(':') + c, values.value(c));
        if (edit)
            q.bindValue(QStringLiteral(":ID"), id);
        QVariant newId;
        if (!DMSTOK->ExecRecord(q, edit ? nullptr : &newId)) {
            error = DMSTOK->lastError();
            refusal = Status::DatabaseError;
            return false;
        }
        if (edit && q.numRowsAffected() == 0) {
            refusal = Status::Gone;
            return false;
        }
        result.id = edit ? QVariant(id) : newId;
        return true;
    });

    if (!ok) {
        if (refusal == Status::Saved) {   // the commit itself failed
            refusal = Status::DatabaseError;
            error = DMSTOK->lastError();
        }
        result.status = refusal;
        result.id = {};
        if (refusal == Status::Gone) {
            result.message = VoucherGoneMessage;
            DMSTOK->ShowWarning(result.message);
        } else if (refusal == Status::Conflict) {
            result.message = VoucherChangedMessage;
            DMSTOK->ShowWarning(result.message);
        } else if (refusal == Status::NumberInUse) {
            result.message = VoucherNumberInUseMessage;
            DMSTOK->ShowWarning(result.message);
        } else {
            result.message = error;
            DMSTOK->ShowDbError(error);
        }
        return result;
    }
    result.status = Status::Saved;
    result.number = values.value(QStringLiteral("FISNO")).toString();
    if (result.number != shownNumber)
        Prompter::instance().message(VoucherNumberMessage(result.number), QString(), Prompter::Icon::Information);
    const QString code = values.value(QStringLiteral("KODU")).toString();
    DMSTOK->RecalcAccountBalances(code);
    if (edit && !oldCode.isEmpty() && oldCode != code)
        DMSTOK->RecalcAccountBalances(oldCode);
    return result;
}

bool DeleteVoucher(qlonglong id)
{
    QString error;
    bool gone = false;
    const bool ok = DMSTOK->RunInTransaction([&] {
        const auto stored = ReadVoucher(id, &error);
        if (!stored) {
            gone = error.isEmpty();
            return false;
        }
        if (logEdits()
            && !DMSTOK->WriteLog(QString::number(id), QStringLiteral("SIL"), QStringLiteral("B_Kasa"), DMSTOK->UserLabelForColumn(),
                                 VoucherDeletionText(*stored))) {
            error = DMSTOK->lastError();
            return false;
        }
        QSqlQuery q = DMSTOK->newQuery();
        q.prepare(QStringLiteral("DELETE FROM B_Kasa WHERE ID=:ID"));
        q.bindValue(QStringLiteral(":ID"), id);
        if (!q.exec()) {
            error = q.lastError().text();
            return false;
        }
        if (q.numRowsAffected() == 0) {
            gone = true;
            return false;
        }
        const QString code = stored->value(QStringLiteral("KODU")).toString();
        if (!code.isEmpty())
            DMSTOK->RecalcAccountBalances(code);
        return true;
    });
    if (ok)
        return true;
    if (gone)
        DMSTOK->ShowWarning(VoucherGoneMessage);
    else if (!error.isEmpty())
        DMSTOK->ShowDbError(error);
    else
        DMSTOK->ShowDbError(DMSTOK->lastError());
    return false;
}

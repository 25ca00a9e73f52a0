/*
 * Reads B_Kasa vouchers, turns their values into the texts of the audit log, and hands out voucher
 * numbers. voucherColumns fixes the column order that every text follows. voucherValueText renders
 * values by column kind, so a stored value and a typed value read alike. NextVoucherNumber gives
 * the number the window shows. TakeVoucherNumber and the locked-table statements decide the stored
 * number, and they are meant to run inside the save's write transaction.
 */
#include "accounts/VoucherRecord.h"
#include "core/Amounts.h"
#include "core/DataModule.h"
#include "core/LoadedRow.h"
#include "core/BoundSql.h"
#include "core/db/Dialect.h"
#include "core/db/SqlHelpers.h"
#include "core/db/BoundQuery.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The date columns are TARIH, SONTARIH and VADE.
bool isDateColumn(const QString& c)
{
    return c == QLatin1String("TARIH") || c == QLatin1String("SONTARIH") || c == QLatin1String("VADE");
}

// Columns are recognised as numbers by prefix, so every rate and amount column in every currency
// is covered.
bool isNumberColumn(const QString& c)
{
    return c.startsWith(QLatin1String("KUR_")) || c.startsWith(QLatin1String("TAHSIL_")) || c.startsWith(QLatin1String("C_T_"))
        || c.startsWith(QLatin1String("ODE_"));
}

}

const QStringList& voucherColumns()
{
    static const QStringList columns = {
        "TARIH",  "KODU",        "ACIKLAMA", "FISNO",  "KUR_USD", "KUR_EURO",  "UNVAN",  "PBIRIM",   "CPB",    "AYIR",
        "GC",     "EVRAK",       "KASAKODU", "TAHSIL_TL", "TAHSIL_USD", "TAHSIL_EURO", "C_T_TL", "C_T_USD", "C_T_EURO",
        "ODE_TL", "ODE_USD",     "ODE_EURO", "Yazi",   "SONTARIH", "VADE",     "OZELNO", "GRUP",     "KULLANICI", "SONKULLANICI"};
    return columns;
}

QString voucherValueText(const QString& column, const QVariant& value)
{
    // NULL and an empty string both give an empty text, so a column stored as NULL and one typed
    // empty read the same.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty()))
        return {};
    if (isDateColumn(column)) {
        const QDateTime d = DateTimeFromValue(value);
        // Only the date is kept and any time of day is dropped. A value that is not a date is
        // shown as its raw text.
        return d.isValid() ? d.date().toString(QStringLiteral("dd.MM.yyyy")) : value.toString();
    }
    if (column == QLatin1String("CPB"))
        return value.toBool() || value.toString() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
    if (isNumberColumn(column)) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // A value that does not convert to a number is shown as it stands.
        return ok ? plainAmountText(d) : value.toString();
    }
    return value.toString();
}

ColumnChange DescribeFieldChange(const QString& column, const QVariant& stored, const QVariant& value)
{
    return {column, voucherValueText(column, stored), voucherValueText(column, value)};
}

QString BuildVoucherChangeText(const QVariantMap& stored, const QVariantMap& values)
{
    QList<ColumnChange> changes;
    for (const QString& c : voucherColumns())
        changes.append(DescribeFieldChange(c, stored.value(c), values.value(c)));
    return ChangeDescription(changes);
}

QString VoucherDeletionText(const QVariantMap& stored)
{
    const QString end = QStringLiteral("\r\n");
    // The ID line comes first, followed by one line per column.
    QString text = QStringLiteral("ID       :") + stored.value(QStringLiteral("ID")).toString() + end;
    for (const QString& c : voucherColumns())
        text += c + QStringLiteral("  :") + voucherValueText(c, stored.value(c)) + end;
    return text;
}

std::optional<QVariantMap> ReadVoucher(qlonglong id, QString* error, LoadedRow* loaded)
{
    // The remembered row is cleared first, so a failed or empty read leaves nothing remembered.
    if (loaded)
        loaded->clear();
    QSqlQuery q = DMSTOK->newQuery();
    q.setForwardOnly(true);
    // The error is cleared up front, so an empty error after nullopt means the row is gone rather
    // than unreadable.
    if (error)
        error->clear();
    if (!ExecBound(q, QStringLiteral("SELECT * FROM B_Kasa WHERE ID=:ID"), {{QStringLiteral(":ID"), id}})) {
        if (error)
            *error = q.lastError().text();
        return std::nullopt;
    }
    if (!q.next())
        return std::nullopt;
    QVariantMap row;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        row.insert(r.fieldName(i), q.value(i));
    if (loaded)
        loaded->remember(QStringLiteral("B_Kasa"), QStringLiteral("ID"), id, r);
    return row;
}

namespace {

const QString FirstVoucherNumber = QStringLiteral("T_00000001");

// The next code after a stored number; the first number after none or an empty one.
QString numberAfter(const QString& number)
{
    const QString next = NextCode(number);
    // Whenever NextCode gives nothing for the stored number, numbering restarts at the first
    // number.
    return next.isEmpty() ? FirstVoucherNumber : next;
}

}

QString NextVoucherNumber(QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    q.setForwardOnly(true);
    // Only the voucher with the highest ID is read. A failed query still gives the first number,
    // with *error set when it was asked for.
    if (!q.exec(DMSTOK->Conn().dialect().selectFirst(QStringLiteral("SELECT FISNO FROM B_Kasa ORDER BY ID DESC")))) {
        if (error)
            *error = q.lastError().text();
        return FirstVoucherNumber;
    }
    return q.next() ? numberAfter(q.value(0).toString()) : FirstVoucherNumber;
}

QString voucherNumberCountSql()
{
    // ID<>:ID leaves out the voucher's own row. A new voucher passes 0 for :ID.
    return QStringLiteral("SELECT COUNT(*) FROM %1 WHERE FISNO=:FISNO AND ID<>:ID").arg(currentDialect().lockedTable(QStringLiteral("B_Kasa")));
}

QString lastVoucherNumberSql()
{
    return currentDialect().selectFirst(
        QStringLiteral("SELECT FISNO FROM %1 ORDER BY ID DESC").arg(currentDialect().lockedTable(QStringLiteral("B_Kasa"))));
}

std::optional<bool> VoucherNumberTaken(const QString& number, qlonglong ownId, QString* error)
{
    const auto count = queryScalar({voucherNumberCountSql(), {{QStringLiteral(":FISNO"), number}, {QStringLiteral(":ID"), ownId}}},
                                   error, false);
    if (!count)
        return std::nullopt;
    return count->toLongLong() > 0;
}

std::optional<QString> TakeVoucherNumber(const QString& shown, QString* error)
{
    // A blank shown number skips the check and goes straight to the number after the last
    // voucher's.
    if (!shown.trimmed().isEmpty()) {
        const auto taken = VoucherNumberTaken(shown, 0, error);
        if (!taken)
            return std::nullopt;
        if (!*taken)
            return shown;
    }
    QSqlQuery q = DMSTOK->newQuery();
    if (!q.exec(lastVoucherNumberSql())) {
        *error = q.lastError().text();
        return std::nullopt;
    }
    // Without any voucher the empty text leads to the first number.
    QString candidate = numberAfter(q.next() ? q.value(0).toString() : QString());
    // The result is released before the count queries below run on the same connection.
    q.finish();
    // Numbers typed by hand may already hold the next few codes.
    for (int tries = 0; tries < 10000; ++tries) {
        const auto taken = VoucherNumberTaken(candidate, 0, error);
        if (!taken)
            return std::nullopt;
        if (!*taken)
            return candidate;
        candidate = numberAfter(candidate);
    }
    *error = QStringLiteral("Boş bir fiş numarası bulunamadı. Fiş numarasını elle girin.");
    return std::nullopt;
}

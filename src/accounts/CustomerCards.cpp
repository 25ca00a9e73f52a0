/*
 * Loads, checks, saves and deletes customer account cards in B_CariKart through the shared DMSTOK
 * database module. The Columns table fixes the column names and text widths that CardColumns and
 * CardColumnWidth expose and that SaveCard binds by name. SaveCard and DeleteCustomer each run
 * their checks and their write inside one RunInTransaction call. They report a refusal through a
 * result value set inside the lambda and keep the error text in a local until the end. The count
 * helpers return -1 on a database error, which the callers turn into Failed.
 */
#include "accounts/CustomerCards.h"
#include "core/DataModule.h"
#include "core/db/SqlHelpers.h"
#include "core/db/BoundQuery.h"
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The rows below are listed in the order CardColumns returns them, which is also the column order
// of SaveCard's INSERT and UPDATE.
struct Column { const char* name; int width; };
// Text widths from the table; 0 marks numbers and the date.
const Column Columns[] = {
    {"KODU", 20}, {"UNVAN", 50}, {"MUHKODU", 20}, {"PBIRIM", 5}, {"BAKIYE_TL", 0}, {"BAKIYE_USD", 0},
    {"BAKIYE_EURO", 0}, {"VADEGUN", 0}, {"GRUP", 50}, {"D_TAHSIL_TL", 0}, {"D_TAHSIL_USD", 0},
    {"D_TAHSIL_EURO", 0}, {"D_ODEME_TL", 0}, {"D_ODEME_USD", 0}, {"D_ODEME_EURO", 0}, {"ADISOYADI", 50},
    {"ADRES", 100}, {"ISTEL", 20}, {"CEPTEL", 20}, {"POSTA_KO", 5}, {"TARIH", 0}, {"ILILCE", 100},
    {"VERGIDAI", 30}, {"VERGINO", 30}, {"MAIL", 50}, {"FAX", 20}, {"WEBSITE", 50}, {"KULLANICI", 20}};



// Runs a count query with positional binds and returns its first column. It returns -1 when the
// query fails or yields no row, and puts the query's error text into *error when asked.
int countOf(const QString& sql, const QVariantList& binds, QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    if (!ExecInOrder(q, sql, binds) || !q.next()) {
        if (error)
            *error = q.lastError().text();
        return -1;
    }
    return q.value(0).toInt();
}

}

const QStringList& CardColumns()
{
    // Built once on first use and returned by reference, so every caller shares the same list.
    static const QStringList names = [] {
        QStringList l;
        for (const Column& c : Columns)
            l << QLatin1String(c.name);
        return l;
    }();
    return names;
}

int CardColumnWidth(const QString& column)
{
    // Linear search. An unknown name also gives 0, as a numeric column would.
    for (const Column& c : Columns)
        if (column == QLatin1String(c.name))
            return c.width;
    return 0;
}

QString CheckCardFields(const QString& code, const QString& title)
{
    QString s;
    if (code.isEmpty())
        s += QStringLiteral("-Kodu Girin");
    // When both fields are empty the result is "-Kodu Girin-Ünvan Girin".
    if (title.isEmpty())
        s += QStringLiteral("-Ünvan Girin");
    return s;
}

int CountCardsWithCode(const QString& code, qint64 excludeId, QString* error)
{
    // ID<>? keeps the card being edited from counting against its own code.
    return countOf(QStringLiteral("SELECT COUNT(*) FROM B_CariKart WHERE KODU=? AND ID<>?"), {code, excludeId}, error);
}

int CustomerReferences(const QString& code, bool withVouchers, QString* error)
{
    // B_CariIsl is matched through CARIID against the code string itself.
    QStringList sqls = {QStringLiteral("SELECT COUNT(*) AS SAYI FROM B_CariIsl WHERE CARIID=?"),
                        QStringLiteral("SELECT COUNT(*) AS SAYI FROM B_Rez WHERE MKODU=?")};
    if (withVouchers)
        sqls << QStringLiteral("SELECT COUNT(*) AS SAYI FROM B_Kasa WHERE KODU=?");
    int total = 0;
    // The counts are summed. The first failing query stops the loop with -1, leaving that query's
    // error text in *error.
    for (const QString& sql : sqls) {
        const int n = countOf(sql, {code}, error);
        if (n < 0)
            return -1;
        total += n;
    }
    return total;
}

QVariantMap LoadCard(qint64 id, QString* error, LoadedRow* loaded)
{
    QSqlQuery q = DMSTOK->newQuery();
    QVariantMap row;
    if (!ExecInOrder(q, QStringLiteral("SELECT * FROM B_CariKart WHERE ID=?"), QVariantList{id})) {
        if (error)
            *error = q.lastError().text();
        return row;
    }
    // A missing row is not an error: the map comes back empty with *error untouched.
    // DeleteCustomer relies on this to tell Missing from Failed.
    if (!q.next())
        return row;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i).toUpper(), q.value(i));
    if (loaded) {
        // Balances are rewritten by every balance recomputation (bookings, vouchers), which is no
        // edit of the card; the other columns tell whether someone changed it.
        loaded->ignore({QStringLiteral("BAKIYE_TL"), QStringLiteral("BAKIYE_USD"), QStringLiteral("BAKIYE_EURO")});
        loaded->remember(QStringLiteral("B_CariKart"), QStringLiteral("ID"), id, rec);
    }
    return row;
}

CardSaveResult SaveCard(const CardSave& card, qint64* savedId, QString* error)
{
    CardSaveResult result = CardSaveResult::Saved;
    QString failure;
    const QString code = card.values.value(QStringLiteral("KODU")).toString();
    const bool ok = DMSTOK->RunInTransaction([&] {
        // For a new card, 0 excludes nothing, so any existing card with the code makes taken
        // nonzero.
        const int taken = CountCardsWithCode(code, card.isNew ? 0 : card.id, &failure);
        if (taken != 0) {
            result = taken < 0 ? CardSaveResult::Failed : CardSaveResult::CodeTaken;
            return false;
        }
        if (!card.isNew) {
            // Any outcome other than Same or Failed, such as a changed or deleted row, refuses the
            // save as ChangedMeanwhile.
            switch (card.loaded.check(&failure)) {
            case LoadedRow::Check::Same:
                break;
            case LoadedRow::Check::Failed:
                result = CardSaveResult::Failed;
                return false;
            default:
                result = CardSaveResult::ChangedMeanwhile;
                return false;
            }
            // The card is read again inside the transaction to get the code as it is stored now.
            // The failure text is tested rather than emptiness, because LoadCard leaves it empty
            // when no row is found.
            const QVariantMap stored = LoadCard(card.id, &failure);
            if (!failure.isEmpty()) {
                result = CardSaveResult::Failed;
                return false;
            }
            const QString oldCode = stored.value(QStringLiteral("KODU")).toString();
            if (oldCode != code) {
                // References are counted under the old code, because those rows would stop
                // matching the card once its code changes.
                const int refs = CustomerReferences(oldCode, true, &failure);
                if (refs != 0) {
                    result = refs < 0 ? CardSaveResult::Failed : CardSaveResult::CodeInUse;
                    return false;
                }
            }
        }
        const QStringList& cols = CardColumns();
        QStringList params;
        QVariantMap byName;
        for (const QString& c : cols) {
            // Each named parameter is ":" plus the column name, for example ":KODU". byName maps
            // each one to the card's value, or to an invalid QVariant for a column that values
            // lacks.
            params << QLatin1Char(':') + c;
            byName.insert(params.last(), card.values.value(c));
        }
        QString sql;
        if (card.isNew) {
            sql = QStringLiteral("INSERT INTO B_CariKart (%1) VALUES(%2)").arg(cols.join(QLatin1Char(',')), params.join(QLatin1Char(',')));
        } else {
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral(" =:") + c;
            sql = QStringLiteral("UPDATE B_CariKart SET %1 WHERE ID= :ID").arg(sets.join(QLatin1Char(',')));
        }
        // ":ID" is bound only for an update; an insert asks ExecRecord for the new id instead.
        if (!card.isNew)
            byName.insert(QStringLiteral(":ID"), card.id);
        QSqlQuery QKAYITEKLE = DMSTOK->newQuery();
        QVariant newId;
        if (!DMSTOK->ExecRecord(QKAYITEKLE, sql, byName, card.isNew ? &newId : nullptr)) {
            result = CardSaveResult::Failed;
            return false;
        }
        // savedId is written before the balance recomputation, so it can hold an id even when the
        // result ends up Failed.
        if (savedId)
            *savedId = card.isNew ? newId.toLongLong() : card.id;
        // Opening balances change the card's balance: stored with the card or not at all.
        bool recomputed = false;
        DMSTOK->RecalcAccountBalances(code, &recomputed);
        if (!recomputed) {
            result = CardSaveResult::Failed;
            return false;
        }
        return true;
    });
    // If ok is false while result is still Saved, the outcome counts as Failed.
    if (!ok && result == CardSaveResult::Saved)
        result = CardSaveResult::Failed;
    if (result == CardSaveResult::Failed && error)
        *error = failure.isEmpty() ? DMSTOK->lastError() : failure;
    return result;
}

bool CanDeleteCustomer(const QString& code, QString* error)
{
    return CustomerReferences(code, true, error) == 0;
}

CardDeleteResult DeleteCustomer(qint64 id, QString* error)
{
    CardDeleteResult result = CardDeleteResult::Deleted;
    QString failure;
    const bool ok = DMSTOK->RunInTransaction([&] {
        // The code as stored now: another workstation may have changed it since the list loaded.
        const QVariantMap stored = LoadCard(id, &failure);
        // An empty map with no error text means the card is gone; with error text, the read
        // failed.
        if (stored.isEmpty()) {
            result = failure.isEmpty() ? CardDeleteResult::Missing : CardDeleteResult::Failed;
            return false;
        }
        // CanDeleteCustomer returns false both when references exist and when a count fails; only
        // a failed count fills the failure text.
        if (!CanDeleteCustomer(stored.value(QStringLiteral("KODU")).toString(), &failure)) {
            result = failure.isEmpty() ? CardDeleteResult::InUse : CardDeleteResult::Failed;
            return false;
        }
        QSqlQuery del = DMSTOK->newQuery();
        if (!ExecInOrder(del, QStringLiteral("DELETE FROM B_CariKart WHERE ID=?"), QVariantList{id})) {
            failure = del.lastError().text();
            result = CardDeleteResult::Failed;
            return false;
        }
        return true;
    });
    if (!ok && result == CardDeleteResult::Deleted)
        result = CardDeleteResult::Failed;
    if (result == CardDeleteResult::Failed && error)
        *error = failure.isEmpty() ? DMSTOK->lastError() : failure;
    return result;
}

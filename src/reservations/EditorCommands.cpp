/*
 * Runs the queries behind the reservation editor's helper commands: a day's live bookings, the
 * received amount after a deposit, the deposit's customer and the contract print.
 * RewriteReceivedAmount reads the RezFisHesap rule first, then rewrites and reads back inside one
 * transaction. PrintBookingContract fills three datasets held by DMSTOK, prints through the report
 * choice and closes them again on every path.
 */
#include "reservations/EditorCommands.h"
#include "core/LoadedRow.h"
#include "core/db/SqlHelpers.h"
#include "reservations/BookingSave.h"
#include "core/DataModule.h"
#include "core/forms/CIKTI.h"
#include "core/db/BoundQuery.h"
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Closes before the statement changes and drops earlier bindings, so a dataset never keeps a
// parameter from its previous use. It is left closed for the caller to open.
void reopen(SqlDataset* d, const QString& sql, const QVariantMap& binds)
{
    d->close();
    d->setSql(sql);
    d->clearBindings();
    for (auto it = binds.begin(); it != binds.end(); ++it)
        d->bindValue(it.key(), it.value());
}

}

BoundSql liveBookingsOfDayCountSql(const QDate& day)
{
    return {QStringLiteral("SELECT COUNT(*) FROM B_Rez WHERE (DURUM = 'R') AND (TARIH = :TARIH)"), {{QStringLiteral(":TARIH"), day}}};
}

BoundSql liveBookingsOfDaySql(const QDate& day)
{
    return {QStringLiteral("SELECT * FROM B_Rez WHERE (DURUM = 'R') AND (TARIH = :TARIH) ORDER BY %1 ASC").arg(SqlOrderText(QStringLiteral("FISNO"))),
            {{QStringLiteral(":TARIH"), day}}};
}

std::optional<BookingAmounts> RewriteReceivedAmount(const QString& bookingId, const QString& customerCode)
{
    bool ok = true;
    const QString rule = ReadRezFisHesap(&ok);
    // A failed read of the rule stops before any transaction is started, and nothing is shown
    // here.
    if (!ok)
        return std::nullopt;
    const qlonglong id = bookingId.toLongLong();
    BookingAmounts r;
    QString error;
    bool gone = false;
    const bool done = DMSTOK->RunInTransaction([&] {
        if (!RewriteReceivedAmounts(rule, {customerCode}, {id}, &error))
            return false;
        QSqlQuery q = DMSTOK->newQuery();
        if (!ExecBound(q, QStringLiteral("SELECT ALINAN, BAKIYE FROM B_Rez WHERE ID=:ID"), {{QStringLiteral(":ID"), id}})) {
            error = q.lastError().text();
            return false;
        }
        // gone tells a deleted booking apart from a database error below, since both make the
        // lambda return false.
        gone = !q.next();
        if (gone)
            return false;
        r = {q.value(0).toDouble(), q.value(1).toDouble()};
        return true;
    });
    if (done)
        return r;
    if (gone)
        DMSTOK->ShowWarning(RowGoneMessage);
    else
        DMSTOK->ShowDbError(error.isEmpty() ? DMSTOK->lastError() : error);
    return std::nullopt;
}

std::optional<DepositCustomer> depositCustomer(const QString& customerCode, const QString& bookingName)
{
    // Any rule other than "1" skips the card lookup and uses the booking's name in TL, with both
    // rates 1.
    if (ReadRezFisHesap() != QLatin1String("1"))
        return DepositCustomer{bookingName, QStringLiteral("TL"), 1, 1};
    QSqlQuery q = DMSTOK->newQuery();
    q.setForwardOnly(true);
    if (!ExecBound(q, QStringLiteral("SELECT UNVAN, PBIRIM FROM B_CariKart WHERE KODU=:KODU"), {{QStringLiteral(":KODU"), customerCode}})) {
        DMSTOK->ShowDbError(q.lastError().text());
        return std::nullopt;
    }
    DepositCustomer c;
    // No card with the code is not a failure: the title and currency stay empty and the rates stay
    // 0.
    if (q.next()) {
        c.unvan = q.value(0).toString();
        c.pbirim = q.value(1).toString();
    }
    return c;
}

bool PrintBookingContract(const QString& bookingId, const QString& hallCode)
{
    SqlDataset* banket = DMSTOK->yQbanket;
    SqlDataset* hesap = DMSTOK->yQhesap;
    SqlDataset* hall = DMSTOK->QYDEPARTMAN;
    const qlonglong id = bookingId.toLongLong();
    reopen(banket, QStringLiteral("SELECT * FROM B_Rez WHERE ID = :ID"), {{QStringLiteral(":ID"), id}});
    reopen(hesap, QStringLiteral("SELECT * FROM B_Kasa WHERE OZELNO = :ID ORDER BY TARIH ASC"), {{QStringLiteral(":ID"), id}});
    reopen(hall, QStringLiteral("SELECT * FROM DEPARTMAN WHERE KODU = :KODU ORDER BY ID ASC"), {{QStringLiteral(":KODU"), hallCode}});
    bool ok = false;
    // The first dataset that fails to open shows its error and ends the opening loop; the isOpen
    // test below then skips the print.
    for (SqlDataset* d : {banket, hesap, hall})
        if (!d->open()) {
            DMSTOK->ShowDbError(d->lastError());
            break;
        }
    if (banket->isOpen() && hesap->isOpen() && hall->isOpen()) {
        PrintRequest r;
        r.group = QStringLiteral("Vevove:Rezervasyon");
        r.form = QStringLiteral("Rez");
        r.layout = 45;
        ok = PrintThroughReportChoice(r);
    }
    // Closed in reverse order of opening and unbound on every path, so the next use starts from a
    // closed dataset with no bindings.
    for (SqlDataset* d : {hall, hesap, banket}) {
        d->close();
        d->clearBindings();
    }
    return ok;
}

/*
 * Downloads a rate page, cuts currency rates out of its text and stores them, and saves daily and
 * default rate rows typed by the clerk. fetchRate is the single path for a downloaded rate. It
 * downloads the page, locates the currency with CutRateFromPage, checks the number and returns
 * either the rate text or the "HATA" marker with a message. FetchDailyRate and UpdateTodayRates
 * show that message after closing the progress window. Daily rows in B_Doviz are found through a
 * half-open day range built with nextDay. SaveDailyRate and SaveDefaultRates share saveRow, which
 * checks the loaded row and runs the prepared insert or update in one transaction.
 */
#include "accounts/ExchangeRates.h"
#include "accounts/RateInput.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/LoadedRow.h"
#include "core/Prompter.h"
#include "core/SqlDataset.h"
#include "core/db/SqlHelpers.h"
#include "core/ui/WaitCursor.h"
#include "core/db/BoundQuery.h"
#include <QLocale>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>

namespace {

// Marker returned instead of a rate. A kept rate text never equals it, because a kept rate must
// parse as a number.
const QString Failed = QStringLiteral("HATA");
const QString CheckConnection = QStringLiteral("Lütfen internet bağlantınızı kontrol edin");

// Any kind other than "ALIS" is worded as selling.
QString kindWord(const QString& kind) { return kind == QLatin1String("ALIS") ? QStringLiteral("alış") : QStringLiteral("satış"); }

// Why a failed request failed, in the clerk's words; empty for a cancel, which the clerk asked for.
QString failureMessage(const RatePage& page, const RateRequestLimits& limits)
{
    switch (page.outcome) {
    case RatePage::Outcome::NoConnection:
        return CheckConnection;
    case RatePage::Outcome::TimedOut:
        // The limit is shown in seconds with Turkish number formatting, so a limit of 2500 ms
        // reads "2,5".
        return QStringLiteral("Kur sayfası %1 saniye içinde alınamadı. %2")
            .arg(QLocale(QLocale::Turkish).toString(limits.timeLimitMs / 1000.0), CheckConnection);
    case RatePage::Outcome::ServerError:
        // A status of 400 or more is named in the message; any other server error gets the
        // not-understood wording.
        return page.httpStatus >= 400
            ? QStringLiteral("Kur sunucusu hata verdi (HTTP %1). Daha sonra yeniden deneyin.").arg(page.httpStatus)
            : QStringLiteral("Kur sunucusu anlaşılmayan bir yanıt verdi. Daha sonra yeniden deneyin.");
    case RatePage::Outcome::TooLarge:
        // Integer division, so a 524288-byte limit is shown as 512 KB.
        return QStringLiteral("Kur sayfası yerine %1 KB'tan büyük bir yanıt geldi; kur sayfası adresini kontrol edin.")
            .arg(limits.maxBytes / 1024);
    case RatePage::Outcome::Cancelled:
    case RatePage::Outcome::Fetched:
        // A cancel returns empty text, so nothing is shown to the clerk.
        break;
    }
    return QString();
}

// One request: the rate of the currency and kind, or "HATA" with *message telling why (empty after
// a cancel, which the clerk asked for).
QString fetchRate(const QString& name, const QString& kind, const RateRequestLimits& limits, WorkProgress* progress,
                  int done, int total, QString* message)
{
    const RatePage page = DownloadRatePage(RatePageAddress(), limits, progress, done, total);
    if (page.outcome != RatePage::Outcome::Fetched) {
        *message = failureMessage(page, limits);
        return Failed;
    }
    // The name is searched for first, so a page without it yields an empty rate and the not-found
    // message.
    const QString rate = page.text.contains(name) ? CutRateFromPage(page.text, name, kind) : QString();
    bool number = false;
    const double v = rate.toDouble(&number);
    if (!number) {
        *message = QStringLiteral("Kur sayfasında %1 %2 kuru bulunamadı; sayfa beklenen biçimde değil.").arg(name, kindWord(kind));
        return Failed;
    }
    // A rate the page got wrong is refused as a typed one would be, and 0 is no rate.
    if (v == 0 || !RateInRange(v)) {
        *message = QStringLiteral("Kur sayfasındaki %1 %2 kuru (%3) geçersiz: kur 0,0001 ile 1.000 arasında olmalıdır.")
                       .arg(name, kindWord(kind), rate);
        return Failed;
    }
    return rate;
}

// The progress window closes before the failure is told.
void tellFailure(std::unique_ptr<WorkProgress>& progress, const QString& message)
{
    // Resetting the pointer closes the progress window. An empty message, as after a cancel,
    // closes it without any prompt.
    progress.reset();
    if (!message.isEmpty())
        Prompter::instance().message(message);
}

// Used as an exclusive upper bound, so rows of a day at any time of day fall in [day, next day).
QDate nextDay(const QDate& d) { return d.addDays(1); }

}

QString CutRateFromPage(const QString& page, const QString& name, const QString& kind)
{
    QString text = page;
    // Double blanks are removed first, so the numbers after the name are read as separated by
    // single blanks.
    text.replace(QStringLiteral("  "), QString());
    // Example with name "USD" and text "USD 1,5 1,6 ": the name sits at index 0, so p is 1, start
    // is 5 and from is 4. Buying is then "1,5", up to the blank at 7, and selling is "1,6", up to
    // the blank at 11.
    const int p = text.indexOf(name) + 1;       // counted from 1; 0 when the name is missing
    const int start = p + int(name.size()) + 1; // the character right after the name is skipped
    const int from = start - 1;                 // as an index
    QString buying, selling;
    const int blank = from < text.size() ? text.indexOf(QLatin1Char(' '), from) : -1;
    if (blank >= 0) {
        buying = text.mid(from, blank - from);
        const int next = text.indexOf(QLatin1Char(' '), blank + 1);
        // Selling needs a blank after it; when it runs to the end of the text, selling stays
        // empty.
        if (next >= 0)
            selling = text.mid(blank + 1, next - blank - 1);
    }
    QString result = kind == QLatin1String("ALIS") ? buying : selling;
    return result.replace(QLatin1Char(','), QLatin1Char('.'));
}

QString RatePageAddress()
{
    // Read from the application's settings under "VEVOVE", with a built-in address as the default.
    return DMSTOK->ReadAppIniSetting(QStringLiteral("VEVOVE"), QStringLiteral("Kur Sayfası Adresi"),
                                     QStringLiteral("http://www.tcmb.gov.tr/kurlar/today.html"));
}

QString FetchDailyRate(const QString& name, const QString& kind, const RateRequestLimits& limits)
{
    auto progress = Prompter::instance().progress(QStringLiteral("kur"));
    QString message;
    // A single request, shown as step 0 of 1. The "HATA" marker is passed on to the caller after
    // the failure has been shown.
    const QString rate = fetchRate(name, kind, limits, progress.get(), 0, 1, &message);
    if (rate == Failed)
        tellFailure(progress, message);
    return rate;
}

int RateRowsOnDay(const QDate& day)
{
    QSqlQuery q = DMSTOK->newQuery();
    // Counts the day's rows over the half-open range [day, day+1), so stored times of day still
    // match. Returns -1 when the count cannot be read.
    if (!ExecInOrder(q, QStringLiteral("SELECT COUNT(*) FROM B_Doviz WHERE TARIH >= ? AND TARIH < ?"), QVariantList{day, nextDay(day)})
        || !q.next())
        return -1;
    return q.value(0).toInt();
}

bool RateDateExists(const QDate& day, bool editing)
{
    const int n = RateRowsOnDay(day);
    // While editing, the edited row is itself one of the day's rows, so only a second row counts
    // as taken. A failed count (-1) gives false in both modes.
    return editing ? n >= 2 : n > 0;
}

std::optional<DailyRates> RatesOfDay(const QDate& day)
{
    QSqlQuery q = DMSTOK->newQuery();
    // The highest ID comes first, so the newest row of the day wins. No row and a failed query
    // both give nullopt.
    if (!ExecInOrder(q, QStringLiteral("SELECT DALIS,DSATIS,EALIS,ESATIS FROM B_Doviz WHERE TARIH >= ? AND TARIH < ? ORDER BY ID DESC"),
                   QVariantList{day, nextDay(day)})
        || !q.next())
        return std::nullopt;
    return DailyRates{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
}

bool UpdateTodayRates(const RateRequestLimits& limits)
{
    // The wait lets events through for "Vazgeç": a second update started meanwhile does nothing.
    static bool running = false;
    // The static flag, together with the scope guard that clears it on every return, keeps a
    // second call from running while the first one waits.
    if (running)
        return false;
    running = true;
    const auto done = qScopeGuard([] { running = false; });
    const WaitCursor wait;
    // The probe first, then the four rates, one request each.
    const QList<QPair<QString, QString>> wanted = {{QStringLiteral("ABD DOLARI"), QStringLiteral("ALIS")},
                                                   {QStringLiteral("ABD DOLARI"), QStringLiteral("ALIS")},
                                                   {QStringLiteral("ABD DOLARI"), QStringLiteral("SATIS")},
                                                   {QStringLiteral("EURO"), QStringLiteral("ALIS")},
                                                   {QStringLiteral("EURO"), QStringLiteral("SATIS")}};
    auto progress = Prompter::instance().progress(QStringLiteral("kur"));
    QList<double> rates;
    for (int i = 0; i < wanted.size(); ++i) {
        QString message;
        // Each request reports its step as i of the five requests.
        const QString text = fetchRate(wanted[i].first, wanted[i].second, limits, progress.get(), i, int(wanted.size()), &message);
        if (text == Failed) {
            // Any failed request abandons the update before the database is touched.
            tellFailure(progress, message);
            return false;
        }
        // The first pair is a probe whose text is checked but not kept. The four kept values land
        // in the order DALIS, DSATIS, EALIS, ESATIS that the INSERT below expects.
        if (i > 0)
            rates << text.toDouble();
    }
    progress.reset();
    const QDate today = Clock::today();
    QString error;
    const bool ok = DMSTOK->RunInTransaction([&] {
        QSqlQuery del = DMSTOK->newQuery();
        // Today's rows are replaced: the deletion and the single insert share one transaction.
        if (!ExecInOrder(del, QStringLiteral("DELETE FROM B_Doviz WHERE TARIH >= ? AND TARIH < ?"), QVariantList{today, nextDay(today)})) {
            error = del.lastError().text();
            return false;
        }
        QSqlQuery ins = DMSTOK->newQuery();
        QVariantList values{today};
        for (double r : rates)
            values << r;
        if (!ExecInOrder(ins, QStringLiteral("INSERT INTO B_Doviz(TARIH,DALIS,DSATIS,EALIS,ESATIS) VALUES(?,?,?,?,?)"), values)) {
            error = ins.lastError().text();
            return false;
        }
        return true;
    });
    // When no step left an error text, the module's last error is shown.
    if (!ok)
        DMSTOK->ShowDbError(error.isEmpty() ? DMSTOK->lastError() : error);
    return ok;
}

bool LoadTodayRates(SqlDataset* QKur)
{
    const QDate today = Clock::today();
    // The same half-open day range as RateRowsOnDay, bound by name on the dataset.
    QKur->setSql(QStringLiteral("select * from B_Doviz WHERE TARIH >= :GUN AND TARIH < :SONRAKI"));
    QKur->bindValue(QStringLiteral(":GUN"), today);
    QKur->bindValue(QStringLiteral(":SONRAKI"), nextDay(today));
    if (!QKur->open()) {
        DMSTOK->ShowDbError(QKur->lastError());
        return false;
    }
    return true;
}

namespace {

void bindRates(QSqlQuery& q, const DailyRates& r)
{
    // Bound positionally in the column order DALIS, DSATIS, EALIS, ESATIS, which the statements
    // for both tables use.
    for (double v : {r.dalis, r.dsatis, r.ealis, r.esatis})
        q.addBindValue(v);
}

RateSaveResult saveRow(const LoadedRow& loaded, qint64* savedId, QString* error, const std::function<bool(QSqlQuery&)>& prepareWrite)
{
    RateSaveResult result = RateSaveResult::Saved;
    QString failure;
    // A key of 0 (no loaded row) means an insert; otherwise the loaded key names the row to
    // update.
    const qint64 id = loaded.isSet() ? loaded.key().toLongLong() : 0;
    const bool ok = DMSTOK->RunInTransaction([&] {
        // Changed and Gone both refuse the save before anything is written.
        switch (loaded.check(&failure)) {
        case LoadedRow::Check::Same:
            break;
        case LoadedRow::Check::Changed:
        case LoadedRow::Check::Gone:
            result = RateSaveResult::ChangedMeanwhile;
            return false;
        case LoadedRow::Check::Failed:
            result = RateSaveResult::Failed;
            return false;
        }
        QSqlQuery q = DMSTOK->newQuery();
        // prepareWrite reports the outcome of the prepare; the error text is then taken from the
        // query.
        if (!prepareWrite(q)) {
            failure = q.lastError().text();
            result = RateSaveResult::Failed;
            return false;
        }
        QVariant newId;
        // The new id is requested only for an insert.
        if (!DMSTOK->ExecRecord(q, id == 0 ? &newId : nullptr)) {
            result = RateSaveResult::Failed;
            return false;
        }
        if (savedId)
            *savedId = id == 0 ? newId.toLongLong() : id;
        return true;
    });
    // If ok is false while result is still Saved, the outcome counts as Failed. The module's last
    // error becomes the text when no step left one.
    if (!ok && result == RateSaveResult::Saved)
        result = RateSaveResult::Failed;
    if (result == RateSaveResult::Failed && error)
        *error = failure.isEmpty() ? DMSTOK->lastError() : failure;
    return result;
}

}

RateSaveResult SaveDailyRate(const LoadedRow& loaded, const QDate& day, const DailyRates& rates, qint64* savedId, QString* error)
{
    const qint64 id = loaded.isSet() ? loaded.key().toLongLong() : 0;
    return saveRow(loaded, savedId, error, [&](QSqlQuery& q) {
        const bool ok = id == 0
            ? q.prepare(QStringLiteral("INSERT INTO B_Doviz(TARIH,DALIS,DSATIS,EALIS,ESATIS) VALUES(?,?,?,?,?)"))
            : q.prepare(QStringLiteral("UPDATE B_Doviz SET TARIH=?,DALIS=?,DSATIS=?,EALIS=?,ESATIS=? WHERE ID=?"));
        // Binding order follows the placeholders: the day, then the four rates, then, for an
        // update, the id for WHERE ID=?.
        q.addBindValue(day);
        bindRates(q, rates);
        if (id != 0)
            q.addBindValue(id);
        return ok;
    });
}

RateSaveResult SaveDefaultRates(const LoadedRow& loaded, const DailyRates& rates, QString* error)
{
    const qint64 id = loaded.isSet() ? loaded.key().toLongLong() : 0;
    // Default rates report no saved id.
    return saveRow(loaded, nullptr, error, [&](QSqlQuery& q) {
        // The default rates table has no date column, so an update binds the four rates and then
        // the id.
        const bool ok = id == 0 ? q.prepare(QStringLiteral("INSERT INTO b_vdoviz(DALIS,DSATIS,EALIS,ESATIS) VALUES(?,?,?,?)"))
                                : q.prepare(QStringLiteral("UPDATE b_vdoviz SET DALIS=?,DSATIS=?,EALIS=?,ESATIS=? WHERE ID=?"));
        bindRates(q, rates);
        if (id != 0)
            q.addBindValue(id);
        return ok;
    });
}

#include "accounts/ExchangeRates.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/LoadedRow.h"
#include "core/Prompter.h"
#include "core/SqlDataset.h"
#include "core/db/SqlHelpers.h"
#include "core/ui/WaitCursor.h"
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringDecoder>
#include <cmath>
#include <functional>

namespace {

const QString Failed = QStringLiteral("HATA");
constexpr int RequestTimeoutMs = 30000;

// The page as text; false when the request failed, timed out or got an error status.
bool downloadPage(const QString& address, QString* page)
{
    QNetworkAccessManager client;
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(RequestTimeoutMs);
    QNetworkReply* reply = client.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The program waits for the answer, as it always did, without taking input meanwhile.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool ok = reply->error() == QNetworkReply::NoError && status < 400;
    if (ok) {
        const QByteArray body = reply->readAll();
        auto utf8 = QStringDecoder(QStringDecoder::Utf8);
        *page = utf8.decode(body);
        if (utf8.hasError())
            *page = QString::fromLatin1(body);
    }
    delete reply;
    return ok;
}

// A rate text as a number; none when it is no positive number.
std::optional<double> positiveRate(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || v <= 0)
        return std::nullopt;
    return v;
}

QDate nextDay(const QDate& d) { return d.addDays(1); }

}

QString CutRateFromPage(const QString& page, const QString& name, const QString& kind)
{
    QString text = page;
    text.replace(QStringLiteral("  "), QString());
    const int p = text.indexOf(name) + 1;       // counted from 1; 0 when the name is missing
    const int start = p + int(name.size()) + 1; // the character right after the name is skipped
    const int from = start - 1;                 // as an index
    QString buying, selling;
    const int blank = from < text.size() ? text.indexOf(QLatin1Char(' '), from) : -1;
    if (blank >= 0) {
        buying = text.mid(from, blank - from);
        const int next = text.indexOf(QLatin1Char(' '), blank + 1);
        if (next >= 0)
            selling = text.mid(blank + 1, next - blank - 1);
    }
    QString result = kind == QLatin1String("ALIS") ? buying : selling;
    return result.replace(QLatin1Char(','), QLatin1Char('.'));
}

QString RatePageAddress()
{
    return DMSTOK->ReadAppIniSetting(QStringLiteral("VEVOVE"), QStringLiteral("Kur Sayfası Adresi"),
                                     QStringLiteral("http://www.tcmb.gov.tr/kurlar/today.html"));
}

QString FetchDailyRate(const QString& name, const QString& kind)
{
    QString page;
    const bool fetched = downloadPage(RatePageAddress(), &page);
    QString rate;
    if (fetched && page.contains(name))
        rate = CutRateFromPage(page, name, kind);
    if (!positiveRate(rate)) {
        Prompter::instance().message(QStringLiteral("Lütfen internet bağlantınızı kontrol edin"));
        return Failed;
    }
    return rate;
}

int RateRowsOnDay(const QDate& day)
{
    QSqlQuery q = DMSTOK->newQuery();
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM B_Doviz WHERE TARIH >= ? AND TARIH < ?"));
    q.addBindValue(day);
    q.addBindValue(nextDay(day));
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

bool RateDateExists(const QDate& day, bool editing)
{
    const int n = RateRowsOnDay(day);
    return editing ? n >= 2 : n > 0;
}

std::optional<DailyRates> RatesOfDay(const QDate& day)
{
    QSqlQuery q = DMSTOK->newQuery();
    q.prepare(QStringLiteral("SELECT DALIS,DSATIS,EALIS,ESATIS FROM B_Doviz WHERE TARIH >= ? AND TARIH < ? ORDER BY ID DESC"));
    q.addBindValue(day);
    q.addBindValue(nextDay(day));
    if (!q.exec() || !q.next())
        return std::nullopt;
    return DailyRates{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble(), q.value(3).toDouble()};
}

bool UpdateTodayRates()
{
    const WaitCursor wait;
    if (FetchDailyRate(QStringLiteral("ABD DOLARI"), QStringLiteral("ALIS")) == Failed)
        return false;
    const QList<QPair<QString, QString>> wanted = {{QStringLiteral("ABD DOLARI"), QStringLiteral("ALIS")},
                                                   {QStringLiteral("ABD DOLARI"), QStringLiteral("SATIS")},
                                                   {QStringLiteral("EURO"), QStringLiteral("ALIS")},
                                                   {QStringLiteral("EURO"), QStringLiteral("SATIS")}};
    QList<double> rates;
    for (const auto& [name, kind] : wanted) {
        const QString text = FetchDailyRate(name, kind);
        if (text == Failed)
            return false;
        rates << positiveRate(text).value_or(0);
    }
    const QDate today = Clock::today();
    QString error;
    const bool ok = DMSTOK->RunInTransaction([&] {
        QSqlQuery del = DMSTOK->newQuery();
        del.prepare(QStringLiteral("DELETE FROM B_Doviz WHERE TARIH >= ? AND TARIH < ?"));
        del.addBindValue(today);
        del.addBindValue(nextDay(today));
        if (!del.exec()) {
            error = del.lastError().text();
            return false;
        }
        QSqlQuery ins = DMSTOK->newQuery();
        ins.prepare(QStringLiteral("INSERT INTO B_Doviz(TARIH,DALIS,DSATIS,EALIS,ESATIS) VALUES(?,?,?,?,?)"));
        ins.addBindValue(today);
        for (double r : rates)
            ins.addBindValue(r);
        if (!ins.exec()) {
            error = ins.lastError().text();
            return false;
        }
        return true;
    });
    if (!ok)
        DMSTOK->ShowDbError(error.isEmpty() ? DMSTOK->lastError() : error);
    return ok;
}

bool LoadTodayRates(SqlDataset* QKur)
{
    const QDate today = Clock::today();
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
    for (double v : {r.dalis, r.dsatis, r.ealis, r.esatis})
        q.addBindValue(v);
}

RateSaveResult saveRow(const LoadedRow& loaded, qint64* savedId, QString* error, const std::function<bool(QSqlQuery&)>& prepareWrite)
{
    RateSaveResult result = RateSaveResult::Saved;
    QString failure;
    const qint64 id = loaded.isSet() ? loaded.key().toLongLong() : 0;
    const bool ok = DMSTOK->RunInTransaction([&] {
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
        if (!prepareWrite(q)) {
            failure = q.lastError().text();
            result = RateSaveResult::Failed;
            return false;
        }
        QVariant newId;
        if (!DMSTOK->ExecRecord(q, id == 0 ? &newId : nullptr)) {
            result = RateSaveResult::Failed;
            return false;
        }
        if (savedId)
            *savedId = id == 0 ? newId.toLongLong() : id;
        return true;
    });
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
    return saveRow(loaded, nullptr, error, [&](QSqlQuery& q) {
        const bool ok = id == 0 ? q.prepare(QStringLiteral("INSERT INTO b_vdoviz(DALIS,DSATIS,EALIS,ESATIS) VALUES(?,?,?,?)"))
                                : q.prepare(QStringLiteral("UPDATE b_vdoviz SET DALIS=?,DSATIS=?,EALIS=?,ESATIS=? WHERE ID=?"));
        bindRates(q, rates);
        if (id != 0)
            q.addBindValue(id);
        return ok;
    });
}

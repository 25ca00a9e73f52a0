/*
 * Fetches the rate page with one GET and waits for it in a nested QEventLoop. Handlers on the
 * reply and on two timers share the body buffer and endedBy. When the announced or received size
 * passes maxBytes, the time limit runs out, or progress answers false, they abort the reply and
 * record the first reason. After the loop the outcome comes from endedBy, else from the reply's
 * error, else from the body. The body is decoded as UTF-8, falling back to Latin-1.
 */
#include "accounts/RatePageDownload.h"
#include "core/Progress.h"
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <optional>

namespace {

// 100 ms gives the roughly ten progress steps a second.
constexpr int ProgressTickMs = 100;

QString decodePage(const QByteArray& body)
{
    auto utf8 = QStringDecoder(QStringDecoder::Utf8);
    const QString page = utf8.decode(body);
    // A body that is not valid UTF-8 is read again as Latin-1. Latin-1 maps every byte to a
    // character, so some text always results.
    return utf8.hasError() ? QString::fromLatin1(body) : page;
}

// What went wrong, when the reply ended on its own with an error.
RatePage::Outcome failureOf(const QNetworkReply& reply, int httpStatus)
{
    // An HTTP status of 400 or more counts as a server error whatever network error the reply
    // reports.
    if (httpStatus >= 400)
        return RatePage::Outcome::ServerError;
    // Below the content errors: the connection itself (refused, dropped, no host, proxy).
    if (reply.error() < QNetworkReply::ContentAccessDenied)
        return RatePage::Outcome::NoConnection;
    return RatePage::Outcome::ServerError;
}

}

RatePage DownloadRatePage(const QString& address, const RateRequestLimits& limits, WorkProgress* progress, int done,
                          int total)
{
    RatePage result;
    QNetworkAccessManager client;
    QNetworkRequest request{QUrl(address)};
    QNetworkReply* reply = client.get(request);
    QByteArray body;
    // Set when we end the request ourselves; the reply then only says it was cancelled.
    std::optional<RatePage::Outcome> endedBy;
    // Only the first reason is kept. The abort makes the reply finish with a cancel error, which
    // endedBy then overrides.
    auto end = [&](RatePage::Outcome why) {
        if (!endedBy)
            endedBy = why;
        reply->abort();
    };

    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The check runs when the headers arrive, so an oversized answer is stopped before its body is
    // read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > limits.maxBytes)
            end(RatePage::Outcome::TooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        // At most maxBytes + 1 - size bytes are read, so the buffer never grows past maxBytes + 1.
        // One byte over is enough to call the answer too large. For example, with 10 bytes still
        // free, 11 are read at most.
        body += reply->read(limits.maxBytes + 1 - body.size());
        if (body.size() > limits.maxBytes)
            end(RatePage::Outcome::TooLarge);
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] { end(RatePage::Outcome::TimedOut); });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (progress && !progress->step(done, total))
            end(RatePage::Outcome::Cancelled);
    });
    // One step is taken before waiting, so a cancel that is already pending ends the request
    // without entering the loop.
    if (progress && !progress->step(done, total))
        end(RatePage::Outcome::Cancelled);
    // An aborted reply has already emitted finished. The loop is skipped then, because exec would
    // otherwise wait for a quit that has already happened.
    if (!reply->isFinished()) {
        // The single-shot timer covers the whole request, not the gaps between reads.
        limit.start(limits.timeLimitMs);
        tick.start(ProgressTickMs);
        loop.exec();
    }
    // The program is quitting under the request.
    if (!reply->isFinished())
        end(RatePage::Outcome::Cancelled);

    // The status is 0 when no HTTP answer came.
    result.httpStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (endedBy)
        result.outcome = *endedBy;
    else if (reply->error() != QNetworkReply::NoError)
        result.outcome = failureOf(*reply, result.httpStatus);
    else {
        // Bytes that arrived with finished but were not delivered through readyRead are read here,
        // under the same cap.
        body += reply->read(limits.maxBytes + 1 - body.size());
        if (body.size() > limits.maxBytes) {
            result.outcome = RatePage::Outcome::TooLarge;
        } else {
            result.outcome = RatePage::Outcome::Fetched;
            result.text = decodePage(body);
        }
    }
    delete reply;
    return result;
}

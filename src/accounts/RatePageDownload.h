#pragma once
#include <QString>

class WorkProgress;

// Limits of one request for the rate page.
struct RateRequestLimits {
    // The whole request, from sending it to the last byte: a server that drips its answer stops
    // here as surely as one that says nothing.
    int timeLimitMs = 20000;
    // A longer answer is no rate page.
    qint64 maxBytes = 1024 * 1024;
};

struct RatePage {
    enum class Outcome {
        Fetched,
        NoConnection, // no route, refused, dropped, no name resolution
        TimedOut,     // the time limit passed before the last byte
        ServerError,  // an HTTP error status or an answer that is no HTTP
        TooLarge,     // more than maxBytes
        Cancelled     // "Vazgeç"
    };
    Outcome outcome = Outcome::NoConnection;
    QString text;       // the page, when fetched (UTF-8, else Latin-1)
    int httpStatus = 0; // the server's status, when it gave one
};

// One plain GET of the address. While it waits it steps progress (may be null) with done of total
// about ten times a second; progress answering false cancels the request. Events are processed
// meanwhile, so that the progress window's "Vazgeç" can be pressed.
RatePage DownloadRatePage(const QString& address, const RateRequestLimits& limits, WorkProgress* progress, int done,
                          int total);

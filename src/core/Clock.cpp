/*
 * Keeps an optional pinned day that today and now report instead of the system date.
 */
#include "core/Clock.h"

namespace {
QDate pinned;
}

QDate Clock::today()
{
    return pinned.isValid() ? pinned : QDate::currentDate();
}

QDateTime Clock::now()
{
    const QDateTime real = QDateTime::currentDateTime();
    // Only the date is pinned; the time of day still runs.
    return pinned.isValid() ? QDateTime(pinned, real.time()) : real;
}

void Clock::setToday(const QDate& day)
{
    pinned = day;
}

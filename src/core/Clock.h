#pragma once
#include <QDate>
#include <QDateTime>

// The program's one idea of "today". Tests pin it to a fixed day; everything else asks here,
// so that lists, filters and defaults agree on the date.
namespace Clock {
QDate today();
QDateTime now();
// Pins today (and now's date) to a day; an invalid date returns to the system clock.
void setToday(const QDate& day);
}

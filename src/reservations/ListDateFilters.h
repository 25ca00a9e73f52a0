#pragma once
#include "core/GridFilter.h"
#include <QDate>
#include <QList>
#include <QString>

// Date conditions of the booking lists: the month tabs, the four week filters, the date range of
// the reservation list and the date filters of the cancellation list. Today is always passed in, so
// that the ranges can be tested for any day.

struct DateSpan {
    QDate first, last; // both days included
};

// The month tab m (1..12) of a year: its first and its last day.
DateSpan monthSpan(int month, int year);
// The two grid conditions of a month tab on a date column: from the first day ("01.3.2026" in the
// filter box) to the last day ("31.3.2026"), month and day without leading zeros.
QList<GridCondition> monthTabConditions(const QString& column, int month, int year);

enum class WeekFilter {
    BookingThisWeek,   // "Rez tarihi bu haftalık kayıtlar"
    BookingLastWeek,   // "Rez Tarihi Geçen Hafta"
    BookingNextWeek,   // "Rez Tarihi Gelecek Haftakiler"
    ContractThisWeek,  // "İşlem Tarihi bu haftaki kayıtlar"
};

// Monday of the week the day belongs to.
QDate mondayOf(const QDate& day);
// The column a week filter looks at (TARIH or ISLEMTARIH).
QString weekFilterColumn(WeekFilter filter);
// Monday to Sunday of the week the filter means, seen from today.
DateSpan weekFilterSpan(WeekFilter filter, const QDate& today);
// Its two grid conditions: from Monday to the end of Sunday, shown as short dates.
QList<GridCondition> weekFilterConditions(WeekFilter filter, const QDate& today);

// The date range of "Tarih Aralığı": with "Opsiyon" ticked the booking date TARIH is filtered and
// ordered, unticked the option date OPSIYON (a booking without one never matches).
QString dateRangeColumn(bool opsiyonTicked);
// The condition on that column, both days included, with the dates as SQL literals of the dialect.
QString dateRangeCondition(const QDate& from, const QDate& to, bool opsiyonTicked);

// The condition of "Opsiyon Tarihi bu Günküler": the option date is today.
QString optionTodayCondition(const QDate& today);

// The cancellation list's date filters: one day on a column, and the "&Tarih" range on TARIH (one
// day when both ends are equal). Dates are shown as "DD.MM.YYYY".
QList<GridCondition> dayConditions(const QString& column, const QDate& day);
QList<GridCondition> cancellationRangeConditions(const QDate& from, const QDate& to);

/*
 * Turns the booking lists' date choices into grid conditions or SQL condition text: month tabs,
 * week filters, the reservation list's range and the cancellation list's filters. Grid conditions
 * carry a QDate value and the text shown in the filter box. The SQL conditions use the dialect's
 * date literals with an exclusive upper bound on the following day.
 */
#include "ListDateFilters.h"
#include "core/db/SqlHelpers.h"

namespace {

using Op = GridCondition::Op;

QString shortDate(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

// From the first day to the end of the last: a QDate value stands for its whole day.
QList<GridCondition> spanConditions(const QString& column, const DateSpan& span, const QString& fromText,
                                    const QString& toText)
{
    return {GridCondition::make(column, Op::GreaterOrEqual, span.first, fromText),
            GridCondition::make(column, Op::LessOrEqual, span.last, toText)};
}

}

DateSpan monthSpan(int month, int year)
{
    const QDate first(year, month, 1);
    // An invalid month (outside 1..12) makes first a null QDate, and so the whole span.
    return {first, QDate(year, month, DaysInMonthOf(first))};
}

QList<GridCondition> monthTabConditions(const QString& column, int month, int year)
{
    const DateSpan s = monthSpan(month, year);
    // The texts use plain numbers, so month 3 of 2026 reads "01.3.2026" to "31.3.2026", unlike the
    // zero-padded shortDate of the week and cancellation filters.
    return spanConditions(column, s, QStringLiteral("01.%1.%2").arg(month).arg(year),
                          QStringLiteral("%1.%2.%3").arg(s.last.day()).arg(month).arg(year));
}

// dayOfWeek runs from 1 (Monday) to 7 (Sunday), so a Thursday (4) moves back 3 days and a Monday
// stays put.
QDate mondayOf(const QDate& day) { return day.addDays(1 - day.dayOfWeek()); }

QString weekFilterColumn(WeekFilter filter)
{
    return filter == WeekFilter::ContractThisWeek ? QStringLiteral("ISLEMTARIH") : QStringLiteral("TARIH");
}

DateSpan weekFilterSpan(WeekFilter filter, const QDate& today)
{
    int shift = 0;
    if (filter == WeekFilter::BookingLastWeek)
        shift = -7;
    else if (filter == WeekFilter::BookingNextWeek)
        shift = 7;
    // The shift is applied before Monday is found, so last week is the Monday-to-Sunday week that
    // holds the day seven days before today.
    const QDate monday = mondayOf(today.addDays(shift));
    return {monday, monday.addDays(6)};
}

QList<GridCondition> weekFilterConditions(WeekFilter filter, const QDate& today)
{
    const DateSpan s = weekFilterSpan(filter, today);
    return spanConditions(weekFilterColumn(filter), s, shortDate(s.first), shortDate(s.last));
}

QString dateRangeColumn(bool opsiyonTicked) { return opsiyonTicked ? QStringLiteral("TARIH") : QStringLiteral("OPSIYON"); }

namespace {
// Up to the start of the day after the end, so that a value with a time still counts on its day.
QString daysCondition(const QString& column, const QDate& from, const QDate& to)
{
    // From 01.03 to 05.03 this gives TARIH >= 01.03 AND TARIH < 06.03, which still keeps a value
    // of 05.03 at 18:00.
    return QStringLiteral("(%1 >= %2 AND %1 < %3)").arg(column, SqlDate(from), SqlDate(to.addDays(1)));
}
}

QString dateRangeCondition(const QDate& from, const QDate& to, bool opsiyonTicked)
{
    return daysCondition(dateRangeColumn(opsiyonTicked), from, to);
}

QString optionTodayCondition(const QDate& today) { return daysCondition(QStringLiteral("OPSIYON"), today, today); }

QList<GridCondition> dayConditions(const QString& column, const QDate& day)
{
    return {GridCondition::make(column, Op::Equal, day, shortDate(day))};
}

QList<GridCondition> cancellationRangeConditions(const QDate& from, const QDate& to)
{
    const QString column = QStringLiteral("TARIH");
    // Equal ends give one Equal condition instead of two bounds.
    if (from == to)
        return dayConditions(column, from);
    return spanConditions(column, {from, to}, shortDate(from), shortDate(to));
}

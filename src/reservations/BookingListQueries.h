#pragma once
#include "reservations/Clash.h"
#include <QDate>
#include <QString>

// The statements of the reservation list's query. Each is one SELECT over B_Rez that also brings the
// hall's name as DeptAdi, so that the grid can show it beside the hall code.

// "SELECT B_Rez.*, <hall name> AS DeptAdi FROM B_Rez" followed by tail (" WHERE ... ORDER BY ...").
QString bookingListSelect(const QString& tail);
// A statement of the main window ("SELECT * FROM B_Rez WHERE ...") with the hall name added;
// any other text is returned as it is.
QString withHallName(const QString& sql);

// The whole table ordered by the booking date (month tabs, "Tüm Liste", week filters).
QString allBookingsSql();
// Bookings whose name contains the text anywhere (bound, its wildcards taken literally); the whole
// table for an empty text.
BoundSql nameSearchSql(const QString& text);
// The date range of "Tarih Aralığı", ordered by the column it filters.
QString dateRangeSql(const QDate& from, const QDate& to, bool opsiyonTicked);
// The bookings whose option date is today, ordered by the booking date.
QString optionTodaySql(const QDate& today);

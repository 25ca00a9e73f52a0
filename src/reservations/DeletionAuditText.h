#pragma once
#include <QSqlRecord>
#include <QString>
#include <QStringList>

// The audit texts written when a booking or a cancelled booking is deleted: one line per column,
// its label and its value as text (empty for NULL), each line ended by CR LF.

// The columns of B_Iptal in table order without its key REZID: the columns of B_Rez from ID to
// SONKULLANICI (the ones a move copies), then IPTALNEDENI and IPTALEDEN.
QStringList cancellationCopyColumns();   // 79 names, ID .. SONKULLANICI
QStringList cancelledBookingColumns();   // 81 names

// The label of a line: "DURUM:" for a booking, with a few labels spaced out ("ID       :", "FISNO :",
// "TARIH :", "OPSIYON  :", "MKODU  :", "TEL  :"); "DURUM :" for a cancelled booking, "ID       :" first.
QString bookingDeletionLabel(const QString& column);
QString cancelledDeletionLabel(const QString& column);

// A stored value as the texts show it: dates "DD.MM.YYYY", numbers with a decimal comma and no
// grouping, NULL as an empty text.
QString deletionValueText(const QString& column, const QVariant& value);

// 80 lines, every column of B_Rez in table order.
QString BookingDeletionText(const QSqlRecord& row);
// 81 lines, the columns of cancelledBookingColumns().
QString CancelledBookingDeletionText(const QSqlRecord& row);

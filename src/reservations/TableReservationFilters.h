#pragma once
#include "core/GridFilter.h"
#include "reservations/Clash.h"
#include <QDate>
#include <QString>

// The statements and conditions of the table-reservation list. Every typed value is bound; a quote,
// "%" or "_" in a box matches itself.

// The whole table by reservation date (month tabs, "Tüm Liste").
QString allTableReservationsSql();

// The five filter boxes of the list (empty text or a null date: the box adds nothing).
struct TableListBoxes {
    QString hall;      // e_salon: DEPT contains it
    QString name;      // e_adi: ADI contains it
    QString approval;  // DURUM_ARA: DURUM contains it
    QDate reservationDay;  // E_REZ: TARIH on that day
    QDate entryDay;        // E_ISLEM: ISLEMTARIH on that day
};
// The boxes' conditions in their order, ready for a grid filter.
QList<GridCondition> tableListBoxConditions(const TableListBoxes& boxes);
// FiltreYenile's statement: the rows that pass every filled box, by reservation date.
BoundSql tableListBoxSql(const TableListBoxes& boxes);

// "Filtrele": the rows from the first day to the end of the last, by reservation date.
BoundSql tableListRangeSql(const QDate& from, const QDate& to);

// The name mode of the grid filter: ADI contains the name (ticked) or begins with it.
GridCondition tableListNameCondition(const QString& name, bool contains);
// The check box's caption for the mode.
QString tableListNameCaption(bool contains);

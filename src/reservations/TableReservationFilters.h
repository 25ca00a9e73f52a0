#pragma once
#include "core/GridFilter.h"
#include "reservations/Clash.h"
#include <QDate>
#include <QString>

// The statements and conditions of the table-reservation list. Every typed value is bound; a quote,
// "%" or "_" in a box matches itself.

// The list's statement: the rows that pass the statement's own conditions and the dataset filter
// (a month tab's restriction, which outlives later statements until a command switches it off),
// by reservation date. Without conditions, the whole table.
BoundSql tableListSql(const QList<GridCondition>& statement, const QList<GridCondition>& datasetFilter = {});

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

// "Filtrele": from the first day to the end of the last.
QList<GridCondition> tableListRangeConditions(const QDate& from, const QDate& to);

// The name mode of the grid filter: ADI contains the name (ticked) or begins with it.
GridCondition tableListNameCondition(const QString& name, bool contains);
// The check box's caption for the mode.
QString tableListNameCaption(bool contains);

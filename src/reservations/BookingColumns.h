#pragma once
#include <QList>
#include <QString>
#include <QVariant>

// What a booking column holds and how the reservation editor edits it.
enum class BookingColumnKind {
    Key,          // ID: identity, shown read-only
    Text,         // string(width)
    Time,         // string(8) "HH:MM" edited in a time box
    Date,         // calendar date
    NullableDate, // calendar date, NULL when the box is empty
    Integer,      // whole number typed into a spin box (some are decimal columns)
    Decimal,      // amount typed into a currency box
    Memo,         // long text
    Combo,        // text picked from a drop-down list
    Flag,         // DURUM: "R" when the radio group stands on "Rez", "I" otherwise
};

struct BookingColumn {
    QString name;       // column of B_Rez
    QString control;    // objectName of the editor control; empty when the editor has none
    BookingColumnKind kind;
    int width;          // string columns: their width; 0 otherwise
    bool readOnly;      // panels and disabled boxes that never take typing

    bool isNumeric() const { return kind == BookingColumnKind::Integer || kind == BookingColumnKind::Decimal; }
    bool isDate() const { return kind == BookingColumnKind::Date || kind == BookingColumnKind::NullableDate; }
};

// Every column of B_Rez in table order, ID first. The editor, the save's INSERT and UPDATE lists and
// the change description all walk this one list.
const QList<BookingColumn>& bookingColumns();
// The columns the save writes: every column but ID, in table order.
QList<BookingColumn> bookingDataColumns();
// Looks a column up by name; nullptr when B_Rez has no such column.
const BookingColumn* findBookingColumn(const QString& name);

// The marker the editor writes into AYIR of every booking.
inline const QString BookingKindMarker = QStringLiteral("DUGUN");

// A value coming from the editor (a box's text or an already typed value) turned into what the column
// stores: text as a non-null string, dates as QDate (a null QDate-typed variant when empty), counts as
// int and amounts as double (empty counts as 0), DURUM as "R"/"I", AYIR as "DUGUN". *ok turns false
// for a number or date that cannot be read.
QVariant bookingColumnValue(const BookingColumn& column, const QVariant& value, bool* ok = nullptr);

// The plain text of a stored or new value, used to compare them in the change description: dates as
// "DD.MM.YYYY", numbers without digit grouping and with a decimal comma, NULL as an empty text.
QString bookingValueText(const BookingColumn& column, const QVariant& value);

// Reads a date written as "DD.MM.YYYY" or as ISO text (how SQLite stores it); invalid when it is neither.
QDate bookingDateFrom(const QVariant& value);

// The grid kind of a booking list's column (amounts as money, dates without time); REZID is a number.
#include "core/ui/DataGrid.h"
DataGrid::Kind bookingGridKind(const QString& field);

#pragma once
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>

// The monthly occupancy grid without its window: one row per banquet hall and time slot, 31 day
// columns, each cell the short codes of the bookings of that hall, slot and day.

constexpr int OccupancyDays = 31;
constexpr int OccupancyCellWidth = 100;   // characters a cell keeps

// The colours of the grid, read from the workstation file.
struct OccupancyColours {
    QColor cancelled{255, 0, 0};
    QColor unconfirmed, confirmed, weekend, weekday, friday, special;
};

// A colour of the workstation file: "$00BBGGRR", a decimal number in the same byte order, or a
// colour name ("clRed", "red"). Empty when the text is none of these.
std::optional<QColor> ParseColourText(const QString& text);
// The colour under key (written with its default when missing); a text that is not a colour
// is reported in a message naming the key, and the default is used.
QColor ReadColourSetting(const QString& key, const QString& def);
// The colours of the cells' first bookings (read when the window shows) and of the day columns
// (read at every fill, so a colour changed meanwhile shows at the next "Listele").
void ReadCellColours(OccupancyColours* colours);
void ReadDayColumnColours(OccupancyColours* colours);
// All colours of the grid (the cancelled colour is fixed red).
OccupancyColours ReadOccupancyColours();

struct SpecialDay {
    QDate date;      // its first day; only that day is marked
    QString name;    // ACIKLAMA
};

struct OccupancyDay {
    QDate date;
    QString title;     // "DD.MM.YYYY"
    QColor colour;
    QString special;   // the special days starting that day, by name; empty on other days
};

struct OccupancyRow {
    QString SALONADI;    // hall code
    QString ZAMAN;       // slot code
    QString DEPARTMAN;   // hall name, at most 20 characters
    std::array<QString, OccupancyDays> cells;
};

struct OccupancyGrid {
    QDate start, end;
    QList<OccupancyDay> days;   // always 31
    QList<OccupancyRow> rows;
};

// One row of the period's query, its eight fields in the query's order.
struct OccupancyBooking {
    static const QStringList& fields();   // DEPARTMAN ZAMAN TARIH TIPI KISI ONAYLA DURUM ADISOYADI
    QVariantList values;
    QString hall() const { return values.value(0).toString(); }
    QString slot() const { return values.value(1).toString(); }
    QDate date() const;
};

enum class OccupancyFilter { All, Confirmed, Unconfirmed };

// The period of a month tab: the month's first and last day in the given year.
void MonthPeriod(int month, int year, QDate* d1, QDate* d2);
// d2 after a change of d1, and the check of a typed d2 (more than 30 days away: d1 + 31).
QDate PeriodEndFor(const QDate& d1);
QDate CheckedPeriodEnd(const QDate& d1, const QDate& d2);

// The column colour of a day: special day, Friday (when colourFridays), weekend, weekday.
QColor DayColumnColour(const QDate& day, bool special, bool colourFridays, const OccupancyColours& c);

// The special days starting between d1 and d2.
bool ReadSpecialDays(const QDate& d1, const QDate& d2, QList<SpecialDay>* days, QString* error);
// Every banquet hall with every time slot (one row with an empty slot when there are no slots),
// in Turkish order of hall name, then slot code; and the 31 day columns from d1 with their titles
// and colours. Cells stay empty.
bool FillOccupancyRows(OccupancyGrid* grid, const QDate& d1, const QDate& d2, const QList<SpecialDay>& specialDays,
                       bool colourFridays, const OccupancyColours& colours, QString* error);

// The statement of the period's bookings from both tables, in hall, slot and date order, within a
// day the live bookings first, then by ID, so that a cell begins with the booking that holds the
// slot; and its rows. Duplicates are kept (UNION ALL): two equal bookings are two bookings.
QString OccupancyQuerySql(OccupancyFilter filter);
bool ReadOccupancyBookings(const QDate& d1, const QDate& d2, OccupancyFilter filter, QList<OccupancyBooking>* rows,
                           QString* error);

// "-" for a booking not live (DURUM other than "R"), ":" for a confirmed one, "." otherwise.
QString OccupancyCellCode(const OccupancyBooking& b);
// The field of the day column whose title is dateText ("A1" ... "A31"); empty when none is.
QString FindDayColumn(const QList<OccupancyDay>& days, const QString& dateText);
// The query field a setting names, whatever its case ("tipi", "AdiSoyadi"); -1 when none.
int OccupancyFieldIndex(const QString& name);
// Writes each booking into its row's day cell: code + KISI + " " + the field cellField, bookings
// joined by one blank, cut at 100 characters. Bookings of halls, slots or days outside the grid are
// skipped. A cellField that is not a field of the query fails at the first booking (false), the
// cells filled so far stay.
bool FillOccupancyCells(OccupancyGrid* grid, const QList<OccupancyBooking>& bookings, const QString& cellField);

// The booking "Göster" opens for a cell: the live one first, then the lowest ID; 0 when none.
qlonglong OccupancyBookingId(const QString& hall, const QString& slot, const QDate& day, QString* error);

/*
 * Builds the occupancy grid: one row per hall and time slot, one column per day of a period, each
 * cell listing the bookings of that hall, slot and day. Colours and special days are read first.
 * FillOccupancyRows then sets the period, the day columns and the rows. ReadOccupancyBookings and
 * FillOccupancyCells follow, matching each booking to rows by hall code and slot and to a column
 * by its date text. Live bookings of B_Rez and cancelled ones of B_Iptal are read in one union, so
 * both show, each with its own cell code.
 */
#include "reservations/Occupancy.h"
#include "core/DataModule.h"
#include "core/db/SqlHelpers.h"
#include <QCollator>
#include <QHash>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Stored colour numbers keep red in the low byte and blue in the third, so 0x123456 becomes red
// 0x56, green 0x34 and blue 0x12.
QColor fromBgr(quint32 v) { return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)); }

// The basic colour names of the workstation file.
const QHash<QString, quint32>& namedColours()
{
    static const QHash<QString, quint32> names = {
        {"clblack", 0x000000},   {"clmaroon", 0x000080}, {"clgreen", 0x008000},     {"clolive", 0x008080},
        {"clnavy", 0x800000},    {"clpurple", 0x800080}, {"clteal", 0x808000},      {"clgray", 0x808080},
        {"clsilver", 0xC0C0C0},  {"clred", 0x0000FF},    {"cllime", 0x00FF00},      {"clyellow", 0x00FFFF},
        {"clblue", 0xFF0000},    {"clfuchsia", 0xFF00FF}, {"claqua", 0xFFFF00},     {"clwhite", 0xFFFFFF},
        {"clmoneygreen", 0xC0DCC0}, {"clskyblue", 0xF0CAA6}, {"clcream", 0xF0FBFF}, {"clmedgray", 0xA4A0A0},
    };
    return names;
}

// Copies the query's error into *error when one is given and returns false, so callers can fail in
// one statement.
bool fail(QString* error, const QSqlQuery& q)
{
    if (error)
        *error = q.lastError().text();
    return false;
}

}

// ---------------------------------------------------------------- colours

std::optional<QColor> ParseColourText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    if (t.startsWith(QLatin1Char('$'))) {
        // At most eight hex digits follow the "$" (size <= 9), and any value with a non-zero top
        // byte is refused.
        const quint32 v = t.mid(1).toUInt(&ok, 16);
        // The high byte names system colours, which the grid does not know.
        if (ok && t.size() <= 9 && (v >> 24) == 0)
            return fromBgr(v);
        return std::nullopt;
    }
    // A plain decimal number must lie in 0..0xFFFFFF; a negative or larger one is refused rather
    // than tried as a name.
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return n >= 0 && n <= 0xFFFFFF ? std::optional<QColor>(fromBgr(quint32(n))) : std::nullopt;
    // Names are matched lower-cased, so "clRed" and "CLRED" find the same entry.
    const auto named = namedColours().constFind(t.toLower());
    if (named != namedColours().cend())
        return fromBgr(*named);
    // Last come the names and #-forms that QColor itself accepts.
    if (QColor::isValidColor(t))
        return QColor(t);
    return std::nullopt;
}

QColor ReadColourSetting(const QString& key, const QString& def)
{
    const QString text = ExeIniValue(key, def);
    if (const auto c = ParseColourText(text))
        return *c;
    // A text that is not a colour is reported with its key and the default is parsed instead;
    // white is used only when the default fails too.
    DMSTOK->ShowWarning(QStringLiteral("\"%1\" ayarındaki \"%2\" bir renk değil; varsayılan renk (%3) kullanılıyor.")
                            .arg(key, text, def));
    return ParseColourText(def).value_or(QColor(Qt::white));
}

void ReadCellColours(OccupancyColours* c)
{
    c->unconfirmed = ReadColourSetting(QStringLiteral("Gosterge-CINRenk"), QStringLiteral("$00E19D80"));
    c->confirmed = ReadColourSetting(QStringLiteral("Gosterge-RezRenk"), QStringLiteral("$0091DBFF"));
}

void ReadDayColumnColours(OccupancyColours* c)
{
    c->weekend = ReadColourSetting(QStringLiteral("Gosterge-HaftaSonuRengi"), QStringLiteral("$00BBF5F7"));
    c->weekday = ReadColourSetting(QStringLiteral("Gosterge-HaftaIciRengi"), QStringLiteral("$00EAFCFD"));
    c->friday = ReadColourSetting(QStringLiteral("Gosterge-CumaRengi"), QStringLiteral("$00CAC2A6"));
    c->special = ReadColourSetting(QStringLiteral("Gosterge-OzelGunRengi"), QStringLiteral("$0085A9B1"));
}

OccupancyColours ReadOccupancyColours()
{
    OccupancyColours c;
    ReadCellColours(&c);
    ReadDayColumnColours(&c);
    return c;
}

// ---------------------------------------------------------------- period and columns

const QStringList& OccupancyBooking::fields()
{
    // The order is fixed: values holds the columns in this order, and the code reads KISI at 4,
    // ONAYLA at 5, DURUM at 6 and TARIH at 2 by index.
    static const QStringList f = {"DEPARTMAN", "ZAMAN", "TARIH", "TIPI", "KISI", "ONAYLA", "DURUM", "ADISOYADI"};
    return f;
}

// TARIH is index 2 of fields(); only the date part of the value is kept.
QDate OccupancyBooking::date() const { return DateTimeFromValue(values.value(2)).date(); }

void MonthPeriod(int month, int year, QDate* d1, QDate* d2)
{
    *d1 = QDate(year, month, 1);
    *d2 = QDate(year, month, DaysInMonthOf(*d1));
}

// d1 plus 31 days, so 01.03 gives 01.04.
QDate PeriodEndFor(const QDate& d1) { return d1.addDays(31); }

QDate CheckedPeriodEnd(const QDate& d1, const QDate& d2)
{
    // Without a start, the end is kept as given.
    if (!d1.isValid())
        return d2;
    // A missing end, or one more than 30 days from d1 in either direction, becomes d1 + 31: 01.03
    // to 15.04 (45 days) gives 01.04.
    if (!d2.isValid() || qAbs(d1.daysTo(d2)) > 30)
        return PeriodEndFor(d1);
    return d2;
}

QColor DayColumnColour(const QDate& day, bool special, bool colourFridays, const OccupancyColours& c)
{
    // A special day wins over Friday, and Friday wins over the weekend; Fridays get their own
    // colour only when colourFridays is set.
    if (special)
        return c.special;
    if (colourFridays && day.dayOfWeek() == Qt::Friday)
        return c.friday;
    if (day.dayOfWeek() == Qt::Saturday || day.dayOfWeek() == Qt::Sunday)
        return c.weekend;
    return c.weekday;
}

bool ReadSpecialDays(const QDate& d1, const QDate& d2, QList<SpecialDay>* days, QString* error)
{
    days->clear();
    QSqlQuery q = DMSTOK->newQuery();
    q.setForwardOnly(true);
    // BETWEEN includes both ends, and ordering by ID keeps several entries on one day in a fixed
    // order.
    if (!q.prepare(QStringLiteral("SELECT BASLAMA, ACIKLAMA FROM B_OzelGunler WHERE BASLAMA BETWEEN :P1 AND :P2 ORDER BY BASLAMA, ID")))
        return fail(error, q);
    q.bindValue(QStringLiteral(":P1"), d1);
    q.bindValue(QStringLiteral(":P2"), d2);
    if (!q.exec())
        return fail(error, q);
    while (q.next())
        days->append({DateTimeFromValue(q.value(0)).date(), q.value(1).toString().trimmed()});
    return true;
}

bool FillOccupancyRows(OccupancyGrid* grid, const QDate& d1, const QDate& d2, const QList<SpecialDay>& specialDays,
                       bool colourFridays, const OccupancyColours& colours, QString* error)
{
    grid->start = d1;
    grid->end = d2;
    grid->rows.clear();
    grid->days.clear();
    // OccupancyDays columns are always built from d1 on, whatever d2 is, so the column count never
    // changes.
    for (int k = 0; k < OccupancyDays; ++k) {
        const QDate day = d1.addDays(k);
        QStringList names;
        bool special = false;
        // Several entries on one day mark it special once, and their distinct non-empty names are
        // joined with ", ".
        for (const SpecialDay& s : specialDays)
            if (s.date == day) {
                special = true;
                if (!s.name.isEmpty() && !names.contains(s.name))
                    names << s.name;
            }
        grid->days.append({day, day.toString(kDateFormat), DayColumnColour(day, special, colourFridays, colours),
                           names.join(QStringLiteral(", "))});
    }

    QSqlQuery q = DMSTOK->newQuery();
    q.setForwardOnly(true);
    // ON 1=1 pairs each hall with every time slot; when B_Zaman is empty, the LEFT JOIN still
    // gives each hall one row with an empty slot. Only halls with VEVOVE=1 are listed.
    if (!q.exec(QStringLiteral("SELECT D.VEVOVE VEVOVE, D.KODU DPT, D.ADI ADI, Z.KODU ZMN "
                               "FROM DEPARTMAN D LEFT JOIN B_Zaman Z ON 1=1 WHERE D.VEVOVE=1")))
        return fail(error, q);
    while (q.next()) {
        OccupancyRow r;
        // SALONADI takes the hall's KODU, which the cells match on; DEPARTMAN takes its ADI cut to
        // 20 characters, which the rows sort by.
        r.SALONADI = q.value(1).toString();
        r.DEPARTMAN = CutToWidth(q.value(2).toString(), 20);
        r.ZAMAN = q.value(3).toString();
        grid->rows.append(r);
    }
    QCollator turkish{QLocale(QLocale::Turkish)};
    turkish.setCaseSensitivity(Qt::CaseInsensitive);
    // Rows sort by DEPARTMAN, then SALONADI, then ZAMAN, by Turkish case-insensitive rules;
    // stable_sort keeps the query's order for equal keys.
    std::stable_sort(grid->rows.begin(), grid->rows.end(), [&](const OccupancyRow& a, const OccupancyRow& b) {
        if (const int c = turkish.compare(a.DEPARTMAN, b.DEPARTMAN))
            return c < 0;
        if (const int c = turkish.compare(a.SALONADI, b.SALONADI))
            return c < 0;
        return turkish.compare(a.ZAMAN, b.ZAMAN) < 0;
    });
    return true;
}

// ---------------------------------------------------------------- bookings and cells

QString OccupancyQuerySql(OccupancyFilter filter)
{
    // The approval filter goes into both halves under separate names, O1 and O2, bound to the same
    // value. Cancelled rows get DURUM 'I' and CANLI 1, so within a hall, slot and date the live
    // bookings come first, then the rest by ID.
    const bool filtered = filter != OccupancyFilter::All;
    // CANLI and ID only order the rows: a compound statement orders by its own columns.
    return QStringLiteral("SELECT DEPARTMAN,ZAMAN,TARIH,TIPI,KISI,ONAYLA,DURUM,ADISOYADI,"
                          "CASE WHEN DURUM='R' THEN 0 ELSE 1 END AS CANLI,ID FROM B_Rez "
                          "WHERE (TARIH BETWEEN :P1 AND :P2)%1 "
                          "UNION ALL "
                          "SELECT DEPARTMAN,ZAMAN,TARIH,TIPI,KISI,ONAYLA,'I',ADISOYADI,1,ID FROM B_Iptal "
                          "WHERE (TARIH BETWEEN :I1 AND :I2)%2 "
                          "ORDER BY DEPARTMAN,ZAMAN,TARIH,CANLI,ID")
        .arg(filtered ? QStringLiteral(" AND (ONAYLA=:O1)") : QString(),
             filtered ? QStringLiteral(" AND (ONAYLA=:O2)") : QString());
}

bool ReadOccupancyBookings(const QDate& d1, const QDate& d2, OccupancyFilter filter, QList<OccupancyBooking>* rows,
                           QString* error)
{
    rows->clear();
    QSqlQuery q = DMSTOK->newQuery();
    q.setForwardOnly(true);
    if (!q.prepare(OccupancyQuerySql(filter)))
        return fail(error, q);
    q.bindValue(QStringLiteral(":P1"), d1);
    q.bindValue(QStringLiteral(":P2"), d2);
    q.bindValue(QStringLiteral(":I1"), d1);
    q.bindValue(QStringLiteral(":I2"), d2);
    if (filter != OccupancyFilter::All) {
        // Confirmed binds EVET; the other filtered choice binds HAYIR.
        const QString approval = filter == OccupancyFilter::Confirmed ? QStringLiteral("EVET") : QStringLiteral("HAYIR");
        q.bindValue(QStringLiteral(":O1"), approval);
        q.bindValue(QStringLiteral(":O2"), approval);
    }
    if (!q.exec())
        return fail(error, q);
    // Only the first eight columns are kept, because CANLI and ID serve only the ordering.
    const int n = int(OccupancyBooking::fields().size());
    while (q.next()) {
        OccupancyBooking b;
        b.values.reserve(n);
        for (int i = 0; i < n; ++i)
            b.values.append(q.value(i));
        rows->append(std::move(b));
    }
    return true;
}

QString OccupancyCellCode(const OccupancyBooking& b)
{
    // Any booking not live ("I" from B_Iptal or another DURUM) shows "-"; a live approved one
    // shows ":" and a live unapproved one ".".
    if (b.values.value(6).toString() != QLatin1String("R"))
        return QStringLiteral("-");
    if (b.values.value(5).toString() == QLatin1String("EVET"))
        return QStringLiteral(":");
    return QStringLiteral(".");
}

QString FindDayColumn(const QList<OccupancyDay>& days, const QString& dateText)
{
    // The column's name is "A" with the day's 1-based position, so the third day gives "A3". A
    // date outside the period gives an empty name.
    for (int k = 0; k < days.size(); ++k)
        if (days[k].title == dateText)
            return QStringLiteral("A%1").arg(k + 1);
    return QString();
}

int OccupancyFieldIndex(const QString& name)
{
    // Typed in plain letters ("adisoyadi") or the Turkish way ("adısoyadı"): both name ADISOYADI.
    const QString turkishUpper = QLocale(QLocale::Turkish).toUpper(name);
    const QStringList& fields = OccupancyBooking::fields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0 || fields[i] == turkishUpper)
            return i;
    return -1;
}

bool FillOccupancyCells(OccupancyGrid* grid, const QList<OccupancyBooking>& bookings, const QString& cellField)
{
    // The grid rows of each hall and slot, found once instead of a search per booking.
    QHash<QPair<QString, QString>, QList<int>> rowsOf;
    for (int i = 0; i < grid->rows.size(); ++i)
        rowsOf[{grid->rows[i].SALONADI, grid->rows[i].ZAMAN}].append(i);
    const int fieldIndex = OccupancyFieldIndex(cellField);

    for (const OccupancyBooking& b : bookings) {
        const auto rows = rowsOf.constFind({b.hall(), b.slot()});
        // Bookings of a hall or slot that has no grid row are skipped.
        if (rows == rowsOf.cend())
            continue;
        const QString column = FindDayColumn(grid->days, b.date().toString(kDateFormat));
        if (column.isEmpty())
            continue;
        // An unknown cell field gives false only once a booking would actually be placed; when
        // none falls inside the grid, the result is true.
        if (fieldIndex < 0)
            return false;
        const QVariant shown = b.values.value(fieldIndex);
        // TARIH (index 2) is shown as a short date; every other field as its plain text.
        const QString shownText = fieldIndex == 2 ? DateTimeFromValue(shown).date().toString(kDateFormat) : shown.toString();
        // A live approved booking of 150 guests gives ":150 " followed by the shown field.
        const QString text = OccupancyCellCode(b) + b.values.value(4).toString() + QLatin1Char(' ') + shownText;
        // The day index is recovered from the column's name, so "A3" gives index 2.
        const int day = column.mid(1).toInt() - 1;
        for (int r : *rows) {
            QString& cell = grid->rows[r].cells[day];
            // Several bookings in one cell are joined by a blank, and the whole is cut to
            // OccupancyCellWidth each time, so a later booking can be cut off entirely.
            cell = CutToWidth(cell.isEmpty() ? text : cell + QLatin1Char(' ') + text, OccupancyCellWidth);
        }
    }
    return true;
}

qlonglong OccupancyBookingId(const QString& hall, const QString& slot, const QDate& day, QString* error)
{
    QSqlQuery q = DMSTOK->newQuery();
    const QString sql = DMSTOK->Conn().dialect().selectFirst(
        QStringLiteral("SELECT ID FROM B_Rez WHERE TARIH=:TARIH AND DEPARTMAN=:DEPARTMAN AND ZAMAN=:ZAMAN "
                       "ORDER BY CASE WHEN DURUM='R' THEN 0 ELSE 1 END, ID"));
    if (!q.prepare(sql))
        return fail(error, q), -1;
    q.bindValue(QStringLiteral(":TARIH"), day);
    q.bindValue(QStringLiteral(":DEPARTMAN"), hall);
    q.bindValue(QStringLiteral(":ZAMAN"), slot);
    if (!q.exec())
        return fail(error, q), -1;
    return q.next() ? q.value(0).toLongLong() : 0;
}

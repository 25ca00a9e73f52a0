/*
 * Holds the single table of B_Rez columns and the conversions that depend on it. buildColumns
 * lists every column in table order with its editor control, kind, text width and read-only flag.
 * bookingColumns builds that list once and always returns the same static instance, so pointers
 * returned by findBookingColumn stay valid. bookingColumnValue turns an editor value into its
 * stored form by column kind, bookingValueText turns stored or new values into comparable text,
 * and bookingGridKind maps a list field to a grid column kind.
 */
#include "BookingColumns.h"
#include "core/db/SqlHelpers.h"
#include "core/Amounts.h"
#include <QDate>
#include <QDateTime>
#include <cmath>

namespace {

using K = BookingColumnKind;

// Width and readOnly default to 0 and false; the names are read as Latin-1.
BookingColumn col(const char* name, const char* control, K kind, int width = 0, bool readOnly = false)
{
    return {QString::fromLatin1(name), QString::fromLatin1(control), kind, width, readOnly};
}

QList<BookingColumn> buildColumns()
{
    // Order matters: this is the table's column order with ID first, and bookingDataColumns drops
    // exactly the first entry.
    return {
        col("ID", "TXTID", K::Key, 0, true),
        col("FISNO", "TXTFISNO", K::Text, 20),
        col("TARIH", "TXTTARIH", K::Date),
        col("ISLEMTARIH", "TXTISLEMTARIH", K::Date),
        col("OPSIYON", "TXTOPSIYON", K::NullableDate),
        col("MKODU", "TXTMKODU", K::Text, 20),
        col("BASSAAT", "TXTBASSAAT", K::Time, 8),
        col("BITSAAT", "TXTBITSAAT", K::Time, 8),
        col("ADISOYADI", "TXTADISOYADI", K::Text, 50),
        col("TEL", "TXTTEL", K::Text, 50),
        col("CEPTEL", "TXTCEPTEL", K::Text, 50),
        col("ZAMAN", "CBZAMAN", K::Combo, 50),
        col("MTIPI", "CBMTIPI", K::Combo, 50),
        col("DEPARTMAN", "TXTDEPARTMAN", K::Text, 50, true),
        col("TIPI", "CBTIPI", K::Combo, 50),
        col("HESAPLA", "CBHESAPLA", K::Combo, 50),
        col("DURUM", "RDDURUM", K::Flag, 50),
        col("KISI1", "TXTKISI1", K::Integer),
        col("KISI2", "TXTKISI2", K::Integer),
        col("KISI3", "TXTKISI3", K::Integer),
        col("KISI4", "TXTKISI4", K::Integer),
        col("KISI", "TXTKISI", K::Integer),
        col("MENU1", "TXTMENU1", K::Text, 100),
        col("MENU2", "TXTMENU2", K::Text, 100),
        col("MENU3", "TXTMENU3", K::Text, 100),
        col("MENU4", "TXTMENU4", K::Text, 100),
        col("FIYAT1", "TXTFIYAT1", K::Decimal),
        col("FIYAT2", "TXTFIYAT2", K::Decimal),
        col("FIYAT3", "TXTFIYAT3", K::Decimal),
        col("FIYAT4", "TXTFIYAT4", K::Decimal),
        col("EKUCRET", "TXTEKUCRET", K::Decimal),
        col("MUZIKUCRET", "TXTMUZIKUCRET", K::Decimal),
        col("SALONUCRET", "TXTSALONUCRET", K::Decimal),
        col("TOPLAM", "TXTTOPLAM", K::Decimal),
        col("ACIKLAMA", "TXTACIKLAMA", K::Memo),
        col("SALONYERLES", "TXTSALONYERLES", K::Text, 150),
        col("SUSLEME", "TXTSUSLEME", K::Text, 150),
        col("EKIPMAN", "TXTEKIPMAN", K::Text, 150),
        col("YERTOPLAM", "TXTYERTOPLAM", K::Decimal, 0, true),
        // The counts below are decimal columns edited in whole-number spin boxes.
        col("HAVAI_ADET", "TXTHAVAI_ADET", K::Integer),
        col("HAVAI_TUTAR", "TXTHAVAI_TUTAR", K::Decimal),
        col("Y_V_ADET1", "TXTY_V_ADET1", K::Integer),
        col("Y_V_ADET2", "TXTY_V_ADET2", K::Integer),
        col("Y_V_ADET3", "TXTY_V_ADET3", K::Integer),
        col("Y_V_TUTAR1", "TXTY_V_TUTAR1", K::Decimal),
        col("Y_V_TUTAR2", "TXTY_V_TUTAR2", K::Decimal),
        col("Y_V_TUTAR3", "TXTY_V_TUTAR3", K::Decimal),
        col("EKSUSTUTAR", "TXTEKSUSTUTAR", K::Decimal),
        col("INDIRIMTUTAR", "TXTINDIRIMTUTAR", K::Decimal),
        col("INDIRIMYUZDE", "TXTINDIRIMYUZDE", K::Integer),
        col("HAVAI", "TXThavai", K::Text, 150),
        col("YERVOLKANI1", "TXTYERVOLKANI1", K::Text, 150),
        col("YERVOLKANI2", "TXTyervolkani2", K::Text, 150),
        col("YERVOLKANI3", "TXTYERVOLKANI3", K::Text, 150),
        col("TOP_MENU", "TXTTOP_MENU", K::Decimal),
        col("EKINDIRIM", "TXTEKINDIRIM", K::Decimal),
        col("MACIKLAMA1", "TXTMACIKLAMA1", K::Memo),
        col("MACIKLAMA2", "TXTMACIKLAMA2", K::Memo),
        col("MACIKLAMA3", "TXTMACIKLAMA3", K::Memo),
        col("MACIKLAMA4", "TXTMACIKLAMA4", K::Memo),
        col("AYIR", "", K::Text, 50),
        col("ALINAN", "TXTALINAN", K::Decimal, 0, true),
        col("BAKIYE", "TXTBAKIYE", K::Decimal, 0, true),
        col("KULLANICI", "TXTKULLANICI", K::Text, 20, true),
        col("ONAYLA", "TXTONAYLA", K::Combo, 5),
        col("MUZIK", "TXTMUZIK", K::Text, 150),
        col("OZELSART1", "TXTOZELSART1", K::Text, 150),
        col("OZELSART2", "TXTOZELSART2", K::Text, 150),
        col("EKSUSLEME", "TXTEKSUSLEME", K::Text, 150),
        col("EKISIM", "TXTEKISIM", K::Text, 50),
        col("ADRES", "TXTADRES", K::Text, 150),
        col("KARTNO", "TXTKARTNO", K::Text, 20),
        col("INDIRIMACIKLAMA", "TXTINDIRIMACIKLAMA", K::Text, 50),
        col("NIKAH", "CBNIKAH", K::Combo, 5),
        col("NIKAHACIKLA", "TXTNIKAHACIKLA", K::Text, 50),
        col("GELIN", "TXTGELIN", K::Text, 50),
        col("DAMAT", "TXTDAMAT", K::Text, 50),
        col("TARIBIKISI", "TXTTARIBIKISI", K::Integer),
        col("SONKULLANICI", "TXTSONKULLANICI", K::Text, 20, true),
        col("SONTARIH", "TXTSONTARIH", K::NullableDate, 0, true),
    };
}

// A null variant that still carries the QDate type, so an empty date keeps its type instead of
// becoming a typeless invalid QVariant.
QVariant nullDate() { return QVariant(QMetaType::fromType<QDate>()); }

// True only for variants that already hold a C++ number type. Strings, even "12", fall through to
// the text parsers.
bool isNumberType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

}

const QList<BookingColumn>& bookingColumns()
{
    // Built on first use (C++ makes this initialisation thread-safe); every later call returns the
    // same list.
    static const QList<BookingColumn> columns = buildColumns();
    return columns;
}

// mid(1) drops the first entry, which is ID because buildColumns puts it first.
QList<BookingColumn> bookingDataColumns() { return bookingColumns().mid(1); }

// Linear search by exact, case-sensitive name; the returned pointer points into the static list.
const BookingColumn* findBookingColumn(const QString& name)
{
    for (const BookingColumn& c : bookingColumns())
        if (c.name == name)
            return &c;
    return nullptr;
}

QDate bookingDateFrom(const QVariant& value) { return DateTimeFromValue(value).date(); }

QVariant bookingColumnValue(const BookingColumn& column, const QVariant& value, bool* ok)
{
    // ok starts true and only fail() clears it, so every return that does not go through fail
    // counts as a successful read.
    if (ok)
        *ok = true;
    auto fail = [&](QVariant fallback) {
        if (ok)
            *ok = false;
        return fallback;
    };
    switch (column.kind) {
    case K::Date:
    case K::NullableDate: {
        // An empty or blank date is not an error: it gives the typed null date with ok still true.
        // Text that yields no valid date, such as "abc", gives the same null date but with ok
        // false.
        if (value.isNull() || value.toString().trimmed().isEmpty())
            return nullDate();
        const QDate d = bookingDateFrom(value);
        return d.isValid() ? QVariant(d) : fail(nullDate());
    }
    case K::Integer: {
        // A number that is already typed must be whole and within int range: 3.0 gives 3, while
        // 2.5 or 3e9 give 0 with ok false. The range is checked on the double before the cast, so
        // the cast cannot overflow.
        if (isNumberType(value)) {
            const double d = value.toDouble();
            if (d != std::floor(d) || std::abs(d) > 2147483647.0)
                return fail(0);
            return int(d);
        }
        // Text goes through parseCount; anything it cannot read gives 0 with ok false.
        const auto n = parseCount(value.toString());
        return n ? QVariant(*n) : fail(0);
    }
    case K::Decimal: {
        // A typed number is passed through as a double without rounding. Text is read by
        // parseAmount, and a failure gives 0.0.
        if (isNumberType(value))
            return value.toDouble();
        const auto a = parseAmount(value.toString());
        return a ? QVariant(*a) : fail(0.0);
    }
    case K::Key: {
        // An empty key gives a null qlonglong-typed variant with ok true. "12" gives 12, while
        // "12a" gives the same null variant with ok false.
        const QString t = value.toString().trimmed();
        if (t.isEmpty())
            return QVariant(QMetaType::fromType<qlonglong>());
        bool good = false;
        const qlonglong id = t.toLongLong(&good);
        return good ? QVariant(id) : fail(QVariant(QMetaType::fromType<qlonglong>()));
    }
    // Anything other than "R" or "Rez" becomes "I", including empty and null values, so this case
    // never fails.
    case K::Flag: {
        const QString t = value.toString();
        return (t == QLatin1String("R") || t == QLatin1String("Rez")) ? QStringLiteral("R") : QStringLiteral("I");
    }
    case K::Text:
    case K::Time:
    case K::Memo:
    case K::Combo:
        break;
    }
    // AYIR is a Text column, but it ignores the incoming value and always stores the booking
    // marker.
    if (column.name == QLatin1String("AYIR"))
        return BookingKindMarker;
    // Text-like values have NUL characters removed and are cut to the column's width.
    const QString t = CutToWidth(WithoutNul(value.toString()), column.width);
    // A null string would be written as NULL; empty boxes store empty texts.
    return t.isNull() ? QStringLiteral("") : t;
}

QString bookingValueText(const BookingColumn& column, const QVariant& value)
{
    // A null value gives empty text for every kind, so a stored NULL date and an empty new date
    // compare as equal.
    if (value.isNull())
        return {};
    switch (column.kind) {
    case K::Date:
    case K::NullableDate: {
        const QDate d = bookingDateFrom(value);
        // Dates are written as dd.MM.yyyy; a value that does not read as a date is returned as its
        // raw text.
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : value.toString();
    }
    case K::Integer:
    case K::Decimal: {
        if (isNumberType(value))
            return plainAmountText(value.toDouble());
        bool good = false;
        const double d = value.toString().toDouble(&good);
        return good ? plainAmountText(d) : value.toString();
    }
    default:
        return value.toString();
    }
}

DataGrid::Kind bookingGridKind(const QString& field)
{
    // REZID is not a B_Rez column, so it is matched before the lookup; any other unknown field is
    // shown as text.
    if (field == QLatin1String("REZID"))
        return DataGrid::Kind::Number;
    const BookingColumn* c = findBookingColumn(field);
    if (!c)
        return DataGrid::Kind::Text;
    switch (c->kind) {
    case BookingColumnKind::Decimal:
        return DataGrid::Kind::Money;
    case BookingColumnKind::Integer:
    case BookingColumnKind::Key:
        return DataGrid::Kind::Number;
    case BookingColumnKind::Date:
    case BookingColumnKind::NullableDate:
        return DataGrid::Kind::Date;
    default:
        return DataGrid::Kind::Text;
    }
}

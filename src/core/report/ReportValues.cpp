/*
 * Turns stored values into the text a template prints, and reads them as numbers, dates and flags
 * for the other report code. ReportValueFormat's constructor maps a format name and its argument
 * to a kind once. apply() then picks among the helpers for each value: dateValue() and
 * parseDateText() recognise dates stored as QDate, QDateTime or text, and dateText() and
 * turkishFixed() write dates and amounts digit by digit. The Turkish QLocale handles only the
 * shapes those helpers decline. The locale and its sign strings are function statics, built on
 * first use and shared by every later call.
 */
#include "ReportValues.h"
#include "core/db/TurkishText.h"
#include <QLocale>
#include <cmath>

namespace {

const QLocale& turkish()
{
    // Built on the first call and shared by every helper below that needs Turkish signs or Turkish
    // parsing.
    static const QLocale l(QLocale::Turkish, QLocale::Turkey);
    return l;
}

// n ASCII digits at s[at]: their number, or -1.
int digitsAt(QStringView s, qsizetype at, int n)
{
    // The bounds test comes first, so callers may ask past the end: digitsAt("12:3", 3, 2) is -1
    // and reads nothing beyond the text.
    if (at + n > s.size())
        return -1;
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = s[at + i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "HH:mm" or "HH:mm:ss" at s[at] up to *end: false when it is not there (a time out of range is
// there, but invalid).
bool timeAt(QStringView s, qsizetype at, QTime* t, qsizetype* end)
{
    const int h = digitsAt(s, at, 2), m = digitsAt(s, at + 3, 2);
    // The short-circuit reads s[at + 2] only once m's bounds test has proved at + 5 <= size, so
    // that index cannot run past the text.
    if (h < 0 || m < 0 || s[at + 2] != u':')
        return false;
    int sec = 0;
    *end = at + 5;
    // Seconds are optional: "12:30" ends at at + 5 and "12:30:45" at at + 8; a colon followed by
    // non-digits fails the whole time rather than stopping before it.
    if (*end < s.size() && s[*end] == u':') {
        sec = digitsAt(s, *end + 1, 2);
        if (sec < 0)
            return false;
        *end += 3;
    }
    *t = QTime(h, m, sec); // invalid out of range, as the text's parse gives it
    return true;
}

// yyyy-MM-dd[( |T)HH:mm[:ss][.fff]] or dd.MM.yyyy[ HH:mm[:ss]], the whole text; a date that does
// not exist is read as invalid.
bool parseDateText(QStringView s, QDate* d, QTime* t, bool* withTime)
{
    *withTime = false;
    qsizetype end = 0;
    // ISO shape: dashes at 4 and 7 and a four-digit year first; a date alone must be exactly ten
    // characters long.
    if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-') {
        const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), day = digitsAt(s, 8, 2);
        if (y < 0 || m < 0 || day < 0)
            return false;
        *d = QDate(y, m, day);
        if (s.size() == 10)
            return true;
        if ((s[10] != u' ' && s[10] != u'T') || !timeAt(s, 11, t, &end))
            return false;
        // Fractional seconds are skipped, not kept: at least one digit must follow the dot, and
        // the time stays at whole seconds.
        if (end < s.size() && s[end] == u'.') {
            qsizetype f = end + 1;
            while (f < s.size() && digitsAt(s, f, 1) >= 0)
                ++f;
            if (f == end + 1)
                return false;
            end = f;
        }
        *withTime = true;
        // Anything left after the time, such as a zone suffix, makes the whole text no date.
        return end == s.size();
    }
    // Dotted shape: dots at 2 and 5 and the day first; it accepts neither a T nor fractional
    // seconds.
    if (s.size() >= 10 && s[2] == u'.' && s[5] == u'.') {
        const int day = digitsAt(s, 0, 2), m = digitsAt(s, 3, 2), y = digitsAt(s, 6, 4);
        if (y < 0 || m < 0 || day < 0)
            return false;
        *d = QDate(y, m, day);
        if (s.size() == 10)
            return true;
        if (s[10] != u' ' || !timeAt(s, 11, t, &end))
            return false;
        *withTime = true;
        return end == s.size();
    }
    return false;
}

void appendDigits(QString* out, int v, int n)
{
    // Writes exactly n zero-padded digits, the last first, so n must be at most 10 and a v wider
    // than n loses its leading digits; appendDigits(&s, 5, 2) appends "05".
    char16_t buf[10];
    for (int i = n - 1; i >= 0; --i) {
        buf[i] = char16_t(u'0' + v % 10);
        v /= 10;
    }
    out->append(reinterpret_cast<const QChar*>(buf), n);
}

// A date with its time of day, read without the time zone: a value as stored.
struct DateValue {
    QDate date;
    // Midnight until a time is read, so a QDate or a date-only text gives a QDateTime at 00:00.
    QTime time{0, 0};
    bool hasTime = false; // a time of day other than midnight
    QDateTime dateTime() const { return QDateTime(date, time); }
};

bool dateValue(const QVariant& v, DateValue* out)
{
    const int type = v.metaType().id();
    // A QDate carries no time: time and hasTime keep what *out held, which is midnight and false
    // for a fresh DateValue.
    if (type == QMetaType::QDate) {
        out->date = v.toDate();
        return out->date.isValid();
    }
    if (type == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        out->date = dt.date();
        out->time = dt.time();
        out->hasTime = dt.time() != QTime(0, 0);
        return dt.isValid();
    }
    if (type != QMetaType::QString)
        return false;
    // Read in place: most texts are no dates, and a copy of each would cost more than the test.
    const QStringView s = QStringView(*static_cast<const QString*>(v.constData())).trimmed();
    // Most texts are no dates: they end here.
    if (s.size() < 10 || digitsAt(s, 0, 2) < 0)
        return false;
    QTime t(0, 0);
    bool withTime = false;
    // The date must exist: a text of the right shape with month 13 returns false, and the value is
    // treated as no date.
    if (!parseDateText(s, &out->date, &t, &withTime) || !out->date.isValid())
        return false;
    // An out-of-range time keeps the date but falls back to midnight without hasTime, so a text
    // ending in 25:00 prints as the date alone.
    out->hasTime = withTime && t.isValid() && t != QTime(0, 0);
    out->time = withTime && t.isValid() ? t : QTime(0, 0);
    return true;
}

// dd.MM.yyyy[ HH:mm] as the date patterns write it; empty for a year of other than four digits.
QString dateText(const DateValue& v, bool withTime)
{
    const QDate d = v.date;
    // The four-digit writer cannot hold years outside 1..9999; the empty result sends plainDate()
    // to QDateTime's own formatting instead.
    if (d.year() < 1 || d.year() > 9999)
        return {};
    QString s;
    s.reserve(16);
    appendDigits(&s, d.day(), 2);
    s += u'.';
    appendDigits(&s, d.month(), 2);
    s += u'.';
    appendDigits(&s, d.year(), 4);
    if (withTime) {
        s += u' ';
        appendDigits(&s, v.time.hour(), 2);
        s += u':';
        appendDigits(&s, v.time.minute(), 2);
    }
    return s;
}

QString plainDate(const DateValue& v, bool withTime)
{
    const QString s = dateText(v, withTime);
    return !s.isEmpty() ? s : v.dateTime().toString(withTime ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy"));
}

// An amount rounded to n decimals in Turkish: 1.234.567,89.
QString turkishFixed(double d, int decimals)
{
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // Powers from 0 to 15 come from the table; std::pow serves any other count.
    const double p = decimals >= 0 && decimals <= 15 ? kPowers[decimals] : std::pow(10.0, decimals);
    // Rounding happens on the scaled value: 1234.567 with 2 decimals gives round(123456.7) =
    // 123457, then 1234.57.
    d = std::round(d * p) / p;
    if (d == 0)
        d = 0; // no -0,00
    // The digits come from |d| scaled to whole units; the sign is written last, from d.
    const double scaled = std::fabs(d) * p;
    // Infinities, NaN, amounts of 4e15 units or more and more than 15 decimals go through QLocale;
    // below that, the units fit a qint64 and the 64-character buffer.
    if (!std::isfinite(d) || scaled >= 4e15 || decimals > 15)
        return turkish().toString(d, 'f', decimals);
    // The locale's signs read once: asking for them costs more than writing the number.
    static const QString minus = turkish().negativeSign(), group = turkish().groupSeparator(),
                         point = turkish().decimalPoint();
    // Worked example: 1234.57 with 2 decimals is 123457 units, and the loops below write 7, 5, the
    // comma, 4, 3, 2, the dot and then 1, which reads "1.234,57".
    qint64 units = std::llround(scaled);
    // Digits from the last: the decimals, then the whole part in groups of three.
    char16_t buf[64];
    qsizetype at = 64;
    // put() stores a string back to front, so it still reads forward once the buffer is read from
    // at.
    auto put = [&](QStringView sv) {
        for (qsizetype i = sv.size() - 1; i >= 0; --i)
            buf[--at] = sv[i].unicode();
    };
    for (int i = 0; i < decimals; ++i) {
        buf[--at] = char16_t(u'0' + units % 10);
        units /= 10;
    }
    if (decimals > 0)
        put(point);
    // The whole part always gets at least one digit, so 0.5 prints as "0,50"; a group sign goes
    // before every third digit counted from the right.
    for (int i = 0;; ++i) {
        if (i > 0 && i % 3 == 0)
            put(group);
        buf[--at] = char16_t(u'0' + units % 10);
        units /= 10;
        if (units == 0)
            break;
    }
    // The sign follows the rounded d: -0.001 at 2 decimals became 0 above and prints with no
    // minus.
    if (d < 0)
        put(minus);
    return QString(reinterpret_cast<const QChar*>(buf + at), 64 - at);
}

QString plainNumber(double d)
{
    // Whole values within 1e-9 and below 1e15 print without decimals: 3.0 gives "3".
    if (std::fabs(d - std::round(d)) < 1e-9 && std::fabs(d) < 1e15)
        return QString::number(qint64(std::llround(d)));
    // Otherwise the shortest text that reads back as d, with a Turkish comma but no group signs:
    // 1234.5 gives "1234,5".
    return turkish().toString(d, 'f', QLocale::FloatingPointShortest).remove(turkish().groupSeparator());
}

} // namespace

bool IsNumericReportValue(const QVariant& v)
{
    // Only these metatypes count; Bool, Char and numeric text do not, and ReportValueAsNumber()
    // parses text itself.
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QDateTime ReportValueAsDateTime(const QVariant& v, bool* hasTime)
{
    *hasTime = false;
    // A QDateTime is returned as it is, without going through dateValue().
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    DateValue d;
    if (!dateValue(v, &d))
        return {};
    *hasTime = d.hasTime;
    return d.dateTime();
}

bool ReportValueAsNumber(const QVariant& v, double* d)
{
    // Null values are never numbers, whatever their type.
    if (v.isNull())
        return false;
    bool ok = false;
    if (IsNumericReportValue(v)) {
        *d = v.toDouble(&ok);
        return ok;
    }
    // Text is tried in C notation first and in Turkish second, so "1.234" reads as 1.234, while
    // "1.234,5" fails the first and reads as 1234.5 in the second.
    const QString s = v.toString().trimmed();
    *d = s.toDouble(&ok);
    if (!ok)
        *d = turkish().toDouble(s, &ok);
    return ok;
}

bool IsTruthyReportValue(const QVariant& v)
{
    if (v.isNull())
        return false;
    double d = 0;
    // Numbers and numeric text are truthy when not zero, so "0" and "0,0" are false.
    if (ReportValueAsNumber(v, &d))
        return d != 0;
    const QString s = v.toString().trimmed();
    // Anything else needs non-blank text other than "false" in any case; a Bool false arrives here
    // as the text "false".
    return !s.isEmpty() && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

ReportValueFormat::ReportValueFormat(const QString& format, const QString& arg)
{
    // Only the format name is case-folded; the argument keeps its case, which date patterns need.
    const QString f = format.toLower();
    if (f.isEmpty())
        m_kind = Kind::Plain;
    else if (f == QLatin1String("text"))
        m_kind = Kind::Text;
    else if (f == QLatin1String("upper"))
        m_kind = Kind::Upper;
    else if (f == QLatin1String("money"))
        m_kind = Kind::Money;
    else if (f == QLatin1String("number"))
        m_kind = Kind::Number;
    else if (f == QLatin1String("int"))
        m_kind = Kind::Int;
    else if (f == QLatin1String("date"))
        m_kind = Kind::Date;
    else if (f == QLatin1String("datetime"))
        m_kind = Kind::DateTime;
    else if (f == QLatin1String("time"))
        m_kind = Kind::Time;
    else if (f == QLatin1String("flag"))
        m_kind = Kind::Flag;
    else
        m_kind = Kind::Unknown;
    // number=N takes 0..10 decimals; a missing, unreadable or out-of-range N leaves the default of
    // 2.
    if (m_kind == Kind::Number && !arg.isEmpty()) {
        bool ok = false;
        const int n = arg.trimmed().toInt(&ok);
        if (ok && n >= 0 && n <= 10)
            m_decimals = n;
    }
    // An explicit dd.MM.yyyy is stored as no pattern, so it keeps the dateText() path; the other
    // kinds ignore the argument.
    if (m_kind == Kind::Date && arg.trimmed() != QLatin1String("dd.MM.yyyy"))
        m_datePattern = arg.trimmed();
}

ExportTable::Kind ReportValueFormat::exportKind() const
{
    // Plain, Text, Upper, Time, Flag and unknown formats all export as text.
    switch (m_kind) {
    case Kind::Money:
        return ExportTable::Kind::Money;
    case Kind::Number:
    case Kind::Int:
        return ExportTable::Kind::Number;
    case Kind::Date:
        return ExportTable::Kind::Date;
    case Kind::DateTime:
        return ExportTable::Kind::DateTime;
    default:
        return ExportTable::Kind::Text;
    }
}

QString ReportValueFormat::apply(const QVariant& value) const
{
    switch (m_kind) {
    case Kind::Plain:
    case Kind::Text:
    case Kind::Upper:
    case Kind::Unknown: {
        if (value.isNull())
            return {};
        QString s;
        DateValue d;
        // text skips the date, bool and number detection and prints QVariant's own conversion.
        if (m_kind == Kind::Text)
            s = value.toString();
        else if (dateValue(value, &d))
            s = plainDate(d, d.hasTime);
        else if (value.metaType().id() == QMetaType::Bool)
            s = value.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
        else if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
            s = plainNumber(value.toDouble());
        else
            s = value.toString();
        // Upper case is applied to the finished text, so a date or Evet/Hayır is upper-cased too.
        return m_kind == Kind::Upper ? trUpper(s) : s;
    }
    case Kind::Money:
    case Kind::Number:
    case Kind::Int: {
        double d = 0;
        // A value that reads as no number prints as its unformatted text, under money, number and
        // int alike.
        if (!ReportValueAsNumber(value, &d))
            return value.toString();
        // int rounds half away from zero (2.5 gives 3) and writes no group signs.
        if (m_kind == Kind::Int)
            return QString::number(qint64(std::llround(d)));
        return turkishFixed(d, m_kind == Kind::Money ? 2 : m_decimals);
    }
    case Kind::Date:
    case Kind::DateTime:
    case Kind::Time: {
        DateValue d;
        // For a value that is no date, a QTime still prints as HH:mm under :time, and anything
        // else prints as its text.
        if (!dateValue(value, &d)) {
            if (m_kind == Kind::Time && value.metaType().id() == QMetaType::QTime)
                return value.toTime().toString(QStringLiteral("HH:mm"));
            return value.toString();
        }
        // time of a date-only value gives 00:00, and datetime always writes HH:mm, even at
        // midnight.
        if (m_kind == Kind::Time)
            return d.time.toString(QStringLiteral("HH:mm"));
        if (m_kind == Kind::DateTime)
            return plainDate(d, true);
        // dd.MM.yyyy goes through dateText(); an empty result (a year outside 1..9999) or a date=
        // pattern goes to the Turkish locale, which spells month names in Turkish.
        if (const QString s = m_datePattern.isEmpty() ? dateText(d, false) : QString(); !s.isEmpty())
            return s;
        return turkish().toString(d.date, m_datePattern.isEmpty() ? QStringLiteral("dd.MM.yyyy") : m_datePattern);
    }
    case Kind::Flag:
        // flag prints nothing for null and otherwise Evet or Hayır, by IsTruthyReportValue().
        if (value.isNull())
            return {};
        return IsTruthyReportValue(value) ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    }
    return {};
}

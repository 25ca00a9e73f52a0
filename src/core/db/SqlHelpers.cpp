/*
 * Small helpers for building SQL text and reading stored values. They clean text for storage and
 * cut it to a column width, make literals through the current dialect, and escape LIKE patterns.
 * They also read or write a key in the workstation's ini file and parse dates from their stored or
 * typed forms. No state is kept here beyond what currentDialect and the ini file hold.
 */
#include "SqlHelpers.h"
#include "AppPaths.h"
#include "Dialect.h"
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <cmath>

QString WithoutNul(const QString& s)
{
    // Most strings hold no NUL and are returned as they are.
    if (!s.contains(QChar(0)))
        return s;
    QString r = s;
    r.remove(QChar(0));
    return r;
}

QString StorableText(const QString& s)
{
    QString r = WithoutNul(s);
    // Keeps each well-formed surrogate pair and drops any lone half. After a removal i stays put,
    // because the next unit has moved into place.
    for (qsizetype i = 0; i < r.size();) {
        const bool pair = r[i].isHighSurrogate() && i + 1 < r.size() && r[i + 1].isLowSurrogate();
        if (pair)
            i += 2;
        else if (r[i].isSurrogate())
            r.remove(i, 1);
        else
            ++i;
    }
    return r;
}

QString CutToWidth(const QString& s, int width)
{
    if (width <= 0 || s.size() <= width)
        return s;
    // At the last whole character that fits: an emoji, a flag or a letter with its accent is
    // dropped whole, never stored in half.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, s);
    characters.setPosition(width);
    // Example: "abcde" plus a combining accent (6 units), cut to width 5. Position 5 falls between
    // the e and its accent, which is no boundary, so the previous boundary 4 keeps "abcd".
    const qsizetype at = characters.isAtBoundary() ? width : characters.toPreviousBoundary();
    return s.left(qMax<qsizetype>(0, at));
}

QString SqlStr(const QString& s) { return currentDialect().textLiteral(WithoutNul(s)); }

QString SqlDate(const QDate& d) { return currentDialect().dateLiteral(d); }
QString SqlOrderText(const QString& expr) { return currentDialect().orderText(expr); }

int DaysInMonthOf(const QDate& d) { return QDate(d.year(), d.month(), 1).daysInMonth(); }

// QString::number ignores the locale, so the decimal point is always '.', with two decimals. NaN
// and infinities give an empty string.
QString FloatToSqlStr(double x) { return std::isfinite(x) ? QString::number(x, 'f', 2) : QString(); }

// Puts a backslash before a backslash, % or _, so the pattern needs backslash as the LIKE escape
// character: "50%_a" becomes "50\%\_a".
QString LikeEscape(const QString& s)
{
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r;
}

// Returns the first non-empty value of a "name=" line, with the name compared case-insensitively.
// Without one, def is returned and written, either over the first empty "name=" line or appended.
// An empty def instead removes that empty line. The file is then rewritten through QSaveFile with
// '\n' line ends and a final newline.
QString ExeIniValueIn(const QString& file, const QString& name, const QString& def)
{
    QStringList lines;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (QString& l : lines)
            if (l.endsWith(QLatin1Char('\r')))
                l.chop(1);
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        f.close();
    }
    // emptyAt is -1 while no matching key has been seen, the index of the first empty "name=" line
    // when one was, and -2 once a value is found.
    int emptyAt = -1;
    QString value;
    for (int i = 0; i < lines.size(); ++i) {
        const int eq = lines[i].indexOf(QLatin1Char('='));
        if (eq < 0 || lines[i].left(eq).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        const QString v = lines[i].mid(eq + 1);
        if (!v.isEmpty()) {
            value = v;
            emptyAt = -2;
            break;
        }
        if (emptyAt == -1)
            emptyAt = i;
    }
    if (emptyAt != -2) {
        value = def;
        if (def.isEmpty()) {
            if (emptyAt >= 0)
                lines.removeAt(emptyAt);
        } else if (emptyAt >= 0) {
            lines[emptyAt] = name + QLatin1Char('=') + def;
        } else {
            lines << name + QLatin1Char('=') + def;
        }
    }
    QSaveFile out(file);
    if (out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        out.write(lines.join(QLatin1Char('\n')).toUtf8());
        if (!lines.isEmpty())
            out.write("\n");
        out.commit();
    }
    return value;
}

QString ExeIniValue(const QString& name, const QString& def) { return ExeIniValueIn(AppPaths::workstationIni(), name, def); }

namespace {

// Reads n decimal digits starting at position at, or returns -1 when any of them is not a digit.
// The caller must have checked that the string is long enough.
int digits(const QString& s, int at, int n)
{
    int v = 0;
    for (int i = at; i < at + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

}

bool ParseStoredDate(const QString& s, QDate* date, int* seconds)
{
    // Accepts "yyyy-MM-dd", optionally followed by " HH:mm" or "THH:mm" and ":ss". The time goes
    // to *seconds as seconds of the day: 14:30:15 gives 14*3600 + 30*60 + 15 = 52215.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return false;
    const int y = digits(s, 0, 4), m = digits(s, 5, 2), d = digits(s, 8, 2);
    *date = QDate(y, m, d);
    if (y < 0 || m < 0 || d < 0 || !date->isValid())
        return false;
    *seconds = 0;
    if (s.size() == 10)
        return true;
    if (s.size() < 16 || (s[10] != u' ' && s[10] != u'T') || s[13] != u':')
        return false;
    const int h = digits(s, 11, 2), mi = digits(s, 14, 2);
    // Anything after the minutes other than ':' and two digits is ignored, so "14:30Z" parses as
    // 14:30 with 0 seconds.
    const int sec = s.size() >= 19 && s[16] == u':' ? digits(s, 17, 2) : 0;
    if (h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
        return false;
    *seconds = h * 3600 + mi * 60 + sec;
    return true;
}

QDateTime DateTimeFromValue(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    // Tries ISO with milliseconds, then plain ISO, then the fixed forms in order, and last a date
    // alone at midnight. A string that fits none gives an invalid QDateTime.
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) {
        static const char* formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                                        "d.M.yyyy HH:mm:ss",       "d.M.yyyy HH:mm"};
        for (const char* f : formats) {
            dt = QDateTime::fromString(s, QLatin1String(f));
            if (dt.isValid())
                break;
        }
    }
    if (!dt.isValid()) {
        QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("d.M.yyyy"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

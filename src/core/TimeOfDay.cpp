/*
 * Reads a typed or stored time of day into a QTime and writes one back as "HH:mm"; a text that
 * fits no form, or an hour or minute out of range, yields an invalid QTime.
 */
#include "TimeOfDay.h"
#include <QRegularExpression>

QTime parseTimeOfDay(const QString& text)
{
    const QString t = text.trimmed();
    static const QRegularExpression separated(QStringLiteral("^(\\d{1,2})[:.](\\d{2})(?:[:.](\\d{2}))?$"));
    QRegularExpressionMatch m = separated.match(t);
    if (m.hasMatch())
        return QTime(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt());
    // Digits alone: the last two are the minutes when there are three or four, else the hour alone.
    static const QRegularExpression hourOnly(QStringLiteral("^\\d{1,2}$"));
    // One or two digits give the hour alone: "19" is 19:00.
    if (hourOnly.match(t).hasMatch())
        return QTime(t.toInt(), 0);
    // The hour group backtracks so that the last two digits are the minutes: "930" is 9:30 and
    // "1930" is 19:30.
    static const QRegularExpression hourMinutes(QStringLiteral("^(\\d{1,2})(\\d{2})$"));
    m = hourMinutes.match(t);
    if (m.hasMatch())
        return QTime(m.captured(1).toInt(), m.captured(2).toInt());
    return {};
}

QString timeOfDayText(const QTime& time) { return time.isValid() ? time.toString(QStringLiteral("HH:mm")) : QString(); }

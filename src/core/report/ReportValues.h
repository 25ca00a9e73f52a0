#pragma once
#include "core/ExportTable.h"
#include <QDateTime>
#include <QString>
#include <QVariant>

// How a template prints a value: the format written after a field's colon (money, number=4, int,
// date, date=dd.MM, datetime, time, flag, upper, text), read once where the template is read, so
// that a row costs the value's text alone. Dates and amounts of the usual shapes are written
// without the locale's general machinery; the text is the same.
class ReportValueFormat {
public:
    ReportValueFormat() = default; // printed as stored: dates as dd.MM.yyyy, numbers as they are
    ReportValueFormat(const QString& format, const QString& arg);

    // False for a format the templates do not know (the value then prints as without one).
    bool isKnown() const { return m_kind != Kind::Unknown; }
    // The column kind an export gives the values.
    ExportTable::Kind exportKind() const;
    QString apply(const QVariant& value) const;

private:
    enum class Kind { Plain, Text, Upper, Money, Number, Int, Date, DateTime, Time, Flag, Unknown };
    Kind m_kind = Kind::Plain;
    int m_decimals = 2;
    QString m_datePattern; // date=<pattern>; empty for dd.MM.yyyy
};

// The readings of a value the formats share.
bool IsNumericReportValue(const QVariant& v);
// Dates arrive as QDate/QDateTime or, from SQLite, as ISO text (or dd.MM.yyyy text); invalid for
// anything else. *hasTime: a time of day other than midnight.
QDateTime ReportValueAsDateTime(const QVariant& v, bool* hasTime);
// A number stored as a number or as text (1234.5 or Turkish 1.234,5); false for anything else.
bool ReportValueAsNumber(const QVariant& v, double* d);
// Not empty, not zero, not "false".
bool IsTruthyReportValue(const QVariant& v);

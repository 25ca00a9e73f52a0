/*
 * Composes the audit text of a deleted booking or a deleted cancelled booking from its row: each
 * column's label followed by its value, formatted through the booking column catalogue. The column
 * lists come from bookingColumns in catalogue order. The cancelled copy leaves out SONTARIH and
 * appends the two cancellation columns.
 */
#include "DeletionAuditText.h"
#include "BookingColumns.h"
#include <QHash>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kIdLabel = QStringLiteral("ID       :");

// The label function is passed in, so both texts share this loop and differ only in how a column
// is labelled.
QString deletionText(const QSqlRecord& row, const QStringList& columns, QString (*label)(const QString&))
{
    QString text;
    for (const QString& c : columns)
        text += label(c) + deletionValueText(c, row.value(c)) + kLineEnd;
    return text;
}

}

QStringList cancellationCopyColumns()
{
    QStringList r;
    // SONTARIH is the one booking column left out; every other keeps its catalogue order.
    for (const BookingColumn& c : bookingColumns())
        if (c.name != QStringLiteral("SONTARIH"))
            r << c.name;
    return r;
}

QStringList cancelledBookingColumns()
{
    return cancellationCopyColumns() << QStringLiteral("IPTALNEDENI") << QStringLiteral("IPTALEDEN");
}

QString bookingDeletionLabel(const QString& column)
{
    static const QHash<QString, QString> spaced = {
        {QStringLiteral("ID"), kIdLabel},
        {QStringLiteral("FISNO"), QStringLiteral("FISNO :")},
        {QStringLiteral("TARIH"), QStringLiteral("TARIH :")},
        {QStringLiteral("OPSIYON"), QStringLiteral("OPSIYON  :")},
        {QStringLiteral("MKODU"), QStringLiteral("MKODU  :")},
        {QStringLiteral("TEL"), QStringLiteral("TEL  :")},
    };
    // Any column outside the table gets its name and a colon with no blank.
    return spaced.value(column, column + QLatin1Char(':'));
}

QString cancelledDeletionLabel(const QString& column)
{
    return column == QStringLiteral("ID") ? kIdLabel : column + QStringLiteral(" :");
}

QString deletionValueText(const QString& column, const QVariant& value)
{
    if (value.isNull())
        return {};
    // Columns outside the booking catalogue, such as IPTALNEDENI and IPTALEDEN, fall back to
    // QVariant's own text.
    if (const BookingColumn* c = findBookingColumn(column))
        return bookingValueText(*c, value);
    return value.toString();
}

QString BookingDeletionText(const QSqlRecord& row)
{
    QStringList columns;
    for (const BookingColumn& c : bookingColumns())
        columns << c.name;
    return deletionText(row, columns, bookingDeletionLabel);
}

QString CancelledBookingDeletionText(const QSqlRecord& row)
{
    return deletionText(row, cancelledBookingColumns(), cancelledDeletionLabel);
}

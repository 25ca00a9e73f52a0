/*
 * Builds the table-reservation list's bound SQL statement and the grid conditions that its filter
 * boxes, date range and name mode produce. tableListSql merges two condition lists, kept under
 * separate filter keys, into one WHERE clause over B_MasaRez ordered by reservation date. The
 * other functions only return conditions or a caption, which the window passes on to its grid
 * filter or to tableListSql.
 */
#include "TableReservationFilters.h"
#include "core/db/Dialect.h"

namespace {

using Op = GridCondition::Op;

const QString kOrder = QStringLiteral(" ORDER BY TARIH ASC");

}

BoundSql tableListSql(const QList<GridCondition>& statement, const QList<GridCondition>& datasetFilter)
{
    GridFilter f;
    f.set(QStringLiteral("s"), statement);
    f.set(QStringLiteral("d"), datasetFilter);
    // Its own placeholder names, apart from the grid filter's that the dataset adds.
    const SqlCondition c = f.toSql(currentDialect(), QStringLiteral("ml"));
    // "WHERE 1=1" lets the optional clause always be joined with AND; with no conditions the
    // statement selects every row.
    QString sql = QStringLiteral("SELECT * FROM B_MasaRez WHERE 1=1");
    if (!c.where.isEmpty())
        sql += QStringLiteral(" AND (") + c.where + QLatin1Char(')');
    // The order clause goes last, after the bracketed conditions, so the statement stays valid
    // whether or not a WHERE part was added.
    return {sql + kOrder, c.binds};
}

QList<GridCondition> tableListBoxConditions(const TableListBoxes& boxes)
{
    QList<GridCondition> out;
    const QList<QPair<QString, QString>> texts = {{QStringLiteral("DEPT"), boxes.hall},
                                                  {QStringLiteral("ADI"), boxes.name},
                                                  {QStringLiteral("DURUM"), boxes.approval}};
    // Texts come before dates, so the result follows the order hall, name, approval, reservation
    // day, entry day, with empty boxes skipped.
    for (const auto& [column, text] : texts)
        if (!text.isEmpty())
            out << GridCondition::make(column, Op::Contains, text);
    const QList<QPair<QString, QDate>> days = {{QStringLiteral("TARIH"), boxes.reservationDay},
                                               {QStringLiteral("ISLEMTARIH"), boxes.entryDay}};
    for (const auto& [column, day] : days)
        if (day.isValid())
            out << GridCondition::make(column, Op::Equal, day, day.toString(QStringLiteral("dd.MM.yyyy")));
    return out;
}

QList<GridCondition> tableListRangeConditions(const QDate& from, const QDate& to)
{
    // A single condition on TARIH between the two days.
    return {GridCondition::between(QStringLiteral("TARIH"), from, to)};
}

GridCondition tableListNameCondition(const QString& name, bool contains)
{
    return GridCondition::make(QStringLiteral("ADI"), contains ? Op::Contains : Op::BeginsWith, name);
}

QString tableListNameCaption(bool contains)
{
    return contains ? QStringLiteral("&Adı Soyadı İçine Geçen") : QStringLiteral("&Adı Soyadı  (Benzerli)");
}

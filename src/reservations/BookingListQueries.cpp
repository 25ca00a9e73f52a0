#include "BookingListQueries.h"
#include "ListDateFilters.h"
#include "core/GridFilter.h"
#include "core/db/Dialect.h"
#include <QRegularExpression>

QString bookingListSelect(const QString& tail)
{
    // MAX: one name even where two halls share a code.
    return QStringLiteral("SELECT B_Rez.*, (SELECT MAX(ADI) FROM DEPARTMAN WHERE DEPARTMAN.KODU=B_Rez.DEPARTMAN) AS DeptAdi "
                          "FROM B_Rez")
        + tail;
}

QString withHallName(const QString& sql)
{
    static const QRegularExpression head(QStringLiteral("^\\s*SELECT\\s+\\*\\s+FROM\\s+B_Rez\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(sql);
    return m.hasMatch() ? bookingListSelect(sql.mid(m.capturedEnd())) : sql;
}

QString allBookingsSql() { return bookingListSelect(QStringLiteral(" ORDER BY TARIH ASC")); }

BoundSql nameSearchSql(const QString& text)
{
    QString where = QStringLiteral(" WHERE 1=1");
    QVariantMap binds;
    if (!text.isEmpty()) {
        GridFilter f;
        f.set(QStringLiteral("ad"), GridCondition::make(QStringLiteral("ADISOYADI"), GridCondition::Op::Contains, text));
        const SqlCondition c = f.toSql(currentDialect(), QStringLiteral("ad"));
        where += QStringLiteral(" AND (") + c.where + QLatin1Char(')');
        binds = c.binds;
    }
    // A name that few rows have is found by reading the table once and sorting the matches:
    // walking the date index in order would visit every row through the index. ("+" keeps
    // SQLite from ordering by the index; other engines plan this themselves.)
    const bool unindexed = !text.isEmpty() && currentDialect().engine() == Dialect::Engine::SQLite;
    return {bookingListSelect(where + (unindexed ? QStringLiteral(" ORDER BY +TARIH ASC") : QStringLiteral(" ORDER BY TARIH ASC"))),
            binds};
}

QString dateRangeSql(const QDate& from, const QDate& to, bool opsiyonTicked)
{
    return bookingListSelect(QStringLiteral(" WHERE ") + dateRangeCondition(from, to, opsiyonTicked) + QStringLiteral(" ORDER BY ")
                             + dateRangeColumn(opsiyonTicked) + QStringLiteral(" ASC"));
}

QString optionTodaySql(const QDate& today)
{
    return bookingListSelect(QStringLiteral(" WHERE ") + optionTodayCondition(today) + QStringLiteral(" ORDER BY TARIH"));
}

/*
 * Joins the audit log grid's own filter and the typed search boxes into one WHERE and one map of
 * bound values. The grid part is built with "lg" and the boxes with "ls". Both bind maps merge
 * into one, where a later key replaces an earlier one.
 */
#include "LogFilter.h"

SqlCondition LogFilterWhere(const GridFilter& gridFilter, const LogSearch& search, const Dialect& dialect)
{
    QString where = QStringLiteral("1=1");
    QVariantMap binds;
    const SqlCondition grid = gridFilter.toSql(dialect, QStringLiteral("lg"));
    if (!grid.where.isEmpty()) {
        where += QStringLiteral(" AND (") + grid.where + QLatin1Char(')');
        binds.insert(grid.binds);
    }
    GridFilter boxes;
    const QList<QPair<QString, QString>> fields = {{QStringLiteral("KAYITNO"), search.kayitNo},
                                                   {QStringLiteral("KULLANICI"), search.kullanici},
                                                   {QStringLiteral("DEGISIKLIK"), search.degisiklik},
                                                   {QStringLiteral("TABLO"), search.tablo}};
    // Empty boxes add nothing. Filling only Kullanıcı with "ali" gives "1=1 AND" followed by one
    // contains condition on KULLANICI.
    for (const auto& f : fields)
        if (!f.second.isEmpty())
            boxes.set(f.first, GridCondition::make(f.first, GridCondition::Op::Contains, f.second));
    const SqlCondition typed = boxes.toSql(dialect, QStringLiteral("ls"));
    if (!typed.where.isEmpty()) {
        where += QStringLiteral(" AND ") + typed.where;
        binds.insert(typed.binds);
    }
    return {where, binds};
}

/*
 * Prepares statements and binds values by placeholder name or by position. A failed prepare stops
 * there, so its error stays in q.lastError(); the Exec variants then run the query.
 * IsNullBoundValue decides which values a statement receives as NULL.
 */
#include "BoundQuery.h"
#include <QDateTime>

bool PrepareBound(QSqlQuery& q, const QString& sql, const QVariantMap& named)
{
    if (!q.prepare(sql))
        return false;
    // Values are bound by name, so the map's key order has no effect.
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        q.bindValue(it.key(), it.value());
    return true;
}

bool PrepareInOrder(QSqlQuery& q, const QString& sql, const QVariantList& inOrder)
{
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < inOrder.size(); ++i)
        q.bindValue(i, inOrder.at(i));
    return true;
}

bool ExecBound(QSqlQuery& q, const QString& sql, const QVariantMap& named) { return PrepareBound(q, sql, named) && q.exec(); }

bool ExecInOrder(QSqlQuery& q, const QString& sql, const QVariantList& inOrder) { return PrepareInOrder(q, sql, inOrder) && q.exec(); }

bool IsNullBoundValue(const QVariant& v)
{
    // Only a null text counts as NULL, not an empty one: QString() gives true, while QString("")
    // falls through to the switch and gives false.
    if (!v.isValid() || v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString().isNull();
    case QMetaType::QByteArray:
        return v.toByteArray().isNull();
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    default:
        return false;
    }
}

#pragma once
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// Every statement with bound values is prepared through these. A prepare that fails (a missing
// table, a damaged catalog) leaves its reason in q.lastError() and stops there: an exec() after it
// would put the driver's "Parameter count mismatch" in its place, which says nothing to anyone.
//   named    values by placeholder name (":ID")
//   inOrder  values for the '?' marks, in order

// Prepares sql on q and binds the values (PrepareInOrder: to the '?' marks); false when the
// statement cannot be prepared.
bool PrepareBound(QSqlQuery& q, const QString& sql, const QVariantMap& named = {});
bool PrepareInOrder(QSqlQuery& q, const QString& sql, const QVariantList& inOrder);
// PrepareBound or PrepareInOrder, then exec(): false on either, q.lastError() saying why.
bool ExecBound(QSqlQuery& q, const QString& sql, const QVariantMap& named = {});
bool ExecInOrder(QSqlQuery& q, const QString& sql, const QVariantList& inOrder);

// A value a statement receives as NULL, as Qt's drivers take it: no value, or a null text or
// bytes, or a date or time that is not valid. The program's own drivers bind alike.
bool IsNullBoundValue(const QVariant& v);

#pragma once
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// A statement with its bound values, for a query or a dataset to run (prepare/setSql + bindValue).
struct BoundSql {
    QString sql;
    QVariantMap bindings;
};

// Runs a statement of one value on the company catalog; nullopt after a database error, which is
// put into *error and shown unless showError is false (a caller inside a write transaction shows
// it after the rollback).
std::optional<QVariant> queryScalar(const BoundSql& statement, QString* error = nullptr, bool showError = true);

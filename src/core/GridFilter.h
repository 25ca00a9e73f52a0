#pragma once
#include "ExportTable.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class Dialect;

// One criterion of a grid filter: a column, an operator and its values.
// Values are compared the way the database compares them: text ignores case the Turkish way,
// a QDate value stands for the whole day, NULL passes only IS NULL.
struct GridCondition {
    enum class Op {
        Equal,
        NotEqual,
        Like,        // values[0] is a LIKE pattern (% and _, escape character '\')
        BeginsWith,  // values[0] is plain text
        Contains,    // values[0] is plain text
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
        Between,     // values[0] .. values[1], both ends included
        IsNull,
        IsNotNull,
    };

    QString column;
    Op op = Op::Equal;
    QVariantList values;
    // How the values read in the filter text; empty ones are derived from the values.
    QStringList displayValues;

    static GridCondition make(const QString& column, Op op, const QVariant& value = {}, const QString& display = {});
    static GridCondition between(const QString& column, const QVariant& from, const QVariant& to,
                                 const QString& fromDisplay = {}, const QString& toDisplay = {});

    // "(ADI LIKE 'A%')"
    QString text() const;
    bool matches(const QVariant& value) const;

    bool operator==(const GridCondition& o) const
    {
        return column == o.column && op == o.op && values == o.values && displayValues == o.displayValues;
    }
};

// A condition with its bound values, ready to go after WHERE.
struct SqlCondition {
    QString where;      // empty: no condition
    QVariantMap binds;  // placeholder (":gf0") -> value
};

// The conditions of a grid, kept in groups by id (a filter-row cell, a month tab, a search box).
// All conditions are joined with AND.
class GridFilter {
public:
    bool isEmpty() const;
    void set(const QString& id, const QList<GridCondition>& conditions); // an empty list removes the group
    void set(const QString& id, const GridCondition& condition) { set(id, QList<GridCondition>{condition}); }
    void remove(const QString& id);
    bool contains(const QString& id) const;
    QList<GridCondition> group(const QString& id) const;
    QStringList ids() const;
    void clear() { m_groups.clear(); }
    QList<GridCondition> conditions() const;

    // The filter text of the grid, as the filter box and print headers show it.
    QString text() const;
    // The row predicate; value(column) gives the row's value of a column.
    bool matches(const std::function<QVariant(const QString&)>& value) const;
    // The condition in SQL with bound values. Column names are bracketed, which both engines read.
    SqlCondition toSql(const Dialect& dialect, const QString& bindPrefix = QStringLiteral("gf")) const;

private:
    QList<QPair<QString, QList<GridCondition>>> m_groups;
};

// The condition a typed filter-row text stands for, on a column of the given kind.
// Plain text: begins with it; text with % in it: that pattern; a leading =, <>, <, <=, >, >=
// chooses the operator. Numbers take "1.234,50" or "1234.5", dates "dd.MM.yyyy".
// Returns false (and no condition) for an empty text or a value the kind cannot read.
bool ParseFilterRowText(const QString& column, ExportTable::Kind kind, const QString& text, GridCondition* out);

// The dataset filter that stands for a grid filter text (the print filter of the lists).
QString FilterToAdoFilter(const QString& GridFilterText);

// "[FIELD]" for SQL on either engine; a ']' in the name cannot close the bracket early.
QString GridQuoteField(const QString& field);


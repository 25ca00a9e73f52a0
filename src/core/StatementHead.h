#pragma once
#include <QString>

// A query's leading WITH clause apart from the query it serves, so that a statement built around
// the query (a filter, an order, a grouping over its rows) keeps the WITH in front: SQL Server has
// WITH only at the start of a statement, never inside parentheses. Blanks, comments and semicolons
// before the query are dropped (";WITH ..." is the usual T-SQL form). *with is empty when there is
// no WITH clause or its end cannot be told; *rest is the query after it. nestedComments: block
// comments nest, as in T-SQL.
void SplitLeadingWith(const QString& sql, bool nestedComments, QString* with, QString* rest);

// The statement from its first word or parenthesis on: blanks, comments and semicolons before it
// dropped, as a server that reads the start of a statement expects it.
QString StatementFromItsStart(const QString& sql, bool nestedComments);

// Whether text appended to sql would fall into a "--" comment that runs to its end.
bool EndsInLineComment(const QString& sql, bool nestedComments);

#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Dialect;

// A table of a catalog with its columns.
struct CatalogTable {
    QString name;
    QStringList columns;
};
using CatalogTables = QList<CatalogTable>;

// The tables a catalog must hold for the program, each with the columns it reads: those the
// installer's schema scripts create. The scripts are built into the program and read once, so what
// is checked at log-in is what schema/ makes.
const CatalogTables& CentralCatalogTables();
const CatalogTables& CompanyCatalogTables();

// The tables and columns of the catalog db is open on, in one statement: on SQLite every table's
// columns, on SQL Server the columns of the tables of expected (their names bound). False, with the
// driver's text in *error, when the statement fails; found then stays empty.
bool ReadCatalogColumns(const QSqlDatabase& db, const Dialect& d, const CatalogTables& expected, CatalogTables* found,
                        QString* error);
// The statement ReadCatalogColumns runs, with the values it binds by name.
QString CatalogColumnsSql(const Dialect& d, const CatalogTables& expected, QVariantMap* binds);

// What of expected the catalog's tables lack (a table, or columns of one; case is not told apart, as
// both engines do not for names), as one Turkish line that names the catalog, its file where given,
// and the tables, and advises a backup. Empty when nothing lacks.
QString CatalogSchemaProblem(const QString& catalog, const QString& file, const CatalogTables& expected, const CatalogTables& found);

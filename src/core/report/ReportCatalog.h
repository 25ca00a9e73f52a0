#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The report datasets templates may name, and where their fields come from: the columns of a table
// of the company catalog, fields a dataset adds (the hall name looked up into the booking lists),
// or a fixed list (the print header rows, the occupancy grid's memory table).
struct ReportDatasetInfo {
    QString name;          // as templates write it ("DMIptal")
    QString table;         // empty for a fixed list
    QStringList fields;    // added to the table's columns, or the whole list
};

const QList<ReportDatasetInfo>& KnownReportDatasets();

// The fields of a known dataset, read from the catalog's table (no rows are fetched) once per
// connection: the program creates no table and changes no column while it runs.
QStringList ReportDatasetFields(const ReportDatasetInfo& info, const QSqlDatabase& db);
// The known datasets among names (every one when names is empty) with their fields.
QMap<QString, QStringList> KnownReportDatasetFields(const QSqlDatabase& db, const QStringList& names = {});

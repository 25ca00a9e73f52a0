#pragma once
#include <QList>
#include <QString>

class SqlDataset;

// User SQL reports: ".SQL" files in the folder "OzelRapor" beside the program, each run read-only
// on the company catalog.

struct ReportFile {
    QString name;  // the file name up to its first "."
    QString path;  // the file it was listed from
};

// "OzelRapor" beside the executable.
QString UserReportFolder();
// The files of folder whose name matches mask ("*.SQL", in any letter case), in Turkish name order;
// with recurse, the subfolders too.
QList<ReportFile> ListReportFiles(const QString& folder, const QString& mask, bool recurse);
// The text of a report file: UTF-8 when it reads as such, else the Turkish code page 1254.
bool ReadReportFile(const QString& fileName, QString* sql, QString* error);

// Opens dataset on sql so that the text cannot change the catalog: on SQLite a statement that would
// write (or returns no rows, or waits for parameters) is refused before it runs; on SQL Server the rows are read inside a
// transaction that is always rolled back. False and *error (the database's message) on failure.
bool OpenReadOnly(SqlDataset* dataset, const QString& sql, QString* error);
// The test before a report runs on SQLite: the text parses, only reads, gives rows and has no
// parameters (nothing would give them values). On the server engine always true.
bool CheckReportSql(SqlDataset* dataset, const QString& sql, QString* error);

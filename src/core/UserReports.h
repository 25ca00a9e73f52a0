#pragma once
#include "db/Dialect.h"
#include <QList>
#include <QString>
#include <memory>

class DbConnection;
class SqlDataset;

// User SQL reports: ".SQL" files in the folder "OzelRapor" beside the program, each run on a
// connection of its own that can only read the company catalog.

struct ReportFile {
    QString name;  // the file name up to its first "."
    QString path;  // the file it was listed from
};

// "OzelRapor" beside the executable.
QString UserReportFolder();
// The files of folder whose name matches mask ("*.SQL", in any letter case), in Turkish name order;
// with recurse, the subfolders too.
QList<ReportFile> ListReportFiles(const QString& folder, const QString& mask, bool recurse);
// The largest report file read: a query is text a person wrote.
inline constexpr qint64 MaxReportFileBytes = qint64(1) << 20;
// The text of a report file: UTF-16 after its byte-order mark, else UTF-8 (with or without its
// mark) when it reads as such, else the Turkish code page 1254. A file larger than
// MaxReportFileBytes, one that is no plain file, or one whose encoding cannot be told (a NUL in it,
// broken UTF-16) is refused (*error in Turkish).
bool ReadReportFile(const QString& fileName, QString* sql, QString* error);

// The database user a report runs as on SQL Server: without login, member of db_datareader only.
// The installer creates it in every company catalog.
inline const QString ReportDbUser = QStringLiteral("banket_rapor");
// Makes a report's connection that user for good (it cannot be reverted on that connection).
QString ReportImpersonationSql();

// What the text of a report file is before anything runs.
enum class ReportText {
    Runs,     // one statement that begins with SELECT or WITH
    Empty,    // nothing but blanks and comments
    Refused,  // anything else; *why says what, in Turkish
};
// On both engines a report is one statement beginning with SELECT or WITH (a PRAGMA, ATTACH or a
// second statement after ';' is refused). On SQLite a call of a function that reaches into the
// program (load_extension, fts3_tokenizer) is refused. On SQL Server, where one batch may hold
// several statements without a ';', every word that writes, changes the schema, opens or ends a
// transaction, takes a lock, waits, runs other code or changes a setting is refused, as is a
// second batch (a GO line). Literals, quoted and bracketed names and comments are not read as words.
ReportText CheckReportText(const QString& sql, Dialect::Engine engine, QString* why);

// The longest text or blob a report's statement may make on SQLite. SQLite looks for "Vazgeç"
// only between the steps of a statement, never inside one function call: bounded so, every call
// (randomblob, printf, replace ...) ends within moments and in bounded memory.
inline constexpr int MaxReportValueBytes = 16 << 20;
// The longest LIKE or GLOB pattern of a report on SQLite: matching a text costs up to its length
// times the pattern's / 64, which stays within moments at the longest value.
inline constexpr int MaxReportPatternBytes = 1000;

// A user report's own connection to the catalog of company, opened for the report and closed with
// it (with the returned object). It only reads: on SQLite the file is opened read-only with
// query_only, and an authorizer lets statements read and nothing else (no pragma, no attach);
// values are bounded by MaxReportValueBytes and temporary files by ReportLimits::tempBytes. On
// SQL Server it runs as ReportDbUser. Null and *error (Turkish, the database's text on a further
// line) when it cannot be opened or guarded: the report is then not run, never run unguarded.
std::unique_ptr<DbConnection> OpenReportConnection(const DbConnection& company, QString* error);

// The test on the prepared statement before a report runs on SQLite: the text parses, only reads,
// gives rows and has no parameters (nothing would give them values). On the server engine true.
bool CheckReportSql(SqlDataset* dataset, const QString& sql, QString* error);

// Opens dataset, which runs on a report connection, on the report's text after the checks above.
// False and *error (the refusal or the database's text) on failure; *error is empty when the user
// stopped the report's statement.
bool OpenReport(SqlDataset* dataset, const QString& sql, QString* error);

// A report statement's failure as the clerk reads it: a Turkish line of what went wrong where the
// database's text tells it (an unknown function, table or column, a typing error, a refused right,
// a lock or time-out), then the database's own text on a line of its own.
QString ReportErrorText(const QString& databaseText, const DbConnection* conn);

#pragma once
#include <QString>

// The one Turkish wording of database errors. The first line says what happened and what to do;
// the driver's own text follows on a second line for support. Errors of neither engine that it
// does not know are returned as they stand.
//   driverText   the driver's error text (QSqlError::text())
//   catalogFile  the catalog's file or name, named in the message of a damaged catalog
//   access       what SQLite's "disk I/O error" was doing: a failed read is no full disk
//   sqliteCode   SQLite's result code of the error (0: unknown). Only SQLITE_CORRUPT and
//                SQLITE_NOTADB say that the catalog file is damaged: a text alone never does
//                (SQLite's "malformed JSON" is a value's fault, not the file's).
enum class DiskAccess { Unknown, Read, Write };
QString TranslateDbError(const QString& driverText, const QString& catalogFile = QString(),
                         DiskAccess access = DiskAccess::Unknown, int sqliteCode = 0);

// True for SQLite's result codes of a damaged file or one that is no database (extended ones too).
bool IsSqliteDamageCode(int code);

// What a SQLite I/O error was doing, from its extended result code (Unknown for other codes).
DiskAccess DiskAccessOfSqliteCode(int extendedCode);

// The line of a catalog file that is damaged or no database; reason, when given, says what was found.
QString DamagedCatalogText(const QString& catalogFile, const QString& reason = QString());
// The line of a catalog file that the disk failed to read.
QString DiskReadErrorText(const QString& catalogFile);

// True when the error says that another workstation holds the catalog (the busy timeout ran out).
bool IsBusyError(const QString& driverText);
// True when the error says nothing of the statement's text: a lock or deadlock, a time-out, a lost
// or renewed connection. The same statement in another form would only wait or fail again.
bool IsWaitOrConnectionError(const QString& driverText);

inline const QString BusyMessage =
    QStringLiteral("Veritabanı şu anda başka bir iş istasyonunda kullanılıyor; birkaç saniye sonra tekrar deneyin.");

// Added by the SQL Server driver to the error of a statement after which the connection had to be
// opened again (its transaction is gone), or could not be: the connection is then closed.
inline const QString ConnectionRenewedNote = QStringLiteral("[connection renewed after this error]");
inline const QString ConnectionLostNote = QStringLiteral("[connection lost after this error]");

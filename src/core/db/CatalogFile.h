#pragma once
#include <QString>

// What keeps an embedded catalog's file from being opened, found from the file system and the file's
// first bytes alone, before SQLite sees it: SQLite takes an empty or missing file for a new database
// and writes one into it. Empty when the file may be opened; otherwise one Turkish line of what is
// wrong and what to do (a missing file, a folder that may not be entered, a file that may not be
// read, a folder where a file or its journal belongs, an empty file, a file that is no database).
//   catalog     the catalog's name, as the messages name it ("TRUVANEL_01")
//   file        the catalog's file
//   forWriting  the connection writes: the file and the journals beside it must take writes, and
//               its folder the journals SQLite creates there
QString CatalogFileProblem(const QString& catalog, const QString& file, bool forWriting);

// A SQLite file's first 100 bytes: true when they are a database's header (its title and a page size
// SQLite writes).
bool IsSqliteHeader(const QByteArray& first100);

#pragma once
#include <QString>

// On SQL Server, Turkish case-free search and Turkish order come from the catalog's collation
// (created with Turkish_CI_AS); a catalog made under another one is named in a warning at connect.

// The statement that reads the current catalog's collation on SQL Server.
QString CatalogCollationSql();
// True for a Turkish, case-insensitive collation (Turkish_CI_AS, Turkish_100_CI_AI ...).
bool IsTurkishCollation(const QString& collation);
// The warning for a catalog under collation; empty when the collation is Turkish or unknown (empty).
QString CollationWarning(const QString& catalog, const QString& collation);
// The warning for a catalog whose collation could not be read (the driver's text on a second line):
// Turkish search and order are then not known to hold.
QString CollationUnreadWarning(const QString& catalog, const QString& driverText);

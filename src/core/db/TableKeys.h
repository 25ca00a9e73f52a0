#pragma once
#include <QString>

// The identity column of each table: "ID" for most, the few others by name. An INSERT reads its new
// key back by this column.
QString IdentityColumn(const QString& table);
// The table an "INSERT INTO <table> ..." writes ("[dbo].[LOG]" gives "LOG"); empty for any other statement.
QString InsertedTable(const QString& statement);

#pragma once

class QSqlQuery;

// Cancels the SQL Server statement of q while another thread runs it (ODBC's SQLCancel): the
// running call then returns with "Operation canceled" and the statement can be used again.
// False when q runs on no ODBC statement.
bool CancelOdbcStatement(const QSqlQuery& q);

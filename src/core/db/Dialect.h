#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

// The few places where the two engines speak SQL differently. Statements are written once and
// ask the dialect only for these pieces.
class Dialect {
public:
    enum class Engine { SQLite, SQLServer };
    virtual ~Dialect() = default;
    virtual Engine engine() const = 0;

    // A date as a quoted SQL literal: '2025-03-05' on SQLite, '20250305' on SQL Server (read the same
    // under every language and DATEFORMAT of the login).
    virtual QString dateLiteral(const QDate& d) const = 0;
    // A text as a quoted SQL literal, quotes doubled: 'a''b' on SQLite, N'a''b' on SQL Server so that
    // Turkish letters survive any code page of the server.
    virtual QString textLiteral(const QString& s) const = 0;
    // "SELECT ..." (or "SELECT DISTINCT ...") limited to its first row.
    virtual QString selectFirst(const QString& selectStatement) const = 0;
    // The statement that reads back the key of the row just inserted on this connection.
    virtual QString lastInsertIdSql() const = 0;
    // An INSERT that itself returns the new row's key (its table's IdentityColumn) as a one-row result, or an empty text when the
    // engine reads the key with lastInsertIdSql() instead. On SQL Server a separate SCOPE_IDENTITY()
    // sent through ODBC runs in a scope of its own and comes back NULL.
    virtual QString insertReturningId(const QString& insert) const = 0;
    // One page of a SELECT's rows: count rows after the first offset ones, in the statement's order.
    // ordered says whether the statement ends in its own ORDER BY; SQL Server pages only an ordered
    // statement and gets an order that keeps the rows as they come when there is none.
    virtual QString paged(const QString& selectStatement, bool ordered, qint64 offset, int count) const = 0;
    // String concatenation of SQL expressions.
    virtual QString concat(const QStringList& parts) const = 0;
    // Condition: the date column lies in the month of day, as a range on the column that its index
    // serves ("(TARIH >= '2025-03-01' AND TARIH < '2025-04-01')" on SQLite). The day comes from the
    // program's clock, never the server's.
    QString inMonthOf(const QString& column, const QDate& day) const;
    // A text cast of an expression of at most n characters.
    virtual QString castText(const QString& expr, int n) const = 0;
    // Statements run right after a connection opens.
    virtual QStringList afterOpen() const = 0;
    // A table of the central catalog as seen from a connection to the central catalog.
    virtual QString centralTable(const QString& table) const = 0;
    // A table as named in the FROM of a check that decides a write ("is the number free", "is the
    // slot free", "is the code in use"): on SQL Server it takes update locks held to the end of the
    // transaction, so that a second workstation's same check waits and then sees the first one's row.
    // SQLite needs nothing: its write transactions begin IMMEDIATE and so run one at a time.
    virtual QString lockedTable(const QString& table) const = 0;
    // A text expression as an ORDER BY term in Turkish order: SQLite names the collation registered
    // on each connection; SQL Server's catalog collation already sorts the Turkish way.
    virtual QString orderText(const QString& expr) const = 0;

    static const Dialect& sqlite();
    static const Dialect& sqlServer();
};

// The dialect of the company connection, used by helpers that build SQL text without one at hand.
const Dialect& currentDialect();
void setCurrentDialect(const Dialect& d);

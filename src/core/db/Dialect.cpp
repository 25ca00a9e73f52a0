/*
 * Provides the two engine dialects as function-local singletons, each a stateless set of string
 * builders over the statements the caller passes in. SqliteDialect mostly appends clauses (LIMIT,
 * OFFSET, COLLATE). SqlServerDialect has to insert text inside the statement (TOP, OUTPUT), so it
 * finds the insertion point with a case-insensitive regular expression. The company connection's
 * dialect is kept in one file-scope pointer so that SQL helpers can reach it through
 * currentDialect().
 */
#include "Dialect.h"
#include "SqlHelpers.h"
#include "TableKeys.h"
#include "TurkishText.h"
#include <QRegularExpression>

namespace {

QString quoted(const QString& s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SQLite; }
    // Both dates go through quoted(), so a date literal is built the same way as a text literal.
    QString dateLiteral(const QDate& d) const override { return quoted(d.toString(QStringLiteral("yyyy-MM-dd"))); }
    QString textLiteral(const QString& s) const override { return quoted(s); }
    QString selectFirst(const QString& s) const override { return s.trimmed() + QStringLiteral(" LIMIT 1"); }
    QString lastInsertIdSql() const override { return QStringLiteral("SELECT last_insert_rowid() AS ID"); }
    QString insertReturningId(const QString&) const override { return {}; }
    // The ordered flag is ignored here because SQLite pages any statement; offset 40 and count 20
    // give "... LIMIT 20 OFFSET 40".
    QString paged(const QString& s, bool, qint64 offset, int count) const override
    {
        return QStringLiteral("%1 LIMIT %2 OFFSET %3").arg(s.trimmed()).arg(count).arg(offset);
    }
    QString concat(const QStringList& parts) const override { return parts.join(QStringLiteral(" || ")); }
    QString castText(const QString& e, int) const override { return QStringLiteral("CAST(%1 AS TEXT)").arg(e); }
    QStringList afterOpen() const override { return {}; }
    QString orderText(const QString& e) const override { return e + QStringLiteral(" COLLATE ") + QLatin1String(TurkishCollation); }
    QString centralTable(const QString& t) const override { return t; }
    QString lockedTable(const QString& t) const override { return t; }
};

class SqlServerDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SQLServer; }
    QString dateLiteral(const QDate& d) const override { return quoted(d.toString(QStringLiteral("yyyyMMdd"))); }
    QString textLiteral(const QString& s) const override { return QLatin1Char('N') + quoted(s); }
    QString selectFirst(const QString& s) const override
    {
        // A statement that does not begin with SELECT, such as one starting with WITH, fails the
        // match and comes back trimmed but otherwise unchanged.
        QString t = s.trimmed();
        // TOP stands after DISTINCT / ALL, never before it.
        static const QRegularExpression head(QStringLiteral("^SELECT(\\s+(DISTINCT|ALL)\\b)?"),
                                             QRegularExpression::CaseInsensitiveOption);
        const auto m = head.match(t);
        // capturedEnd lies after DISTINCT when it is present, so "SELECT DISTINCT A FROM T"
        // becomes "SELECT DISTINCT TOP 1 A FROM T".
        if (m.hasMatch())
            t.insert(m.capturedEnd(), QStringLiteral(" TOP 1"));
        return t;
    }
    // SCOPE_IDENTITY reads the key of this statement's scope; @@IDENTITY would return a trigger's key.
    QString lastInsertIdSql() const override { return QStringLiteral("SELECT SCOPE_IDENTITY() AS ID"); }
    // OUTPUT goes between the column list and VALUES / SELECT, naming the table's own key.
    QString insertReturningId(const QString& insert) const override
    {
        const QString table = InsertedTable(insert);
        // An empty result here means the same as an engine without OUTPUT would give, so the
        // caller is left to fall back on its own path.
        if (table.isEmpty())
            return {};
        static const QRegularExpression body(QStringLiteral("\\s(VALUES|SELECT|DEFAULT\\s+VALUES)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
        QString t = insert.trimmed();
        // The first whitespace-led VALUES, SELECT or DEFAULT VALUES is taken as the body, so
        // "INSERT INTO T (A) VALUES (1)" becomes "INSERT INTO T (A) OUTPUT
        // INSERTED.<IdentityColumn(T)> VALUES (1)".
        const auto m = body.match(t);
        if (!m.hasMatch())
            return {};
        t.insert(m.capturedStart(), QStringLiteral(" OUTPUT INSERTED.") + IdentityColumn(table));
        return t;
    }
    QString paged(const QString& s, bool ordered, qint64 offset, int count) const override
    {
        // Offset 40 and count 20 on an unordered statement give "... ORDER BY (SELECT NULL) OFFSET
        // 40 ROWS FETCH NEXT 20 ROWS ONLY", because OFFSET needs an ORDER BY.
        return QStringLiteral("%1%2 OFFSET %3 ROWS FETCH NEXT %4 ROWS ONLY")
            .arg(s.trimmed(), ordered ? QString() : QStringLiteral(" ORDER BY (SELECT NULL)"))
            .arg(offset)
            .arg(count);
    }
    QString concat(const QStringList& parts) const override { return parts.join(QStringLiteral("+")); }
    QString castText(const QString& e, int n) const override { return QStringLiteral("CAST(%1 AS VARCHAR(%2))").arg(e).arg(n); }
    QStringList afterOpen() const override { return {QStringLiteral("SET DATEFORMAT DMY")}; }
    QString orderText(const QString& e) const override { return e; }
    QString centralTable(const QString& t) const override { return QStringLiteral("TRUVANEL..") + t; }
    QString lockedTable(const QString& t) const override { return t + QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)"); }
};

// Stays null until setCurrentDialect() runs, and currentDialect() then answers SQLite.
const Dialect* g_current = nullptr;

}

QString Dialect::inMonthOf(const QString& column, const QDate& day) const
{
    // The range is half-open and addMonths carries over into the next year: day 2025-12-05 gives
    // >= 2025-12-01 AND < 2026-01-01.
    const QDate first(day.year(), day.month(), 1);
    return QStringLiteral("(%1 >= %2 AND %1 < %3)").arg(column, dateLiteral(first), dateLiteral(first.addMonths(1)));
}

const Dialect& Dialect::sqlite()
{
    // There is one instance per engine, created on first call and kept until the program ends, so
    // addresses handed to setCurrentDialect() stay valid.
    static SqliteDialect d;
    return d;
}

const Dialect& Dialect::sqlServer()
{
    static SqlServerDialect d;
    return d;
}

const Dialect& currentDialect() { return g_current ? *g_current : Dialect::sqlite(); }
// Only the address is stored, so d must outlive its use; the instances from sqlite() and
// sqlServer() do.
void setCurrentDialect(const Dialect& d) { g_current = &d; }

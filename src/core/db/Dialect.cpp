#include "Dialect.h"
#include "SqlHelpers.h"
#include "TurkishText.h"

namespace {

class SqliteDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SQLite; }
    QString dateLiteral(const QDate& d) const override { return SqlStr(d.toString(QStringLiteral("yyyy-MM-dd"))); }
    QString selectFirst(const QString& s) const override { return s.trimmed() + QStringLiteral(" LIMIT 1"); }
    QString lastInsertIdSql() const override { return QStringLiteral("SELECT last_insert_rowid() AS ID"); }
    QString concat(const QStringList& parts) const override { return parts.join(QStringLiteral(" || ")); }
    QString inCurrentMonth(const QString& c) const override
    {
        return QStringLiteral("(strftime('%Y-%m',%1)=strftime('%Y-%m','now','localtime'))").arg(c);
    }
    QString today() const override { return QStringLiteral("date('now','localtime')"); }
    QString castText(const QString& e, int) const override { return QStringLiteral("CAST(%1 AS TEXT)").arg(e); }
    QStringList afterOpen() const override { return {}; }
    QString orderText(const QString& e) const override { return e + QStringLiteral(" COLLATE ") + QLatin1String(TurkishCollation); }
    QString centralTable(const QString& t) const override { return t; }
    QString lockedTable(const QString& t) const override { return t; }
};

class SqlServerDialect final : public Dialect {
public:
    Engine engine() const override { return Engine::SQLServer; }
    QString dateLiteral(const QDate& d) const override { return SqlStr(d.toString(QStringLiteral("dd.MM.yyyy"))); }
    QString selectFirst(const QString& s) const override
    {
        QString t = s.trimmed();
        const int at = t.indexOf(QStringLiteral("SELECT"), 0, Qt::CaseInsensitive);
        if (at >= 0)
            t.insert(at + 6, QStringLiteral(" TOP 1"));
        return t;
    }
    // SCOPE_IDENTITY reads the key of this statement's scope; @@IDENTITY would return a trigger's key.
    QString lastInsertIdSql() const override { return QStringLiteral("SELECT SCOPE_IDENTITY() AS ID"); }
    QString concat(const QStringList& parts) const override { return parts.join(QStringLiteral("+")); }
    QString inCurrentMonth(const QString& c) const override
    {
        return QStringLiteral("(DATEDIFF(MONTH,%1,GETDATE())=0)").arg(c);
    }
    QString today() const override { return QStringLiteral("CAST(GETDATE() AS DATE)"); }
    QString castText(const QString& e, int n) const override { return QStringLiteral("CAST(%1 AS VARCHAR(%2))").arg(e).arg(n); }
    QStringList afterOpen() const override { return {QStringLiteral("SET DATEFORMAT DMY")}; }
    QString orderText(const QString& e) const override { return e; }
    QString centralTable(const QString& t) const override { return QStringLiteral("TRUVANEL..") + t; }
    QString lockedTable(const QString& t) const override { return t + QStringLiteral(" WITH (UPDLOCK, HOLDLOCK)"); }
};

const Dialect* g_current = nullptr;

}

const Dialect& Dialect::sqlite()
{
    static SqliteDialect d;
    return d;
}

const Dialect& Dialect::sqlServer()
{
    static SqlServerDialect d;
    return d;
}

const Dialect& currentDialect() { return g_current ? *g_current : Dialect::sqlite(); }
void setCurrentDialect(const Dialect& d) { g_current = &d; }

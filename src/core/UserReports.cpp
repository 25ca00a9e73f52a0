#include "UserReports.h"
#include "SqlDataset.h"
#include "db/AppPaths.h"
#include "db/DbConnection.h"
#include "db/SqliteHandle.h"
#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStringDecoder>
#include <algorithm>
#include <sqlite3.h>

QString UserReportFolder() { return AppPaths::exeFile(QStringLiteral("OzelRapor")); }

QList<ReportFile> ListReportFiles(const QString& folder, const QString& mask, bool recurse)
{
    QList<ReportFile> r;
    QDirIterator it(folder, {mask}, QDir::Files | QDir::Readable,
                    recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        const QFileInfo f = it.nextFileInfo();
        r << ReportFile{f.fileName().section(QLatin1Char('.'), 0, 0), f.absoluteFilePath()};
    }
    QCollator order{QLocale(QLocale::Turkish, QLocale::Turkey)};
    order.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(r.begin(), r.end(), [&order](const ReportFile& a, const ReportFile& b) {
        const int c = order.compare(a.name, b.name);
        return c != 0 ? c < 0 : a.path < b.path;
    });
    return r;
}

bool ReadReportFile(const QString& fileName, QString* sql, QString* error)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        QStringDecoder cp1254("windows-1254");
        text = cp1254.isValid() ? QString(cp1254.decode(bytes)) : QString::fromLatin1(bytes);
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    *sql = text;
    return true;
}

QString ReportImpersonationSql() { return QStringLiteral("EXECUTE AS USER = N'%1' WITH NO REVERT").arg(ReportDbUser); }

namespace {

const char* kWritingReport = "Rapor sorgusu veritabanını değiştiremez: yalnızca satır okuyan (SELECT) sorgular çalıştırılır.";
const char* kNotSelect = "Rapor sorgusu SELECT veya WITH ile başlamalı: yalnızca satır okuyan tek bir sorgu çalıştırılır.";

// The text as the engine reads its words: every literal, quoted name and comment becomes a blank
// (a literal " 0 ", a name " N ", so that they still count as something), line breaks kept.
// T-SQL nests block comments, SQLite does not.
QString codeOf(const QString& sql, Dialect::Engine engine)
{
    const bool server = engine == Dialect::Engine::SQLServer;
    const qsizetype n = sql.size();
    auto at = [&](qsizetype i) { return i < n ? sql.at(i) : QChar(); };
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            int depth = 1;
            for (i += 2; i < n && depth > 0;) {
                if (server && sql.at(i) == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
                    ++depth;
                    i += 2;
                } else if (sql.at(i) == QLatin1Char('*') && at(i + 1) == QLatin1Char('/')) {
                    --depth;
                    i += 2;
                } else {
                    if (sql.at(i) == QLatin1Char('\n'))
                        out += QLatin1Char('\n');
                    ++i;
                }
            }
            out += QLatin1Char(' ');
            continue;
        }
        QChar close;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            close = c;
        else if (c == QLatin1Char('['))
            close = QLatin1Char(']');
        else if (c == QLatin1Char('`') && !server)
            close = c;
        if (close.isNull()) {
            out += c;
            ++i;
            continue;
        }
        // A doubled closing character stands for itself inside.
        for (++i; i < n; ++i) {
            if (sql.at(i) != close)
                continue;
            if (at(i + 1) != close) {
                ++i;
                break;
            }
            ++i;
        }
        out += c == QLatin1Char('\'') ? QStringLiteral(" 0 ") : QStringLiteral(" N ");
    }
    return out;
}

}

ReportText CheckReportText(const QString& sql, Dialect::Engine engine, QString* why)
{
    const QString code = codeOf(sql, engine);
    if (code.trimmed().isEmpty())
        return ReportText::Empty;
    auto refuse = [why](const QString& text) {
        *why = text;
        return ReportText::Refused;
    };
    static const QRegularExpression wordRe(QStringLiteral("[A-Za-z_][A-Za-z0-9_$#@]*"));
    QStringList words;
    for (auto it = wordRe.globalMatch(code); it.hasNext();)
        words << it.next().captured().toUpper();
    const qsizetype firstCode = code.indexOf(QRegularExpression(QStringLiteral("\\S")));
    const bool beginsWithWord = !words.isEmpty() && code.mid(firstCode).startsWith(words.first(), Qt::CaseInsensitive);
    if (!beginsWithWord || (words.first() != QLatin1String("SELECT") && words.first() != QLatin1String("WITH")))
        return refuse(QString::fromUtf8(kNotSelect));
    const qsizetype semicolon = code.indexOf(QLatin1Char(';'));
    if (semicolon >= 0) {
        QString rest = code.mid(semicolon);
        rest.remove(QLatin1Char(';'));
        if (!rest.trimmed().isEmpty())
            return refuse(QStringLiteral("Rapor sorgusu tek bir cümle olmalı: noktalı virgülden sonraki ikinci cümle çalıştırılmaz."));
    }
    if (engine != Dialect::Engine::SQLServer)
        return ReportText::Runs;
    // Words that would leave the reading user or end the report's own transaction, and a second
    // batch, are refused before the server sees them.
    static const QRegularExpression batch(QStringLiteral("^\\s*GO(\\s+\\d+)?\\s*$"),
                                          QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    if (batch.match(code).hasMatch())
        return refuse(QStringLiteral("Rapor sorgusu tek bir toplu iş olmalı: GO satırından sonrası çalıştırılmaz."));
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words.at(i);
        const bool executeAs = (w == QLatin1String("EXEC") || w == QLatin1String("EXECUTE")) && i + 1 < words.size()
                            && words.at(i + 1) == QLatin1String("AS");
        if (w == QLatin1String("REVERT") || w == QLatin1String("COMMIT") || executeAs)
            return refuse(QStringLiteral("Rapor sorgusunda %1 kullanılamaz.").arg(executeAs ? QStringLiteral("EXECUTE AS") : w));
    }
    return ReportText::Runs;
}

namespace {

sqlite3_stmt* sqliteStatement(const QSqlQuery& q)
{
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// A report's SQLite connection may read rows and call functions, and do nothing else: no pragma
// (not even as a table-valued function), no attach, no transaction, no write of any kind.
int readOnlyAuthorizer(void*, int action, const char*, const char* function, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        return function && qstricmp(function, "load_extension") == 0 ? SQLITE_DENY : SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

bool guardSqlite(DbConnection* c, QString* error)
{
    sqlite3* handle = SqliteHandle(c->db());
    if (!handle || !c->exec(QStringLiteral("PRAGMA query_only=1"))) {
        *error = c->errorText();
        return false;
    }
    sqlite3_set_authorizer(handle, readOnlyAuthorizer, nullptr);
    return true;
}

bool guardServer(DbConnection* c, QString* error)
{
    if (c->exec(ReportImpersonationSql()))
        return true;
    *error = QStringLiteral("Rapor bağlantısı yalnız okuyan veritabanı kullanıcısına (%1) geçirilemedi; rapor güvenlik için "
                            "çalıştırılmadı. Kurulum programını yeniden çalıştırın veya sistem yöneticinize başvurun.\n%2")
                 .arg(ReportDbUser, c->errorText().trimmed());
    return false;
}

}

std::unique_ptr<DbConnection> OpenReportConnection(const DbConnection& company, QString* error)
{
    static int serial = 0;
    auto c = std::make_unique<DbConnection>(QStringLiteral("%1:rapor%2").arg(company.name()).arg(++serial));
    c->setConnectionString(company.connectionString());
    c->setReadOnly(true);
    if (!c->open()) {
        *error = c->errorText();
        return nullptr;
    }
    const bool guarded = c->dialect().engine() == Dialect::Engine::SQLite ? guardSqlite(c.get(), error) : guardServer(c.get(), error);
    if (!guarded)
        return nullptr;
    return c;
}

bool CheckReportSql(SqlDataset* dataset, const QString& sql, QString* error)
{
    DbConnection* conn = dataset->connection();
    if (conn->dialect().engine() != Dialect::Engine::SQLite)
        return true;
    QSqlQuery probe(conn->db());
    if (!probe.prepare(sql)) {
        const QString text = probe.lastError().text();
        // The authorizer's refusal of a writing statement reads as the refusal it is.
        *error = text.contains(QLatin1String("not authorized")) ? QString::fromUtf8(kWritingReport) : text;
        return false;
    }
    sqlite3_stmt* stmt = sqliteStatement(probe);
    // A statement that writes, or one without a result, never runs.
    if (!stmt || !sqlite3_stmt_readonly(stmt) || sqlite3_column_count(stmt) == 0) {
        *error = QString::fromUtf8(kWritingReport);
        return false;
    }
    // SQLite would read an unbound parameter as NULL and show a plausible, wrong result.
    if (const int n = sqlite3_bind_parameter_count(stmt); n > 0) {
        QStringList names;
        for (int i = 1; i <= n; ++i) {
            const char* name = sqlite3_bind_parameter_name(stmt, i);
            names << (name ? QString::fromUtf8(name) : QStringLiteral("?"));
        }
        *error = QStringLiteral("Rapor sorgusundaki parametrelere değer verilmedi: %1").arg(names.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

bool OpenReport(SqlDataset* dataset, const QString& sql, QString* error)
{
    DbConnection* conn = dataset->connection();
    // Fails closed: a report never runs on a connection that may write.
    if (!conn || !conn->isReadOnly()) {
        *error = QStringLiteral("Rapor yalnız okuyan bir bağlantıda çalıştırılır.");
        return false;
    }
    switch (CheckReportText(sql, conn->dialect().engine(), error)) {
    case ReportText::Runs:
        break;
    case ReportText::Empty:
        *error = QStringLiteral("Rapor sorgusu boş.");
        return false;
    case ReportText::Refused:
        return false;
    }
    dataset->setSql(sql);
    if (!CheckReportSql(dataset, sql, error))
        return false;
    if (!dataset->open()) {
        *error = dataset->lastError();
        return false;
    }
    return true;
}

#include "UserReports.h"
#include "SqlDataset.h"
#include "db/AppPaths.h"
#include "db/DbConnection.h"
#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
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

namespace {

sqlite3_stmt* sqliteStatement(const QSqlQuery& q)
{
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt* const*>(h.constData());
}

// While it lives the connection refuses every write (a second guard beside the statement test).
class QueryOnly {
public:
    explicit QueryOnly(DbConnection* c) : m_conn(c) { m_conn->exec(QStringLiteral("PRAGMA query_only=1")); }
    ~QueryOnly() { m_conn->exec(QStringLiteral("PRAGMA query_only=0")); }

private:
    DbConnection* m_conn;
};

const char* kWritingReport = "Rapor sorgusu veritabanını değiştiremez: yalnızca satır okuyan (SELECT) sorgular çalıştırılır.";

}

bool CheckReportSql(SqlDataset* dataset, const QString& sql, QString* error)
{
    DbConnection* conn = dataset->connection();
    if (conn->dialect().engine() != Dialect::Engine::SQLite)
        return true;
    QSqlQuery probe(conn->db());
    if (!probe.prepare(sql)) {
        *error = probe.lastError().text();
        return false;
    }
    sqlite3_stmt* stmt = sqliteStatement(probe);
    // A statement that writes, or one without a result (ATTACH, BEGIN, an empty text), never runs.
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

bool OpenReadOnly(SqlDataset* dataset, const QString& sql, QString* error)
{
    DbConnection* conn = dataset->connection();
    dataset->setSql(sql);
    if (conn->dialect().engine() == Dialect::Engine::SQLite) {
        if (!CheckReportSql(dataset, sql, error))
            return false;
        const QueryOnly guard(conn);
        if (!dataset->open()) {
            *error = dataset->lastError();
            return false;
        }
        return true;
    }
    // The server runs whatever the text says; what it changed is undone before anyone sees it.
    if (!conn->beginTransaction()) {
        *error = conn->errorText();
        return false;
    }
    dataset->setReadWhole(true);
    const bool ok = dataset->open();
    dataset->setReadWhole(false);
    if (!ok)
        *error = dataset->lastError();
    conn->rollback();
    return ok;
}

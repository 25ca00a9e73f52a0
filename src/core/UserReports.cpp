#include "UserReports.h"
#include "ReportRows.h"
#include "SqlDataset.h"
#include "db/AppPaths.h"
#include "db/DbConnection.h"
#include "db/SqliteHandle.h"
#include "db/SqlitePrintfBound.h"
#include "db/SqliteTextBound.h"
#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlResult>
#include <QStringDecoder>
#include <algorithm>
#include <utility>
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
    const QFileInfo info(fileName);
    // A pipe or a device would never end, or hold the program until another one writes.
    if (info.exists() && !info.isFile()) {
        *error = QStringLiteral("Rapor dosyası düz bir dosya değil; okunmadı.");
        return false;
    }
    const QLocale tr(QLocale::Turkish);
    auto tooLarge = [&] {
        *error = QStringLiteral("Rapor dosyası çok büyük (%1 KB): bir rapor dosyası en çok %2 KB olabilir.")
                     .arg(tr.toString((info.size() + 1023) / 1024), tr.toString(MaxReportFileBytes / 1024));
        return false;
    };
    if (info.size() > MaxReportFileBytes)
        return tooLarge();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    // Read no further than the limit, also from a file that grew meanwhile.
    const QByteArray bytes = f.read(MaxReportFileBytes + 1);
    if (bytes.size() > MaxReportFileBytes)
        return tooLarge();
    const auto unreadable = [&] {
        *error = QStringLiteral("Rapor dosyasının karakter kodlaması okunamadı: dosyayı UTF-8 (veya Türkçe Windows-1254) "
                                "olarak kaydedin.");
        return false;
    };
    QString text;
    // A UTF-16 file says so by its byte-order mark; read as UTF-8 it would be a letter and a NUL at a time.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        text = utf16.decode(bytes.mid(2));
        if (utf16.hasError() || bytes.size() % 2 != 0)
            return unreadable();
    } else {
        // No query holds a NUL: such a file is in an encoding of wider characters without a mark.
        if (bytes.contains('\0'))
            return unreadable();
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            QStringDecoder cp1254("windows-1254");
            text = cp1254.isValid() ? QString(cp1254.decode(bytes)) : QString::fromLatin1(bytes);
        }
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
// T-SQL nests block comments, SQLite does not. commentBraces: a brace inside a comment is kept.
QString codeOf(const QString& sql, Dialect::Engine engine, bool commentBraces = false)
{
    const bool server = engine == Dialect::Engine::SQLServer;
    const qsizetype n = sql.size();
    auto at = [&](qsizetype i) { return i < n ? sql.at(i) : QChar(); };
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        const auto keepBrace = [&](QChar x) {
            if (commentBraces && (x == QLatin1Char('{') || x == QLatin1Char('}')))
                out += x;
        };
        if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            for (; i < n && sql.at(i) != QLatin1Char('\n'); ++i)
                keepBrace(sql.at(i));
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
                    keepBrace(sql.at(i));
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

// T-SQL words a reading report never needs. A batch runs statements one after another without a
// ';', so each of them would start one that writes, holds a lock or a transaction open, waits or
// runs other code. A column named so has to be quoted or bracketed.
const QSet<QString>& serverRefusedWords()
{
    static const QSet<QString> words = {
        // transactions
        QStringLiteral("BEGIN"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"), QStringLiteral("SAVE"),
        QStringLiteral("TRAN"), QStringLiteral("TRANSACTION"),
        // waiting, other code, settings, leaving the reading user
        QStringLiteral("WAITFOR"), QStringLiteral("EXEC"), QStringLiteral("EXECUTE"), QStringLiteral("SET"),
        QStringLiteral("REVERT"), QStringLiteral("SETUSER"), QStringLiteral("USE"),
        // a lock hint that is a reserved word
        QStringLiteral("HOLDLOCK"),
        // writing and the schema
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"), QStringLiteral("MERGE"),
        QStringLiteral("TRUNCATE"), QStringLiteral("INTO"), QStringLiteral("CREATE"), QStringLiteral("ALTER"),
        QStringLiteral("DROP"), QStringLiteral("GRANT"), QStringLiteral("REVOKE"), QStringLiteral("DENY"),
        QStringLiteral("BULK"), QStringLiteral("WRITETEXT"), QStringLiteral("UPDATETEXT"), QStringLiteral("DBCC"),
        QStringLiteral("BACKUP"), QStringLiteral("RESTORE"), QStringLiteral("CHECKPOINT"), QStringLiteral("KILL"),
        QStringLiteral("SHUTDOWN"), QStringLiteral("RECONFIGURE"),
        // other data sources and statements of their own
        QStringLiteral("OPENROWSET"), QStringLiteral("OPENDATASOURCE"), QStringLiteral("OPENQUERY"),
        QStringLiteral("DECLARE"), QStringLiteral("PRINT"), QStringLiteral("RAISERROR"), QStringLiteral("THROW"),
        QStringLiteral("IF"), QStringLiteral("WHILE"), QStringLiteral("GOTO"), QStringLiteral("RETURN"),
    };
    return words;
}

// Table hints that take or hold locks. They are no reserved words: as a name (an alias after AS,
// a column after a '.') they are read as such.
const QSet<QString>& serverLockHints()
{
    static const QSet<QString> words = {
        QStringLiteral("TABLOCK"), QStringLiteral("TABLOCKX"), QStringLiteral("XLOCK"), QStringLiteral("UPDLOCK"),
        QStringLiteral("PAGLOCK"), QStringLiteral("ROWLOCK"), QStringLiteral("SERIALIZABLE"), QStringLiteral("REPEATABLEREAD"),
    };
    return words;
}

// Keywords are ASCII: a letter of another alphabet never turns a name into one (Turkish ı upper-
// cased is I, so "ıf" would read as IF).
QString asciiUpper(QStringView word)
{
    QString r = word.toString();
    for (QChar& c : r)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return r;
}

struct CodeWord {
    QString upper;   // in ASCII capitals
    qsizetype start; // where it begins in the code
    qsizetype end;
};

// The code between two positions holds nothing but blanks.
bool blankBetween(const QString& code, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i)
        if (!code.at(i).isSpace())
            return false;
    return true;
}

// A lock hint word where it can only be a name: an alias right after AS, or either side of a '.'.
bool isNameHere(const QString& code, const QList<CodeWord>& words, qsizetype i)
{
    const CodeWord& w = words.at(i);
    if (i > 0 && words.at(i - 1).upper == QLatin1String("AS") && blankBetween(code, words.at(i - 1).end, w.start))
        return true;
    qsizetype before = w.start - 1;
    while (before >= 0 && code.at(before).isSpace())
        --before;
    qsizetype after = w.end;
    while (after < code.size() && code.at(after).isSpace())
        ++after;
    return (before >= 0 && code.at(before) == QLatin1Char('.')) || (after < code.size() && code.at(after) == QLatin1Char('.'));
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
    // Words in any alphabet: a name like KÜSET holds no word SET.
    static const QRegularExpression wordRe(QStringLiteral("[\\p{L}_][\\p{L}\\p{N}_$#@]*"));
    QList<CodeWord> words;
    for (auto it = wordRe.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words << CodeWord{asciiUpper(m.capturedView()), m.capturedStart(), m.capturedEnd()};
    }
    // The usual T-SQL form ";WITH ..." and a first SELECT in parentheses begin a reading statement too.
    qsizetype lead = 0;
    while (lead < code.size() && (code.at(lead).isSpace() || code.at(lead) == QLatin1Char(';') || code.at(lead) == QLatin1Char('(')))
        ++lead;
    const bool beginsWithWord = !words.isEmpty() && words.first().start == lead;
    if (!beginsWithWord || (words.first().upper != QLatin1String("SELECT") && words.first().upper != QLatin1String("WITH")))
        return refuse(QString::fromUtf8(kNotSelect));
    const qsizetype semicolon = code.indexOf(QLatin1Char(';'), lead);
    if (semicolon >= 0) {
        QString rest = code.mid(semicolon);
        rest.remove(QLatin1Char(';'));
        if (!rest.trimmed().isEmpty())
            return refuse(QStringLiteral("Rapor sorgusu tek bir cümle olmalı: noktalı virgülden sonraki ikinci cümle çalıştırılmaz."));
    }
    // FreeTDS rewrites ODBC escapes ("{fn ...}", "{call ...}") before the server sees a statement,
    // whatever the statement handle asks: the server would not run the text read here. It skips
    // literals and quoted names as T-SQL does, but not nested comments: there a brace is refused too.
    const QString braces = engine == Dialect::Engine::SQLServer ? codeOf(sql, engine, true) : code;
    if (braces.contains(QLatin1Char('{')) || braces.contains(QLatin1Char('}')))
        return refuse(QStringLiteral("Rapor sorgusunda süslü parantez ({ veya }) kullanılamaz; süslü parantez yalnızca tırnak "
                                     "içindeki bir metinde olabilir."));
    if (engine != Dialect::Engine::SQLServer) {
        static const QRegularExpression call(QStringLiteral("\\b(load_extension|fts3_tokenizer)\\s*\\("),
                                             QRegularExpression::CaseInsensitiveOption);
        if (const QRegularExpressionMatch m = call.match(code); m.hasMatch())
            return refuse(QStringLiteral("Rapor sorgusunda %1 işlevi kullanılamaz.").arg(m.captured(1).toLower()));
        return ReportText::Runs;
    }
    // Words that would leave the reading user or end the report's own transaction, and a second
    // batch, are refused before the server sees them.
    static const QRegularExpression batch(QStringLiteral("^\\s*GO(\\s+\\d+)?\\s*$"),
                                          QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
    if (batch.match(code).hasMatch())
        return refuse(QStringLiteral("Rapor sorgusu tek bir toplu iş olmalı: GO satırından sonrası çalıştırılmaz."));
    const auto refuseWord = [&](const QString& w) {
        return refuse(QStringLiteral("Rapor sorgusunda %1 kullanılamaz: rapor yalnızca satır okuyan tek bir SELECT sorgusudur "
                                     "(yazma, yapı değiştirme, işlem (transaction), kilit, bekleme, başka kod çalıştırma ve "
                                     "ayar komutları çalıştırılmaz).")
                          .arg(w));
    };
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words.at(i).upper;
        const QString next = i + 1 < words.size() ? words.at(i + 1).upper : QString();
        if ((w == QLatin1String("EXEC") || w == QLatin1String("EXECUTE")) && next == QLatin1String("AS"))
            return refuse(QStringLiteral("Rapor sorgusunda EXECUTE AS kullanılamaz."));
        if (serverRefusedWords().contains(w))
            return refuseWord(w);
        // ENABLE and DISABLE are names but for ENABLE/DISABLE TRIGGER.
        if ((w == QLatin1String("ENABLE") || w == QLatin1String("DISABLE")) && next == QLatin1String("TRIGGER"))
            return refuseWord(w);
        if (serverLockHints().contains(w) && !isNameHere(code, words, i))
            return refuseWord(w);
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

// What the authorizer refused first while a statement was prepared on this thread (action 0: nothing).
struct Refusal {
    int action = 0;
    QByteArray name; // the pragma's or function's name
};
thread_local Refusal t_refused;

// A report's SQLite connection may read rows and call functions, and do nothing else: no pragma
// (not even as a table-valued function), no attach, no transaction, no write of any kind.
int readOnlyAuthorizer(void*, int action, const char* arg1, const char* arg2, const char*, const char*)
{
    switch (action) {
    case SQLITE_READ:
        // A pragma's table (pragma_user_version) is refused as the pragma it is when its columns
        // are read; otherwise the pragma it runs is refused as the statement steps.
        if (arg1 && qstrnicmp(arg1, "pragma_", 7) == 0) {
            if (t_refused.action == 0)
                t_refused = Refusal{SQLITE_PRAGMA, QByteArray(arg1 + 7)};
            return SQLITE_DENY;
        }
        return SQLITE_OK;
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_UPDATE:
        // SQLite itself asks this while it sets up a table-valued function (json_each); a statement
        // of the report can never change the schema table (SQLite refuses it before asking, and
        // the connection is read-only).
        if (arg1 && (qstricmp(arg1, "sqlite_master") == 0 || qstricmp(arg1, "sqlite_schema") == 0))
            return SQLITE_OK;
        break;
    case SQLITE_FUNCTION:
        // Functions that reach into the program: loading code, the tokenizer's pointers.
        if (!arg2 || (qstricmp(arg2, "load_extension") != 0 && qstricmp(arg2, "fts3_tokenizer") != 0))
            return SQLITE_OK;
        break;
    default:
        break;
    }
    if (t_refused.action == 0)
        t_refused = Refusal{action, action == SQLITE_FUNCTION ? QByteArray(arg2) : QByteArray(arg1)};
    return SQLITE_DENY;
}

bool guardSqlite(DbConnection* c, QString* error)
{
    sqlite3* handle = SqliteHandle(c->db());
    // Temporary tables and sorts go to files, where the connection's bound on them holds.
    if (!handle || !c->exec(QStringLiteral("PRAGMA query_only=1")) || !c->exec(QStringLiteral("PRAGMA temp_store=FILE"))) {
        *error = c->errorText();
        return false;
    }
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, MaxReportValueBytes);
    sqlite3_limit(handle, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, MaxReportPatternBytes);
    if (!BoundSqlitePrintf(handle, MaxReportValueBytes)) {
        *error = QStringLiteral("Rapor bağlantısında printf işlevi sınırlanamadı.");
        return false;
    }
    if (!BoundSqliteTextCalls(handle)) {
        *error = QStringLiteral("Rapor bağlantısında metin arama işlevleri sınırlanamadı.");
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
    c->setTempFileLimit(ReportLimits().tempBytes);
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
    t_refused = {};
    if (!probe.prepare(sql)) {
        // The authorizer's refusal reads as the refusal it is.
        const Refusal refused = std::exchange(t_refused, {});
        if (refused.action == SQLITE_PRAGMA)
            *error = QStringLiteral("Rapor sorgusunda pragma_%1 kullanılamaz: veritabanının ayarlarını ve iç yapısını veren "
                                    "sistem tabloları (PRAGMA) raporda okunamaz.")
                         .arg(QString::fromUtf8(refused.name).toLower());
        else if (refused.action == SQLITE_FUNCTION)
            *error = QStringLiteral("Rapor sorgusunda %1 işlevi kullanılamaz.").arg(QString::fromUtf8(refused.name).toLower());
        else if (refused.action != 0)
            *error = QString::fromUtf8(kWritingReport);
        else
            *error = ReportErrorText(probe.lastError().text(), conn);
        return false;
    }
    t_refused = {};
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
    // ";WITH ..." goes as "WITH ...": the empty statements before it mean nothing, and the
    // statement can then be wrapped (a filter, a sort) as any other.
    qsizetype start = 0;
    while (start < sql.size() && (sql.at(start).isSpace() || sql.at(start) == QLatin1Char(';')))
        ++start;
    const QString statement = sql.mid(start);
    dataset->setSql(statement);
    if (!CheckReportSql(dataset, statement, error))
        return false;
    if (!dataset->open()) {
        *error = dataset->lastError();
        return false;
    }
    return true;
}

namespace {

struct ErrorCause {
    QRegularExpression pattern;  // on the database's text; a captured name goes into line as %1
    QString line;
};

const QList<ErrorCause>& errorCauses()
{
    static const auto ci = QRegularExpression::CaseInsensitiveOption;
    static const QList<ErrorCause> causes = {
        {QRegularExpression(QStringLiteral("no such function: ([\\w$]+)|'([^']+)' is not a recognized built-in function name"), ci),
         QStringLiteral("Raporda veritabanının tanımadığı bir işlev var: %1. Rapor yalnızca veritabanının kendi işlevlerini kullanabilir.")},
        {QRegularExpression(QStringLiteral("no such table: ([\\w$.]+)|Invalid object name '([^']+)'"), ci),
         QStringLiteral("Raporda adı geçen %1 tablosu veritabanında yok; tablo adını denetleyin.")},
        {QRegularExpression(QStringLiteral("no such column: ([\\w$.]+)|Invalid column name '([^']+)'"), ci),
         QStringLiteral("Raporda adı geçen %1 sütunu yok; sütun adını denetleyin.")},
        {QRegularExpression(QStringLiteral("syntax error|Incorrect syntax"), ci),
         QStringLiteral("Rapor sorgusunda yazım hatası var; sorguyu denetleyin.")},
        {QRegularExpression(QStringLiteral("permission was denied|not authorized"), ci),
         QStringLiteral("Rapor yalnızca veri okuyabilir: sorgu, rapora izin verilmeyen bir işlem istedi.")},
        {QRegularExpression(QStringLiteral("string or blob too big"), ci),
         QStringLiteral("Raporda %1 MB'tan uzun bir değer oluştu: rapor sorgusundaki bir metin veya değer en çok %1 MB olabilir.")
             .arg(MaxReportValueBytes >> 20)},
        {QRegularExpression(QStringLiteral("LIKE or GLOB pattern too complex"), ci),
         QStringLiteral("Raporda bir LIKE veya GLOB deseni çok uzun: desen en çok %1 bayt olabilir.")
             .arg(QLocale(QLocale::Turkish).toString(MaxReportPatternBytes))},
        {QRegularExpression(QStringLiteral("malformed JSON"), ci),
         QStringLiteral("Raporda JSON işlevlerine verilen bir metin geçerli bir JSON metni değil; sorgudaki JSON metnini "
                        "denetleyin.")},
        // SQLite's own bounds on one statement.
        {QRegularExpression(QStringLiteral("parser stack overflow"), ci),
         QStringLiteral("Rapor sorgusu çok derin iç içe yazılmış (ör. çok sayıda iç içe parantez); veritabanı bu sorguyu "
                        "okuyamıyor. Sorguyu sadeleştirin.")},
        {QRegularExpression(QStringLiteral("too many terms in compound SELECT"), ci),
         QStringLiteral("Rapor sorgusunda UNION, INTERSECT veya EXCEPT ile birleştirilen SELECT sayısı veritabanının sınırını "
                        "aşıyor; sorguyu birkaç rapora bölün.")},
        {QRegularExpression(QStringLiteral("too many columns in result set"), ci),
         QStringLiteral("Rapor sorgusu veritabanının verebileceğinden çok sütun istiyor; sütun sayısını azaltın.")},
        {QRegularExpression(QStringLiteral("at most (\\d+) tables in a join"), ci),
         QStringLiteral("Rapor sorgusunda bir birleştirmede (JOIN) en çok %1 tablo kullanılabilir; tablo sayısını azaltın.")},
    };
    return causes;
}

}

QString ReportErrorText(const QString& databaseText, const DbConnection* conn)
{
    const QString text = databaseText.trimmed();
    for (const ErrorCause& cause : errorCauses()) {
        const QRegularExpressionMatch m = cause.pattern.match(text);
        if (!m.hasMatch())
            continue;
        const QString name = m.lastCapturedIndex() > 0 ? m.captured(m.lastCapturedIndex()) : QString();
        return (cause.line.contains(QLatin1String("%1")) ? cause.line.arg(name) : cause.line) + QLatin1Char('\n') + text;
    }
    // Locks, time-outs and a damaged catalog in the words every window uses.
    return conn ? conn->translatedError(text) : text;
}

#include "TurkishText.h"
#include "SqliteHandle.h"
#include "WildcardMatch.h"
#include <QSqlDatabase>
#include <QVariant>
#include <sqlite3.h>
#include <vector>

QString trUpper(const QString& s)
{
    QString r = s;
    r.replace(QChar(0x0069), QChar(0x0130)); // i -> İ
    r.replace(QChar(0x0131), QChar(0x0049)); // ı -> I
    return r.toUpper();
}

QString trLower(const QString& s)
{
    // One pass: ASCII directly, I -> ı and İ -> i, everything else through Unicode.
    QString r(s.size(), Qt::Uninitialized);
    QChar* out = r.data();
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == u'I')
            *out++ = QChar(0x0131);
        else if (u < 128)
            *out++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u);
        else if (u == 0x0130)
            *out++ = QChar(u'i');
        else
            *out++ = c.toLower();
    }
    return r;
}

namespace {

// The letters in their Turkish order, capitals only; the weight of a letter is its place here.
const QString& alphabet()
{
    static const QString a = QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPQRSŞTUÜVWXYZ");
    return a;
}

// Signs and digits keep their code (below every letter); letters follow in the alphabet's order;
// letters outside it after those, accented ones with their base letter.
uint computeWeight(QChar c)
{
    const QChar up = trUpper(QString(c)).at(0);
    int at = alphabet().indexOf(up);
    if (at < 0 && up.decompositionTag() == QChar::Canonical)
        at = alphabet().indexOf(up.decomposition().at(0));
    if (at >= 0)
        return 0x10000u + uint(at);
    return up.isLetter() ? 0x20000u + up.unicode() : up.unicode();
}

// Sorting compares millions of characters: their weights are worked out once.
uint sortWeight(QChar c)
{
    static const std::vector<uint> table = [] {
        std::vector<uint> t(0x10000);
        for (uint u = 0; u < 0x10000; ++u)
            t[u] = computeWeight(QChar(char16_t(u)));
        return t;
    }();
    return table[c.unicode()];
}

// A LIKE pattern already folded with trLower: "%" is a star, "_" any one character, and the escape
// character makes the next one plain (a last one is itself plain).
WildcardPattern likePattern(const QString& folded, QChar esc)
{
    WildcardPattern p;
    for (qsizetype i = 0; i < folded.size(); ++i) {
        const QChar c = folded[i];
        if (!esc.isNull() && c == esc && i + 1 < folded.size())
            p.addChar(folded[++i].unicode());
        else if (c == QLatin1Char('%'))
            p.addStar();
        else if (c == QLatin1Char('_'))
            p.addAny();
        else
            p.addChar(c.unicode());
    }
    p.finish();
    return p;
}

QChar foldedEscape(QChar escape) { return escape.isNull() ? escape : trLower(QString(escape)).at(0); }

bool likeMatches(const WildcardPattern& p, const QString& text)
{
    const QString t = trLower(text);
    return p.matches(reinterpret_cast<const char16_t*>(t.constData()), size_t(t.size()));
}

// A statement's pattern, kept for its other rows with the escape it was read with.
struct CachedLike {
    QChar escape;
    WildcardPattern pattern;
};

QString argText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void sqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // As SQLite's own LIKE: a pattern past the connection's bound is refused before it is read.
    if (sqlite3_value_bytes(argv[0]) > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar esc;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = foldedEscape(e[0]);
    }
    // LIKE(A,B) is "B LIKE A": the pattern comes first. It is read once for the statement's other
    // rows, so each row folds only its own text.
    auto* cached = static_cast<CachedLike*>(sqlite3_get_auxdata(ctx, 0));
    if (cached && cached->escape == esc) {
        sqlite3_result_int(ctx, likeMatches(cached->pattern, argText(argv[1])) ? 1 : 0);
        return;
    }
    auto* read = new CachedLike{esc, likePattern(trLower(argText(argv[0])), esc)};
    sqlite3_result_int(ctx, likeMatches(read->pattern, argText(argv[1])) ? 1 : 0);
    // Set last: SQLite may free the data at once when it cannot keep it.
    sqlite3_set_auxdata(ctx, 0, read, [](void* p) { delete static_cast<CachedLike*>(p); });
}

void sqlCase(sqlite3_context* ctx, sqlite3_value** argv, bool upper)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray r = (upper ? trUpper(argText(argv[0])) : trLower(argText(argv[0]))).toUtf8();
    sqlite3_result_text(ctx, r.constData(), r.size(), SQLITE_TRANSIENT);
}

int sqlCollate(void*, int na, const void* a, int nb, const void* b)
{
    return trCompare(QString::fromUtf8(static_cast<const char*>(a), na), QString::fromUtf8(static_cast<const char*>(b), nb));
}

void sqlUpper(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlCase(ctx, argv, true); }
void sqlLower(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlCase(ctx, argv, false); }

}

int trCompare(const QString& a, const QString& b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        const uint wa = sortWeight(a[i]);
        const uint wb = sortWeight(b[i]);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool trLike(const QString& pattern, const QString& text, QChar escape)
{
    const QChar esc = foldedEscape(escape);
    return likeMatches(likePattern(trLower(pattern), esc), text);
}

bool registerTurkishFunctions(QSqlDatabase& db)
{
    sqlite3* h = SqliteHandle(db);
    if (!h)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    bool ok = sqlite3_create_function(h, "like", 2, flags, nullptr, sqlLike, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function(h, "like", 3, flags, nullptr, sqlLike, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function(h, "upper", 1, flags, nullptr, sqlUpper, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function(h, "lower", 1, flags, nullptr, sqlLower, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_collation(h, TurkishCollation, SQLITE_UTF8, nullptr, sqlCollate) == SQLITE_OK;
    return ok;
}

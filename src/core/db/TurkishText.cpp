#include "TurkishText.h"
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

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

bool likeMatch(const QString& p, int pi, const QString& t, int ti, QChar esc)
{
    while (pi < p.size()) {
        QChar c = p[pi];
        if (!esc.isNull() && c == esc && pi + 1 < p.size()) {
            if (ti >= t.size() || t[ti] != p[pi + 1])
                return false;
            pi += 2;
            ++ti;
            continue;
        }
        if (c == QLatin1Char('%')) {
            while (pi < p.size() && p[pi] == QLatin1Char('%'))
                ++pi;
            if (pi == p.size())
                return true;
            for (int k = ti; k <= t.size(); ++k)
                if (likeMatch(p, pi, t, k, esc))
                    return true;
            return false;
        }
        if (ti >= t.size())
            return false;
        if (c != QLatin1Char('_') && c != t[ti])
            return false;
        ++pi;
        ++ti;
    }
    return ti == t.size();
}

// Matches text against a pattern already folded with trLower.
bool foldedLike(const QString& foldedPattern, const QString& text, QChar escape)
{
    return likeMatch(foldedPattern, 0, trLower(text), 0, escape.isNull() ? escape : trLower(QString(escape)).at(0));
}

QString argText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void sqlLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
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
        esc = e[0];
    }
    // LIKE(A,B) is "B LIKE A": the pattern comes first. Its folded form is kept for the statement's
    // other rows, so each row folds only its own text.
    const auto* cached = static_cast<const QString*>(sqlite3_get_auxdata(ctx, 0));
    const QString pattern = cached ? *cached : trLower(argText(argv[0]));
    sqlite3_result_int(ctx, foldedLike(pattern, argText(argv[1]), esc) ? 1 : 0);
    // Set last: SQLite may free the data at once when it cannot keep it.
    if (!cached)
        sqlite3_set_auxdata(ctx, 0, new QString(pattern), [](void* p) { delete static_cast<QString*>(p); });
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

void sqlUpper(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlCase(ctx, argv, true); }
void sqlLower(sqlite3_context* ctx, int, sqlite3_value** argv) { sqlCase(ctx, argv, false); }

}

bool trLike(const QString& pattern, const QString& text, QChar escape)
{
    return foldedLike(trLower(pattern), text, escape);
}

bool registerTurkishFunctions(QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* h = *static_cast<sqlite3* const*>(v.constData());
    if (!h)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    bool ok = sqlite3_create_function(h, "like", 2, flags, nullptr, sqlLike, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function(h, "like", 3, flags, nullptr, sqlLike, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function(h, "upper", 1, flags, nullptr, sqlUpper, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_create_function(h, "lower", 1, flags, nullptr, sqlLower, nullptr, nullptr) == SQLITE_OK;
    return ok;
}

/*
 * Replaces printf() and format() on a connection with one function. That function scans the format
 * for widths and precisions above maxBytes and refuses them as too big. It passes every other call
 * to SQLite's own printf, run on a private in-memory connection whose length limit is maxBytes.
 * The private connection keeps one prepared "SELECT printf(?1,...)" per argument count. Both
 * registrations carry it as user data, and printf's registration deletes it.
 */
#include "SqlitePrintfBound.h"
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace {

constexpr int kMaxArgs = 127;  // SQLite's own bound on a function's arguments

// SQLite's printf, out of reach of the overrides: a private in-memory connection with a statement
// per argument count, prepared when first needed.
struct PlainPrintf {
    sqlite3* db = nullptr;
    int maxBytes = 0;
    std::array<sqlite3_stmt*, kMaxArgs + 1> statements{};

    ~PlainPrintf()
    {
        for (sqlite3_stmt* s : statements)
            sqlite3_finalize(s);
        sqlite3_close(db);
    }

    sqlite3_stmt* statement(int argc)
    {
        sqlite3_stmt*& s = statements[size_t(argc)];
        if (!s) {
            // At 127 arguments the text "SELECT printf(?1,?2,...,?127)" is about 540 characters,
            // well within the 770 reserved.
            char sql[8 + kMaxArgs * 6] = "SELECT printf(";
            for (int i = 1; i <= argc; ++i)
                std::snprintf(sql + std::strlen(sql), sizeof sql - std::strlen(sql), i > 1 ? ",?%d" : "?%d", i);
            std::strcat(sql, ")");
            // A failed prepare leaves s null, so the next call with the same count tries again,
            // and the caller reports the private connection's message.
            sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        }
        return s;
    }
};

// The widths and precisions of the format's conversions, given as digits or as arguments ("*"),
// each within maxBytes.
bool withinBound(sqlite3_value** argv, int argc, long long maxBytes)
{
    const char* f = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    if (!f)
        return true;
    int next = 1;  // the next argument a conversion takes
    auto number = [&](const char*& p) -> long long {
        if (*p == '*') {
            ++p;
            // A "*" takes the next argument's value. A negative one counts by its size, so -500
            // counts as 500; a missing argument counts as 0.
            return next < argc ? std::llabs(sqlite3_value_int64(argv[next++])) : 0;
        }
        long long n = 0;
        // Digits stop adding once n passes maxBytes, so a very long run of digits cannot overflow;
        // the rest are skipped. With maxBytes 1000, "%5000d" reads past 1000 and the call fails.
        while (*p >= '0' && *p <= '9' && n <= maxBytes)
            n = n * 10 + (*p++ - '0');
        while (*p >= '0' && *p <= '9')
            ++p;
        return n;
    };
    for (const char* p = f; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        while (*p && std::strchr("-+ #!0,", *p))
            ++p;
        if (number(p) > maxBytes)
            return false;
        if (*p == '.') {
            ++p;
            if (number(p) > maxBytes)
                return false;
        }
        while (*p == 'l')
            ++p;
        if (!*p)
            break;
        // Every conversion except "%%" and "%n" uses up an argument, which keeps a later "*"
        // reading the right one.
        if (*p != '%' && *p != 'n')
            ++next;
    }
    return true;
}

void boundedPrintf(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* plain = static_cast<PlainPrintf*>(sqlite3_user_data(ctx));
    // No arguments, or more than the statements array holds, give NULL.
    if (argc < 1 || argc > kMaxArgs) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!withinBound(argv, argc, plain->maxBytes)) {
        sqlite3_result_error_toobig(ctx);
        return;
    }
    sqlite3_stmt* s = plain->statement(argc);
    if (!s) {
        sqlite3_result_error(ctx, sqlite3_errmsg(plain->db), -1);
        return;
    }
    // The values are bound as they are, so each conversion sees the type the outer call passed.
    for (int i = 0; i < argc; ++i)
        sqlite3_bind_value(s, i + 1, argv[i]);
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
        sqlite3_result_value(ctx, sqlite3_column_value(s, 0));
    } else if (rc == SQLITE_TOOBIG || sqlite3_errcode(plain->db) == SQLITE_TOOBIG) {
        sqlite3_result_error_toobig(ctx);
    } else {
        sqlite3_result_error(ctx, sqlite3_errmsg(plain->db), -1);
    }
    // Reset and cleared, so the statement is ready for the next call and holds none of this call's
    // values.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

}

bool BoundSqlitePrintf(sqlite3* db, int maxBytes)
{
    auto* plain = new PlainPrintf;
    plain->maxBytes = maxBytes;
    if (sqlite3_open_v2(":memory:", &plain->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // No registration owns plain yet, so it is deleted here.
        delete plain;
        return false;
    }
    sqlite3_limit(plain->db, SQLITE_LIMIT_LENGTH, maxBytes);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // The connection owns the private one through printf(); format() is the same function.
    const bool ok = sqlite3_create_function_v2(db, "printf", -1, flags, plain, boundedPrintf, nullptr, nullptr,
                                               [](void* p) { delete static_cast<PlainPrintf*>(p); })
                 == SQLITE_OK;
    // format gets no destructor: plain belongs to printf's registration alone, so it is freed
    // once.
    return ok && sqlite3_create_function_v2(db, "format", -1, flags, plain, boundedPrintf, nullptr, nullptr, nullptr) == SQLITE_OK;
}

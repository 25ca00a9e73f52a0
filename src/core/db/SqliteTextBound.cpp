#include "SqliteTextBound.h"
#include "WildcardMatch.h"
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Where needle first begins in haystack: glibc's memmem, linear in the worst case (two-way).
const unsigned char* findBytes(const unsigned char* haystack, size_t n, const unsigned char* needle, size_t m)
{
    return static_cast<const unsigned char*>(memmem(haystack, n, needle, m));
}

// instr(X, Y): the place of Y's first match in X, counted in characters for text and in bytes when
// both are blobs; 1 for an empty Y, 0 when there is none, NULL for a NULL.
void instrFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return;
    if (sqlite3_value_bytes(argv[1]) == 0) {
        sqlite3_result_int(ctx, 1);
        return;
    }
    const int blobCount = (sqlite3_value_type(argv[0]) == SQLITE_BLOB) + (sqlite3_value_type(argv[1]) == SQLITE_BLOB);
    const bool blobs = blobCount == 2;
    // A blob beside a text is read as text from a copy, so that the argument keeps its type.
    using Copy = std::unique_ptr<sqlite3_value, decltype(&sqlite3_value_free)>;
    Copy hCopy(blobCount == 1 ? sqlite3_value_dup(argv[0]) : nullptr, sqlite3_value_free);
    Copy nCopy(blobCount == 1 ? sqlite3_value_dup(argv[1]) : nullptr, sqlite3_value_free);
    if (blobCount == 1 && (!hCopy || !nCopy)) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    sqlite3_value* hv = hCopy ? hCopy.get() : argv[0];
    sqlite3_value* nv = nCopy ? nCopy.get() : argv[1];
    const auto* h = static_cast<const unsigned char*>(blobs ? sqlite3_value_blob(hv) : sqlite3_value_text(hv));
    const size_t nh = size_t(sqlite3_value_bytes(hv));
    const auto* n = static_cast<const unsigned char*>(blobs ? sqlite3_value_blob(nv) : sqlite3_value_text(nv));
    const size_t nn = size_t(sqlite3_value_bytes(nv));
    if (!n || (nh > 0 && !h)) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const unsigned char* at = nh > 0 ? findBytes(h, nh, n, nn) : nullptr;
    if (!at) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const size_t p = size_t(at - h);
    if (blobs) {
        sqlite3_result_int64(ctx, sqlite3_int64(p) + 1);
        return;
    }
    // SQLite tries text at the start and at the first byte of each character after it: a Y that
    // begins inside a character matches only at the start.
    if (p > 0 && isContinuation(n[0])) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    sqlite3_int64 place = 1;
    for (size_t i = 1; i <= p; ++i)
        place += isContinuation(h[i]) ? 0 : 1;
    sqlite3_result_int64(ctx, place);
}

constexpr size_t kShortPattern = 8;

// replace(X, Y, Z): every match of Y in X, from the left and not overlapping, made Z; as text.
// An empty Y (or one beginning with a zero byte) gives X as it is; a NULL gives NULL.
void replaceFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const auto* str = sqlite3_value_text(argv[0]);
    if (!str)
        return;
    const size_t nStr = size_t(sqlite3_value_bytes(argv[0]));
    const auto* pattern = sqlite3_value_text(argv[1]);
    if (!pattern)
        return;
    if (pattern[0] == 0) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const size_t nPattern = size_t(sqlite3_value_bytes(argv[1]));
    const auto* rep = sqlite3_value_text(argv[2]);
    if (!rep)
        return;
    const size_t nRep = size_t(sqlite3_value_bytes(argv[2]));
    const size_t limit = size_t(sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
    std::string out;
    out.reserve(nStr);
    const unsigned char* p = str;
    const unsigned char* end = str + nStr;
    // A short pattern is looked for at each byte, as SQLite does (which costs at most its length
    // per byte, and is quicker where matches lie close); a longer one by memmem.
    const auto next = [&]() -> const unsigned char* {
        if (nPattern > kShortPattern)
            return findBytes(p, size_t(end - p), pattern, nPattern);
        for (const unsigned char* q = p; q + nPattern <= end; ++q)
            if (*q == pattern[0] && std::memcmp(q, pattern, nPattern) == 0)
                return q;
        return nullptr;
    };
    while (const unsigned char* at = next()) {
        // What the result would be with no further match, as SQLite counts it: past the bound, the
        // call fails at once.
        if (nRep > nPattern && out.size() + size_t(at - p) + nRep + size_t(end - at) - nPattern > limit) {
            sqlite3_result_error_toobig(ctx);
            return;
        }
        out.append(reinterpret_cast<const char*>(p), size_t(at - p));
        out.append(reinterpret_cast<const char*>(rep), nRep);
        p = at + nPattern;
    }
    out.append(reinterpret_cast<const char*>(p), size_t(end - p));
    sqlite3_result_text64(ctx, out.data(), out.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The characters of trim()'s set as SQLite reads them: a byte from 0xC0 up with the continuation
// bytes after it, any other byte alone; each with its first place in the set. SQLite takes, at
// each end, the first character of the set that the text begins (or ends) with.
class TrimSet {
public:
    explicit TrimSet(const unsigned char* z)
    {
        m_single.fill(INT_MAX);
        int index = 0;
        for (const unsigned char* p = z; *p; ++index) {
            const unsigned char* q = p + 1;
            if (*p >= 0xC0)
                while (isContinuation(*q))
                    ++q;
            if (q - p == 1)
                m_single[*p] = std::min(m_single[*p], index);
            else
                m_long.push_back({std::string_view(reinterpret_cast<const char*>(p), size_t(q - p)), index});
            p = q;
        }
        m_count = index;
        std::sort(m_long.begin(), m_long.end(), [](const Long& a, const Long& b) { return a.bytes != b.bytes ? a.bytes < b.bytes : a.index < b.index; });
        m_long.erase(std::unique(m_long.begin(), m_long.end(), [](const Long& a, const Long& b) { return a.bytes == b.bytes; }), m_long.end());
    }

    bool isEmpty() const { return m_count == 0; }

    // ltrim: the bytes [s, n) of x less the set's characters at their start.
    size_t trimStart(const unsigned char* x, size_t n) const
    {
        size_t s = 0;
        std::vector<Hit> hits;
        while (s < n) {
            Hit best{1, m_single[x[s]]};
            if (x[s] >= 0xC0 && !m_long.empty()) {
                size_t e = s + 1;
                while (e < n && isContinuation(x[e]))
                    ++e;
                prefixes(x + s, e - s, &hits);
                for (const Hit& h : hits)
                    if (h.index < best.index)
                        best = h;
            }
            if (best.index == INT_MAX)
                break;
            s += best.length;
        }
        return s;
    }

    // rtrim: the length of x less the set's characters at its end.
    size_t trimEnd(const unsigned char* x, size_t n) const
    {
        size_t e = n;
        // The character that begins before the continuation bytes at the end, and which of its
        // beginnings are in the set; kept while bytes of that character go one by one.
        size_t lead = SIZE_MAX;
        std::vector<Hit> hits;
        while (e > 0) {
            Hit best{1, m_single[x[e - 1]]};
            if (isContinuation(x[e - 1]) && !m_long.empty()) {
                if (lead == SIZE_MAX || lead >= e) {
                    lead = e - 1;
                    while (lead > 0 && isContinuation(x[lead]))
                        --lead;
                    hits.clear();
                    if (x[lead] >= 0xC0)
                        prefixes(x + lead, e - lead, &hits);
                }
                const size_t want = e - lead;
                const auto h = std::lower_bound(hits.begin(), hits.end(), want, [](const Hit& a, size_t l) { return a.length < l; });
                if (h != hits.end() && h->length == want && h->index < best.index)
                    best = *h;
            }
            if (best.index == INT_MAX)
                break;
            e -= best.length;
        }
        return e;
    }

private:
    struct Long {
        std::string_view bytes;
        int index;
    };
    struct Hit {
        size_t length;
        int index;
    };

    // The set's characters of two bytes or more that w begins with, shortest first: the sorted
    // characters are narrowed a byte at a time to those that share w's first bytes.
    void prefixes(const unsigned char* w, size_t n, std::vector<Hit>* hits) const
    {
        hits->clear();
        auto lo = m_long.begin();
        auto hi = m_long.end();
        for (size_t k = 0; lo != hi; ++k) {
            if (lo->bytes.size() == k) {
                hits->push_back({k, lo->index});
                ++lo;
            }
            if (k == n)
                break;
            const char b = char(w[k]);
            const auto byteAt = [k](const Long& l) { return static_cast<unsigned char>(l.bytes[k]); };
            lo = std::lower_bound(lo, hi, b, [&](const Long& l, char c) { return byteAt(l) < static_cast<unsigned char>(c); });
            hi = std::upper_bound(lo, hi, b, [&](char c, const Long& l) { return static_cast<unsigned char>(c) < byteAt(l); });
        }
    }

    std::array<int, 256> m_single{};
    std::vector<Long> m_long;
    int m_count = 0;
};

// trim(X, Y), ltrim(X, Y), rtrim(X, Y): X less the characters of Y at its start, its end or both.
void trimFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const auto* x = sqlite3_value_text(argv[0]);
    if (!x)
        return;
    const size_t n = size_t(sqlite3_value_bytes(argv[0]));
    const auto* y = sqlite3_value_text(argv[1]);
    if (!y)
        return;
    const TrimSet set(y);
    size_t start = 0;
    size_t length = n;
    if (!set.isEmpty()) {
        const auto ends = reinterpret_cast<intptr_t>(sqlite3_user_data(ctx));
        if (ends & 1)
            start = set.trimStart(x, n);
        length = n - start;
        if (ends & 2)
            length = set.trimEnd(x + start, length);
    }
    sqlite3_result_text64(ctx, reinterpret_cast<const char*>(x + start), length, SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A character as SQLite reads UTF-8: a byte from 0xC0 up takes every continuation byte after it,
// and what is no character becomes U+FFFD; a stray continuation byte is read as itself.
char32_t readUtf8(const unsigned char*& z)
{
    static constexpr unsigned char lead[64] = {0, 1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                               22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                               12, 13, 14, 15, 0,  1,  2,  3,  4,  5,  6,  7,  0,  1,  2,  3,  0,  1,  0,  0};
    uint32_t c = *z++;
    if (c >= 0xC0) {
        c = lead[c - 0xC0];
        while (isContinuation(*z))
            c = (c << 6) + (0x3F & *z++);
        if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
            c = 0xFFFD;
    }
    return c;
}

// The characters of a text up to its first zero byte, where SQLite's GLOB stops reading.
std::u32string characters(const unsigned char* z)
{
    std::u32string out;
    while (*z)
        out.push_back(readUtf8(z));
    return out;
}

// A GLOB pattern: "*" any run, "?" any one character, "[...]" a set ("^" first inverts it, "]"
// first is itself, "a-z" a range); an unclosed set matches nothing.
WildcardPattern globPattern(const std::u32string& p)
{
    WildcardPattern g;
    size_t i = 0;
    const auto next = [&]() -> char32_t { return i < p.size() ? p[i++] : 0; };
    while (i < p.size()) {
        const char32_t c = p[i++];
        if (c == U'*') {
            g.addStar();
        } else if (c == U'?') {
            g.addAny();
        } else if (c == U'[') {
            std::vector<WildcardPattern::Range> ranges;
            bool inverted = false;
            char32_t prior = 0;
            char32_t c2 = next();
            if (c2 == U'^') {
                inverted = true;
                c2 = next();
            }
            if (c2 == U']') {
                ranges.push_back({c2, c2});
                c2 = next();
            }
            while (c2 != 0 && c2 != U']') {
                if (c2 == U'-' && i < p.size() && p[i] != U']' && prior > 0) {
                    c2 = next();
                    ranges.push_back({prior, c2});
                    prior = 0;
                } else {
                    ranges.push_back({c2, c2});
                    prior = c2;
                }
                c2 = next();
            }
            if (c2 == 0) {
                g.matchNothing();
                break;
            }
            g.addSet(std::move(ranges), inverted);
        } else {
            g.addChar(c);
        }
    }
    g.finish();
    return g;
}

// glob(P, X), "X GLOB P": 0 for a blob (as this SQLite is built), an error past the pattern
// bound, NULL for a NULL.
void globFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB || sqlite3_value_type(argv[1]) == SQLITE_BLOB) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    if (sqlite3_value_bytes(argv[0]) > sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    const auto* pattern = sqlite3_value_text(argv[0]);
    const auto* text = sqlite3_value_text(argv[1]);
    if (!pattern || !text)
        return;
    // The pattern is read once for the statement's other rows.
    auto* cached = static_cast<WildcardPattern*>(sqlite3_get_auxdata(ctx, 0));
    auto* read = cached ? nullptr : new WildcardPattern(globPattern(characters(pattern)));
    const std::u32string t = characters(text);
    sqlite3_result_int(ctx, (cached ? cached : read)->matches(t.data(), t.size()) ? 1 : 0);
    if (read)
        sqlite3_set_auxdata(ctx, 0, read, [](void* p) { delete static_cast<WildcardPattern*>(p); });
}

}

bool BoundSqliteTextCalls(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    const auto ends = [](intptr_t e) { return reinterpret_cast<void*>(e); };
    return sqlite3_create_function(db, "instr", 2, flags, nullptr, instrFunc, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(db, "replace", 3, flags, nullptr, replaceFunc, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(db, "glob", 2, flags, nullptr, globFunc, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(db, "ltrim", 2, flags, ends(1), trimFunc, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(db, "rtrim", 2, flags, ends(2), trimFunc, nullptr, nullptr) == SQLITE_OK
        && sqlite3_create_function(db, "trim", 2, flags, ends(3), trimFunc, nullptr, nullptr) == SQLITE_OK;
}

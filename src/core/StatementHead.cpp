/*
 * Scans SQL text while stepping over literals, quoted names and comments, so that words,
 * parentheses and semicolons inside them are never read as code. Scan carries every position
 * through the other functions: SplitLeadingWith walks a WITH clause's names, column lists, AS and
 * parenthesized queries to find where the clause ends; StatementFromItsStart drops whatever comes
 * before the first word; EndsInLineComment walks the text to see whether a "--" comment reaches
 * its end. Unterminated literals and comments run to the end of the text rather than failing.
 */
#include "StatementHead.h"

namespace {

class Scan {
public:
    Scan(const QString& s, bool tsql) : m_s(s), m_tsql(tsql) {}

    // Out of range gives a null QChar, so one- or two-character lookahead needs no bounds checks
    // of its own.
    QChar at(qsizetype i) const { return i >= 0 && i < m_s.size() ? m_s.at(i) : QChar(); }

    // Past the literal, quoted name or comment that starts at i; i when none does. toEnd: it was
    // a "--" comment that runs to the end of the text.
    qsizetype pastQuoted(qsizetype i, bool* toEnd = nullptr) const
    {
        const qsizetype n = m_s.size();
        const QChar c = at(i), next = at(i + 1);
        if (c == u'-' && next == u'-') {
            const qsizetype eol = m_s.indexOf(u'\n', i + 2);
            if (toEnd)
                *toEnd = eol < 0;
            return eol < 0 ? n : eol + 1;
        }
        if (c == u'/' && next == u'*') {
            int depth = 1;
            qsizetype j = i + 2;
            while (j < n && depth > 0) {
                if (m_tsql && at(j) == u'/' && at(j + 1) == u'*') {
                    ++depth;
                    j += 2;
                } else if (at(j) == u'*' && at(j + 1) == u'/') {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            return j;
        }
        QChar close;
        if (c == u'\'' || c == u'"' || (c == u'`' && !m_tsql))
            close = c;
        else if (c == u'[')
            close = u']';
        else
            return i;
        // A doubled closing character stands for itself inside.
        for (qsizetype j = i + 1; j < n; ++j) {
            if (m_s.at(j) != close)
                continue;
            if (at(j + 1) != close)
                return j + 1;
            // In 'it''s' the first of the two quotes is skipped here with the second, so the scan
            // goes on inside the literal.
            ++j;
        }
        return n;
    }

    // Past blanks and comments (and semicolons).
    qsizetype skip(qsizetype i, bool semicolons = false) const
    {
        // The loop repeats because a comment can be followed by more blanks and more comments.
        for (;;) {
            while (i < m_s.size() && (m_s.at(i).isSpace() || (semicolons && m_s.at(i) == u';')))
                ++i;
            const bool comment = (at(i) == u'-' && at(i + 1) == u'-') || (at(i) == u'/' && at(i + 1) == u'*');
            if (!comment)
                return i;
            i = pastQuoted(i);
        }
    }

    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#' || c == u'@'; }

    qsizetype pastWord(qsizetype i) const
    {
        while (i < m_s.size() && isWordChar(m_s.at(i)))
            ++i;
        return i;
    }

    bool wordAt(qsizetype i, QLatin1StringView word) const
    {
        // The character after the word must not be a word character, so WITH does not match
        // WITHIN.
        return QStringView(m_s).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0 && i + word.size() <= m_s.size()
            && !isWordChar(at(i + word.size()));
    }

    // Past the parenthesis that closes the one at i; -1 when none does.
    qsizetype pastParens(qsizetype i) const
    {
        int depth = 0;
        while (i < m_s.size()) {
            if (const qsizetype j = pastQuoted(i); j != i) {
                i = j;
                continue;
            }
            if (m_s.at(i) == u'(')
                ++depth;
            else if (m_s.at(i) == u')' && --depth == 0)
                return i + 1;
            ++i;
        }
        return -1;
    }

private:
    // Only a reference is held: the scanned string must outlive the Scan.
    const QString& m_s;
    bool m_tsql;
};

}

void SplitLeadingWith(const QString& sql, bool nestedComments, QString* with, QString* rest)
{
    const Scan s(sql, nestedComments);
    // Even without a WITH clause, rest loses the leading blanks, comments and semicolons.
    const qsizetype start = s.skip(0, true);
    with->clear();
    *rest = sql.mid(start);
    if (!s.wordAt(start, QLatin1StringView("WITH")))
        return;
    // WITH [RECURSIVE] name [(columns)] AS [[NOT] MATERIALIZED] (query) [, ...]
    qsizetype i = s.skip(start + 4);
    if (s.wordAt(i, QLatin1StringView("RECURSIVE")))
        i = s.skip(i + 9);
    for (;;) {
        // A CTE name may be quoted ([x], "x") or a plain word.
        qsizetype j = s.pastQuoted(i);
        if (j == i)
            j = s.pastWord(i);
        if (j == i)
            return;
        i = s.skip(j);
        if (s.at(i) == u'(') {
            if ((i = s.pastParens(i)) < 0)
                return;
            i = s.skip(i);
        }
        if (!s.wordAt(i, QLatin1StringView("AS")))
            return;
        i = s.skip(i + 2);
        if (s.wordAt(i, QLatin1StringView("NOT")))
            i = s.skip(i + 3);
        if (s.wordAt(i, QLatin1StringView("MATERIALIZED")))
            i = s.skip(i + 12);
        if (s.at(i) != u'(' || (i = s.pastParens(i)) < 0)
            return;
        // The clause ends at its closing parenthesis. "WITH a AS (SELECT 1), b AS (SELECT 2)
        // SELECT * FROM b" gives with "WITH a AS (SELECT 1), b AS (SELECT 2)" and rest "SELECT *
        // FROM b".
        const qsizetype end = i;
        i = s.skip(i);
        if (s.at(i) == u',') {
            i = s.skip(i + 1);
            continue;
        }
        *with = sql.mid(start, end - start);
        *rest = sql.mid(i);
        return;
    }
}

QString StatementFromItsStart(const QString& sql, bool nestedComments)
{
    const qsizetype start = Scan(sql, nestedComments).skip(0, true);
    return start == 0 ? sql : sql.mid(start);
}

bool EndsInLineComment(const QString& sql, bool nestedComments)
{
    if (!sql.contains(QLatin1StringView("--")))
        return false;
    const Scan s(sql, nestedComments);
    for (qsizetype i = 0; i < sql.size();) {
        bool toEnd = false;
        const qsizetype j = s.pastQuoted(i, &toEnd);
        if (toEnd)
            return true;
        // Literals are stepped over whole, so "SELECT '--'" is false while "SELECT 1 -- x" is
        // true.
        i = j == i ? i + 1 : j;
    }
    return false;
}

/*
 * Turns report markup into literal text pieces and typed tokens, and extracts plain cell text from
 * HTML-like markup. CompileMarkup splits markup around each ReportTokenPattern match into pieces
 * that point into a token list the caller shares across calls; ReportTemplateDatasets uses this to
 * collect every dataset a template names. CellText accumulates cell text with runs of blanks
 * collapsed to one space. Input is fed through unitsOf/add, addValue or addMarkup and collected by
 * take. CellTextOfMarkup does the same conversion in one pass.
 */
#include "CompiledMarkup.h"
#include <functional>

// [DS."F"], [COUNT(DS)], [COUNT(DS."F")], [SUM(DS."F")], [LINE] ..., each with an optional :format=arg.
const QRegularExpression& ReportTokenPattern()
{
    // Capture groups: 1 is COUNT or SUM, 2 its dataset and 3 its optional field; 4 and 5 are the
    // dataset and field of a plain field token; 6 is the keyword; 7 is the format name and 8 its
    // argument. The arg is lazy so that trailing blanks before "]" are not part of it.
    static const QRegularExpression re(
        QStringLiteral("\\[\\s*(?:(COUNT|SUM)\\s*\\(\\s*([A-Za-z_]\\w*)\\s*(?:\\.\\s*\"([^\"\\]]*)\")?\\s*\\)"
                       "|([A-Za-z_]\\w*)\\s*\\.\\s*\"([^\"\\]]*)\""
                       "|(LINE|DATE|TIME|PAGES|PAGE))"
                       "\\s*(?::\\s*([A-Za-z]+)(?:\\s*=\\s*([^\\]]*?))?)?\\s*\\]"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

namespace {

// Named entities cover only the six listed. A numeric one, e.g. "#x41" (hex 41 = 65) or "#65",
// gives 'A'. Zero, values from 0xFFFF up, and unparsable numbers give a null QChar.
QChar entity(QStringView name)
{
    if (name == u"amp") return u'&';
    if (name == u"lt") return u'<';
    if (name == u"gt") return u'>';
    if (name == u"quot") return u'"';
    if (name == u"apos") return u'\'';
    if (name == u"nbsp") return QChar(0x00A0);
    if (name.startsWith(u'#')) {
        bool ok = false;
        const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
        const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
        if (ok && code > 0 && code < 0xFFFF)
            return QChar(char16_t(code));
    }
    return {};
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The character an entity at html[at] stands for, and where it ends; null when it is none.
QChar entityAt(QStringView html, qsizetype at, qsizetype* semi)
{
    *semi = html.indexOf(u';', at);
    // The name between '&' and ';' may be at most 9 characters. For "&amp;" with at=0, semi is 4
    // and the name is "amp".
    if (*semi > at && *semi - at <= 10)
        return entity(html.mid(at + 1, *semi - at - 1));
    return {};
}

} // namespace

// Each piece holds the literal text before a token and that token's index in *tokens. Indices
// continue from the list's current size, so one list can gather tokens from many calls.
CompiledMarkup CompileMarkup(const QString& markup, QList<TemplateToken>* tokens)
{
    CompiledMarkup out;
    qsizetype last = 0;
    for (auto it = ReportTokenPattern().globalMatch(markup); it.hasNext();) {
        const auto m = it.next();
        TemplateToken t;
        t.written = m.captured(0);
        t.formatName = m.captured(7);
        t.arg = m.captured(8);
        if (!m.captured(1).isEmpty()) {
            t.kind = m.captured(1).compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0 ? TemplateToken::Kind::Sum
                                                                                            : TemplateToken::Kind::Count;
            t.dataset = m.captured(2);
            t.field = m.captured(3);
        } else if (!m.captured(4).isEmpty()) {
            t.dataset = m.captured(4);
            t.field = m.captured(5);
        } else {
            const QString kw = m.captured(6).toUpper();
            t.kind = kw == QLatin1String("LINE")   ? TemplateToken::Kind::Line
                     : kw == QLatin1String("DATE") ? TemplateToken::Kind::Date
                     : kw == QLatin1String("TIME") ? TemplateToken::Kind::Time
                     : kw == QLatin1String("PAGE") ? TemplateToken::Kind::Page
                                                   : TemplateToken::Kind::Pages;
        }
        // Today's date prints as a date unless told otherwise.
        t.format = ReportValueFormat(t.kind == TemplateToken::Kind::Date && t.formatName.isEmpty() ? QStringLiteral("date")
                                                                                                  : t.formatName,
                                     t.arg);
        // For "Total [F."X"] end", the first piece is {"Total ", n} with n the token's index. The
        // trailing " end" is added after the loop with index -1.
        out.pieces.append({markup.mid(last, m.capturedStart() - last), int(tokens->size())});
        tokens->append(t);
        last = m.capturedEnd();
    }
    // Empty or token-free markup still yields one piece, so callers never see an empty list.
    if (last < markup.size() || out.pieces.isEmpty())
        out.pieces.append({markup.mid(last), -1});
    return out;
}

QStringList ReportTemplateDatasets(const ReportTemplate& tpl)
{
    QStringList names;
    QList<TemplateToken> tokens;
    // Walks depth-first through header, body and footer. Text nodes contribute tokens; any other
    // node contributes its dataset name as written.
    std::function<void(const QList<TemplateNode>&)> walk = [&](const QList<TemplateNode>& list) {
        for (const TemplateNode& n : list) {
            if (n.kind == TemplateNode::Kind::Text)
                CompileMarkup(n.text, &tokens);
            else
                names << n.dataset;
            walk(n.children);
        }
    };
    walk(tpl.pageHeader);
    walk(tpl.body);
    walk(tpl.pageFooter);
    // Token datasets follow the node datasets. removeDuplicates keeps each name's first
    // occurrence, so the order is the first appearance.
    for (const TemplateToken& t : std::as_const(tokens))
        if (!t.dataset.isEmpty())
            names << t.dataset;
    names.removeDuplicates();
    return names;
}

// Splits html into units: 'n' for a whole tag (a line break), 'b' for a blank, 'c' for a
// character, with the characters in order in chars. False means the text ends inside a tag or a
// possible entity, and more input is needed to decide.
bool CellText::unitsOf(QStringView html, Units* out)
{
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        if (c == u'<') {
            const qsizetype gt = html.indexOf(u'>', i);
            if (gt < 0)
                return false;
            // Every tag becomes a line break, whatever its name.
            out->kinds.push_back('n');
            i = gt;
        } else if (isBlank(c)) {
            out->kinds.push_back('b');
        } else if (c == u'&') {
            qsizetype semi = -1;
            const QChar e = entityAt(html, i, &semi);
            // Whether an entity ends here cannot be told without what follows.
            if (semi < 0 && html.size() - i <= 10)
                return false;
            // An unknown entity, or a '&' with no ';' close enough, stays a literal '&'; the scan
            // then continues with the character after it.
            out->chars += e.isNull() ? c : e;
            out->kinds.push_back('c');
            if (!e.isNull())
                i = semi;
        } else {
            out->chars += c;
            out->kinds.push_back('c');
        }
    }
    return true;
}

void CellText::character(QChar c)
{
    // Pending blanks become one space, and only between characters on the same line: none at the
    // start or after a line break. For example, "a", blank, blank, "b" gives "a b".
    if (m_blank && !m_out.isEmpty() && m_out.back() != u'\n')
        m_out += u' ';
    m_blank = false;
    m_out += c;
}

void CellText::add(const Units& units)
{
    qsizetype at = 0;
    for (const char k : units.kinds) {
        if (k == 'c') {
            character(units.chars[at++]);
        } else if (k == 'b') {
            m_blank = true;
        } else {
            m_out += u'\n';
            m_blank = false;
        }
    }
}

// LF and CRLF become line breaks; a lone CR counts as a blank. Each word is appended as one slice
// after its first character.
void CellText::addValue(QStringView value)
{
    const qsizetype n = value.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = value[i];
        if (c == u'\n' || (c == u'\r' && i + 1 < n && value[i + 1] == u'\n')) {
            i += c == u'\r' ? 2 : 1;
            m_out += u'\n';
            m_blank = false;
        } else if (isBlank(c)) {
            m_blank = true;
            ++i;
        } else {
            // A word goes in whole: most values are a few of them.
            qsizetype end = i + 1;
            while (end < n && !isBlank(value[end]))
                ++end;
            character(c);
            m_out += value.sliced(i + 1, end - i - 1);
            i = end;
        }
    }
}

void CellText::addValue(const QString& value)
{
    // Fast path: when nothing is collected yet and the value has no blanks at either end, no tab,
    // CR or LF, and no two spaces in a row, collapsing would leave it unchanged, so it is taken
    // whole. "a b" qualifies; "a  b" goes the slow way.
    if (m_out.isEmpty() && !m_blank && !value.isEmpty() && !isBlank(value.front()) && !isBlank(value.back())) {
        bool plain = true;
        for (qsizetype i = 1; plain && i + 1 < value.size(); ++i) {
            const QChar c = value[i];
            plain = c == u' ' ? value[i + 1] != u' ' : !isBlank(c);
        }
        if (plain) {
            m_out = value;
            return;
        }
    }
    addValue(QStringView(value));
}

bool CellText::addMarkup(QStringView markup)
{
    // False means the caller must convert the markup another way, such as through unitsOf; nothing
    // has been added by then.
    if (markup.contains(u'<') || markup.contains(u'&'))
        return false;
    for (const QChar c : markup) {
        if (isBlank(c))
            m_blank = true;
        else
            character(c);
    }
    return true;
}

QString CellText::take()
{
    m_blank = false;
    // Resets the pending blank too, so the next cell starts clean.
    return std::exchange(m_out, QString());
}

QString CellTextOfMarkup(QStringView html)
{
    QString out;
    out.reserve(html.size());
    bool blank = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        // Any tag becomes a line break. A '<' with no closing '>' drops the rest of the text after
        // adding the break.
        if (c == u'<') { // the only markup a plain cell holds is a line break
            const qsizetype gt = html.indexOf(u'>', i);
            i = gt < 0 ? html.size() : gt;
            out += u'\n';
            blank = false;
            continue;
        }
        if (isBlank(c)) {
            blank = true;
            continue;
        }
        // Collapses blanks as CellText::character does, and the space goes in before an entity as
        // well as before a plain character.
        if (blank && !out.isEmpty() && out.back() != u'\n')
            out += u' ';
        blank = false;
        if (c == u'&') {
            qsizetype semi = -1;
            // A decoded entity skips to its ';'. Otherwise the '&' is copied as is and scanning
            // continues after it.
            if (const QChar e = entityAt(html, i, &semi); !e.isNull()) {
                out += e;
                i = semi;
                continue;
            }
        }
        out += c;
    }
    return out;
}

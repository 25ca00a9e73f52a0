/*
 * Parses report template source: HTML with control comments for page setup, data bands, conditions
 * and page header and footer blocks. The parser walks the comments one at a time. The text between
 * them goes into the innermost open block, or else into the body, header or footer list being
 * filled. Blocks opened by band or if wait on a stack until their closing comment pops them. Every
 * error stops the parse with a Turkish message naming the line, and leaves the output template
 * empty. ReportHtmlToText turns cell markup into plain text, and NewReportTemplateSource writes a
 * starter template that this parser accepts.
 */
#include "ReportTemplate.h"
#include <QRegularExpression>
#include <vector>

QPageLayout ReportPageSetup::pageLayout() const
{
    // Margins are kept in millimetres, so the layout is built in that unit.
    return QPageLayout(QPageSize(size), orientation, marginsMm, QPageLayout::Millimeter);
}

namespace {

// The search is depth first, so a band inside an if block counts, in document order. It returns
// the first band found.
const TemplateNode* findBand(const QList<TemplateNode>& nodes)
{
    for (const TemplateNode& n : nodes) {
        if (n.kind == TemplateNode::Kind::Band)
            return &n;
        if (const TemplateNode* b = findBand(n.children))
            return b;
    }
    return nullptr;
}

// Line numbers of positions met in order, counted on from the last one, so a template with many
// comments is read in linear time.
class LineCounter {
public:
    explicit LineCounter(const QString& s) : m_s(s) {}
    // For "a\nb\nc", at(2) gives 2 and a later at(4) gives 3, because only the newlines between
    // the last position and the new one are counted. An earlier position starts again from the
    // top. The string is held by reference, so it must outlive the counter.
    int at(qsizetype pos)
    {
        if (pos < m_pos) {
            m_pos = 0;
            m_line = 1;
        }
        m_line += int(QStringView(m_s).mid(m_pos, pos - m_pos).count(QLatin1Char('\n')));
        m_pos = pos;
        return m_line;
    }

private:
    const QString& m_s;
    qsizetype m_pos = 0;
    int m_line = 1;
};

QString damaged(const QString& what, int line)
{
    return QStringLiteral("Rapor şablonu bozuk: %1 (satır %2).").arg(what).arg(line);
}

// Header cell markup of the last table row before a band that has <th> cells, within the same table.
QStringList captionsBefore(const QString& source, qsizetype bandStart)
{
    const QString before = source.left(bandStart);
    // Only the text after the last "<table" before the band is looked at, so header rows of
    // earlier tables are not picked up.
    const qsizetype table = before.lastIndexOf(QStringLiteral("<table"), -1, Qt::CaseInsensitive);
    if (table < 0)
        return {};
    const QString segment = before.mid(table);
    static const QRegularExpression rowRe(QStringLiteral("<tr\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression thRe(QStringLiteral("<th\\b[^>]*>(.*?)</th>"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    // Splitting at each "<tr" leaves one piece per row. The pieces are read from the last, so the
    // header row nearest the band wins. For "<table><tr><th>Kod</th><th>Ad</th></tr><tr>", the
    // result is {"Kod", "Ad"}. Cell contents are returned as markup, not as text.
    const QStringList rows = segment.split(rowRe);
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        QStringList caps;
        auto m = thRe.globalMatch(*it);
        while (m.hasNext())
            caps << m.next().captured(1);
        if (!caps.isEmpty())
            return caps;
    }
    return {};
}

bool parsePageAttributes(const QString& attrs, ReportPageSetup* page, QString* what)
{
    // A value is either quoted, which allows spaces, or runs to the next space. Keys are compared
    // in lower case.
    static const QRegularExpression attrRe(QStringLiteral("(\\w+)\\s*=\\s*(?:\"([^\"]*)\"|(\\S+))"));
    // The first bad attribute stops the parse, and any attributes already applied are dropped
    // because the caller's fail empties the whole template.
    QString rest = attrs;
    auto it = attrRe.globalMatch(attrs);
    while (it.hasNext()) {
        const auto m = it.next();
        // Each recognised pair is cut out of the rest, so any text that is not a key=value pair is
        // left over and refused at the end.
        rest.replace(m.captured(0), QString());
        const QString key = m.captured(1).toLower();
        const QString value = m.captured(2).isNull() ? m.captured(3) : m.captured(2);
        // Every value but the font is compared in lower case, so "size=Letter" and "size=letter"
        // read the same.
        const QString v = value.trimmed().toLower();
        if (key == QLatin1String("size")) {
            static const QList<QPair<QString, QPageSize::PageSizeId>> sizes{
                {QStringLiteral("a3"), QPageSize::A3},         {QStringLiteral("a4"), QPageSize::A4},
                {QStringLiteral("a5"), QPageSize::A5},         {QStringLiteral("letter"), QPageSize::Letter},
                {QStringLiteral("legal"), QPageSize::Legal}};
            bool found = false;
            for (const auto& s : sizes)
                if (s.first == v) {
                    page->size = s.second;
                    found = true;
                }
            if (!found) {
                *what = QStringLiteral("bilinmeyen kağıt boyu \"%1\" (A3, A4, A5, Letter, Legal olabilir)").arg(value);
                return false;
            }
        } else if (key == QLatin1String("orientation")) {
            // The English words and the Turkish ones are both accepted.
            if (v == QLatin1String("portrait") || v == QStringLiteral("dikey"))
                page->orientation = QPageLayout::Portrait;
            else if (v == QLatin1String("landscape") || v == QStringLiteral("yatay"))
                page->orientation = QPageLayout::Landscape;
            else {
                *what = QStringLiteral("bilinmeyen sayfa yönü \"%1\" (portrait veya landscape olabilir)").arg(value);
                return false;
            }
        } else if (key == QLatin1String("margins")) {
            // One number sets all four margins. Four numbers go in QMarginsF order, so "10,5,10,5"
            // gives left 10, top 5, right 10 and bottom 5. Any part that is not a number, or lies
            // outside 0 to 100, makes the whole value unreadable.
            const QStringList parts = v.split(QLatin1Char(','));
            QList<double> mm;
            for (const QString& p : parts) {
                bool ok = false;
                const double d = p.trimmed().toDouble(&ok);
                if (!ok || d < 0 || d > 100) {
                    mm.clear();
                    break;
                }
                mm << d;
            }
            if (mm.size() == 1)
                page->marginsMm = QMarginsF(mm[0], mm[0], mm[0], mm[0]);
            else if (mm.size() == 4)
                page->marginsMm = QMarginsF(mm[0], mm[1], mm[2], mm[3]);
            else {
                *what = QStringLiteral("kenar boşlukları \"%1\" okunamadı (mm olarak bir ya da dört sayı)").arg(value);
                return false;
            }
        } else if (key == QLatin1String("font")) {
            // The font family keeps its case and is not checked here.
            page->fontFamily = value.trimmed();
        } else if (key == QLatin1String("fontsize")) {
            bool ok = false;
            const double pt = v.toDouble(&ok);
            // Point sizes from 4 to 72 are accepted.
            if (!ok || pt < 4 || pt > 72) {
                *what = QStringLiteral("yazı boyu \"%1\" okunamadı").arg(value);
                return false;
            }
            page->fontPointSize = pt;
        } else {
            *what = QStringLiteral("sayfa ayarında bilinmeyen \"%1\"").arg(m.captured(1));
            return false;
        }
    }
    if (!rest.trimmed().isEmpty()) {
        *what = QStringLiteral("sayfa ayarı okunamadı: \"%1\"").arg(rest.trimmed());
        return false;
    }
    return true;
}

} // namespace

QString ReportHtmlToText(const QString& html)
{
    // Tags are removed first, and then entities are decoded. "<b>A&#x41;&amp;B</b>" becomes
    // "AA&B".
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    static const QRegularExpression numeric(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QString t = html;
    t.remove(tags);
    // After each replacement the search goes on one character past the match. A code of 0, one at
    // or above 0x110000, or digits that do not parse leave the reference as written.
    for (auto m = numeric.match(t); m.hasMatch(); m = numeric.match(t, m.capturedStart() + 1)) {
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        if (ok && code > 0 && code < 0x110000)
            t.replace(m.capturedStart(), m.capturedLength(), QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1));
    }
    t.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    t.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    t.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    t.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    // "&amp;" is replaced last, so "&amp;lt;" comes out as "&lt;" rather than "<".
    t.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return t.simplified();
}

// Only the body is searched, so bands in the page header or footer are never returned.
const TemplateNode* ReportTemplate::firstBand() const { return findBand(body); }

bool ParseReportTemplate(const QString& source, ReportTemplate* out, QString* error)
{
    *out = ReportTemplate();
    // The template is cleared on every failure, so a caller never gets a half-built template. The
    // error text is optional.
    auto fail = [&](const QString& msg) {
        if (error)
            *error = msg;
        *out = ReportTemplate();
        return false;
    };
    // A NUL character is taken to mean the file is not text.
    if (source.contains(QChar(0)))
        return fail(QStringLiteral("Rapor şablonu bozuk: dosya metin değil."));
    // An XML file that also contains a "<TfrxReport" element is refused with a message saying it
    // was made for another report program.
    if (source.trimmed().startsWith(QStringLiteral("<?xml"), Qt::CaseInsensitive)
        && source.contains(QStringLiteral("<TfrxReport"), Qt::CaseInsensitive))
        return fail(QStringLiteral("Bu rapor şablonu başka bir rapor programının biçiminde; "
                                   "bu programın tasarımcısında yeniden hazırlanmalıdır."));

    // Style elements are copied whole into styles and also stay in the text they were found in.
    static const QRegularExpression styleRe(QStringLiteral("<style\\b[^>]*>.*?</style>"),
                                            QRegularExpression::CaseInsensitiveOption
                                                | QRegularExpression::DotMatchesEverythingOption);
    for (auto it = styleRe.globalMatch(source); it.hasNext();)
        out->styles += it.next().captured(0);

    // Either a bare "page", whose empty attribute text changes nothing, or "page" with attributes,
    // which may span lines.
    static const QRegularExpression pageRe(QStringLiteral("^page(\\s+\\w+\\s*=.*)?$"),
                                           QRegularExpression::CaseInsensitiveOption
                                               | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression bandRe(QStringLiteral("^band\\s+([A-Za-z_]\\w*)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Anything beginning like "if name." is taken as a condition, so a malformed one fails instead
    // of passing through as an ordinary comment.
    static const QRegularExpression ifStartRe(QStringLiteral("^if\\s+\\w+\\s*\\.\\s*\""),
                                              QRegularExpression::CaseInsensitiveOption);
    // For example, if FATURA."TIP" = "A" tests a field against a literal, while a condition with
    // no operator and no literal leaves test and literal unset.
    static const QRegularExpression ifRe(
        QStringLiteral("^if\\s+([A-Za-z_]\\w*)\\s*\\.\\s*\"([^\"]*)\"\\s*(?:(=|<>|!=)\\s*\"([^\"]*)\")?$"),
        QRegularExpression::CaseInsensitiveOption);

    enum class Target { Body, Header, Footer };
    Target target = Target::Body;
    // The two stacks move together. Starts holds the position just after each opening comment,
    // which gives a band's raw text and the line reported for an unclosed block.
    std::vector<TemplateNode> stack;
    std::vector<qsizetype> starts;
    auto targetList = [&]() -> QList<TemplateNode>& {
        return target == Target::Header ? out->pageHeader : target == Target::Footer ? out->pageFooter : out->body;
    };
    // Empty text is dropped. Anything else goes into the innermost open block, or else into the
    // list the current target picks.
    auto append = [&](TemplateNode n) {
        if (n.kind == TemplateNode::Kind::Text && n.text.isEmpty())
            return;
        if (!stack.empty())
            stack.back().children << n;
        else
            targetList() << n;
    };
    auto text = [](const QString& t) {
        TemplateNode n;
        n.text = t;
        return n;
    };

    LineCounter lines(source);
    // Set once the body's first band has taken its captions.
    bool captioned = false;
    qsizetype pos = 0;
    while (pos < source.size()) {
        const qsizetype open = source.indexOf(QStringLiteral("<!--"), pos);
        if (open < 0) {
            append(text(source.mid(pos)));
            break;
        }
        append(text(source.mid(pos, open - pos)));
        // The search starts past "<!--", so "<!-->" is not closed by its own characters.
        const qsizetype close = source.indexOf(QStringLiteral("-->"), open + 4);
        if (close < 0)
            return fail(damaged(QStringLiteral("kapatılmamış HTML yorumu (\"<!--\" var, \"-->\" yok)"), lines.at(open)));
        const QString inner = source.mid(open + 4, close - open - 4).trimmed();
        const QString lower = inner.toLower();
        const int line = lines.at(open);
        pos = close + 3;

        if (const auto m = pageRe.match(inner); m.hasMatch()) {
            QString what;
            if (!parsePageAttributes(m.captured(1), &out->page, &what))
                return fail(damaged(what, line));
        } else if (const auto b = bandRe.match(inner); b.hasMatch()) {
            // A band anywhere inside a band is refused, even inside an if within it. A band inside
            // a top-level if is accepted.
            for (const TemplateNode& n : stack)
                if (n.kind == TemplateNode::Kind::Band)
                    return fail(damaged(QStringLiteral("\"%1\" bandı başka bir bandın içinde; bandlar iç içe olamaz")
                                            .arg(b.captured(1)),
                                        line));
            TemplateNode n;
            n.kind = TemplateNode::Kind::Band;
            n.dataset = b.captured(1);
            // Only the body's first band exports its cells under captions.
            if (target == Target::Body && !captioned) {
                n.captions = captionsBefore(source, open);
                captioned = true;
            }
            stack.push_back(n);
            starts.push_back(pos);
        } else if (ifStartRe.match(inner).hasMatch()) {
            const auto m = ifRe.match(inner);
            if (!m.hasMatch())
                return fail(damaged(QStringLiteral("\"%1\" koşulu okunamadı").arg(inner), line));
            // Blocks are walked level by level: one nested without end would exhaust the stack.
            if (stack.size() >= size_t(MaxTemplateNesting))
                return fail(damaged(QStringLiteral("en çok %1 koşul iç içe olabilir").arg(MaxTemplateNesting), line));
            TemplateNode n;
            n.kind = TemplateNode::Kind::If;
            n.dataset = m.captured(1);
            n.field = m.captured(2);
            if (!m.captured(3).isEmpty()) {
                // Both "<>" and "!=" give NotEqual.
                n.test = m.captured(3) == QLatin1String("=") ? TemplateNode::Test::Equal : TemplateNode::Test::NotEqual;
                n.literal = m.captured(4);
            }
            stack.push_back(n);
            starts.push_back(pos);
        } else if (lower == QLatin1String("/band") || lower == QLatin1String("/if")) {
            const auto kind = lower == QLatin1String("/band") ? TemplateNode::Kind::Band : TemplateNode::Kind::If;
            const QString name = kind == TemplateNode::Kind::Band ? QStringLiteral("band") : QStringLiteral("if");
            // A closing comment must match the innermost open block, so crossed blocks such as
            // band, if, /band fail here.
            if (stack.empty() || stack.back().kind != kind)
                return fail(damaged(QStringLiteral("\"%1\" bloğu açılmadan kapatılmış (<!-- %2 -->)").arg(name, inner), line));
            TemplateNode n = stack.back();
            if (kind == TemplateNode::Kind::Band)
                n.raw = source.mid(starts.back(), open - starts.back());
            stack.pop_back();
            starts.pop_back();
            append(n);
        } else if (lower == QLatin1String("pageheader") || lower == QLatin1String("pagefooter")) {
            // A header or footer can open only at the top level of the body, not inside a block
            // and not inside the other one.
            if (!stack.empty() || target != Target::Body)
                return fail(damaged(QStringLiteral("\"%1\" başka bir bloğun içinde").arg(inner), line));
            target = lower == QLatin1String("pageheader") ? Target::Header : Target::Footer;
        } else if (lower == QLatin1String("/pageheader") || lower == QLatin1String("/pagefooter")) {
            const Target wanted = lower == QLatin1String("/pageheader") ? Target::Header : Target::Footer;
            if (target != wanted)
                return fail(damaged(QStringLiteral("\"%1\" bloğu açılmadan kapatılmış").arg(inner.mid(1)), line));
            // Every block opened inside a header or footer must close before the header or footer
            // ends.
            if (!stack.empty())
                return fail(damaged(QStringLiteral("\"%1\" bloğu kapatılmadan \"%2\" bitmiş")
                                        .arg(stack.back().kind == TemplateNode::Kind::Band ? QStringLiteral("band")
                                                                                           : QStringLiteral("if"),
                                             inner.mid(1)),
                                    line));
            target = Target::Body;
        } else {
            // Any other comment is kept word for word as text, with its delimiters.
            append(text(source.mid(open, pos - open)));
        }
    }
    // Only the innermost unclosed block is reported. Its line is the one where its opening comment
    // ends.
    if (!stack.empty()) {
        const TemplateNode& n = stack.back();
        const QString what = n.kind == TemplateNode::Kind::Band
                                 ? QStringLiteral("\"%1\" bandı kapatılmamış (<!-- /band --> eksik)").arg(n.dataset)
                                 : QStringLiteral("\"%1\" koşulu kapatılmamış (<!-- /if --> eksik)").arg(n.field);
        return fail(damaged(what, lines.at(starts.back())));
    }
    if (target != Target::Body)
        return fail(damaged(target == Target::Header ? QStringLiteral("sayfa başlığı kapatılmamış (<!-- /pageheader --> eksik)")
                                                     : QStringLiteral("sayfa altı kapatılmamış (<!-- /pagefooter --> eksik)"),
                            lines.at(source.size())));
    // A last check runs over the source and the finished template, and a non-empty message from it
    // fails the parse.
    if (const QString deep = TemplateNestingProblem(source, *out); !deep.isEmpty())
        return fail(deep);
    return true;
}

QString NewReportTemplateSource(const QString& title)
{
    // The title is HTML-escaped, so a "<" or "&" in it shows as text. [PAGE], [PAGES] and [DATE]
    // are written as they stand, and the page comment uses only values that parsePageAttributes
    // accepts.
    return QStringLiteral("<!-- page size=A4 orientation=portrait margins=10 font=\"Arial\" fontsize=10 -->\n"
                          "<html>\n<head>\n<style>\n"
                          "  table.liste { border-collapse: collapse; }\n"
                          "  table.liste th { background-color: #e0e0e0; }\n"
                          "</style>\n</head>\n<body>\n"
                          "<!-- pagefooter -->\n<p align=\"right\"><small>Sayfa [PAGE] / [PAGES]</small></p>\n"
                          "<!-- /pagefooter -->\n"
                          "<h2 align=\"center\">%1</h2>\n"
                          "<p>Tarih: [DATE]</p>\n"
                          "</body>\n</html>\n")
        .arg(title.toHtmlEscaped());
}

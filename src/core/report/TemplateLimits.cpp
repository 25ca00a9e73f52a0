#include "TemplateLimits.h"
#include "ReportTemplate.h"
#include <QRegularExpression>
#include <climits>
#include <functional>

namespace {

// Elements Qt never gives children.
bool isEmptyElement(const QString& tag)
{
    return tag == QLatin1String("img") || tag == QLatin1String("br") || tag == QLatin1String("hr")
        || tag == QLatin1String("meta");
}

// The elements an element must stand in; opening it closes what stands between (a row closes the
// row before it). Empty: it may stand anywhere.
QStringList containersOf(const QString& tag)
{
    if (tag == QLatin1String("td") || tag == QLatin1String("th"))
        return {QStringLiteral("tr")};
    if (tag == QLatin1String("tr"))
        return {QStringLiteral("table"), QStringLiteral("thead"), QStringLiteral("tbody"), QStringLiteral("tfoot")};
    if (tag == QLatin1String("thead") || tag == QLatin1String("tbody") || tag == QLatin1String("tfoot")
        || tag == QLatin1String("caption"))
        return {QStringLiteral("table")};
    if (tag == QLatin1String("dt"))
        return {QStringLiteral("dl")};
    if (tag == QLatin1String("dd"))
        return {QStringLiteral("dt"), QStringLiteral("dl")};
    return {};
}

// Visits the tags of markup: name in lower case, whether it closes, and its attributes' text;
// comments, self-closed tags and the text of <style> and <script> are passed over. Stops when visit
// answers false.
void forEachTag(QStringView s, const std::function<bool(const QString&, bool, QStringView)>& visit)
{
    const qsizetype n = s.size();
    qsizetype i = s.indexOf(QLatin1Char('<'));
    while (i >= 0 && i + 1 < n) {
        if (s.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = s.indexOf(QLatin1String("-->"), i + 4);
            if (end < 0)
                return;
            i = s.indexOf(QLatin1Char('<'), end + 3);
            continue;
        }
        const bool closing = s.at(i + 1) == QLatin1Char('/');
        qsizetype j = i + (closing ? 2 : 1);
        const qsizetype start = j;
        while (j < n && s.at(j).unicode() < 128 && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('-')))
            ++j;
        if (j == start) { // "<" as text
            i = s.indexOf(QLatin1Char('<'), i + 1);
            continue;
        }
        const QString tag = s.mid(start, j - start).toString().toLower();
        const qsizetype gt = s.indexOf(QLatin1Char('>'), j);
        if (gt < 0)
            return;
        const bool selfClosed = s.at(gt - 1) == QLatin1Char('/');
        if ((closing || !selfClosed) && !visit(tag, closing, s.mid(j, gt - j)))
            return;
        i = gt + 1;
        if (!closing && !selfClosed && (tag == QLatin1String("style") || tag == QLatin1String("script"))) {
            const qsizetype end = s.indexOf(QString(QStringLiteral("</") + tag), i, Qt::CaseInsensitive);
            if (end < 0)
                return;
            i = end;
            continue;
        }
        i = s.indexOf(QLatin1Char('<'), i);
    }
}

} // namespace

void MarkupNesting::popTo(qsizetype index)
{
    while (m_open.size() > index) {
        if (m_open.last() == QLatin1String("table"))
            --m_tables;
        m_open.removeLast();
    }
}

void MarkupNesting::open(const QString& tag)
{
    if (isEmptyElement(tag))
        return;
    if ((tag == QLatin1String("p") || tag == QLatin1String("li")) && innermost() == tag)
        popTo(m_open.size() - 1);
    const QStringList containers = containersOf(tag);
    if (!containers.isEmpty()) {
        qsizetype at = m_open.size() - 1;
        while (at >= 0 && !containers.contains(m_open.at(at)))
            --at;
        popTo(at + 1); // nothing fits: it stands at the top
    }
    m_open << tag;
    if (tag == QLatin1String("table"))
        ++m_tables;
    m_deepest = std::max(m_deepest, depth());
    m_deepestTables = std::max(m_deepestTables, m_tables);
}

void MarkupNesting::close(const QString& tag)
{
    // A closing tag without its element open is passed over.
    const qsizetype at = m_open.lastIndexOf(tag);
    if (at >= 0)
        popTo(at);
}

void MarkupNesting::feed(QStringView html)
{
    if (tooDeep())
        return;
    forEachTag(html, [this](const QString& tag, bool closing, QStringView attributes) {
        if (closing) {
            close(tag);
            return !tooDeep();
        }
        open(tag);
        if (tag == QLatin1String("td") || tag == QLatin1String("th")) {
            static const QRegularExpression span(QStringLiteral("\\bcolspan\\s*=\\s*[\"']?\\s*(\\d+)"),
                                                 QRegularExpression::CaseInsensitiveOption);
            if (const auto m = span.match(attributes.toString()); m.hasMatch())
                m_widestSpan = std::max(m_widestSpan, m.capturedView(1).size() > 9 ? INT_MAX : m.capturedView(1).toInt());
        }
        return !tooDeep();
    });
}

namespace {

void collectBands(const QList<TemplateNode>& nodes, QList<const TemplateNode*>* bands)
{
    for (const TemplateNode& n : nodes) {
        if (n.kind == TemplateNode::Kind::Band)
            bands->append(&n);
        collectBands(n.children, bands);
    }
}

} // namespace

QString TemplateNestingProblem(const QString& source, const ReportTemplate& parsed)
{
    MarkupNesting whole;
    whole.feed(source);
    if (whole.deepestTables() > MaxTableNesting)
        return QStringLiteral("Rapor şablonu çok derin iç içe geçmiş: en çok %1 tablo iç içe olabilir. "
                              "Şablonu sadeleştirin.")
            .arg(MaxTableNesting);
    if (whole.widestSpan() > MaxCellSpan)
        return QStringLiteral("Rapor şablonunda bir hücre en çok %1 sütun kaplayabilir (colspan). Şablonu düzeltin.")
            .arg(MaxCellSpan);
    if (whole.deepest() > MaxTemplateNesting)
        return QStringLiteral("Rapor şablonu çok derin iç içe geçmiş: en çok %1 düzey etiket iç içe olabilir. "
                              "Kapatılmamış etiketleri (<b>, <i>, <font> ...) kapatın.")
            .arg(MaxTemplateNesting);
    // A band's markup is repeated for every row: an element it leaves open would nest each row one
    // level deeper than the one before.
    QList<const TemplateNode*> bands;
    collectBands(parsed.body, &bands);
    collectBands(parsed.pageHeader, &bands);
    collectBands(parsed.pageFooter, &bands);
    for (const TemplateNode* band : std::as_const(bands)) {
        MarkupNesting rows;
        rows.feed(band->raw);
        rows.feed(band->raw);
        const int second = rows.depth();
        rows.feed(band->raw);
        if (rows.depth() > second || rows.tooDeep())
            return QStringLiteral("Rapor şablonunda \"%1\" bandının içinde kapatılmamış <%2> etiketi var: her satır "
                                  "bir öncekinin içine girer. Etiketi bandın içinde kapatın (</%2>).")
                .arg(band->dataset, rows.innermost());
    }
    return {};
}

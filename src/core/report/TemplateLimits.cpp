#include "TemplateLimits.h"
#include "ReportTemplate.h"
#include <QLocale>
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

// Elements that begin a block of their own: the text between two of them is laid out as one piece
// (a line break stays inside its block).
bool isBlockElement(const QString& tag)
{
    static const QStringList blocks{
        QStringLiteral("p"),     QStringLiteral("div"),   QStringLiteral("table"),      QStringLiteral("tr"),
        QStringLiteral("td"),    QStringLiteral("th"),    QStringLiteral("thead"),      QStringLiteral("tbody"),
        QStringLiteral("tfoot"), QStringLiteral("caption"), QStringLiteral("li"),       QStringLiteral("ul"),
        QStringLiteral("ol"),    QStringLiteral("dl"),    QStringLiteral("dt"),         QStringLiteral("dd"),
        QStringLiteral("h1"),    QStringLiteral("h2"),    QStringLiteral("h3"),         QStringLiteral("h4"),
        QStringLiteral("h5"),    QStringLiteral("h6"),    QStringLiteral("blockquote"), QStringLiteral("pre"),
        QStringLiteral("hr"),    QStringLiteral("body"),  QStringLiteral("html"),       QStringLiteral("center")};
    return blocks.contains(tag);
}

// Visits the tags of markup: name in lower case, whether it closes, its attributes' text, and how
// many characters of text stand between it and the tag before; comments, self-closed tags and the
// text of <style> and <script> are passed over. At the end it is called once more with no name for
// the text after the last tag. Stops when visit answers false.
void forEachTag(QStringView s, const std::function<bool(const QString&, bool, QStringView, qsizetype)>& visit)
{
    const qsizetype n = s.size();
    qsizetype text = 0, from = 0; // text counted so far, and where the text not yet counted begins
    qsizetype i = s.indexOf(QLatin1Char('<'));
    while (i >= 0 && i + 1 < n) {
        if (s.mid(i, 4) == QLatin1String("<!--")) {
            const qsizetype end = s.indexOf(QLatin1String("-->"), i + 4);
            text += i - from;
            if (end < 0) {
                from = n;
                break;
            }
            from = end + 3;
            i = s.indexOf(QLatin1Char('<'), from);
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
            break;
        text += i - from;
        from = gt + 1;
        const bool selfClosed = s.at(gt - 1) == QLatin1Char('/');
        if ((closing || !selfClosed) && !visit(tag, closing, s.mid(j, gt - j), text))
            return;
        if (closing || !selfClosed)
            text = 0;
        i = gt + 1;
        if (!closing && !selfClosed && (tag == QLatin1String("style") || tag == QLatin1String("script"))) {
            const qsizetype end = s.indexOf(QString(QStringLiteral("</") + tag), i, Qt::CaseInsensitive);
            if (end < 0) {
                from = n;
                break;
            }
            i = from = end;
            continue;
        }
        i = s.indexOf(QLatin1Char('<'), i);
    }
    visit(QString(), false, {}, text + n - from);
}

} // namespace

void MarkupNesting::popTo(qsizetype index)
{
    while (m_open.size() > index) {
        if (m_open.last() == QLatin1String("table")) {
            --m_tables;
            if (!m_grids.isEmpty()) {
                const Grid g = m_grids.takeLast();
                m_largestTable = std::max(m_largestTable, qint64(g.rows) * g.columns);
            }
        }
        m_open.removeLast();
    }
}

qint64 MarkupNesting::largestTable() const
{
    qint64 largest = m_largestTable;
    for (const Grid& g : m_grids) // tables never closed
        largest = std::max(largest, qint64(g.rows) * g.columns);
    return largest;
}

void MarkupNesting::cell(QStringView attributes)
{
    static const QRegularExpression spanRe(QStringLiteral("\\b(col|row)span\\s*=\\s*[\"']?\\s*(\\d+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    int spans[2] = {1, 1}; // columns, rows
    for (auto it = spanRe.globalMatch(attributes.toString()); it.hasNext();) {
        const auto m = it.next();
        const int value = m.capturedView(2).size() > 9 ? INT_MAX : m.capturedView(2).toInt();
        spans[m.capturedView(1).compare(QLatin1String("row"), Qt::CaseInsensitive) == 0] = std::max(1, value);
    }
    m_widestSpan = std::max(m_widestSpan, spans[0]);
    m_tallestSpan = std::max(m_tallestSpan, spans[1]);
    if (m_grids.isEmpty())
        return;
    Grid& g = m_grids.last();
    if (g.rows == 0) // a cell before any row begins one
        g.rows = 1;
    // Past the caps the template is refused: the cell is placed as far as they go.
    const int columns = std::min(spans[0], MaxCellSpan + 1), rows = std::min(spans[1], MaxCellSpan + 1);
    const int row = g.rows - 1;
    while (g.column < g.coveredUntil.size() && g.coveredUntil.at(g.column) > row)
        ++g.column;
    if (g.coveredUntil.size() < g.column + columns)
        g.coveredUntil.resize(g.column + columns, 0);
    for (int c = g.column; c < g.column + columns; ++c)
        g.coveredUntil[c] = row + rows;
    g.column += columns;
    g.columns = std::max(g.columns, g.column);
    if (rows > 1) {
        g.rowSpanCells += columns * rows;
        m_rowSpanCells = std::max(m_rowSpanCells, g.rowSpanCells);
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
    if (tag == QLatin1String("table")) {
        ++m_tables;
        m_grids.append(Grid());
    } else if (tag == QLatin1String("tr") && !m_grids.isEmpty()) {
        Grid& g = m_grids.last();
        ++g.rows;
        g.column = 0;
        g.rowSpanCells = 0;
    }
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
    forEachTag(html, [this](const QString& tag, bool closing, QStringView attributes, qsizetype text) {
        // A block's text runs on through inline elements up to the next block element.
        m_text += text;
        m_longestText = std::max(m_longestText, m_text);
        if (tag.isEmpty())
            return true;
        if (isBlockElement(tag))
            m_text = 0;
        if (closing) {
            close(tag);
            return !tooDeep();
        }
        open(tag);
        if (tag == QLatin1String("td") || tag == QLatin1String("th"))
            cell(attributes);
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
    const QLocale turkish(QLocale::Turkish);
    if (whole.widestSpan() > MaxCellSpan)
        return QStringLiteral("Rapor şablonunda bir hücre en çok %1 sütun kaplayabilir (colspan). Şablonu düzeltin.")
            .arg(MaxCellSpan);
    if (whole.tallestSpan() > MaxCellSpan)
        return QStringLiteral("Rapor şablonunda bir hücre en çok %1 satır kaplayabilir (rowspan). Şablonu düzeltin.")
            .arg(MaxCellSpan);
    if (whole.rowSpanCells() > MaxCellSpan)
        return QStringLiteral("Rapor şablonunda bir satırın birden çok satır kaplayan hücreleri birlikte en çok %1 hücre "
                              "kaplayabilir (colspan × rowspan). Şablonu düzeltin.")
            .arg(MaxCellSpan);
    if (whole.largestTable() > MaxTableCells)
        return QStringLiteral("Rapor şablonunda bir tablo en çok %1 hücre olabilir (birleşik hücreler kapladıkları kadar "
                              "sayılır). Tabloyu bölün.")
            .arg(turkish.toString(MaxTableCells));
    if (whole.longestText() > MaxTextRun)
        return QStringLiteral("Rapor şablonunda bir paragrafın ya da hücrenin metni en çok %1 karakter olabilir. "
                              "Uzun metni paragraflara bölün.")
            .arg(turkish.toString(MaxTextRun));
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

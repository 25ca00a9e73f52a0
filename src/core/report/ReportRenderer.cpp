#include "ReportRenderer.h"
#include "core/GridFilter.h"
#include "core/db/TurkishText.h"
#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <functional>

namespace {

// Stand-ins for the page number and count until a page is painted.
const QChar kPageMark(0xE000);
const QChar kPagesMark(0xE001);

const QLocale& turkish()
{
    static const QLocale l(QLocale::Turkish, QLocale::Turkey);
    return l;
}

// [DS."F"], [COUNT(DS)], [COUNT(DS."F")], [SUM(DS."F")], [LINE] ..., each with an optional :format=arg.
const QRegularExpression& tokenRe()
{
    static const QRegularExpression re(
        QStringLiteral("\\[\\s*(?:(COUNT|SUM)\\s*\\(\\s*([A-Za-z_]\\w*)\\s*(?:\\.\\s*\"([^\"\\]]*)\")?\\s*\\)"
                       "|([A-Za-z_]\\w*)\\s*\\.\\s*\"([^\"\\]]*)\""
                       "|(LINE|DATE|TIME|PAGES|PAGE))"
                       "\\s*(?::\\s*([A-Za-z]+)(?:\\s*=\\s*([^\\]]*?))?)?\\s*\\]"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

bool isNumericType(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// Dates arrive as QDate/QDateTime or, from SQLite, as ISO text.
QDateTime asDateTime(const QVariant& v, bool* hasTime)
{
    *hasTime = false;
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    if (v.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        *hasTime = dt.time() != QTime(0, 0);
        return dt;
    }
    if (v.metaType().id() != QMetaType::QString)
        return {};
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(?:[ T](\\d{2}:\\d{2}(?::\\d{2})?)(?:\\.\\d+)?)?$"));
    static const QRegularExpression dmy(QStringLiteral("^(\\d{2}\\.\\d{2}\\.\\d{4})(?: (\\d{2}:\\d{2}(?::\\d{2})?))?$"));
    const QString s = v.toString().trimmed();
    QDate d;
    QString time;
    if (const auto m = iso.match(s); m.hasMatch()) {
        d = QDate::fromString(m.captured(1), Qt::ISODate);
        time = m.captured(2);
    } else if (const auto m2 = dmy.match(s); m2.hasMatch()) {
        d = QDate::fromString(m2.captured(1), QStringLiteral("dd.MM.yyyy"));
        time = m2.captured(2);
    }
    if (!d.isValid())
        return {};
    QTime t(0, 0);
    if (!time.isEmpty())
        t = QTime::fromString(time, time.size() > 5 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
    *hasTime = t.isValid() && t != QTime(0, 0);
    return QDateTime(d, t.isValid() ? t : QTime(0, 0));
}

bool asNumber(const QVariant& v, double* d)
{
    if (v.isNull())
        return false;
    bool ok = false;
    if (isNumericType(v)) {
        *d = v.toDouble(&ok);
        return ok;
    }
    const QString s = v.toString().trimmed();
    *d = s.toDouble(&ok);
    if (!ok)
        *d = turkish().toDouble(s, &ok);
    return ok;
}

QString plainNumber(double d)
{
    if (std::fabs(d - std::round(d)) < 1e-9 && std::fabs(d) < 1e15)
        return QString::number(qint64(std::llround(d)));
    return turkish().toString(d, 'f', QLocale::FloatingPointShortest).remove(turkish().groupSeparator());
}

bool isTruthy(const QVariant& v)
{
    if (v.isNull())
        return false;
    double d = 0;
    if (asNumber(v, &d))
        return d != 0;
    const QString s = v.toString().trimmed();
    return !s.isEmpty() && s.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

ExportTable::Kind kindOfFormat(const QString& fmt)
{
    const QString f = fmt.toLower();
    if (f == QLatin1String("money"))
        return ExportTable::Kind::Money;
    if (f == QLatin1String("number") || f == QLatin1String("int"))
        return ExportTable::Kind::Number;
    if (f == QLatin1String("date"))
        return ExportTable::Kind::Date;
    if (f == QLatin1String("datetime"))
        return ExportTable::Kind::DateTime;
    return ExportTable::Kind::Text;
}

// Where each cell's content stands in a row of <td>/<th> cells: [from, to) per cell.
QList<std::pair<qsizetype, qsizetype>> cellSpans(QStringView html)
{
    QList<std::pair<qsizetype, qsizetype>> out;
    qsizetype at = 0;
    for (;;) {
        qsizetype open = html.indexOf(u"<t", at, Qt::CaseInsensitive);
        while (open >= 0 && open + 3 < html.size()
               && !((html[open + 2].toLower() == u'd' || html[open + 2].toLower() == u'h') && !html[open + 3].isLetterOrNumber()))
            open = html.indexOf(u"<t", open + 2, Qt::CaseInsensitive);
        if (open < 0 || open + 3 >= html.size())
            break;
        const qsizetype gt = html.indexOf(u'>', open);
        const qsizetype close = gt < 0 ? -1 : html.indexOf(u"</t", gt + 1, Qt::CaseInsensitive);
        if (close < 0)
            break;
        out.append({gt + 1, close});
        at = close + 3;
    }
    return out;
}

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

// A plain cell's text as the page shows it: blanks folded as HTML folds them, line breaks kept.
QString cellText(QStringView html)
{
    QString out;
    out.reserve(html.size());
    bool blank = false;
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html[i];
        if (c == u'<') { // the only markup a plain cell holds is a line break
            const qsizetype gt = html.indexOf(u'>', i);
            i = gt < 0 ? html.size() : gt;
            out += u'\n';
            blank = false;
            continue;
        }
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            blank = true;
            continue;
        }
        if (blank && !out.isEmpty() && out.back() != u'\n')
            out += u' ';
        blank = false;
        if (c == u'&') {
            const qsizetype semi = html.indexOf(u';', i);
            if (semi > i && semi - i <= 10)
                if (const QChar e = entity(html.mid(i + 1, semi - i - 1)); !e.isNull()) {
                    out += e;
                    i = semi;
                    continue;
                }
        }
        out += c;
    }
    return out;
}

// One <tr> of cells holding only text, fields and line breaks, with no field in a tag and no
// spanning cell.
bool isPlainRow(const TemplateNode& band)
{
    for (const TemplateNode& n : band.children)
        if (n.kind != TemplateNode::Kind::Text)
            return false;
    const QString row = band.raw.trimmed();
    static const QRegularExpression tr(QStringLiteral("<tr\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notBreak(QStringLiteral("<(?!br\\s*/?>)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tagsOnly(QStringLiteral("^(\\s*<[^>\\[]*>\\s*)*$"));
    static const QRegularExpression spanning(QStringLiteral("(col|row)span"), QRegularExpression::CaseInsensitiveOption);
    if (!row.startsWith(QLatin1String("<tr"), Qt::CaseInsensitive) || !row.endsWith(QLatin1String("</tr>"), Qt::CaseInsensitive)
        || row.count(tr) != 1)
        return false;
    const auto spans = cellSpans(row);
    if (spans.isEmpty())
        return false;
    QString tags;
    qsizetype at = 0;
    for (const auto& [from, to] : spans) {
        tags += QStringView(row).mid(at, from - at);
        if (QStringView(row).mid(from, to - from).toString().contains(notBreak))
            return false;
        at = to;
    }
    tags += QStringView(row).mid(at);
    return tagsOnly.match(tags).hasMatch() && !tags.contains(spanning);
}

class Renderer : public ReportBody {
public:
    Renderer(const ReportTemplate& tpl, const ReportRenderInput& in) : m_tpl(tpl), m_in(in) {}

    void run(RenderedReport* r)
    {
        r->page = m_tpl.page;
        m_firstBand = m_tpl.firstBand();
        if (m_firstBand)
            prepareBandColumns(*m_firstBand);
        // The first band at the top of the body streams; anything else is small enough to render now.
        int at = -1;
        for (int i = 0; i < m_tpl.body.size() && at < 0; ++i)
            if (m_tpl.body[i].kind == TemplateNode::Kind::Band)
                at = i;
        if (at < 0) {
            askAggregates();
            lead = nodes(m_tpl.body, {}, false);
        } else {
            m_stream = &m_tpl.body[at];
            askAggregates();
            lead = nodes(m_tpl.body.mid(0, at), {}, false);
            rows = bandRows(*m_stream);
            findTable();
            plainRows = inTable && m_stream == m_firstBand && isPlainRow(*m_stream);
            rowMarkup = m_stream->raw.trimmed();
            if (rows > 0)
                rowHtml(0); // the band's unknown fields are reported now, not when its rows are laid out
            tail = nodes(m_tpl.body.mid(at + 1), {}, false);
        }
        if (!m_tpl.pageHeader.isEmpty())
            r->headerHtml = m_tpl.styles + nodes(m_tpl.pageHeader, {}, true);
        if (!m_tpl.pageFooter.isEmpty())
            r->footerHtml = m_tpl.styles + nodes(m_tpl.pageFooter, {}, true);
        r->problems = m_problems;
    }

    QString rowHtml(int row) override
    {
        return m_stream ? nodes(m_stream->children, Ctx{m_stream->dataset, row}, false) : QString();
    }

    void readAhead(int first, int end) override
    {
        if (const ReportSource* src = m_stream ? quietSource(m_stream->dataset) : nullptr)
            src->readAhead(first, end);
    }

    void keepPlace(int row) override
    {
        if (const ReportSource* src = m_stream ? quietSource(m_stream->dataset) : nullptr)
            src->keepPlace(row);
    }

    ReportBandTable bandTable() override
    {
        ReportBandTable t;
        t.captions = m_captions;
        if (m_firstBand) {
            const int n = bandRows(*m_firstBand);
            for (int r = 0; r < n; ++r)
                addBandRow(Ctx{m_firstBand->dataset, r}, &t);
        }
        finishBandKinds(&t);
        return t;
    }

private:
    struct Ctx {
        QString band;   // dataset of the band being repeated
        int row = -1;
    };
    struct Cell {
        QList<TemplateNode> nodes;
        bool single = false;          // the cell is one field
        QString dataset, field, format;
    };

    void problem(const QString& p)
    {
        if (!m_seen.contains(p)) {
            m_seen.insert(p);
            m_problems << p;
        }
    }

    // The source of a dataset name (exact, then ignoring case); null when there is none.
    const ReportSource* quietSource(const QString& name) const
    {
        auto it = m_in.sources.constFind(name);
        if (it == m_in.sources.cend())
            for (auto i = m_in.sources.cbegin(); i != m_in.sources.cend(); ++i)
                if (i.key().compare(name, Qt::CaseInsensitive) == 0) {
                    it = i;
                    break;
                }
        return it != m_in.sources.cend() && !it.value().isNull() ? &it.value() : nullptr;
    }

    // The same, reporting a name that no dataset has.
    const ReportSource* source(const QString& name, bool* declared)
    {
        *declared = false;
        if (const ReportSource* src = quietSource(name))
            return src;
        *declared = !declaredFields(name).isEmpty();
        if (!*declared)
            problem(QStringLiteral("Bilinmeyen veri kümesi: %1").arg(name));
        return nullptr;
    }

    QStringList declaredFields(const QString& name) const
    {
        for (auto i = m_in.declaredFields.cbegin(); i != m_in.declaredFields.cend(); ++i)
            if (i.key().compare(name, Qt::CaseInsensitive) == 0)
                return i.value();
        return {};
    }

    // Column of a field in its source; -1 when it has no value (reported when plainly unknown).
    int column(const QString& ds, const QString& field, const ReportSource** src)
    {
        const QString key = ds.toLower() + QLatin1Char('\n') + field;
        bool declared = false;
        *src = source(ds, &declared);
        if (auto it = m_columns.constFind(key); it != m_columns.cend())
            return it.value();
        int col = -1;
        bool known = false;
        QStringList fields = declaredFields(ds);
        if (*src) {
            col = (*src)->fieldIndex(field);
            known = col >= 0;
            const QStringList present = (*src)->fieldNames();
            if (!present.isEmpty())
                fields = present;
        }
        if (!known && (*src || declared)) {
            for (const QString& f : fields)
                known = known || f.compare(field, Qt::CaseInsensitive) == 0;
            if (!known && !fields.isEmpty())
                problem(QStringLiteral("Bilinmeyen alan: %1.\"%2\"").arg(ds, field));
        }
        m_columns.insert(key, col);
        return col;
    }

    QVariant fieldValue(const QString& ds, const QString& field, const Ctx& ctx)
    {
        const ReportSource* src = nullptr;
        const int col = column(ds, field, &src);
        if (!src || col < 0)
            return {};
        const int row = ctx.band.compare(ds, Qt::CaseInsensitive) == 0 ? ctx.row : src->currentRow();
        return src->value(row, col);
    }

    QString format(const QVariant& v, const QString& fmt, const QString& arg, const QString& token)
    {
        bool known = true;
        const QString s = FormatReportValue(v, fmt, arg, &known);
        if (!known)
            problem(QStringLiteral("Bilinmeyen biçim: %1 (%2)").arg(fmt, token));
        return s;
    }

    static QString aggregateKey(const QString& ds, bool sum, const QString& field)
    {
        return ds.toLower() + (sum ? QStringLiteral("\nSUM\n") : QStringLiteral("\nCOUNT\n")) + field.toLower();
    }

    // Every SUM and COUNT of a field in the template, asked of its dataset in one statement where
    // the dataset can answer it (a query whose rows are not at hand), so that the totals do not read
    // the rows; the row count comes with them.
    void askAggregates()
    {
        QMap<QString, QList<std::pair<bool, QString>>> wanted; // by dataset: (sum, field)
        std::function<void(const QList<TemplateNode>&)> walk = [&](const QList<TemplateNode>& list) {
            for (const TemplateNode& n : list) {
                if (n.kind == TemplateNode::Kind::Text)
                    for (auto it = tokenRe().globalMatch(n.text); it.hasNext();) {
                        const auto m = it.next();
                        if (!m.captured(1).isEmpty() && !m.captured(3).isEmpty())
                            wanted[m.captured(2)] << std::pair{m.captured(1).compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0,
                                                               m.captured(3)};
                    }
                walk(n.children);
            }
        };
        walk(m_tpl.pageHeader);
        walk(m_tpl.body);
        walk(m_tpl.pageFooter);
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            const ReportSource* src = quietSource(it.key());
            if (!src)
                continue;
            const QStringList fields = src->fieldNames();
            QStringList exprs{QStringLiteral("COUNT(*)")};
            QStringList keys{QString()};
            for (const auto& [sum, field] : it.value()) {
                const QString key = aggregateKey(it.key(), sum, field);
                const int col = src->fieldIndex(field);
                if (col < 0 || keys.contains(key))
                    continue;
                const QString quoted = GridQuoteField(fields[col]);
                exprs << (sum ? QStringLiteral("SUM(%1)").arg(quoted) : QStringLiteral("COUNT(NULLIF(LTRIM(RTRIM(%1)), ''))").arg(quoted));
                keys << key;
            }
            const QVariantList values = src->aggregate(exprs);
            for (int i = 1; i < values.size(); ++i)
                m_aggregates.insert(keys[i], keys[i].contains(QStringLiteral("\nSUM\n")) ? QVariant(values[i].toDouble())
                                                                                         : QVariant(values[i].toInt()));
        }
    }

    QString aggregate(const QRegularExpressionMatch& m, const Ctx& ctx)
    {
        const bool sum = m.captured(1).compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0;
        const QString ds = m.captured(2), field = m.captured(3);
        Q_UNUSED(ctx);
        if (sum && field.isEmpty()) {
            problem(QStringLiteral("SUM bir alan ister: %1").arg(m.captured(0)));
            return {};
        }
        if (auto asked = m_aggregates.constFind(aggregateKey(ds, sum, field)); asked != m_aggregates.cend())
            return format(asked.value(), m.captured(7), m.captured(8), m.captured(0));
        bool declared = false;
        const ReportSource* src = source(ds, &declared);
        int col = -1;
        if (!field.isEmpty())
            col = column(ds, field, &src);
        const int rows = src ? src->rowCount() : 0;
        if (!sum && field.isEmpty())
            return format(rows, m.captured(7), m.captured(8), m.captured(0));
        double total = 0;
        int count = 0;
        for (int r = 0; src && col >= 0 && r < rows; ++r) {
            const QVariant v = src->value(r, col);
            double d = 0;
            if (sum && asNumber(v, &d))
                total += d;
            if (!sum && !v.isNull() && !v.toString().trimmed().isEmpty())
                ++count;
        }
        return format(sum ? QVariant(total) : QVariant(count), m.captured(7), m.captured(8), m.captured(0));
    }

    QString token(const QRegularExpressionMatch& m, const Ctx& ctx, bool pageTokens)
    {
        if (!m.captured(1).isEmpty())
            return aggregate(m, ctx);
        if (!m.captured(4).isEmpty()) {
            const QVariant v = fieldValue(m.captured(4), m.captured(5), ctx);
            QString s = format(v, m.captured(7), m.captured(8), m.captured(0)).toHtmlEscaped();
            s.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
            s.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
            return s;
        }
        const QString kw = m.captured(6).toUpper();
        if (kw == QLatin1String("LINE"))
            return ctx.row >= 0 ? QString::number(ctx.row + 1) : QString();
        if (kw == QLatin1String("DATE"))
            return format(m_in.now.date(), m.captured(7).isEmpty() ? QStringLiteral("date") : m.captured(7),
                          m.captured(8), m.captured(0));
        if (kw == QLatin1String("TIME"))
            return m_in.now.time().toString(QStringLiteral("HH:mm"));
        if (!pageTokens) {
            problem(QStringLiteral("%1 yalnız sayfa başlığında ve sayfa altında kullanılabilir").arg(m.captured(0)));
            return {};
        }
        return QString(kw == QLatin1String("PAGE") ? kPageMark : kPagesMark);
    }

    QString text(const QString& markup, const Ctx& ctx, bool pageTokens)
    {
        QString out;
        qsizetype last = 0;
        for (auto it = tokenRe().globalMatch(markup); it.hasNext();) {
            const auto m = it.next();
            out += QStringView(markup).mid(last, m.capturedStart() - last);
            out += token(m, ctx, pageTokens);
            last = m.capturedEnd();
        }
        out += QStringView(markup).mid(last);
        return out;
    }

    bool test(const TemplateNode& n, const Ctx& ctx)
    {
        const QVariant v = fieldValue(n.dataset, n.field, ctx);
        switch (n.test) {
        case TemplateNode::Test::NotEmpty:
            return isTruthy(v);
        case TemplateNode::Test::Equal:
            return v.toString().trimmed() == n.literal;
        case TemplateNode::Test::NotEqual:
            return v.toString().trimmed() != n.literal;
        }
        return false;
    }

    QString nodes(const QList<TemplateNode>& list, const Ctx& ctx, bool pageTokens)
    {
        QString out;
        for (const TemplateNode& n : list) {
            switch (n.kind) {
            case TemplateNode::Kind::Text:
                out += text(n.text, ctx, pageTokens);
                break;
            case TemplateNode::Kind::If:
                if (test(n, ctx))
                    out += nodes(n.children, ctx, pageTokens);
                break;
            case TemplateNode::Kind::Band: {
                const int n_rows = bandRows(n);
                for (int r = 0; r < n_rows; ++r)
                    out += nodes(n.children, Ctx{n.dataset, r}, pageTokens);
                break;
            }
            }
        }
        return out;
    }

    int bandRows(const TemplateNode& band)
    {
        bool declared = false;
        const ReportSource* src = source(band.dataset, &declared);
        const int n = src ? src->rowCount() : 0;
        return m_in.maxBandRows >= 0 ? std::min(n, m_in.maxBandRows) : n;
    }

    // Whether the streamed rows are rows of a table that lead opens and leaves open; if so, what a
    // later page repeats of it.
    void findTable()
    {
        static const QRegularExpression tag(QStringLiteral("<(/?)table\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression tr(QStringLiteral("<tr\\b"), QRegularExpression::CaseInsensitiveOption);
        if (!m_stream->raw.trimmed().startsWith(QLatin1String("<tr"), Qt::CaseInsensitive))
            return;
        QList<qsizetype> open;
        int opened = 0;
        QList<int> openedBefore;
        for (auto it = tag.globalMatch(lead); it.hasNext();) {
            const auto m = it.next();
            if (m.captured(1).isEmpty()) {
                open << m.capturedStart();
                openedBefore << opened++;
            } else if (!open.isEmpty()) {
                open.removeLast();
                openedBefore.removeLast();
            }
        }
        if (open.isEmpty())
            return;
        inTable = true;
        tablesBefore = openedBefore.last();
        const QString table = lead.mid(open.last());
        tableLead = m_tpl.styles + table;
        for (auto it = tr.globalMatch(table); it.hasNext(); it.next())
            ++headerRows;
    }

    // The first band's cells: <td>/<th> cells of its markup, or else each field it names.
    void prepareBandColumns(const TemplateNode& band)
    {
        static const QRegularExpression cellRe(QStringLiteral("<t([dh])\\b[^>]*>(.*?)</t\\1>"),
                                               QRegularExpression::CaseInsensitiveOption
                                                   | QRegularExpression::DotMatchesEverythingOption);
        QStringList markups;
        for (auto it = cellRe.globalMatch(band.raw); it.hasNext();)
            markups << it.next().captured(2);
        const bool fromCells = !markups.isEmpty();
        if (!fromCells)
            for (auto it = tokenRe().globalMatch(band.raw); it.hasNext();) {
                const auto m = it.next();
                if (!m.captured(4).isEmpty())
                    markups << m.captured(0);
            }
        for (int i = 0; i < markups.size(); ++i) {
            Cell c;
            ReportTemplate part;
            QString err;
            if (ParseReportTemplate(markups[i], &part, &err))
                c.nodes = part.body;
            else
                c.nodes = {TemplateNode{TemplateNode::Kind::Text, markups[i]}};
            const QString bare = ReportHtmlToText(markups[i]);
            const auto m = tokenRe().match(bare);
            if (m.hasMatch() && m.capturedLength() == bare.size() && !m.captured(4).isEmpty()) {
                c.single = true;
                c.dataset = m.captured(4);
                c.field = m.captured(5);
                c.format = m.captured(7);
            }
            QString caption = fromCells ? ReportHtmlToText(text(band.captions.value(i), {}, false)) : QString();
            if (caption.isEmpty())
                caption = c.single ? c.field : QStringLiteral("Sütun %1").arg(i + 1);
            m_captions << caption;
            m_cells << c;
        }
    }

    void addBandRow(const Ctx& ctx, ReportBandTable* band)
    {
        QVariantList values;
        QStringList texts;
        for (const Cell& c : m_cells) {
            const QString shown = ReportHtmlToText(nodes(c.nodes, ctx, false));
            texts << shown;
            QVariant v = shown;
            if (c.single) {
                const QVariant raw = fieldValue(c.dataset, c.field, ctx);
                const ExportTable::Kind k = kindOfFormat(c.format);
                bool hasTime = false;
                double d = 0;
                if (raw.isNull())
                    v = QVariant();
                else if ((k == ExportTable::Kind::Money || k == ExportTable::Kind::Number) && asNumber(raw, &d))
                    v = d;
                else if (c.format.isEmpty() && isNumericType(raw))
                    v = raw;
                else if ((k == ExportTable::Kind::Date || k == ExportTable::Kind::DateTime || c.format.isEmpty())
                         && asDateTime(raw, &hasTime).isValid())
                    v = k == ExportTable::Kind::DateTime || hasTime ? QVariant(asDateTime(raw, &hasTime))
                                                                      : QVariant(asDateTime(raw, &hasTime).date());
            }
            values << v;
        }
        band->values << values;
        band->texts << texts;
    }

    // A column is typed when every value in it is of one kind; otherwise it is text.
    void finishBandKinds(ReportBandTable* band)
    {
        for (int c = 0; c < m_cells.size(); ++c) {
            ExportTable::Kind kind = ExportTable::Kind::Text;
            bool first = true, mixed = false;
            for (const QVariantList& row : std::as_const(band->values)) {
                const QVariant& v = row[c];
                if (v.isNull())
                    continue;
                ExportTable::Kind k = ExportTable::Kind::Text;
                if (isNumericType(v))
                    k = kindOfFormat(m_cells[c].format) == ExportTable::Kind::Money ? ExportTable::Kind::Money
                                                                                   : ExportTable::Kind::Number;
                else if (v.metaType().id() == QMetaType::QDate)
                    k = ExportTable::Kind::Date;
                else if (v.metaType().id() == QMetaType::QDateTime)
                    k = ExportTable::Kind::DateTime;
                if (first)
                    kind = k;
                else if (k != kind)
                    mixed = true;
                first = false;
            }
            if (mixed) {
                kind = ExportTable::Kind::Text;
                for (int r = 0; r < band->values.size(); ++r)
                    band->values[r][c] = band->texts[r][c];
            }
            band->kinds << kind;
        }
    }

    const ReportTemplate m_tpl;
    const ReportRenderInput m_in;
    QStringList m_problems;
    QSet<QString> m_seen;
    QHash<QString, int> m_columns;
    QHash<QString, QVariant> m_aggregates; // SUM and COUNT of a field answered by the database
    const TemplateNode* m_firstBand = nullptr;
    const TemplateNode* m_stream = nullptr;
    QList<Cell> m_cells;
    QStringList m_captions;
};

} // namespace

RenderedReport RenderReport(const ReportTemplate& tpl, const ReportRenderInput& input)
{
    RenderedReport r;
    auto body = std::make_shared<Renderer>(tpl, input);
    body->run(&r);
    r.body = body;
    return r;
}

QString RenderedReport::bodyHtml() const
{
    if (!body)
        return {};
    QString html = body->lead;
    for (int i = 0; i < body->rows; ++i)
        html += body->rowHtml(i);
    return html + body->tail;
}

QStringList ReportBody::rowCells(int row)
{
    const QString html = rowHtml(row);
    QStringList cells;
    for (const auto& [from, to] : cellSpans(html))
        cells << cellText(QStringView(html).mid(from, to - from));
    return cells;
}

QString ReportBody::emptyRow(int lines) const
{
    // A blank on every line: an empty cell loses its alignment in the layout.
    const QString blank = QStringList(std::max(1, lines), QStringLiteral("&nbsp;")).join(QStringLiteral("<br/>"));
    QString html;
    qsizetype at = 0;
    for (const auto& [from, to] : cellSpans(rowMarkup)) {
        html += QStringView(rowMarkup).mid(at, from - at);
        html += blank;
        at = to;
    }
    html += QStringView(rowMarkup).mid(at);
    return html;
}

ReportBandTable RenderedReport::band() const { return body ? body->bandTable() : ReportBandTable(); }

QString FillPageNumbers(const QString& html, int page, int pages)
{
    QString s = html;
    s.replace(kPageMark, QString::number(page));
    s.replace(kPagesMark, pages < 0 ? QStringLiteral("…") : QString::number(pages));
    return s;
}

QString FormatReportValue(const QVariant& value, const QString& format, const QString& arg, bool* known)
{
    if (known)
        *known = true;
    const QString f = format.toLower();
    if (f.isEmpty() || f == QLatin1String("text") || f == QLatin1String("upper")) {
        if (value.isNull())
            return {};
        QString s;
        bool hasTime = false;
        if (f == QLatin1String("text"))
            s = value.toString();
        else if (const QDateTime dt = asDateTime(value, &hasTime); dt.isValid())
            s = dt.toString(hasTime ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy"));
        else if (value.metaType().id() == QMetaType::Bool)
            s = value.toBool() ? QStringLiteral("Evet") : QStringLiteral("Hayır");
        else if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
            s = plainNumber(value.toDouble());
        else
            s = value.toString();
        return f == QLatin1String("upper") ? trUpper(s) : s;
    }
    if (f == QLatin1String("money") || f == QLatin1String("number") || f == QLatin1String("int")) {
        double d = 0;
        if (!asNumber(value, &d))
            return value.toString();
        if (f == QLatin1String("int"))
            return QString::number(qint64(std::llround(d)));
        int decimals = 2;
        if (f == QLatin1String("number") && !arg.isEmpty()) {
            bool ok = false;
            const int n = arg.trimmed().toInt(&ok);
            if (ok && n >= 0 && n <= 10)
                decimals = n;
        }
        // Rounding first keeps -0,00 away.
        const double p = std::pow(10.0, decimals);
        d = std::round(d * p) / p;
        if (d == 0)
            d = 0;
        return turkish().toString(d, 'f', decimals);
    }
    if (f == QLatin1String("date") || f == QLatin1String("datetime") || f == QLatin1String("time")) {
        bool hasTime = false;
        const QDateTime dt = asDateTime(value, &hasTime);
        if (!dt.isValid()) {
            if (f == QLatin1String("time") && value.metaType().id() == QMetaType::QTime)
                return value.toTime().toString(QStringLiteral("HH:mm"));
            return value.toString();
        }
        if (f == QLatin1String("time"))
            return dt.time().toString(QStringLiteral("HH:mm"));
        if (f == QLatin1String("datetime"))
            return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        return turkish().toString(dt.date(), arg.trimmed().isEmpty() ? QStringLiteral("dd.MM.yyyy") : arg.trimmed());
    }
    if (f == QLatin1String("flag")) {
        if (value.isNull())
            return {};
        return isTruthy(value) ? QStringLiteral("Evet") : QStringLiteral("Hayır");
    }
    if (known)
        *known = false;
    return FormatReportValue(value);
}

/*
 * Fills a report template with dataset values, giving the HTML of the header, the body and the
 * footer. Renderer compiles the template's nodes once and resolves each token's dataset column the
 * first time it is filled in. run writes everything before the first body band into lead and
 * everything after it into tail, while rowHtml fills the band's rows one at a time so a page
 * cutter can stream them. Plain table rows also get per-cell programs for rowCells, and the first
 * band yields a typed table for exports through bandTable. Each problem is collected once, and
 * page tokens become marker characters that FillPageNumbers replaces when a page is painted.
 */
#include "ReportRenderer.h"
#include "CompiledMarkup.h"
#include "ReportValues.h"
#include "core/GridFilter.h"
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <functional>

namespace {

// Stand-ins for the page number and count until a page is painted.
const QChar kPageMark(0xE000);
const QChar kPagesMark(0xE001);

// Where each cell's content stands in a row of <td>/<th> cells: [from, to) per cell.
QList<std::pair<qsizetype, qsizetype>> cellSpans(QStringView html)
{
    QList<std::pair<qsizetype, qsizetype>> out;
    qsizetype at = 0;
    for (;;) {
        // Only "<t" followed by d or h and then a character that is neither a letter nor a digit
        // opens a cell, so <tr, <table and <tbody are passed over.
        qsizetype open = html.indexOf(u"<t", at, Qt::CaseInsensitive);
        while (open >= 0 && open + 3 < html.size()
               && !((html[open + 2].toLower() == u'd' || html[open + 2].toLower() == u'h') && !html[open + 3].isLetterOrNumber()))
            open = html.indexOf(u"<t", open + 2, Qt::CaseInsensitive);
        if (open < 0 || open + 3 >= html.size())
            break;
        // A cell's content runs from just after the first '>' of its opening tag to the next
        // closing tag starting with "</t". In "<tr><td>A</td><th x>B</th></tr>" the spans are
        // those of A and B.
        const qsizetype gt = html.indexOf(u'>', open);
        const qsizetype close = gt < 0 ? -1 : html.indexOf(u"</t", gt + 1, Qt::CaseInsensitive);
        if (close < 0)
            break;
        out.append({gt + 1, close});
        // The search goes on after "</t", so the rest of that closing tag is skipped with the text
        // between cells.
        at = close + 3;
    }
    return out;
}

// One <tr> of cells holding only text, fields and line breaks, with no field in a tag and no
// spanning cell.
bool isPlainRow(const TemplateNode& band)
{
    // An If or a nested band in the row means its cells are not plain text with fields.
    for (const TemplateNode& n : band.children)
        if (n.kind != TemplateNode::Kind::Text)
            return false;
    const QString row = band.raw.trimmed();
    static const QRegularExpression tr(QStringLiteral("<tr\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression notBreak(QStringLiteral("<(?!br\\s*/?>)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tagsOnly(QStringLiteral("^(\\s*<[^>\\[]*>\\s*)*$"));
    static const QRegularExpression spanning(QStringLiteral("(col|row)span"), QRegularExpression::CaseInsensitiveOption);
    // The trimmed markup must be exactly one <tr> element, from its opening tag to its closing
    // one.
    if (!row.startsWith(QLatin1String("<tr"), Qt::CaseInsensitive) || !row.endsWith(QLatin1String("</tr>"), Qt::CaseInsensitive)
        || row.count(tr) != 1)
        return false;
    const auto spans = cellSpans(row);
    if (spans.isEmpty())
        return false;
    QString tags;
    qsizetype at = 0;
    // Cell contents may hold no tag but a line break (<br>, <br/> or <br />), while everything
    // between the cells is gathered to be checked as a whole.
    for (const auto& [from, to] : spans) {
        tags += QStringView(row).mid(at, from - at);
        if (QStringView(row).mid(from, to - from).toString().contains(notBreak))
            return false;
        at = to;
    }
    tags += QStringView(row).mid(at);
    // Outside the cells only tags and whitespace may stand, no tag may hold '[', and no cell may
    // span rows or columns. "<tr><td>Ali</td><td>a<br/>b</td></tr>" passes, while
    // "<tr><td><b>Ali</b></td></tr>" fails on the <b>.
    return tagsOnly.match(tags).hasMatch() && !tags.contains(spanning);
}

// A template node with its markup's tokens found once.
struct Node {
    TemplateNode::Kind kind = TemplateNode::Kind::Text;
    CompiledMarkup text;       // Text
    QString dataset;           // Band, If
    int field = -1;            // If: its field, as a token
    TemplateNode::Test test = TemplateNode::Test::NotEmpty;
    QString literal;
    QList<Node> children;
};

// Also the ReportBody the RenderedReport keeps, so rows rendered long after run share the same
// tokens, column cache and problem list.
class Renderer : public ReportBody {
public:
    // All three lists compile with no band dataset, so only tokens inside a Band node read that
    // band's row.
    Renderer(const ReportTemplate& tpl, const ReportRenderInput& in) : m_tpl(tpl), m_in(in)
    {
        m_header = compile(m_tpl.pageHeader, QString());
        m_body = compile(m_tpl.body, QString());
        m_footer = compile(m_tpl.pageFooter, QString());
    }

    // The order matters. Only the named fields are read, and only after readOnlyFieldsNamed has
    // run. Aggregates are asked for before any text is filled in, so totals in lead already have
    // the database's answers. lead is written before findTable scans it.
    void run(RenderedReport* r)
    {
        r->page = m_tpl.page;
        readOnlyFieldsNamed();
        m_firstBand = m_tpl.firstBand();
        if (m_firstBand)
            prepareBandColumns(*m_firstBand);
        // The first band at the top of the body streams; anything else is small enough to render now.
        int at = -1;
        // Only a band at the top level of the body streams; bands inside an If are rendered in
        // place with everything else.
        for (int i = 0; i < m_body.size() && at < 0; ++i)
            if (m_body[i].kind == TemplateNode::Kind::Band)
                at = i;
        askAggregates();
        if (at < 0) {
            nodes(m_body, 0, m_body.size(), {}, false, &lead);
        } else {
            m_stream = &m_body[at];
            const TemplateNode& band = m_tpl.body[at];
            nodes(m_body, 0, at, {}, false, &lead);
            rows = bandRows(m_stream->dataset);
            findTable(band);
            // Rows are plain only when the streamed band is the template's first band, its rows
            // sit inside an open table, and its markup passes isPlainRow.
            plainRows = inTable && &band == m_firstBand && isPlainRow(band);
            rowMarkup = band.raw.trimmed();
            if (plainRows)
                compileCells();
            if (rows > 0)
                rowHtml(0); // the band's unknown fields are reported now, not when its rows are laid out
            nodes(m_body, at + 1, m_body.size(), {}, false, &tail);
        }
        // The header and footer start with the template's styles, and they alone may hold page
        // tokens.
        if (!m_header.isEmpty())
            nodes(m_header, 0, m_header.size(), {}, true, &(r->headerHtml = m_tpl.styles));
        if (!m_footer.isEmpty())
            nodes(m_footer, 0, m_footer.size(), {}, true, &(r->footerHtml = m_tpl.styles));
        // Only what run found is copied here; problems found while rows are rendered later come
        // through problemsSoFar.
        r->problems = problems;
    }

    // Without a streamed band there is no row to fill in, and the result is empty.
    QString rowHtml(int row) override
    {
        QString out;
        if (m_stream)
            nodes(m_stream->children, 0, m_stream->children.size(), Ctx{row}, false, &out);
        return out;
    }

    // Without cell programs, the row's HTML is rendered and split back into cells by the base
    // class. With them, each field is formatted and cut as a value, never written as HTML, and any
    // other token goes in as markup. Markup that CellText refuses sends the whole row back to the
    // base class.
    QStringList rowCells(int row) override
    {
        if (m_cells.isEmpty())
            return ReportBody::rowCells(row);
        QStringList cells;
        cells.reserve(m_cells.size());
        CellText text;
        for (const CellProgram& cell : std::as_const(m_cells)) {
            for (const CellPart& part : cell) {
                text.add(part.units);
                if (part.token < 0)
                    continue;
                TemplateToken& t = m_tokens[part.token];
                if (t.kind == TemplateToken::Kind::Field)
                    text.addValue(cut(t.format.apply(fieldValue(part.token, Ctx{row})), t));
                else if (!text.addMarkup(token(part.token, Ctx{row}, false)))
                    return ReportBody::rowCells(row); // markup made at print time: read as written
            }
            cells << text.take();
        }
        return cells;
    }

    // Passed to the streamed band's source when it has one, so it can fetch rows [first, end)
    // ahead of rowHtml.
    void readAhead(int first, int end) override
    {
        if (const ReportSource* src = m_stream ? quietSource(m_stream->dataset) : nullptr)
            src->readAhead(first, end);
    }

    // Passed to the streamed band's source, marking row as where the next chunk starts.
    void keepPlace(int row) override
    {
        if (const ReportSource* src = m_stream ? quietSource(m_stream->dataset) : nullptr)
            src->keepPlace(row);
    }

    // Goes through every row of the first band, whether or not it streams, capped by bandRows like
    // the body.
    ReportBandTable bandTable() override
    {
        ReportBandTable t;
        t.captions = m_captions;
        if (m_firstBand) {
            const int n = bandRows(m_firstBand->dataset);
            for (int r = 0; r < n; ++r)
                addBandRow(Ctx{r}, &t);
        }
        finishBandKinds(&t);
        return t;
    }

private:
    // The row of the band being repeated; a field of the band's own dataset reads it.
    struct Ctx {
        // -1 stands for outside any band: a line-number token prints nothing there.
        int row = -1;
    };
    // A token as it reads its dataset, found when it is first filled in.
    struct Resolved {
        bool done = false;
        bool ownBand = false;          // a field of the band it stands in
        const ReportSource* src = nullptr;
        int column = -1;
        bool cached = false;           // an aggregate, filled in once
        QString text;
    };
    struct Cell {
        QList<Node> nodes;
        // Index into m_tokens of a copy of the cell's only field token, which gives the cell a
        // typed value.
        int single = -1;               // the cell is this one field token
    };
    // A plain row's cell: literal text read once, and the tokens between.
    struct CellPart {
        CellText::Units units;
        int token = -1;
    };
    using CellProgram = QList<CellPart>;

    // band is the dataset of the band around these nodes: a Band passes its own dataset to its
    // children, while Text and If pass theirs on. An If's field becomes a token of its own through
    // addField.
    QList<Node> compile(const QList<TemplateNode>& list, const QString& band)
    {
        QList<Node> out;
        for (const TemplateNode& n : list) {
            Node c;
            c.kind = n.kind;
            c.dataset = n.dataset;
            c.test = n.test;
            c.literal = n.literal;
            if (n.kind == TemplateNode::Kind::Text) {
                c.text = compileText(n.text, band);
            } else if (n.kind == TemplateNode::Kind::If) {
                c.field = addField(n.dataset, n.field, band);
                c.children = compile(n.children, band);
            } else {
                c.children = compile(n.children, n.dataset);
            }
            out << c;
        }
        return out;
    }

    // CompileMarkup appends the markup's tokens to m_tokens, and a Resolved is added for each new
    // one, so both lists stay the same length and indexed alike.
    CompiledMarkup compileText(const QString& markup, const QString& band)
    {
        const qsizetype first = m_tokens.size();
        CompiledMarkup m = CompileMarkup(markup, &m_tokens);
        for (qsizetype i = first; i < m_tokens.size(); ++i) {
            Resolved r;
            // A token belongs to the band when its dataset names the band's dataset, ignoring
            // case.
            r.ownBand = !band.isEmpty() && band.compare(m_tokens[i].dataset, Qt::CaseInsensitive) == 0;
            m_resolved << r;
        }
        return m;
    }

    // Registers the field as a token with a Resolved of its own and returns its index.
    int addField(const QString& ds, const QString& field, const QString& band)
    {
        TemplateToken t;
        t.dataset = ds;
        t.field = field;
        m_tokens << t;
        Resolved r;
        r.ownBand = !band.isEmpty() && band.compare(ds, Qt::CaseInsensitive) == 0;
        m_resolved << r;
        return int(m_tokens.size()) - 1;
    }

    // A query read a stretch at a time reads the fields the template names, not all of its own.
    void readOnlyFieldsNamed()
    {
        QHash<const ReportSource*, QStringList> named;
        for (const TemplateToken& t : std::as_const(m_tokens))
            if (!t.field.isEmpty())
                if (const ReportSource* src = quietSource(t.dataset); src && !named[src].contains(t.field))
                    named[src] << t.field;
        for (auto it = named.cbegin(); it != named.cend(); ++it)
            it.key()->readFields(it.value());
    }

    // A message already seen is not added again, so one problem in a thousand rows shows once.
    void problem(const QString& p)
    {
        if (!m_seen.contains(p)) {
            m_seen.insert(p);
            problems << p;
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
        // A field counts as known when its name matches one of the source's field names, or else
        // the declared ones, ignoring case. Such a match reports no problem even when fieldIndex
        // found no column.
        if (!known && (*src || declared)) {
            for (const QString& f : fields)
                known = known || f.compare(field, Qt::CaseInsensitive) == 0;
            if (!known && !fields.isEmpty())
                problem(QStringLiteral("Bilinmeyen alan: %1.\"%2\"").arg(ds, field));
        }
        m_columns.insert(key, col);
        return col;
    }

    // The column is looked up the first time the token is filled in. Band fields read the band's
    // row; fields of any other dataset read their source's current row.
    QVariant fieldValue(int token, const Ctx& ctx)
    {
        Resolved& r = m_resolved[token];
        if (!r.done) {
            r.column = column(m_tokens[token].dataset, m_tokens[token].field, &r.src);
            r.done = true;
        }
        if (!r.src || r.column < 0)
            return {};
        return r.src->value(r.ownBand ? ctx.row : r.src->currentRow(), r.column);
    }

    // An unknown format is reported and still applied.
    QString format(const QVariant& v, const TemplateToken& t)
    {
        if (!t.format.isKnown())
            problem(QStringLiteral("Bilinmeyen biçim: %1 (%2)").arg(t.formatName, t.written));
        return t.format.apply(v);
    }

    // A field's value as printed: its beginning when it is longer than MaxFieldText.
    QString cut(QString s, const TemplateToken& t)
    {
        if (s.size() <= MaxFieldText)
            return s;
        problem(QStringLiteral("%1 alanının bir değeri %2 karakterden uzun: ilk %2 karakteri basıldı")
                    .arg(t.written, QLocale(QLocale::Turkish).toString(MaxFieldText)));
        s.truncate(MaxFieldText);
        if (s.back().isHighSurrogate())
            s.chop(1);
        return s + QChar(0x2026);
    }

    // Dataset and field are lowercased, so tokens that differ only in case share one answer.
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
        std::function<void(const QList<Node>&)> walk = [&](const QList<Node>& list) {
            for (const Node& n : list) {
                if (n.kind == TemplateNode::Kind::Text)
                    for (const CompiledMarkup::Piece& p : n.text.pieces) {
                        const TemplateToken* t = p.token >= 0 ? &m_tokens[p.token] : nullptr;
                        if (t && (t->kind == TemplateToken::Kind::Sum || t->kind == TemplateToken::Kind::Count) && !t->field.isEmpty())
                            wanted[t->dataset] << std::pair{t->kind == TemplateToken::Kind::Sum, t->field};
                    }
                walk(n.children);
            }
        };
        walk(m_header);
        walk(m_body);
        walk(m_footer);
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
                // A field the source lacks, or a kind and field already asked for, adds no
                // expression.
                if (col < 0 || keys.contains(key))
                    continue;
                const QString quoted = GridQuoteField(fields[col]);
                // COUNT counts values that are not blank after trimming, as the row scan in
                // aggregate does.
                exprs << (sum ? QStringLiteral("SUM(%1)").arg(quoted) : QStringLiteral("COUNT(NULLIF(LTRIM(RTRIM(%1)), ''))").arg(quoted));
                keys << key;
            }
            const QVariantList values = src->aggregate(exprs);
            // Position 0 is COUNT(*), whose key is empty, so storing starts at 1. When fewer
            // answers come back than were asked for, the rest are left for aggregate to count from
            // the rows.
            for (int i = 1; i < values.size(); ++i)
                m_aggregates.insert(keys[i], keys[i].contains(QStringLiteral("\nSUM\n")) ? QVariant(values[i].toDouble())
                                                                                         : QVariant(values[i].toInt()));
        }
    }

    // A database answer comes first; otherwise the rows are scanned once and the formatted text
    // cached on the token. COUNT without a field is the row count. COUNT of a field skips null and
    // blank values, so "a", " " and null give 1. SUM adds only values ReportValueAsNumber reads as
    // numbers.
    QString aggregate(int token)
    {
        const TemplateToken& t = m_tokens[token];
        const bool sum = t.kind == TemplateToken::Kind::Sum;
        // SUM needs a field, so without one it reports a problem and prints nothing.
        if (sum && t.field.isEmpty()) {
            problem(QStringLiteral("SUM bir alan ister: %1").arg(t.written));
            return {};
        }
        if (auto asked = m_aggregates.constFind(aggregateKey(t.dataset, sum, t.field)); asked != m_aggregates.cend())
            return format(asked.value(), t);
        // The rows do not change while the report lives: they are gone through once.
        Resolved& r = m_resolved[token];
        if (r.cached)
            return r.text;
        bool declared = false;
        const ReportSource* src = source(t.dataset, &declared);
        int col = -1;
        if (!t.field.isEmpty())
            col = column(t.dataset, t.field, &src);
        const int rows = src ? src->rowCount() : 0;
        QVariant value = rows;
        if (sum || !t.field.isEmpty()) {
            double total = 0;
            int count = 0;
            for (int row = 0; src && col >= 0 && row < rows; ++row) {
                const QVariant v = src->value(row, col);
                double d = 0;
                if (sum && ReportValueAsNumber(v, &d))
                    total += d;
                if (!sum && !v.isNull() && !v.toString().trimmed().isEmpty())
                    ++count;
            }
            value = sum ? QVariant(total) : QVariant(count);
        }
        r.text = format(value, t);
        r.cached = true;
        return r.text;
    }

    // page tokens are allowed only in the header and footer. Elsewhere a page number or count
    // reports a problem and prints nothing.
    QString token(int index, const Ctx& ctx, bool pageTokens)
    {
        const TemplateToken& t = m_tokens[index];
        switch (t.kind) {
        case TemplateToken::Kind::Count:
        case TemplateToken::Kind::Sum:
            return aggregate(index);
        case TemplateToken::Kind::Field: {
            QString s = cut(format(fieldValue(index, ctx), t), t);
            // A value is escaped only when it holds &, <, > or a double quote; its line breaks
            // become <br/>, with \r\n first so it gives one break, not two.
            if (s.contains(u'&') || s.contains(u'<') || s.contains(u'>') || s.contains(u'"'))
                s = s.toHtmlEscaped();
            if (s.contains(u'\n')) {
                s.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
                s.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
            }
            return s;
        }
        case TemplateToken::Kind::Line:
            // The line number counts from 1 within the band, and is empty outside one.
            return ctx.row >= 0 ? QString::number(ctx.row + 1) : QString();
        case TemplateToken::Kind::Date:
            return format(m_in.now.date(), t);
        case TemplateToken::Kind::Time:
            return m_in.now.time().toString(QStringLiteral("HH:mm"));
        case TemplateToken::Kind::Page:
        case TemplateToken::Kind::Pages:
            if (!pageTokens) {
                problem(QStringLiteral("%1 yalnız sayfa başlığında ve sayfa altında kullanılabilir").arg(t.written));
                return {};
            }
            return QString(t.kind == TemplateToken::Kind::Page ? kPageMark : kPagesMark);
        }
        return {};
    }

    void text(const CompiledMarkup& markup, const Ctx& ctx, bool pageTokens, QString* out)
    {
        for (const CompiledMarkup::Piece& p : markup.pieces) {
            *out += p.text;
            if (p.token >= 0)
                *out += token(p.token, ctx, pageTokens);
        }
    }

    // Equal and NotEqual compare the value's trimmed text with the literal exactly, case included.
    bool test(const Node& n, const Ctx& ctx)
    {
        const QVariant v = fieldValue(n.field, ctx);
        switch (n.test) {
        case TemplateNode::Test::NotEmpty:
            return IsTruthyReportValue(v);
        case TemplateNode::Test::Equal:
            return v.toString().trimmed() == n.literal;
        case TemplateNode::Test::NotEqual:
            return v.toString().trimmed() != n.literal;
        }
        return false;
    }

    // Nodes [from, to) of a list filled in onto *out.
    void nodes(const QList<Node>& list, qsizetype from, qsizetype to, const Ctx& ctx, bool pageTokens, QString* out)
    {
        for (qsizetype i = from; i < to; ++i) {
            const Node& n = list[i];
            switch (n.kind) {
            case TemplateNode::Kind::Text:
                text(n.text, ctx, pageTokens, out);
                break;
            case TemplateNode::Kind::If:
                if (test(n, ctx))
                    nodes(n.children, 0, n.children.size(), ctx, pageTokens, out);
                break;
            // A band other than the streamed one is written out here in full, each row with its
            // own row in the context.
            case TemplateNode::Kind::Band: {
                const int count = bandRows(n.dataset);
                for (int r = 0; r < count; ++r)
                    nodes(n.children, 0, n.children.size(), Ctx{r}, pageTokens, out);
                break;
            }
            }
        }
    }

    // An unknown dataset is reported and gives no rows; a non-negative maxBandRows caps the count.
    int bandRows(const QString& dataset)
    {
        bool declared = false;
        const ReportSource* src = source(dataset, &declared);
        const int n = src ? src->rowCount() : 0;
        return m_in.maxBandRows >= 0 ? std::min(n, m_in.maxBandRows) : n;
    }

    // Whether the streamed rows are rows of a table that lead opens and leaves open; if so, what a
    // later page repeats of it.
    void findTable(const TemplateNode& band)
    {
        static const QRegularExpression tag(QStringLiteral("<(/?)table\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression tr(QStringLiteral("<tr\\b"), QRegularExpression::CaseInsensitiveOption);
        if (!band.raw.trimmed().startsWith(QLatin1String("<tr"), Qt::CaseInsensitive))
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
        // tablesBefore counts every table opened in lead before the open one.
        // "<table>…</table><p>x</p><table><tr><th>A</th></tr>" gives 1 table before and 1 header
        // row.
        tablesBefore = openedBefore.last();
        const QString table = lead.mid(open.last());
        // tableLead runs from the open table's opening tag to the end of lead, so it carries the
        // header rows that each later page repeats; the <tr tags in it are counted as headerRows.
        tableLead = m_tpl.styles + table;
        for (auto it = tr.globalMatch(table); it.hasNext(); it.next())
            ++headerRows;
    }

    // The cells of the plain band row, each as its literal text and its tokens, so that a row's
    // cells are filled in without writing the row's markup and reading it back.
    void compileCells()
    {
        QString row;
        for (const Node& n : std::as_const(m_stream->children))
            for (const CompiledMarkup::Piece& p : n.text.pieces) {
                const QString written = p.token >= 0 ? m_tokens[p.token].written : QString();
                // A token written with markup characters would open or close cells of its own.
                if (written.contains(u'<') || written.contains(u'>') || written.contains(u'&'))
                    return; // the cells are read back from the row's markup instead
                row += p.text + written;
            }
        QList<CellProgram> cells;
        for (const auto& [from, to] : cellSpans(row)) {
            CellProgram cell;
            for (const CompiledMarkup::Piece& p : compileText(row.mid(from, to - from), m_stream->dataset).pieces) {
                CellPart part;
                if (!CellText::unitsOf(p.text, &part.units))
                    return;
                part.token = p.token;
                cell << part;
            }
            cells << cell;
        }
        m_cells = cells;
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
        if (!fromCells) {
            QList<TemplateToken> found;
            for (const CompiledMarkup::Piece& p : CompileMarkup(band.raw, &found).pieces)
                if (p.token >= 0 && found[p.token].kind == TemplateToken::Kind::Field)
                    markups << found[p.token].written;
        }
        for (int i = 0; i < markups.size(); ++i) {
            Cell c;
            ReportTemplate part;
            QString err;
            c.nodes = compile(ParseReportTemplate(markups[i], &part, &err) ? part.body
                                                                           : QList<TemplateNode>{TemplateNode{TemplateNode::Kind::Text, markups[i]}},
                              band.dataset);
            const QString bare = ReportHtmlToText(markups[i]);
            QList<TemplateToken> found;
            const CompiledMarkup single = CompileMarkup(bare, &found);
            // The cell is single only when its text, with tags taken away, is exactly one field
            // token and nothing else.
            if (found.size() == 1 && found[0].kind == TemplateToken::Kind::Field && single.pieces.size() == 1
                && single.pieces[0].text.isEmpty() && found[0].written.size() == bare.size()) {
                c.single = int(m_tokens.size());
                m_tokens << found[0];
                Resolved r;
                r.ownBand = band.dataset.compare(found[0].dataset, Qt::CaseInsensitive) == 0;
                m_resolved << r;
            }
            QString caption;
            // Only columns from cells use the band's captions, filled in without page tokens and
            // reduced to text. An empty caption falls back to the field's name for a single cell,
            // or else to a numbered default.
            if (fromCells) {
                QString header;
                text(compileText(band.captions.value(i), QString()), {}, false, &header);
                caption = ReportHtmlToText(header);
            }
            if (caption.isEmpty())
                caption = c.single >= 0 ? m_tokens[c.single].field : QStringLiteral("Sütun %1").arg(i + 1);
            m_captions << caption;
            m_bandCells << c;
        }
    }

    // Each column keeps its shown text, and a single-field cell also keeps a typed value. Null
    // stays null; a number under a money or number format becomes a double; with no format, a
    // numeric value stays as it is. A value readable as a date becomes a date and time when the
    // format is DateTime or the value holds a time, and a date otherwise.
    void addBandRow(const Ctx& ctx, ReportBandTable* band)
    {
        QVariantList values;
        QStringList texts;
        for (const Cell& c : std::as_const(m_bandCells)) {
            QString html;
            nodes(c.nodes, 0, c.nodes.size(), ctx, false, &html);
            const QString shown = ReportHtmlToText(html);
            texts << shown;
            QVariant v = shown;
            if (c.single >= 0) {
                const QVariant raw = fieldValue(c.single, ctx);
                const ReportValueFormat& format = m_tokens[c.single].format;
                const bool noFormat = m_tokens[c.single].formatName.isEmpty();
                const ExportTable::Kind k = format.exportKind();
                bool hasTime = false;
                double d = 0;
                if (raw.isNull())
                    v = QVariant();
                else if ((k == ExportTable::Kind::Money || k == ExportTable::Kind::Number) && ReportValueAsNumber(raw, &d))
                    v = d;
                else if (noFormat && IsNumericReportValue(raw))
                    v = raw;
                else if ((k == ExportTable::Kind::Date || k == ExportTable::Kind::DateTime || noFormat)
                         && ReportValueAsDateTime(raw, &hasTime).isValid())
                    v = k == ExportTable::Kind::DateTime || hasTime ? QVariant(ReportValueAsDateTime(raw, &hasTime))
                                                                      : QVariant(ReportValueAsDateTime(raw, &hasTime).date());
            }
            values << v;
        }
        band->values << values;
        band->texts << texts;
    }

    // A column is typed when every value in it is of one kind; otherwise it is text.
    void finishBandKinds(ReportBandTable* band)
    {
        for (int c = 0; c < m_bandCells.size(); ++c) {
            ExportTable::Kind kind = ExportTable::Kind::Text;
            bool first = true, mixed = false;
            const int single = m_bandCells[c].single;
            const bool money = single >= 0 && m_tokens[single].format.exportKind() == ExportTable::Kind::Money;
            for (const QVariantList& row : std::as_const(band->values)) {
                const QVariant& v = row[c];
                if (v.isNull())
                    continue;
                ExportTable::Kind k = ExportTable::Kind::Text;
                if (IsNumericReportValue(v))
                    k = money ? ExportTable::Kind::Money : ExportTable::Kind::Number;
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
    QList<TemplateToken> m_tokens;
    QList<Resolved> m_resolved;          // per token
    QList<Node> m_header, m_body, m_footer;
    QSet<QString> m_seen;
    QHash<QString, int> m_columns;
    QHash<QString, QVariant> m_aggregates; // SUM and COUNT of a field answered by the database
    const TemplateNode* m_firstBand = nullptr;
    const Node* m_stream = nullptr;
    QList<CellProgram> m_cells;          // the plain row's cells, when they could be read so
    QList<Cell> m_bandCells;
    QStringList m_captions;
};

} // namespace

// The renderer is kept as the report's body, so the band's rows can be filled in later, when pages
// are cut.
RenderedReport RenderReport(const ReportTemplate& tpl, const ReportRenderInput& input)
{
    RenderedReport r;
    auto body = std::make_shared<Renderer>(tpl, input);
    body->run(&r);
    r.body = body;
    return r;
}

// Every row of the band is filled in again, so this costs as much as the whole body.
QString RenderedReport::bodyHtml() const
{
    if (!body)
        return {};
    QString html = body->lead;
    for (int i = 0; i < body->rows; ++i)
        html += body->rowHtml(i);
    return html + body->tail;
}

// Renders the row and takes the text of each <td>/<th> cell through CellTextOfMarkup.
QStringList ReportBody::rowCells(int row)
{
    const QString html = rowHtml(row);
    QStringList cells;
    for (const auto& [from, to] : cellSpans(html))
        cells << CellTextOfMarkup(QStringView(html).mid(from, to - from));
    return cells;
}

// Keeps the band row's tags and attributes and fills each cell with lines non-breaking spaces
// joined by <br/>, one at least. lines = 2 gives "&nbsp;<br/>&nbsp;" in every cell.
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

// The body's list grows as rows are rendered after run, so it is asked first.
QStringList RenderedReport::problemsSoFar() const { return body ? body->problems : problems; }

ReportBandTable RenderedReport::band() const { return body ? body->bandTable() : ReportBandTable(); }

QString FillPageNumbers(const QString& html, int page, int pages)
{
    QString s = html;
    s.replace(kPageMark, QString::number(page));
    // A negative count, passed until every page is counted, prints as an ellipsis.
    s.replace(kPagesMark, pages < 0 ? QStringLiteral("…") : QString::number(pages));
    return s;
}

QString FormatReportValue(const QVariant& value, const QString& format, const QString& arg, bool* known)
{
    const ReportValueFormat f(format, arg);
    // known is optional; it says whether the format's name was recognised, and the value is
    // formatted either way.
    if (known)
        *known = f.isKnown();
    return f.apply(value);
}

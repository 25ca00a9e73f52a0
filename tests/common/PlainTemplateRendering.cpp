/*
 * Builds random report data from the fields a template source names, renders a compiled template
 * by plain string substitution, and paints rendered reports to images. SyntheticReportSources
 * scans the source text for dataset fields and fills their rows from one fixed-seed generator.
 * Plain expands text tokens, conditions and per-row repeats directly against the sources.
 * PlainBody wraps that expansion as a ReportBody that takes its table structure from another body,
 * and PlainRender and PlainPageFurniture hand out that body and the page header or footer.
 * PaintedPages and PaintedPage draw each page through ReportPages onto a white image.
 */
#include "PlainTemplateRendering.h"
#include "core/report/CompiledMarkup.h"
#include "core/report/ReportPages.h"
#include "core/report/ReportValues.h"
#include <QPainter>
#include <QRegularExpression>
#include <random>

namespace {

// ---------------------------------------------------------------- synthetic rows

QString word(std::mt19937& r)
{
    static const QStringList words{
        QStringLiteral("Ayşe"),  QStringLiteral("Yılmaz"),   QStringLiteral("ÇAĞLAYAN"), QStringLiteral("İSMAİL"),
        QStringLiteral("Öztürk"), QStringLiteral("Güneş"),   QStringLiteral("salon"),   QStringLiteral("AKŞAM"),
        QStringLiteral("düğün"), QStringLiteral("nişan"),    QStringLiteral("12"),      QStringLiteral("B-1"),
        QStringLiteral("Şölen"), QStringLiteral("ııııııı"),  QStringLiteral("WWWWWW"),  QStringLiteral("a")};
    // r() % size, so each of the sixteen words is about equally likely.
    return words[r() % words.size()];
}

QString text(std::mt19937& r)
{
    // About one call in 97 gives a run of 520..559 "X"s.
    if (r() % 97 == 0)
        return QStringLiteral("X").repeated(520 + int(r() % 40)); // a word longer than any line
    // Values 5 and 8..11 fall to default, so two words is the commonest result.
    switch (r() % 12) {
    case 0:
        return {};
    case 1:
        return QStringLiteral("  %1   %2\t%3 ").arg(word(r), word(r), word(r)); // blanks to fold
    case 2:
        return QStringLiteral("%1\n%2\r\n%3").arg(word(r), word(r), word(r)); // line breaks
    case 3:
        return QStringLiteral("%1 & <b>%2</b> \"%3\" &amp; &lt;").arg(word(r), word(r), word(r)); // markup characters
    case 4: {
        QString s;
        for (int i = 0, n = 4 + int(r() % 12); i < n; ++i)
            s += word(r) + QLatin1Char(' ');
        return s; // wraps over lines
    }
    case 6:
        return QStringLiteral("2024-0%1-1%2").arg(1 + r() % 9).arg(r() % 10); // a date as SQLite keeps it
    case 7:
        return QStringLiteral("%1,%2").arg(r() % 1000).arg(r() % 100); // a Turkish number as text
    default:
        return word(r) + QLatin1Char(' ') + word(r);
    }
}

QVariant valueOf(const QString& format, std::mt19937& r)
{
    const QString f = format.toLower();
    // About one value in 17 is null, whatever the format.
    if (r() % 17 == 0)
        return QVariant(); // missing
    if (f == QLatin1String("date") || f == QLatin1String("datetime") || f == QLatin1String("time")) {
        const QDate d = QDate(2023, 1, 1).addDays(int(r() % 900));
        // A date, an ISO date string, or that string with a time of 10..21 hours and 10..59
        // minutes.
        switch (r() % 3) {
        case 0:
            return d;
        case 1:
            return d.toString(Qt::ISODate);
        default:
            return QStringLiteral("%1 %2:%3").arg(d.toString(Qt::ISODate)).arg(10 + r() % 12).arg(10 + r() % 50);
        }
    }
    if (f == QLatin1String("money") || f == QLatin1String("number") || f == QLatin1String("int")) {
        switch (r() % 6) {
        case 0:
            return 0.0;
        case 1:
            return -double(r() % 1000000) / 100;
        case 2:
            return qint64(r() % 100000);
        case 3:
            return QStringLiteral("%1.%2").arg(r() % 10000).arg(r() % 100); // a number as text
        default:
            // Cases 4 and 5: a value ending in half a cent, such as 1234.56 + 0.005, which
            // formatting has to round.
            return double(r() % 1000000000) / 100 + 0.005;
        }
    }
    if (f == QLatin1String("flag"))
        return QVariantList{QVariant(true), QVariant(false), 0, 1, QStringLiteral("1"), QStringLiteral("0")}[r() % 6];
    // Fields with no known format get a number, a date or, three times in five, text.
    switch (r() % 5) {
    case 0:
        return double(r() % 100000) / 8; // a number without a format
    case 1:
        return QDate(2022, 1, 1).addDays(int(r() % 1000));
    default:
        return text(r);
    }
}

// ---------------------------------------------------------------- the plain rendering

class Plain {
public:
    Plain(const ReportSources& sources, const QDateTime& now) : m_sources(sources), m_now(now) {}

    const ReportSource* source(const QString& name) const
    {
        // An exact name is preferred; otherwise the first name equal ignoring case; null when
        // neither exists.
        for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it)
            if (it.key() == name)
                return &it.value();
        for (auto it = m_sources.cbegin(); it != m_sources.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return &it.value();
        return nullptr;
    }

    QVariant value(const QString& ds, const QString& field, const QString& band, int row) const
    {
        const ReportSource* src = source(ds);
        if (!src)
            return {};
        // Inside a band over the same dataset the band's row is read; any other dataset is read at
        // its currentRow().
        return src->value(band.compare(ds, Qt::CaseInsensitive) == 0 ? row : src->currentRow(), src->fieldIndex(field));
    }

    QString token(const QRegularExpressionMatch& m, const QString& band, int row, int page, int pages) const
    {
        // Groups 1..3 are an aggregate with its dataset and optional field, 4 and 5 a dataset
        // field, 6 a keyword, and 7 and 8 the format and its argument.
        const QString fmt = m.captured(7), arg = m.captured(8);
        if (!m.captured(1).isEmpty()) {
            const bool sum = m.captured(1).compare(QLatin1String("SUM"), Qt::CaseInsensitive) == 0;
            const ReportSource* src = source(m.captured(2));
            const int n = src ? src->rowCount() : 0;
            // Without a field, SUM gives an empty string and any other aggregate the row count, 0
            // for an unknown dataset.
            if (m.captured(3).isEmpty())
                return sum ? QString() : FormatReportValue(n, fmt, arg);
            const int col = src ? src->fieldIndex(m.captured(3)) : -1;
            double total = 0;
            int count = 0;
            // An unknown field gives col -1, so the total or count is 0; the count takes values
            // neither null nor blank, so 3, "", null and "x" count 2.
            for (int r = 0; col >= 0 && r < n; ++r) {
                const QVariant v = src->value(r, col);
                double d = 0;
                if (sum && ReportValueAsNumber(v, &d))
                    total += d;
                if (!sum && !v.isNull() && !v.toString().trimmed().isEmpty())
                    ++count;
            }
            return FormatReportValue(sum ? QVariant(total) : QVariant(count), fmt, arg);
        }
        if (!m.captured(4).isEmpty()) {
            QString s = FormatReportValue(value(m.captured(4), m.captured(5), band, row), fmt, arg).toHtmlEscaped();
            // Escaping runs first so that the inserted tags survive, and \r\n is replaced before
            // \n so a CR-LF pair gives one break, not two.
            s.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
            s.replace(QLatin1Char('\n'), QStringLiteral("<br/>"));
            return s;
        }
        const QString kw = m.captured(6).toUpper();
        if (kw == QLatin1String("LINE"))
            return row >= 0 ? QString::number(row + 1) : QString();
        if (kw == QLatin1String("DATE"))
            return FormatReportValue(m_now.date(), fmt.isEmpty() ? QStringLiteral("date") : fmt, arg);
        if (kw == QLatin1String("TIME"))
            return m_now.time().toString(QStringLiteral("HH:mm"));
        // The remaining keywords print the page number for PAGE and the page count for any other;
        // outside page furniture page is negative and they print nothing.
        if (page < 0)
            return {};
        return QString::number(kw == QLatin1String("PAGE") ? page : pages);
    }

    QString nodes(const QList<TemplateNode>& list, const QString& band = QString(), int row = -1, int page = -1,
                  int pages = -1) const
    {
        QString out;
        for (const TemplateNode& n : list) {
            if (n.kind == TemplateNode::Kind::Text) {
                qsizetype last = 0;
                // Text between matches is copied as it stands, and each match is replaced by its
                // token.
                for (auto it = ReportTokenPattern().globalMatch(n.text); it.hasNext();) {
                    const auto m = it.next();
                    out += n.text.mid(last, m.capturedStart() - last) + token(m, band, row, page, pages);
                    last = m.capturedEnd();
                }
                out += n.text.mid(last);
            } else if (n.kind == TemplateNode::Kind::If) {
                const QVariant v = value(n.dataset, n.field, band, row);
                // NotEmpty uses IsTruthyReportValue; Equal and the other test compare the trimmed
                // text with the literal.
                const bool kept = n.test == TemplateNode::Test::NotEmpty ? IsTruthyReportValue(v)
                                  : n.test == TemplateNode::Test::Equal  ? v.toString().trimmed() == n.literal
                                                                         : v.toString().trimmed() != n.literal;
                if (kept)
                    out += nodes(n.children, band, row, page, pages);
            } else {
                // Any other kind repeats its children once per row of its dataset, with that
                // dataset as the band so that inner tokens read that row; an unknown dataset
                // yields nothing.
                const ReportSource* src = source(n.dataset);
                for (int r = 0; src && r < src->rowCount(); ++r)
                    out += nodes(n.children, n.dataset, r, page, pages);
            }
        }
        return out;
    }

private:
    const ReportSources& m_sources;
    QDateTime m_now;
};

class PlainBody : public ReportBody {
public:
    PlainBody(const ReportTemplate& tpl, const ReportSources& sources, const QDateTime& now, const ReportBody* structure)
        : m_sources(sources), m_plain(m_sources, now)
    {
        // The first Band node splits the body: nodes before it render once as lead and nodes after
        // it once as tail, both outside any band, and rows is the band dataset's row count; a body
        // without a band becomes all lead.
        int at = -1;
        for (int i = 0; i < tpl.body.size() && at < 0; ++i)
            if (tpl.body[i].kind == TemplateNode::Kind::Band)
                at = i;
        if (at < 0) {
            lead = m_plain.nodes(tpl.body);
        } else {
            m_band = tpl.body[at];
            lead = m_plain.nodes(tpl.body.mid(0, at));
            const ReportSource* src = m_plain.source(m_band.dataset);
            rows = src ? src->rowCount() : 0;
            tail = m_plain.nodes(tpl.body.mid(at + 1));
        }
        // Table fields are copied from structure when one is given; without it they keep
        // ReportBody's own values.
        if (structure) {
            inTable = structure->inTable;
            tableLead = structure->tableLead;
            tablesBefore = structure->tablesBefore;
            headerRows = structure->headerRows;
            plainRows = structure->plainRows;
            rowMarkup = structure->rowMarkup;
        }
    }
    // Only the band's children render per row; lead and tail were rendered once in the
    // constructor.
    QString rowHtml(int row) override { return m_plain.nodes(m_band.children, m_band.dataset, row); }
    ReportBandTable bandTable() override { return {}; }

private:
    // The copy m_plain refers to: it is declared before m_plain so it is built first, and the body
    // does not rely on the caller's sources staying alive.
    ReportSources m_sources;
    Plain m_plain;
    TemplateNode m_band;
};

} // namespace

ReportSources SyntheticReportSources(const QString& source, int rows)
{
    // Every field named, with the format it is printed with where it has one.
    static const QRegularExpression field(QStringLiteral("([A-Za-z_]\\w*)\\s*\\.\\s*\"([^\"\\]]*)\"(?:\\s*\\)?\\s*:\\s*([A-Za-z]+))?"));
    QMap<QString, QStringList> fields;
    QMap<QString, QString> formats;
    for (auto it = field.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        // Fields keep first-seen order without duplicates, and for a field seen with several
        // formats the last one wins; Rez."TUTARI") : money adds TUTARI to Rez with format money.
        if (!fields[m.captured(1)].contains(m.captured(2)))
            fields[m.captured(1)] << m.captured(2);
        if (!m.captured(3).isEmpty())
            formats[m.captured(1) + QLatin1Char('.') + m.captured(2)] = m.captured(3);
    }
    static const QRegularExpression count(QStringLiteral("COUNT\\s*\\(\\s*([A-Za-z_]\\w*)\\s*\\)"));
    // COUNT(name) creates the dataset even when no field of it is named, so the count has rows.
    for (auto it = count.globalMatch(source); it.hasNext();)
        fields[it.next().captured(1)];
    ReportSources out;
    // A fixed seed: the same source and row count give the same values; one generator serves the
    // datasets in name order, so adding a dataset changes the values of those after it.
    std::mt19937 r(20240615);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        QList<QVariantList> values;
        for (int row = 0; row < rows; ++row) {
            QVariantList v;
            for (const QString& f : it.value())
                v << valueOf(formats.value(it.key() + QLatin1Char('.') + f), r);
            values << v;
        }
        out.insert(it.key(), ReportSource::fromRows(it.value(), values));
    }
    return out;
}

RenderedReport PlainRender(const ReportTemplate& tpl, const ReportSources& sources, const QDateTime& now,
                           const RenderedReport& structure)
{
    RenderedReport r;
    // Page settings come from the template and the header and footer html from structure; only the
    // body is rendered plainly, with nothing copied when structure has no body.
    r.page = tpl.page;
    r.headerHtml = structure.headerHtml;
    r.footerHtml = structure.footerHtml;
    r.body = std::make_shared<PlainBody>(tpl, sources, now, structure.body.get());
    return r;
}

QString PlainPageFurniture(const ReportTemplate& tpl, bool header, const ReportSources& sources, const QDateTime& now,
                           int page, int pages)
{
    const QList<TemplateNode>& nodes = header ? tpl.pageHeader : tpl.pageFooter;
    if (nodes.isEmpty())
        return {};
    // The styles go first, and page and pages reach the PAGE tokens; with no band and row -1, LINE
    // prints nothing.
    return tpl.styles + Plain(sources, now).nodes(nodes, QString(), -1, page, pages);
}

QList<QImage> PaintedPages(const RenderedReport& report, double dpi)
{
    ReportPages pages(report);
    QList<QImage> out;
    // One image per page, at the same dpi in both directions.
    for (int i = 0, n = pages.pageCount(); i < n; ++i)
        out << PaintedPage(pages, i, dpi);
    return out;
}

QImage PaintedPage(const ReportPages& pages, int page, double dpi)
{
    QImage img(pages.pixelSize(dpi), QImage::Format_RGB32);
    // A new QImage's pixels are not initialized, so it is filled white before painting.
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    pages.paintPage(&p, page, dpi, dpi);
    return img;
}

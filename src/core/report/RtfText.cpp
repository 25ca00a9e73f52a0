#include "RtfText.h"
#include <QRectF>

namespace {

// Twips (a twentieth of a point) a character of 10-point Arial takes on average.
constexpr int kCharTwips = 105;

int twips(double points)
{
    return qRound(points * 20);
}

} // namespace

RtfPages::RtfPages(const QPageLayout& layout)
    : m_layout(layout), m_textWidth(std::max(1440, twips(layout.paintRect(QPageLayout::Point).width()))),
      m_columns(m_textWidth / kCharTwips)
{
}

QByteArray RtfPages::escaped(QStringView s)
{
    QByteArray out;
    out.reserve(s.size());
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c < 0x20) {
            continue;
        } else if (c < 0x80) {
            out += char(c);
        } else {
            // A signed 16-bit number, and "?" for a reader that knows no Unicode.
            out += "\\u" + QByteArray::number(int(int16_t(c))) + '?';
        }
    }
    return out;
}

QByteArray RtfPages::start() const
{
    const QRectF paper = m_layout.fullRect(QPageLayout::Point);
    const QMarginsF m = m_layout.margins(QPageLayout::Point);
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1254\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset162 Arial;}}\n";
    out += "\\paperw" + QByteArray::number(twips(paper.width())) + "\\paperh" + QByteArray::number(twips(paper.height()));
    out += "\\margl" + QByteArray::number(twips(m.left())) + "\\margr" + QByteArray::number(twips(m.right()));
    out += "\\margt" + QByteArray::number(twips(m.top())) + "\\margb" + QByteArray::number(twips(m.bottom()));
    if (m_layout.orientation() == QPageLayout::Landscape)
        out += "\\landscape";
    out += "\\f0\\fs20\n";
    return out;
}

QByteArray RtfPages::page(const QStringList& lines, bool first)
{
    QList<QStringList> rows;
    for (const QString& l : lines)
        if (l.contains(QLatin1Char('\t')))
            rows << l.split(QLatin1Char('\t'));
    m_columns.measure(rows);

    QByteArray out;
    bool breakBefore = !first;
    for (const QString& l : lines) {
        if (!l.contains(QLatin1Char('\t'))) {
            out += breakBefore ? "\\pard\\pagebb " : "\\pard ";
            out += escaped(l) + "\\par\n";
            breakBefore = false;
            continue;
        }
        if (breakBefore) {
            // Readers do not all break a page before a table's row: a paragraph a point high does it.
            out += "\\pard\\pagebb\\sl-20\\slmult0\\fs2\\par\\fs20\n";
            breakBefore = false;
        }
        const QStringList cells = l.split(QLatin1Char('\t'));
        const QList<int> widths = m_columns.widths(int(cells.size()));
        int total = 0;
        for (int w : widths)
            total += w + 1;
        out += "\\trowd\\trgaph60";
        int edge = 0, used = 0;
        for (int w : widths) {
            used += w + 1;
            edge = int(qint64(m_textWidth) * used / std::max(total, 1));
            out += "\\cellx" + QByteArray::number(edge);
        }
        out += '\n';
        for (const QString& cell : cells) {
            out += "\\pard\\intbl";
            out += PageColumns::isNumber(cell) ? "\\qr " : "\\ql ";
            out += escaped(cell.trimmed()) + "\\cell\n";
        }
        out += "\\row\n";
    }
    if (breakBefore)
        out += "\\pard\\pagebb\\par\n";  // an empty page still takes its sheet
    return out;
}

QByteArray RtfPages::end() const
{
    return "}\n";
}

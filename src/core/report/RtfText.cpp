#include "RtfText.h"
#include <QRectF>

namespace {

// Twips (a twentieth of a point) a character takes on average, and the room a column wants for a
// character (capitals are wider), for a font of one point; the room for a cell's margins.
constexpr double kCharTwipsPerPoint = 10.5;
constexpr double kColumnCharTwipsPerPoint = 14;
constexpr int kCellGap = 60;
constexpr int kColumnMargin = 3 * kCellGap;

int twips(double points)
{
    return qRound(points * 20);
}

} // namespace

RtfPages::RtfPages(const QPageLayout& layout, const QString& fontFamily, double fontPoints)
    : m_layout(layout), m_font(fontFamily.isEmpty() ? QStringLiteral("Arial") : fontFamily),
      m_halfPoints(std::clamp(qRound(fontPoints * 2), 8, 144)),
      m_columnCharTwips(qRound(m_halfPoints / 2.0 * kColumnCharTwipsPerPoint)),
      m_textWidth(std::max(1440, twips(layout.paintRect(QPageLayout::Point).width()))),
      m_columns(int(m_textWidth / (m_halfPoints / 2.0 * kCharTwipsPerPoint)))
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
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1254\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset162 " + escaped(m_font) + ";}}\n";
    out += "\\paperw" + QByteArray::number(twips(paper.width())) + "\\paperh" + QByteArray::number(twips(paper.height()));
    out += "\\margl" + QByteArray::number(twips(m.left())) + "\\margr" + QByteArray::number(twips(m.right()));
    out += "\\margt" + QByteArray::number(twips(m.top())) + "\\margb" + QByteArray::number(twips(m.bottom()));
    if (m_layout.orientation() == QPageLayout::Landscape)
        out += "\\landscape";
    out += "\\f0\\fs" + QByteArray::number(m_halfPoints) + '\n';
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
            out += "\\pard\\pagebb\\sl-20\\slmult0\\fs2\\par\\fs" + QByteArray::number(m_halfPoints) + '\n';
            breakBefore = false;
        }
        const QStringList cells = l.split(QLatin1Char('\t'));
        const QList<int> widths = m_columns.widths(int(cells.size()));
        // Each column as wide as its text wants, all of them narrowed alike where the line is short.
        qint64 total = 0;
        for (int w : widths)
            total += qint64(w) * m_columnCharTwips + kColumnMargin;
        const double scale = total > m_textWidth ? double(m_textWidth) / double(total) : 1.0;
        out += "\\trowd\\trgaph" + QByteArray::number(kCellGap);
        qint64 used = 0;
        for (int w : widths) {
            used += qint64(w) * m_columnCharTwips + kColumnMargin;
            out += "\\cellx" + QByteArray::number(qRound(double(used) * scale));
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

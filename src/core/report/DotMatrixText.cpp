/*
 * Turns a report page's text into lines of fixed width and then into bytes of a printer's code
 * page. PageColumns::layOut splits each tab-separated line into cells, has measure fix the
 * columns' widths once for each count of cells (kept in m_widths for every later page), then pads
 * or cuts each cell into its column, while any other line is folded at spaces.
 * PrinterEncoder::encode passes printable ASCII through and looks every other character up in
 * m_known, filling it from encodeOne, which tries the page's converter, then a bare ASCII letter,
 * then '?'.
 */
#include "DotMatrixText.h"
#include <QRegularExpression>
#include <algorithm>

namespace {

// Long texts do not make a column wider than this; they are cut to it.
constexpr int kWidestColumn = 40;

QString cut(const QString& s, int width)
{
    return s.size() <= width ? s : s.left(width);
}

// The line folded at spaces to the width (a word longer than the width cut in pieces).
void fold(const QString& line, int width, QStringList* out)
{
    // Example, width 10, "alpha beta gamma": the space at index 10 is found, so "alpha beta" is
    // one line and "gamma" the next. An empty line still gives one empty line.
    QString rest = line;
    while (rest.size() > width) {
        // Searching back from index width lets a space just past the last column end a line that
        // fills the width exactly.
        int at = int(rest.lastIndexOf(QLatin1Char(' '), width));
        // No space in reach, or only one at the very start: the word is cut hard at the width and
        // its rest carried on.
        if (at <= 0) {
            *out << rest.left(width);
            rest = rest.mid(width);
        } else {
            *out << rest.left(at);
            // The space at the fold is dropped, neither ending one line nor starting the next.
            rest = rest.mid(at + 1);
        }
    }
    *out << rest;
}

} // namespace

// At least 1, so that fold takes at least one character off each turn and room is never below one
// character per column.
PageColumns::PageColumns(int width) : m_width(std::max(width, 1)) {}

bool PageColumns::isNumber(const QString& cell)
{
    // A digit first, then digits, dots and commas, an optional sign before and percent after:
    // "12", "-1.234,50" and "15%" match; ".5" and "1 500" do not.
    static const QRegularExpression number(QStringLiteral("^[-+]?\\d[\\d.,]*%?$"));
    return number.match(cell.trimmed()).hasMatch();
}

void PageColumns::measure(const QList<QStringList>& rows)
{
    QMap<int, QList<int>> natural;
    for (const QStringList& row : rows) {
        const int cells = int(row.size());
        // A shape measured on an earlier page keeps its widths, so the columns stand the same on
        // every page.
        if (m_widths.contains(cells))
            continue;
        QList<int>& w = natural[cells];
        if (w.isEmpty())
            w.fill(1, cells);
        for (int c = 0; c < cells; ++c)
            w[c] = std::max(w[c], std::min(int(row[c].trimmed().size()), kWidestColumn));
    }
    for (auto it = natural.begin(); it != natural.end(); ++it) {
        QList<int> w = it.value();
        const int cells = int(w.size());
        // The line's width less one space between each two columns, never under one character per
        // column; 80 characters and 4 cells leave 77.
        const int room = std::max(cells, m_width - (cells - 1));
        int total = 0;
        for (int x : w)
            total += x;
        if (total > room) {
            // The widest columns give way first, down to the width at which all fit; what that
            // leaves goes back to them one character each.
            int cap = *std::max_element(w.begin(), w.end());
            auto sumAt = [&](int c) {
                int s = 0;
                for (int x : w)
                    s += std::min(x, c);
                return s;
            };
            // Ends at the largest cap that fits; cap 1 always fits because room is at least the
            // count of cells.
            while (cap > 1 && sumAt(cap) > room)
                --cap;
            // Example, room 10 and widths 9, 9, 1: cap 5 sums to 11, cap 4 to 9, so cap is 4 with
            // 1 left, which goes to the first capped column: 5, 4, 1.
            int left = room - sumAt(cap);
            for (int& x : w) {
                const bool capped = x > cap;
                x = std::min(x, cap);
                if (capped && left > 0) {
                    ++x;
                    --left;
                }
            }
        }
        m_widths.insert(it.key(), w);
    }
}

QStringList PageColumns::layOut(const QStringList& lines)
{
    // Every table row of the page is gathered first, so measure sees them all before any row is
    // set.
    QList<QStringList> rows;
    for (const QString& l : lines)
        if (l.contains(QLatin1Char('\t')))
            rows << l.split(QLatin1Char('\t'));
    measure(rows);
    QStringList out;
    for (const QString& l : lines) {
        if (!l.contains(QLatin1Char('\t'))) {
            fold(l, m_width, &out);
            continue;
        }
        const QStringList cells = l.split(QLatin1Char('\t'));
        // Measured just above, so there is one width per cell.
        const QList<int> w = widths(int(cells.size()));
        QString line;
        for (int c = 0; c < cells.size(); ++c) {
            // Cut before padding: leftJustified and rightJustified only pad, never shorten.
            const QString cell = cut(cells[c].trimmed(), w[c]);
            if (c > 0)
                line += QLatin1Char(' ');
            line += isNumber(cell) ? cell.rightJustified(w[c]) : cell.leftJustified(w[c]);
        }
        // Past the line's width only when there are more columns than characters.
        line = cut(line, m_width);
        // Padding of the last columns is dropped.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out << line;
    }
    return out;
}

const QList<PrinterCodePage>& PrinterCodePages()
{
    // The ids double as the converter names PrinterEncoder passes to QStringEncoder, except ASCII,
    // which it handles with no converter.
    static const QList<PrinterCodePage> pages{
        {QStringLiteral("CP857"), QStringLiteral("CP857 (Türkçe DOS)")},
        {QStringLiteral("ISO-8859-9"), QStringLiteral("ISO-8859-9 (Latin-5)")},
        {QStringLiteral("ASCII"), QStringLiteral("ASCII (Türkçe harfler işaretsiz)")},
    };
    return pages;
}

PrinterEncoder::PrinterEncoder(const QString& codePage)
{
    // No converter: every non-ASCII character takes the fallbacks in encodeOne.
    if (codePage.compare(QLatin1String("ASCII"), Qt::CaseInsensitive) == 0)
        m_ascii = true;
    else
        m_encoder.emplace(codePage.toLatin1().constData());
}

bool PrinterEncoder::isValid() const
{
    return m_ascii || (m_encoder && m_encoder->isValid());
}

QByteArray PrinterEncoder::encodeOne(char16_t c)
{
    if (m_encoder) {
        // A converter of its own for each character: one that met a character it lacks keeps
        // saying so after a reset.
        QStringEncoder encoder(m_encoder->name());
        const QChar ch(c);
        const QByteArray b = encoder.encode(QStringView(&ch, 1));
        // A character the page encodes as more than one byte, or not at all, takes the fallbacks.
        if (!encoder.hasError() && b.size() == 1)
            return b;
    }
    // The dotless i has no decomposition that leads to an ASCII letter, hence a case of its own.
    if (c == u'ı')
        return QByteArrayLiteral("i");
    // The first unit of its canonical decomposition: "é" decomposes into "e" and a combining
    // accent, and prints as "e".
    const QString bare = QString(QChar(c)).normalized(QString::NormalizationForm_D);
    if (!bare.isEmpty() && bare[0].unicode() < 0x80 && bare[0].isLetterOrNumber())
        return QByteArray(1, char(bare[0].unicode()));
    return QByteArrayLiteral("?");
}

QByteArray PrinterEncoder::encode(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            // Controls other than carriage return, line feed and form feed are left out.
            if (c >= 0x20 || c == u'\r' || c == u'\n' || c == u'\f')
                out += char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c)) {
            // A character beyond the 16-bit range: no printer page has it.
            if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
                ++i;
            out += '?';
            continue;
        }
        // Each distinct character goes through encodeOne's fresh converter once; later uses come
        // from m_known.
        auto it = m_known.constFind(c);
        if (it == m_known.cend())
            it = m_known.insert(c, encodeOne(c));
        out += *it;
    }
    return out;
}

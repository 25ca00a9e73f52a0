/*
 * Helpers for report documents: plain-text extraction, finding a table by position, a layout
 * device with a fixed resolution, clipped drawing, and zero-width break chances for very long
 * words. ReportDocumentText walks the frame tree through frameText, which can keep only the blocks
 * a predicate picks, here those whose top lies on one page. The two break-chance functions share a
 * scanner that splits the string into units (tag, entity, surrogate pair or character) and counts
 * only the units that are text.
 */
#include "ReportDocumentTools.h"
#include "ReportPages.h"
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <functional>

namespace {

// keep: whether a block (for a table row: the row's first block) belongs to the text wanted.
void frameText(QTextFrame* frame, QString* out, const std::function<bool(const QTextBlock&)>& keep)
{
    // Walks in document order: a table becomes one tab-separated line per row, any other frame is
    // walked recursively, and each plain block becomes one line.
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                // Header rows repeat on every page that has rows of their table.
                const int header = table->format().headerRowCount();
                // bodyKept becomes true once any body row passes keep, and is true from the start
                // when there is no keep. A header row is then written if a body row is kept or if
                // keep accepts the header row itself.
                bool bodyKept = !keep;
                for (int r = header; r < table->rows() && !bodyKept; ++r)
                    bodyKept = keep(table->cellAt(r, 0).firstCursorPosition().block());
                for (int r = 0; r < table->rows(); ++r) {
                    if (keep && !(r < header && bodyKept) && !keep(table->cellAt(r, 0).firstCursorPosition().block()))
                        continue;
                    QStringList cells;
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
                        // cellAt returns the spanning cell for each position it covers, so only
                        // the position where the cell starts adds its text: a cell spanning two
                        // columns makes one field, not a field and an empty one.
                        if (cell.column() != c || cell.row() != r)
                            continue; // covered by a spanning cell
                        QString t;
                        for (auto b = cell.begin(); !b.atEnd(); ++b)
                            if (b.currentBlock().isValid())
                                t += (t.isEmpty() ? QString() : QStringLiteral(" ")) + b.currentBlock().text();
                        cells << t.simplified();
                    }
                    *out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
                }
            } else {
                frameText(child, out, keep);
            }
        } else if (it.currentBlock().isValid() && (!keep || keep(it.currentBlock()))) {
            *out += it.currentBlock().text() + QLatin1Char('\n');
        }
    }
}

// seen is shared through the whole recursion, so tables are counted in pre-order: a table nested
// inside the first table is index 1 when it comes before the next top-level table.
QTextTable* nthTable(QTextFrame* frame, int index, int* seen)
{
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* t = qobject_cast<QTextTable*>(child))
            if ((*seen)++ == index)
                return t;
        if (QTextTable* t = nthTable(child, index, seen))
            return t;
    }
    return nullptr;
}

constexpr QChar kBreakChance(0x200B);

bool isBreak(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
        || c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == kBreakChance;
}

// A tag that stays inside the line of the text around it.
bool isInlineTag(const QString& s, qsizetype at, qsizetype end)
{
    static const QStringList inlineTags{QStringLiteral("a"),    QStringLiteral("b"),     QStringLiteral("big"),
                                        QStringLiteral("code"), QStringLiteral("em"),    QStringLiteral("font"),
                                        QStringLiteral("i"),    QStringLiteral("s"),     QStringLiteral("small"),
                                        QStringLiteral("span"), QStringLiteral("strong"), QStringLiteral("sub"),
                                        QStringLiteral("sup"),  QStringLiteral("tt"),    QStringLiteral("u")};
    // The name begins after '<' and an optional '/' and runs over letters and digits: "</span>"
    // gives span, "<br/>" gives br, which is not in the list.
    qsizetype i = at + 1;
    if (i < end && s.at(i) == QLatin1Char('/'))
        ++i;
    qsizetype j = i;
    while (j < end && s.at(j).isLetterOrNumber())
        ++j;
    return inlineTags.contains(s.mid(i, j - i), Qt::CaseInsensitive);
}

struct Unit {
    qsizetype size = 1;
    bool counts = true;  // a character of the word (a tag is not)
    bool breaks = false; // a place where a line may break
};

// The unit at i: a tag or an entity of markup, a surrogate pair, or one character.
Unit unitAt(const QString& s, qsizetype i, bool markup)
{
    const qsizetype n = s.size();
    const QChar c = s.at(i);
    // A tag with no '>' runs to the end of the string. Inline tags neither count nor break, so
    // "ab<b>c" stays one word of three letters; any other tag ends the word.
    if (markup && c == QLatin1Char('<')) {
        const qsizetype close = s.indexOf(QLatin1Char('>'), i);
        const qsizetype end = close < 0 ? n : close + 1;
        return {end - i, false, !isInlineTag(s, i, end)};
    }
    if (markup && c == QLatin1Char('&')) {
        // An entity is '&' followed by at most ten letters, digits or '#' and then ';', and it
        // counts as one letter. Anything else is a lone '&' of size 1.
        qsizetype j = i + 1;
        while (j < n && j - i <= 10 && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('#')))
            ++j;
        return {j < n && s.at(j) == QLatin1Char(';') ? j + 1 - i : 1, true, false};
    }
    if (c.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate())
        return {2, true, false};
    return {1, true, isBreak(c)};
}

QString withBreakChances(const QString& s, bool markup)
{
    const qsizetype n = s.size();
    // Each counted unit takes at least one QChar, so a string of LongWord QChars or fewer cannot
    // contain a longer word and is returned untouched.
    if (n <= LongWord)
        return s;
    QString out;
    bool changed = false;
    for (qsizetype i = 0; i < n;) {
        // One word: the units up to the next place to break, counted first.
        qsizetype end = i, letters = 0;
        while (end < n) {
            const Unit u = unitAt(s, end, markup);
            if (u.breaks)
                break;
            letters += u.counts ? 1 : 0;
            end += u.size;
        }
        // out is built only from the first long word on. Until then nothing is copied, and a
        // string with no long word is returned as it came.
        if (letters > LongWord) {
            if (!changed) {
                out.reserve(n + letters);
                out = s.left(i);
                changed = true;
            }
            for (qsizetype j = i; j < end;) {
                const Unit u = unitAt(s, j, markup);
                out += QStringView(s).mid(j, u.size);
                j += u.size;
                // Never between a letter and the accent that follows it.
                if (u.counts && j < end && !s.at(j).isMark())
                    out += kBreakChance;
            }
        } else if (changed) {
            out += QStringView(s).mid(i, end - i);
        }
        if (end < n) {
            const Unit u = unitAt(s, end, markup);
            if (changed)
                out += QStringView(s).mid(end, u.size);
            end += u.size;
        }
        i = end;
    }
    return changed ? out : s;
}

} // namespace

QString WithBreakChances(const QString& html) { return withBreakChances(html, true); }
QString PlainWithBreakChances(const QString& text) { return withBreakChances(text, false); }

QPaintDevice* ReportLayoutDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
        // Dots per meter from dots per inch: at 300 dpi that is 300 / 0.0254 ≈ 11811.
        const int dpm = qRound(ReportPages::LayoutDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

void DrawReportDocument(QPainter* p, QTextDocument* doc, const QRectF& clip)
{
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc->documentLayout()->draw(p, ctx);
}

QTextTable* NthTable(QTextDocument* doc, int index)
{
    int seen = 0;
    return nthTable(doc->rootFrame(), index, &seen);
}

QString ReportDocumentText(QTextDocument* doc, int page, double pageHeight)
{
    QString out;
    if (page < 0 || pageHeight <= 0)
        frameText(doc->rootFrame(), &out, {});
    else
        frameText(doc->rootFrame(), &out, [&](const QTextBlock& b) {
            // A block belongs to the page its top lies on. With a pageHeight of 1000, a block
            // whose top is at 2350 is on page 2, even if it runs on to page 3.
            return int(doc->documentLayout()->blockBoundingRect(b).top() / pageHeight) == page;
        });
    // The break chances inserted for layout are stripped, so copied or exported text never
    // contains U+200B.
    return out.remove(kBreakChance);
}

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
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (auto* table = qobject_cast<QTextTable*>(child)) {
                // Header rows repeat on every page that has rows of their table.
                const int header = table->format().headerRowCount();
                bool bodyKept = !keep;
                for (int r = header; r < table->rows() && !bodyKept; ++r)
                    bodyKept = keep(table->cellAt(r, 0).firstCursorPosition().block());
                for (int r = 0; r < table->rows(); ++r) {
                    if (keep && !(r < header && bodyKept) && !keep(table->cellAt(r, 0).firstCursorPosition().block()))
                        continue;
                    QStringList cells;
                    for (int c = 0; c < table->columns(); ++c) {
                        const QTextTableCell cell = table->cellAt(r, c);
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

} // namespace

QPaintDevice* ReportLayoutDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_RGB32);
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
    if (page < 0 || pageHeight <= 0) {
        frameText(doc->rootFrame(), &out, {});
        return out;
    }
    frameText(doc->rootFrame(), &out, [&](const QTextBlock& b) {
        return int(doc->documentLayout()->blockBoundingRect(b).top() / pageHeight) == page;
    });
    return out;
}

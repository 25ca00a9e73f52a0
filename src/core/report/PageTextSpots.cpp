/*
 * Finds where a text sits on one page by painting the page onto a device whose engine draws
 * nothing and only records each text item it is handed, together with the painter's combined
 * transform, the baseline origin, the ascent and the descent. TextSpotsOnPage then lowers each
 * recorded run the Turkish way and searches it for the wanted text. It measures the part before
 * each match and the match itself with font metrics on the same device, scaled to the run's drawn
 * width. It builds each box in the painter's logical coordinates and maps it to device pixels
 * through the recorded transform.
 */
#include "PageTextSpots.h"
#include "NotingPaintEngine.h"
#include "ReportPages.h"
#include "core/db/TurkishText.h"
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <memory>

namespace {

class TextRunEngine : public NotingPaintEngine {
public:
    struct Run {
        QString text;
        QFont font;
        qreal width; // logical width of the run
        QTransform toDevice;
        QPointF origin;
        qreal ascent, descent;
    };
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        QPainter* painter = this->painter();
        // The transform is taken as each item is drawn, because the page may move or scale the
        // painter between runs; it is applied to the logical box only later, in TextSpotsOnPage.
        const QTransform t = painter->combinedTransform();
        const QRectF logical(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // Text cut away by the clip (a neighbouring page's rows) is not on this page.
        if (painter->hasClipping() && !painter->clipBoundingRect().intersects(logical))
            return;
        runs.append({item.text(), item.font(), item.width(), t, p, item.ascent(), item.descent()});
    }
    QList<Run> runs;
};

class TextRunDevice : public NotingPaintDevice {
public:
    explicit TextRunDevice(QSize size) : NotingPaintDevice(size, &m_engine) {}
    TextRunEngine& engine() { return m_engine; }

private:
    TextRunEngine m_engine;
};

} // namespace

QList<QRectF> TextSpotsOnPage(const ReportPages& pages, int page, const QString& text)
{
    // simplified trims the query and collapses its inner whitespace; an empty query or a page
    // outside 0..pageCount()-1 gives no boxes.
    const QString wanted = trLower(text.simplified());
    if (wanted.isEmpty() || page < 0 || page >= pages.pageCount())
        return {};
    TextRunDevice device(pages.pixelSize(ReportPages::LayoutDpi));
    {
        QPainter p(&device);
        pages.paintPage(&p, page, ReportPages::LayoutDpi, ReportPages::LayoutDpi);
    }
    QList<QRectF> spots;
    for (const TextRunEngine::Run& run : std::as_const(device.engine().runs)) {
        const QString lower = trLower(run.text);
        const QFontMetricsF fm(run.font, &device);
        const qreal full = fm.horizontalAdvance(run.text);
        // The run's own width is what was drawn; the metrics only share it out among the letters.
        const qreal scale = full > 0 ? run.width / full : 1.0;
        // Searching again from at + 1 boxes overlapping occurrences too: "aa" in "aaa" gives boxes
        // starting at 0 and at 1.
        for (int at = lower.indexOf(wanted); at >= 0; at = lower.indexOf(wanted, at + 1)) {
            // Example: if the metrics give the whole run an advance of 200 but it was drawn 210
            // wide, scale is 1.05, and a prefix measuring 40 starts the box 42 from the origin.
            const qreal left = fm.horizontalAdvance(run.text.left(at)) * scale;
            const qreal width = fm.horizontalAdvance(run.text.mid(at, wanted.size())) * scale;
            // The box runs from the ascent above the baseline to the descent below it, so every
            // box of a run has the run's height.
            const QRectF logical(run.origin.x() + left, run.origin.y() - run.ascent, width, run.ascent + run.descent);
            spots << run.toDevice.mapRect(logical);
        }
    }
    return spots;
}

#include "PageTextSpots.h"
#include "ReportPages.h"
#include "core/db/TurkishText.h"
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <memory>

namespace {

class TextRunEngine : public QPaintEngine {
public:
    struct Run {
        QString text;
        QFont font;
        qreal width; // logical width of the run
        QTransform toDevice;
        QPointF origin;
        qreal ascent, descent;
    };
    TextRunEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawEllipse(const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        QPainter* painter = this->painter();
        const QTransform t = painter->combinedTransform();
        const QRectF logical(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        // Text cut away by the clip (a neighbouring page's rows) is not on this page.
        if (painter->hasClipping() && !painter->clipBoundingRect().intersects(logical))
            return;
        runs.append({item.text(), item.font(), item.width(), t, p, item.ascent(), item.descent()});
    }
    Type type() const override { return QPaintEngine::User; }

    QList<Run> runs;
};

class TextRunDevice : public QPaintDevice {
public:
    explicit TextRunDevice(QSize size) : m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    TextRunEngine& engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmWidthMM: return qRound(m_size.width() * 25.4 / ReportPages::LayoutDpi);
        case PdmHeightMM: return qRound(m_size.height() * 25.4 / ReportPages::LayoutDpi);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return qRound(ReportPages::LayoutDpi);
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        default: return QPaintDevice::metric(m);
        }
    }

private:
    QSize m_size;
    mutable TextRunEngine m_engine;
};

} // namespace

QList<QRectF> TextSpotsOnPage(const ReportPages& pages, int page, const QString& text)
{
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
        for (int at = lower.indexOf(wanted); at >= 0; at = lower.indexOf(wanted, at + 1)) {
            const qreal left = fm.horizontalAdvance(run.text.left(at)) * scale;
            const qreal width = fm.horizontalAdvance(run.text.mid(at, wanted.size())) * scale;
            const QRectF logical(run.origin.x() + left, run.origin.y() - run.ascent, width, run.ascent + run.descent);
            spots << run.toDevice.mapRect(logical);
        }
    }
    return spots;
}

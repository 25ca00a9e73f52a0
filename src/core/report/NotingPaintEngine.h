#pragma once
#include <QBrush>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QSize>
#include <QTransform>

// The engines of the report layer that note what a page paints instead of drawing it (a row's
// shapes to play again, the runs of text find looks through, a whole page kept in a saved report).
// They keep the painter's pen, brush, transform and render hints as these change.
class NotingPaintEngine : public QPaintEngine {
public:
    NotingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& s) override;
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}

protected:
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    QPainter::RenderHints m_hints;
};

// A device of size pixels at the report layout's resolution, painted through such an engine.
class NotingPaintDevice : public QPaintDevice {
public:
    NotingPaintDevice(QSize size, QPaintEngine* engine) : m_size(size), m_engine(engine) {}
    QPaintEngine* paintEngine() const override { return m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override;

private:
    QSize m_size;
    QPaintEngine* m_engine;
};

#include "ShapeRecording.h"
#include "ReportPages.h"
#include <QPaintEngine>
#include <QPainter>

namespace {

class Engine : public QPaintEngine {
public:
    explicit Engine(QList<ShapeRecording::Shape>* out) : QPaintEngine(QPaintEngine::AllFeatures), m_out(out) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& s) override
    {
        const DirtyFlags f = s.state();
        if (f & DirtyPen)
            m_pen = s.pen();
        if (f & DirtyBrush)
            m_brush = s.brush();
        if (f & DirtyTransform)
            m_transform = s.transform();
        if (f & DirtyHints)
            m_antialias = s.renderHints() & QPainter::Antialiasing;
    }

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            if (m_transform.type() <= QTransform::TxTranslate) {
                Shape s = shape(Shape::Kind::Rect);
                s.rect = m_transform.mapRect(rects[i]);
                m_out->append(s);
            } else {
                Shape s = shape(Shape::Kind::Polygon);
                s.polygon = m_transform.map(QPolygonF(rects[i]));
                m_out->append(s);
            }
        }
    }
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i) {
            Shape s = shape(Shape::Kind::Line);
            s.line = m_transform.map(lines[i]);
            m_out->append(s);
        }
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        Shape s = shape(mode == PolylineMode ? Shape::Kind::Polyline : Shape::Kind::Polygon);
        s.fill = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
        s.polygon = m_transform.map(QPolygonF(QList<QPointF>(points, points + count)));
        m_out->append(s);
    }
    void drawPath(const QPainterPath& path) override
    {
        Shape s = shape(Shape::Kind::Path);
        s.path = m_transform.map(path);
        m_out->append(s);
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF&, const QTextItem&) override {}

private:
    using Shape = ShapeRecording::Shape;
    Shape shape(Shape::Kind kind) const
    {
        Shape s;
        s.kind = kind;
        s.pen = m_pen;
        s.brush = m_brush;
        s.antialias = m_antialias;
        return s;
    }

    QList<Shape>* m_out;
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
    bool m_antialias = false;
};

} // namespace

class ShapeRecording::Device : public QPaintDevice {
public:
    explicit Device(QList<Shape>* out) : m_engine(out) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        const int dpi = int(ReportPages::LayoutDpi);
        switch (m) {
        case PdmWidth: case PdmHeight: return 1 << 20;
        case PdmWidthMM: case PdmHeightMM: return int((1 << 20) * 25.4 / dpi);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    mutable Engine m_engine;
};

ShapeRecording::ShapeRecording() : m_device(std::make_unique<Device>(&m_shapes)) {}
ShapeRecording::~ShapeRecording() = default;

QPaintDevice* ShapeRecording::device() { return m_device.get(); }

bool ShapeRecording::cutTo(const QRectF& area)
{
    bool cut = true;
    QList<Shape> kept;
    for (Shape& s : m_shapes) {
        if (s.kind != Shape::Kind::Rect || s.pen.style() != Qt::NoPen) {
            cut = false;
            kept << s;
        } else if (const QRectF r = s.rect.intersected(area); !r.isEmpty()) {
            s.rect = r;
            kept << s;
        }
    }
    m_shapes = kept;
    return cut;
}

void ShapeRecording::play(QPainter* p) const
{
    p->save();
    QPen pen = p->pen();
    QBrush brush = p->brush();
    bool antialias = p->testRenderHint(QPainter::Antialiasing);
    for (const Shape& s : m_shapes) {
        if (s.pen != pen)
            p->setPen(pen = s.pen);
        if (s.brush != brush)
            p->setBrush(brush = s.brush);
        if (s.antialias != antialias)
            p->setRenderHint(QPainter::Antialiasing, antialias = s.antialias);
        switch (s.kind) {
        case Shape::Kind::Rect: p->drawRect(s.rect); break;
        case Shape::Kind::Line: p->drawLine(s.line); break;
        case Shape::Kind::Polygon: p->drawPolygon(s.polygon, s.fill); break;
        case Shape::Kind::Polyline: p->drawPolyline(s.polygon); break;
        case Shape::Kind::Path: p->drawPath(s.path); break;
        }
    }
    p->restore();
}

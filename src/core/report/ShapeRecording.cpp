/*
 * Records the shapes painted on a page and draws them again: rectangles, lines, polygons,
 * polylines and paths, each with its pen, brush and antialias hint, mapped by the painter's
 * transform. Engine receives the painter's calls through NotingPaintEngine and drops text. A
 * recording can cut its rectangles to an area, or replay its shapes with consecutive rectangles of
 * one state in one drawRects call. When batchable() finds only penless rectangles, it splits them
 * into pieces per fill. ShapeBatch gathers those pieces from many recordings, each shifted by its
 * own dy, and draws them group by group with rectangles merged along rows and columns. batchable()
 * must have run on a recording before ShapeBatch::add reads its fills and pieces.
 */
#include "ShapeRecording.h"
#include "NotingPaintEngine.h"
#include "ReportPages.h"
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <tuple>
#include <QVarLengthArray>

namespace {

class Engine : public NotingPaintEngine {
public:
    explicit Engine(QList<ShapeRecording::Shape>* out) : m_out(out) {}

    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            // With no transform or a pure translation, the rectangle is stored as one. Any other
            // transform, scaling included, stores its four mapped corners as a polygon.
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
        // Polylines also get OddEvenFill here, but play() draws them without a fill rule.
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
    // Text is not recorded.
    void drawTextItem(const QPointF&, const QTextItem&) override {}

private:
    using Shape = ShapeRecording::Shape;
    Shape shape(Shape::Kind kind) const
    {
        Shape s;
        s.kind = kind;
        s.pen = m_pen;
        s.brush = m_brush;
        s.antialias = m_hints.testFlag(QPainter::Antialiasing);
        return s;
    }

    QList<Shape>* m_out;
};

} // namespace

class ShapeRecording::Device : public NotingPaintDevice {
public:
    // A device 1048576 units on each side, whose engine appends to the list it is given.
    explicit Device(QList<Shape>* out) : NotingPaintDevice(QSize(1 << 20, 1 << 20), &m_engine), m_engine(out) {}

private:
    Engine m_engine;
};

// The device's engine appends to m_shapes, which this recording owns along with the device.
ShapeRecording::ShapeRecording() : m_device(std::make_unique<Device>(&m_shapes)) {}
ShapeRecording::~ShapeRecording() = default;

QPaintDevice* ShapeRecording::device() { return m_device.get(); }

// Keeps penless rectangles clipped to area and drops those wholly outside it; any other shape is
// kept uncut and makes the result false. For area (0,0,100,50), a penless (90,40,20,20) becomes
// (90,40,10,10), and a penless (0,60,10,10) is dropped.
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

namespace {

// What of a rectangle lies outside another: up to four rectangles.
QList<QRectF> outside(const QRectF& r, const QRectF& cut)
{
    // The pieces do not overlap. For r = (0,0,10,10) and cut = (3,3,4,4), they are the top
    // (0,0,10,3), the bottom (0,7,10,3), the left (0,3,3,4) and the right (7,3,3,4).
    const QRectF c = r.intersected(cut);
    if (c.isEmpty())
        return {r};
    QList<QRectF> out;
    if (c.top() > r.top())
        out << QRectF(r.left(), r.top(), r.width(), c.top() - r.top());
    if (c.bottom() < r.bottom())
        out << QRectF(r.left(), c.bottom(), r.width(), r.bottom() - c.bottom());
    if (c.left() > r.left())
        out << QRectF(r.left(), c.top(), c.left() - r.left(), c.height());
    if (c.right() < r.right())
        out << QRectF(c.right(), c.top(), r.right() - c.right(), c.height());
    return out;
}

}

bool ShapeRecording::batchable() const
{
    // The answer is kept in m_batchable, -1 until it is computed, and the fills and pieces are
    // built in the same pass.
    if (m_batchable >= 0)
        return m_batchable == 1;
    // Each rectangle without what rectangles of other fills drawn after it cover: what is left of
    // them shows whatever their order.
    m_fills.clear();
    m_pieces.clear();
    QList<int> fillOf;
    bool ok = true;
    for (const Shape& a : m_shapes) {
        // Any shape other than a penless rectangle makes the recording unbatchable. Fills are
        // still numbered for every shape, but no pieces are built.
        ok = ok && a.kind == Shape::Kind::Rect && a.pen.style() == Qt::NoPen;
        qsizetype f = 0;
        // A fill is a brush and antialias pair, found by a linear search over those seen so far.
        while (f < m_fills.size() && !(m_fills[f].first == a.brush && m_fills[f].second == a.antialias))
            ++f;
        if (f == m_fills.size())
            m_fills.append({a.brush, a.antialias});
        fillOf << int(f);
    }
    for (qsizetype i = 0; i < m_shapes.size() && ok; ++i) {
        QList<QRectF> left{m_shapes[i].rect};
        for (qsizetype j = i + 1; j < m_shapes.size() && !left.isEmpty(); ++j) {
            // Later rectangles of the same fill are skipped. For red (0,0,10,10) followed by blue
            // (5,0,10,10), red keeps (0,0,5,10) and blue stays whole, so the two can be drawn in
            // either order.
            if (fillOf[j] == fillOf[i])
                continue;
            QList<QRectF> next;
            for (const QRectF& r : std::as_const(left))
                next << outside(r, m_shapes[j].rect);
            left = next;
        }
        for (const QRectF& r : std::as_const(left))
            m_pieces.append({fillOf[i], r});
    }
    m_batchable = ok ? 1 : 0;
    return ok;
}

void ShapeBatch::add(const ShapeRecording& shapes, double dy)
{
    // The recording's fills as groups of the batch.
    QList<int> group;
    // Maps each fill index of the recording to a group of the batch, adding a group for a fill not
    // yet seen.
    for (const auto& [brush, antialias] : shapes.m_fills) {
        auto g = std::find_if(m_groups.begin(), m_groups.end(), [&](const Group& x) { return x.brush == brush && x.antialias == antialias; });
        if (g == m_groups.end())
            g = m_groups.insert(m_groups.end(), Group{brush, antialias, {}});
        group << int(g - m_groups.begin());
    }
    for (const auto& [fill, rect] : shapes.m_pieces)
        m_groups[group[fill]].rects << rect.translated(0, dy);
}

namespace {

// Rectangles of one fill, those that continue one another along a row or down a column made one.
QList<QRectF> merged(QList<QRectF> rects)
{
    // Edges count as equal within 1e-6. (0,0,10,5) and (10,0,10,5) become (0,0,20,5) in the row
    // pass; the column pass then joins rectangles stacked with the same left and width.
    auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    auto mergeAlong = [&](bool across) {
        // Sorting by top, height and then left puts the rectangles that continue one another next
        // to each other, as the loop below only looks at the last one kept.
        std::sort(rects.begin(), rects.end(), [&](const QRectF& a, const QRectF& b) {
            const auto key = [&](const QRectF& r) {
                return across ? std::make_tuple(r.top(), r.height(), r.left()) : std::make_tuple(r.left(), r.width(), r.top());
            };
            return key(a) < key(b);
        });
        QList<QRectF> out;
        for (const QRectF& r : std::as_const(rects)) {
            if (!out.isEmpty()) {
                QRectF& last = out.last();
                const bool continues = across ? near(last.top(), r.top()) && near(last.height(), r.height()) && near(last.right(), r.left())
                                              : near(last.left(), r.left()) && near(last.width(), r.width()) && near(last.bottom(), r.top());
                if (continues) {
                    last = last.united(r);
                    continue;
                }
            }
            out << r;
        }
        rects = out;
    };
    mergeAlong(true);
    mergeAlong(false);
    return rects;
}

}

void ShapeBatch::draw(QPainter* p)
{
    // Groups are drawn in the order they were first added. The pen, brush and hint are restored by
    // hand, and the groups are cleared so the batch starts empty again.
    const QBrush brush0 = p->brush();
    const QPen pen0 = p->pen();
    const bool antialias0 = p->testRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    for (const Group& g : std::as_const(m_groups)) {
        p->setBrush(g.brush);
        p->setRenderHint(QPainter::Antialiasing, g.antialias);
        const QList<QRectF> rects = merged(g.rects);
        p->drawRects(rects.constData(), int(rects.size()));
    }
    p->setPen(pen0);
    p->setBrush(brush0);
    p->setRenderHint(QPainter::Antialiasing, antialias0);
    m_groups.clear();
}

void ShapeRecording::play(QPainter* p) const
{
    // Rectangles in a row with one pen and brush go in one call: a PDF then writes them as one
    // shape, instead of one with its own state each. The painter's pen, brush and hint are put back
    // by hand, so that a PDF writes no saved state around every row.
    const QPen pen0 = p->pen();
    const QBrush brush0 = p->brush();
    const bool antialias0 = p->testRenderHint(QPainter::Antialiasing);
    QPen pen = pen0;
    QBrush brush = brush0;
    bool antialias = antialias0;
    QVarLengthArray<QRectF, 64> rects;
    auto flush = [&] {
        if (!rects.isEmpty())
            p->drawRects(rects.data(), int(rects.size()));
        rects.clear();
    };
    for (const Shape& s : m_shapes) {
        // Pending rectangles are flushed before the state changes, so each is drawn with the state
        // it was recorded with; only a field that differs is set.
        if (s.pen != pen || s.brush != brush || s.antialias != antialias) {
            flush();
            if (s.pen != pen)
                p->setPen(pen = s.pen);
            if (s.brush != brush)
                p->setBrush(brush = s.brush);
            if (s.antialias != antialias)
                p->setRenderHint(QPainter::Antialiasing, antialias = s.antialias);
        }
        if (s.kind == Shape::Kind::Rect) {
            rects.append(s.rect);
            continue;
        }
        // A shape that is not a rectangle flushes pending rectangles first, so the drawing order
        // is kept.
        flush();
        switch (s.kind) {
        case Shape::Kind::Rect: break;
        case Shape::Kind::Line: p->drawLine(s.line); break;
        case Shape::Kind::Polygon: p->drawPolygon(s.polygon, s.fill); break;
        case Shape::Kind::Polyline: p->drawPolyline(s.polygon); break;
        case Shape::Kind::Path: p->drawPath(s.path); break;
        }
    }
    flush();
    // Only what was changed is put back.
    if (pen != pen0)
        p->setPen(pen0);
    if (brush != brush0)
        p->setBrush(brush0);
    if (antialias != antialias0)
        p->setRenderHint(QPainter::Antialiasing, antialias0);
}

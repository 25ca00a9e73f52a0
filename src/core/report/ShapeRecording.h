#pragma once
#include <QBrush>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <memory>

class QPaintDevice;
class QPainter;

// The shapes something paints (fills, lines, polygons, paths with their pens and brushes; no text
// and no images), kept as plain data and played back with few state changes. A table row's
// borders and backgrounds drawn through the text layout cost far more than the same shapes
// played from here.
class ShapeRecording {
public:
    ShapeRecording();
    ~ShapeRecording();
    ShapeRecording(const ShapeRecording&) = delete;
    ShapeRecording& operator=(const ShapeRecording&) = delete;

    // A device at the report layout's resolution that records what is painted on it.
    QPaintDevice* device();
    void play(QPainter* painter) const;
    // Cuts the filled rectangles to an area and drops those outside it; false when some other
    // shape is left that only a clip keeps inside.
    bool cutTo(const QRectF& area);
    int size() const { return int(m_shapes.size()); }

    struct Shape {
        enum class Kind { Rect, Line, Polygon, Polyline, Path };
        Kind kind = Kind::Rect;
        QPen pen;
        QBrush brush;
        bool antialias = false;
        Qt::FillRule fill = Qt::OddEvenFill;
        QRectF rect;
        QLineF line;
        QPolygonF polygon;
        QPainterPath path;
    };

private:
    QList<Shape> m_shapes;
    class Device;
    std::unique_ptr<Device> m_device;
};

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
    // Whether the shapes are filled rectangles only: what shows of each (the parts no rectangle of
    // another fill drawn after it covers) is then the same in any order, and a ShapeBatch may take them.
    bool batchable() const;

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
    friend class ShapeBatch;
    QList<Shape> m_shapes;
    class Device;
    std::unique_ptr<Device> m_device;
    mutable int m_batchable = -1; // not known yet
    mutable QList<std::pair<QBrush, bool>> m_fills;   // brush and antialiasing, in order of first use
    mutable QList<std::pair<int, QRectF>> m_pieces;   // by fill: what shows of each rectangle
};

// The rectangles of many plays of batchable recordings (a page's rows), gathered by fill and
// merged where they meet edge to edge: a vector device (a PDF) is given a page's borders as a few
// long rectangles of each colour instead of every row's own, which is most of what it writes and
// compresses otherwise. The plays must not overlap one another.
class ShapeBatch {
public:
    // Adds batchable shapes, moved down by dy.
    void add(const ShapeRecording& shapes, double dy);
    // Draws what was added and empties the batch.
    void draw(QPainter* painter);

private:
    struct Group {
        QBrush brush;
        bool antialias = false;
        QList<QRectF> rects;
    };
    QList<Group> m_groups;
};

/*
 * Records what a page paints into a compact byte stream and plays that stream back onto any
 * painter. The recording engine writes state only when it is needed: pen, brush, font, text
 * transform, hints and opacity go out just before a drawing that uses them, and only when they
 * differ from what was last written, while clip changes are written the moment the painter makes
 * them. Shapes are stored already mapped through the painter's transform, but text keeps its
 * transform apart. Pictures are passed to a keep callback and stored as the id it returns. take()
 * ends a stream and forces the next one to write its state again, so each stream plays on its own.
 * The player reads with bounds on every value and stops at the first record that does not fit.
 */
#include "PageRecording.h"
#include "NotingPaintEngine.h"
#include "RecordBytes.h"
#include "ReportDocumentTools.h"
#include "ReportPages.h"
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextLayout>
#include <cmath>

namespace {

// The byte that opens each record. These values are the stream's format, so renumbering them would
// make stored streams read as other records; zero names no record, and the player fails on it.
enum Op : quint8 {
    OpPen = 1,
    OpBrush,
    OpFont,
    OpClipNone,
    OpClipRect,
    OpClipPath,
    OpHints,
    OpOpacity,
    OpRects,
    OpLines,
    OpPolygon,
    OpPath,
    OpText,
    OpImage,
    OpTransform,
    OpClipEnabled,
    OpLast = OpClipEnabled
};

// Page units reach a few thousand; anything past these is no page's.
constexpr double kCoord = 1e6;
// Bound for pen widths and for the transform's matrix factors. The counts below bound points and
// elements per record and bytes per text run; the writer cuts a family to a quarter of kMaxFamily
// in characters, leaving room for up to four bytes each on read.
constexpr double kWidth = 1e4;
constexpr int kMaxPoints = 1 << 20;
constexpr int kMaxText = 1 << 20;   // bytes of one run
constexpr int kMaxFamily = 512;
// Only these hints are recorded; the writer drops any other and the player masks them out again.
constexpr int kHintBits = QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform
    | QPainter::VerticalSubpixelPositioning | QPainter::LosslessImageRendering | QPainter::NonCosmeticBrushPatterns;

// NaN and infinities become 0 and anything else is clamped: 2e6 is written as 1e6. This keeps the
// writer inside the bounds readPoint reads with.
double coord(double v) { return std::isfinite(v) ? std::clamp(v, -kCoord, kCoord) : 0; }

void putPoint(ByteWriter& w, const QPointF& p)
{
    w.f64(coord(p.x()));
    w.f64(coord(p.y()));
}

// A size is clamped to [0, kCoord], the same range readRect reads it with.
void putRect(ByteWriter& w, const QRectF& r)
{
    putPoint(w, r.topLeft());
    w.f64(std::clamp(r.width(), 0.0, kCoord));
    w.f64(std::clamp(r.height(), 0.0, kCoord));
}

// Each element is written as a type byte and a point, curve data included, so a cubic takes three
// entries (CurveTo and two CurveToData), as readPath expects.
void putPath(ByteWriter& w, const QPainterPath& path)
{
    w.u8(path.fillRule() == Qt::WindingFill ? 1 : 0);
    w.u32(quint32(path.elementCount()));
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        w.u8(quint8(e.type));
        putPoint(w, e);
    }
}

// Four corners of an upright rectangle, each point of the path on one of them.
bool pathIsRect(const QPainterPath& path, QRectF* rect)
{
    const int n = path.elementCount();
    // An upright rectangle has four corners, or five entries when the path closes back to its
    // start.
    if (n < 4 || n > 5)
        return false;
    const QRectF b = path.boundingRect();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isCurveTo() || e.type == QPainterPath::CurveToDataElement)
            return false;
        // Each point must lie on one of the bounding box's corners.
        if ((e.x != b.left() && e.x != b.right()) || (e.y != b.top() && e.y != b.bottom()))
            return false;
        if (i > 0) {
            const QPainterPath::Element p = path.elementAt(i - 1);
            // Each step from the previous point must change exactly one of x and y; only a fifth
            // point repeating the fourth is let through. Example: (0,0), (10,0), (10,5), (0,5),
            // (0,0) passes, while a step from (0,0) to (10,5) fails.
            if ((p.x != e.x) == (p.y != e.y) && !(i == 4 && p.x == e.x && p.y == e.y))
                return false;
        }
    }
    *rect = b;
    return true;
}

QPointF readPoint(ByteReader& r)
{
    // x is read into its own variable because the arguments of a call are evaluated in no fixed
    // order, and the stream must give x before y.
    const double x = r.f64(-kCoord, kCoord);
    return QPointF(x, r.f64(-kCoord, kCoord));
}

QRectF readRect(ByteReader& r)
{
    const QPointF at = readPoint(r);
    // The width is read first for the same reason, keeping the stream's order of width then
    // height.
    const double w = r.f64(0, kCoord);
    return QRectF(at, QSizeF(w, r.f64(0, kCoord)));
}

QPainterPath readPath(ByteReader& r)
{
    QPainterPath path;
    path.setFillRule(r.choice(1) ? Qt::WindingFill : Qt::OddEvenFill);
    // 17 is the bytes one element takes on the stream: a type byte and two doubles.
    const int n = r.count(kMaxPoints, 17);
    for (int i = 0; i < n && r.ok(); ++i) {
        const int type = r.choice(QPainterPath::CurveToDataElement);
        const QPointF p = readPoint(r);
        if (type == QPainterPath::MoveToElement) {
            path.moveTo(p);
        } else if (type == QPainterPath::LineToElement) {
            path.lineTo(p);
        } else if (type == QPainterPath::CurveToElement && i + 2 < n) {
            QPointF more[2];
            for (QPointF& m : more)
                if (r.choice(QPainterPath::CurveToDataElement) != QPainterPath::CurveToDataElement)
                    r.fail();
                else
                    m = readPoint(r);
            path.cubicTo(p, more[0], more[1]);
            i += 2;
        } else {
            r.fail(); // curve data without its curve
        }
    }
    return path;
}

// The engine that writes the stream; m_keep turns each picture drawn into the id stored with it.
class Engine : public NotingPaintEngine {
public:
    explicit Engine(std::function<quint32(const QImage&)> keep) : m_keep(std::move(keep)) {}

    void updateState(const QPaintEngineState& s) override
    {
        NotingPaintEngine::updateState(s);
        const DirtyFlags f = s.state();
        // Opacity is only noted here and written by flush when a drawing needs it.
        if (f & DirtyOpacity)
            m_opacity = s.opacity();
        // Clips are kept as the painter gave them, one operation after another, so that a play
        // makes each of them on its device as the page made it.
        if (f & DirtyClipEnabled) {
            m_out.u8(OpClipEnabled);
            m_out.u8(s.isClipEnabled() ? 1 : 0);
        }
        if (f & DirtyClipRegion)
            clip(s.clipOperation(), [&] {
                QPainterPath path;
                path.addRegion(s.clipRegion());
                return path;
            }());
        if (f & DirtyClipPath)
            clip(s.clipOperation(), s.clipPath());
    }

    void drawRects(const QRectF* rects, int count) override
    {
        flush(true);
        // Under translation or scale a rectangle maps onto a rectangle; under rotation or shear
        // each one is stored as a four-point odd-even polygon instead.
        if (m_transform.type() <= QTransform::TxScale) {
            m_out.u8(OpRects);
            m_out.u32(quint32(count));
            for (int i = 0; i < count; ++i)
                putRect(m_out, m_transform.mapRect(rects[i]));
        } else {
            for (int i = 0; i < count; ++i)
                polygon(m_transform.map(QPolygonF(rects[i])), 0);
        }
    }
    void drawLines(const QLineF* lines, int count) override
    {
        flush(true);
        m_out.u8(OpLines);
        m_out.u32(quint32(count));
        for (int i = 0; i < count; ++i) {
            const QLineF l = m_transform.map(lines[i]);
            putPoint(m_out, l.p1());
            putPoint(m_out, l.p2());
        }
    }
    // The mode is stored as 2 for a polyline, 1 for winding and 0 for every other mode, which
    // plays as odd-even.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override
    {
        flush(true);
        polygon(m_transform.map(QPolygonF(QList<QPointF>(points, points + count))),
                mode == PolylineMode ? 2 : mode == WindingMode ? 1 : 0);
    }
    void drawPath(const QPainterPath& path) override
    {
        // A path with more elements than the player accepts is dropped whole, before any state is
        // written for it.
        if (path.elementCount() > kMaxPoints)
            return;
        flush(true);
        m_out.u8(OpPath);
        putPath(m_out, m_transform.map(path));
    }
    // Pixmaps become images so that both take the one route through image().
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override { image(r, pm.toImage(), sr); }
    void drawImage(const QRectF& r, const QImage& img, const QRectF& sr, Qt::ImageConversionFlags) override
    {
        image(r, img, sr);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QByteArray text = item.text().toUtf8();
        if (text.isEmpty() || text.size() > kMaxText)
            return;
        // Text needs the pen but not the brush, so no brush is written for it.
        flush(false);
        // Underlines and strike-outs reach the engine as lines of their own.
        QFont font = item.font();
        font.setUnderline(false);
        font.setOverline(false);
        font.setStrikeOut(false);
        // Decorations are cleared first, so fonts that differ only in underline or strike-out are
        // not written again.
        if (!m_fontWritten || !(font == m_writtenFont))
            writeFont(font);
        // Text keeps the point it was drawn at and the transform apart, as the page had them: its
        // glyphs are placed from that point in steps of 1/64, and a sum of the two would round
        // differently.
        if (!m_transformWritten || !(m_transform == m_writtenTransform)) {
            m_out.u8(OpTransform);
            for (double v : {m_transform.m11(), m_transform.m12(), m_transform.m21(), m_transform.m22()})
                m_out.f64(std::isfinite(v) ? std::clamp(v, -kWidth, kWidth) : 0);
            putPoint(m_out, QPointF(m_transform.dx(), m_transform.dy()));
            m_writtenTransform = m_transform;
            m_transformWritten = true;
        }
        m_out.u8(OpText);
        putPoint(m_out, p);
        // The run's advance is kept so that a justified line can be spread back to its drawn width
        // on play.
        m_out.f64(std::clamp(item.width(), 0.0, kCoord));
        m_out.bytes(text);
    }

    // Clearing the written flags makes the next stream write pen, brush, font and transform again
    // before using them, and hints and opacity start from the base the player is taken to begin
    // with.
    QByteArray take()
    {
        m_penWritten = m_brushWritten = m_fontWritten = m_transformWritten = false;
        m_writtenHints = m_baseHints;
        m_writtenOpacity = 1.0;
        return m_out.take();
    }
    // The hints a player is taken to start with; OpHints records the difference from them.
    // Example: base Antialiasing and current TextAntialiasing write on = TextAntialiasing and off
    // = Antialiasing.
    void setBaseHints(int hints) { m_baseHints = m_writtenHints = hints & kHintBits; }

private:
    // The clip is stored in device coordinates with an intersect flag, where 0 means replace; a
    // path too long for the player writes nothing and leaves the stored clip as it was.
    void clip(Qt::ClipOperation op, const QPainterPath& logical)
    {
        const QPainterPath path = m_transform.map(logical);
        QRectF rect;
        if (op == Qt::NoClip) {
            m_out.u8(OpClipNone);
        } else if (pathIsRect(path, &rect)) {
            m_out.u8(OpClipRect);
            m_out.u8(op == Qt::IntersectClip ? 1 : 0);
            putRect(m_out, rect);
        } else if (path.elementCount() <= kMaxPoints) {
            m_out.u8(OpClipPath);
            m_out.u8(op == Qt::IntersectClip ? 1 : 0);
            putPath(m_out, path);
        }
    }

    void flush(bool shapes)
    {
        if (!m_penWritten || !(m_pen == m_writtenPen)) {
            const QPen& pen = m_pen;
            // Custom dash patterns, the styles past DashDotDotLine, are stored as solid lines.
            const int style = pen.style() > Qt::DashDotDotLine ? int(Qt::SolidLine) : int(pen.style());
            const int cap = pen.capStyle() == Qt::SquareCap ? 1 : pen.capStyle() == Qt::RoundCap ? 2 : 0;
            const int join = pen.joinStyle() == Qt::BevelJoin ? 1 : pen.joinStyle() == Qt::RoundJoin ? 2
                : pen.joinStyle() == Qt::SvgMiterJoin                                            ? 3
                                                                                                 : 0;
            double width = pen.widthF();
            // Points are stored already mapped and played without this transform, so a
            // non-cosmetic width is scaled by the transform's area factor: width 1 under a scale
            // of 2 is stored as 2. Cosmetic pens keep their width.
            if (!pen.isCosmetic() && m_transform.type() > QTransform::TxTranslate)
                width *= std::sqrt(std::abs(m_transform.determinant()));
            m_out.u8(OpPen);
            m_out.u32(pen.color().rgba());
            m_out.f64(std::isfinite(width) ? std::clamp(width, 0.0, kWidth) : 1.0);
            m_out.u8(quint8(style));
            m_out.u8(quint8(cap));
            m_out.u8(quint8(join));
            m_out.u8(pen.isCosmetic() ? 1 : 0);
            m_writtenPen = m_pen;
            m_penWritten = true;
        }
        if (shapes && (!m_brushWritten || !(m_brush == m_writtenBrush))) {
            int style = m_brush.style();
            QColor color = m_brush.color();
            // A gradient is stored as a solid brush, and texture patterns, the styles past
            // DiagCrossPattern, as no brush.
            if (style == Qt::LinearGradientPattern || style == Qt::RadialGradientPattern || style == Qt::ConicalGradientPattern) {
                // A gradient is kept as its first colour.
                const QGradient* g = m_brush.gradient();
                style = Qt::SolidPattern;
                color = g && !g->stops().isEmpty() ? g->stops().first().second : color;
            } else if (style > Qt::DiagCrossPattern) {
                style = Qt::NoBrush;
            }
            m_out.u8(OpBrush);
            m_out.u8(quint8(style));
            m_out.u32(color.rgba());
            m_writtenBrush = m_brush;
            m_brushWritten = true;
        }
        if (const int hints = int(m_hints) & kHintBits; hints != m_writtenHints) {
            m_out.u8(OpHints);
            m_out.u8(quint8(hints & ~m_baseHints));
            m_out.u8(quint8(m_baseHints & ~hints));
            m_writtenHints = hints;
        }
        if (m_opacity != m_writtenOpacity) {
            m_out.u8(OpOpacity);
            m_out.f64(std::isfinite(m_opacity) ? std::clamp(m_opacity, 0.0, 1.0) : 1.0);
            m_writtenOpacity = m_opacity;
        }
    }

    // The field order here must match the OpFont reader. A size that is not set is written as -1
    // points or 0 pixels, and the reader fails a font that has neither.
    void writeFont(const QFont& f)
    {
        m_out.u8(OpFont);
        m_out.str(f.family().left(kMaxFamily / 4));
        m_out.f64(f.pointSizeF() > 0 ? std::min(f.pointSizeF(), 4000.0) : -1);
        m_out.u32(f.pixelSize() > 0 ? quint32(std::min(f.pixelSize(), 10000)) : 0);
        m_out.u16(quint16(std::clamp(int(f.weight()), 1, 1000)));
        m_out.u8(f.italic() ? 1 : 0);
        m_out.u8(f.kerning() ? 1 : 0);
        m_out.u8(f.letterSpacingType() == QFont::AbsoluteSpacing ? 1 : 0);
        m_out.f64(std::clamp(f.letterSpacing(), -1000.0, 1000.0));
        m_out.f64(std::clamp(f.wordSpacing(), -1000.0, 1000.0));
        m_out.u8(quint8(f.capitalization()));
        m_out.u16(quint16(std::clamp(f.stretch(), 0, 4000)));
        m_out.u8(quint8(f.hintingPreference()));
        m_writtenFont = f;
        m_fontWritten = true;
    }

    void polygon(const QPolygonF& points, int mode)
    {
        if (points.size() > kMaxPoints)
            return;
        m_out.u8(OpPolygon);
        m_out.u8(quint8(mode));
        m_out.u32(quint32(points.size()));
        for (const QPointF& p : points)
            putPoint(m_out, p);
    }

    // The source rect is widened to whole pixels and cut to the image, and only that part is kept.
    // The target uses mapRect, so under rotation it becomes the bounding box.
    void image(const QRectF& r, const QImage& img, const QRectF& sr)
    {
        if (img.isNull() || !m_keep)
            return;
        const QRect part = sr.toAlignedRect().intersected(img.rect());
        if (part.isEmpty())
            return;
        flush(true);
        const quint32 id = m_keep(part == img.rect() ? img : img.copy(part));
        m_out.u8(OpImage);
        putRect(m_out, m_transform.mapRect(r));
        m_out.u32(id);
    }

    std::function<quint32(const QImage&)> m_keep;
    ByteWriter m_out;
    QPen m_writtenPen;
    QBrush m_writtenBrush;
    QFont m_writtenFont;
    bool m_penWritten = false, m_brushWritten = false, m_fontWritten = false, m_transformWritten = false;
    QTransform m_writtenTransform;
    int m_writtenHints = 0, m_baseHints = 0;
    double m_opacity = 1.0, m_writtenOpacity = 1.0;
};

// One line of text laid out on the layout device, as a page lays its text out.
std::unique_ptr<QTextLayout> laidRun(const QString& text, const QFont& font)
{
    auto layout = std::make_unique<QTextLayout>(text, font, ReportLayoutDevice());
    QTextOption option;
    // With no wrapping and a line as wide as any page coordinate, the run always stays on one
    // line.
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid())
        line.setLineWidth(kCoord);
    layout->endLayout();
    return line.isValid() ? std::move(layout) : nullptr;
}

// One run of text, its baseline starting at the point, as wide as it was drawn (its advance).
void drawRun(QPainter* p, const QPointF& at, const QFont& font, const QString& text, double width)
{
    const auto layout = laidRun(text, font);
    if (!layout)
        return;
    const QTextLine line = layout->lineAt(0);
    const double natural = line.horizontalAdvance();
    const int gaps = int(text.count(QLatin1Char(' ')));
    // A run drawn at its own width, or one with no blanks to widen, is drawn as a single layout.
    if (std::abs(natural - width) < 0.05 || gaps == 0) {
        // at is the baseline, while draw takes the layout's top, hence the shift up by the ascent.
        layout->draw(p, QPointF(at.x(), at.y() - line.ascent()));
        return;
    }
    // A justified line was drawn wider than its text: the room is shared out among its blanks.
    const double extra = (width - natural) / gaps;
    int gap = 0;
    // Each word is laid out alone at its unjustified start (cursorToX) plus its share of room;
    // empty words between neighbouring blanks or after a trailing blank are skipped.
    for (qsizetype start = 0; start <= text.size(); ++gap) {
        qsizetype end = text.indexOf(QLatin1Char(' '), start);
        if (end < 0)
            end = text.size();
        if (end > start)
            if (const auto word = laidRun(text.mid(start, end - start), font))
                word->draw(p, QPointF(at.x() + line.cursorToX(int(start)) + extra * gap, at.y() - word->lineAt(0).ascent()));
        start = end + 1;
    }
}

} // namespace

// A recording device that owns the engine it reports as its paint engine.
class PageRecorder::Device : public NotingPaintDevice {
public:
    Device(QSize size, std::function<quint32(const QImage&)> keep) : NotingPaintDevice(size, &m_engine), m_engine(std::move(keep)) {}
    Engine& engine() { return m_engine; }

private:
    Engine m_engine;
};

PageRecorder::PageRecorder(QSize size, std::function<quint32(const QImage&)> keep)
    : m_device(std::make_unique<Device>(size, std::move(keep)))
{
}

PageRecorder::~PageRecorder() = default;

QPaintDevice* PageRecorder::device() { return m_device.get(); }

void PageRecorder::setBaseHints(QPainter::RenderHints hints) { m_device->engine().setBaseHints(int(hints)); }

QByteArray PageRecorder::take() { return m_device->engine().take(); }

// Plays ops onto p inside a save and restore. With no painter the stream is only read through,
// which checks it. Reading stops at the first bad record, keeping whatever was drawn before it,
// and the result tells whether the whole stream read cleanly. images is the count of valid picture
// ids.
bool PlayPageRecording(QByteArrayView ops, QPainter* p, quint32 images, const std::function<QImage(quint32)>& picture)
{
    ByteReader r(ops);
    if (p)
        p->save();
    const int baseHints = p ? int(p->renderHints()) : 0;
    const double baseOpacity = p ? p->opacity() : 1.0;
    const bool baseClipped = p && p->hasClipping();
    const QPainterPath baseClip = baseClipped ? p->clipPath() : QPainterPath();
    // A clip of the page's replaces only what the page clipped before, never the player's own.
    auto clipTo = [&](bool intersect, const auto& apply) {
        if (intersect) {
            apply(Qt::IntersectClip);
        } else if (baseClipped) {
            p->setClipPath(baseClip);
            apply(Qt::IntersectClip);
        } else {
            apply(Qt::ReplaceClip);
        }
    };
    QFont font;
    bool haveFont = false;
    // Shapes are stored in page coordinates and drawn through the player's transform; text is
    // drawn through its recorded transform followed by this one.
    const QTransform page = p ? p->transform() : QTransform();
    QTransform text; // what the text's points are drawn through, under the page's
    bool haveTransform = false;
    while (r.ok() && !r.atEnd()) {
        switch (r.u8()) {
        case OpPen: {
            const QColor color = QColor::fromRgba(r.u32());
            const double width = r.f64(0, kWidth);
            const int style = r.choice(Qt::DashDotDotLine);
            const int cap = r.choice(2);
            const int join = r.choice(3);
            const bool cosmetic = r.choice(1) == 1;
            if (p && r.ok()) {
                static constexpr Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
                static constexpr Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin, Qt::SvgMiterJoin};
                // cap and join come bounded by choice, so they always index the three caps and
                // four joins.
                QPen pen(QBrush(color), width, Qt::PenStyle(style), caps[cap], joins[join]);
                pen.setCosmetic(cosmetic);
                p->setPen(pen);
            }
            break;
        }
        case OpBrush: {
            const int style = r.choice(Qt::DiagCrossPattern);
            const QColor color = QColor::fromRgba(r.u32());
            if (p && r.ok())
                p->setBrush(QBrush(color, Qt::BrushStyle(style)));
            break;
        }
        case OpFont: {
            const QString family = r.str(kMaxFamily);
            const double points = r.f64(-1, 4000);
            const quint32 pixels = r.u32();
            const int weight = r.u16();
            const bool italic = r.choice(1) == 1;
            const bool kerning = r.choice(1) == 1;
            const bool absolute = r.choice(1) == 1;
            const double letters = r.f64(-1000, 1000);
            const double words = r.f64(-1000, 1000);
            const int caps = r.choice(QFont::Capitalize);
            const int stretch = r.u16();
            const int hinting = r.choice(QFont::PreferFullHinting);
            // These checks repeat the writer's bounds; a stream that breaks them was not made by
            // the writer and fails.
            if (weight < 1 || weight > 1000 || stretch > 4000 || pixels > 10000 || (points <= 0 && pixels == 0))
                r.fail();
            if (!r.ok())
                break;
            font = QFont(family);
            if (points > 0)
                font.setPointSizeF(points);
            else
                font.setPixelSize(int(pixels));
            font.setWeight(QFont::Weight(weight));
            font.setItalic(italic);
            // Only what differs from a plain font is set: Qt shapes a font whose spacing was set at
            // all (even to its default) without kerning.
            if (!kerning)
                font.setKerning(false);
            // 100 percent is the normal spacing, so it is left unset like 0.
            if (letters != 0 && (absolute || letters != 100))
                font.setLetterSpacing(absolute ? QFont::AbsoluteSpacing : QFont::PercentageSpacing, letters);
            if (words != 0)
                font.setWordSpacing(words);
            if (caps != QFont::MixedCase)
                font.setCapitalization(QFont::Capitalization(caps));
            if (stretch != QFont::AnyStretch)
                font.setStretch(stretch);
            if (hinting != QFont::PreferDefaultHinting)
                font.setHintingPreference(QFont::HintingPreference(hinting));
            haveFont = true;
            break;
        }
        // Dropping the page's clip brings back the player's clip, or no clip when the player had
        // none.
        case OpClipNone:
            if (p) {
                if (baseClipped)
                    p->setClipPath(baseClip);
                else
                    p->setClipping(false);
            }
            break;
        case OpClipRect: {
            const bool intersect = r.choice(1) == 1;
            const QRectF rect = readRect(r);
            if (p && r.ok())
                clipTo(intersect, [&](Qt::ClipOperation op) { p->setClipRect(rect, op); });
            break;
        }
        case OpClipPath: {
            const bool intersect = r.choice(1) == 1;
            const QPainterPath path = readPath(r);
            if (p && r.ok())
                clipTo(intersect, [&](Qt::ClipOperation op) { p->setClipPath(path, op); });
            break;
        }
        case OpClipEnabled: {
            const bool on = r.choice(1) == 1;
            // Turned off, the player's own clip still holds.
            if (p && r.ok()) {
                if (on || !baseClipped)
                    p->setClipping(on);
                else
                    p->setClipPath(baseClip);
            }
            break;
        }
        case OpHints: {
            const int on = r.u8() & kHintBits, off = r.u8() & kHintBits;
            if (p && r.ok()) {
                // Example: base Antialiasing with on = TextAntialiasing and off = Antialiasing
                // leaves TextAntialiasing alone; every other recorded hint is switched off
                // explicitly.
                const int hints = (baseHints | on) & ~off;
                p->setRenderHints(QPainter::RenderHints(kHintBits & ~hints), false);
                p->setRenderHints(QPainter::RenderHints(hints), true);
            }
            break;
        }
        case OpOpacity: {
            const double opacity = r.f64(0, 1);
            // The page's opacity scales the player's own rather than replacing it.
            if (p && r.ok())
                p->setOpacity(baseOpacity * opacity);
            break;
        }
        case OpRects: {
            const int n = r.count(kMaxPoints, 32);
            for (int i = 0; i < n && r.ok(); ++i) {
                const QRectF rect = readRect(r);
                if (p && r.ok())
                    p->drawRect(rect);
            }
            break;
        }
        case OpLines: {
            const int n = r.count(kMaxPoints, 32);
            for (int i = 0; i < n && r.ok(); ++i) {
                const QPointF a = readPoint(r);
                const QPointF b = readPoint(r);
                if (p && r.ok())
                    p->drawLine(a, b);
            }
            break;
        }
        case OpPolygon: {
            const int mode = r.choice(2);
            const int n = r.count(kMaxPoints, 16);
            QPolygonF points;
            points.reserve(n);
            for (int i = 0; i < n && r.ok(); ++i)
                points << readPoint(r);
            if (p && r.ok()) {
                if (mode == 2)
                    p->drawPolyline(points);
                else
                    p->drawPolygon(points, mode == 1 ? Qt::WindingFill : Qt::OddEvenFill);
            }
            break;
        }
        case OpPath: {
            const QPainterPath path = readPath(r);
            if (p && r.ok())
                p->drawPath(path);
            break;
        }
        case OpTransform: {
            double m[4];
            for (double& v : m)
                v = r.f64(-kWidth, kWidth);
            const QPointF d = readPoint(r);
            text = QTransform(m[0], m[1], m[2], m[3], d.x(), d.y());
            haveTransform = true;
            break;
        }
        case OpText: {
            const QPointF at = readPoint(r);
            const double width = r.f64(0, kCoord);
            const QByteArray run = r.bytes(kMaxText);
            // Text needs a font and a transform written earlier in the same stream, which take()
            // makes sure of on the writing side.
            if (!haveFont || !haveTransform)
                r.fail();
            if (p && r.ok()) {
                p->setTransform(text * page);
                drawRun(p, at, font, QString::fromUtf8(run), width);
                // The player's transform comes back at once, because shapes that follow are drawn
                // without the text transform.
                p->setTransform(page);
            }
            break;
        }
        case OpImage: {
            const QRectF rect = readRect(r);
            const quint32 id = r.u32();
            // An id past the count given fails the stream; a null picture for a valid id is simply
            // skipped.
            if (id >= images)
                r.fail();
            if (p && r.ok() && picture) {
                const QImage img = picture(id);
                if (!img.isNull())
                    p->drawImage(rect, img);
            }
            break;
        }
        default:
            // An unknown op byte fails the reader, and nothing after it is played.
            r.fail();
        }
    }
    if (p)
        p->restore();
    return r.ok();
}

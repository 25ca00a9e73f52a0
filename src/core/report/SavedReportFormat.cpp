/*
 * Turns a saved report's cell values and paper into bytes and back, and counts the chunks that
 * rows are stored in. Each value is written as a one-byte tag from Value followed by its payload,
 * and the reader takes the tag with choice(VLast). Readers check each field against a range and
 * call fail() on the ByteReader when it is out. They still return a value, so callers keep reading
 * and look at ok() once at the end.
 */
#include "SavedReportFormat.h"
#include "SavedReport.h"
#include <QDateTime>
#include <QRectF>
#include <cmath>

namespace SavedReportFormat {

namespace {

// Tags are written as their position in this list, so reordering would change what files already
// written mean; VLast must stay the highest tag because ReadValue passes it as the top choice.
enum Value : quint8 { VNull, VText, VInt, VReal, VFlag, VDate, VDateTime, VTime, VLast = VTime };

QDate readDay(ByteReader& r)
{
    const qint64 day = qint64(r.u64());
    // Year 1 to 9999, as a catalog stores them.
    const QDate d = QDate::fromJulianDay(day);
    // A day outside the bounds fails the reader, but a date is still returned so that the caller
    // reads on; the reader's failed state is what refuses it.
    if (day < 1721426 || day > 5373484 || !d.isValid())
        r.fail();
    return d;
}

QTime readTime(ByteReader& r)
{
    const quint32 ms = r.u32();
    // A value of 86400000 or more fails the reader; the modulo still keeps the int handed to Qt
    // within a day. For example, 90000000 becomes 3600000, one o'clock, which only a failed reader
    // carries.
    if (ms >= 86400000u)
        r.fail();
    return QTime::fromMSecsSinceStartOfDay(int(ms % 86400000u));
}

} // namespace

QVariant ReadValue(ByteReader& r)
{
    switch (r.choice(VLast)) {
    case VNull: return QVariant();
    case VText: return r.str(SavedReportLimits::RecordBytes);
    // Read back as signed: PutValue writes -5 as the u64 0xFFFFFFFFFFFFFFFB, and this cast turns
    // it into -5 again.
    case VInt: return qint64(r.u64());
    case VReal: return r.f64(-1e300, 1e300);
    case VFlag: return r.choice(1) == 1;
    case VDate: return readDay(r);
    case VDateTime: {
        const QDate d = readDay(r);
        const QTime t = readTime(r);
        const bool utc = r.choice(1) == 1;
        // Flag 1 rebuilds a UTC date-time; 0 gives local time, since no other zone is kept.
        return utc ? QDateTime(d, t, Qt::UTC) : QDateTime(d, t);
    }
    case VTime: return readTime(r);
    }
    return QVariant();
}

// Rounds up, and perChunk must be above zero. With 256 per chunk, 0 rows give 0 chunks, 256 give 1
// and 257 give 2.
int Chunks(int rows, int perChunk) { return rows == 0 ? 0 : (rows - 1) / perChunk + 1; }

void PutValue(ByteWriter& w, const QVariant& v)
{
    // Null or invalid values are written as the VNull tag alone and read back as an invalid
    // QVariant.
    if (v.isNull() || !v.isValid()) {
        w.u8(VNull);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        w.u8(VInt);
        // A UInt up to 4294967295 fits a qint64, so toLongLong keeps it. Types not listed in this
        // switch are stored as their text at the end.
        w.u64(quint64(v.toLongLong()));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        // Infinite and NaN reals, and invalid dates, date-times and times, break out of the switch
        // and are stored as their toString text instead.
        if (std::isfinite(v.toDouble())) {
            w.u8(VReal);
            w.f64(v.toDouble());
            return;
        }
        break;
    case QMetaType::Bool:
        w.u8(VFlag);
        w.u8(v.toBool() ? 1 : 0);
        return;
    case QMetaType::QDate:
        if (v.toDate().isValid()) {
            w.u8(VDate);
            w.u64(quint64(v.toDate().toJulianDay()));
            return;
        }
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (dt.isValid()) {
            w.u8(VDateTime);
            w.u64(quint64(dt.date().toJulianDay()));
            w.u32(quint32(dt.time().msecsSinceStartOfDay()));
            w.u8(dt.timeSpec() == Qt::UTC ? 1 : 0);
            return;
        }
        break;
    }
    case QMetaType::QTime:
        if (v.toTime().isValid()) {
            w.u8(VTime);
            w.u32(quint32(v.toTime().msecsSinceStartOfDay()));
            return;
        }
        break;
    default:
        break;
    }
    w.u8(VText);
    w.str(v.toString());
}

void PutLayout(ByteWriter& w, const QPageLayout& l)
{
    const QSizeF size = l.pageSize().size(QPageSize::Point);
    // A custom size is written as 0xFFFFFFFF, which ReadLayout finds above LastPageSize, so it
    // rebuilds the size from the width and height that follow; those two are written for standard
    // sizes too.
    w.u32(l.pageSize().id() == QPageSize::Custom ? 0xFFFFFFFFu : quint32(l.pageSize().id()));
    w.f64(size.width());
    w.f64(size.height());
    w.u8(l.orientation() == QPageLayout::Landscape ? 1 : 0);
    const QMarginsF m = l.margins(QPageLayout::Point);
    for (double v : {m.left(), m.top(), m.right(), m.bottom()})
        w.f64(v);
}

// Paper from a few centimetres up to a few metres a side.
QPageLayout ReadLayout(ByteReader& r)
{
    const quint32 id = r.u32();
    const double width = r.f64(36, 14400), height = r.f64(36, 14400);
    const bool landscape = r.choice(1) == 1;
    double m[4];
    for (double& v : m)
        v = r.f64(0, 7200);
    // Returns before any QPageSize is built when a field was out of range.
    if (!r.ok())
        return {};
    const QPageSize size = id <= quint32(QPageSize::LastPageSize) && id != quint32(QPageSize::Custom)
        ? QPageSize(QPageSize::PageSizeId(id))
        : QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch);
    const QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(m[0], m[1], m[2], m[3]),
                             QPageLayout::Point);
    const QRectF full = layout.fullRect(QPageLayout::Point);
    // The margins must leave some paper. On a sheet 600 points wide, a left margin of 300 and a
    // right margin of 300 fail the reader.
    if (!layout.isValid() || m[0] + m[2] >= full.width() || m[1] + m[3] >= full.height())
        r.fail();
    return layout;
}

} // namespace SavedReportFormat

/*
 * A paint device that keeps no pixels: its engine records each non-blank text item, trimmed, with
 * the vertical position it is painted at, and drops pixmaps and paths.
 */
#include "PaintedText.h"
#include "core/report/ReportPages.h"
#include <QPainter>
#include <climits>

int TextPainted::metric(PaintDeviceMetric m) const
{
    switch (m) {
    // A 5000 by 5000 device at 96 dpi, the dpi paintedRuns paints with.
    case PdmWidth: case PdmHeight: return 5000;
    case PdmWidthMM: case PdmHeightMM: return 1300;
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
    case PdmDepth: return 32;
    case PdmNumColors: return INT_MAX;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    }
    return 0;
}

void TextPainted::Engine::updateState(const QPaintEngineState& s)
{
    if (s.state() & DirtyTransform)
        m_transform = s.transform();
}

void TextPainted::Engine::drawTextItem(const QPointF& p, const QTextItem& item)
{
    if (!item.text().trimmed().isEmpty())
        m_runs->append({item.text().trimmed(), m_transform.map(p).y()});
}

QList<TextPainted::Run> paintedRuns(const ReportPages& pages, int page)
{
    TextPainted device;
    QPainter p(&device);
    pages.paintPage(&p, page, 96, 96);
    p.end();
    return device.runs;
}

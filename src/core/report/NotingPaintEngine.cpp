/*
 * Keeps the noting engine's copy of the painter's state, and answers a noting device's size and
 * resolution queries at the report layout's resolution.
 */
#include "NotingPaintEngine.h"
#include "ReportPages.h"

void NotingPaintEngine::updateState(const QPaintEngineState& s)
{
    // Only the parts flagged dirty are copied; the others keep what an earlier call set.
    const DirtyFlags f = s.state();
    if (f & DirtyPen)
        m_pen = s.pen();
    if (f & DirtyBrush)
        m_brush = s.brush();
    if (f & DirtyTransform)
        m_transform = s.transform();
    if (f & DirtyHints)
        m_hints = s.renderHints();
}

int NotingPaintDevice::metric(PaintDeviceMetric m) const
{
    // Millimetres follow from pixels at this resolution: a width of dpi pixels reports 25, which
    // is 25.4 rounded.
    const int dpi = qRound(ReportPages::LayoutDpi);
    switch (m) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    case PdmWidthMM: return qRound(m_size.width() * 25.4 / dpi);
    case PdmHeightMM: return qRound(m_size.height() * 25.4 / dpi);
    case PdmNumColors: return INT_MAX;
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return dpi;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    }
    return 0;
}

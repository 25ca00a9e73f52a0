#pragma once
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// A window shown on its own (a dialog, a modal list or editor, the designer) opens within the
// screen's free area, so that a small laptop screen (1366×768) shows all of it, title bar included.

// Where a window of size wanted goes: centred on centre, no larger than available less the frame
// the window manager draws around it, and moved inside available; never below minimum (a window
// cannot be smaller than its layout, and then its top-left corner stays in view).
QRect FitWithin(const QSize& wanted, const QSize& minimum, const QPoint& centre, const QRect& available, const QMargins& frame);

// Resizes and places a top-level window before it is shown: on its parent window's screen, centred
// on that window (or on the screen). A maximized window gets the whole free area as its own size,
// so that it fills the screen also where no window manager maximizes it; a full-screen one is left
// alone.
void FitToScreen(QWidget* window);

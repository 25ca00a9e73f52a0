/*
 * Marks a window with a dynamic property, and beingFreed walks a widget's parent chain looking for
 * that mark.
 */
#include "BoxExit.h"

namespace {
constexpr char kBeingFreed[] = "banketBeingFreed";
}

void markBeingFreed(QWidget* window) { window->setProperty(kBeingFreed, true); }

bool beingFreed(const QWidget* box)
{
    for (const QWidget* w = box; w; w = w->parentWidget())
        if (w->property(kBeingFreed).toBool())
            return true;
    return false;
}

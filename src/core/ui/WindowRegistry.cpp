/*
 * Keeps the registered kinds in one function-local hash keyed by class name; adding the same class
 * name again replaces the earlier kind.
 */
#include "WindowRegistry.h"
#include <QHash>

namespace {
QHash<QString, WindowKind>& kinds()
{
    static QHash<QString, WindowKind> k;
    return k;
}
}

namespace WindowRegistry {
void add(const WindowKind& kind) { kinds().insert(kind.className, kind); }
const WindowKind* find(const QString& className)
{
    auto it = kinds().constFind(className);
    return it == kinds().constEnd() ? nullptr : &*it;
}
bool has(const QString& className) { return kinds().contains(className); }
}

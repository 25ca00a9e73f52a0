#pragma once
#include <QString>
#include <functional>

class QWidget;

// The windows the main window can open, by class name. Each subsystem registers its windows when
// the program starts, so the frame does not depend on them and shows only the commands whose
// windows exist.
struct WindowKind {
    QString className;
    std::function<QWidget*()> create;
    // Lists with a query of their own receive the main window's SQL through this (optional).
    std::function<bool(QWidget*, const QString& sql)> loadSql;
};

namespace WindowRegistry {
void add(const WindowKind& kind);
const WindowKind* find(const QString& className);
bool has(const QString& className);
}

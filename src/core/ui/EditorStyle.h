#pragma once
#include <QColor>
#include <QString>

class QWidget;

// The one look of every edit window's boxes: a light grey box with an olive border, yellow under
// the mouse, orange with the focus, grey when disabled, red when its text cannot be read.
namespace EditorStyle {

inline const QColor Background(236, 238, 242);
inline const QColor Hover(255, 255, 128);
inline const QColor Focus(255, 128, 64);
inline const QColor Border(164, 185, 127);      // olive
inline const QColor Disabled(212, 212, 212);
inline const QColor DisabledText(110, 110, 110);
inline const QColor Error(255, 170, 170);       // a box whose text cannot be read

// The style sheet of the boxes (line edits, memos, combo and spin boxes).
QString styleSheet();
// Gives an edit window the style, followed by rules of its own (extra) where it has any.
void apply(QWidget* window, const QString& extra = QString());

}

#pragma once

class QBoxLayout;
class QLayout;
class QWidget;

// The frame of an edit window: its boxes in a scroll area that scrolls when the window's MDI tab is
// smaller than the form (a 1366x768 laptop), and its button bar under it, always visible.
namespace ScrollingEditBody {

// Gives window a vertical layout holding a scroll area; returns the layout of the scrolled body,
// into which the window puts its panels. The button bar goes into buttonBarLayout(window).
QBoxLayout* install(QWidget* window);
// The window's own layout, below the scroll area: the place of the button bar.
QBoxLayout* buttonBarLayout(QWidget* window);
// Puts a bar of buttons there, with the usual margins around it (the scroll area has none).
void addButtonBar(QWidget* window, QLayout* bar);

}

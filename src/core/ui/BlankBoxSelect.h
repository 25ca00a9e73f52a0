#pragma once

class QWidget;

// Boxes that a new record fills with one blank select it whenever they take the focus, by mouse
// too, so that typing replaces the blank and no leading blank is stored. Applies to the text
// boxes and memos inside window.
void selectBlanksOnFocus(QWidget* window);

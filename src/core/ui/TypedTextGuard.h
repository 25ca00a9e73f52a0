#pragma once

class QWidget;

// Keeps what is typed or pasted into the text boxes of a window storable: a NUL is dropped, and a
// box whose maximum length cut a surrogate pair (an emoji) in half drops the lone half.
// EditorStyle::apply installs it on every edit window.
namespace TypedTextGuard {
void install(QWidget* window);
}

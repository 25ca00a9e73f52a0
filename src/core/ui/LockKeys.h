#pragma once
#include <functional>
#include <optional>

class QObject;

// The Caps Lock and Num Lock keys, for the status bar. A state the platform cannot tell (no X11
// display, the offscreen platform) is unknown, and the status bar then says nothing.
struct LockKeyState {
    std::optional<bool> capsLock, numLock;
};

namespace LockKeys {

using Reader = std::function<LockKeyState()>;

// The state now: through XKB on X11, through the keyboard state on Windows, unknown elsewhere.
LockKeyState read();
// Replaces how the state is read (tests); an empty reader brings back the platform's own.
void setReader(Reader reader);
// Runs changed whenever a lock key may have changed, for as long as owner lives: one of them pressed
// or released in the program, or the program coming to the front (a key pressed in another one).
void watch(QObject* owner, std::function<void()> changed);

}

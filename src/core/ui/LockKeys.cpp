#include "LockKeys.h"
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

namespace LockKeys {

namespace {

LockKeys::Reader& customReader()
{
    static LockKeys::Reader reader;
    return reader;
}

// The platform's own reading, at the end of the file: the X11 headers' macros (KeyPress, None ...)
// would clash with Qt's names above.
LockKeyState platformState();

// Lock keys pressed or released anywhere in the program.
class KeyWatcher : public QObject {
public:
    KeyWatcher(QObject* owner, std::function<void()> changed) : QObject(owner), m_changed(std::move(changed))
    {
        qGuiApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock)
                m_changed();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_changed;
};

}

LockKeyState read() { return customReader() ? customReader()() : platformState(); }

void setReader(Reader reader) { customReader() = std::move(reader); }

void watch(QObject* owner, std::function<void()> changed)
{
    if (!qGuiApp)
        return;
    auto* keys = new KeyWatcher(owner, changed);
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, keys, [changed](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            changed();
    });
}

}

// ---------------------------------------------------------------- the platform's reading

#if defined(BANKET_HAVE_X11) && QT_CONFIG(xcb)
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace LockKeys {
namespace {

LockKeyState platformState()
{
    LockKeyState s;
#if defined(BANKET_HAVE_X11) && QT_CONFIG(xcb)
    // Only the xcb platform has a display; offscreen and Wayland give none.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return s;
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return s;
    s.capsLock = (state.locked_mods & LockMask) != 0;
    // Num Lock is whichever modifier the keymap gives the key; a keymap without one cannot tell.
    if (const unsigned numMask = XkbKeysymToModifiers(display, XK_Num_Lock))
        s.numLock = (state.locked_mods & numMask) != 0;
#elif defined(Q_OS_WIN)
    s.capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    s.numLock = (GetKeyState(VK_NUMLOCK) & 1) != 0;
#endif
    return s;
}

}
}

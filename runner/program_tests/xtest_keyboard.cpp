#include "xtest_keyboard.h"

#include <QStringList>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <vector>

namespace korvel::runner {

XTestKeyboard::XTestKeyboard(const QByteArray& display) : m_display(XOpenDisplay(display.constData()))
{
    int event = 0;
    int error = 0;
    int major = 0;
    int minor = 0;
    if (m_display && !XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}

XTestKeyboard::~XTestKeyboard()
{
    if (m_display)
        XCloseDisplay(m_display);
}

bool XTestKeyboard::press(const QString& chord)
{
    if (!m_display)
        return false;
    std::vector<KeyCode> keys;
    for (const QString& name : chord.split(u'+')) {
        const KeyCode key = XKeysymToKeycode(m_display, XStringToKeysym(name.toLatin1().constData()));
        if (key == 0)
            return false;
        keys.push_back(key);
    }
    for (const KeyCode key : keys)
        XTestFakeKeyEvent(m_display, key, True, CurrentTime);
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        XTestFakeKeyEvent(m_display, *key, False, CurrentTime);
    XSync(m_display, False);
    return true;
}

bool XTestKeyboard::activate(qint64 pid)
{
    if (!m_display)
        return false;
    const Window root = DefaultRootWindow(m_display);
    const auto property = [&](Window window, const char* name, Atom type, std::vector<unsigned long>& values) {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        values.clear();
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, name, False), 0, 1024, False, type, &actual,
                               &format, &count, &left, &data)
                == Success
            && data && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        if (data)
            XFree(data);
    };
    std::vector<unsigned long> windows;
    std::vector<unsigned long> owner;
    property(root, "_NET_CLIENT_LIST", XA_WINDOW, windows);
    for (const unsigned long window : windows) {
        property(window, "_NET_WM_PID", XA_CARDINAL, owner);
        if (owner.size() != 1 || qint64(owner.front()) != pid)
            continue;
        // Off the window first, so that it is activated anew even if it had the keyboard.
        XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = window;
        request.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        request.xclient.format = 32;
        request.xclient.data.l[0] = 2;  // from a pager, which window managers obey
        request.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        XSync(m_display, False);
        return true;
    }
    return false;
}

bool XTestKeyboard::windowManaged() const
{
    if (!m_display)
        return false;
    const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const bool named = XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &left, &data)
            == Success
        && count == 1;
    if (data)
        XFree(data);
    return named;
}

}  // namespace korvel::runner

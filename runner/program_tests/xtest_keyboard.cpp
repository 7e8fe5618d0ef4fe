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

bool XTestKeyboard::refocus()
{
    if (!m_display)
        return false;
    Window focused = None;
    int revert = 0;
    XGetInputFocus(m_display, &focused, &revert);
    if (focused == None || focused == PointerRoot || focused == DefaultRootWindow(m_display))
        return false;
    XSetInputFocus(m_display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(m_display, False);
    XSetInputFocus(m_display, focused, RevertToParent, CurrentTime);
    XSync(m_display, False);
    return true;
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

#include "WindowPointer.h"

#include <cstring>

#include <X11/Xlib.h>

namespace qbtest {

namespace {

Window namedWindow(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool match = std::strstr(name, title) != nullptr;
        XFree(name);
        if (match)
            return window;
    }
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i)
        found = namedWindow(display, children[i], title);
    if (children)
        XFree(children);
    return found;
}

// A window that goes while it is looked at is no error of the test program.
int ignoreError(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

bool movePointerOver(const std::string& title, int x, int y)
{
    // One connection for the whole test program, opened on the display the program was given.
    static Display* const display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const auto previous = XSetErrorHandler(ignoreError);
    const Window window = namedWindow(display, DefaultRootWindow(display), title.c_str());
    if (window)
        XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
    XSync(display, False);
    XSetErrorHandler(previous);
    return window != 0;
}

} // namespace qbtest

/*
 * Asks windows to close by sending them the WM_DELETE_WINDOW protocol message over a display
 * connection of its own. xdotool finds the window ids, and Xlib functions looked up at run time
 * send one message to each id. If the library, one of those functions or the display cannot be
 * had, nothing is sent.
 */
#include "support/WindowClose.h"

#include "support/GameProcess.h"

#include <X11/Xlib.h>

#include <dlfcn.h>
#include <sstream>

namespace qbtest {

// The X library is loaded here: the tests link nothing else of X.
bool closeGameWindows(const std::string& namePattern)
{
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
        return false;
    auto openDisplay = reinterpret_cast<Display* (*)(const char*)>(dlsym(x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<Atom (*)(Display*, const char*, Bool)>(dlsym(x11, "XInternAtom"));
    auto sendEvent = reinterpret_cast<Status (*)(Display*, Window, Bool, long, XEvent*)>(dlsym(x11, "XSendEvent"));
    auto flush = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XFlush"));
    auto closeDisplay = reinterpret_cast<int (*)(Display*)>(dlsym(x11, "XCloseDisplay"));
    bool sent = false;
    if (openDisplay && internAtom && sendEvent && flush && closeDisplay) {
        if (Display* display = openDisplay(nullptr)) {
            std::istringstream ids(runCommand("xdotool search --name '" + namePattern + "' 2>/dev/null"));
            for (unsigned long id = 0; ids >> id;) {
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = id;
                event.xclient.message_type = internAtom(display, "WM_PROTOCOLS", False);
                event.xclient.format = 32;
                event.xclient.data.l[0] = static_cast<long>(internAtom(display, "WM_DELETE_WINDOW", False));
                event.xclient.data.l[1] = CurrentTime;
                // sendEvent stands first so that it still runs for later windows once one send has
                // succeeded.
                sent = sendEvent(display, id, False, NoEventMask, &event) != 0 || sent;
            }
            // Sent events may still wait in Xlib's buffer; this pushes them out to the server.
            flush(display);
            closeDisplay(display);
        }
    }
    // The function pointers looked up above are not to be called after this.
    dlclose(x11);
    return sent;
}

} // namespace qbtest

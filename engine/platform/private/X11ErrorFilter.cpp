#include "platform/private/X11ErrorFilter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <mutex>

namespace zorv::platform::detail {
namespace {

XErrorHandler g_previous = nullptr;

int FilterXError(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow && error->request_code == X_SendEvent) {
        std::fprintf(stderr, "[PAL] X11 SendEvent to window 0x%lx dropped: the window no longer exists\n",
                     error->resourceid);
        return 0;
    }
    return g_previous ? g_previous(display, error) : 0;
}

} // namespace

void InstallX11ErrorFilter() {
    static std::once_flag once;
    // Xlib hands back its own default handler when none was set, so every
    // other error still ends the way it did before.
    std::call_once(once, [] { g_previous = XSetErrorHandler(FilterXError); });
}

} // namespace zorv::platform::detail

#include "platform/private/X11ErrorFilter.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/DynamicLibrary.h"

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
    // other error still ends the way it did before. It is opened here, as SDL
    // opens it for its X11 backend (the same library then), so a run that
    // makes no window does not map it.
    std::call_once(once, [] {
        constexpr const char* kXlib = "libX11.so.6";
        int error = 0;
        std::string reason;
        void* xlib = LoadDynamicLibrary(kXlib, error, reason);
        auto* setHandler =
            xlib ? reinterpret_cast<decltype(&XSetErrorHandler)>(FindLibrarySymbol(xlib, "XSetErrorHandler")) : nullptr;
        if (!setHandler) {
            std::fprintf(stderr, "[PAL] X11 error filter not installed: %s %s\n", kXlib,
                         xlib ? "has no XSetErrorHandler" : ("could not be loaded: " + reason).c_str());
            return;
        }
        g_previous = setHandler(FilterXError);
    });
}

} // namespace zorv::platform::detail

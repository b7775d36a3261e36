// Gtest first: Xlib's macros (None, Bool, Status) would clash with its headers.
#include <gtest/gtest.h>

#include "platform/Window.h"

#include <SDL3/SDL.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<unsigned char> g_forwarded; // request codes that reached the application's handler

int RecordError(Display*, XErrorEvent* error) {
    g_forwarded.push_back(error->request_code);
    return 0;
}

// Runs in a fresh process: the filter installs once per process, over the
// handler that was in place when the first window came up.
[[noreturn]] void SendToAGoneWindowAndExit() {
    XSetErrorHandler(RecordError); // stands for whatever handler the application set
    zorv::platform::Window window;
    zorv::platform::WindowDesc desc;
    desc.width = 64;
    desc.height = 64;
    if (!window.Create(desc)) std::exit(3);
    auto* display = static_cast<Display*>(SDL_GetPointerProperty(
        SDL_GetWindowProperties(window.GetSDLWindow()), SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr));
    if (!display) std::exit(4);

    // What SDL's wakeup meets when the server runs our DestroyWindow first.
    const ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, gone);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = gone;
    event.xclient.format = 8;
    XSendEvent(display, gone, False, NoEventMask, &event);
    XMapWindow(display, gone); // any other error is still the application's
    XSync(display, False);
    const bool onlyTheOtherError = g_forwarded == std::vector<unsigned char>{X_MapWindow};
    window.Destroy(); // SDL closes its connections: nothing left to report
    std::exit(onlyTheOtherError ? 0 : 2);
}

TEST(X11ErrorFilterTest, EventForAGoneWindowIsDroppedAndOtherErrorsPassOn) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display; run under xvfb-run -a";
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, not a fork of this one
    EXPECT_EXIT(SendToAGoneWindowAndExit(), ::testing::ExitedWithCode(0),
                "\\[PAL\\] X11 SendEvent to window 0x[0-9a-f]+ dropped: the window no longer exists");
}

} // namespace

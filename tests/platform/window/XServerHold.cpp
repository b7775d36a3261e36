// Kept apart from the tests: Xlib's macros (None, Bool, Status) clash with GoogleTest.
#include <gtest/gtest.h>

#include <SDL3/SDL_timer.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace {

// Xvfb resets itself whenever its last client disconnects and refuses new
// connections meanwhile, so a window closed and the next one opened can fail
// at random. One connection held for the whole process prevents that; opening
// it waits out a reset left behind by the previous test process.
class XServerHold : public ::testing::Environment {
public:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) return;
        setenv("SDL_VIDEO_DRIVER", "x11", 0); // the offscreen driver has no Vulkan surface
        const Uint64 deadline = SDL_GetTicks() + 5000;
        while (!(m_display = XOpenDisplay(nullptr)) && SDL_GetTicks() < deadline) SDL_Delay(10);
    }
    void TearDown() override {
        if (m_display) XCloseDisplay(m_display);
        m_display = nullptr;
    }

private:
    Display* m_display = nullptr;
};

[[maybe_unused]] ::testing::Environment* const g_xServerHold =
    ::testing::AddGlobalTestEnvironment(new XServerHold);

} // namespace

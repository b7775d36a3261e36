/*
 * Owns one SDL window and the run of SDL around it: Create starts the video and gamepad
 * subsystems, and Destroy or a failed window creation shuts all of SDL down. In between, events go
 * from SDL's queue through PumpEvents or PumpInputEvents to the callback and then to
 * HandleWindowEvent, which updates the flags and pixel size that the getters report. The mode
 * setters remember the last state SDL accepted and skip requests that would not change it.
 */
#include "platform/Window.h"

#include "platform/private/MouseCursorCache.h"
#include "platform/private/X11ErrorFilter.h"

#include <SDL3/SDL.h>

#include <cstdint>
#include <cstdio>

namespace zorv::platform {
namespace {

// The cursor cache is reset while SDL still runs. SDL_Quit then ends every subsystem, including
// those that other code started.
void ShutDownSDL() {
    detail::ResetMouseCursorCache();
    SDL_Quit();
}

} // namespace

Window::Window() = default;

Window::~Window() {
    Destroy();
    m_eventCallback = nullptr;
}

bool Window::Create(const WindowDesc& desc) {
    // Going on would overwrite m_handle and lose the first window.
    if (m_handle) {
        std::fprintf(stderr, "[PAL] Window::Create: a window already exists\n");
        return false;
    }
    // Comes before SDL_Init, which opens the connection to the X server.
    detail::InstallX11ErrorFilter();
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "[PAL] SDL_Init(SDL_INIT_VIDEO) failed: %s\n", SDL_GetError());
        return false;
    }
    // Without gamepads the game still runs on keyboard and mouse.
    (void)SDL_Init(SDL_INIT_GAMEPAD);

    SDL_WindowFlags flags = SDL_WINDOW_VULKAN;
    if (desc.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (desc.maximized) flags |= SDL_WINDOW_MAXIMIZED;
    if (desc.fullscreen) flags |= SDL_WINDOW_FULLSCREEN;

    // Drops any message left by the gamepad start-up, so the text printed below belongs to this
    // attempt.
    SDL_ClearError();
    m_handle = SDL_CreateWindow(desc.title.c_str(), desc.width, desc.height, flags);
    // Decided by the first attempt alone: the retry below asks for a window without Vulkan, and
    // the flag then stays false.
    m_vulkanCapable = m_handle != nullptr;
    if (!m_handle) {
        const char* why = SDL_GetError();
        if (why && why[0] != '\0') std::fprintf(stderr, "[PAL] Vulkan window failed: %s\n", why);
        m_handle = SDL_CreateWindow(desc.title.c_str(), desc.width, desc.height, flags & ~SDL_WINDOW_VULKAN);
        if (!m_handle) {
            ShutDownSDL();
            return false;
        }
    }

    if (desc.x != kWindowPositionUndefined && desc.y != kWindowPositionUndefined && !desc.fullscreen)
        SDL_SetWindowPosition(m_handle, desc.x, desc.y);

    // SDL3 sends no text input events for a window until this is called.
    SDL_StartTextInput(m_handle);

    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(m_handle, &w, &h);
    // Pixels can outnumber the logical units asked for: at a density of 2, 1280 x 720 gives 2560 x
    // 1440. The requested size stands in only when SDL reports none.
    m_pixelWidth = w > 0 ? w : desc.width;
    m_pixelHeight = h > 0 ? h : desc.height;

    m_minimized = false;
    m_closeRequested = false;
    m_relativeMouse = false;
    m_fullscreen = desc.fullscreen;
    return true;
}

// Does nothing without a window, so the destructor may follow an explicit call. The last pixel
// size and a pending close request survive.
void Window::Destroy() {
    if (!m_handle) return;
    SDL_DestroyWindow(m_handle);
    m_handle = nullptr;
    m_vulkanCapable = false;
    m_relativeMouse = false;
    m_fullscreen = false;
    ShutDownSDL();
}

bool Window::PumpEvents() {
    m_eventsLastPumped = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ++m_eventsLastPumped;
        if (m_eventCallback) m_eventCallback(event);
        HandleWindowEvent(event);
    }
    // A close request from an earlier pump still gives false here, until ClearCloseRequested.
    return !m_closeRequested;
}

void Window::PumpInputEvents() {
    SDL_Event event;
    // SDL_PeepEvents reads only what is already queued, so new input has to be gathered first.
    SDL_PumpEvents();
    // Looks at the head without taking it, so an event of another kind keeps its place. With key,
    // motion, resize, key in the queue, the first two are handled, the resize ends the loop and
    // the last key waits behind it.
    while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_EVENT_FIRST, SDL_EVENT_LAST) == 1) {
        // Keyboard and text (0x300..) and mouse (0x400..) events; the joystick's start at 0x600.
        if (event.type < SDL_EVENT_KEY_DOWN || event.type >= SDL_EVENT_JOYSTICK_AXIS_MOTION) break;
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_EVENT_FIRST, SDL_EVENT_LAST) != 1) break;
        // Adds to the count that PumpEvents resets, so the total covers that pump and the input
        // pumps after it.
        ++m_eventsLastPumped;
        if (m_eventCallback) m_eventCallback(event);
        HandleWindowEvent(event);
    }
}

void Window::HandleWindowEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_EVENT_QUIT:
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
        m_closeRequested = true;
        break;
    case SDL_EVENT_WINDOW_RESIZED:
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
        // Asks SDL for the size instead of using the event's data, which for a resize is in
        // logical units.
        RefreshPixelSize();
        break;
    case SDL_EVENT_WINDOW_MINIMIZED:
        m_minimized = true;
        break;
    case SDL_EVENT_WINDOW_RESTORED:
        m_minimized = false;
        break;
    case SDL_EVENT_WINDOW_HIDDEN:
    case SDL_EVENT_WINDOW_OCCLUDED:
        m_hidden = true;
        break;
    case SDL_EVENT_WINDOW_SHOWN:
    case SDL_EVENT_WINDOW_EXPOSED:
        m_hidden = false;
        break;
    case SDL_EVENT_WINDOW_FOCUS_LOST:
        m_unfocused = true;
        break;
    case SDL_EVENT_WINDOW_FOCUS_GAINED:
        m_unfocused = false;
        break;
    // SDL sends gamepad events only for opened gamepads; open every one it
    // reports (including those present at start-up) so their input arrives.
    case SDL_EVENT_GAMEPAD_ADDED:
        // Opening a gamepad again would raise its reference count, and the single close on removal
        // would no longer release it.
        if (!SDL_GetGamepadFromID(event.gdevice.which) && !SDL_OpenGamepad(event.gdevice.which))
            std::fprintf(stderr, "[PAL] SDL_OpenGamepad failed: %s\n", SDL_GetError());
        break;
    case SDL_EVENT_GAMEPAD_REMOVED:
        if (SDL_Gamepad* pad = SDL_GetGamepadFromID(event.gdevice.which)) SDL_CloseGamepad(pad);
        break;
    default:
        break;
    }
}

void Window::RefreshPixelSize() {
    if (!m_handle) return;
    int w = 0, h = 0;
    // A minimised window may report 0: keep the last real size.
    if (SDL_GetWindowSizeInPixels(m_handle, &w, &h) && w > 0 && h > 0) {
        m_pixelWidth = w;
        m_pixelHeight = h;
    }
}

void Window::PumpEventsThrottled() {
    static std::uint64_t lastPumpTicks = 0;
    // Callers may be on a worker thread or run before SDL has started; events can be pumped in
    // neither case.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || !SDL_IsMainThread()) return;
    const std::uint64_t now = SDL_GetTicks();
    // The time is shared by all callers and in milliseconds: after a pump at 1000, a call at 1099
    // does nothing and one at 1100 pumps.
    if (now - lastPumpTicks < 100) return;
    lastPumpTicks = now;
    // Only gathers events into SDL's queue; they wait there for the next PumpEvents.
    SDL_PumpEvents();
}

void Window::SetFullscreen(bool on) {
    if (!m_handle || on == m_fullscreen) return;
    // The flag follows only on success, so a refused request can be made again.
    if (SDL_SetWindowFullscreen(m_handle, on))
        m_fullscreen = on;
    else
        std::fprintf(stderr, "[PAL] SDL_SetWindowFullscreen failed: %s\n", SDL_GetError());
}

void Window::SetRelativeMouseMode(bool on) {
    if (!m_handle || on == m_relativeMouse) return;
    if (SDL_SetWindowRelativeMouseMode(m_handle, on))
        m_relativeMouse = on;
    else
        std::fprintf(stderr, "[PAL] SDL_SetWindowRelativeMouseMode failed: %s\n", SDL_GetError());
}

void Window::SetTitle(const std::string& title) {
    if (m_handle) SDL_SetWindowTitle(m_handle, title.c_str());
}

std::string Window::GetTitle() const {
    const char* title = m_handle ? SDL_GetWindowTitle(m_handle) : nullptr;
    return title ? std::string(title) : std::string();
}

bool Window::SetIcon(int width, int height, const unsigned char* rgba) {
    if (!m_handle || !rgba || width <= 0 || height <= 0) return false;
    // The surface borrows the caller's pixels, at 4 bytes each: a row of 32 pixels is 128 bytes.
    // SDL keeps its own copy for the icon, so the surface can go right after the call.
    SDL_Surface* surface =
        SDL_CreateSurfaceFrom(width, height, SDL_PIXELFORMAT_RGBA32, const_cast<unsigned char*>(rgba), width * 4);
    if (!surface) return false;
    const bool ok = SDL_SetWindowIcon(m_handle, surface);
    SDL_DestroySurface(surface);
    return ok;
}

float Window::GetDisplayScale() const {
    if (!m_handle) return 1.0f;
    const float scale = SDL_GetWindowDisplayScale(m_handle);
    return scale > 0.0f ? scale : 1.0f;
}

// Pixels per logical unit: a window 1280 units and 2560 pixels wide gives 2.
float Window::GetPixelDensity() const {
    if (!m_handle) return 1.0f;
    const float density = SDL_GetWindowPixelDensity(m_handle);
    return density > 0.0f ? density : 1.0f;
}

void* Window::GetNativeHandle() const {
    if (!m_handle) return nullptr;
    const SDL_PropertiesID props = SDL_GetWindowProperties(m_handle);
    // The video driver in use decides which property exists. Without a Wayland surface the X11 id
    // is tried, and its default of 0 becomes a null pointer.
    if (void* surface = SDL_GetPointerProperty(props, SDL_PROP_WINDOW_WAYLAND_SURFACE_POINTER, nullptr))
        return surface;
    const Sint64 x11Window = SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0);
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(x11Window));
}

} // namespace zorv::platform

#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace zorv::platform {

inline constexpr std::int32_t kWindowPositionUndefined = -100000;

struct WindowDesc {
    std::string title = "ZorvEngine";
    std::int32_t width = 1280;  // logical units
    std::int32_t height = 720;
    bool resizable = true;
    bool maximized = false;
    bool fullscreen = false;
    std::int32_t x = kWindowPositionUndefined; // both set: placed there, else by the system
    std::int32_t y = kWindowPositionUndefined;
};

// The one desktop window, created through SDL3 and able to host a Vulkan
// surface. Main thread only.
class Window {
public:
    using EventCallback = std::function<void(const SDL_Event&)>;

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // On false no window exists and SDL is shut down again.
    bool Create(const WindowDesc& desc);
    void Destroy();

    // Hands every event in SDL's queue to the callback, in order, each before
    // the window state reacts to it; false once closing has been requested.
    // The input state takes the keyboard's and mouse's events from there as
    // one ordered stream, in steps of its own (platform/Input.h).
    bool PumpEvents();
    // The keyboard's and mouse's events at the head of SDL's queue, handed on as
    // PumpEvents hands them, up to the first event of another kind (which waits
    // for the next PumpEvents, so nothing changes order): a UI built late in its
    // frame takes what came while the frame's scene was drawn.
    void PumpInputEvents();
    // How many events the last PumpEvents took; an editor drawing on demand redraws after any.
    uint32_t EventsLastPumped() const { return m_eventsLastPumped; }
    // Keeps the window responsive during long blocking work on SDL's main
    // thread: pumps at most once per 100 ms, dispatching nothing.
    static void PumpEventsThrottled();

    void SetEventCallback(EventCallback callback) { m_eventCallback = std::move(callback); }

    void SetFullscreen(bool on);
    void SetRelativeMouseMode(bool on);
    void SetTitle(const std::string& title);
    // What the window shows as its title; empty without a window.
    std::string GetTitle() const;
    // RGBA8 pixels, rows packed; false (and nothing changes) without a window or when SDL refuses.
    bool SetIcon(int width, int height, const unsigned char* rgba);

    // 1.0 without a window or when SDL reports nothing sensible.
    float GetDisplayScale() const;
    float GetPixelDensity() const;

    // The platform's own window: the X11 window id (as a pointer-sized value)
    // or the Wayland wl_surface; null without a window.
    void* GetNativeHandle() const;
    // For the renderer's surface creation (SDL_Vulkan_CreateSurface).
    SDL_Window* GetSDLWindow() const { return m_handle; }

    std::int32_t GetPixelWidth() const { return m_pixelWidth; }
    std::int32_t GetPixelHeight() const { return m_pixelHeight; }
    bool IsMinimized() const { return m_minimized; }
    // Hidden, covered or without the keyboard focus since the system last said so.
    bool IsInBackground() const { return m_minimized || m_hidden || m_unfocused; }
    // Stays set until the application clears it (e.g. to confirm unsaved work).
    bool IsCloseRequested() const { return m_closeRequested; }
    void ClearCloseRequested() { m_closeRequested = false; }
    bool IsVulkanCapable() const { return m_vulkanCapable; }
    bool IsRelativeMouse() const { return m_relativeMouse; }
    bool IsFullscreen() const { return m_fullscreen; }

private:
    void HandleWindowEvent(const SDL_Event& event);
    void RefreshPixelSize();

    SDL_Window* m_handle = nullptr;
    EventCallback m_eventCallback;
    std::int32_t m_pixelWidth = 0;
    std::int32_t m_pixelHeight = 0;
    bool m_minimized = false;
    bool m_hidden = false;
    bool m_unfocused = false;
    bool m_closeRequested = false;
    uint32_t m_eventsLastPumped = 0;
    bool m_vulkanCapable = false;
    bool m_relativeMouse = false;
    bool m_fullscreen = false;
};

} // namespace zorv::platform

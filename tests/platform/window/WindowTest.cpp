/*
 * Drives a real SDL window on an X display and checks creation, state flags, cursors and the way
 * events travel into Input. Tests push synthetic events into SDL's queue; the window's pump takes
 * them out, shows them to the event callback and updates its own state, and the callback feeds
 * Input. WindowTest supplies the window and the waiting, and two fixtures built on it add an
 * Input: one records how events are split into steps, the other maps them to actions. Because
 * delivery is asynchronous, most checks pump until a condition holds.
 */
#include "platform/Input.h"
#include "platform/InputEventCallback.h"
#include "platform/MouseCursor.h"
#include "platform/Window.h"

#include <SDL3/SDL.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>
#include <functional>
#include <string>
#include <vector>

namespace zorv::platform {
namespace {

bool HaveDisplay() {
    // A DISPLAY that is set but empty counts as no display.
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

// Base fixture with one Window that is not yet created, so a test decides when and how that
// happens. TearDown destroys it, also after an assertion has ended the test early.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves just this function. A derived SetUp goes on after calling it and
        // therefore has to ask IsSkipped before it touches the window.
        if (!HaveDisplay()) GTEST_SKIP() << "no X display; run under xvfb-run -a";
    }

    void TearDown() override {
        window.Destroy();
        // The hint applies to the whole process; left in place, the missing library of one test
        // would take Vulkan from the windows of the next.
        SDL_ResetHint(SDL_HINT_VULKAN_LIBRARY);
    }

    bool CreateSmall() {
        WindowDesc desc;
        desc.title = "ZorvEngine window test";
        desc.width = 320;
        desc.height = 240;
        return window.Create(desc);
    }

    // Pumps until the condition holds or the deadline passes. Waits for
    // events rather than sleeping, so it returns as soon as they are in.
    bool PumpUntil(const std::function<bool()>& done, Uint64 timeoutMs = 30000) {
        // The condition is checked after a pump and before the deadline, so even a timeout of 0
        // pumps once, and a condition met in the last round still counts.
        const Uint64 deadline = SDL_GetTicks() + timeoutMs;
        while (true) {
            window.PumpEvents();
            if (done()) return true;
            if (SDL_GetTicks() >= deadline) return false;
            // With a null pointer SDL waits but leaves the event in the queue for the next pump.
            // The 10 ms limit lets conditions that depend on no event be checked again.
            SDL_WaitEventTimeout(nullptr, 10);
        }
    }

    void Push(SDL_Event event) {
        // SDL fills in the current time when a pushed event has a timestamp of 0.
        event.common.timestamp = 0;
        ASSERT_TRUE(SDL_PushEvent(&event)) << SDL_GetError();
    }

    SDL_Event WindowEvent(SDL_EventType type) {
        SDL_Event e{};
        e.type = type;
        // Addresses the event to the window under test, as SDL does for its own window events.
        e.window.windowID = SDL_GetWindowID(window.GetSDLWindow());
        return e;
    }

    Window window;
};

TEST_F(WindowTest, CreateOpensAVulkanCapableWindowAndDestroyShutsSDLDown) {
    // Without a window both factors are 1, so a caller can multiply by them before creation and
    // after Destroy.
    EXPECT_EQ(window.GetDisplayScale(), 1.0f);
    EXPECT_EQ(window.GetPixelDensity(), 1.0f);
    EXPECT_EQ(window.GetNativeHandle(), nullptr);

    ASSERT_TRUE(CreateSmall());
    ASSERT_NE(window.GetSDLWindow(), nullptr);
    EXPECT_TRUE(window.IsVulkanCapable());
    EXPECT_TRUE(SDL_GetWindowFlags(window.GetSDLWindow()) & SDL_WINDOW_VULKAN);
    EXPECT_TRUE(SDL_GetWindowFlags(window.GetSDLWindow()) & SDL_WINDOW_RESIZABLE);
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    EXPECT_NE(window.GetNativeHandle(), nullptr) << "the X11 window id";
    EXPECT_EQ(window.GetPixelWidth(), 320);
    EXPECT_EQ(window.GetPixelHeight(), 240);
    EXPECT_GT(window.GetDisplayScale(), 0.0f);
    EXPECT_GT(window.GetPixelDensity(), 0.0f);
    EXPECT_FALSE(window.IsMinimized());
    EXPECT_FALSE(window.IsCloseRequested());
    EXPECT_FALSE(window.IsFullscreen());
    EXPECT_TRUE(SDL_TextInputActive(window.GetSDLWindow()));
    EXPECT_TRUE(window.PumpEvents());

    window.SetTitle("Renamed");
    EXPECT_STREQ(SDL_GetWindowTitle(window.GetSDLWindow()), "Renamed");

    // The second Create must fail while the first window lives; the checks after it still find
    // that window and destroy it.
    EXPECT_FALSE(window.Create(WindowDesc{})) << "one window per object";

    window.Destroy();
    EXPECT_EQ(window.GetSDLWindow(), nullptr);
    // The window also shuts down the video subsystem it started, so a later Create begins a new
    // SDL session.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_EQ(window.GetDisplayScale(), 1.0f);
    EXPECT_EQ(window.GetPixelDensity(), 1.0f);
    window.Destroy(); // a second time does nothing
    window.SetTitle("no window");
    window.SetFullscreen(true);
    EXPECT_FALSE(window.IsFullscreen());
}

TEST_F(WindowTest, FallsBackToAPlainWindowWhenVulkanIsMissing) {
    // Set before Create, because SDL looks for the Vulkan library while it makes a Vulkan window.
    SDL_SetHint(SDL_HINT_VULKAN_LIBRARY, "/nonexistent/libvulkan-missing.so");
    ::testing::internal::CaptureStderr();
    const bool created = CreateSmall();
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(created);
    EXPECT_FALSE(window.IsVulkanCapable());
    EXPECT_FALSE(SDL_GetWindowFlags(window.GetSDLWindow()) & SDL_WINDOW_VULKAN);
    // rfind with position 0 compares at the start alone, so this is a prefix test. The two checks
    // after it ask for a single line that is longer than the bare prefix.
    EXPECT_EQ(err.rfind("[PAL] Vulkan window failed: ", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_GT(err.size(), std::string("[PAL] Vulkan window failed: \n").size()) << "names SDL's reason";
}

TEST_F(WindowTest, RequestedPositionIsUsedOnlyWhenBothCoordinatesAreGiven) {
    WindowDesc desc;
    desc.width = 200;
    desc.height = 150;
    desc.x = 40;
    desc.y = 60;
    ASSERT_TRUE(window.Create(desc));
    // Window managers apply a position asynchronously; the sync waits for that, so the position
    // read next is the settled one.
    SDL_SyncWindow(window.GetSDLWindow());
    int x = 0, y = 0;
    SDL_GetWindowPosition(window.GetSDLWindow(), &x, &y);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 60);
    window.Destroy();

    // One undefined coordinate leaves the whole placement to the system, so the given y of 250
    // must not be used either.
    desc.x = kWindowPositionUndefined;
    desc.y = 250;
    ASSERT_TRUE(window.Create(desc));
    SDL_SyncWindow(window.GetSDLWindow());
    SDL_GetWindowPosition(window.GetSDLWindow(), &x, &y);
    EXPECT_NE(y, 250) << "the system placed the window";
}

TEST_F(WindowTest, PumpSeesARealResize) {
    ASSERT_TRUE(CreateSmall());
    std::vector<Uint32> seen;
    window.SetEventCallback([&](const SDL_Event& e) { seen.push_back(e.type); });
    ASSERT_TRUE(SDL_SetWindowSize(window.GetSDLWindow(), 400, 300)) << SDL_GetError();
    // The X server answers a resize later, so the size is awaited. Both dimensions are tested
    // together, since the window could report an intermediate size.
    EXPECT_TRUE(PumpUntil([&] { return window.GetPixelWidth() == 400 && window.GetPixelHeight() == 300; }))
        << window.GetPixelWidth() << "x" << window.GetPixelHeight();
    EXPECT_NE(std::find(seen.begin(), seen.end(), SDL_EVENT_WINDOW_RESIZED), seen.end());
}

TEST_F(WindowTest, MinimiseAndRestoreEventsTrackTheFlag) {
    ASSERT_TRUE(CreateSmall());
    // Starts as true, the opposite of what is expected, so the check below also fails if the
    // callback did not run.
    bool minimizedWhenCallbackRan = true;
    window.SetEventCallback([&](const SDL_Event& e) {
        if (e.type == SDL_EVENT_WINDOW_MINIMIZED) minimizedWhenCallbackRan = window.IsMinimized();
    });
    Push(WindowEvent(SDL_EVENT_WINDOW_MINIMIZED));
    EXPECT_TRUE(PumpUntil([&] { return window.IsMinimized(); }));
    EXPECT_FALSE(minimizedWhenCallbackRan) << "the callback sees the event before the state changes";

    // While minimised a resize that reports nothing new keeps the last size.
    Push(WindowEvent(SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED));
    window.PumpEvents();
    EXPECT_EQ(window.GetPixelWidth(), 320);
    EXPECT_TRUE(window.IsMinimized());

    Push(WindowEvent(SDL_EVENT_WINDOW_RESTORED));
    EXPECT_TRUE(PumpUntil([&] { return !window.IsMinimized(); }));
}

TEST_F(WindowTest, CloseRequestsStayUntilTheApplicationClearsThem) {
    for (SDL_EventType type : {SDL_EVENT_WINDOW_CLOSE_REQUESTED, SDL_EVENT_QUIT}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(CreateSmall());
        bool callbackSawIt = false;
        // The callback notes the event and that the close flag was still clear at that moment;
        // true therefore proves both the delivery and the order, callback first and state second.
        window.SetEventCallback([&](const SDL_Event& e) {
            if (e.type == type) callbackSawIt = !window.IsCloseRequested();
        });
        Push(type == SDL_EVENT_QUIT ? SDL_Event{.type = SDL_EVENT_QUIT} : WindowEvent(type));
        EXPECT_TRUE(PumpUntil([&] { return window.IsCloseRequested(); }));
        EXPECT_TRUE(callbackSawIt);
        // The result of the pump is false while a close is requested, even when the queue holds
        // nothing new, so a main loop cannot miss it.
        EXPECT_FALSE(window.PumpEvents());
        EXPECT_FALSE(window.PumpEvents()) << "stays set";
        window.ClearCloseRequested();
        EXPECT_TRUE(window.PumpEvents());
        // Destroyed inside the loop because the next round creates a window in the same object,
        // which refuses a second one.
        window.Destroy();
    }
}

// Keys and buttons pressed and released between two pumps: the pump hands
// every event on, in order, and the input state takes them as one stream in
// steps: each step stops at the first event it cannot take (a control's
// second change, motion after a click) and everything after it waits, in order.
class WindowPumpTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(CreateSmall());
        // Both receivers hang on the same callback: Input gets every event, while seen records the
        // named ones as proof of what the pump handed on.
        window.SetEventCallback([&](const SDL_Event& e) {
            input.HandleEvent(e);
            if (!Name(e).empty()) seen.push_back(Name(e));
        });
        // Creating a window produces events of its own. They are pumped, taken through one empty
        // frame and dropped from seen, so a test starts with a quiet state.
        window.PumpEvents();
        input.BeginFrame();
        input.EndFrame();
        seen.clear();
    }

    // Gives an event a readable name for comparison. Kinds other than keys, mouse buttons and
    // motion give an empty name, which keeps stray window events out of seen.
    static std::string Name(const SDL_Event& e) {
        const bool down = e.type == SDL_EVENT_KEY_DOWN || e.type == SDL_EVENT_MOUSE_BUTTON_DOWN;
        if (e.type == SDL_EVENT_KEY_DOWN || e.type == SDL_EVENT_KEY_UP)
            return std::string(e.key.repeat ? "repeat " : "") + SDL_GetScancodeName(e.key.scancode) + (down ? " down" : " up");
        // The button is not looked at: the helper below pushes just the left one.
        if (e.type == SDL_EVENT_MOUSE_BUTTON_DOWN || e.type == SDL_EVENT_MOUSE_BUTTON_UP)
            return down ? "left down" : "left up";
        if (e.type == SDL_EVENT_MOUSE_MOTION) return "motion";
        return {};
    }

    void Key(SDL_Scancode code, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
        e.key.scancode = code;
        e.key.down = down;
        e.key.repeat = repeat;
        e.key.windowID = SDL_GetWindowID(window.GetSDLWindow());
        Push(e);
    }
    void Button(bool down) {
        SDL_Event e{};
        e.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.down = down;
        e.button.windowID = SDL_GetWindowID(window.GetSDLWindow());
        Push(e);
    }
    void Motion() {
        SDL_Event e{};
        e.type = SDL_EVENT_MOUSE_MOTION;
        e.motion.windowID = SDL_GetWindowID(window.GetSDLWindow());
        // The fixed point (10, 20) is what Held looks for when it reports "moved".
        e.motion.x = 10;
        e.motion.y = 20;
        e.motion.xrel = 10;
        e.motion.yrel = 20;
        Push(e);
    }
    // One frame: what the pump handed on, and what the state holds after the frame's one step.
    std::pair<std::vector<std::string>, std::string> Frame() {
        // Cleared first, so the result lists this frame's pump alone and not what an earlier input
        // pump handed on.
        seen.clear();
        input.BeginFrame();
        window.PumpEvents();
        input.EndFrame();
        return {seen, Held()};
    }
    // The next step of the same frame (a fixed step's).
    std::string Step() {
        input.NextStep();
        return Held();
    }
    // The keys and button held, and whether the pointer has reached (10, 20).
    std::string Held() const {
        std::string held;
        // Adds a name when its control is held, with a space between names. The calls below fix
        // the order, so a state has one spelling, such as "F5 left".
        const auto add = [&](bool on, const char* name) { held += on ? std::string(held.empty() ? "" : " ") + name : ""; };
        float x = 0.0f, y = 0.0f;
        input.GetMousePosition(x, y);
        add(input.IsKeyDown(KeyCode::F5), "F5");
        add(input.IsKeyDown(KeyCode::Space), "Space");
        add(input.IsMouseButtonDown(MouseButton::Left), "left");
        add(x == 10.0f && y == 20.0f, "moved");
        return held;
    }

    using Names = std::vector<std::string>;
    Names seen;
    Input input;
};

TEST_F(WindowPumpTest, ThePumpHandsEveryEventOnAndEachStepTakesThemInOrderUpToASecondChange) {
    Key(SDL_SCANCODE_F5, true);
    Key(SDL_SCANCODE_F5, true, true);  // an auto-repeat changes nothing
    Button(true);
    Key(SDL_SCANCODE_F5, false);
    Key(SDL_SCANCODE_SPACE, true);  // after F5's release: it waits with it
    Button(false);
    Motion();  // after the release: the click stays where it happened
    // The pump reports all seven events at once, but the first step stops at F5's release, the
    // second change of a key it has already taken, and leaves F5 and left held. The second step
    // takes that release, Space and the button's release and stops at the motion, so Space
    // remains. The third takes the motion.
    EXPECT_EQ(Frame(), (std::pair<Names, std::string>{
                           {"F5 down", "repeat F5 down", "left down", "F5 up", "Space down", "left up", "motion"},
                           "F5 left"}));
    EXPECT_TRUE(input.HasPendingEvents());
    EXPECT_EQ(Step(), "Space");
    EXPECT_EQ(Step(), "Space moved");
    EXPECT_FALSE(input.HasPendingEvents());
    EXPECT_EQ(Frame(), (std::pair<Names, std::string>{{}, "Space moved"}));
}

// What comes while a frame is drawn can be handed on before its UI is built:
// the keyboard's and mouse's events at the head of the queue, in order, up to
// the first event of another kind, which waits with what follows it.
TEST_F(WindowPumpTest, AnInputPumpHandsOnTheQueuesHeadOfKeysAndMouseAndKeepsTheOrder) {
    // An empty frame before the input, so that the later checks compare against a finished step.
    Frame();
    Button(true);
    Motion();
    SDL_Event other{};
    other.type = SDL_EVENT_USER;
    // An event that is neither keyboard nor mouse; the input pump must stop before it and leave it
    // and the Space press behind it in the queue.
    Push(other);
    Key(SDL_SCANCODE_SPACE, true);
    window.PumpInputEvents();
    EXPECT_EQ(seen, (Names{"left down", "motion"}));
    EXPECT_EQ(window.EventsLastPumped(), 2u);
    EXPECT_EQ(Held(), "") << "the state changed before its frame's step";
    EXPECT_TRUE(input.HasPendingEvents());
    // The frame's step takes the stream as one pump would have handed it on: the press first, the rest after it.
    EXPECT_EQ(Frame(), (std::pair<Names, std::string>{{"Space down"}, "left"}));
    // The limit of four steps ends the loop even if the waiting events did not drain, so a fault
    // shows as a failed check and not as a hang.
    for (int step = 0; step < 4 && input.HasPendingEvents(); ++step) Step();
    EXPECT_EQ(Held(), "Space left moved");
    seen.clear();
    window.PumpInputEvents();
    EXPECT_TRUE(seen.empty()) << "an empty queue handed something on";
}

TEST_F(WindowPumpTest, ABurstOfClicksHoldsTheKeyAfterItBehindIt) {
    for (int click = 0; click < 3; ++click) {
        Button(true);
        Button(false);
    }
    Key(SDL_SCANCODE_F5, true);
    Key(SDL_SCANCODE_F5, false);
    // The frame takes the first press, and each further change of the button needs a step of its
    // own. The third release and F5's press touch different controls and share a step, hence "F5";
    // F5's release then ends the list with an empty state.
    EXPECT_EQ(Frame().second, "left");
    std::vector<std::string> steps;
    while (input.HasPendingEvents()) steps.push_back(Step());
    EXPECT_EQ(steps, (Names{"", "left", "", "left", "F5", ""}));
    // A change made while others wait joins the end of them, in the next frame.
    Button(true);
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
    // Both presses fit into the frame's step; Space's release is its second change and waits for
    // the next one.
    EXPECT_EQ(Frame().second, "Space left");
    EXPECT_EQ(Step(), "left");
    EXPECT_FALSE(input.HasPendingEvents());
}

TEST_F(WindowTest, FullscreenAndRelativeMouseKeepTheirFlags) {
    ASSERT_TRUE(CreateSmall());
    window.SetFullscreen(false); // already windowed: no call, no change
    EXPECT_FALSE(window.IsFullscreen());
    window.SetFullscreen(true);
    EXPECT_TRUE(window.IsFullscreen());
    window.SetFullscreen(true);
    EXPECT_TRUE(window.IsFullscreen());
    window.SetFullscreen(false);
    EXPECT_FALSE(window.IsFullscreen());

    window.SetRelativeMouseMode(true);
    // Compared with SDL's own answer and not with true, because the platform may refuse relative
    // mode; the flag has to tell what is really in force.
    EXPECT_EQ(window.IsRelativeMouse(), SDL_GetWindowRelativeMouseMode(window.GetSDLWindow()));
    window.SetRelativeMouseMode(false);
    EXPECT_FALSE(window.IsRelativeMouse());
}

TEST_F(WindowTest, MouseCursorShapes) {
    SetMouseCursor(MouseCursor::Move); // SDL video not running: nothing happens
    EXPECT_EQ(GetMouseCursor(), MouseCursor::Arrow);

    ASSERT_TRUE(CreateSmall());
    SetMouseCursor(MouseCursor::ResizeEW);
    EXPECT_EQ(GetMouseCursor(), MouseCursor::ResizeEW);
    // SDL's current cursor pointer is kept to show later that asking for the same shape again
    // brings back the same object.
    SDL_Cursor* ew = SDL_GetCursor();
    SetMouseCursor(MouseCursor::Move);
    EXPECT_EQ(GetMouseCursor(), MouseCursor::Move);
    EXPECT_NE(SDL_GetCursor(), ew);
    SetMouseCursor(MouseCursor::ResizeEW);
    EXPECT_EQ(SDL_GetCursor(), ew) << "cached, not created again";
    // 6 lies outside the known shapes and is ignored, so the shape set before it stays.
    SetMouseCursor(static_cast<MouseCursor>(6));
    EXPECT_EQ(GetMouseCursor(), MouseCursor::ResizeEW);
    SetMouseCursor(MouseCursor::Arrow);
    EXPECT_EQ(GetMouseCursor(), MouseCursor::Arrow);

    // A new SDL session after Destroy must not reuse cursors SDL freed.
    SetMouseCursor(MouseCursor::ResizeNS);
    window.Destroy();
    // Ending the SDL session also resets the remembered shape, so the next request for ResizeNS is
    // not taken as already set.
    EXPECT_EQ(GetMouseCursor(), MouseCursor::Arrow);
    ASSERT_TRUE(CreateSmall());
    SetMouseCursor(MouseCursor::ResizeNS);
    EXPECT_EQ(GetMouseCursor(), MouseCursor::ResizeNS);
}

TEST_F(WindowTest, ThrottledPumpIsHarmlessAnywhere) {
    Window::PumpEventsThrottled(); // no SDL: nothing
    ASSERT_TRUE(CreateSmall());
    Push(WindowEvent(SDL_EVENT_WINDOW_MINIMIZED));
    Window::PumpEventsThrottled();
    // Calls it from a second thread as well and joins at once, so that call has ended before the
    // window is checked and pumped.
    std::thread([] { Window::PumpEventsThrottled(); }).join();
    // It dispatches nothing: the event is still there for the real pump.
    EXPECT_FALSE(window.IsMinimized());
    window.PumpEvents();
    EXPECT_TRUE(window.IsMinimized());
}

// Actions fed by the real event path: SDL queue -> pump -> callback -> Input.
class WindowInputTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        // Other test processes open windows on the same X server and take the
        // focus; SDL drops gamepad input of unfocused windows unless told not to.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(CreateSmall());
        window.SetEventCallback([this](const SDL_Event& event) {
            // The callback receives a const event, so the pointer coordinates are scaled to pixels
            // in a copy before Input sees them.
            SDL_Event scaled = event;
            ScalePointerEventForDensity(scaled, window.GetPixelDensity(), window.IsRelativeMouse());
            input.HandleEvent(scaled);
        });
        auto context = std::make_shared<InputMappingContext>("Gameplay");
        const auto add = [&](const char* name, std::vector<const char*> sources) {
            // The parse result is dereferenced unchecked, so a source listed here must be a valid
            // binding name.
            InputAction action{name, {}};
            for (const char* s : sources) action.bindings.push_back(*ParseInputBinding(s));
            context->AddAction(std::move(action));
        };
        add("Jump", {"Space", "Pad:A"});
        add("Fire", {"Mouse:Left"});
        add("Pause", {"Pad:Start"});
        // The bindings add up: D gives 1, A gives -1 through its scale, and the pad's left stick
        // contributes its own value. D and A together give 0.
        InputAxis move{"MoveRight", {*ParseInputBinding("D"), *ParseInputBinding("A", -1), *ParseInputBinding("PadAxis:LeftX")}};
        context->AddAxis(std::move(move));
        input.AddMappingContext(context);
    }

    // One input phase: pumps until the condition holds after EndFrame.
    bool FrameUntil(const std::function<bool()>& done) {
        // Each round is a whole frame and the condition is asked after it, so a state that lasts
        // one frame, such as Pressed, is caught in the frame where it appears.
        const Uint64 deadline = SDL_GetTicks() + 5000;
        while (true) {
            input.BeginFrame();
            window.PumpEvents();
            input.EndFrame();
            if (done()) return true;
            if (SDL_GetTicks() >= deadline) return false;
            SDL_WaitEventTimeout(nullptr, 10);
        }
    }

    void Frame() {
        input.BeginFrame();
        window.PumpEvents();
        input.EndFrame();
    }

    SDL_Event Key(SDL_Scancode scancode, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
        e.key.windowID = SDL_GetWindowID(window.GetSDLWindow());
        e.key.scancode = scancode;
        e.key.down = down;
        return e;
    }

    Input input;
};

TEST_F(WindowInputTest, InjectedKeysDriveActionsAndAxes) {
    Push(Key(SDL_SCANCODE_SPACE, true));
    Push(Key(SDL_SCANCODE_D, true));
    // Waits for a change away from Up and not for Pressed itself; a wrong state then fails the
    // next check at once instead of running into the timeout.
    ASSERT_TRUE(FrameUntil([&] { return input.GetActionState("Jump") != ActionState::Up; }));
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Pressed);
    EXPECT_EQ(input.GetAxis("MoveRight"), 1.0f);
    // Exactly one frame without new events turns Pressed into Held.
    Frame();
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Held);
    Push(Key(SDL_SCANCODE_SPACE, false));
    Push(Key(SDL_SCANCODE_A, true));
    ASSERT_TRUE(FrameUntil([&] { return input.GetActionState("Jump") != ActionState::Held; }));
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Released);
    // D was not released, so its 1 and the -1 of A are both active.
    EXPECT_EQ(input.GetAxis("MoveRight"), 0.0f) << "D and A cancel";
}

TEST_F(WindowInputTest, InjectedMouseDrivesFireAndPointer) {
    SDL_Event motion{};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    motion.motion.windowID = SDL_GetWindowID(window.GetSDLWindow());
    motion.motion.x = 30;
    motion.motion.y = 40;
    motion.motion.xrel = 5;
    motion.motion.yrel = 6;
    Push(motion);
    SDL_Event press{};
    press.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    press.button.windowID = motion.motion.windowID;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.down = true;
    press.button.x = 31;
    press.button.y = 41;
    Push(press);
    // Positions arrive in pixels: scaled by the window's density. The motion
    // is a step of its own: what the press then drags is motion made while held.
    const float density = window.GetPixelDensity();
    float x, y, dx, dy;
    // The condition writes into the outer x and y, so the checks that follow use the position of
    // the very frame that ended the wait.
    ASSERT_TRUE(FrameUntil([&] {
        input.GetMousePosition(x, y);
        return x == 30 * density;
    }));
    input.GetMouseDelta(dx, dy);
    EXPECT_FLOAT_EQ(y, 40 * density);
    EXPECT_FLOAT_EQ(dx, 5 * density);
    EXPECT_FLOAT_EQ(dy, 6 * density);
    // Motion and press were pushed together, but the press belongs to the next step and must not
    // show yet.
    EXPECT_FALSE(input.IsMouseButtonDown(MouseButton::Left));
    ASSERT_TRUE(FrameUntil([&] { return input.IsActionPressed("Fire"); }));
    input.GetMousePosition(x, y);
    input.GetMouseDelta(dx, dy);
    EXPECT_FLOAT_EQ(x, 31 * density);
    EXPECT_FLOAT_EQ(y, 41 * density);
    // The press moves the pointer to its own position, (31, 41), without counting that jump as
    // mouse motion.
    EXPECT_FLOAT_EQ(dx, 0.0f);
}

TEST_F(WindowInputTest, InjectedGamepadEventsDriveActions) {
    SDL_Event button{};
    button.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
    button.gbutton.button = SDL_GAMEPAD_BUTTON_START;
    button.gbutton.down = true;
    Push(button);
    SDL_Event axis{};
    axis.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
    axis.gaxis.axis = SDL_GAMEPAD_AXIS_LEFTX;
    // The stick's full deflection to the left, which Input turns into -1.
    axis.gaxis.value = -32767;
    Push(axis);
    ASSERT_TRUE(FrameUntil([&] { return input.IsActionPressed("Pause"); }));
    EXPECT_EQ(input.GetAxis("MoveRight"), -1.0f);
    Frame();
    EXPECT_TRUE(input.IsActionHeld("Pause"));
}

// A virtual gamepad goes the whole way: SDL's joystick layer, the window
// opening the gamepad it reports, and SDL's own gamepad events.
TEST_F(WindowInputTest, VirtualGamepadIsOpenedAndItsInputArrives) {
    SDL_VirtualJoystickDesc desc;
    // Prepares the descriptor, its version included, so it has to come before the fields are
    // filled in.
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = 15;
    // Shifting 1 by 15 and subtracting 1 sets bits 0 to 14, one for each button; the axis mask is
    // built the same way.
    desc.button_mask = (1u << 15) - 1; // the fifteen standard buttons, in SDL's order
    desc.axis_mask = (1u << SDL_GAMEPAD_AXIS_COUNT) - 1;
    desc.name = "Zorv test pad";
    const SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    ASSERT_NE(id, 0u) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGamepad(id));

    // SDL finds a gamepad by this id only once it has been opened. The test does not open it, so a
    // result means the window did so when it saw the device appear.
    ASSERT_TRUE(PumpUntil([&] { return SDL_GetGamepadFromID(id) != nullptr; })) << "window opens the new gamepad";
    SDL_Joystick* joystick = SDL_GetGamepadJoystick(SDL_GetGamepadFromID(id));
    ASSERT_NE(joystick, nullptr);

    // The virtual state becomes an event when SDL next updates its joysticks, so the effect is
    // awaited over frames. The south button arrives as the A that Jump is bound to.
    ASSERT_TRUE(SDL_SetJoystickVirtualButton(joystick, SDL_GAMEPAD_BUTTON_SOUTH, true));
    ASSERT_TRUE(SDL_SetJoystickVirtualAxis(joystick, SDL_GAMEPAD_AXIS_LEFTX, 32767));
    ASSERT_TRUE(FrameUntil([&] { return input.IsActionPressed("Jump"); }));
    EXPECT_EQ(input.GetAxis("MoveRight"), 1.0f);
    EXPECT_TRUE(input.IsGamepadButtonDown(GamepadButton::A));

    ASSERT_TRUE(SDL_SetJoystickVirtualButton(joystick, SDL_GAMEPAD_BUTTON_SOUTH, false));
    ASSERT_TRUE(FrameUntil([&] { return input.IsActionReleased("Jump"); }));

    ASSERT_TRUE(SDL_DetachVirtualJoystick(id));
    // The lookup gives null again once the window has handled the removal and closed the gamepad.
    EXPECT_TRUE(PumpUntil([&] { return SDL_GetGamepadFromID(id) == nullptr; }));
}

} // namespace
} // namespace zorv::platform

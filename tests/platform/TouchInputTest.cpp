// Touch input: gestures from recorded samples, touch as mouse, the on-screen
// controls and the canvas mapping.
#include "platform/Input.h"
#include "platform/TouchCanvasMapping.h"
#include "platform/TouchControlsOverlay.h"
#include "platform/TouchGestureRecognizer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace zorv::platform {
namespace {

using G = GestureType;
// The raw phase numbers that HandleTouch and ProcessTouch take; 4 is the first value beyond them
// and serves below as a bad phase.
constexpr std::uint8_t kBegan = 0, kMoved = 1, kEnded = 2, kCancelled = 3;

std::vector<G> Types(const std::vector<GestureEvent>& events) {
    std::vector<G> out;
    for (const GestureEvent& e : events) out.push_back(e.type);
    return out;
}

// Events are drained once, after the last sample, so the result is the whole sequence in the order
// it was recognised.
std::vector<G> Feed(TouchGestureRecognizer& r, const std::vector<TouchSample>& samples) {
    for (const TouchSample& s : samples) r.ProcessTouch(s);
    return Types(r.TakeGestureEvents());
}

TEST(TouchGestures, RecordedSamplesGiveTheirGestures) {
    struct Case {
        const char* what;
        // A sample is finger id, x, y, phase and time; times are absolute, so a duration is the
        // difference between two samples.
        std::vector<TouchSample> samples;
        std::vector<G> expected;
    };
    // The tap cases both move 5 px (3 across, 4 down) and differ in duration: 200 is a tap, 350 is
    // not. In the pan case 7 px gives nothing and 8 px begins it. The pinch case starts with the
    // fingers 100 px apart, begins at 111 and updates at 120. In the rotation case the distance
    // hardly changes (about 100.1) while the angle turns by about 5.7 degrees, so rotation begins
    // alone. The flick up ends 2 px from its start and still counts as a swipe.
    const std::vector<Case> cases = {
        {"short still touch", {{1, 100, 100, kBegan, 0}, {1, 103, 104, kEnded, 200}}, {G::Tap}},
        {"held too long", {{1, 100, 100, kBegan, 0}, {1, 103, 104, kEnded, 350}}, {}},
        {"pan starts at 8 px", {{1, 0, 0, kBegan, 0}, {1, 7, 0, kMoved, 10}, {1, 8, 0, kMoved, 20},
                                 {1, 20, 0, kMoved, 900}, {1, 20, 0, kEnded, 1000}},
         {G::PanBegin, G::PanUpdate, G::PanEnd}},
        {"flick right", {{1, 0, 0, kBegan, 0}, {1, 50, 0, kMoved, 50}, {1, 100, 5, kMoved, 100},
                          {1, 100, 5, kEnded, 150}},
         {G::PanBegin, G::PanUpdate, G::SwipeRight, G::PanEnd}},
        {"flick up and back", {{1, 0, 0, kBegan, 0}, {1, 0, -100, kMoved, 100}, {1, 1, -2, kMoved, 200},
                                {1, 1, -2, kEnded, 300}},
         {G::PanBegin, G::PanUpdate, G::SwipeUp, G::PanEnd}},
        {"cancelled pan has no end", {{1, 0, 0, kBegan, 0}, {1, 30, 0, kMoved, 10}, {1, 30, 0, kCancelled, 20}},
         {G::PanBegin}},
        {"second finger drops the pan, then pinch",
         {{1, 0, 0, kBegan, 0}, {1, 20, 0, kMoved, 10}, {2, 120, 0, kBegan, 20}, {2, 131, 0, kMoved, 30},
          {2, 140, 0, kMoved, 40}, {1, 20, 0, kEnded, 50}, {2, 140, 0, kEnded, 60}},
         {G::PanBegin, G::PinchBegin, G::PinchUpdate, G::RotateUpdate, G::PinchEnd, G::RotateEnd}},
        {"rotation", {{1, 0, 0, kBegan, 0}, {2, 100, 0, kBegan, 0}, {2, 99.6f, 10, kMoved, 10}},
         {G::RotateBegin}},
        {"finger id 0 never pairs", {{0, 0, 0, kBegan, 0}, {2, 100, 0, kBegan, 0}, {2, 300, 0, kMoved, 10}}, {}},
        {"unknown fingers and bad phases", {{5, 0, 0, kMoved, 0}, {5, 0, 0, kEnded, 10}, {1, 0, 0, 4, 20}}, {}},
    };
    for (const Case& c : cases) {
        // A new recognizer for each case, since some cases leave fingers down that would leak into
        // the next one.
        TouchGestureRecognizer r;
        EXPECT_EQ(Feed(r, c.samples), c.expected) << c.what;
    }
}

TEST(TouchGestures, DoubleTapThenAFreshTap) {
    TouchGestureRecognizer r;
    // The second touch starts 250 after the first ended and 20 px away, close enough to pair. The
    // third has the same gap to the second, yet is a plain tap: a double tap uses up its pair and
    // cannot grow into another.
    const std::vector<G> got = Feed(r, {{1, 100, 100, kBegan, 0}, {1, 100, 100, kEnded, 50},
                                       {1, 120, 100, kBegan, 300}, {1, 120, 100, kEnded, 350},
                                       {1, 120, 100, kBegan, 600}, {1, 120, 100, kEnded, 650}});
    EXPECT_EQ(got, (std::vector<G>{G::Tap, G::DoubleTap, G::Tap}));
}

TEST(TouchGestures, EventsCarryPositionsDeltasAndRatio) {
    TouchGestureRecognizer r;
    r.ProcessTouch({1, 10, 10, kBegan, 0});
    r.ProcessTouch({1, 20, 10, kMoved, 10});
    r.ProcessTouch({1, 25, 12, kMoved, 20});
    std::vector<GestureEvent> e = r.TakeGestureEvents();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].dx, 10.0f);  // PanBegin: from the start
    EXPECT_EQ(e[1].dx, 5.0f);   // PanUpdate: from the previous pan point
    EXPECT_EQ(e[1].dy, 2.0f);
    // Finger 1 is still down from the pan; the reset forgets it, so the two touches that follow
    // form a fresh pair.
    r.Reset();
    r.ProcessTouch({1, 0, 0, kBegan, 0});
    r.ProcessTouch({2, 100, 0, kBegan, 0});
    r.ProcessTouch({2, 200, 0, kMoved, 10});
    e = r.TakeGestureEvents();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].type, G::PinchBegin);
    // The fingers move from 100 to 200 px apart, giving a ratio of 2, and the reported x is their
    // midpoint, (0 + 200) / 2 = 100.
    EXPECT_FLOAT_EQ(e[0].scale, 2.0f);
    EXPECT_FLOAT_EQ(e[0].x, 100.0f);
    EXPECT_EQ(e[0].fingerCount, 2);
}

TEST(TouchGestures, LongPressSuppressesTheTap) {
    TouchGestureRecognizer r;
    r.ProcessTouch({1, 50, 50, kBegan, 0});
    // Time passes without new samples while a finger rests, so the caller has to poll for the long
    // press. 499 is one short of the limit and 500 reaches it.
    r.CheckLongPress(499);
    EXPECT_EQ(r.PendingCount(), 0u);
    r.CheckLongPress(500);
    r.CheckLongPress(800);  // fires once
    r.ProcessTouch({1, 50, 50, kEnded, 900});
    EXPECT_EQ(Types(r.TakeGestureEvents()), (std::vector<G>{G::LongPress}));
}

TEST(TouchGestures, PendingEventsStayBoundedWhenNobodyDrains) {
    TouchGestureRecognizer r;
    // Each round is a complete tap that would leave an event behind, far more than the queue may
    // hold.
    for (int i = 0; i < 2000; ++i) {
        r.ProcessTouch({1, 0, 0, kBegan, i * 1000.0});
        r.ProcessTouch({1, 0, 0, kEnded, i * 1000.0 + 10});
    }
    EXPECT_EQ(r.PendingCount(), TouchGestureRecognizer::kMaxPendingEvents);
    const std::vector<GestureEvent> e = r.TakeGestureEvents();
    // The last release happens at 1999010; finding it at the back shows that the overflow did not
    // cost the latest event.
    EXPECT_EQ(e.back().time, 1999 * 1000.0 + 10);  // the newest are kept
}

// Feeds touches to an Input whose one action, Click, is bound to the left mouse button. No mouse
// event is sent, so a Click seen here was made from a touch.
class TouchAsMouse : public ::testing::Test {
protected:
    void SetUp() override {
        auto ctx = std::make_shared<InputMappingContext>("touch");
        InputBinding left;
        left.kind = BindingKind::Mouse;
        left.mouseButton = MouseButton::Left;
        ctx->AddAction(InputAction{"Click", {left}});
        input.AddMappingContext(ctx);
    }
    // Runs the given events as one frame. Actions and gestures are read after it, when EndFrame
    // has brought them up to date.
    void Frame(const std::function<void()>& events) {
        input.BeginFrame();
        events();
        input.EndFrame();
    }
    Input input;
};

TEST_F(TouchAsMouse, ShortStillTouchIsAOneFrameClick) {
    // The click is not known at the touch's start, since it could still become a pan or a long
    // hold; it shows up in the frame of the release, 200 later and 5 px away.
    Frame([&] { input.HandleTouch(1, kBegan, 100, 100, 0); });
    float x = 0, y = 0;
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 100.0f);
    Frame([&] { input.HandleTouch(1, kMoved, 103, 104, 100); });
    float dx = 0, dy = 0;
    input.GetMouseDelta(dx, dy);
    EXPECT_EQ(dx, 3.0f);
    EXPECT_EQ(dy, 4.0f);
    Frame([&] { input.HandleTouch(1, kEnded, 103, 104, 200); });
    EXPECT_EQ(input.GetActionState("Click"), ActionState::Pressed);
    ASSERT_EQ(input.GetFrameGestures().size(), 1u);
    EXPECT_EQ(input.GetFrameGestures()[0].type, G::Tap);
    // No event arrives here, yet the action must go to Released: the press made from the tap ends
    // by itself one frame later.
    Frame([] {});
    EXPECT_EQ(input.GetActionState("Click"), ActionState::Released);
    EXPECT_TRUE(input.GetFrameGestures().empty());
}

TEST_F(TouchAsMouse, LongTouchIsNoClickAndPrimaryPasses) {
    Frame([&] {
        input.HandleTouch(1, kBegan, 100, 100, 0);
        input.HandleTouch(1, kEnded, 100, 100, 350);
    });
    EXPECT_EQ(input.GetActionState("Click"), ActionState::Up);
    EXPECT_TRUE(input.GetFrameGestures().empty());

    // Both fingers are down when the first, which is the primary, is cancelled in the same frame;
    // the second must take over the role.
    Frame([&] {
        input.HandleTouch(1, kBegan, 10, 10, 1000);
        input.HandleTouch(2, kBegan, 500, 500, 1000);
        input.HandleTouch(1, kCancelled, 10, 10, 1010);
    });
    ASSERT_EQ(input.GetTouches().size(), 1u);
    EXPECT_TRUE(input.GetTouches()[0].primary);
    Frame([&] { input.HandleTouch(2, kMoved, 520, 500, 1020); });
    float x = 0, y = 0;
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 520.0f);  // the new primary drives the pointer
}

TEST(TouchCanvasMapping, FitsSixteenByNine) {
    struct Case {
        float w, h, scaleX, scaleY, offsetX, offsetY;
    };
    // The canvas is 1920 by 1080 and the scale is canvas units per window pixel. For 1280x1024 it
    // is 1920 / 1280 = 1.5; the picture is then 1080 / 1.5 = 720 high, leaving bars of (1024 -
    // 720) / 2 = 152. For 2560x1080 the bars are at the sides, (2560 - 1920) / 2 = 320. A width of
    // 0 gives the identity instead of a division by zero.
    const Case cases[] = {
        {1920, 1080, 1, 1, 0, 0}, {1280, 1024, 1.5f, 1.5f, 0, 152}, {2560, 1080, 1, 1, 320, 0}, {0, 100, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const TouchCanvasMapping m = ComputeCanvasMapping(c.w, c.h);
        EXPECT_NEAR(m.scaleX, c.scaleX, 1e-4) << c.w << "x" << c.h;
        EXPECT_NEAR(m.scaleY, c.scaleY, 1e-4);
        EXPECT_NEAR(m.offsetX, c.offsetX, 1e-3);
        EXPECT_NEAR(m.offsetY, c.offsetY, 1e-3);
    }
    // A rectangle of exactly the canvas size needs no bars, so the offsets are just its own
    // corner.
    const TouchCanvasMapping r = ComputeCanvasMappingForRect(10, 20, 1920, 1080);
    EXPECT_EQ(r.offsetX, 10.0f);
    EXPECT_EQ(r.offsetY, 20.0f);
}

TEST(TouchControlsOverlay, FloatingStickAndButtonsDriveTheVirtualGamepad) {
    TouchControlsOverlay overlay;
    Input input;
    EXPECT_TRUE(overlay.HandleTouch(1, kBegan, 260, 820));
    // The stick floats: its centre is placed under the finger, so a first touch has no deflection.
    EXPECT_EQ(overlay.StickValueX(), 0.0f);
    EXPECT_TRUE(overlay.HandleTouch(1, kMoved, 480, 820));
    EXPECT_EQ(overlay.StickValueX(), 1.0f);
    // The finger is 220 to the right, but the knob stops 110 from the centre: 260 + 110 = 370,
    // which is the full value of 1.
    EXPECT_EQ(overlay.KnobX(), 370.0f);
    EXPECT_TRUE(overlay.HandleTouch(2, kBegan, 1690, 880));
    EXPECT_FALSE(overlay.HandleTouch(3, kBegan, 1690, 880));  // button already held
    EXPECT_FALSE(overlay.HandleTouch(4, kBegan, 900, 500));   // empty canvas
    EXPECT_FALSE(overlay.HandleTouch(4, kMoved, 900, 500));
    // Touches change the overlay alone; the virtual gamepad in Input follows when the state is
    // written, so this call must precede the reads.
    overlay.WriteToInput(input);
    EXPECT_EQ(input.GetGamepadAxis(GamepadAxis::LeftX), 1.0f);
    EXPECT_TRUE(input.IsGamepadButtonDown(GamepadButton::A));
    TouchControlsDrawState draw = overlay.GetDrawState();
    EXPECT_TRUE(draw.stickHeld);
    EXPECT_TRUE(draw.buttons[0].pressed);
    EXPECT_EQ(draw.buttons[4].label, "II");

    EXPECT_TRUE(overlay.HandleTouch(2, kMoved, 0, 0));  // a held button keeps its finger anywhere
    EXPECT_TRUE(overlay.HandleTouch(2, kEnded, 0, 0));
    EXPECT_TRUE(overlay.HandleTouch(1, kCancelled, 0, 0));
    overlay.WriteToInput(input);
    EXPECT_EQ(input.GetGamepadAxis(GamepadAxis::LeftX), 0.0f);
    EXPECT_FALSE(input.IsGamepadButtonDown(GamepadButton::A));

    // Through a letterboxed window: canvas (1870, 50) is the pause button.
    overlay.SetCanvasMapping(ComputeCanvasMapping(1280, 1024));
    // The touch is given in window pixels, so the canvas point is mapped backwards: divided by
    // 1.5, with the 152 pixel top bar added to y.
    EXPECT_TRUE(overlay.HandleTouch(7, kBegan, 1870 / 1.5f, 152 + 50 / 1.5f));
    EXPECT_TRUE(overlay.IsButtonHeld(4));
    // Lets go of the button without an ended phase from finger 7.
    overlay.Reset();
    EXPECT_FALSE(overlay.IsButtonHeld(4));
    EXPECT_FALSE(overlay.GetDrawState().stickHeld);
}

}  // namespace
}  // namespace zorv::platform

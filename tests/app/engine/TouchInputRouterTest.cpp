// The per-frame touch routing: back presses, native touches, the overlay with
// the mouse as finger 0, and the release of the controls when they hide.
#include "app/engine/TouchInputRouter.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/Input.h"
#include "platform/MobileHostState.h"
#include "platform/NativeTouchQueue.h"
#include "tests/core/CapturedLog.h"

namespace {

using namespace zorv;
using platform::Input;

constexpr app::ViewportRect kCanvas{0, 0, 1920, 1080};

class TouchRouting : public ::testing::Test {
protected:
    void SetUp() override {
        platform::NativeTouchQueue::Clear();
        while (platform::ConsumeBackButtonPress()) {}
        auto ctx = std::make_shared<platform::InputMappingContext>("test");
        platform::InputBinding left;
        left.kind = platform::BindingKind::Mouse;
        left.mouseButton = platform::MouseButton::Left;
        ctx->AddAction(platform::InputAction{"Click", {left}});
        input.AddMappingContext(ctx);
    }
    void Frame(bool touchControls, bool active, double nowMs = 0.0, bool backToHost = false) {
        input.BeginFrame();
        before();
        router.Update(input, kCanvas, touchControls, active, nowMs, backToHost);
        input.EndFrame();
        before = [] {};
    }
    Input input;
    app::TouchInputRouter router;
    std::function<void()> before = [] {};
};

TEST_F(TouchRouting, BackPressIsEscapeForOneFrameAndTheModeIsLoggedOnce) {
    test::CapturedLog log;
    platform::PostBackButtonPress();
    Frame(false, false);
    EXPECT_TRUE(input.IsKeyDownUnblocked(platform::KeyCode::Escape));
    Frame(false, false);
    EXPECT_FALSE(input.IsKeyDownUnblocked(platform::KeyCode::Escape));
    EXPECT_EQ(log.Count("Touch input: overlay disabled (native touch queue)"), 1u);
}

int g_hostBacks = 0;

// Over a menu without a back action the press is the host's (a phone leaves the
// app); with no host hook, as on the desktop, it is dropped, never an Escape.
TEST_F(TouchRouting, BackPressOverAMenuWithoutBackGoesToTheHost) {
    g_hostBacks = 0;
    platform::PostBackButtonPress();
    Frame(false, false, 0.0, true);
    EXPECT_FALSE(input.IsKeyDownUnblocked(platform::KeyCode::Escape));

    platform::SetBackHook([] { ++g_hostBacks; });
    platform::PostBackButtonPress();
    platform::PostBackButtonPress();
    Frame(false, false, 0.0, true);
    EXPECT_EQ(g_hostBacks, 1) << "one press per frame";
    EXPECT_FALSE(input.IsKeyDownUnblocked(platform::KeyCode::Escape));
    Frame(false, false, 0.0, false);  // the second press, now over a screen that takes Escape
    EXPECT_EQ(g_hostBacks, 1);
    EXPECT_TRUE(input.IsKeyDownUnblocked(platform::KeyCode::Escape));
    platform::SetBackHook(nullptr);
}

TEST_F(TouchRouting, NativeTouchesReachInputUnlessTheOverlayTakesThem) {
    platform::NativeTouchQueue::Push({1, 1690, 880, 0, 0});  // on button A
    platform::NativeTouchQueue::Push({2, 900, 500, 0, 0});   // empty canvas
    Frame(false, false);
    EXPECT_EQ(input.GetTouches().size(), 2u);  // no controls: all go to Input
    platform::NativeTouchQueue::Push({1, 1690, 880, 2, 100});
    platform::NativeTouchQueue::Push({2, 900, 500, 2, 100});
    Frame(false, false);
    EXPECT_TRUE(input.GetTouches().empty());
    EXPECT_EQ(platform::NativeTouchQueue::Count(), 0u);

    app::TouchInputRouter phone(true);
    platform::NativeTouchQueue::Push({3, 1690, 880, 0, 200});
    platform::NativeTouchQueue::Push({4, 900, 500, 0, 200});
    input.BeginFrame();
    phone.Update(input, kCanvas, true, true, 200, false);
    input.EndFrame();
    ASSERT_EQ(input.GetTouches().size(), 1u);  // the button's finger stays with the overlay
    EXPECT_EQ(input.GetTouches()[0].finger, 4);
    EXPECT_TRUE(input.IsGamepadButtonDown(platform::GamepadButton::A));
}

TEST_F(TouchRouting, MouseActsAsFingerZeroAndHidingReleasesTheControls) {
    before = [&] { input.SetMouseButton(platform::MouseButton::Left, true, 1690, 880, true); };
    Frame(true, true);
    EXPECT_TRUE(router.Overlay().IsButtonHeld(0));
    EXPECT_TRUE(input.IsGamepadButtonDown(platform::GamepadButton::A));
    EXPECT_EQ(input.GetActionState("Click"), platform::ActionState::Pressed);  // also an ordinary click
    Frame(true, false);  // the controls hide while the button is still down
    EXPECT_FALSE(input.IsGamepadButtonDown(platform::GamepadButton::A));
    EXPECT_FALSE(router.Overlay().IsButtonHeld(0));
}

TEST_F(TouchRouting, LongPressIsCheckedEveryFrame) {
    platform::NativeTouchQueue::Push({1, 100, 100, 0, 1000});
    Frame(false, false, 1000);
    Frame(false, false, 1600);
    ASSERT_EQ(input.GetFrameGestures().size(), 1u);
    EXPECT_EQ(input.GetFrameGestures()[0].type, platform::GestureType::LongPress);
}

}  // namespace

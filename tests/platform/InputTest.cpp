/*
 * Drives Input through its frame cycle and checks the actions, axes, raw device state and event
 * queue that come out. Keyboard, mouse and text events given to HandleEvent wait in a stream, and
 * EndFrame and NextStep each apply one stretch of it; the Set writers change the raw state at
 * once. Actions and axes are worked out from that state through a stack of mapping contexts, so
 * they change only when a step is evaluated. The last tests cover rebinding within a context and
 * the look settings, which are static and outlive any single Input.
 */
#include "platform/Input.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_timer.h>

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/Time.h"

namespace zorv::platform {
namespace {

// Modifiers keep their defaults; tests that need Ctrl, Shift or Alt set them on the returned copy.
InputBinding KeyBinding(KeyCode key, float scale = 1.0f) {
    InputBinding b;
    b.kind = BindingKind::Key;
    b.key = key;
    b.scale = scale;
    return b;
}

InputBinding MouseBinding(MouseButton button) {
    InputBinding b;
    b.kind = BindingKind::Mouse;
    b.mouseButton = button;
    return b;
}

// Sets only the button half. Used in an axis, this binding would read gamepadAxis instead.
InputBinding PadButtonBinding(GamepadButton button) {
    InputBinding b;
    b.kind = BindingKind::Gamepad;
    b.gamepadButton = button;
    return b;
}

// Sets only the axis half. Used in an action, this binding would read gamepadButton instead.
InputBinding PadAxisBinding(GamepadAxis axis, float scale = 1.0f) {
    InputBinding b;
    b.kind = BindingKind::Gamepad;
    b.gamepadAxis = axis;
    b.scale = scale;
    return b;
}

// Items are added in list order, which matters because the first of two equal names wins. The
// shared pointer lets a test keep the context and change it after Input has it.
std::shared_ptr<InputMappingContext> Context(const std::string& name, bool passThrough,
                                             std::vector<InputAction> actions, std::vector<InputAxis> axes = {}) {
    auto context = std::make_shared<InputMappingContext>(name, passThrough);
    for (auto& action : actions) context->AddAction(std::move(action));
    for (auto& axis : axes) context->AddAxis(std::move(axis));
    return context;
}

// The type and the down flag are kept in agreement. The repeat flag stays false, so a test for
// auto-repeat has to set it.
SDL_Event KeyEvent(SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    e.key.scancode = scancode;
    e.key.down = down;
    return e;
}

class InputFixture : public ::testing::Test {
protected:
    // One frame of the application's input phase.
    void Frame(const std::function<void()>& events = {}) {
        // The place of BeginFrame decides between Pressed and Held. A key set inside the events
        // callback is new in this frame and gives Pressed; the same key set before Frame() was
        // already down when the frame began and gives Held.
        input.BeginFrame();
        // Calling an empty std::function throws, so a frame without events skips the call.
        if (events) events();
        input.EndFrame();
    }

    // GoogleTest builds a new fixture object for each test, so every test starts with an Input
    // that has no keys down and no contexts.
    Input input;
};

// The four-state cycle, for each kind of binding.
TEST_F(InputFixture, ActionCycleForEveryBindingKind) {
    struct Case {
        const char* label;
        InputBinding binding;
        std::function<void(Input&, bool)> set;
    };
    const Case cases[] = {
        {"key", KeyBinding(KeyCode::Space), [](Input& in, bool d) { in.SetKeyDown(KeyCode::Space, d); }},
        {"mouse", MouseBinding(MouseButton::Right),
         [](Input& in, bool d) { in.SetMouseButton(MouseButton::Right, d, 0, 0, false); }},
        {"pad", PadButtonBinding(GamepadButton::Start),
         [](Input& in, bool d) { in.SetGamepadButton(GamepadButton::Start, d); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each row uses its own Input instead of the fixture's, so a device state left by one row
        // cannot reach the next.
        Input fresh;
        fresh.AddMappingContext(Context("Game", false, {{"Jump", {c.binding}}}));
        // The state is read after EndFrame, since that is where the frame's changes are turned
        // into action states.
        const auto frame = [&](std::function<void()> events) {
            fresh.BeginFrame();
            events();
            fresh.EndFrame();
            return fresh.GetActionState("Jump");
        };
        EXPECT_EQ(frame([] {}), ActionState::Up);
        // The state follows from the binding being down before and down now: up then down is
        // Pressed, down twice is Held, down then up is Released, and up twice is Up.
        EXPECT_EQ(frame([&] { c.set(fresh, true); }), ActionState::Pressed);
        EXPECT_TRUE(fresh.IsActionPressed("Jump"));
        // IsActionDown is true for both Pressed and Held, and false again in the Released frame.
        EXPECT_TRUE(fresh.IsActionDown("Jump"));
        EXPECT_EQ(frame([] {}), ActionState::Held);
        EXPECT_TRUE(fresh.IsActionHeld("Jump"));
        EXPECT_TRUE(fresh.IsActionDown("Jump"));
        EXPECT_EQ(frame([] {}), ActionState::Held);
        EXPECT_EQ(frame([&] { c.set(fresh, false); }), ActionState::Released);
        EXPECT_TRUE(fresh.IsActionReleased("Jump"));
        EXPECT_FALSE(fresh.IsActionDown("Jump"));
        EXPECT_EQ(frame([] {}), ActionState::Up);
    }
}

// A press and its release inside one frame: the frame's step stops at the
// release, which waits for the next step, so the press is seen.
TEST_F(InputFixture, PressAndReleaseWithinOneFrameArePressedThenReleased) {
    input.AddMappingContext(Context("Game", false, {{"Jump", {KeyBinding(KeyCode::Space)}}}));
    Frame([&] {
        input.HandleEvent(KeyEvent(SDL_SCANCODE_SPACE, true));
        input.HandleEvent(KeyEvent(SDL_SCANCODE_SPACE, false));
    });
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Pressed);
    // The release is still waiting in the stream. The next Frame() brings no events of its own and
    // applies this one.
    EXPECT_TRUE(input.HasPendingEvents());
    Frame();
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Released);
    EXPECT_FALSE(input.HasPendingEvents());
    Frame();
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Up);
}

// A press counts in the frame the action goes down, once however long it is
// held, and not while the input is blocked (an ejected player's keys).
TEST_F(InputFixture, PressCountsGrowOncePerPressWhileNotBlocked) {
    input.AddMappingContext(Context("Game", false, {{"Jump", {KeyBinding(KeyCode::Space)}}}));
    // Each call runs a whole frame, so the release and the press that follow each other below land
    // in separate frames.
    const auto space = [&](bool down) { Frame([&] { input.HandleEvent(KeyEvent(SDL_SCANCODE_SPACE, down)); }); };
    EXPECT_EQ(input.ActionPressCount("Jump"), 0u);
    space(true);
    Frame();
    Frame();
    // The key was down for three frames, but only the first of them counts.
    EXPECT_EQ(input.ActionPressCount("Jump"), 1u);
    space(false);
    space(true);
    EXPECT_EQ(input.ActionPressCount("Jump"), 2u);
    space(false);
    input.SetBlocked(true);
    space(true);
    // The blocked press leaves the count at 2, even though the key itself goes down.
    EXPECT_EQ(input.ActionPressCount("Jump"), 2u);
    input.SetBlocked(false);
    // A name that no context defines answers 0.
    EXPECT_EQ(input.ActionPressCount("Unbound"), 0u);
}

// An action is down now only if its key and its modifiers are down, but whether it was down before
// is judged by the key alone. The modifiers therefore decide that the action runs, and the key
// decides whether it counts as new.
TEST_F(InputFixture, ModifierBindingLooksAtTheKeyAloneForWasDown) {
    InputBinding save = KeyBinding(KeyCode::S);
    save.ctrl = true;
    input.AddMappingContext(Context("Editor", false, {{"Save", {save}}}));

    Frame([&] { input.SetKeyDown(KeyCode::S, true); });
    EXPECT_EQ(input.GetActionState("Save"), ActionState::Up);
    // Ctrl joins while S is held: Held at once, because S was already down.
    Frame([&] { input.SetKeyDown(KeyCode::RightCtrl, true); });
    EXPECT_EQ(input.GetActionState("Save"), ActionState::Held);
    Frame([&] { input.SetKeyDown(KeyCode::RightCtrl, false); });
    // S is still down, but without Ctrl the binding no longer holds, and S was down before, so the
    // result is Released.
    EXPECT_EQ(input.GetActionState("Save"), ActionState::Released);

    // S goes up in a frame of its own. Were it still down when the next frame began, Ctrl+S would
    // give Held and not Pressed.
    Frame([&] { input.SetKeyDown(KeyCode::S, false); });
    Frame([&] {
        // Either Ctrl key satisfies the modifier: the right one served above, the left one here.
        input.SetKeyDown(KeyCode::LeftCtrl, true);
        input.SetKeyDown(KeyCode::S, true);
    });
    EXPECT_EQ(input.GetActionState("Save"), ActionState::Pressed);
}

TEST_F(InputFixture, AllModifiersMustBeHeld) {
    InputBinding b = KeyBinding(KeyCode::Z);
    b.shift = b.ctrl = b.alt = true;
    input.AddMappingContext(Context("Editor", false, {{"Redo", {b}}}));
    Frame([&] {
        input.SetKeyDown(KeyCode::Z, true);
        input.SetKeyDown(KeyCode::LeftShift, true);
        input.SetKeyDown(KeyCode::LeftCtrl, true);
    });
    // Z, Shift and Ctrl are down but Alt is missing, so the binding does not hold.
    EXPECT_EQ(input.GetActionState("Redo"), ActionState::Up);
    Frame([&] { input.SetKeyDown(KeyCode::RightAlt, true); });
    // Held and not Pressed, because Z was already down before Alt completed the combination.
    EXPECT_EQ(input.GetActionState("Redo"), ActionState::Held);
}

TEST_F(InputFixture, ContextStackPrecedence) {
    // The keys go down before the first frame begins, so an action that reaches them reports Held.
    input.SetKeyDown(KeyCode::Space, true);
    input.SetKeyDown(KeyCode::E, true);
    input.SetKeyDown(KeyCode::W, true);
    auto lower = Context("Gameplay", false,
                         {{"Jump", {KeyBinding(KeyCode::Space)}}, {"Interact", {KeyBinding(KeyCode::E)}}},
                         {{"MoveForward", {KeyBinding(KeyCode::W)}}});
    input.AddMappingContext(lower);
    // The upper context binds Jump to an idle key: only its binding counts.
    auto upper = Context("Menu", false, {{"Jump", {KeyBinding(KeyCode::J)}}});
    // A context added later lies above the earlier ones and is searched first.
    input.AddMappingContext(upper);

    Frame();
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Up);
    EXPECT_EQ(input.GetActionState("Interact"), ActionState::Up) << "passThrough false hides lower contexts";
    EXPECT_EQ(input.GetAxis("MoveForward"), 0.0f);

    // The test still shares the context with Input, so the new flag takes effect at the next
    // evaluation without adding the context again.
    upper->SetPassThrough(true);
    Frame();
    // The search for a name ends at the first context that has it. Jump stays with the idle J key,
    // although Space is down and the upper context now lets other names through.
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Up);
    EXPECT_EQ(input.GetActionState("Interact"), ActionState::Held);
    EXPECT_EQ(input.GetAxis("MoveForward"), 1.0f);
}

TEST_F(InputFixture, FirstActionOfANameInAContextWins) {
    // Only the second entry's key is down. A result other than Up or 0 would mean that entries of
    // the same name are merged or tried in turn.
    input.SetKeyDown(KeyCode::B, true);
    input.AddMappingContext(
        Context("Game", false, {{"Jump", {KeyBinding(KeyCode::A)}}, {"Jump", {KeyBinding(KeyCode::B)}}},
                {{"Move", {KeyBinding(KeyCode::A)}}, {"Move", {KeyBinding(KeyCode::B)}}}));
    Frame();
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Up);
    EXPECT_EQ(input.GetAxis("Move"), 0.0f);
}

TEST_F(InputFixture, ContextsAreSharedAndRemovedByName) {
    auto game = Context("Game", false, {});
    input.AddMappingContext(Context("Project", true, {}));
    input.AddMappingContext(game);
    input.AddMappingContext(Context("Project", true, {}));
    input.AddMappingContext(nullptr);
    // Contexts of the same name are both kept and the null pointer is not added: Project, Game and
    // Project make three.
    ASSERT_EQ(input.GetMappingContexts().size(), 3u);

    // Added after the push: the shared context sees it.
    game->AddAction({"Fire", {KeyBinding(KeyCode::F)}});
    Frame([&] { input.SetKeyDown(KeyCode::F, true); });
    EXPECT_EQ(input.GetActionState("Fire"), ActionState::Pressed);

    // Removal takes every context of the name, the one below Game as well as the one above it.
    input.RemoveMappingContext("Project");
    ASSERT_EQ(input.GetMappingContexts().size(), 1u);
    EXPECT_EQ(input.GetMappingContexts()[0], game);
    input.PopMappingContext();
    // The first pop removed the last context; this one meets an empty stack and must do nothing.
    input.PopMappingContext();
    EXPECT_TRUE(input.GetMappingContexts().empty());
    Frame();
    // F is still down, but no context binds it any more, so the action is simply Up and does not
    // pass through Released.
    EXPECT_EQ(input.GetActionState("Fire"), ActionState::Up);
}

TEST_F(InputFixture, ValuesBeforeFirstEndFrameAndForUnknownNames) {
    input.AddMappingContext(Context("Game", false, {{"Jump", {KeyBinding(KeyCode::Space)}}},
                                    {{"Move", {KeyBinding(KeyCode::W)}}}));
    input.SetKeyDown(KeyCode::Space, true);
    input.SetKeyDown(KeyCode::W, true);
    // The writers have changed the raw keys, but actions and axes keep their initial values until
    // an EndFrame evaluates them.
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Up);
    EXPECT_EQ(input.GetAxis("Move"), 0.0f);
    Frame();
    EXPECT_EQ(input.GetActionState("jump"), ActionState::Up) << "names compare with letter case";
    EXPECT_EQ(input.GetAxis("Nothing"), 0.0f);
    // Space went down before BeginFrame, so its first evaluated state is already Held.
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Held);
}

TEST_F(InputFixture, ActionWithoutBindingsIsUp) {
    input.AddMappingContext(Context("Game", false, {{"Nothing", {}}}));
    Frame();
    EXPECT_EQ(input.GetActionState("Nothing"), ActionState::Up);
}

// The bindings' scaled values are combined, and the size of the result is mapped from the dead
// zone to the saturation point: with 0.1 and 0.9, half stick gives (0.5 - 0.1) / (0.9 - 0.1) =
// 0.5. Sizes up to 0.1 give 0, sizes from 0.9 give 1, and the sign is kept.
TEST_F(InputFixture, AxisShaping) {
    struct Case {
        const char* label;
        float stick;
        bool w, s;
        float expected;
    };
    const Case cases[] = {
        {"W alone saturates", 0.0f, true, false, 1.0f},
        {"S alone", 0.0f, false, true, -1.0f},
        {"W and S cancel", 0.0f, true, true, 0.0f},
        {"inside dead zone", 0.05f, false, false, 0.0f},
        {"at dead zone", 0.1f, false, false, 0.0f},
        {"half stick", 0.5f, false, false, 0.5f},
        {"negative half stick", -0.5f, false, false, -0.5f},
        {"at saturation", 0.9f, false, false, 1.0f},
        {"stick and key clamp", 1.0f, true, false, 1.0f},
        {"stick against key", 0.5f, false, true, -0.5f},
    };
    input.AddMappingContext(Context(
        "Game", false, {},
        {{"MoveForward",
          {KeyBinding(KeyCode::W, 1.0f), KeyBinding(KeyCode::S, -1.0f), PadAxisBinding(GamepadAxis::LeftY, -1.0f)},
          0.1f,
          0.9f}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Frame([&] {
            // The binding's scale of -1 turns the sign back: a stick value of 0.5 is stored as
            // -0.5 and contributes 0.5.
            input.SetGamepadAxis(GamepadAxis::LeftY, -c.stick); // y grows downwards
            // Both keys are written in every row, down or up, so nothing stays held from the row
            // before.
            input.SetKeyDown(KeyCode::W, c.w);
            input.SetKeyDown(KeyCode::S, c.s);
        });
        EXPECT_NEAR(input.GetAxis("MoveForward"), c.expected, 1e-5f);
    }
}

TEST_F(InputFixture, AxisWithoutSaturationRangeIsAStep) {
    // With the dead zone equal to the saturation point, a linear rescale would divide by zero. The
    // expected result is a step instead: 0.5 gives 1 and 0.4 gives 0.
    input.AddMappingContext(Context("Game", false, {}, {{"Trigger", {PadAxisBinding(GamepadAxis::RightTrigger)}, 0.5f, 0.5f}}));
    Frame([&] { input.SetGamepadAxis(GamepadAxis::RightTrigger, 0.5f); });
    EXPECT_EQ(input.GetAxis("Trigger"), 1.0f);
    Frame([&] { input.SetGamepadAxis(GamepadAxis::RightTrigger, 0.4f); });
    EXPECT_EQ(input.GetAxis("Trigger"), 0.0f);
}

TEST_F(InputFixture, GamepadBindingReadsButtonInActionsAndAxisInAxes) {
    // "Pad:X" in an axis reads LeftX; "PadAxis:RightY" in an action reads button A.
    auto padX = ParseInputBinding("Pad:X");
    auto rightY = ParseInputBinding("PadAxis:RightY");
    ASSERT_TRUE(padX && rightY);
    auto mouse = ParseInputBinding("Mouse:Left");
    input.AddMappingContext(Context("Game", false, {{"Act", {*rightY}}}, {{"Ax", {*padX, *mouse}}}));
    Frame([&] {
        input.SetGamepadAxis(GamepadAxis::LeftX, 0.5f);
        input.SetGamepadAxis(GamepadAxis::RightY, 1.0f);
        input.SetGamepadButton(GamepadButton::A, true);
        input.SetMouseButton(MouseButton::Left, true, 0, 0, false);
    });
    EXPECT_EQ(input.GetActionState("Act"), ActionState::Pressed);
    // Only LeftX contributes. The mouse button in the same axis is down but adds nothing; counted
    // as 1, it would have pushed the result to the limit.
    EXPECT_NEAR(input.GetAxis("Ax"), 0.5f, 1e-5f);
}

TEST_F(InputFixture, BlockedAnswersZeroButToolsStillSee) {
    input.AddMappingContext(Context("Game", false, {{"Jump", {KeyBinding(KeyCode::Space)}}},
                                    {{"Move", {KeyBinding(KeyCode::W)}}}));
    // Blocking affects what the normal getters answer, not what is recorded. The writers below
    // still change the state, and the Unblocked getters still read it.
    input.SetBlocked(true);
    Frame([&] {
        input.SetKeyDown(KeyCode::Space, true);
        input.SetKeyDown(KeyCode::W, true);
        input.SetMouseButton(MouseButton::Middle, true, 10, 20, true);
        input.SetGamepadButton(GamepadButton::B, true);
        input.SetGamepadAxis(GamepadAxis::RightX, 0.7f);
        input.MoveMouse(11, 21, 3, 4);
        input.AddWheel(2);
    });
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Up);
    EXPECT_FALSE(input.IsActionDown("Jump"));
    EXPECT_EQ(input.GetAxis("Move"), 0.0f);
    EXPECT_FALSE(input.IsKeyDown(KeyCode::Space));
    EXPECT_FALSE(input.IsMouseButtonDown(MouseButton::Middle));
    EXPECT_FALSE(input.IsGamepadButtonDown(GamepadButton::B));
    EXPECT_EQ(input.GetGamepadAxis(GamepadAxis::RightX), 0.0f);
    EXPECT_EQ(input.GetWheelDelta(), 0.0f);
    // Starting at -1 shows that the call itself writes the zeros.
    float dx = -1, dy = -1;
    input.GetMouseDelta(dx, dy);
    EXPECT_EQ(dx, 0.0f);
    EXPECT_EQ(dy, 0.0f);

    EXPECT_TRUE(input.IsKeyDownUnblocked(KeyCode::Space));
    EXPECT_TRUE(input.IsMouseButtonDownUnblocked(MouseButton::Middle));
    EXPECT_EQ(input.GetWheelDeltaUnblocked(), 2.0f);
    input.GetMouseDeltaUnblocked(dx, dy);
    EXPECT_EQ(dx, 3.0f);
    EXPECT_EQ(dy, 4.0f);
    float x = 0, y = 0;
    // The pointer position is answered even while blocked. It is 11, 21 because MoveMouse came
    // after the press at 10, 20.
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 11.0f);
    EXPECT_EQ(y, 21.0f);

    // Evaluation went on while blocked: unblocking shows the current state at once.
    Frame();
    input.SetBlocked(false);
    // No frame runs after unblocking, so Held must already have been worked out while the input
    // was blocked.
    EXPECT_EQ(input.GetActionState("Jump"), ActionState::Held);
    EXPECT_EQ(input.GetAxis("Move"), 1.0f);
}

// The stream's events reach the state at its steps: here the first step ends
// at Backspace's release, its second change, and the text typed after it and
// A's release come in the next.
TEST_F(InputFixture, HandleEventKeyboardAndText) {
    input.BeginFrame();
    input.HandleEvent(KeyEvent(SDL_SCANCODE_A, true));
    input.HandleEvent(KeyEvent(SDL_SCANCODE_LGUI, true)); // not translated
    input.HandleEvent(KeyEvent(SDL_SCANCODE_BACKSPACE, true));
    SDL_Event repeat = KeyEvent(SDL_SCANCODE_BACKSPACE, true);
    // A repeat raises the Backspace count but does not change the key, so it does not end the
    // step.
    repeat.key.repeat = true;
    input.HandleEvent(repeat);
    input.HandleEvent(KeyEvent(SDL_SCANCODE_BACKSPACE, false));
    SDL_Event text{};
    text.type = SDL_EVENT_TEXT_INPUT;
    // The two escaped bytes are one character in UTF-8, so the text must pass through byte for
    // byte.
    text.text.text = "h\xC3\xA9";
    input.HandleEvent(text);
    // An event with a null text pointer must add nothing and leave the text around it intact.
    text.text.text = nullptr;
    input.HandleEvent(text);
    text.text.text = "!";
    input.HandleEvent(text);
    input.HandleEvent(KeyEvent(SDL_SCANCODE_A, false));
    EXPECT_FALSE(input.IsKeyDown(KeyCode::A)) << "nothing reaches the state before its step";
    input.EndFrame();

    EXPECT_TRUE(input.IsKeyDown(KeyCode::A));
    EXPECT_TRUE(input.IsKeyDown(KeyCode::Backspace));
    EXPECT_EQ(input.GetBackspaceCount(), 2) << "the press and its repeat";
    EXPECT_TRUE(input.GetTextInput().empty());

    // NextStep applies the rest of the stream within the same frame. Both releases and both pieces
    // of text arrive, joined in the order they came.
    input.NextStep();
    EXPECT_FALSE(input.IsKeyDown(KeyCode::A));
    EXPECT_FALSE(input.IsKeyDown(KeyCode::Backspace));
    EXPECT_EQ(input.GetBackspaceCount(), 0);
    EXPECT_EQ(input.GetTextInput(), "h\xC3\xA9!");
    EXPECT_FALSE(input.HasPendingEvents());
    input.BeginFrame();
    // Typed text belongs to one frame; BeginFrame clears it.
    EXPECT_TRUE(input.GetTextInput().empty());
}

TEST_F(InputFixture, HandleEventMouse) {
    input.BeginFrame();
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.x = 100;
    e.motion.y = 50;
    e.motion.xrel = 3;
    e.motion.yrel = -2;
    input.HandleEvent(e);
    // Within a step the last position wins, while the relative motion adds up: 3 + 4 = 7 across
    // and -2 - 1 = -3 down.
    e.motion.x = 104;
    e.motion.y = 49;
    e.motion.xrel = 4;
    e.motion.yrel = -1;
    input.HandleEvent(e);

    SDL_Event button{};
    button.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 7;
    button.button.y = 8;
    input.HandleEvent(button);
    button.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    button.button.button = 9; // unknown numbers count as the left button
    input.HandleEvent(button);

    SDL_Event wheel{};
    wheel.type = SDL_EVENT_MOUSE_WHEEL;
    wheel.wheel.y = 1.5f;
    input.HandleEvent(wheel);
    input.HandleEvent(wheel);
    // Button up leaves the position alone.
    button.type = SDL_EVENT_MOUSE_BUTTON_UP;
    button.button.button = SDL_BUTTON_RIGHT;
    button.button.x = 500;
    button.button.y = 500;
    input.HandleEvent(button);

    // The motion alone: a press after it is a step of its own, so what a held
    // button drags by is the motion made while it is held.
    input.EndFrame();
    float dx, dy, x, y;
    input.GetMouseDelta(dx, dy);
    EXPECT_EQ(dx, 7.0f);
    EXPECT_EQ(dy, -3.0f);
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 104.0f);
    EXPECT_EQ(y, 49.0f);
    // The press is still in the stream, because it came after the motion.
    EXPECT_FALSE(input.IsMouseButtonDown(MouseButton::Right));

    // This step takes both presses and both wheel events, 1.5 + 1.5 = 3, and stops before the
    // right button's release.
    input.NextStep();
    input.GetMouseDelta(dx, dy);
    // The motion was used up by the step before, so it is not reported twice.
    EXPECT_EQ(dx, 0.0f);
    input.GetMousePosition(x, y);
    // A press moves the pointer to its own coordinates, here 7, 8.
    EXPECT_EQ(x, 7.0f);
    EXPECT_EQ(y, 8.0f);
    EXPECT_TRUE(input.IsMouseButtonDown(MouseButton::Right));
    EXPECT_TRUE(input.IsMouseButtonDown(MouseButton::Left));
    EXPECT_EQ(input.GetWheelDelta(), 3.0f);

    input.NextStep();  // the right button's second change
    EXPECT_FALSE(input.IsMouseButtonDown(MouseButton::Right));
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 7.0f);

    input.BeginFrame();
    input.GetMouseDelta(dx, dy);
    EXPECT_EQ(dx, 0.0f);
    EXPECT_EQ(dy, 0.0f);
    EXPECT_EQ(input.GetWheelDelta(), 0.0f);
}

TEST_F(InputFixture, HandleEventGamepad) {
    SDL_Event axis{};
    axis.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
    axis.gaxis.axis = SDL_GAMEPAD_AXIS_RIGHTY;
    axis.gaxis.value = -32768;
    input.HandleEvent(axis);
    // Axis motion reaches the state without waiting for a step. The value is divided by 32767, so
    // -32768 lands just below -1 and is not clamped, unlike a value written through
    // SetGamepadAxis.
    EXPECT_LT(input.GetGamepadAxis(GamepadAxis::RightY), -1.0f);
    axis.gaxis.axis = SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
    axis.gaxis.value = 32767;
    input.HandleEvent(axis);
    EXPECT_EQ(input.GetGamepadAxis(GamepadAxis::RightTrigger), 1.0f);
    axis.gaxis.axis = 6; // beyond the six axes: ignored, nothing overwritten
    input.HandleEvent(axis);

    SDL_Event button{};
    button.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
    button.gbutton.button = SDL_GAMEPAD_BUTTON_START;
    input.HandleEvent(button);
    button.gbutton.button = SDL_GAMEPAD_BUTTON_LEFT_SHOULDER;
    input.HandleEvent(button);
    button.gbutton.button = SDL_GAMEPAD_BUTTON_MISC1; // 15: ignored
    input.HandleEvent(button);
    // One step takes both buttons, since each of them changed only once.
    input.NextStep();
    EXPECT_TRUE(input.IsGamepadButtonDown(GamepadButton::Start));
    EXPECT_TRUE(input.IsGamepadButtonDown(GamepadButton::LeftBumper));
    // SDL's number for Start is 6, which is Back in GamepadButton, so this would fail if the SDL
    // number were stored untranslated.
    EXPECT_FALSE(input.IsGamepadButtonDown(GamepadButton::Back));
    EXPECT_FALSE(input.IsGamepadButtonDown(GamepadButton::Guide));

    button.type = SDL_EVENT_GAMEPAD_BUTTON_UP;
    button.gbutton.button = SDL_GAMEPAD_BUTTON_START;
    input.HandleEvent(button);
    input.NextStep();
    EXPECT_FALSE(input.IsGamepadButtonDown(GamepadButton::Start));
}

TEST_F(InputFixture, WritersIgnoreOutOfRangeCodes) {
    input.SetKeyDown(KeyCode::Unknown, true);
    input.SetKeyDown(static_cast<KeyCode>(102), true);
    input.SetKeyDown(KeyCode::Pause, true); // bindable, though no keyboard event sets it
    // Button5 is 4, so 5 is one past the end. The call also asks to move the pointer, and the
    // position checked below shows that the whole call is ignored.
    input.SetMouseButton(static_cast<MouseButton>(5), true, 40, 40, true);
    input.SetGamepadButton(static_cast<GamepadButton>(15), true);
    input.SetGamepadAxis(static_cast<GamepadAxis>(6), 1.0f);
    // Values beyond the range are clamped, not dropped: 4 becomes 1 and -4 becomes -1.
    input.SetGamepadAxis(GamepadAxis::LeftX, 4.0f);
    input.SetGamepadAxis(GamepadAxis::LeftY, -4.0f);

    EXPECT_FALSE(input.IsKeyDown(KeyCode::Unknown));
    EXPECT_FALSE(input.IsKeyDown(static_cast<KeyCode>(102)));
    // Readers check the range too and answer false for a number far outside the table.
    EXPECT_FALSE(input.IsKeyDownUnblocked(static_cast<KeyCode>(60000)));
    EXPECT_TRUE(input.IsKeyDown(KeyCode::Pause));
    EXPECT_FALSE(input.IsMouseButtonDown(static_cast<MouseButton>(5)));
    EXPECT_FALSE(input.IsGamepadButtonDown(static_cast<GamepadButton>(15)));
    EXPECT_EQ(input.GetGamepadAxis(static_cast<GamepadAxis>(6)), 0.0f);
    EXPECT_EQ(input.GetGamepadAxis(GamepadAxis::LeftX), 1.0f);
    EXPECT_EQ(input.GetGamepadAxis(GamepadAxis::LeftY), -1.0f);
    float x = 1, y = 1;
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
}

TEST_F(InputFixture, SetMouseButtonMovesPointerOnlyWhenAskedOnPress) {
    float x, y;
    input.SetMouseButton(MouseButton::Left, true, 5, 6, false);
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 0.0f);
    // A release leaves the pointer alone even with the flag set. It also lifts the button, so that
    // the next call is a real press.
    input.SetMouseButton(MouseButton::Left, false, 5, 6, true);
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 0.0f);
    input.SetMouseButton(MouseButton::Left, true, 5, 6, true);
    input.GetMousePosition(x, y);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, 6.0f);
}

TEST_F(InputFixture, TapClickLastsOneFrame) {
    EXPECT_TRUE(input.GetTouchEmulatesMouse());
    input.AddMappingContext(Context("Game", false, {{"Fire", {MouseBinding(MouseButton::Left)}}}));
    Frame([&] {
        input.SetMouseButton(MouseButton::Left, true, 1, 1, true);
        // No release is ever sent. The pending flag makes the next frame lift the button by itself
        // and then clears.
        input.SetTapClickPending(true);
    });
    EXPECT_EQ(input.GetActionState("Fire"), ActionState::Pressed);
    Frame();
    EXPECT_FALSE(input.IsTapClickPending());
    EXPECT_EQ(input.GetActionState("Fire"), ActionState::Released);
}

// What a frame's state forgets, the event queue keeps: a press and release
// inside one frame, in order, across frames until taken, stamped with the
// event's own time; an auto-repeat is an event marked as one, in its place (a
// held key repeats in a field), and writes that change nothing are no events.
TEST_F(InputFixture, EventsAreQueuedInOrderWithTheirTimesUntilTaken) {
    // SDL's clock starts at its first use: let it pass the stamp's 0.2 s.
    while (SDL_GetTicksNS() < 250'000'000) {
    }
    Frame([&] {
        input.HandleEvent(KeyEvent(SDL_SCANCODE_Z, true));
        input.HandleEvent(KeyEvent(SDL_SCANCODE_Z, true));  // auto-repeat
        input.HandleEvent(KeyEvent(SDL_SCANCODE_Z, false));
        SDL_Event e{};
        e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = 5;
        e.button.y = 6;
        // The subtraction is unsigned, so with less than 0.2 s on the clock it would wrap to a
        // huge timestamp.
        e.button.timestamp = SDL_GetTicksNS() - 200'000'000;  // stamped 0.2 s ago
        input.HandleEvent(e);
    });
    Frame([&] {
        input.SetMouseButton(MouseButton::Left, true, 5, 6, true);  // already down
        input.SetTapClickPending(true);
        SDL_Event text{};
        text.type = SDL_EVENT_TEXT_INPUT;
        text.text.text = "q";
        input.HandleEvent(text);
    });
    Frame();  // the tap's release
    const double now = GetTimeSeconds();
    const std::vector<InputEvent> events = input.TakeEvents();
    // The six are Z down, its repeat, Z up, the mouse press, the text and the tap's release. The
    // write to the button that was already down adds none.
    ASSERT_EQ(events.size(), 6u);
    using Kind = InputEvent::Kind;
    EXPECT_TRUE(events[0].kind == Kind::Key && events[0].key == KeyCode::Z && events[0].down && !events[0].repeat);
    EXPECT_TRUE(events[1].kind == Kind::Key && events[1].key == KeyCode::Z && events[1].down && events[1].repeat);
    EXPECT_TRUE(events[2].kind == Kind::Key && events[2].key == KeyCode::Z && !events[2].down);
    EXPECT_TRUE(events[3].kind == Kind::MouseButton && events[3].down && events[3].x == 5.0f && events[3].y == 6.0f);
    EXPECT_NEAR(now - events[3].time, 0.2, 0.1) << "the press's own time, not the pump's";
    EXPECT_TRUE(events[4].kind == Kind::Text && events[4].text == "q");
    EXPECT_TRUE(events[5].kind == Kind::MouseButton && !events[5].down);
    // Serials must rise strictly, so two events can be put in order even when their times are
    // equal.
    for (size_t i = 1; i < events.size(); ++i) EXPECT_GT(events[i].serial, events[i - 1].serial) << "in their order";
    // Taking the events empties the queue, so none is delivered twice.
    EXPECT_TRUE(input.TakeEvents().empty());
}

// Each event of the stream carries its place in it, the modifiers held as it
// happened and where the pointer was, whenever the state or the UI takes it.
TEST_F(InputFixture, EachEventCarriesItsOrderModifiersAndPointer) {
    SDL_Event motion{};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    motion.motion.x = 40;
    motion.motion.y = 30;
    SDL_Event text{};
    text.type = SDL_EVENT_TEXT_INPUT;
    text.text.text = "a";
    Frame([&] {
        input.HandleEvent(KeyEvent(SDL_SCANCODE_LCTRL, true));
        input.HandleEvent(motion);
        input.HandleEvent(KeyEvent(SDL_SCANCODE_A, true));
        input.HandleEvent(KeyEvent(SDL_SCANCODE_LCTRL, false));
        input.HandleEvent(KeyEvent(SDL_SCANCODE_B, true));
        input.HandleEvent(text);
    });
    const std::vector<InputEvent> events = input.TakeEvents();
    ASSERT_EQ(events.size(), 6u);
    const std::uint8_t ctrl = InputModifier::Ctrl;
    // A modifier key's event already includes its own change: Ctrl's press carries Ctrl and its
    // release carries 0. The pointer is at 0 until the motion and at 40 from then on, for key and
    // text events too.
    const struct { InputEvent::Kind kind; std::uint8_t modifiers; float x; } expected[] = {
        {InputEvent::Kind::Key, ctrl, 0.0f},        {InputEvent::Kind::MouseMove, ctrl, 40.0f},
        {InputEvent::Kind::Key, ctrl, 40.0f},       {InputEvent::Kind::Key, 0, 40.0f},
        {InputEvent::Kind::Key, 0, 40.0f},          {InputEvent::Kind::Text, 0, 40.0f},
    };
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].modifiers, expected[i].modifiers);
        EXPECT_EQ(events[i].x, expected[i].x);
        if (i > 0) EXPECT_GT(events[i].serial, events[i - 1].serial);
    }
    // The state takes them in steps all the same: A with Ctrl held in the first, B without it in the next.
    EXPECT_TRUE(input.IsKeyDown(KeyCode::A));
    EXPECT_TRUE(input.IsKeyDown(KeyCode::LeftCtrl));
    EXPECT_FALSE(input.IsKeyDown(KeyCode::B));
    // Ctrl's release is its second change, so it opens this step, and B and the text follow it.
    input.NextStep();
    EXPECT_FALSE(input.IsKeyDown(KeyCode::LeftCtrl));
    EXPECT_TRUE(input.IsKeyDown(KeyCode::B));
    EXPECT_EQ(input.GetTextInput(), "a");
}

TEST(InputMappingContext, FindAndRebind) {
    InputMappingContext context("Gameplay");
    EXPECT_FALSE(context.IsPassThrough());
    InputBinding pad = PadButtonBinding(GamepadButton::A);
    context.AddAction({"Jump", {pad, KeyBinding(KeyCode::Space)}});
    context.AddAction({"Jump", {}});
    context.AddAction({"Use", {}});
    context.AddAxis({"Move", {}, 0.2f, 0.8f});

    // Comparing addresses shows that the first entry of the name is found, and that the context's
    // own object is returned and not a copy.
    EXPECT_EQ(context.FindAction("Jump"), &context.GetActions()[0]);
    EXPECT_EQ(context.FindAction("jump"), nullptr);
    ASSERT_NE(context.FindAxis("Move"), nullptr);
    EXPECT_EQ(context.FindAxis("Move")->deadZone, 0.2f);
    // Actions and axes are looked up separately, so an action's name finds no axis.
    EXPECT_EQ(context.FindAxis("Jump"), nullptr);

    // Ctrl and the scale of -1 are set so that the rebind below has something to reset.
    InputBinding modified = KeyBinding(KeyCode::S, -1.0f);
    modified.ctrl = true;
    context.AddAction({"Save", {modified}});

    // Rebinding replaces the first binding whatever its kind, here a gamepad button, and leaves
    // the later ones in place.
    ASSERT_TRUE(context.RebindActionKey("Jump", KeyCode::J));
    const auto& jump = context.GetActions()[0].bindings;
    ASSERT_EQ(jump.size(), 2u);
    EXPECT_EQ(jump[0].kind, BindingKind::Key);
    EXPECT_EQ(jump[0].key, KeyCode::J);
    EXPECT_EQ(jump[1].key, KeyCode::Space);
    EXPECT_TRUE(context.GetActions()[1].bindings.empty()) << "only the first action of the name";

    // "Use" has no binding to replace, so the key is added as its first.
    ASSERT_TRUE(context.RebindActionKey("Use", KeyCode::E));
    ASSERT_EQ(context.GetActions()[2].bindings.size(), 1u);
    EXPECT_EQ(context.GetActions()[2].bindings[0].key, KeyCode::E);

    ASSERT_TRUE(context.RebindActionKey("Save", KeyCode::K));
    const InputBinding& save = context.GetActions()[3].bindings[0];
    EXPECT_FALSE(save.ctrl) << "a plain key binding replaces the old one";
    EXPECT_EQ(save.scale, 1.0f);

    EXPECT_FALSE(context.RebindActionKey("Missing", KeyCode::A));
}

// Look settings are process-wide; each test restores the empty hooks.
class LookSettings : public ::testing::Test {
protected:
    void TearDown() override {
        // The hooks go first. They may hold lambdas that refer to locals of a finished test, and
        // the two calls after this one would otherwise run them.
        Input::SetLookSettingsHooks({});
        Input::SetLookSensitivity(1.0f);
        Input::SetInvertLook(false);
    }
};

TEST_F(LookSettings, SensitivityIsClampedBothWays) {
    float variable = 1.0f;
    bool inverted = false;
    int sets = 0;
    // The order is read sensitivity, write sensitivity, read inversion, write inversion. The local
    // variables play the part of the external store, and the counter shows how often it is
    // written.
    Input::SetLookSettingsHooks({
        [&] { return variable; },
        [&](float v) { variable = v; ++sets; },
        [&] { return inverted; },
        [&](bool v) { inverted = v; },
    });
    struct Case {
        float stored;
        float answered;
    };
    // Reading clamps to 0.25 to 3 without touching the store, so a bad value put there by other
    // means still gives a usable answer.
    for (const Case& c : {Case{5.0f, 3.0f}, Case{0.1f, 0.25f}, Case{1.5f, 1.5f}, Case{-2.0f, 0.25f}}) {
        variable = c.stored;
        EXPECT_EQ(Input::LookSensitivity(), c.answered) << c.stored;
    }

    Input::SetLookSensitivity(10.0f);
    // Writing clamps before the hook is called: 10 is stored as 3, and below, 0 as 0.25.
    EXPECT_EQ(variable, 3.0f);
    Input::SetLookSensitivity(0.0f);
    EXPECT_EQ(variable, 0.25f);
    Input::SetLookSensitivity(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(variable, 0.25f) << "NaN is not a sensitivity";
    // Only the writes of 10 and 0 reached the hook; the NaN was dropped before it.
    EXPECT_EQ(sets, 2);
    variable = std::numeric_limits<float>::quiet_NaN();
    // A stored NaN cannot be clamped to a meaningful value, so it reads as the default of 1.
    EXPECT_EQ(Input::LookSensitivity(), 1.0f);

    Input::SetInvertLook(true);
    EXPECT_TRUE(inverted);
    EXPECT_TRUE(Input::InvertLook());
}

TEST_F(LookSettings, ReadOnlyVariableRefusesThroughTheHook) {
    // A read-only console variable ignores Set: the answer stays the stored value.
    const float variable = 2.0f;
    Input::SetLookSettingsHooks({[&] { return variable; }, [](float) {}, [] { return false; }, [](bool) {}});
    Input::SetLookSensitivity(0.5f);
    // The answer of 2 shows that Input keeps no copy of the refused 0.5 while hooks are set.
    EXPECT_EQ(Input::LookSensitivity(), 2.0f);
    Input::SetInvertLook(true);
    EXPECT_FALSE(Input::InvertLook());
}

TEST_F(LookSettings, WithoutHooksValuesAreKeptLocally) {
    EXPECT_EQ(Input::LookSensitivity(), 1.0f);
    EXPECT_FALSE(Input::InvertLook());
    Input::SetLookSensitivity(7.0f);
    // The same upper limit applies without hooks, so 7 reads back as 3.
    EXPECT_EQ(Input::LookSensitivity(), 3.0f);
    Input::SetInvertLook(true);
    EXPECT_TRUE(Input::InvertLook());
}

// Compares addresses, because the other tests build their own Input objects and would not notice
// if Instance() made a new one on each call.
TEST(InputInstance, IsOneObject) { EXPECT_EQ(&Input::Instance(), &Input::Instance()); }

} // namespace
} // namespace zorv::platform

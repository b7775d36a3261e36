#pragma once

#include "platform/InputCodes.h"
#include "platform/InputEvent.h"
#include "platform/InputMappingContext.h"
#include "platform/TouchGestureRecognizer.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

union SDL_Event;

namespace zorv::platform {

// One finger on the screen, in touch-down order; at most one is primary.
struct TouchPoint {
    std::int32_t finger = 0;
    float x = 0.0f;
    float y = 0.0f;
    float startX = 0.0f;
    float startY = 0.0f;
    double startTime = 0.0;  // milliseconds
    bool primary = false;
};

enum class ActionState : std::uint8_t {
    Up = 0,
    Pressed = 1,  // down now, not down in the previous frame
    Held = 2,     // down now and in the previous frame
    Released = 3, // not down now, down in the previous frame
};

// Where the look settings live. Platform sits below the console variables,
// so the application fills these at start-up with accessors of
// "input.LookSensitivity" and "input.InvertLook" (setters going through the
// variables' own Set). Empty members fall back to a value kept here.
struct LookSettingsHooks {
    std::function<float()> getSensitivity;
    std::function<void(float)> setSensitivity;
    std::function<bool()> getInverted;
    std::function<void(bool)> setInverted;
};

// The process-wide input state: raw keyboard, mouse and gamepad state of this
// frame and the previous one, turned into actions and axes by a stack of
// mapping contexts once per frame. Main thread only.
class Input {
public:
    Input();

    static Input& Instance();

    // The window's input events arrive through HandleEvent into one ordered
    // stream; the state takes it in steps. A frame is BeginFrame, the window's
    // events, then EndFrame, which takes the frame's first step: the stream's
    // events in order up to the first one a step cannot take (InputPrefix: a
    // second change of one key or button, ...), then evaluates every action
    // and axis. Each further fixed step of the frame takes the next step with
    // NextStep. So a press and its release inside one slow frame reach every
    // reader of the state as a press in one step and a release in the next,
    // and nothing overtakes what came before it.
    void BeginFrame();
    // Keyboard, mouse, gamepad-button and text events join the stream (and
    // the queue TakeEvents hands over); files dropped, touches and gamepad
    // axes change the state at once.
    void HandleEvent(const SDL_Event& event);
    void EndFrame();
    void NextStep();
    // Events in the stream that the state has not taken yet: the loop should run another step soon.
    bool HasPendingEvents() const { return !m_pending.empty(); }

    // Context stack; the last pushed is the top.
    void AddMappingContext(std::shared_ptr<InputMappingContext> context);
    void RemoveMappingContext(std::string_view name);
    void PopMappingContext();
    const std::vector<std::shared_ptr<InputMappingContext>>& GetMappingContexts() const { return m_contexts; }

    // Written by the application: while blocked the game-facing queries answer
    // false or 0; the *Unblocked queries and GetMousePosition still report.
    void SetBlocked(bool blocked) { m_blocked = blocked; }
    bool IsBlocked() const { return m_blocked; }

    ActionState GetActionState(std::string_view name) const;
    bool IsActionPressed(std::string_view name) const { return GetActionState(name) == ActionState::Pressed; }
    bool IsActionDown(std::string_view name) const;
    bool IsActionHeld(std::string_view name) const { return GetActionState(name) == ActionState::Held; }
    bool IsActionReleased(std::string_view name) const { return GetActionState(name) == ActionState::Released; }
    // The frames in which the action went down, counted from start-up while the
    // input was not blocked: a fixed step tells from it a press it has not acted
    // on yet, whether the press's frame held many steps or none.
    std::uint64_t ActionPressCount(std::string_view name) const;
    float GetAxis(std::string_view name) const;

    bool IsKeyDown(KeyCode key) const;
    // Any key or mouse button held, blocked or not.
    bool AnyKeyOrButtonHeld() const;
    bool IsMouseButtonDown(MouseButton button) const;
    bool IsGamepadButtonDown(GamepadButton button) const;
    float GetGamepadAxis(GamepadAxis axis) const;
    void GetMouseDelta(float& dx, float& dy) const;
    float GetWheelDelta() const;

    // As the state was in the previous step: a screen that opens takes as its
    // own the presses of the steps after its opening, not what was held then.
    bool WasKeyDown(KeyCode key) const;
    bool WasMouseButtonDown(MouseButton button) const;
    bool WasGamepadButtonDown(GamepadButton button) const;
    // Where the button last went down, window pixels: a click is judged
    // where it happened, not where the pointer is when a reader looks.
    void GetMouseButtonPressPosition(MouseButton button, float& x, float& y) const;

    bool IsKeyDownUnblocked(KeyCode key) const;
    bool IsMouseButtonDownUnblocked(MouseButton button) const;
    void GetMouseDeltaUnblocked(float& dx, float& dy) const;
    float GetWheelDeltaUnblocked() const { return m_wheelDelta; }
    void GetMousePosition(float& x, float& y) const;

    // UTF-8 text typed in this step and the Backspace key-downs (repeats included).
    const std::string& GetTextInput() const { return m_textInput; }
    // Files dropped on the window this frame, at window pixels; at most
    // kMaxDroppedFiles, each path at most kMaxDroppedPathBytes (longer ones are ignored).
    struct DroppedFile {
        std::string path;
        float x = 0.0f, y = 0.0f;
    };
    static constexpr std::size_t kMaxDroppedFiles = 16;
    static constexpr std::size_t kMaxDroppedPathBytes = 4096;
    const std::vector<DroppedFile>& GetDroppedFiles() const { return m_droppedFiles; }
    int GetBackspaceCount() const { return m_backspaceCount; }

    // Every event of the stream since the last take, as it arrived (ahead of
    // the state's steps), and every change the writers below made: the UI
    // takes them in its own steps. Kept across frames until taken; past
    // kMaxQueuedEvents the oldest are dropped.
    static constexpr std::size_t kMaxQueuedEvents = 4096;
    std::vector<InputEvent> TakeEvents();
    std::size_t QueuedEventCount() const { return m_events.size(); }

    // Writers for the touch layer and the application: they change the state
    // at once, outside the stream; out-of-range codes are ignored.
    void SetKeyDown(KeyCode key, bool down);
    void SetMouseButton(MouseButton button, bool down, float x, float y, bool setPosition);
    void MoveMouse(float x, float y, float dx, float dy);
    void AddWheel(float amount);
    void SetGamepadButton(GamepadButton button, bool down);
    void SetGamepadAxis(GamepadAxis axis, float value);

    // Touch state shared with the touch layer.
    bool GetTouchEmulatesMouse() const { return m_touchEmulatesMouse; }
    void SetTouchEmulatesMouse(bool on) { m_touchEmulatesMouse = on; }
    // A touch tap presses the left button for one step; the next step releases it.
    bool IsTapClickPending() const { return m_tapClickPending; }
    void SetTapClickPending(bool pending) { m_tapClickPending = pending; }

    // One touch sample (phase 0 began .. 3 cancelled, time in milliseconds):
    // the gesture recogniser sees it first; the primary finger drives the
    // mouse and a short still touch of it is a one-frame left click.
    void HandleTouch(std::int32_t finger, std::uint8_t phase, float x, float y, double timeMs);
    const std::vector<TouchPoint>& GetTouches() const { return m_touches; }
    TouchGestureRecognizer& GetGestureRecognizer() { return m_gestures; }
    // Gestures recognised up to this frame's EndFrame; replaced every frame so
    // nothing piles up when no one reads them.
    const std::vector<GestureEvent>& GetFrameGestures() const { return m_frameGestures; }

    // Look settings; sensitivity is clamped to [0.25, 3].
    static void SetLookSettingsHooks(LookSettingsHooks hooks);
    static float LookSensitivity();
    static void SetLookSensitivity(float sensitivity);
    static bool InvertLook();
    static void SetInvertLook(bool inverted);

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    template <typename T>
    using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

    bool IsBindingDownNow(const InputBinding& binding) const;
    bool WasBindingDown(const InputBinding& binding) const;
    float BindingAxisValue(const InputBinding& binding) const;
    void EvaluateActions();
    void EvaluateAxes();
    void BeginStep();
    void TakeStep();
    // An event of the stream: stamped, queued for the UI and left for the state's steps.
    void Arrive(InputEvent event);
    // Whether the event would change the state (see InputPrefix::Take).
    bool Changes(const InputEvent& event) const;
    void Apply(const InputEvent& event);
    // Stamps the event's order and modifiers and queues it for TakeEvents.
    void QueueEvent(InputEvent& event);
    std::uint8_t ArrivalModifiers() const;
    // The writers, with the time the change happened.
    void SetKeyDownAt(KeyCode key, bool down, double time);
    void SetMouseButtonAt(MouseButton button, bool down, float x, float y, bool setPosition, double time);
    void MoveMouseAt(float x, float y, float dx, float dy, double time);
    void SetKey(KeyCode key, bool down);
    void SetButton(MouseButton button, bool down, float x, float y, bool setPosition);

    std::vector<std::shared_ptr<InputMappingContext>> m_contexts;
    bool m_blocked = false;
    std::array<bool, kKeyCodeCount> m_keys{};
    std::array<bool, kKeyCodeCount> m_previousKeys{};
    std::array<bool, kMouseButtonCount> m_mouseButtons{};
    std::array<bool, kMouseButtonCount> m_previousMouseButtons{};
    std::array<bool, kGamepadButtonCount> m_gamepadButtons{};
    std::array<bool, kGamepadButtonCount> m_previousGamepadButtons{};
    std::array<float, kGamepadAxisCount> m_gamepadAxes{};
    float m_mouseX = 0.0f;
    float m_mouseY = 0.0f;
    float m_mouseDeltaX = 0.0f;
    float m_mouseDeltaY = 0.0f;
    float m_wheelDelta = 0.0f;
    std::string m_textInput;
    std::vector<DroppedFile> m_droppedFiles;
    std::array<float, kMouseButtonCount> m_pressX{};
    std::array<float, kMouseButtonCount> m_pressY{};
    std::vector<InputEvent> m_events;
    // The stream's events the state has not taken, in order; past kMaxPendingEvents
    // the oldest are taken at once, without a step of their own.
    static constexpr std::size_t kMaxPendingEvents = 4096;
    std::deque<InputEvent> m_pending;
    std::uint64_t m_serial = 0;
    // Keys held and the pointer as of the last arrival, for the next event's stamp.
    std::array<bool, kKeyCodeCount> m_arrivalKeys{};
    std::array<bool, kMouseButtonCount> m_arrivalButtons{};
    float m_arrivalX = 0.0f;
    float m_arrivalY = 0.0f;
    int m_backspaceCount = 0;
    bool m_touchEmulatesMouse = true;
    bool m_tapClickPending = false;
    std::vector<TouchPoint> m_touches;
    TouchGestureRecognizer m_gestures;
    std::vector<GestureEvent> m_frameGestures;
    NameMap<ActionState> m_actionStates;
    NameMap<std::uint64_t> m_actionPressCounts;
    NameMap<float> m_axisValues;
};

} // namespace zorv::platform

#pragma once

#include "platform/InputCodes.h"
#include "platform/InputEvent.h"
#include "platform/InputMappingContext.h"
#include "platform/TouchGestureRecognizer.h"

#include <array>
#include <cstdint>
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

    // Frame: BeginFrame, then the window's events through HandleEvent, then
    // EndFrame, which evaluates every action and axis for the frame.
    void BeginFrame();
    // `queuedAhead`: QueueEventAhead had it already, so it changes the state only.
    void HandleEvent(const SDL_Event& event, bool queuedAhead = false);
    void EndFrame();
    // A keyboard, mouse or text event the window holds for a later frame, queued
    // for the UI now; the state reads it when its frame comes.
    void QueueEventAhead(const SDL_Event& event);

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

    bool IsKeyDownUnblocked(KeyCode key) const;
    bool IsMouseButtonDownUnblocked(MouseButton button) const;
    void GetMouseDeltaUnblocked(float& dx, float& dy) const;
    float GetWheelDeltaUnblocked() const { return m_wheelDelta; }
    void GetMousePosition(float& x, float& y) const;

    // UTF-8 text typed this frame and the Backspace key-downs (repeats included).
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

    // Every key, mouse and text change since the last take, in arrival order,
    // whichever frame it came in: the UI replays them so a press and release
    // inside one frame still both reach it. Kept across frames until taken; past
    // kMaxQueuedEvents the oldest are dropped.
    static constexpr std::size_t kMaxQueuedEvents = 4096;
    std::vector<InputEvent> TakeEvents();
    std::size_t QueuedEventCount() const { return m_events.size(); }

    // Writers for the touch layer and the application; out-of-range codes are ignored.
    void SetKeyDown(KeyCode key, bool down);
    void SetMouseButton(MouseButton button, bool down, float x, float y, bool setPosition);
    void MoveMouse(float x, float y, float dx, float dy);
    void AddWheel(float amount);
    void SetGamepadButton(GamepadButton button, bool down);
    void SetGamepadAxis(GamepadAxis axis, float value);

    // Touch state shared with the touch layer.
    bool GetTouchEmulatesMouse() const { return m_touchEmulatesMouse; }
    void SetTouchEmulatesMouse(bool on) { m_touchEmulatesMouse = on; }
    // A touch tap presses the left button for one frame; the next BeginFrame releases it.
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
    void QueueEvent(InputEvent event);
    // The writers, with the time the change happened.
    void SetKeyDownAt(KeyCode key, bool down, double time);
    void SetMouseButtonAt(MouseButton button, bool down, float x, float y, bool setPosition, double time);
    void MoveMouseAt(float x, float y, float dx, float dy, double time);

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
    std::vector<InputEvent> m_events;
    bool m_queueing = true;  // off while an event queued ahead reaches the state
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

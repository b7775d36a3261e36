/*
 * Turns SDL events, touches and direct writes into two views of input. For keyboard, mouse, button
 * and text events, HandleEvent brings the arrival state up to date at once, may queue a copy for
 * TakeEvents, and leaves the event in m_pending; TakeStep later applies a run of pending events to
 * the current state, from which actions and axes are worked out. A frame runs BeginFrame, then
 * events, then EndFrame, with NextStep for each further step. The direct setters skip m_pending
 * and write the current state themselves.
 */
#include "platform/Input.h"

#include <cstring>

#include "platform/InputPrefix.h"
#include "platform/Time.h"
#include "platform/private/SdlTouchFeed.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace zorv::platform {
namespace {

constexpr float kMinLookSensitivity = 0.25f;
constexpr float kMaxLookSensitivity = 3.0f;
constexpr float kDefaultLookSensitivity = 1.0f;

// Shared by the static look functions. Each hook is tested on its own, so an installed getter
// without a setter reads from the hook but writes to the fields here.
struct LookSettingsStore {
    LookSettingsHooks hooks;
    float sensitivity = kDefaultLookSensitivity; // used while no hook is installed
    bool inverted = false;
};

LookSettingsStore& LookStore() {
    static LookSettingsStore store;
    return store;
}

// A NaN would otherwise pass std::clamp and reach every camera.
float ClampSensitivity(float value) {
    if (std::isnan(value)) return kDefaultLookSensitivity;
    return std::clamp(value, kMinLookSensitivity, kMaxLookSensitivity);
}

// An index outside the array reads as not down, so callers can pass any enum value without
// checking it first.
template <std::size_t N>
bool At(const std::array<bool, N>& values, std::size_t index) {
    return index < N && values[index];
}

bool EitherDown(const std::array<bool, kKeyCodeCount>& keys, KeyCode a, KeyCode b) {
    return keys[static_cast<std::size_t>(a)] || keys[static_cast<std::size_t>(b)];
}

float ShapeAxis(float sum, float deadZone, float saturation) {
    const float clamped = std::clamp(sum, -1.0f, 1.0f);
    const float magnitude = std::fabs(clamped);
    const float sign = clamped >= 0.0f ? 1.0f : -1.0f;
    if (magnitude < deadZone) return 0.0f;
    // saturation at or below the dead zone would divide by zero: treat as a step.
    if (magnitude > saturation || saturation <= deadZone) return sign;
    return sign * (magnitude - deadZone) / (saturation - deadZone);
}

// An SDL event's stamp on GetTimeSeconds' clock: its age by SDL's clock, taken from now.
double SdlEventTime(Uint64 timestampNs) {
    const double now = GetTimeSeconds();
    const Uint64 ticks = SDL_GetTicksNS();
    // A missing stamp counts as now. So does one ahead of the clock, where the unsigned
    // subtraction below would wrap to a huge age. A stamp 10,000,000 ns old gives now - 0.01.
    if (timestampNs == 0 || timestampNs > ticks) return now;
    return now - static_cast<double>(ticks - timestampNs) * 1.0e-9;
}

// The stream's record of a keyboard, mouse, gamepad-button or text event;
// none for empty text, touch's copies of the mouse and every other kind. The
// stamps of order, modifiers and pointer are the stream's to add.
std::optional<InputEvent> ReadEvent(const SDL_Event& event) {
    InputEvent read;
    switch (event.type) {
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP: {
        const std::optional<KeyCode> key = KeyCodeFromSDLScancode(event.key.scancode);
        if (!key) return std::nullopt;
        read.kind = InputEvent::Kind::Key;
        read.key = *key;
        read.down = event.type == SDL_EVENT_KEY_DOWN;
        read.repeat = event.key.repeat;
        read.time = SdlEventTime(event.key.timestamp);
        return read;
    }
    case SDL_EVENT_TEXT_INPUT:
        if (!event.text.text || !*event.text.text) return std::nullopt;
        read.kind = InputEvent::Kind::Text;
        read.text = event.text.text;
        read.time = SdlEventTime(event.text.timestamp);
        return read;
    case SDL_EVENT_MOUSE_MOTION:
        // HandleTouch makes its own mouse input from the primary finger; SDL's copies would count
        // the same touch twice.
        if (event.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        read.kind = InputEvent::Kind::MouseMove;
        read.x = event.motion.x;
        read.y = event.motion.y;
        read.dx = event.motion.xrel;
        read.dy = event.motion.yrel;
        read.time = SdlEventTime(event.motion.timestamp);
        return read;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        if (event.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        read.kind = InputEvent::Kind::MouseButton;
        read.button = MouseButtonFromSDLButton(event.button.button);
        read.down = event.type == SDL_EVENT_MOUSE_BUTTON_DOWN;
        read.x = event.button.x;
        read.y = event.button.y;
        read.time = SdlEventTime(event.button.timestamp);
        return read;
    case SDL_EVENT_MOUSE_WHEEL:
        read.kind = InputEvent::Kind::Wheel;
        read.wheel = event.wheel.y;
        read.time = SdlEventTime(event.wheel.timestamp);
        return read;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP: {
        const std::optional<GamepadButton> button = GamepadButtonFromSDLButton(event.gbutton.button);
        if (!button) return std::nullopt;
        read.kind = InputEvent::Kind::GamepadButton;
        read.gamepadButton = *button;
        read.down = event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN;
        read.time = SdlEventTime(event.gbutton.timestamp);
        return read;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

Input::Input() = default;

Input& Input::Instance() {
    static Input instance;
    return instance;
}

void Input::BeginFrame() {
    // Cleared here and not in BeginStep, so dropped files stay readable through every step of the
    // frame.
    m_droppedFiles.clear();
    BeginStep();
}

void Input::BeginStep() {
    // The copies must be taken before anything below changes the current state, since presses and
    // releases are found by comparing the two.
    m_previousKeys = m_keys;
    m_previousMouseButtons = m_mouseButtons;
    m_previousGamepadButtons = m_gamepadButtons;
    m_mouseDeltaX = 0.0f;
    m_mouseDeltaY = 0.0f;
    m_wheelDelta = 0.0f;
    m_textInput.clear();
    m_backspaceCount = 0;
    // Ends a click HandleTouch began. Coming after the copies, the button is down in the previous
    // state and up in the current one, so bindings on it can read Released for this step. The
    // pointer stays put because setPosition is false.
    if (m_tapClickPending) {
        m_tapClickPending = false;
        SetMouseButtonAt(MouseButton::Left, false, m_mouseX, m_mouseY, false, GetTimeSeconds());
    }
}

void Input::HandleEvent(const SDL_Event& event) {
    if (std::optional<InputEvent> read = ReadEvent(event)) {
        Arrive(std::move(*read));
        return;
    }
    switch (event.type) {
    case SDL_EVENT_DROP_FILE:
        if (event.drop.data && m_droppedFiles.size() < kMaxDroppedFiles) {
            // Reads at most one byte past the limit, enough to tell an overlong path without
            // scanning it all; such a path is dropped, not cut short.
            const std::string_view path(event.drop.data, strnlen(event.drop.data, kMaxDroppedPathBytes + 1));
            if (!path.empty() && path.size() <= kMaxDroppedPathBytes)
                m_droppedFiles.push_back({std::string(path), event.drop.x, event.drop.y});
        }
        break;
    case SDL_EVENT_FINGER_DOWN:
    case SDL_EVENT_FINGER_MOTION:
    case SDL_EVENT_FINGER_UP:
    case SDL_EVENT_FINGER_CANCELED:
        QueueSdlFingerEvent(event);
        break;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        if (event.gaxis.axis < kGamepadAxisCount)
            m_gamepadAxes[event.gaxis.axis] = static_cast<float>(event.gaxis.value) / 32767.0f;
        break;
    default:
        break;
    }
}

// Updates the arrival state, which runs ahead of the current state while events wait in m_pending,
// then stamps the event and hands it on. Events must come in the order they happened, as that
// order decides which changes count as repeats.
void Input::Arrive(InputEvent event) {
    // A change to what the stream already says (a second key-down) is a repeat: it changes nothing.
    bool same = false;
    switch (event.kind) {
    case InputEvent::Kind::MouseMove:
        m_arrivalX = event.x;
        m_arrivalY = event.y;
        break;
    case InputEvent::Kind::MouseButton:
        if (static_cast<std::size_t>(event.button) < m_arrivalButtons.size()) {
            same = m_arrivalButtons[static_cast<std::size_t>(event.button)] == event.down;
            m_arrivalButtons[static_cast<std::size_t>(event.button)] = event.down;
        }
        // A press puts the pointer where it was pressed; a release keeps its own place.
        if (event.down) {
            m_arrivalX = event.x;
            m_arrivalY = event.y;
        }
        break;
    case InputEvent::Kind::Key: {
        const auto k = static_cast<std::size_t>(event.key);
        // A second key-down without SDL's repeat flag is marked as a repeat. A second key-up is
        // not, as `down` is false; the next line catches it as `same`.
        if (!event.repeat && m_arrivalKeys[k] == event.down) event.repeat = event.down;
        same = event.repeat || m_arrivalKeys[k] == event.down;
        if (!event.repeat) m_arrivalKeys[k] = event.down;
    }
        [[fallthrough]];
    default:
        event.x = m_arrivalX;
        event.y = m_arrivalY;
        break;
    }
    // What changes nothing reaches the UI only as a held key's auto-repeat, which repeats what it does in a field.
    if (same && !(event.kind == InputEvent::Kind::Key && event.repeat))
        event.serial = ++m_serial, event.modifiers = ArrivalModifiers();
    else
        QueueEvent(event);
    // Queued for the state even when the UI does not get it. The stamps are set by now on either
    // branch, so the UI's copy and this one share a serial.
    m_pending.push_back(std::move(event));
    // Nobody steps the state (no frame loop): the oldest are taken as they stand.
    while (m_pending.size() > kMaxPendingEvents) {
        // Applied rather than dropped, so a release among the oldest still clears its key or
        // button.
        Apply(m_pending.front());
        m_pending.pop_front();
    }
}

// Works from the arrival keys, because m_keys may not have reached this event yet. Arrive has
// already recorded the key itself, so a Shift press carries the Shift bit and its release does
// not, unless the other Shift is down.
std::uint8_t Input::ArrivalModifiers() const {
    std::uint8_t modifiers = 0;
    if (EitherDown(m_arrivalKeys, KeyCode::LeftShift, KeyCode::RightShift)) modifiers |= InputModifier::Shift;
    if (EitherDown(m_arrivalKeys, KeyCode::LeftCtrl, KeyCode::RightCtrl)) modifiers |= InputModifier::Ctrl;
    if (EitherDown(m_arrivalKeys, KeyCode::LeftAlt, KeyCode::RightAlt)) modifiers |= InputModifier::Alt;
    return modifiers;
}

// Compares with the current state, so the answer for a waiting event holds only once all events
// before it are applied. Movement, wheel and text count as changes every time.
bool Input::Changes(const InputEvent& event) const {
    switch (event.kind) {
    case InputEvent::Kind::Key:
        return !event.repeat && At(m_keys, static_cast<std::size_t>(event.key)) != event.down;
    case InputEvent::Kind::MouseButton:
        return At(m_mouseButtons, static_cast<std::size_t>(event.button)) != event.down;
    case InputEvent::Kind::GamepadButton:
        return At(m_gamepadButtons, static_cast<std::size_t>(event.gamepadButton)) != event.down;
    default:
        return true;
    }
}

void Input::Apply(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::Key:
        // Repeats count too: a press followed by three repeats in one step gives 4, while the key
        // state is set only by the first.
        if (event.down && event.key == KeyCode::Backspace) ++m_backspaceCount;
        if (!event.repeat) SetKey(event.key, event.down);
        break;
    case InputEvent::Kind::MouseButton:
        SetButton(event.button, event.down, event.x, event.y, true);
        break;
    case InputEvent::Kind::MouseMove:
        m_mouseX = event.x;
        m_mouseY = event.y;
        m_mouseDeltaX += event.dx;
        m_mouseDeltaY += event.dy;
        break;
    case InputEvent::Kind::Wheel:
        m_wheelDelta += event.wheel;
        break;
    case InputEvent::Kind::Text:
        m_textInput += event.text;
        break;
    case InputEvent::Kind::GamepadButton: {
        const auto index = static_cast<std::size_t>(event.gamepadButton);
        if (index < m_gamepadButtons.size()) m_gamepadButtons[index] = event.down;
        break;
    }
    }
}

// Applies events from the front until `prefix` declines one, which stays in m_pending for a later
// step. Changes is asked again for each event because an Apply can move the state it compares
// with.
void Input::TakeStep() {
    InputPrefix prefix;
    while (!m_pending.empty() && prefix.Take(m_pending.front(), Changes(m_pending.front()))) {
        Apply(m_pending.front());
        m_pending.pop_front();
    }
}

void Input::HandleTouch(std::int32_t finger, std::uint8_t phase, float x, float y, double timeMs) {
    if (phase > 3) return;
    m_gestures.ProcessTouch(TouchSample{finger, x, y, phase, timeMs});
    auto it = std::find_if(m_touches.begin(), m_touches.end(), [&](const TouchPoint& t) { return t.finger == finger; });
    const auto p = static_cast<TouchPhase>(phase);
    if (p == TouchPhase::Began) {
        if (it == m_touches.end()) {
            // Only a finger that lands while no other is down starts as primary. `it` is taken
            // anew because push_back may move the elements.
            m_touches.push_back(TouchPoint{finger, x, y, x, y, timeMs, m_touches.empty()});
            it = std::prev(m_touches.end());
        } else {
            // A second start for a known finger restarts its tap measurements but keeps its
            // primary flag.
            it->x = it->startX = x;
            it->y = it->startY = y;
            it->startTime = timeMs;
        }
        // Deltas of 0 keep the jump to a new finger's place from reading as mouse movement.
        if (it->primary && m_touchEmulatesMouse) MoveMouse(x, y, 0.0f, 0.0f);
        return;
    }
    if (it == m_touches.end()) return;
    if (p == TouchPhase::Moved) {
        const float oldX = it->x;
        const float oldY = it->y;
        it->x = x;
        it->y = y;
        if (it->primary && m_touchEmulatesMouse) MoveMouse(x, y, x - oldX, y - oldY);
        return;
    }
    // Copied because erase invalidates `it`, and the tap test below still needs the start place
    // and time.
    const TouchPoint removed = *it;
    m_touches.erase(it);
    // The finger longest in the list takes over the mouse. It keeps its own start, so a tap is
    // measured from where it landed.
    if (removed.primary && !m_touches.empty()) m_touches.front().primary = true;
    const TouchGestureSettings& s = m_gestures.Settings();
    // The limits are inclusive: with tapMaxMovement 10, a finger lifted 6 across and 8 down from
    // its start has moved 10 and still clicks. Phases other than Ended do not click.
    if (p == TouchPhase::Ended && removed.primary && m_touchEmulatesMouse &&
        std::hypot(x - removed.startX, y - removed.startY) <= s.tapMaxMovement &&
        timeMs - removed.startTime <= s.tapMaxDuration) {
        // Pressed now and released by the next BeginStep, so the evaluation in between sees the
        // button down.
        SetMouseButton(MouseButton::Left, true, x, y, true);
        m_tapClickPending = true;
    }
}

void Input::EndFrame() {
    TakeStep();
    m_frameGestures = m_gestures.TakeGestureEvents();
    EvaluateActions();
    EvaluateAxes();
}

// Runs one more step on the events still waiting, leaving the frame's gestures and dropped files
// alone.
void Input::NextStep() {
    BeginStep();
    TakeStep();
    EvaluateActions();
    EvaluateAxes();
}

bool Input::IsBindingDownNow(const InputBinding& binding) const {
    switch (binding.kind) {
    case BindingKind::Key: {
        const auto index = static_cast<std::size_t>(binding.key);
        // Index 0 stands for no key. The modifiers are minimum demands: a binding without ctrl is
        // also down while Ctrl is held.
        if (index == 0 || !At(m_keys, index)) return false;
        if (binding.shift && !EitherDown(m_keys, KeyCode::LeftShift, KeyCode::RightShift)) return false;
        if (binding.ctrl && !EitherDown(m_keys, KeyCode::LeftCtrl, KeyCode::RightCtrl)) return false;
        if (binding.alt && !EitherDown(m_keys, KeyCode::LeftAlt, KeyCode::RightAlt)) return false;
        return true;
    }
    case BindingKind::Mouse:
        return At(m_mouseButtons, static_cast<std::size_t>(binding.mouseButton));
    case BindingKind::Gamepad:
        return At(m_gamepadButtons, static_cast<std::size_t>(binding.gamepadButton));
    }
    return false;
}

// Looks at the bound key alone: a modifier pressed late does not make a fresh press.
bool Input::WasBindingDown(const InputBinding& binding) const {
    switch (binding.kind) {
    case BindingKind::Key: {
        // With Ctrl+S bound, holding S and adding Ctrl later makes the binding down now and down
        // before, which reads Held and not Pressed.
        const auto index = static_cast<std::size_t>(binding.key);
        return index != 0 && At(m_previousKeys, index);
    }
    case BindingKind::Mouse:
        return At(m_previousMouseButtons, static_cast<std::size_t>(binding.mouseButton));
    case BindingKind::Gamepad:
        return At(m_previousGamepadButtons, static_cast<std::size_t>(binding.gamepadButton));
    }
    return false;
}

float Input::BindingAxisValue(const InputBinding& binding) const {
    switch (binding.kind) {
    case BindingKind::Key: {
        const auto index = static_cast<std::size_t>(binding.key);
        return (index != 0 && At(m_keys, index)) ? binding.scale : 0.0f;
    }
    case BindingKind::Gamepad: {
        const auto axis = static_cast<std::size_t>(binding.gamepadAxis);
        return axis < m_gamepadAxes.size() ? m_gamepadAxes[axis] * binding.scale : 0.0f;
    }
    case BindingKind::Mouse:
        break;
    }
    return 0.0f;
}

// Walks contexts from the last added to the first. States are rebuilt from nothing, so an action
// whose context was removed reads Up from the next evaluation.
void Input::EvaluateActions() {
    m_actionStates.clear();
    for (auto it = m_contexts.rbegin(); it != m_contexts.rend(); ++it) {
        const InputMappingContext& context = **it;
        for (const InputAction& action : context.GetActions()) {
            // A name already found in a later-added context hides this one, even when that action
            // is up.
            if (m_actionStates.find(action.name) != m_actionStates.end()) continue;
            bool downNow = false;
            bool wasDown = false;
            for (const InputBinding& binding : action.bindings) {
                // Any binding will do, so swapping from one bound key to another within a step
                // keeps the action Held, without a release.
                downNow = downNow || IsBindingDownNow(binding);
                wasDown = wasDown || WasBindingDown(binding);
            }
            ActionState state = ActionState::Up;
            if (downNow)
                state = wasDown ? ActionState::Held : ActionState::Pressed;
            else if (wasDown)
                state = ActionState::Released;
            m_actionStates.emplace(action.name, state);
            // Counts are kept across steps, unlike the states, so a reader that compares with an
            // earlier count does not miss a press that came and went in a step it skipped. Blocked
            // presses are not counted.
            if (state == ActionState::Pressed && !m_blocked) ++m_actionPressCounts[action.name];
        }
        // Tested after the context's own actions, so a context that is not pass-through still
        // works but shuts out those below.
        if (!context.IsPassThrough()) break;
    }
}

void Input::EvaluateAxes() {
    m_axisValues.clear();
    for (auto it = m_contexts.rbegin(); it != m_contexts.rend(); ++it) {
        const InputMappingContext& context = **it;
        for (const InputAxis& axis : context.GetAxes()) {
            if (m_axisValues.find(axis.name) != m_axisValues.end()) continue;
            float sum = 0.0f;
            // Summed before shaping, so keys scaled 1 and -1 held together cancel to 0, and a sum
            // of 2 is clamped to 1.
            for (const InputBinding& binding : axis.bindings) sum += BindingAxisValue(binding);
            m_axisValues.emplace(axis.name, ShapeAxis(sum, axis.deadZone, axis.saturation));
        }
        if (!context.IsPassThrough()) break;
    }
}

void Input::AddMappingContext(std::shared_ptr<InputMappingContext> context) {
    if (context) m_contexts.push_back(std::move(context));
}

void Input::RemoveMappingContext(std::string_view name) {
    // Takes out every context of that name, not just the last added.
    std::erase_if(m_contexts, [name](const auto& context) { return context->GetName() == name; });
}

void Input::PopMappingContext() {
    if (!m_contexts.empty()) m_contexts.pop_back();
}

ActionState Input::GetActionState(std::string_view name) const {
    if (m_blocked) return ActionState::Up;
    auto it = m_actionStates.find(name);
    return it == m_actionStates.end() ? ActionState::Up : it->second;
}

// Does not look at m_blocked: the count stays readable while blocked, as EvaluateActions adds
// nothing then.
std::uint64_t Input::ActionPressCount(std::string_view name) const {
    const auto it = m_actionPressCounts.find(name);
    return it == m_actionPressCounts.end() ? 0 : it->second;
}

bool Input::IsActionDown(std::string_view name) const {
    const ActionState state = GetActionState(name);
    return state == ActionState::Pressed || state == ActionState::Held;
}

float Input::GetAxis(std::string_view name) const {
    if (m_blocked) return 0.0f;
    auto it = m_axisValues.find(name);
    return it == m_axisValues.end() ? 0.0f : it->second;
}

// Ignores m_blocked and leaves gamepad buttons out.
bool Input::AnyKeyOrButtonHeld() const {
    const auto held = [](bool down) { return down; };
    return std::any_of(m_keys.begin(), m_keys.end(), held) || std::any_of(m_mouseButtons.begin(), m_mouseButtons.end(), held);
}

bool Input::IsKeyDown(KeyCode key) const { return !m_blocked && IsKeyDownUnblocked(key); }

bool Input::IsMouseButtonDown(MouseButton button) const { return !m_blocked && IsMouseButtonDownUnblocked(button); }

bool Input::IsGamepadButtonDown(GamepadButton button) const {
    return !m_blocked && At(m_gamepadButtons, static_cast<std::size_t>(button));
}

float Input::GetGamepadAxis(GamepadAxis axis) const {
    const auto index = static_cast<std::size_t>(axis);
    if (m_blocked || index >= m_gamepadAxes.size()) return 0.0f;
    return m_gamepadAxes[index];
}

void Input::GetMouseDelta(float& dx, float& dy) const {
    if (m_blocked) {
        dx = 0.0f;
        dy = 0.0f;
        return;
    }
    GetMouseDeltaUnblocked(dx, dy);
}

float Input::GetWheelDelta() const { return m_blocked ? 0.0f : m_wheelDelta; }

bool Input::IsKeyDownUnblocked(KeyCode key) const { return At(m_keys, static_cast<std::size_t>(key)); }

bool Input::WasKeyDown(KeyCode key) const { return !m_blocked && At(m_previousKeys, static_cast<std::size_t>(key)); }

bool Input::WasMouseButtonDown(MouseButton button) const {
    return !m_blocked && At(m_previousMouseButtons, static_cast<std::size_t>(button));
}

bool Input::WasGamepadButtonDown(GamepadButton button) const {
    return !m_blocked && At(m_previousGamepadButtons, static_cast<std::size_t>(button));
}

// The place stays after the release, until the next press of that button. A button outside the
// arrays gets the pointer's current place.
void Input::GetMouseButtonPressPosition(MouseButton button, float& x, float& y) const {
    const auto index = static_cast<std::size_t>(button);
    x = index < m_pressX.size() ? m_pressX[index] : m_mouseX;
    y = index < m_pressY.size() ? m_pressY[index] : m_mouseY;
}

bool Input::IsMouseButtonDownUnblocked(MouseButton button) const {
    return At(m_mouseButtons, static_cast<std::size_t>(button));
}

void Input::GetMouseDeltaUnblocked(float& dx, float& dy) const {
    dx = m_mouseDeltaX;
    dy = m_mouseDeltaY;
}

void Input::GetMousePosition(float& x, float& y) const {
    x = m_mouseX;
    y = m_mouseY;
}

std::vector<InputEvent> Input::TakeEvents() {
    std::vector<InputEvent> taken;
    // Empties the queue in the same move, so each event is handed out once.
    taken.swap(m_events);
    return taken;
}

// Stamps the caller's event itself, which is how Arrive's pending copy gets the same serial. A
// full queue loses its oldest quarter in one go, so shifting the rest is not repeated for each new
// event: a limit of 400 would drop 100.
void Input::QueueEvent(InputEvent& event) {
    event.serial = ++m_serial;
    event.modifiers = ArrivalModifiers();
    // Nobody took them (no UI runs): the oldest go, so the queue stays bounded.
    if (m_events.size() >= kMaxQueuedEvents) m_events.erase(m_events.begin(), m_events.begin() + kMaxQueuedEvents / 4);
    m_events.push_back(event);
}

void Input::SetKey(KeyCode key, bool down) {
    const auto index = static_cast<std::size_t>(key);
    if (index >= 1 && index < m_keys.size()) m_keys[index] = down;
}

void Input::SetButton(MouseButton button, bool down, float x, float y, bool setPosition) {
    const auto index = static_cast<std::size_t>(button);
    if (index >= m_mouseButtons.size()) return;
    m_mouseButtons[index] = down;
    // A release leaves the pointer and the press place as they were.
    if (!down) return;
    if (setPosition) {
        m_mouseX = x;
        m_mouseY = y;
    }
    m_pressX[index] = m_mouseX;
    m_pressY[index] = m_mouseY;
}

void Input::SetKeyDown(KeyCode key, bool down) { SetKeyDownAt(key, down, GetTimeSeconds()); }

void Input::SetKeyDownAt(KeyCode key, bool down, double time) {
    const auto index = static_cast<std::size_t>(key);
    if (index < 1 || index >= m_keys.size()) return;
    // Written before the arrival test, because the current state can lag behind the stream and
    // differ even when the arrival state already agrees.
    SetKey(key, down);
    // Writes that change nothing the stream says are no events.
    if (m_arrivalKeys[index] == down) return;
    // Set before QueueEvent, which reads the modifiers from the arrival keys.
    m_arrivalKeys[index] = down;
    InputEvent event;
    event.kind = InputEvent::Kind::Key;
    event.key = key;
    event.down = down;
    event.x = m_arrivalX;
    event.y = m_arrivalY;
    event.time = time;
    QueueEvent(event);
}

void Input::SetMouseButton(MouseButton button, bool down, float x, float y, bool setPosition) {
    SetMouseButtonAt(button, down, x, y, setPosition, GetTimeSeconds());
}

void Input::SetMouseButtonAt(MouseButton button, bool down, float x, float y, bool setPosition, double time) {
    const auto index = static_cast<std::size_t>(button);
    if (index >= m_mouseButtons.size()) return;
    // Asked before the arrival state is overwritten below; afterwards the comparison would never
    // show a change.
    const bool changed = m_arrivalButtons[index] != down;
    SetButton(button, down, x, y, setPosition);
    m_arrivalButtons[index] = down;
    if (down && setPosition) {
        m_arrivalX = x;
        m_arrivalY = y;
    }
    if (!changed) return;
    InputEvent event;
    event.kind = InputEvent::Kind::MouseButton;
    event.button = button;
    event.down = down;
    event.x = setPosition ? x : m_mouseX;
    event.y = setPosition ? y : m_mouseY;
    event.time = time;
    QueueEvent(event);
}

void Input::MoveMouse(float x, float y, float dx, float dy) { MoveMouseAt(x, y, dx, dy, GetTimeSeconds()); }

void Input::MoveMouseAt(float x, float y, float dx, float dy, double time) {
    m_mouseX = m_arrivalX = x;
    m_mouseY = m_arrivalY = y;
    m_mouseDeltaX += dx;
    m_mouseDeltaY += dy;
    InputEvent event;
    event.kind = InputEvent::Kind::MouseMove;
    event.x = x;
    event.y = y;
    event.dx = dx;
    event.dy = dy;
    event.time = time;
    QueueEvent(event);
}

void Input::AddWheel(float amount) {
    m_wheelDelta += amount;
    InputEvent event;
    event.kind = InputEvent::Kind::Wheel;
    event.wheel = amount;
    event.x = m_arrivalX;
    event.y = m_arrivalY;
    event.time = GetTimeSeconds();
    QueueEvent(event);
}

void Input::SetGamepadButton(GamepadButton button, bool down) {
    const auto index = static_cast<std::size_t>(button);
    // Changes the state only; no event is queued for TakeEvents.
    if (index < m_gamepadButtons.size()) m_gamepadButtons[index] = down;
}

void Input::SetGamepadAxis(GamepadAxis axis, float value) {
    const auto index = static_cast<std::size_t>(axis);
    if (index >= m_gamepadAxes.size()) return;
    // std::clamp would let a NaN through, so it becomes 0 first; 1.5 becomes 1.
    m_gamepadAxes[index] = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

void Input::SetLookSettingsHooks(LookSettingsHooks hooks) { LookStore().hooks = std::move(hooks); }

float Input::LookSensitivity() {
    const auto& store = LookStore();
    // Clamped on reading too, since a hook may return a value outside the range.
    return ClampSensitivity(store.hooks.getSensitivity ? store.hooks.getSensitivity() : store.sensitivity);
}

void Input::SetLookSensitivity(float sensitivity) {
    // A NaN leaves the setting as it was, where ClampSensitivity would reset it to the default; 5
    // is stored as 3.
    if (std::isnan(sensitivity)) return;
    const float clamped = ClampSensitivity(sensitivity);
    auto& store = LookStore();
    if (store.hooks.setSensitivity)
        store.hooks.setSensitivity(clamped);
    else
        store.sensitivity = clamped;
}

bool Input::InvertLook() {
    const auto& store = LookStore();
    return store.hooks.getInverted ? store.hooks.getInverted() : store.inverted;
}

void Input::SetInvertLook(bool inverted) {
    auto& store = LookStore();
    if (store.hooks.setInverted)
        store.hooks.setInverted(inverted);
    else
        store.inverted = inverted;
}

} // namespace zorv::platform

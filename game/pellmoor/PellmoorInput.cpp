// The city game's controls: the "PellmoorGameplay" mapping context with its
// default bindings, read by name by the game's topics.

#include <iterator>
#include <memory>

#include "game/pellmoor/PellmoorSlice.h"
#include "platform/Input.h"
#include "platform/InputMappingContext.h"

namespace zorv::game {
namespace {

using platform::BindingKind;
using platform::InputBinding;
using platform::KeyCode;


InputBinding Key(KeyCode key, float scale = 1.0f) {
    InputBinding b;
    b.kind = BindingKind::Key;
    b.key = key;
    b.scale = scale;
    return b;
}

InputBinding PadButton(platform::GamepadButton button) {
    InputBinding b;
    b.kind = BindingKind::Gamepad;
    b.gamepadButton = button;
    return b;
}

InputBinding PadAxis(platform::GamepadAxis axis, float scale) {
    InputBinding b;
    b.kind = BindingKind::Gamepad;
    b.gamepadAxis = axis;
    b.scale = scale;
    return b;
}

}  // namespace

void PellmoorSlice::InstallInputBindings() {
    using platform::GamepadAxis;
    using platform::GamepadButton;
    auto context = std::make_shared<platform::InputMappingContext>(kInputContextName);
    context->AddAxis({"MoveForward", {Key(KeyCode::W), Key(KeyCode::S, -1.0f), PadAxis(GamepadAxis::LeftY, -1.0f)},
                      0.1f, 0.9f});
    context->AddAxis({"MoveRight", {Key(KeyCode::D), Key(KeyCode::A, -1.0f), PadAxis(GamepadAxis::LeftX, 1.0f)},
                      0.1f, 0.9f});
    InputBinding fire;
    fire.kind = BindingKind::Mouse;
    fire.mouseButton = platform::MouseButton::Left;
    context->AddAction({"Jump", {Key(KeyCode::Space), PadButton(GamepadButton::A)}});
    context->AddAction({"EnterExit", {Key(KeyCode::F), PadButton(GamepadButton::B)}});
    context->AddAction({"Fire", {fire, PadButton(GamepadButton::X)}});
    context->AddAction({"Radio", {Key(KeyCode::R)}});
    context->AddAction({"Weather", {Key(KeyCode::T)}});
    context->AddAction({"Weapon1", {Key(KeyCode::Num1)}});
    context->AddAction({"Weapon2", {Key(KeyCode::Num2)}});
    context->AddAction({"Weapon3", {Key(KeyCode::Num3)}});
    platform::Input::Instance().AddMappingContext(context);
    m_inputContextAdded = true;
}

// A press is "pressed" in the input step that took it, which a frame without a
// fixed step takes too: the counts make a press act once, at the first fixed step after it.
void PellmoorSlice::TakePresses() { m_pressed = m_pressTaker.Take(platform::Input::Instance()); }

void PellmoorSlice::RemoveInputBindings() {
    if (m_inputContextAdded) platform::Input::Instance().RemoveMappingContext(kInputContextName);
    m_inputContextAdded = false;
}

}  // namespace zorv::game

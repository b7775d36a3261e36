/*
 * Keeps a context's actions and axes in two vectors, in the order they were added, and finds them
 * by a linear search for the exact name. An entry added under a name already present is stored but
 * stays hidden behind the earlier one. Rebinding uses the same lookup and edits the action it
 * finds.
 */
#include "platform/InputMappingContext.h"

#include <utility>

namespace zorv::platform {

InputMappingContext::InputMappingContext(std::string name, bool passThrough)
    : m_name(std::move(name)), m_passThrough(passThrough) {}

// Growing the vector can move its elements, so pointers obtained earlier from FindAction may
// dangle after this call.
void InputMappingContext::AddAction(InputAction action) { m_actions.push_back(std::move(action)); }

void InputMappingContext::AddAxis(InputAxis axis) { m_axes.push_back(std::move(axis)); }

InputAction* InputMappingContext::FindAction(std::string_view name) {
    for (auto& action : m_actions)
        if (action.name == name) return &action;
    return nullptr;
}

const InputAction* InputMappingContext::FindAction(std::string_view name) const {
    return const_cast<InputMappingContext*>(this)->FindAction(name);
}

InputAxis* InputMappingContext::FindAxis(std::string_view name) {
    for (auto& axis : m_axes)
        if (axis.name == name) return &axis;
    return nullptr;
}

const InputAxis* InputMappingContext::FindAxis(std::string_view name) const {
    return const_cast<InputMappingContext*>(this)->FindAxis(name);
}

bool InputMappingContext::RebindActionKey(std::string_view actionName, KeyCode key) {
    InputAction* action = FindAction(actionName);
    if (!action) return false;
    InputBinding binding;
    binding.kind = BindingKind::Key;
    binding.key = key;
    binding.scale = 1.0f;
    if (action->bindings.empty())
        action->bindings.push_back(binding);
    else
        action->bindings.front() = binding;
    return true;
}

} // namespace zorv::platform

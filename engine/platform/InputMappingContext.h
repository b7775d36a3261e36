#pragma once

#include "platform/InputBinding.h"

#include <string>
#include <string_view>
#include <vector>

namespace zorv::platform {

struct InputAction {
    std::string name;
    std::vector<InputBinding> bindings;
};

struct InputAxis {
    std::string name;
    std::vector<InputBinding> bindings;
    float deadZone = 0.1f;
    float saturation = 0.9f;
};

// A named set of actions and axes. Held through a shared pointer by its
// creator and by Input, so a game may keep adding to a context it pushed.
class InputMappingContext {
public:
    explicit InputMappingContext(std::string name, bool passThrough = false);

    const std::string& GetName() const { return m_name; }
    // When true, contexts below this one fill in names it does not define.
    bool IsPassThrough() const { return m_passThrough; }
    void SetPassThrough(bool passThrough) { m_passThrough = passThrough; }

    void AddAction(InputAction action);
    void AddAxis(InputAxis axis);

    // First entry of that name, or null.
    InputAction* FindAction(std::string_view name);
    const InputAction* FindAction(std::string_view name) const;
    InputAxis* FindAxis(std::string_view name);
    const InputAxis* FindAxis(std::string_view name) const;

    // Replaces the first binding of the first action of that name by a plain
    // key binding (appends one when the action has none); false when no
    // action has the name.
    bool RebindActionKey(std::string_view actionName, KeyCode key);

    const std::vector<InputAction>& GetActions() const { return m_actions; }
    const std::vector<InputAxis>& GetAxes() const { return m_axes; }

private:
    std::string m_name;
    bool m_passThrough = false;
    std::vector<InputAction> m_actions;
    std::vector<InputAxis> m_axes;
};

} // namespace zorv::platform

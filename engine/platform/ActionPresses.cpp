/*
 * Finds new presses by comparing each action's running count in Input with the count kept from the
 * last Take; several presses between calls still set one bit.
 */
#include "platform/ActionPresses.h"

#include <utility>

#include "platform/Input.h"

namespace zorv::platform {

ActionPresses::ActionPresses(std::vector<std::string> actions) : m_actions(std::move(actions)) {
    if (m_actions.size() > 32) m_actions.resize(32);
    // Starting at zero, the first Take reports every action whose count is already above zero.
    m_counts.assign(m_actions.size(), 0);
}

uint32_t ActionPresses::Take(const Input& input) {
    uint32_t pressed = 0;
    for (size_t i = 0; i < m_actions.size(); ++i) {
        const uint64_t count = input.ActionPressCount(m_actions[i]);
        if (count != m_counts[i]) pressed |= 1u << i;
        m_counts[i] = count;
    }
    return pressed;
}

}  // namespace zorv::platform

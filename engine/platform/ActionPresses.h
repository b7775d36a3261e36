#pragma once
// The presses of a set of actions since the last look, each press once. A
// frame's input state says "pressed" to each of its fixed steps and to none
// when it holds no step; a fixed step that asks this instead sees a press at
// the first step after its frame, however many steps that frame holds.

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::platform {

class Input;

class ActionPresses {
public:
    // At most 32 action names: the rest are never reported.
    explicit ActionPresses(std::vector<std::string> actions);

    // Bit i is set when actions[i] went down since the last call.
    uint32_t Take(const Input& input);

private:
    std::vector<std::string> m_actions;
    std::vector<uint64_t> m_counts;
};

}  // namespace zorv::platform

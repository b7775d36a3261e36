#pragma once
// The presses of a set of actions since the last look, each press once. The
// input state says "pressed" in the step that took the press, and a frame
// without a fixed step takes one step all the same; a fixed step that asks
// this instead sees every press since its last look, its frame's step's too.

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

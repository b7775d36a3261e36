/*
 * Turns rising edges of the choice keys into pending bits, which Take joins with the action
 * presses in one mask that Pressed and Choice read until the next Take.
 */
#include "game/demo/DemoPresses.h"

#include <iterator>

#include "platform/Input.h"

namespace zorv::game {
namespace {

constexpr platform::KeyCode kChoiceKeys[] = {platform::KeyCode::Num1, platform::KeyCode::Num2, platform::KeyCode::Num3};

}  // namespace

void DemoPresses::NoteKeys(const platform::Input& input) {
    static_assert(std::size(kChoiceKeys) == kChoiceCount);
    for (uint32_t i = 0; i < kChoiceCount; ++i) {
        const bool held = input.IsKeyDown(kChoiceKeys[i]);
        if (held && !m_choiceHeld[i]) m_pendingChoices |= 1u << i;
        m_choiceHeld[i] = held;
    }
}

void DemoPresses::Take(const platform::Input& input, bool inPlay) {
    NoteKeys(input);
    m_pressed = m_actions.Take(input);
    // Choice1 has the value 4, so pending bit 1, the second key, lands on bit 5, which is Choice2.
    m_pressed |= m_pendingChoices << static_cast<uint32_t>(Press::Choice1);
    m_pendingChoices = 0;
    if (!inPlay) m_pressed = 0;
}

int32_t DemoPresses::Choice() const {
    for (uint32_t i = 0; i < kChoiceCount; ++i)
        if (Pressed(static_cast<Press>(static_cast<uint32_t>(Press::Choice1) + i))) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace zorv::game

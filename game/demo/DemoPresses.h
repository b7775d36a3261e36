#pragma once
// What the player pressed since the demo's last fixed step, each press once.
// The input state says "pressed" in the step that took a press, and a frame
// without a fixed step takes one too; the demo takes its presses from the
// input's per-action counts and its own look at the choice keys each step.

#include <array>
#include <cstdint>

#include "platform/ActionPresses.h"

namespace zorv::game {

class DemoPresses {
public:
    enum class Press : uint32_t { Fire, Interact, QuickSave, QuickLoad, Choice1, Choice2, Choice3 };
    static constexpr uint32_t kChoiceCount = 3;  // Num1 .. Num3

    // After each input step and at each fixed step: a choice key that went down
    // since the last look is kept for the next take. Looks inside one step see one state.
    void NoteKeys(const platform::Input& input);
    // At each fixed step: what was pressed since the last take. Out of play
    // (a menu or the game-over card over the HUD) the presses were the menu's
    // and are dropped.
    void Take(const platform::Input& input, bool inPlay);
    void Drop(const platform::Input& input) { Take(input, false); }

    bool Pressed(Press press) const { return ((m_pressed >> static_cast<uint32_t>(press)) & 1u) != 0; }
    // The lowest choice pressed, 0 .. 2, or -1: presses of one frame make one choice.
    int32_t Choice() const;

private:
    // In the order of Press.
    platform::ActionPresses m_actions{{"Fire", "Interact", "QuickSave", "QuickLoad"}};
    std::array<bool, kChoiceCount> m_choiceHeld{};
    uint32_t m_pendingChoices = 0;
    uint32_t m_pressed = 0;
};

}  // namespace zorv::game

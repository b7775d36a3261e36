#pragma once
// The "Particle Debugger" dock window: the VFX manager's running systems with
// their owners, assets and particle counts, a text filter, and per system
// Pause/Resume, Reset and Select of the owning entity. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class VFXManager;
}

namespace zorv::editor {

// One listed system, as the window shows it.
struct VFXDebuggerRow {
    uint32_t slot = 0;
    std::string label;  // owner " - " asset
    uint32_t alive = 0;
    bool paused = false;
    bool owned = false;
};

class VFXDebuggerPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Particle Debugger"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The systems that pass the filter, in slot order.
    std::vector<VFXDebuggerRow> Rows(core::World* world, const rhi::VFXManager& manager) const;
    void SetFilter(const std::string& text);
    // Pause/Resume as the button does: the owner's VFX component follows the system.
    bool TogglePause(core::World* world, rhi::VFXManager& manager, uint32_t slot);

private:
    std::array<char, 128> m_filter{};
};

}  // namespace zorv::editor

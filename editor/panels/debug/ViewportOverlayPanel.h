#pragma once
// The gameplay debugger's switches (the viewport overlay and its categories)
// and its view of one entity: AI controller, perception, physics body and
// where it stands on the navigation mesh, in collapsible sections. Main thread.

#include <cstdint>
#include <string>
#include <vector>

#include "world/EntityID.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}
namespace zorv::ai {
class NavMesh;
}

namespace zorv::editor {

class ViewportOverlayPanel {
public:
    static constexpr uint32_t kAI = 1u << 0, kPerception = 1u << 1, kPhysics = 1u << 2, kNav = 1u << 3;

    bool enabled = false;
    uint32_t categories = ~0u;
    const ai::NavMesh* navMesh = nullptr;  // the editor's built mesh; null when none

    // The switches, then `selected`'s sections (none when it is not a live entity).
    void Draw(core::World& world, ui::Gui& gui, EntityID selected);
    void DrawAIControllerSection(core::World& world, ui::Gui& gui, EntityID entity);
    void DrawPerceptionSection(core::World& world, ui::Gui& gui, EntityID entity);
    void DrawPhysicsSection(core::World& world, ui::Gui& gui, EntityID entity);
    void DrawNavMeshSection(core::World& world, ui::Gui& gui, EntityID selected);

    // The lines each section shows under its header.
    static std::vector<std::string> AIControllerLines(core::World& world, EntityID entity);
    static std::vector<std::string> PerceptionLines(core::World& world, EntityID entity);
    static std::vector<std::string> PhysicsLines(core::World& world, EntityID entity);
    std::vector<std::string> NavMeshLines(core::World& world, EntityID selected) const;
    // "Inspecting: " and the entity's name, or "Entity " and its index without one.
    static std::string InspectingText(core::World& world, EntityID entity);
    // What the window shows with every enabled section open, one entry per line, headers included.
    std::vector<std::string> Describe(core::World& world, EntityID selected) const;

    static bool IsInspectable(const core::World& world, EntityID entity);

    // The viewport's box: a title and one short line per enabled category the
    // entity has; none while the overlay is off or `selected` is not live.
    std::vector<std::string> ViewportOverlayLines(core::World& world, EntityID selected) const;
    // Draws those lines' box at the viewport's top-left corner (x, y); nothing for none.
    static void DrawViewportBox(ui::Gui& gui, const std::vector<std::string>& lines, float x, float y);
};

}  // namespace zorv::editor

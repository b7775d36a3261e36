#include "editor/panels/EntityDetails.h"

#include <cstring>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "ui/Gui.h"
#include "world/Components.h"
#include "world/EntitySnapshot.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

// Enter ends the rename, so the edit is finished without another click.
constexpr int kLeaveOnEnter = 1;

// Keys of an entity object that are bookkeeping, not components.
bool IsComponentKey(const std::string& key) { return key != "id" && key != "parent" && key != "parentRef" && key != "children"; }

}  // namespace

std::vector<std::string> EntityComponentNames(core::World& world, EntityID entity) {
    std::vector<std::string> names;
    if (!world.IsAlive(entity)) return names;
    const nlohmann::json object = core::SnapshotEntity(world, entity);
    if (!object.is_object()) return names;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (IsComponentKey(it.key())) names.push_back(it.key());
    }
    return names;
}

bool DrawEntityDetails(ui::Gui& gui, core::World& world, EntityID entity) {
    bool changed = false;
    if (world.HasComponent<NameComponent>(entity)) {
        // The field edits the component's own text, so keystrokes last between frames.
        NameComponent& name = world.GetComponent<NameComponent>(entity);
        char before[sizeof(name.name)];
        std::memcpy(before, name.name, sizeof(before));
        (void)gui.InputText("Name", name.name, sizeof(name.name), kLeaveOnEnter);
        name.name[sizeof(name.name) - 1] = '\0';
        changed = std::memcmp(before, name.name, sizeof(before)) != 0;
    }
    if (world.HasComponent<Transform>(entity)) {
        Transform t = world.GetComponent<Transform>(entity);
        bool moved = gui.DragFloat3("Position", &t.position.x, 0.1f);
        glm::vec3 degrees = glm::degrees(glm::eulerAngles(t.rotation));
        // The quaternion is rebuilt only when the angles were edited, so merely showing them never drifts it.
        if (gui.DragFloat3("Rotation", &degrees.x, 1.0f)) {
            t.rotation = glm::quat(glm::radians(degrees));
            moved = true;
        }
        moved |= gui.DragFloat3("Scale", &t.scale.x, 0.05f);
        if (moved) {
            world.GetComponent<Transform>(entity) = t;
            world.MarkTransformDirty(entity);
            changed = true;
        }
    }
    gui.Separator();
    gui.TextDisabled("Components");
    for (const std::string& component : EntityComponentNames(world, entity)) gui.BulletText(component);
    return changed;
}

}  // namespace zorv::editor

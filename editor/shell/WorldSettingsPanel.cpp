/*
 * Edits the world's gravity override from two sides, the panel's fields and a console command, and
 * turns each finished change into one undo command. Both work on a copy of the settings, write it
 * back to the world at once, and compare the settings text from before and after to decide whether
 * there is anything to undo. The console path finishes in one call, while the panel keeps an edit
 * open across frames until the input is released.
 */
#include "editor/shell/WorldSettingsPanel.h"

#include <cstdio>
#include <optional>

#include <glm/common.hpp>

#include "core/NumberParse.h"
#include "editor/shell/EditRequestQueue.h"
#include "editor/shell/EditWorldSettingsCommand.h"
#include "editor/shell/EditorContext.h"
#include "ui/Gui.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::editor {

namespace {
// Applies to each axis on its own, in both directions.
constexpr float kGravityLimit = 100.0f;

// Asks whether the resource exists before fetching it, so merely reading the settings does not add
// one to the world. Without one, the defaults are returned.
WorldSettings CurrentSettings(core::World& world) {
    return world.HasResource<WorldSettings>() ? world.GetOrAddResource<WorldSettings>() : WorldSettings{};
}
}  // namespace

// Gravity is clamped per axis, so (0, -250, 0) is stored as (0, -100, 0). Switching the override
// off ignores the argument and keeps the stored vector. The world is already changed when the
// command is queued.
bool SetGravityOverride(core::World& world, EditRequestQueue& requests, bool enabled, const glm::vec3& gravity) {
    const std::string before = WorldSettingsText(world);
    WorldSettings settings = CurrentSettings(world);
    settings.overrideGravity = enabled;
    if (enabled) settings.gravity = glm::clamp(gravity, glm::vec3(-kGravityLimit), glm::vec3(kGravityLimit));
    world.SetResource(settings);
    std::string after = WorldSettingsText(world);
    if (after == before) return false;
    requests.PushCommand(MakeEditWorldSettingsCommand(world, before, std::move(after)));
    return true;
}

void WorldSettingsPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    core::World* world = context.World();
    if (!world) return;
    const std::string before = WorldSettingsText(*world);
    WorldSettings settings = CurrentSettings(*world);
    gui.SeparatorText("Physics");
    bool changed = gui.Checkbox("Override Gravity", &settings.overrideGravity);
    if (settings.overrideGravity) {
        changed |= gui.DragFloat3("Gravity", &settings.gravity.x, 0.1f, -kGravityLimit, kGravityLimit);
        // A typed value is not held to the drag range by the field itself.
        settings.gravity = glm::clamp(settings.gravity, glm::vec3(-kGravityLimit), glm::vec3(kGravityLimit));
    } else {
        gui.TextDisabled("Gravity comes from Project Settings.");
    }
    // The clamp above does not count as a change, so just showing the panel never writes to the
    // world.
    if (changed) {
        world->SetResource(settings);
        // Only the first change of an edit keeps its earlier text. A drag from -9.8 through -12 to
        // -15 updates the world on the way but gives one undo step, from -9.8 to -15.
        if (!m_editPending) {
            m_editPending = true;
            m_before = before;
        }
    }
    // A drag is one edit: it is handed over once the mouse is up and no field is active.
    if (m_editPending && !gui.input.mouseDown[0] && gui.activeId == 0 && gui.editTargetId == 0) {
        std::string after = WorldSettingsText(*world);
        // A drag that ends where it began leaves equal texts and queues nothing.
        if (after != m_before) context.EditRequests().PushCommand(MakeEditWorldSettingsCommand(*world, std::move(m_before), std::move(after)));
        m_editPending = false;
        m_before.clear();
    }
}

std::vector<EditorConsoleCommand> WorldSettingsPanel::ConsoleCommands() {
    return {{"editor.gravity", "Override the world's gravity (World Settings): editor.gravity <x> <y> <z> | off.",
             [](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 core::World* w = context.World();
                 if (!w) return "no editor";
                 const std::string usage = "usage: editor.gravity <x> <y> <z> | off";
                 if (args.size() == 1 && args[0] == "off") {
                     return SetGravityOverride(*w, context.EditRequests(), false, glm::vec3(0.0f)) ? "gravity from project settings"
                                                                                                   : "unchanged";
                 }
                 if (args.size() != 3) return usage;
                 glm::vec3 g(0.0f);
                 // All three numbers are parsed before anything is applied, so a bad third one
                 // leaves the world untouched.
                 for (int i = 0; i < 3; ++i) {
                     const std::optional<float> value = core::ParseWhole<float>(args[i]);
                     if (!value) return usage;
                     g[i] = *value;
                 }
                 if (!SetGravityOverride(*w, context.EditRequests(), true, g)) return "unchanged";
                 // Read back from the world so that the reply shows the clamped value: 0 -250 0
                 // answers gravity 0.00 -100.00 0.00.
                 const glm::vec3 applied = w->GetOrAddResource<WorldSettings>().gravity;
                 char reply[96];
                 std::snprintf(reply, sizeof(reply), "gravity %.2f %.2f %.2f", applied.x, applied.y, applied.z);
                 return std::string(reply);
             }}};
}

}  // namespace zorv::editor

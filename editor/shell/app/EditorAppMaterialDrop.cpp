// A file that goes on an entity (a material, a Blueprint), dropped on the
// viewport, lands on the entity under the drop point or, when there is none,
// on the selected one, as an undoable edit.

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/asseteditors/AssetKindBindings.h"
#include "editor/shell/commands/EntityEditCommand.h"
#include "editor/shell/viewport/SceneCursor.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::editor {
namespace fs = std::filesystem;

using core::LogLevel;

namespace {

// The path a scene stores for the dropped file: relative to the open project
// (or, without one, the working folder) when inside it. Empty, with the
// cause, for a file outside an open project or a path too long to store.
// What it names is read later through the project's own path checks.
std::string StoredDropPath(const std::string& dropped, std::size_t pathBytes, std::string& why) {
    const std::string& root = asset::VirtualFileSystem::Get().GetLooseRoot();
    std::string stored = dropped;
    const fs::path path(dropped);
    if (path.is_absolute()) {
        std::error_code error;
        const fs::path base = fs::absolute(root.empty() ? fs::path(".") : fs::path(root), error).lexically_normal();
        const fs::path relative = error ? fs::path() : path.lexically_normal().lexically_relative(base);
        const bool inside = !relative.empty() && *relative.begin() != "..";
        if (inside) {
            stored = relative.generic_string();
        } else if (!root.empty()) {
            why = "it is outside the project";
            return {};
        }
    } else if (!root.empty() && !platform::IsContainedRelativePath(stored)) {
        why = "it leaves the project";
        return {};
    }
    if (stored.size() >= pathBytes) {
        why = "its path is longer than " + std::to_string(pathBytes - 1) + " bytes";
        return {};
    }
    return stored;
}

}  // namespace

void EditorApp::QueueMaterialDrop(const ui::GuiInput& input, const ViewportRect& display) {
    for (const ui::GuiInput::Drop& drop : input.drops) {
        if (!m_viewport.rect.Contains(drop.x, drop.y) || !IsDroppableMaterial(drop.path)) continue;
        const Ray ray = SceneCursorRay(m_view.camera, display, {drop.x, drop.y});
        m_viewport.materialDrop.path = drop.path;
        m_viewport.materialDrop.origin = ray.origin;
        m_viewport.materialDrop.direction = ray.direction;
        m_viewport.materialDrop.hasRay = true;
    }
}

void EditorApp::ApplyMaterialDrop(core::World& world) {
    const PendingMaterialDrop drop = TakePendingMaterialDrop(m_viewport.materialDrop);
    if (drop.path.empty()) return;
    const size_t dot = drop.path.rfind('.');
    const AssetKindBinding* binding = dot == std::string::npos ? nullptr : FindAssetKindBinding(drop.path.substr(dot));
    if (!binding || !binding->drop.onto) return;
    const OntoEntityDrop& onto = *binding->drop.onto;
    EntityID target;
    if (drop.hasRay) target = ViewportNavigation::PickEntity(world, m_editing.layers, Ray{drop.origin, drop.direction}, MeshBounds());
    if (!target.IsValid() || !world.IsAlive(target)) target = m_editing.selection.Primary();
    if (!target.IsValid() || !world.IsAlive(target)) {
        core::Log<"Editor">(LogLevel::Warning, "{} drop: no entity under the drop point or selected for '{}'", onto.what,
                            drop.path);
        m_toasts.SetStatusMessage(onto.noTarget(drop.path));
        m_toasts.PushToast(onto.noTarget(drop.path), 0, 4.0f);
        return;
    }
    std::string why;
    const std::string stored = StoredDropPath(drop.path, onto.pathBytes, why);
    if (stored.empty()) {
        core::Log<"Editor">(LogLevel::Warning, "{} drop: '{}' refused: {}", onto.what, drop.path, why);
        m_toasts.SetStatusMessage(std::string(onto.what) + " not applied: " + why);
        return;
    }
    const std::string before = EntityStateText(world, target);
    onto.apply(world, target, stored);
    const std::string after = EntityStateText(world, target);
    Edits().Record(std::make_unique<EntityEditCommand>(world, target, "Assign " + std::string(onto.what), before, after));
    const std::string name = world.HasComponent<NameComponent>(target)
                                 ? std::string(core::TextOf(world.GetComponent<NameComponent>(target).name))
                                 : std::string();
    core::Log<"Editor">(LogLevel::Info, "{} drop: {} applied to '{}'", onto.what, stored, name);
    const std::string label = name.empty() ? "entity " + std::to_string(target.index) : name;
    m_toasts.SetStatusMessage(std::string(onto.what) + " " + stored + " on " + label);
    m_toasts.PushToast(std::filesystem::path(stored).filename().string() + " applied to " + label, 1, 4.0f);
}

}  // namespace zorv::editor

// EditorApp: the File menu's dialogs that pick a path (open a scene, export
// the selected entity as a scene of its own).

#include "core/Log.h"
#include "editor/shell/EditorApp.h"
#include "world/Components.h"
#include "world/SceneFile.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

using core::LogLevel;

void EditorApp::OpenSceneDialog(core::World& world) {
    const std::string path = m_host.openFileDialog ? m_host.openFileDialog("Open File") : std::string();
    if (path.empty()) return;  // cancelled
    RequestOpenScene(world, path);
}

void EditorApp::ExportSelectionDialog(core::World& world) {
    const std::string path = m_host.saveFileDialog ? m_host.saveFileDialog("Export Selection", {}) : std::string();
    if (!path.empty()) (void)ExportSelection(world, path);
}

bool EditorApp::ExportSelection(core::World& world, const std::string& path) {
    const EntityID source = m_selection.Primary();
    if (!source.IsValid() || !world.IsAlive(source)) {
        SetStatusMessage("Nothing selected to export");
        return false;
    }
    // Only the entity's own look and sound travel: no name, no children.
    core::World exported;
    const EntityID copy = exported.CreateEntity();
    if (world.HasComponent<Transform>(source)) exported.AddComponent(copy, world.GetComponent<Transform>(source));
    if (world.HasComponent<MeshComponent>(source)) exported.AddComponent(copy, world.GetComponent<MeshComponent>(source));
    if (world.HasComponent<CameraComponent>(source)) exported.AddComponent(copy, world.GetComponent<CameraComponent>(source));
    if (world.HasComponent<AudioSourceComponent>(source)) {
        AudioSourceComponent audio = world.GetComponent<AudioSourceComponent>(source);
        audio.soundHandle = 0;  // a handle of this run, meaningless in a file
        exported.AddComponent(copy, audio);
    }
    if (!core::SaveScene(exported, path)) {
        PushToast("Failed to save " + path, 3, 4.0f);
        return false;
    }
    SetStatusMessage("Selection exported to " + path);
    PushToast("Selection exported", 1, 4.0f);
    core::Log<"Editor">(LogLevel::Info, "Selection exported to {}", path);
    return true;
}

}  // namespace zorv::editor

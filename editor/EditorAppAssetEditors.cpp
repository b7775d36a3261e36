// EditorApp: the asset editors opened from a file, and the one in front drawn
// in place of the level.

#include "editor/AssetEditorOpen.h"
#include "editor/EditorApp.h"
#include "editor/EditorUiMode.h"
#include "platform/FileSystem.h"
#include "rhi/assets/MaterialLibrary.h"
#include "rhi/assets/ModelLoader.h"
#include "rhi/assets/SkeletonAsset.h"

namespace zorv::editor {

namespace {
constexpr uint8_t ModeByte(EditorUiMode mode) { return static_cast<uint8_t>(mode); }
}  // namespace

bool EditorApp::OpenAsset(const std::string& path, bool saveAfterOpen) {
    const std::string ext = rhi::GetLowerExtension(path);
    if (ext == ".zorvwidget") {
        return OpenInAssetEditor(*this, path, saveAfterOpen, m_widgetDesigner, ModeByte(EditorUiMode::WidgetDesigner));
    }
    if (ext == ".zorvphysm") {
        return OpenInAssetEditor(*this, path, saveAfterOpen, m_physicalMaterials, ModeByte(EditorUiMode::PhysicalMaterial));
    }
    if (rhi::IsModelSourceFile(path) || ext == ".meshsettings") {
        m_staticMesh.Open(path);
        m_uiMode = ModeByte(EditorUiMode::StaticMesh);
        return true;
    }
    if (ext == ".zorvskel" || ext == ".skeleton") {
        m_skeleton.Open(path);
        m_uiMode = ModeByte(EditorUiMode::Skeleton);
        return true;
    }
    return false;
}

bool EditorApp::DrawAssetEditor(ui::Gui& gui) {
    if (m_uiMode == ModeByte(EditorUiMode::StaticMesh) && m_staticMesh.TakeSkeletonEditRequest()) {
        // The model's own skeleton file when it has one, else a skeleton built from the model.
        const std::string skeleton = rhi::GetSkeletonAssetPath(m_staticMesh.ModelPath());
        m_skeleton.Open(platform::PathExists(skeleton) ? skeleton : m_staticMesh.ModelPath());
        m_uiMode = ModeByte(EditorUiMode::Skeleton);
    }
    // Drawn while open; a screen closed by its own button hands back at once.
    bool drawn = false, open = false;
    auto draw = [&](auto& screen) {
        drawn = screen.IsOpen();
        if (drawn) screen.Draw(gui);
        open = screen.IsOpen();
    };
    switch (static_cast<EditorUiMode>(m_uiMode)) {
        case EditorUiMode::StaticMesh: draw(m_staticMesh); break;
        case EditorUiMode::Skeleton: draw(m_skeleton); break;
        case EditorUiMode::WidgetDesigner: draw(m_widgetDesigner); break;
        case EditorUiMode::PhysicalMaterial: draw(m_physicalMaterials); break;
        case EditorUiMode::Level: break;
    }
    // Closing the screen in front brings the level back.
    if (!open) m_uiMode = ModeByte(EditorUiMode::Level);
    return drawn;
}

}  // namespace zorv::editor

#pragma once
// The VFX module editor's view: its document (VFXModuleDocument) as the kind
// list and the parameters of that kind. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/tools/effects/VFXModuleDocument.h"
#include "effects/VFXAsset.h"

namespace zorv::editor {

class VFXModuleEditorScreen : public AssetEditorScreen {
public:
    VFXModuleEditorScreen() : AssetEditorScreen(asset::AssetType::ParticleModule) {}

    // Null until the first new or loaded document.
    const rhi::VFXModule* Document() const { return m_document ? &m_document->module : nullptr; }
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::VfxModule); }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;

    // "editor.vfxmod": open, edit, save and close as the screen's widgets do.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;

private:
    std::unique_ptr<VFXModuleDocument> m_document;
};

}  // namespace zorv::editor

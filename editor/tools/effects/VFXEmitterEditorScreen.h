#pragma once
// The VFX emitter editor's view: its document (VFXEmitterDocument) as the
// emitter's settings, renderer and module stack (the one VFX editor that
// reorders modules) beside the selected module's properties. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/tools/effects/VFXEmitterDocument.h"
#include "effects/VFXAsset.h"

namespace zorv::editor {

class VFXEmitterEditorScreen : public AssetEditorScreen {
public:
    VFXEmitterEditorScreen() : AssetEditorScreen(asset::AssetType::ParticleEmitter) {}

    const rhi::VFXEmitterDef* Document() const { return m_document ? &m_document->emitter : nullptr; }
    int32_t SelectedModule() const { return m_selectedModule; }
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::VfxEmitter); }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;

    // The module rows' actions; each marks the document dirty only when it changes the list.
    void AddModule();
    void SelectModule(int32_t index);
    // `by` -1 moves the module up, +1 down; the selection keeps its row.
    bool MoveModule(int32_t index, int32_t by);
    bool DeleteModule(int32_t index);

    // "editor.vfxemit": open, edit, save and close as the screen's widgets do.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;

private:
    // The fields column's width at the UI scale.
    static float FieldsWidth(const ui::Gui& gui);
    void DrawFields(ui::Gui& gui);
    void DrawModuleProperties(ui::Gui& gui);

    std::unique_ptr<VFXEmitterDocument> m_document;
    int32_t m_selectedModule = -1;
};

}  // namespace zorv::editor

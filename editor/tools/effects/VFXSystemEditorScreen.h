#pragma once
// The VFX system editor's view: its document (VFXSystemDocument) as the
// emitter list, the selected emitter's settings, renderer and modules, and a
// preview that runs the system on the CPU at a fixed 1/60 s per drawn frame.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/asseteditors/PreviewOrbitCamera.h"
#include "editor/tools/effects/VFXSystemDocument.h"
#include "effects/ParticleManager.h"
#include "effects/VFXAsset.h"
#include "effects/VFXSystemRuntime.h"

namespace zorv::editor {

struct EditorEngineServices;

class VFXSystemEditorScreen : public AssetEditorScreen {
public:
    VFXSystemEditorScreen();
    ~VFXSystemEditorScreen() override;

    const rhi::VFXSystemAsset* Document() const { return m_document ? &m_document->system : nullptr; }
    const rhi::VFXSystemRuntime* PreviewInstance() const { return m_instance.get(); }
    const rhi::ParticleManager* PreviewParticles() const { return m_particles.get(); }
    int32_t SelectedEmitter() const { return m_selectedEmitter; }
    int32_t SelectedModule() const { return m_selectedModule; }
    const PreviewOrbitCamera& PreviewCamera() const { return m_camera; }
    // Particles the last drawn frame's preview showed.
    uint32_t PreviewDrawn() const { return m_previewDrawn; }
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::VfxSystem); }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;
    // The engine's services: "GPU Preview" hands the system to the renderer's GPU particles.
    void Start(EditorContext& context) override;

    void ResetView();
    // The emitter list's and the details' actions, as their rows and buttons do them.
    void AddEmitter();
    void SelectEmitter(int32_t index);
    bool DeleteEmitter(int32_t index);
    void AddModule();
    void SelectModule(int32_t index);
    bool DeleteModule(int32_t index);
    void TogglePause();
    void ResetPreview();

    // "editor.vfx": open, edit, preview, save and close as the screen does.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;

private:
    void RecreatePreview();
    // New pools for every emitter: the preview restarts. The old pools go with their manager.
    void Rebind();
    rhi::VFXEmitterDef* Selected();
    void DrawEmitterList(ui::Gui& gui, float top, float width, float height);
    void DrawDetails(ui::Gui& gui, float x, float top, float width, float height);

    std::unique_ptr<VFXSystemDocument> m_document;
    std::unique_ptr<rhi::ParticleManager> m_particles;
    std::unique_ptr<rhi::VFXSystemRuntime> m_instance;
    int32_t m_selectedEmitter = -1;
    int32_t m_selectedModule = -1;
    PreviewOrbitCamera m_camera;
    bool m_orbitDragging = false;
    uint32_t m_previewDrawn = 0;
    const EditorEngineServices* m_engine = nullptr;
};

}  // namespace zorv::editor

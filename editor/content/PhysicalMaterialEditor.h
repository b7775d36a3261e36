#pragma once
// The physical-material editor's view: its document (PhysicalMaterialDocument)
// as the name and tag fields and the friction, restitution and density
// sliders. Main thread only.

#include <array>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/content/PhysicalMaterialDocument.h"
#include "physics/PhysicalMaterial.h"

namespace zorv::editor {

class PhysicalMaterialEditor : public AssetEditorScreen {
public:
    // Until a document opens the fields stand empty with the physical defaults.
    PhysicalMaterialEditor() : AssetEditorScreen(asset::AssetType::PhysicalMaterial) {}

    const physics::PhysicalMaterial& Document() const { return m_document.material; }
    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::PhysicalMaterial); }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override;

    // "Save": the document's path, or the save dialog for an untitled one.
    bool Save();
    // "Save As...": always asks; false when cancelled or unwritten.
    bool SaveAs();
    // The edits of the screen's fields and sliders, clamped to the sliders' ranges.
    void SetName(const std::string& name);
    void SetSurfaceTag(const std::string& tag);
    void SetFriction(float value);
    void SetRestitution(float value);
    void SetDensity(float value);

    // "editor.physmat": open, edit, save as the screen does.
    std::vector<EditorConsoleCommand> ConsoleCommands();

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;
    void OnOpened() override;
    void OnSaved() override { m_document.StoreInRegistry(Path()); }

private:
    PhysicalMaterialDocument m_document;
    std::array<char, 128> m_name{};  // the name's edit field
    std::array<char, 64> m_tag{};    // the surface tag's edit field
};

}  // namespace zorv::editor

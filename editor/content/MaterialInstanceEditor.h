#pragma once
// The material instance editor's view: its document (MaterialInstanceDocument)
// in a full-window editor that
// the editor shows instead of the level while it is open. The asset editor
// frame holds the path, reads and writes the file and asks before closing
// unsaved work. Main thread only.

#include <array>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "editor/content/MaterialInstanceDocument.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"
#include "editor/shell/asseteditors/EditorUiMode.h"

namespace zorv::core {
class World;
}
namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

class MaterialInstanceEditor : public AssetEditorScreen {
public:
    MaterialInstanceEditor() : AssetEditorScreen(asset::AssetType::MaterialInstance) {}

    uint8_t UiMode() const override { return static_cast<uint8_t>(EditorUiMode::MaterialInstance); }
    using AssetEditorScreen::Open;
    // Keeps the context's world for Save and Apply, then draws through the frame.
    void Draw(EditorContext& context, ui::Gui& gui) override;
    void Draw(ui::Gui& gui) override;

    // SaveToFile, except that an untitled instance asks through the "Save Asset"
    // dialog; false when cancelled or unwritten, with the state and the
    // reference graph untouched. A written instance's parent is entered in the
    // reference graph, as is a read one's.
    bool Save(const std::string& path);
    // Makes the scene read the document again from its file; nothing without a path.
    void ApplyToScene(core::World& world);
    void Draw(core::World& world, ui::Gui& gui);
    // "editor.matinst": open, set the parent and overrides, save and apply, as the screen does.
    std::vector<EditorConsoleCommand> ConsoleCommands();

    std::string Parent() const { return m_document.Parent(); }
    // The parent and the switched-on overrides with their values, for the console.
    std::string Describe();
    MaterialInstanceOverrides& Overrides() { return m_document.Overrides(); }

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override { m_document.New(); }
    void OnOpened() override;
    void OnSaved() override;

private:
    // The graph of asset references learns the parent the document names.
    void DeclareReferences() const;

    core::World* m_world = nullptr;  // the last frame's
    MaterialInstanceDocument m_document;
};

}  // namespace zorv::editor

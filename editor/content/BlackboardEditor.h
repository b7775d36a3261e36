#pragma once
// The blackboard editor's view: its document (BlackboardDocument) as a
// full-window key list with add and remove beside the selected key's fields.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/content/BlackboardDocument.h"
#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class BlackboardEditor : public AssetEditorScreen {
public:
    BlackboardEditor() : AssetEditorScreen(asset::AssetType::Blackboard) {}

    uint8_t UiMode() const override;
    std::string DisplayName() const override { return "Blackboard"; }
    using AssetEditorScreen::Draw;
    void Draw(ui::Gui& gui) override { DrawWindow(gui); }

    // Replaces the keys with the file's; false (logged, keys as they were) when
    // it cannot be read, parsed, or holds a value of the wrong JSON type; `why`
    // (when given) gets the cause.
    bool Load(const std::string& path, std::string* why = nullptr) { return LoadFromFile(path, why); }
    // `path`, else the document path, else the save dialog's; false on cancel or failure.
    bool Save(const std::string& path) { return SaveToFile(path); }
    void DrawWindow(ui::Gui& gui);

    // The edits of the window and the console: Add cuts the name to 47
    // characters and selects the new key (false for an empty name or a full
    // list); Remove drops the selected key.
    bool AddKey(const std::string& name, uint8_t type);
    bool RemoveSelected();

    int32_t SelectedKey() const { return m_selected; }
    void SelectKey(int32_t index) { m_selected = index >= 0 && static_cast<size_t>(index) < m_document.keys.size() ? index : -1; }
    std::vector<BlackboardKey>& Keys() { return m_document.keys; }

    // "editor.blackboard ...": new, open, keys, add, select, set, remove, save, close.
    EditorConsoleCommand ConsoleCommand();
    std::vector<EditorConsoleCommand> ConsoleCommands() override { return {ConsoleCommand()}; }

    char newKeyName[48] = {};
    int32_t newKeyType = 0;

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    void NewDocument() override;
    void OnOpened() override;

private:
    BlackboardDocument m_document;
    int32_t m_selected = -1;
};

}  // namespace zorv::editor

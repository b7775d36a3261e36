#pragma once
// The blackboard editor: the keys of one blackboard document (".zorvbb" or
// ".blackboard"), each a name, a type and a default value, in a full-window
// key list with add and remove beside the selected key's fields. The AI
// runtime gives an agent these keys as its starting blackboard. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorScreen.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

enum class BlackboardKeyType : uint8_t { Bool = 0, Int = 1, Float = 2, Vec3 = 3, String = 4, Object = 5 };

// "Bool" ... "Object"; "?" for any other code.
const char* BlackboardKeyTypeName(uint8_t type);

struct BlackboardKey {
    char name[48] = {};
    uint8_t type = 0;
    bool boolValue = false;
    int32_t intValue = 0;
    float floatValue = 0.0f;
    float vec3Value[3] = {0.0f, 0.0f, 0.0f};
    char stringValue[128] = {};
};

class BlackboardEditor : public AssetEditorScreen {
public:
    // Documents with more keys are refused; Add stops there too.
    static constexpr size_t kMaxKeys = 1024;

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
    void SelectKey(int32_t index) { m_selected = index >= 0 && static_cast<size_t>(index) < keys.size() ? index : -1; }

    // "editor.blackboard ...": new, open, keys, add, select, set, remove, save, close.
    EditorConsoleCommand ConsoleCommand();
    std::vector<EditorConsoleCommand> ConsoleCommands() override { return {ConsoleCommand()}; }

    std::vector<BlackboardKey> keys;
    char newKeyName[48] = {};
    int32_t newKeyType = 0;

protected:
    nlohmann::json Serialize() const override;
    bool Deserialize(const nlohmann::json& document, std::string& why) override;
    // A new list holds "TargetActor".
    void NewDocument() override;
    void OnOpened() override;

private:
    int32_t m_selected = -1;
};

}  // namespace zorv::editor

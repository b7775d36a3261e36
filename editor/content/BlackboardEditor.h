#pragma once
// The blackboard editor: the keys of one blackboard document (".zorvbb" or
// ".blackboard"), each a name, a type and a default value, in a full-window
// key list with add and remove beside the selected key's fields. The AI
// runtime gives an agent these keys as its starting blackboard. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/shell/EditorAssetEditor.h"
#include "editor/shell/EditorPanel.h"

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

class BlackboardEditor : public EditorAssetEditor {
public:
    // Documents with more keys are refused; Add stops there too.
    static constexpr size_t kMaxKeys = 1024;

    uint8_t UiMode() const override;
    bool IsOpen() const override { return open; }
    // Shows the document; false only when a new file could not be written.
    bool Open(EditorContext& context, const std::string& path, bool saveAfterOpen) override;
    void Draw(EditorContext& context, ui::Gui& gui) override;

    // Shows the editor on `path`: an existing file is read (one that does not
    // load leaves an untitled document, never one bound to that file); a
    // missing one starts a new list, and an empty list gets "TargetActor".
    void Open(const std::string& path);
    // Replaces the keys with the file's; false (logged, keys as they were) when
    // it cannot be read, parsed, or holds a value of the wrong JSON type; `why`
    // (when given) gets the cause.
    bool Load(const std::string& path, std::string* why = nullptr);
    // `path`, else the document path, else the save dialog's; false on cancel or failure.
    bool Save(const std::string& path);
    void DrawWindow(ui::Gui& gui);

    // The edits of the window and the console: Add cuts the name to 47
    // characters and selects the new key (false for an empty name or a full
    // list); Remove drops the selected key.
    bool AddKey(const std::string& name, uint8_t type);
    bool RemoveSelected();

    const std::string& Path() const { return m_path; }
    int32_t SelectedKey() const { return m_selected; }
    void SelectKey(int32_t index) { m_selected = index >= 0 && static_cast<size_t>(index) < keys.size() ? index : -1; }

    // "editor.blackboard ...": new, open, keys, add, select, set, remove, save, close.
    EditorConsoleCommand ConsoleCommand();

    bool open = false;
    std::vector<BlackboardKey> keys;
    char newKeyName[48] = {};
    int32_t newKeyType = 0;

private:
    std::string m_path;
    int32_t m_selected = -1;
};

}  // namespace zorv::editor

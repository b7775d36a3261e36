#pragma once
// The "Save Inspector" dock window: the save slots of the running game (save,
// load, delete after a confirming second click) and the script values file
// scripts keep their numbers in. Lists follow the disk at most 2 s late.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/panels/content/ScriptValuesFile.h"
#include "editor/shell/registry/EditorPanel.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

struct SaveSlotRow {
    std::string name;
    std::uint64_t modified = 0;  // seconds since 1970-01-01 UTC
};

// "YYYY-MM-DD hh:mm" in local time; "-" for 0, "?" for a time that cannot be shown.
std::string FormatSaveTime(std::uint64_t seconds);

class SaveGamesPanel : public EditorPanel {
public:
    static constexpr double kRefreshSeconds = 2.0;
    static constexpr uint32_t kNameCapacity = 64;

    std::string_view Name() const override { return "Save Inspector"; }
    // Installs the script values path and the play state of the editor.
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // Either may be empty: no script values section, no save or load.
    void SetScriptValuesPathProvider(std::function<std::string()> provider) { m_pathProvider = std::move(provider); }
    void SetPlayPredicate(std::function<bool()> canPlay) { m_canPlay = std::move(canPlay); }

    // The window's body; `world` is what saves and loads act on.
    void Draw(core::World* world, ui::Gui& gui);
    void Refresh();

    // What the buttons do; each outcome lands on the status line.
    void SaveGame(core::World* world);
    void LoadGame(core::World* world, const std::string& slot);
    // A Delete click: the first names the slot pending, a second on it deletes. True when a delete was tried.
    bool ClickDelete(const std::string& slot);
    // A committed value field: written when it differs from the row's value. True when written.
    bool EditValue(const std::string& key, float edited);
    // The Remove, Add and Clear All buttons; true when the file was changed as asked.
    bool RemoveValue(const std::string& key);
    bool AddValue();
    bool ClearValues();

    void SetSaveName(std::string_view name);
    void SetNewKey(std::string_view key);
    void SetNewValue(float value) { m_newValue = value; }

    const std::vector<SaveSlotRow>& SlotRows() const { return m_slots; }
    const std::vector<ScriptValue>& ValueRows() const { return m_values; }
    const std::string& ValuesPath() const { return m_valuesPath; }
    const std::string& PendingDelete() const { return m_pendingDelete; }
    const std::string& Status() const { return m_status; }
    const char* SaveName() const { return m_saveName; }
    const char* NewKey() const { return m_newKey; }

private:
    bool CanPlay() const { return m_canPlay && m_canPlay(); }

    std::function<std::string()> m_pathProvider;
    std::function<bool()> m_canPlay;
    std::vector<SaveSlotRow> m_slots;
    std::vector<ScriptValue> m_values;
    std::string m_valuesPath;
    double m_lastRefresh = -1.0;
    std::string m_pendingDelete;
    char m_saveName[kNameCapacity] = "slot1";
    char m_newKey[kNameCapacity] = {};
    float m_newValue = 0.0f;
    std::string m_status;
    // The last refusal of the values file that was logged, so a refresh every 2 s says it once.
    std::string m_reportedProblem;
};

}  // namespace zorv::editor

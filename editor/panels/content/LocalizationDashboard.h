#pragma once
// The "Localization Dashboard" dock window: the active locale, every string
// table registered with the locale system and each of its locales'
// completeness, with adding and removing locales. All localisation data
// stays in the locale system. Main thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::asset {
class StringTable;
}

namespace zorv::editor {

class LocalizationDashboard : public EditorPanel {
public:
    LocalizationDashboard();
    ~LocalizationDashboard() override;

    std::string_view Name() const override { return "Localization Dashboard"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The window's actions, as its buttons run them; a refused locale is logged and changes nothing.
    bool AddLocale(asset::StringTable& table, const std::string& locale);
    static void RemoveLocale(asset::StringTable& table, const std::string& locale);
    // Logs the keys the active locale lacks in `table`.
    static void LogMissing(const asset::StringTable& table);
    // Reads a ".zorvstr" file and registers it; the window keeps it until it closes.
    bool LoadTable(const std::string& path);

    void SetFilter(std::string_view filter);
    void SetNewLocale(std::string_view locale);
    const char* Filter() const { return m_filter; }
    const char* NewLocale() const { return m_newLocale; }

private:

    char m_filter[160];
    char m_newLocale[64];  // a locale name holds at most 63 bytes
    std::vector<std::unique_ptr<asset::StringTable>> m_loaded;
};

// "Name   (N keys)", with "(unnamed)" for an empty name.
std::string TableHeaderLabel(const asset::StringTable& table);
// A non-empty filter keeps only names holding it (case-sensitive).
bool TablePassesFilter(const std::string& name, std::string_view filter);

}  // namespace zorv::editor

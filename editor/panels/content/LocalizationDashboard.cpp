/*
 * Draws an editor window over the string tables registered with the locale system, and offers the
 * same actions as the "editor.loc" console command. Draw asks LocaleSystem afresh for the active
 * locale and the table list; the buttons and the console verbs both run AddLocale, RemoveLocale
 * and LogMissing, so either way leaves the same log lines. Tables read by LoadTable are owned by
 * m_loaded, while the locale system is handed a plain pointer to them, so they must be
 * unregistered before they are freed. The m_newLocale buffer is shared by the add field of every
 * table and by the console's "add" verb.
 */
#include "editor/panels/content/LocalizationDashboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "asset/LocaleSystem.h"
#include "asset/StringTable.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/ConsolePath.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "ui/Gui.h"

namespace zorv::editor {

using asset::StringTable;
using core::LocaleSystem;

namespace {

// Rounds to a whole percent: 0.5 gives "50%", but 0.996 already gives "100%", so that text does
// not prove that no key is missing.
std::string Percent(float fraction) {
    char text[16];
    std::snprintf(text, sizeof(text), "%.0f%%", static_cast<double>(fraction) * 100.0);
    return text;
}

// Empty for an allowed active locale; an empty one is allowed so the field can be cleared while typing.
std::string ActiveLocaleRefusal(std::string_view locale) {
    return locale.empty() ? std::string() : asset::LocaleNameRefusal(locale);
}

// Matches the exact, case-sensitive name and takes the first hit in list order, so of two tables
// with one name only the earlier can be reached. The pointer is borrowed, and null means no match.
StringTable* FindTable(const std::string& name) {
    for (StringTable* table : LocaleSystem::Instance().GetTables())
        if (table && table->name == name) return table;
    return nullptr;
}

}  // namespace

std::string TableHeaderLabel(const StringTable& table) {
    char label[160];
    // snprintf ends the text within the 160 bytes, so a very long name pushes out the key count
    // behind it. The cast is needed because "%u" reads an unsigned int, not a size_t.
    std::snprintf(label, sizeof(label), "%s   (%u keys)", table.name.empty() ? "(unnamed)" : table.name.c_str(),
                  static_cast<unsigned>(table.entries.size()));
    return label;
}

// The filter may sit anywhere in the name: "ui" keeps "menu_ui" but drops "UI".
bool TablePassesFilter(const std::string& name, std::string_view filter) {
    return filter.empty() || name.find(filter) != std::string::npos;
}

// The header gives the two arrays no initial value; zeroing them here makes both read as empty
// strings before the first Draw or Filter() call.
LocalizationDashboard::LocalizationDashboard() : m_filter{}, m_newLocale{} {}

// The body runs before m_loaded is destroyed, so each table leaves the locale system while it is
// still alive. Without this the system would keep pointers to freed tables. Tables registered by
// other code are left alone.
LocalizationDashboard::~LocalizationDashboard() {
    for (const std::unique_ptr<StringTable>& table : m_loaded) LocaleSystem::Instance().UnregisterTable(table.get());
}

void LocalizationDashboard::SetFilter(std::string_view filter) { CopyToFixedBuffer(m_filter, filter); }
void LocalizationDashboard::SetNewLocale(std::string_view locale) { CopyToFixedBuffer(m_newLocale, locale); }

// Both refusals come before the table is touched, so a false result means it is unchanged.
bool LocalizationDashboard::AddLocale(StringTable& table, const std::string& locale) {
    if (const std::string why = asset::LocaleNameRefusal(locale); !why.empty()) {
        core::Log<"Editor">(core::LogLevel::Warning, "Loc: locale '{}' not added to {}: {}", locale, table.name, why);
        return false;
    }
    // The limit only stops a name that would be new. A full table that already lists the locale
    // goes on and returns true.
    if (table.locales.size() >= asset::kMaxStringTableLocales &&
        std::find(table.locales.begin(), table.locales.end(), locale) == table.locales.end()) {
        core::Log<"Editor">(core::LogLevel::Warning, "Loc: locale '{}' not added to {}: the table already has {} locales",
                            locale, table.name, asset::kMaxStringTableLocales);
        return false;
    }
    table.AddLocale(locale);
    core::Log<"Editor">(core::LogLevel::Info, "Loc: locale {} in {} ({} complete)", locale, table.name,
                        Percent(table.GetCompleteness(locale)));
    return true;
}

void LocalizationDashboard::RemoveLocale(StringTable& table, const std::string& locale) {
    table.RemoveLocale(locale);
    core::Log<"Editor">(core::LogLevel::Info, "Loc: locale {} removed from {}", locale, table.name);
}

void LocalizationDashboard::LogMissing(const StringTable& table) {
    const std::string& active = LocaleSystem::Instance().GetActiveLocale();
    const std::vector<std::string> missing = table.GetMissingKeys(active);
    // The count is logged before the keys, so a table with nothing missing still leaves a line.
    core::Log<"Editor">(core::LogLevel::Info, "Loc: {} missing key(s) for {}", missing.size(), active);
    for (const std::string& key : missing) core::Log<"Editor">(core::LogLevel::Info, "  {}", key);
}

// On failure the loader's reason goes to the log and nothing is stored or registered.
bool LocalizationDashboard::LoadTable(const std::string& path) {
    std::string error;
    std::optional<StringTable> table = asset::LoadStringTableFile(path, error);
    if (!table) {
        core::Log<"Editor">(core::LogLevel::Warning, "Loc: string table {} not loaded: {}", core::LoggedName(path),
                            core::LoggedName(error));
        return false;
    }
    // Each table gets its own heap block, so its address holds when m_loaded grows. Registering
    // must follow this move: a pointer to the local `table` would dangle once the method returns.
    m_loaded.push_back(std::make_unique<StringTable>(std::move(*table)));
    StringTable& loaded = *m_loaded.back();
    LocaleSystem::Instance().RegisterTable(&loaded);
    core::Log<"Editor">(core::LogLevel::Info, "Loc: string table '{}' loaded from {} ({} keys, {} locales)",
                        core::LoggedName(loaded.name), core::LoggedName(path), loaded.entries.size(),
                        loaded.GetLocales().size());
    return true;
}

void LocalizationDashboard::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    LocaleSystem& locales = LocaleSystem::Instance();
    char status[160];
    std::snprintf(status, sizeof(status), "Active locale: %s   |   tables: %u", locales.GetActiveLocale().c_str(),
                  static_cast<unsigned>(locales.GetTables().size()));
    gui.Text(status);
    gui.SameLine(360.0f);

    // The field edits a copy that is refilled from the locale system on each Draw, so an edit
    // lasts only if SetActiveLocale is called with it.
    char active[64];
    CopyToFixedBuffer(active, locales.GetActiveLocale());
    gui.SetNextItemWidth(120.0f);
    if (gui.InputText("##locActive", active, sizeof(active))) {
        if (const std::string why = ActiveLocaleRefusal(active); why.empty())
            locales.SetActiveLocale(active);
        else
            core::Log<"Editor">(core::LogLevel::Warning, "Loc: active locale '{}' refused: {}", active, why);
    }
    gui.SameLine();
    gui.SetNextItemWidth(180.0f);
    // Edited in place, so the table loop below already filters by the new text in the same frame.
    gui.InputTextWithHint("##locFilter", "Filter table name...", m_filter, sizeof(m_filter));
    gui.Separator();

    if (locales.GetTables().empty()) {
        gui.TextDisabled("No StringTables registered.");
        gui.TextWrapped(
            "Game/editor code calls core::LocaleSystem::Instance().RegisterTable(t) after loading a .zorvstr asset to "
            "make it visible here.");
        return;
    }

    // A button may change the list's tables; the pointers themselves stay put during the frame.
    const std::vector<StringTable*> tables = locales.GetTables();
    for (StringTable* table : tables) {
        if (!table || !TablePassesFilter(table->name, m_filter)) continue;
        if (!gui.CollapsingHeader(TableHeaderLabel(*table))) continue;

        // The Remove button changes the table's locales while the rows are being drawn. Looping
        // over this copy keeps the iteration valid, and the removed locale keeps its row until the
        // next frame.
        const std::vector<std::string> tableLocales = table->GetLocales();
        if (gui.BeginTable("##locProgress", 3)) {
            gui.TableColumn("Locale");
            gui.TableColumn("Completeness");
            gui.TableColumn("");
            gui.TableHeaderRow();
            for (const std::string& locale : tableLocales) {
                const float completeness = table->GetCompleteness(locale);
                gui.TableNextRow();
                gui.TableNextCell();
                gui.Text(locale);
                gui.TableNextCell();
                gui.ProgressBar(completeness, {200.0f, 14.0f}, "");
                gui.SameLine();
                gui.Text(" " + Percent(completeness));
                gui.TableNextCell();
                // Whole labels: a cut one could give two buttons the same id.
                if (gui.Button("Remove##loc_" + table->name + "_" + locale)) RemoveLocale(*table, locale);
            }
            gui.EndTable();
        }

        gui.Spacing();
        gui.SetNextItemWidth(120.0f);
        // One buffer serves all tables: text typed under one header shows under every open one,
        // and the button pressed decides which table gets it.
        gui.InputTextWithHint("##locAdd_" + table->name, "e.g. fr-FR", m_newLocale, sizeof(m_newLocale));
        gui.SameLine();
        // A click on an empty field does nothing. The buffer is cleared only after a success, so a
        // refused name stays there to be corrected.
        if (gui.SizedButton("Add Locale##" + table->name, {120.0f, 22.0f}) && m_newLocale[0] != '\0') {
            if (AddLocale(*table, m_newLocale)) SetNewLocale("");
        }
        gui.SameLine();
        if (gui.SizedButton("Log missing for " + locales.GetActiveLocale(), {220.0f, 22.0f})) LogMissing(*table);
    }
}

// The verbs capture `this`, so the panel must outlive the returned command. Each verb checks its
// word count first and answers a wrong one with its usage text.
std::vector<EditorConsoleCommand> LocalizationDashboard::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Makes the handler for both "add" and "remove", which differ only once the table has been
    // found.
    const auto addWord = [this](bool remove) {
        return [this, remove](const Call& call) -> std::string {
            // Drops the verb itself: "add Menu fr-FR" leaves "Menu" and "fr-FR". This counts on
            // args holding at least one word.
            const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
            if (!(rest.size() == 2)) return call.usage;
            StringTable* table = FindTable(rest[0]);
            if (!table) return "no string table named '" + rest[0] + "'";
            if (remove) {
                RemoveLocale(*table, rest[1]);
                return "removed " + rest[1] + " from " + table->name;
            }
            // As typed into the shared field, cut to its size.
            SetNewLocale(rest[1]);
            // Must be a copy, since the buffer is cleared before the reply is put together.
            const std::string typed = m_newLocale;
            if (!AddLocale(*table, typed)) return "refused: " + asset::LocaleNameRefusal(typed);
            SetNewLocale("");
            return typed + " in " + table->name + ": " + Percent(table->GetCompleteness(typed));
        };
    };
    AssetEditorVerbTable table;
    table.command = "editor.loc";
    table.bareWord = "status";
    table.verbs = {
        {"status", "",
         [this](const Call& call) -> std::string {
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             LocaleSystem& locales = LocaleSystem::Instance();
             if (!(rest.empty())) return call.usage;
             // Builds a one-line reply, such as "active locale: fr-FR; tables: 1; Menu   (2 keys):
             // en-US 100% fr-FR 50%".
             std::string reply = "active locale: " + locales.GetActiveLocale() + "; tables: " +
                                 std::to_string(locales.GetTables().size());
             for (const StringTable* table : locales.GetTables()) {
                 if (!table) continue;
                 reply += "; " + TableHeaderLabel(*table) + ":";
                 const std::vector<std::string> names = table->GetLocales();
                 if (names.empty()) reply += " (no locales)";
                 for (const std::string& locale : names) reply += " " + locale + " " + Percent(table->GetCompleteness(locale));
             }
             return reply;
         }},
        {"active", "<locale>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             LocaleSystem& locales = LocaleSystem::Instance();
             if (!(rest.size() == 1)) return call.usage;
             // The name skips ActiveLocaleRefusal, whose pass for an empty name serves only a
             // field being typed in; a command arrives whole.
             if (const std::string why = asset::LocaleNameRefusal(rest[0]); !why.empty()) {
                 core::Log<"Editor">(core::LogLevel::Warning, "Loc: active locale '{}' refused: {}", rest[0], why);
                 return "refused: " + why;
             }
             locales.SetActiveLocale(rest[0]);
             return "active locale: " + rest[0];
         }},
        {"add", "<table> <locale>", addWord(false)},
        {"remove", "<table> <locale>", addWord(true)},
        {"missing", "<table>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             LocaleSystem& locales = LocaleSystem::Instance();
             if (!(rest.size() == 1)) return call.usage;
             const StringTable* table = FindTable(rest[0]);
             if (!table) return "no string table named '" + rest[0] + "'";
             LogMissing(*table);
             // LogMissing returns nothing, so the keys are counted again here; their names go only
             // to the log.
             return std::to_string(table->GetMissingKeys(locales.GetActiveLocale()).size()) + " missing key(s) for " +
                    locales.GetActiveLocale();
         }},
        {"load", "<file.zorvstr>",
         [this](const Call& call) -> std::string {
             const std::vector<std::string> rest(call.args.begin() + 1, call.args.end());
             if (!(rest.size() == 1)) return call.usage;
             const std::string path = ConsoleProjectPath(rest[0]);
             // The check is made on the resolved path, not on the typed word, and before LoadTable
             // opens the file.
             if (const std::string why = ConsolePathRefusal(path); !why.empty()) {
                 core::Log<"Editor">(core::LogLevel::Warning, "Loc: string table {} not loaded: {}", rest[0], why);
                 return "load refused: " + why;
             }
             return LoadTable(path) ? "loaded " + rest[0] : "not loaded: " + rest[0];
         }},
    };
    return {WindowVerbCommand(std::move(table), "The Localization Dashboard")};
}

}  // namespace zorv::editor

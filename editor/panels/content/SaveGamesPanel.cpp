/*
 * Lists the save slots and the project's saved script values, and changes both from a window and
 * from the "editor.saves" console command. Refresh rebuilds m_slots, m_values and m_valuesPath;
 * the actions work through SaveSystem or the values file and leave their outcome in m_status,
 * which the window shows at its bottom and the console sends as a reply. Draw refreshes again once
 * the rows are older than kRefreshSeconds, while each console verb refreshes before it acts. Start
 * must run first to supply the values path and the play state. The console also shares the
 * window's input fields and its pending delete.
 */
#include "editor/panels/content/SaveGamesPanel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/Log.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/panels/ConsoleText.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/scene/PlayInEditorState.h"
#include "gameplay/SaveSystem.h"
#include "platform/Time.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

namespace {

// Keeps at most capacity - 1 bytes, and the zero fill supplies the terminator. Capacity must be at
// least 1, or the subtraction wraps around. `text` must not point into `buffer`, which is wiped
// before the copy.
void CopyToBuffer(char* buffer, size_t capacity, std::string_view text) {
    const std::string_view kept = Utf8Prefix(text, capacity - 1);
    std::memset(buffer, 0, capacity);
    std::memcpy(buffer, kept.data(), kept.size());
}

// A number the way the value fields show it.
std::string ValueText(double value) {
    char text[64];
    // A finite float fits the 64 bytes: at most a sign, 39 digits and ".000". A larger double from
    // the file may be cut. Small values lose detail, so 0.0004 shows as "0.000".
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

// The whole word as one finite float, whatever the locale, as the value fields read it.
bool ParseFloat(const std::string& text, float& out) {
    float parsed = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // "1.5x" fails because parsing stops before the end, "1e99" because it is out of a float's
    // range, and "inf" or "nan" because they parse but are not finite. On failure `out` is left
    // untouched.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(parsed)) return false;
    out = parsed;
    return true;
}

// A button of the given size, wider when its caption would not fit the UI's font.
bool Button(ui::Gui& gui, const std::string& label, float width, float height) {
    // Only the visible part of the label is measured. With a 60 wide caption and a padding of 4
    // this gives 60 + 8 + 2 = 70, so a button asked to be 50 wide becomes 70.
    const float fits = gui.CalcTextSize(ui::Gui::VisibleLabel(label)).x + 2.0f * gui.style.framePaddingX + 2.0f;
    return gui.SizedButton(label, {std::max(width, fits), height});
}

// Joins the words from `first` up to but not including `last` with single spaces, which lets a
// console key hold spaces: words 1 to 3 of "set my key 5" give "my key".
std::string Joined(const std::vector<std::string>& words, size_t first, size_t last) {
    std::string out;
    for (size_t i = first; i < last && i < words.size(); ++i) out += (out.empty() ? "" : " ") + words[i];
    return out;
}

}  // namespace

// A zero time counts as none and shows "-"; a time that cannot be turned into a date shows "?".
std::string FormatSaveTime(std::uint64_t seconds) {
    if (seconds == 0) return "-";
    // Must come before the cast, which would turn such a value negative. A time of -1 stored as
    // unsigned is 18446744073709551615 and ends here.
    if (seconds > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return "?";
    const std::string text = platform::GetLocalMinuteText(static_cast<std::int64_t>(seconds));
    return text.empty() ? std::string("?") : text;
}

// Both lambdas keep a pointer to the context, so it must outlive the panel's use of them. Refresh
// asks for the path each time, so another project's path is picked up without a new Start.
void SaveGamesPanel::Start(EditorContext& context) {
    EditorContext* editor = &context;
    SetScriptValuesPathProvider([editor] { return editor->ScriptValuesPath(); });
    SetPlayPredicate([editor] { return editor->Play().IsPlaying(); });
}

void SaveGamesPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) { Draw(context.World(), gui); }

void SaveGamesPanel::Refresh() {
    m_slots.clear();
    for (const gameplay::SaveSlotInfo& slot : gameplay::SaveSystem::Get().ListSlots()) {
        // A file dated before 1970 wraps to a time past any date, which shows as "?".
        m_slots.push_back({slot.name, static_cast<std::uint64_t>(slot.timestamp)});
    }
    // Newest first; the stable sort keeps slots with equal times in the order ListSlots gave them,
    // so they do not swap places between refreshes.
    std::stable_sort(m_slots.begin(), m_slots.end(),
                     [](const SaveSlotRow& a, const SaveSlotRow& b) { return a.modified > b.modified; });
    // An empty path means that no project is open. No file is read then, and both the window and
    // the value verbs test for it.
    m_valuesPath = m_pathProvider ? m_pathProvider() : std::string();
    std::string problem;
    m_values = m_valuesPath.empty() ? std::vector<ScriptValue>() : LoadScriptValues(m_valuesPath, &problem);
    // Refresh runs again and again while the window is drawn, so the same problem is logged only
    // once. Storing the empty text after a good read lets a problem that comes back be logged
    // anew.
    if (!problem.empty() && problem != m_reportedProblem)
        core::Log<"Editor">(core::LogLevel::Warning, "Save Inspector: script values file '{}' refused ({}); nothing listed",
                            m_valuesPath, problem);
    m_reportedProblem = problem;
    m_lastRefresh = platform::GetTimeSeconds();
}

// Neither this nor LoadGame asks CanPlay; the callers must do so. The tests run left to right, so
// a null world is never dereferenced and ends as "Could not save".
void SaveGamesPanel::SaveGame(core::World* world) {
    const std::string name = m_saveName;
    const bool saved = !name.empty() && world && gameplay::SaveSystem::Get().SaveToSlot(*world, name);
    m_status = (saved ? "Saved " : "Could not save ") + name;
    Refresh();
}

void SaveGamesPanel::LoadGame(core::World* world, const std::string& slot) {
    const bool loaded = world && gameplay::SaveSystem::Get().LoadFromSlot(*world, slot);
    m_status = (loaded ? "Loaded " : "Could not load ") + slot;
}

// Deleting takes two calls with the same name: the first arms the slot and returns false, the
// second deletes. Naming another slot in between moves the arming there, so A, B, A deletes
// nothing. True means only that the delete was tried; m_status tells whether it worked.
bool SaveGamesPanel::ClickDelete(const std::string& slot) {
    if (m_pendingDelete != slot) {
        m_pendingDelete = slot;
        return false;
    }
    const bool deleted = gameplay::SaveSystem::Get().DeleteSlot(slot);
    m_status = (deleted ? "Deleted " : "Could not delete ") + slot;
    // Cleared after a failure too, so another try has to be confirmed again.
    m_pendingDelete.clear();
    Refresh();
    return true;
}

// False can mean an unknown key, an unchanged value or a failed write, and only the last sets
// m_status. Callers that must tell them apart have to check the first two themselves.
bool SaveGamesPanel::EditValue(const std::string& key, float edited) {
    auto row = std::find_if(m_values.begin(), m_values.end(), [&](const ScriptValue& v) { return v.key == key; });
    if (row == m_values.end()) return false;
    const double widened = edited;
    // Compared as doubles: if the file holds 0.1, the float 0.1 widens to about 0.10000000149, so
    // entering 0.1 again counts as a change and is written.
    if (widened == row->value) return false;  // NaN on either side differs
    // The row is changed before the write and keeps the new value even if that fails; the next
    // Refresh replaces it with what the file gives.
    row->value = widened;
    const bool written = SetScriptValue(m_valuesPath, key, widened);
    if (!written) m_status = "Could not write " + m_valuesPath;
    // The row already shows the new value: the next re-read can wait its full period.
    m_lastRefresh = platform::GetTimeSeconds();
    return written;
}

bool SaveGamesPanel::RemoveValue(const std::string& key) {
    const bool removed = RemoveScriptValue(m_valuesPath, key);
    if (!removed) m_status = "Could not write " + m_valuesPath;
    // Runs after a failure as well, so the rows show what the file really holds.
    Refresh();
    return removed;
}

// Takes its input from the window's two fields. An existing key is not refused: it goes through
// the same SetScriptValue call as an edit. After a success only the key field is emptied; after a
// failure it is kept for another try.
bool SaveGamesPanel::AddValue() {
    if (m_newKey[0] == '\0') return false;
    const bool written = SetScriptValue(m_valuesPath, m_newKey, static_cast<double>(m_newValue));
    if (written) std::memset(m_newKey, 0, sizeof m_newKey);
    else m_status = "Could not write " + m_valuesPath;
    Refresh();
    return written;
}

// Clearing is a removal with an empty key, so it shares RemoveValue's error text and refresh.
bool SaveGamesPanel::ClearValues() { return RemoveValue(std::string()); }

void SaveGamesPanel::SetSaveName(std::string_view name) { CopyToBuffer(m_saveName, sizeof m_saveName, name); }
void SaveGamesPanel::SetNewKey(std::string_view key) { CopyToBuffer(m_newKey, sizeof m_newKey, key); }

void SaveGamesPanel::Draw(core::World* world, ui::Gui& gui) {
    // A negative m_lastRefresh means nothing has been read yet and forces a read before the first
    // rows are drawn.
    if (m_lastRefresh < 0.0 || platform::GetTimeSeconds() - m_lastRefresh > kRefreshSeconds) Refresh();
    const bool canPlay = CanPlay();
    gameplay::SaveSystem& saves = gameplay::SaveSystem::Get();

    gui.Text("Save Games");
    gui.SameLine();
    if (Button(gui, "Refresh", 70.0f, 20.0f)) Refresh();
    // A deep folder gives up its middle, so its own name at the end stays in view.
    gui.TextDisabled(ui::ElideMiddle(gui, "Folder: " + saves.GetSaveDirectory(), 8, gui.GetAvailableRegion().x));
    if (canPlay) {
        gui.SetNextItemWidth(160.0f);
        gui.InputText("##save_name", m_saveName, sizeof m_saveName);
        gui.SameLine();
        if (Button(gui, "Save Game", 90.0f, 22.0f)) SaveGame(world);
    } else {
        gui.TextDisabled("Play the game to save or load it from here.");
    }

    if (m_slots.empty()) {
        gui.TextDisabled("No save games yet.");
    } else {
        gui.BeginChild("##save_slots", {0.0f, 150.0f}, true);
        // A delete refreshes the rows: the rest of this frame's loop would read the new list.
        const std::vector<SaveSlotRow> rows = m_slots;
        for (const SaveSlotRow& row : rows) {
            gui.Text(row.name);
            gui.SameLine(180.0f);
            gui.TextDisabled(FormatSaveTime(row.modified));
            gui.SameLine(330.0f);
            if (canPlay) {
                if (Button(gui, "Load##load_" + row.name, 50.0f, 20.0f)) LoadGame(world, row.name);
                gui.SameLine();
            }
            // The armed slot is kept by name, so "Sure?" stays on the right row through refreshes
            // that rebuild or reorder the list.
            const char* caption = m_pendingDelete == row.name ? "Sure?" : "Delete";
            // The first press returns false and the loop goes on drawing the other rows; only a
            // tried delete leaves it.
            if (Button(gui, std::string(caption) + "##del_" + row.name, 60.0f, 20.0f) && ClickDelete(row.name))
                break;
        }
        gui.EndChild();
    }

    gui.Separator();
    gui.Text("Script Values (zorv.saveNumber)");
    if (m_valuesPath.empty()) {
        gui.TextDisabled("No project open.");
    } else {
        gui.TextDisabled(ui::ElideMiddle(gui, "File: " + m_valuesPath, 6, gui.GetAvailableRegion().x));
        if (m_values.empty()) gui.TextDisabled("Nothing saved yet.");
        // Copied because RemoveValue refreshes m_values, which would leave `row` pointing at a
        // freed element.
        const std::vector<ScriptValue> rows = m_values;
        for (const ScriptValue& row : rows) {
            gui.Text(row.key);
            gui.SameLine(180.0f);
            gui.SetNextItemWidth(140.0f);
            // The field works on a float copy, so the stored double keeps its full precision until
            // the field reports an edit.
            float shown = static_cast<float>(row.value);
            if (gui.InputFloat("##sv_" + row.key, &shown)) (void)EditValue(row.key, shown);
            gui.SameLine();
            if (Button(gui, "Remove##svr_" + row.key, 80.0f, 20.0f)) {
                (void)RemoveValue(row.key);
                break;
            }
        }
        gui.SetNextItemWidth(170.0f);
        gui.InputTextWithHint("##sv_newkey", "new key", m_newKey, sizeof m_newKey);
        gui.SameLine(180.0f);
        gui.SetNextItemWidth(140.0f);
        gui.InputFloat("##sv_newval", &m_newValue);
        gui.SameLine();
        if (Button(gui, "Add", 50.0f, 20.0f)) (void)AddValue();
        // Tests m_values again rather than the copied rows, since a Remove or Add earlier in this
        // frame may have changed it.
        if (!m_values.empty()) {
            gui.SameLine();
            if (Button(gui, "Clear All", 80.0f, 20.0f)) (void)ClearValues();
        }
    }

    if (!m_status.empty()) {
        gui.Separator();
        gui.TextDisabled(m_status);
    }
}

std::vector<EditorConsoleCommand> SaveGamesPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // This and hasValue are copied into the verbs below, because the locals are gone by the time a
    // verb runs. They read the rows as the latest Refresh left them.
    const auto listed = [this](const std::string& slot) {
        return std::any_of(m_slots.begin(), m_slots.end(), [&](const SaveSlotRow& row) { return row.name == slot; });
    };
    const auto hasValue = [this](const std::string& key) {
        return std::any_of(m_values.begin(), m_values.end(), [&](const ScriptValue& row) { return row.key == key; });
    };
    // Makes the handlers for "load" and "delete". Only "load" needs the game to be playing; both
    // need a slot that is listed.
    const auto loadWord = [this, listed, hasValue](bool load) {
        return [this, listed, hasValue, load](const Call& call) -> std::string {
            // What the window shows now, as a click on Refresh would.
            Refresh();
            const std::vector<std::string>& args = call.args;
            const std::string notPlaying = "Play the game to save or load it from here.";
            core::World* world = call.context.World();
            if (args.size() != 2) return call.usage;
            const std::string& slot = args[1];
            if (load && !CanPlay()) return notPlaying;
            if (!listed(slot)) return "no slot " + slot;
            if (load) {
                LoadGame(world, slot);
                return m_status;
            }
            // The first "delete" answers "Sure?" and the second one deletes. Refresh leaves the
            // arming alone, so a first click in the window counts towards it as well.
            return ClickDelete(slot) ? m_status : "Sure? " + slot;
        };
    };
    // Makes the handlers for "set" and "add". The last word is the number and all words between it
    // and the verb form the key, so at least three words are needed.
    const auto setWord = [this, listed, hasValue](bool set) {
        return [this, listed, hasValue, set](const Call& call) -> std::string {
            // What the window shows now, as a click on Refresh would.
            Refresh();
            if (m_valuesPath.empty()) return "No project open.";
            const std::vector<std::string>& args = call.args;
            if (args.size() < 3) return call.usage;
            const std::string key = Joined(args, 1, args.size() - 1);
            float value = 0.0f;
            if (!ParseFloat(args.back(), value)) return "not a number: " + args.back();
            if (set) {
                // Looked up here because EditValue returns false for an unknown or unchanged value
                // without setting m_status, and the reply would then show an older message.
                const auto row = std::find_if(m_values.begin(), m_values.end(), [&](const ScriptValue& v) { return v.key == key; });
                if (row == m_values.end()) return "no value " + key;
                if (static_cast<double>(value) == row->value) return key + " unchanged";
                return EditValue(key, value) ? key + " = " + ValueText(value) : m_status;
            }
            // Refused here because SetNewKey would cut the key to the field's size and store the
            // value under a different name.
            if (key.size() >= kNameCapacity) return "a key holds at most 63 bytes";
            SetNewKey(key);
            SetNewValue(value);
            return AddValue() ? "added " + key : m_status;
        };
    };
    AssetEditorVerbTable table;
    table.command = "editor.saves";
    table.unknownReply = [this](const Call& call) {
        Refresh();
        return call.usage;
    };
    table.verbs = {
        {"list", "",
         [this, listed, hasValue](const Call& call) -> std::string {
             // What the window shows now, as a click on Refresh would.
             Refresh();
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             if (m_slots.empty()) return "No save games yet.";
             std::string reply = std::to_string(m_slots.size()) + (m_slots.size() == 1 ? " slot: " : " slots: ");
             for (size_t i = 0; i < m_slots.size(); ++i)
                 reply += (i ? ", " : "") + m_slots[i].name + " " + FormatSaveTime(m_slots[i].modified);
             return reply;
         }},
        {"save", "[name]",
         [this, listed, hasValue](const Call& call) -> std::string {
             // What the window shows now, as a click on Refresh would.
             Refresh();
             const std::vector<std::string>& args = call.args;
             const std::string notPlaying = "Play the game to save or load it from here.";
             core::World* world = call.context.World();
             if (!CanPlay()) return notPlaying;
             if (args.size() > 2) return "usage: editor.saves save [name]";
             if (args.size() == 2) {
                 if (args[1].size() >= kNameCapacity) return "a slot name holds at most 63 bytes";
                 SetSaveName(args[1]);
             }
             // Without a name this saves under whatever the window's name field holds; a name
             // given here stays in that field afterwards.
             SaveGame(world);
             return m_status;
         }},
        {"load", "<slot>", loadWord(true)},
        {"delete", "<slot>", loadWord(false)},
        {"values", "",
         [this, listed, hasValue](const Call& call) -> std::string {
             // What the window shows now, as a click on Refresh would.
             Refresh();
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             if (m_valuesPath.empty()) return "No project open.";
             if (m_values.empty()) return "Nothing saved yet.";
             std::string reply;
             // Gives a reply such as "gold = 12.000, speed = 2.500".
             for (const ScriptValue& row : m_values) reply += (reply.empty() ? "" : ", ") + row.key + " = " + ValueText(row.value);
             return reply;
         }},
        {"set", "<key> <value>", setWord(true)},
        {"add", "<key> <value>", setWord(false)},
        {"remove", "<key>",
         [this, listed, hasValue](const Call& call) -> std::string {
             // What the window shows now, as a click on Refresh would.
             Refresh();
             if (m_valuesPath.empty()) return "No project open.";
             const std::vector<std::string>& args = call.args;
             if (args.size() < 2) return call.usage;
             // All the words after the verb form the key, so a key with spaces needs no quoting.
             const std::string key = Joined(args, 1, args.size());
             // An unlisted key stops here. This matters for an empty one, since ClearValues calls
             // RemoveValue with an empty key to drop everything.
             if (!hasValue(key)) return "no value " + key;
             return RemoveValue(key) ? "removed " + key : m_status;
         }},
        {"clear", "",
         [this, listed, hasValue](const Call& call) -> std::string {
             // What the window shows now, as a click on Refresh would.
             Refresh();
             if (m_valuesPath.empty()) return "No project open.";
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             if (m_values.empty()) return "Nothing saved yet.";
             // Unlike "delete", this acts on the first call without asking.
             return ClearValues() ? std::string("cleared") : m_status;
         }},
        {"status", "",
         [this, listed, hasValue](const Call& call) -> std::string {
             // What the window shows now, as a click on Refresh would.
             Refresh();
             const std::vector<std::string>& args = call.args;
             if (args.size() != 1) return call.usage;
             // Refresh does not touch m_status, so this still reports the outcome of the last
             // action.
             return m_status.empty() ? std::string("<no status>") : m_status;
         }},
    };
    table.help = "The Save Inspector window, as its buttons would: editor.saves list | save [name] | load <slot> | "
                 "delete <slot> (twice to delete) | values | set <key> <value> | add <key> <value> | remove <key> | clear | "
                 "status.";
    return {WindowVerbCommand(std::move(table))};
}

}  // namespace zorv::editor

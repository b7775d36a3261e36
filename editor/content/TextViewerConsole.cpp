// TextViewer: "editor.text", which types, moves the caret, finds, replaces and
// saves in the open viewer as its keys and buttons do.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "editor/content/TextViewer.h"
#include "platform/InputCodes.h"
#include "ui/Gui.h"

namespace zorv::editor {

using platform::KeyCode;

// Each verb is a lambda that holds this viewer's pointer, so the viewer must outlive the returned
// command. The verbs call the same methods as the keys and buttons, so clamping, dirty marking and
// save refusals apply to them too.
std::vector<EditorConsoleCommand> TextViewer::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Static, so the lambdas can use the texts without capturing them; this one comes first
    // because the next is built from it.
    static const std::string help =
        "Drive the open text viewer: editor.text type <text> | key <enter|backspace|delete|left|right|up|down|home|end> | "
        "cursor <line> <column> | find <text> | next | replace <text> | replaceall <text> | save | close | status.";
    // A word with the wrong count after it gets the help, as an unknown one does.
    static const std::string unknown = "editor.text: " + help;
    // Reports the result of the last search, turning the stored line, counted from 0, into one
    // counted from 1.
    auto found = [this] { return m_foundLine < 0 ? "editor.text: not found" : "found on line " + std::to_string(m_foundLine + 1); };
    auto type = [this](const Call& call) {
        // A fresh input holds only the text, with no Ctrl, so HandleInput inserts it at the caret
        // even while the find bar is shown.
        ui::GuiInput input;
        input.text = call.Typed();
        HandleInput(input);
        return StatusText();
    };
    auto key = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        // The verb itself is args[0], so one key name makes two words.
        if (args.size() != 2) return unknown;
        static constexpr std::pair<const char*, KeyCode> kKeys[] = {
            {"enter", KeyCode::Enter}, {"backspace", KeyCode::Backspace}, {"delete", KeyCode::Delete},
            {"left", KeyCode::Left},   {"right", KeyCode::Right},         {"up", KeyCode::Up},
            {"down", KeyCode::Down},   {"home", KeyCode::Home},           {"end", KeyCode::End}};
        const auto* chosen = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const auto& k) { return args[1] == k.first; });
        if (chosen == std::end(kKeys)) return "editor.text: unknown key '" + args[1] + "'";
        ui::GuiInput input;
        // Marks a single key as pressed, as a frame with one key press would.
        input.keyPressed[static_cast<int>(chosen->second)] = 1;
        HandleInput(input);
        return StatusText();
    };
    auto cursor = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 3) return unknown;
        char* end = nullptr;
        const unsigned long line = std::strtoul(args[1].c_str(), &end, 10);
        const long column = std::strtol(args[2].c_str(), nullptr, 10);
        // strtoul and strtol give 0 for a word without digits, so "cursor x 1" is refused here as
        // well as a zero.
        if (line < 1 || column < 1) return "editor.text: cursor takes a line and a column from 1";
        SetCursor(static_cast<uint32_t>(std::min<unsigned long>(line - 1, UINT32_MAX)),
                  static_cast<int32_t>(std::min<long>(column - 1, INT32_MAX)));
        return StatusText();
    };
    auto find = [this, found](const Call& call) {
        SetFindText(call.Typed());
        FindNext();
        return found();
    };
    auto next = [this, found](const Call&) {
        FindNext();
        return found();
    };
    // Acts on the line of the last successful find; without one only the replacement text is
    // stored, and the status comes back.
    auto replace = [this](const Call& call) {
        SetReplaceText(call.Typed());
        Replace();
        return StatusText();
    };
    // Looks for the text of the last find, as its own argument is the replacement; with no such
    // text it replies "replaced 0".
    auto replaceAll = [this](const Call& call) {
        SetReplaceText(call.Typed());
        return "replaced " + std::to_string(ReplaceAll());
    };
    // Save runs before either reply is built, so the cause read is the one it has just set.
    auto save = [this](const Call&) { return Save() ? "saved " + Path() : "editor.text: not saved: " + m_saveFailure; };
    auto close = [this](const Call&) { return RequestCloseReply(); };
    auto status = [this](const Call&) { return StatusText(); };
    // The verbs here are also spelled out in the help text above, so a new one belongs in both.
    AssetEditorVerbTable table{"editor.text",
                               help,
                               "editor.text: no text file is open",
                               {{"type", "<text>", type},
                                {"key", "<enter|backspace|delete|left|right|up|down|home|end>", key},
                                {"cursor", "<line> <column>", cursor},
                                {"find", "<text>", find},
                                {"next", "", next},
                                {"replace", "<text>", replace},
                                {"replaceall", "<text>", replaceAll},
                                {"save", "", save},
                                {"close", "", close},
                                {"status", "", status}},
                               {},
                               "status",
                               unknown};
    // Passed as a lambda so that whether a file is open can be asked later, not fixed when the
    // command is built.
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen(); })};
}

}  // namespace zorv::editor

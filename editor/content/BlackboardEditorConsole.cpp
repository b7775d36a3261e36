// BlackboardEditor: "editor.blackboard", which makes, opens, lists, adds,
// selects, sets, removes and saves keys as the window does.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/NumberParse.h"
#include "editor/content/BlackboardEditor.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/asseteditors/EditorUiMode.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/FixedBuffer.h"

namespace zorv::editor {

namespace {

// Gives a default value the form the console prints. Strings are quoted, so an empty one still
// shows as a pair of quotes. %g prints six significant digits: a Float of 1234567 shows as
// 1.23457e+06 while the key keeps its full value.
std::string ValueText(const BlackboardKey& key) {
    char text[200];
    switch (static_cast<BlackboardKeyType>(key.type)) {
        case BlackboardKeyType::Bool: return key.boolValue ? "true" : "false";
        case BlackboardKeyType::Int: return std::to_string(key.intValue);
        case BlackboardKeyType::Float: std::snprintf(text, sizeof(text), "%g", static_cast<double>(key.floatValue)); return text;
        case BlackboardKeyType::Vec3:
            std::snprintf(text, sizeof(text), "%g %g %g", static_cast<double>(key.vec3Value[0]),
                          static_cast<double>(key.vec3Value[1]), static_cast<double>(key.vec3Value[2]));
            return text;
        case BlackboardKeyType::String:
        case BlackboardKeyType::Object: return "\"" + std::string(key.stringValue) + "\"";
        default: return "-";
    }
}

// Accepts a word only when strtof used all of it, so "1.5x" is refused. The empty word needs its
// own test, because there the end pointer also equals the end of the text. The range is written as
// a negated "inside" test so that NaN, for which both comparisons are false, is refused along with
// the infinities. `out` changes only on success.
bool ParseBlackboardFloat(const std::string& word, float& out) {
    char* end = nullptr;
    const float value = std::strtof(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size() || !(value > -1e30f && value < 1e30f)) return false;
    out = value;
    return true;
}

// The console's text for a default value; false when it does not fit the type.
bool SetValue(BlackboardKey& key, const std::vector<std::string>& words) {
    // Puts the words together again, so a string value may span several of them; Vec3 reads the
    // separate words instead.
    const std::string joined = JoinConsoleWords(words);
    switch (static_cast<BlackboardKeyType>(key.type)) {
        case BlackboardKeyType::Bool:
            // Just these two spellings count; "True" or "1" is refused.
            if (joined != "true" && joined != "false") return false;
            key.boolValue = joined == "true";
            return true;
        case BlackboardKeyType::Int: {
            // Read as an integer: through a float, 16777217 would come back as 16777216.
            const std::optional<int32_t> value = core::ParseWhole<int32_t>(joined);
            if (!value) return false;
            key.intValue = *value;
            return true;
        }
        case BlackboardKeyType::Float: return ParseBlackboardFloat(joined, key.floatValue);
        case BlackboardKeyType::Vec3: {
            // Parsed into a local first, so "1 2 x" leaves the stored vector whole instead of
            // changing two of its numbers.
            float v[3];
            if (words.size() != 3 || !ParseBlackboardFloat(words[0], v[0]) || !ParseBlackboardFloat(words[1], v[1]) || !ParseBlackboardFloat(words[2], v[2]))
                return false;
            std::copy(v, v + 3, key.vec3Value);
            return true;
        }
        case BlackboardKeyType::String:
        // Any text is accepted here, with no misfit test as in ReadKey; the reply of `set` prints
        // the value from the key, so it shows what was stored.
        case BlackboardKeyType::Object: CopyToFixedBuffer(key.stringValue, joined); return true;
        // A key of an unknown type has no value to set.
        default: return false;
    }
}

}  // namespace

// Builds the table of verbs. The handlers capture `this`, so the returned command must not be
// called after the editor is gone.
EditorConsoleCommand BlackboardEditor::ConsoleCommand() {
    using Call = AssetEditorVerbCall;
    // One maker for two verbs: open(true) serves "new" with an empty path, open(false) serves
    // "open". `fresh` is captured by value because the handler runs long after this call has
    // returned.
    auto open = [this](bool fresh) {
        return [this, fresh](const Call& call) -> std::string {
            const std::vector<std::string>& args = call.args;
            // args[0] is the verb itself, so a file makes at least two words.
            if (!fresh && args.size() < 2) return "usage: editor.blackboard open <file>";
            const std::string path = fresh ? std::string() : call.Rest();
            (void)Open(call.context, path, false);
            const bool bound = Path() == path;
            // When the path did not take hold, the screen's reason stands in for it, if there is
            // one.
            const std::string what = bound || NotOpenedReason().empty() ? path : NotOpenedReason();
            return (bound ? "opened " : "not opened: ") + (path.empty() ? std::string("(new)") : what) + "; " + std::to_string(m_document.keys.size()) +
                   " keys";
        };
    };
    auto list = [this](const Call&) {
        std::string list = std::to_string(m_document.keys.size()) + " keys:";
        // The listing stops after 32 keys. With 40 keys the reply still opens with "40 keys:" and
        // ends in " ..." to show that some are left out.
        for (size_t i = 0; i < m_document.keys.size() && i < 32; ++i)
            list += " [" + std::string(BlackboardKeyTypeName(m_document.keys[i].type)) + "] " + m_document.keys[i].name + " = " + ValueText(m_document.keys[i]) + ";";
        if (m_document.keys.size() > 32) list += " ...";
        return list;
    };
    auto add = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() < 3) return "usage: editor.blackboard add <type> <name>";
        // The match is exact, capitals included. The position found becomes the type code, so the
        // name table must stay in the order of the enum: "Float" is found at 2, which is
        // BlackboardKeyType::Float.
        const auto* found = std::find(std::begin(kBlackboardKeyTypeNames), std::end(kBlackboardKeyTypeNames), args[1]);
        if (found == std::end(kBlackboardKeyTypeNames)) return "no key type " + args[1];
        if (!AddKey(call.Rest(2), static_cast<uint8_t>(found - std::begin(kBlackboardKeyTypeNames)))) return "not added";
        // The name is taken from the stored key, so a long one is shown as it was cut.
        return "added [" + args[1] + "] " + m_document.keys.back().name;
    };
    auto select = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        // Digits only and at most six of them, so the stoi below can neither throw nor overflow;
        // 999999 is the largest index it sees.
        if (args.size() != 2 || args[1].empty() || args[1].size() > 6 || args[1].find_first_not_of("0123456789") != std::string::npos)
            return "usage: editor.blackboard select <index>";
        // SelectKey turns an index past the end into -1. With three keys, "select 3" therefore
        // drops the current selection and answers "no key 3".
        SelectKey(std::stoi(args[1]));
        return m_selected < 0 ? "no key " + args[1] : "selected " + std::string(m_document.keys[static_cast<size_t>(m_selected)].name);
    };
    auto set = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (m_selected < 0) return "no key selected";
        BlackboardKey& key = m_document.keys[static_cast<size_t>(m_selected)];
        // The braces make a vector of the words after the verb. A refused value returns before
        // MarkDirty, so a typing mistake does not make the document count as changed.
        if (args.size() < 2 || !SetValue(key, {args.begin() + 1, args.end()}))
            return "not a " + std::string(BlackboardKeyTypeName(key.type)) + " value";
        MarkDirty();
        return "set " + std::string(key.name) + " = " + ValueText(key);
    };
    auto remove = [this](const Call&) {
        return RemoveSelected() ? "removed; " + std::to_string(m_document.keys.size()) + " keys" : std::string("nothing selected");
    };
    auto close = [this](const Call& call) {
        const std::string reply = RequestCloseReply();
        // The close may not have happened yet, so the level view comes back only when the editor
        // is really shut.
        if (!IsOpen()) call.context.AssetEditors().uiMode = static_cast<uint8_t>(EditorUiMode::Level);
        return reply;
    };
    // The shared save verb, with its usage text set to show that the file is optional.
    AssetEditorVerb save = SaveVerb();
    save.usage = "[file]";
    return VerbCommand({"editor.blackboard",
                        "The blackboard editor: editor.blackboard new | open <file> | keys | add <type> <name> | select <index> | "
                        "set <value> | remove | save [file] | close.",
                        "no blackboard open",
                        {{"new", "", open(true), true},
                         {"open", "<file>", open(false), true},
                         {"keys", "", list},
                         {"add", "<type> <name>", add},
                         {"select", "<index>", select},
                         {"set", "<value>", set},
                         {"remove", "", remove},
                         std::move(save),
                         {"close", "", close}}});
}

}  // namespace zorv::editor

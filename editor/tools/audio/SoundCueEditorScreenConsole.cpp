// SoundCueEditorScreen: "editor.soundcue", the shared graph words and the cue's own.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/tools/audio/SoundCueEditorScreen.h"

namespace zorv::editor {

using audio::SoundCueNode;
using audio::SoundCueNodeKind;

namespace {

// "set <field> <value>" on `node`: false when the node's kind has no such field or the value does not fit it.
bool SetField(SoundCueNode& node, const std::string& field, const std::string& value) {
    float number = 0.0f;
    // Clamping does not remove NaN, so values that are not finite are ruled out before the numeric
    // fields are reached.
    const bool isNumber = ParseConsoleFloat(value, number) && std::isfinite(number);
    const bool player = node.kind == SoundCueNodeKind::WavPlayer;
    if (field == "clip" && player) {
        // The limits of 255 here and 63 for param equal the text buffers of DrawProperties less
        // their terminator, so text set from the console appears whole in the properties column.
        node.clip = value.substr(0, 255);
    } else if (field == "volume" && player && isNumber) {
        // Numbers outside the slider's range are pulled in, not refused: "set volume 5" stores 2.
        node.volume = std::clamp(number, 0.0f, 2.0f);
    } else if (field == "pitch" && player && isNumber) {
        node.pitch = std::clamp(number, 0.5f, 2.0f);
    } else if ((field == "spatial" || field == "loop") && player && (value == "on" || value == "off")) {
        (field == "spatial" ? node.spatial : node.loop) = value == "on";
    } else if (field == "att" && node.kind == SoundCueNodeKind::Attenuation && isNumber) {
        node.att = std::clamp(number, 0.0f, 1.0f);
    } else if (field == "param" && (node.kind == SoundCueNodeKind::Switch || node.kind == SoundCueNodeKind::DistanceCrossfade)) {
        node.param = value.substr(0, 63);
    } else {
        // A field of another kind, text where a number is needed and a switch word other than on
        // or off all end here, with the node untouched.
        return false;
    }
    return true;
}

}  // namespace

// Each command works on the screen's own model and selection through a captured this, so the
// screen must outlive the returned commands. A call that does not fit the open graph or the
// selection gets its answer from UnfitReply.
std::vector<EditorConsoleCommand> SoundCueEditorScreen::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    auto add = [this](const Call& call) -> std::string {
        if (call.args.size() < 2) return UnfitReply(call);
        // The name is taken from the rest of the line, not from one word, because palette names
        // such as "Wav Player" contain a space.
        const std::string name = call.Rest();
        const std::optional<SoundCueNodeKind> kind = PaletteKindNamed(name);
        return kind ? "added node " + std::to_string(AddPaletteNode(*kind)) : "no node kind " + name;
    };
    auto set = [this](const Call& call) -> std::string {
        SoundCueNode* node = SelectedGraphNode();
        if (!node || call.args.size() < 3) return UnfitReply(call);
        const std::string& field = call.args[1];
        // Skips the verb and the field and keeps everything after them, so a clip path with spaces
        // stays in one piece.
        const std::string value = call.Rest(2);
        if (!SetField(*node, field, value))
            return "a " + std::string(audio::SoundCueNodeKindName(node->kind)) + " has no field " + field + " taking " + value;
        // Reached only when SetField has stored something; a refused value does not mark the cue
        // as changed.
        MarkDirty();
        return "set " + field;
    };
    auto child = [this](const Call& call) -> std::string {
        SoundCueNode* node = SelectedGraphNode();
        uint32_t id = 0;
        if (!node || (call.args.size() != 2 && call.args.size() != 3) || !ParseConsoleId(call.args[1], id, kConsoleIdAnyLength))
            return UnfitReply(call);
        // The weight is optional: "child 5" links node 5 with weight 1, and "child 5 0.5" with
        // weight 0.5. A weight that does not parse or is not finite returns before the list is
        // touched.
        float weight = 1.0f;
        if (call.args.size() == 3 && (!ParseConsoleFloat(call.args[2], weight) || !std::isfinite(weight))) return call.usage;
        node->children.push_back({id, weight});
        MarkDirty();
        // Checked after the link is in the list, so a loop closed by this very link is found. The
        // link is kept and the reply only reports the loop; 0 means there is none.
        const uint32_t loop = m_model.LoopNode();
        return "child " + call.args[1] + " of " + std::to_string(node->id) +
               (loop ? "; node " + std::to_string(loop) + " now leads back to itself" : std::string());
    };
    auto unchild = [this](const Call& call) -> std::string {
        SoundCueNode* node = SelectedGraphNode();
        uint32_t index = 0;
        if (!node || call.args.size() != 2 || !ParseConsoleId(call.args[1], index, kConsoleIdAnyLength)) return UnfitReply(call);
        // The index counts from 0 and is unsigned, so the upper bound is the only check needed:
        // with two children, 0 and 1 are accepted and 2 is refused.
        if (index >= node->children.size()) return "no child " + call.args[1];
        node->children.erase(node->children.begin() + index);
        MarkDirty();
        return "removed child " + call.args[1];
    };
    auto search = [this](const Call& call) -> std::string {
        const std::string text = call.Rest();
        // Clearing the whole buffer first removes the tail of a longer earlier search and leaves a
        // zero after the copied text, which PaletteRows depends on. With no text the search is
        // empty and all seven names are listed.
        m_paletteSearch.fill('\0');
        std::memcpy(m_paletteSearch.data(), text.data(), std::min(text.size(), m_paletteSearch.size() - 1));
        std::string rows;
        for (const std::string& row : PaletteRows()) rows += (rows.empty() ? "" : ", ") + row;
        return rows.empty() ? std::string("(no rows)") : rows;
    };
    // These verbs are each moved once into the table below, in between the cue's own, so shared
    // must not be read afterwards.
    GraphVerbs shared = SharedGraphVerbs();
    return {GraphVerbCommand(
        {"editor.soundcue",
         "Make and save a sound cue as the Sound Cue editor does: editor.soundcue open|add|select|set|child|output|save|close.",
         "",
         {std::move(shared.open),
          {"add", "<kind>", add},
          std::move(shared.select),
          {"set", "clip|volume|pitch|spatial|loop|att|param <value>", set},
          {"child", "<id> [weight]", child},
          {"unchild", "<index>", unchild},
          std::move(shared.output),
          std::move(shared.move),
          {"search", "[text]", search},
          std::move(shared.show),
          std::move(shared.save),
          std::move(shared.close)},
         {"open", "save", "set clip"}})};
}

}  // namespace zorv::editor

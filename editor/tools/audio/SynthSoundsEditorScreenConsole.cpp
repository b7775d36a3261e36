// SynthSoundsEditorScreen: "editor.synth", the shared graph words and the graph's own.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/tools/audio/SynthSoundsEditorScreen.h"

namespace zorv::editor {

using audio::SynthSoundNode;
using audio::SynthSoundNodeKind;

// The commands capture this and act on the selected node, so they share the selection with the
// canvas and need the screen to outlive them. Like the buttons, they change the graph in memory;
// writing it out is left to the shared save verb.
std::vector<EditorConsoleCommand> SynthSoundsEditorScreen::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    auto add = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return UnfitReply(call);
        const std::optional<SynthSoundNodeKind> kind = PaletteKindNamed(call.args[1]);
        return kind ? "added node " + std::to_string(AddPaletteNode(*kind)) : "no node kind " + call.args[1];
    };
    auto set = [this](const Call& call) -> std::string {
        SynthSoundNode* node = SelectedGraphNode();
        if (!node || call.args.size() != 3) return UnfitReply(call);
        float value = 0.0f;
        // One parse serves all fields, ids included, so NaN and infinity are turned away before
        // any clamp or integer cast.
        if (!ParseConsoleFloat(call.args[2], value) || !std::isfinite(value)) return call.usage;
        const std::string& field = call.args[1];
        if (field == "inA" || field == "inB") {
            // 2147483520 is the largest float below 2^31, so the cast cannot overflow int32_t. The
            // lower bound of -1 is enough to cut the input, and fractions are dropped: 3.7 becomes
            // id 3. SetInput marks the change, hence the return before MarkDirty below.
            SetInput(*node, field == "inB", static_cast<int32_t>(std::clamp(value, -1.0f, 2147483520.0f)));
            // Replies with the stored id and not the typed one: "set inA -5" answers "inA 0".
            return field + " " + std::to_string(field == "inA" ? node->inA : node->inB);
        }
        if (field == "a") node->a = value;
        else if (field == "b") node->b = value;
        else if (field == "sustain" && node->kind == SynthSoundNodeKind::ADSR) node->susR = std::clamp(value, 0.0f, 1.0f);
        else if (field == "release" && node->kind == SynthSoundNodeKind::ADSR) node->relS = std::clamp(value, 0.0f, 5.0f);
        else return "a " + std::string(audio::SynthSoundNodeKindName(node->kind)) + " has no field " + field;
        MarkDirty();
        return "set " + field;
    };
    auto remove = [this](const Call& call) -> std::string {
        const SynthSoundNode* node = SelectedGraphNode();
        if (!node || call.args.size() != 1) return UnfitReply(call);
        // The id is copied first, since node must not be read once the selected node has been
        // removed.
        const uint32_t deleted = node->id;
        DeleteSelectedNode();
        return "deleted " + std::to_string(deleted);
    };
    auto render = [this](const Call& call) {
        return call.args.size() == 1 ? std::to_string(RenderOneSecond()) + " samples" : UnfitReply(call);
    };
    // Each shared verb is moved into the table once and is not to be used after that.
    GraphVerbs shared = SharedGraphVerbs();
    return {GraphVerbCommand(
        {"editor.synth",
         "Make, render and save a SynthSounds graph as its editor does: editor.synth open|add|select|set|output|delete|render|save|close.",
         "",
         {std::move(shared.open),
          {"add", "<kind>", add},
          std::move(shared.select),
          {"set", "a|b|sustain|release|inA|inB <value>", set},
          std::move(shared.output),
          {"delete", "", remove},
          std::move(shared.move),
          {"render", "", render},
          std::move(shared.show),
          std::move(shared.save),
          std::move(shared.close)},
         {"open", "save"}})};
}

}  // namespace zorv::editor

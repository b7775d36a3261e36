// SequencerScreen: "editor.sequencer", which makes, edits, previews and saves
// a level sequence as the screen does.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/Log.h"
#include "editor/shell/registry/ConsolePath.h"
#include "editor/shell/registry/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/tools/sequencer/SequencerScreen.h"

namespace zorv::editor {

using gameplay::SequenceTrack;

namespace {

// Accepts whole numbers from -1, which stands for "none", to 2.0e9, which is below the int32_t
// maximum of 2147483647, so the cast is defined. "2" and "-1" pass, while "1.5" and "-2" are
// refused. NaN fails the comparison with its own floor, and infinity fails the upper limit.
bool ParseIndex(const std::string& word, int32_t& out) {
    float f = 0.0f;
    if (!ParseConsoleFloat(word, f) || f != std::floor(f) || f < -1.0f || f > 2.0e9f) return false;
    out = static_cast<int32_t>(f);
    return true;
}

}  // namespace

// Changes one field of the selection. Name, target, enabled and prop belong to the track and need
// no selected entry; the other fields go to the selected key or section. A branch is taken only
// when the field, the track's kind and the form of the value all fit. Refusals return early, so
// MarkDirty at the end is reached only after a value was stored.
std::string SequencerScreen::SetField(const std::string& field, const std::string& value) {
    SequenceTrack* track = m_document.Track(m_selectedTrack);
    if (!track) return "editor.sequencer: select a track first";
    // The cut at 63 characters matches the 64 byte fields of the properties column, so a name set
    // here fits there too.
    if (field == "name" || field == "target") {
        (field == "name" ? track->name : track->target) = value.substr(0, 63);
    } else if (field == "enabled" && (value == "on" || value == "off")) {
        track->enabled = value == "on";
    } else if (field == "prop" && track->kind == 1) {
        track->propertyPath = value.substr(0, 63);
    } else {
        const size_t count = SequenceDocument::ItemCount(*track);
        if (m_selectedItem < 0 || static_cast<size_t>(m_selectedItem) >= count) return "editor.sequencer: select a key or section first";
        const size_t j = static_cast<size_t>(m_selectedItem);
        // The value as numbers, when every word is one.
        std::vector<float> numbers;
        std::vector<std::string> words;
        for (size_t from = 0; from < value.size();) {
            // find gives npos when no space is left, and the min turns that into the end of the
            // text, so the last word is handled like the others. Repeated spaces give empty
            // pieces, which are skipped: "1  2 3" yields the words 1, 2 and 3.
            const size_t space = std::min(value.find(' ', from), value.size());
            if (space > from) words.push_back(value.substr(from, space - from));
            from = space + 1;
        }
        for (const std::string& word : words) {
            float number = 0.0f;
            if (!ParseConsoleFloat(word, number)) {
                // One word that is not a number empties the list, so "1 x 3" counts as no numbers
                // at all and cannot pass as a position with a part missing. Text fields use
                // `value` itself and are not affected.
                numbers.clear();
                break;
            }
            numbers.push_back(number);
        }
        const bool one = numbers.size() == 1, three = numbers.size() == 3;
        if (field == "time" && one && SequenceDocument::IsKeyKind(track->kind)) {
            SequenceDocument::KeyTime(*track, j) = numbers[0];
        } else if (field == "pos" && three && track->kind == 0) {
            track->transformKeys[j].position = {numbers[0], numbers[1], numbers[2]};
        } else if (field == "scale" && three && track->kind == 0) {
            track->transformKeys[j].scale = {numbers[0], numbers[1], numbers[2]};
        } else if (field == "value" && one && track->kind == 1) {
            track->propertyKeys[j].value = numbers[0];
        } else if (field == "event" && track->kind == 3) {
            track->eventKeys[j].name = value.substr(0, 63);
        } else if ((field == "start" || field == "end") && one && SequenceDocument::IsSectionKind(track->kind)) {
            // IsSectionKind has already ruled out key tracks, so after kinds 2 and 4 the last
            // branch serves the subsequences. `edge` is a reference, and the assignment below
            // writes into the section itself.
            float& edge = track->kind == 2   ? (field == "start" ? track->audioSections[j].start : track->audioSections[j].end)
                          : track->kind == 4 ? (field == "start" ? track->cameraCuts[j].start : track->cameraCuts[j].end)
                                             : (field == "start" ? track->subsequences[j].start : track->subsequences[j].end);
            edge = numbers[0];
        } else if (field == "volume" && one && track->kind == 2) {
            // The same range as the Volume slider in the properties column.
            track->audioSections[j].volume = std::clamp(numbers[0], 0.0f, 1.0f);
        } else if (field == "clip" && track->kind == 2) {
            track->audioSections[j].clip = value.substr(0, 255);
        } else if (field == "camera" && track->kind == 4) {
            track->cameraCuts[j].camera = value.substr(0, 63);
        } else if (field == "timescale" && one && track->kind == 5) {
            track->subsequences[j].timeScale = numbers[0];
        } else if (field == "path" && track->kind == 5) {
            track->subsequences[j].path = value.substr(0, 255);
        } else {
            // Also reached when the field exists but the value has the wrong form, such as "pos"
            // with two numbers, which is why the reply repeats the value.
            return std::string("editor.sequencer: a ") + gameplay::SequenceTrackTypeName(track->kind) + " track has no field " + field +
                   " taking " + value;
        }
    }
    MarkDirty();
    return "set " + field;
}

// Builds the handlers first and the table that names them last. The handlers capture `this`, so
// the returned command may only be run while this screen exists. In the handlers args[0] is the
// verb itself, so a size of 1 means nothing was typed after it.
std::vector<EditorConsoleCommand> SequencerScreen::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // Paths typed at the console stay inside the project folder; empty when refused, with `reply` saying why.
    auto projectPath = [](const Call& call, std::string& reply) {
        const std::string typed = call.Rest();
        // No path typed is not a refusal: the result is empty and `reply` stays untouched. Callers
        // therefore have to look at `reply`, not at the path, to tell the two apart.
        if (typed.empty()) return typed;
        std::string path = ConsoleProjectPath(typed);
        if (const std::string why = ConsolePathRefusal(path); !why.empty()) {
            core::Log<"Editor">(core::LogLevel::Warning, "Level Sequence: path '{}' refused: {}", typed, why);
            reply = "editor.sequencer: refused '" + typed + "': " + why;
        }
        return path;
    };
    // Makes the handlers of both "open" and "new". With `fresh` the path is left empty and any
    // extra word gets the usage text back.
    auto open = [this, projectPath](bool fresh) {
        return [this, projectPath, fresh](const Call& call) -> std::string {
            std::string refused;
            const std::string path = fresh ? std::string() : projectPath(call, refused);
            if (!refused.empty()) return refused;
            if (fresh && call.args.size() != 1) return call.usage;
            // Set here because a console line can open the screen before it has been drawn with a
            // context, and the preview needs a world to tick in.
            m_world = call.context.World();
            (void)Open(call.context, path, false);
            // The result of Open is dropped, so this reason is what tells a failure from a
            // success.
            if (!NotOpenedReason().empty()) return "not opened: " + NotOpenedReason();
            return "opened " + (Path().empty() ? std::string("(unsaved)") : Path()) + " (" + Describe() + ")";
        };
    };
    // A word with one number after it.
    auto numeric = [](const Call& call, float& number) { return call.args.size() == 2 && ParseConsoleFloat(call.args[1], number); };
    // The word must equal a type name exactly, including case. The loop runs over kinds 0 to 5,
    // like the buttons of the track list, and the reply gives the new track's index.
    auto addTrack = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        for (uint8_t kind = 0; kind < 6; ++kind)
            if (call.args[1] == gameplay::SequenceTrackTypeName(kind)) return "added track " + std::to_string(AddTrack(kind));
        return "editor.sequencer: no track kind " + call.args[1];
    };
    auto deleteTrack = [this](const Call& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        int32_t index = -1;
        // ParseIndex lets -1 through, but no track has that index, so DeleteTrack refuses it and
        // the same reply covers both cases.
        if (!ParseIndex(call.args[1], index) || !DeleteTrack(index)) return "editor.sequencer: no track " + call.args[1];
        return "deleted track " + call.args[1] + " (" + Describe() + ")";
    };
    auto select = [this](const Call& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        if (args.size() != 2 && args.size() != 3) return call.usage;
        // A missing item word leaves -1, so "select 1" takes the track without an entry and
        // "select -1" clears the selection.
        int32_t track = -1, item = -1;
        if (!ParseIndex(args[1], track) || (args.size() == 3 && !ParseIndex(args[2], item)) || !Select(track, item))
            return "editor.sequencer: nothing to select at " + call.Rest();
        return "selected " + std::to_string(m_selectedTrack) + "/" + std::to_string(m_selectedItem);
    };
    auto addKey = [this, numeric](const Call& call) -> std::string {
        float number = 0.0f;
        if (!numeric(call, number)) return call.usage;
        const int32_t item = AddItemAt(m_selectedTrack, number);
        if (item < 0) return "editor.sequencer: select a track first";
        // AddItemAt leaves the selection alone. The new entry is selected here so that a following
        // "set" or "delkey" acts on it.
        m_selectedItem = item;
        return "added item " + std::to_string(item) + " to track " + std::to_string(m_selectedTrack);
    };
    auto deleteKey = [this](const Call& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        return DeleteSelectedItem() ? "deleted" : "editor.sequencer: nothing selected";
    };
    auto set = [this](const Call& call) -> std::string {
        if (call.args.size() < 3) return call.usage;
        // Everything after the field name is passed as one text, so names and paths may contain
        // spaces and "pos" can take three numbers.
        return SetField(call.args[1], call.Rest(2));
    };
    auto duration = [this, numeric](const Call& call) -> std::string {
        float number = 0.0f;
        if (!numeric(call, number)) return call.usage;
        SetDuration(number);
        // Read back from the sequence, because the document may have held the number to its
        // bounds. The pointer is used without a test, relying on the condition given with the
        // command at the end.
        return "duration " + std::to_string(m_document.Sequence()->duration);
    };
    auto fps = [this, numeric](const Call& call) -> std::string {
        float number = 0.0f;
        if (!numeric(call, number)) return call.usage;
        SetFps(number);
        return "fps " + std::to_string(m_document.Sequence()->fps);
    };
    auto zoom = [this, numeric](const Call& call) -> std::string {
        float number = 0.0f;
        if (!numeric(call, number)) return call.usage;
        m_pixelsPerSecond = std::clamp(number, 10.0f, 400.0f);
        return "zoom " + std::to_string(m_pixelsPerSecond);
    };
    // The preview's transport words answer with the state they leave; `move` says whether the line's words fit.
    auto transport = [this](std::function<bool(const Call&)> move) {
        return [this, move = std::move(move)](const Call& call) { return move(call) ? Describe() : call.usage; };
    };
    // Wraps an action without arguments as such a `move`: any extra word refuses the line before
    // the action runs.
    auto alone = [](std::function<void()> run) {
        return [run = std::move(run)](const Call& call) {
            if (call.args.size() != 1) return false;
            run();
            return true;
        };
    };
    auto state = [this](const Call& call) { return call.args.size() == 1 ? Describe() : call.usage; };
    // A refused path is answered before a closed sequencer.
    auto save = [this, projectPath](const Call& call) -> std::string {
        std::string refused;
        const std::string path = projectPath(call, refused);
        if (!refused.empty()) return refused;
        // Tested inside the handler, after the path, to keep that order of replies.
        if (!IsOpen() || !m_document.Sequence()) return "the sequencer is not open";
        // An empty path is handed on when none was typed. Path() is read after the save, so the
        // reply names the path the screen then holds.
        return SaveToFile(path) ? "saved " + Path() : std::string("not saved");
    };
    AssetEditorVerb close = CloseVerb();
    // Only the handler of the base class's close verb is replaced; its other fields stay as
    // CloseVerb set them.
    close.run = [this](const Call& call) { return call.args.size() == 1 ? RequestCloseReply() : call.usage; };
    // The kind names in the usage of "addtrack" are written out, while its handler compares with
    // SequenceTrackTypeName, so a new or renamed kind has to be changed in both places.
    AssetEditorVerbTable table{
        "editor.sequencer",
        "Make, preview and save a level sequence as the Sequencer does: editor.sequencer open|addtrack|select|addkey|set|play|save|close.",
        "the sequencer is not open",
        {{"open", "[path]", open(false), true},
         {"new", "", open(true), true},
         {"addtrack", "<Transform|Property|Audio|Event|CameraCut|Subsequence>", addTrack},
         {"deltrack", "<track>", deleteTrack},
         {"select", "<track> [item]", select},
         {"addkey", "<seconds>", addKey},
         {"delkey", "", deleteKey},
         {"set", "<field> <value>", set},
         {"duration", "<s>", duration},
         {"fps", "<n>", fps},
         {"play", "", transport(alone([this] { m_preview.playing = true; }))},
         {"pause", "", transport(alone([this] { m_preview.playing = false; }))},
         {"stop", "", transport(alone([this] {
              m_preview.playing = false;
              m_preview.time = 0.0f;
              m_preview.ResetPlaybackState();
          }))},
         {"loop", "on|off", transport([this](const Call& call) {
              if (call.args.size() != 2 || (call.args[1] != "on" && call.args[1] != "off")) return false;
              m_preview.loop = call.args[1] == "on";
              return true;
          })},
         {"step", "<frames>", transport([this, numeric](const Call& call) {
              float number = 0.0f;
              // The limit of a million keeps the cast to int in range. A fraction is dropped, so
              // 2.7 steps two frames, and a negative number gives a negative step.
              if (!numeric(call, number) || std::fabs(number) > 1.0e6f) return false;
              m_preview.StepFrames(static_cast<int>(number));
              return true;
          })},
         {"scrub", "<seconds>", transport([this, numeric](const Call& call) {
              float number = 0.0f;
              if (!numeric(call, number)) return false;
              m_preview.Seek(number);
              return true;
          })},
         {"zoom", "<px/s>", zoom},
         {"state", "", state},
         {"save", "[path]", save, true},
         std::move(close)},
        {}};
    // The table is moved, as it is not needed here again. The condition asks for an open screen
    // that also holds a sequence, which "duration" and "fps" count on when they read the sequence
    // back.
    return {AssetEditorVerbCommand(std::move(table), [this] { return IsOpen() && m_document.Sequence(); })};
}

}  // namespace zorv::editor

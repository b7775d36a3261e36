/*
 * Records, replays and stores per-frame Transform snapshots, all around one shared take: frames,
 * the scrub position and the recording and playing flags. Update drives Tick, which advances the
 * clock and captures; Draw handles the buttons and also moves playback, one captured frame per
 * drawn frame whatever the recorded times say. The console command calls the same methods as the
 * buttons. Files pass through JSON helpers that build a complete result before the current take is
 * replaced.
 */
#include "editor/world/TakeRecorder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/NumberParse.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/world/TakeSequenceExport.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using nlohmann::json;
using core::LogLevel;

// A take is at most kMaxFrames frames; a file from elsewhere may still list
// huge frames, so the whole document and the entries it may hold are bounded.
// The parsed document takes several times its size, so the file is held to
// the 64 MiB of every other editor document.
constexpr uint64_t kMaxTakeBytes = 64ull << 20;
// Counts entries over all frames together, not per frame: a take of 3600 frames has room for 277
// entities in each (997,200 entries), while 278 would make 1,000,800.
constexpr size_t kMaxTakeEntries = 1'000'000;
// A frame of entries of a few short arrays: sixteen values an entry.
constexpr core::DocumentBounds kTakeDocumentBounds{.maxBytes = kMaxTakeBytes, .maxDepth = 8,
                                                   .maxValues = kMaxTakeEntries * 16 + TakeRecorder::kMaxFrames * 4 + 16};

const std::vector<platform::FileDialogFilter>& TakeFilters() {
    static const std::vector<platform::FileDialogFilter> filters{{"Take", "*.take;*.json"}, {"All Files", "*.*"}};
    return filters;
}

json Numbers(std::initializer_list<float> values) {
    json out = json::array();
    for (float v : values) out.push_back(core::FloatToJson(v));
    return out;
}

// `count` finite numbers of an array into `out`; anything else keeps the default.
template <size_t N>
bool ReadNumbers(const json& entry, const char* key, float (&out)[N], std::string& why) {
    // A missing key and an array of the wrong length both keep the caller's default and succeed; a
    // value that is no array, or an element that cannot be read, refuses the entry. So "pos" with
    // two numbers leaves the position at its default, but "pos" as a string fails the load.
    const json* value = core::JsonMember(entry, key);
    if (!value) return true;
    if (!value->is_array()) {
        why = std::string("\"") + key + "\" is not an array";
        return false;
    }
    if (value->size() != N) return true;  // the documented default
    // Read into a local array first, so a bad last element does not leave `out` half overwritten.
    float read[N];
    for (size_t i = 0; i < N; ++i) {
        if (!core::ReadJsonNumberValue((*value)[i], key, read[i], &why)) return false;
    }
    std::copy(read, read + N, out);
    return true;
}

bool ReadEntry(const json& entry, EntityID& id, Transform& t, std::string& why) {
    if (!entry.is_object()) {
        why = "an entry is not an object";
        return false;
    }
    uint32_t index = 0, generation = 0;
    if (!core::ReadJsonInteger(entry, "id", index, &why) || !core::ReadJsonInteger(entry, "gen", generation, &why)) return false;
    // These defaults stand for keys the entry lacks: the origin, the identity rotation in x, y, z,
    // w order, and unit scale.
    float pos[3] = {0, 0, 0}, rot[4] = {0, 0, 0, 1}, scl[3] = {1, 1, 1};
    if (!ReadNumbers(entry, "pos", pos, why) || !ReadNumbers(entry, "rot", rot, why) || !ReadNumbers(entry, "scl", scl, why)) return false;
    id = EntityID(index, generation);
    t.position = {pos[0], pos[1], pos[2]};
    // The file keeps w last, as TakeDocument writes it, while glm takes it first; both places must
    // change together.
    t.rotation = glm::quat(rot[3], rot[0], rot[1], rot[2]);
    t.scale = {scl[0], scl[1], scl[2]};
    return true;
}

// The whole document into `out`, or false with the reason and `out` untouched.
bool ReadTake(const json& root, std::vector<TakeFrame>& out, std::string& why) {
    const json* frames = core::JsonMember(root, "frames");
    if (!frames || !frames->is_array()) {
        why = "not a take (no \"frames\" array)";
        return false;
    }
    // Checked before the reserve below, so the file's frame count cannot ask for more than
    // kMaxFrames elements. Exactly 3600 frames pass, 3601 are refused.
    if (frames->size() > TakeRecorder::kMaxFrames) {
        why = "more than " + std::to_string(TakeRecorder::kMaxFrames) + " frames";
        return false;
    }
    std::vector<TakeFrame> read;
    read.reserve(frames->size());
    size_t entries = 0;
    for (const json& element : *frames) {
        if (!element.is_object()) {
            why = "a frame is not an object";
            return false;
        }
        TakeFrame frame;
        if (!core::ReadJsonNumber(element, "t", frame.t, &why)) return false;
        // A frame without "entries" is accepted and stays in the take with no entities, so the
        // frame numbering is kept.
        if (const json* list = core::JsonMember(element, "entries")) {
            if (!list->is_array()) {
                why = "\"entries\" is not an array";
                return false;
            }
            // The running total is tested before the vectors are resized, so a frame over the
            // limit is refused before memory is taken for it.
            entries += list->size();
            if (entries > kMaxTakeEntries) {
                why = "more than " + std::to_string(kMaxTakeEntries) + " entries";
                return false;
            }
            // Both vectors get the same length and are filled by the same index, which keeps each
            // entity paired with its transform.
            frame.entities.resize(list->size());
            frame.transforms.resize(list->size());
            for (size_t i = 0; i < list->size(); ++i) {
                if (!ReadEntry((*list)[i], frame.entities[i], frame.transforms[i], why)) return false;
            }
        }
        read.push_back(std::move(frame));
    }
    out = std::move(read);
    return true;
}

json TakeDocument(const std::vector<TakeFrame>& frames) {
    json list = json::array();
    for (const TakeFrame& frame : frames) {
        json entries = json::array();
        // Writes only complete pairs, should the two vectors ever differ in length.
        const size_t n = std::min(frame.entities.size(), frame.transforms.size());
        for (size_t i = 0; i < n; ++i) {
            const Transform& t = frame.transforms[i];
            entries.push_back({{"id", frame.entities[i].index},
                               {"gen", frame.entities[i].generation},
                               {"pos", Numbers({t.position.x, t.position.y, t.position.z})},
                               {"rot", Numbers({t.rotation.x, t.rotation.y, t.rotation.z, t.rotation.w})},
                               {"scl", Numbers({t.scale.x, t.scale.y, t.scale.z})}});
        }
        list.push_back({{"t", frame.t}, {"entries", std::move(entries)}});
    }
    // "frameCount" is there for whoever looks at the file; ReadTake ignores it and goes by the
    // length of "frames".
    return {{"frameCount", frames.size()}, {"frames", std::move(list)}};
}

}  // namespace

void TakeRecorder::Update(EditorContext& context) {
    // Without a world the clock stands still as well, since only Tick advances it.
    if (core::World* world = context.World()) Tick(*world, context.FrameDelta());
}

void TakeRecorder::Tick(core::World& world, double dt) {
    // The clock runs whether or not a take is being recorded; only its distance from recordStart
    // reaches a frame. The step is added before the capture, so with Record pressed at 12.5 and a
    // next step of 0.016 the first frame gets t = 0.016, not 0.
    time += dt;
    // At the limit the recording flag stays set but nothing more is appended, so the take keeps
    // its first 3600 frames and drops the later ones.
    if (!recording || frames.size() >= kMaxFrames) return;
    TakeFrame frame;
    frame.t = time - recordStart;
    world.Each<Transform>([&frame](EntityID e, Transform& t) {
        frame.entities.push_back(e);
        frame.transforms.push_back(t);
    });
    frames.push_back(std::move(frame));
}

void TakeRecorder::ApplyFrame(core::World& world, const TakeFrame& frame) {
    const size_t n = std::min(frame.entities.size(), frame.transforms.size());
    for (size_t i = 0; i < n; ++i) {
        const EntityID e = frame.entities[i];
        // An entity deleted since the capture, or one that lost its Transform, is skipped;
        // entities created after the capture are not in the frame and stay where they are.
        if (world.IsAlive(e) && world.HasComponent<Transform>(e)) world.GetComponent<Transform>(e) = frame.transforms[i];
    }
}

// The previous take is dropped at once, before the first new frame arrives. recordStart takes the
// current clock value, so the new frame times count from this call.
void TakeRecorder::StartRecording() {
    recording = true;
    playing = false;
    recordStart = time;
    frames.clear();
    scrubIndex = 0;
}

// Pressing it on an empty take leaves playing false, so playback never starts with no frame to
// apply.
void TakeRecorder::TogglePlay() { playing = !playing && !frames.empty(); }

// Does not end a running recording: the next Tick appends to the emptied take, with times still
// counted from the old recordStart.
void TakeRecorder::Clear() {
    frames.clear();
    scrubIndex = 0;
    playing = false;
}

void TakeRecorder::Scrub(core::World& world, int32_t index) {
    // An empty take has no valid position, and the clamp below would get an upper bound of -1,
    // under its lower bound, which std::clamp does not allow.
    if (frames.empty()) return;
    // With ten frames an index of 25 becomes 9 and -3 becomes 0, so callers may pass unchecked
    // numbers.
    scrubIndex = std::clamp(index, 0, static_cast<int32_t>(frames.size()) - 1);
    playing = false;
    ApplyFrame(world, frames[static_cast<size_t>(scrubIndex)]);
}

bool TakeRecorder::SaveTake(const std::string& given) {
    // The dialog's callback calls this method again with the chosen path, which then takes the
    // writing branch. The value returned here tells only whether a path was chosen; the outcome of
    // that write goes to the log.
    if (given.empty()) {
        const PathAsked asked = AskForPath({true, TakeFilters(), ".", "Save Take", "Take.take"},
                                           [this](const std::string& path) { (void)SaveTake(path); });
        return asked == PathAsked::Chosen;
    }
    const std::string& path = given;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare name such as "Take.take" has no parent and needs no directory. The error code keeps a
    // failure from throwing; it is left to the write below to report it.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // Built whole first: a failed write leaves the old file as it was.
    if (!platform::WriteFileAtomic(path, TakeDocument(frames).dump(2))) {
        core::Log<"Editor">(LogLevel::Warning, "TakeRecorder: failed to write '{}'", core::LoggedName(path));
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "TakeRecorder: saved {} frames to '{}'", frames.size(), core::LoggedName(path));
    return true;
}

bool TakeRecorder::LoadTake(const std::string& path) {
    std::string refusal;
    // The text passes three gates, each returning before the take is touched: the size limit while
    // reading, the depth and value bounds while parsing, and the shape check in ReadTake.
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxTakeBytes, &refusal);
    if (!text) {
        core::Log<"Editor">(LogLevel::Warning, "TakeRecorder: failed to read '{}'{}", path, refusal.empty() ? "" : " (" + refusal + ")");
        return false;
    }
    std::string why;
    const std::optional<json> parsed = core::ParseJsonDocument(*text, kTakeDocumentBounds, &why);
    if (!parsed) {
        core::Log<"Editor">(LogLevel::Warning, "TakeRecorder: parse error '{}': {}", core::LoggedName(path),
                            core::LoggedName(why));
        return false;
    }
    const json& root = *parsed;
    std::vector<TakeFrame> read;
    if (!ReadTake(root, read, why)) {
        core::Log<"Editor">(LogLevel::Warning, "TakeRecorder: parse error '{}': {}", core::LoggedName(path),
                            core::LoggedName(why));
        return false;
    }
    // The position and playback are reset together with the frames, because an index kept from a
    // longer take could lie past the end of this one.
    frames = std::move(read);
    scrubIndex = 0;
    playing = false;
    core::Log<"Editor">(LogLevel::Info, "TakeRecorder: loaded {} frames from '{}'", frames.size(),
                        core::LoggedName(path));
    return true;
}

bool TakeRecorder::ExportLevelSequence(core::World& world, const std::string& given) {
    if (frames.empty()) return false;
    const gameplay::LevelSequence sequence = TakeToLevelSequence(world, frames);
    if (given.empty()) {
        // The callback holds the recorder by pointer and the world by reference, so both must
        // still exist when it runs.
        const PathAsked asked = AskForPath({true, {{"Level Sequence", "*.zorvseq"}}, ".", "Save Level Sequence", "Take.zorvseq"},
                                           [this, &world](const std::string& path) { (void)ExportLevelSequence(world, path); });
        return asked == PathAsked::Chosen;
    }
    const std::string& path = given;
    if (!platform::WriteFileAtomic(path, sequence.ToJson().dump(2))) {
        core::Log<"Editor">(LogLevel::Error, "Take Recorder: cannot write '{}'", core::LoggedName(path));
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "Take Recorder: wrote LevelSequence with {} tracks to {}",
                        sequence.tracks.size(), core::LoggedName(path));
    return true;
}

void TakeRecorder::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    if (core::World* world = context.World()) Draw(*world, gui);
}

void TakeRecorder::Draw(core::World& world, ui::Gui& gui) {
    constexpr uint32_t kButtonColour = 13;
    // One reading of the flag decides the label, the colour push and pop, and the action. The push
    // and pop must stay paired, so neither may depend on a value that changes in between.
    const bool wasRecording = recording;
    if (wasRecording) gui.PushStyleColor(kButtonColour, {0.85f, 0.2f, 0.2f, 1.0f});
    const bool record = gui.SizedButton(wasRecording ? "\xE2\x97\x8F Stop Rec" : "\xE2\x97\x8F Record", {100.0f, 24.0f});
    if (wasRecording) gui.PopStyleColor(1);
    if (record) {
        if (wasRecording) StopRecording();
        else StartRecording();
    }
    gui.SameLine();
    if (gui.SizedButton(playing ? "Pause" : "Play", {80.0f, 24.0f})) TogglePlay();
    gui.SameLine();
    if (gui.SizedButton("Clear", {60.0f, 24.0f})) Clear();
    gui.SameLine();
    if (gui.SizedButton("Save...", {70.0f, 24.0f})) (void)SaveTake("");
    gui.SameLine();
    if (gui.SizedButton("Load...", {70.0f, 24.0f}))
        (void)AskForPath({false, TakeFilters(), ".", "Open Take", {}}, [this](const std::string& path) { (void)LoadTake(path); });
    // The buttons above may have cleared or replaced the take within this same call, so emptiness
    // is tested here and again below instead of once at the top.
    if (!frames.empty()) {
        gui.SameLine();
        if (gui.SizedButton("\xE2\x86\x92 LevelSequence", {150.0f, 24.0f})) (void)ExportLevelSequence(world, "");
    }
    gui.SameLine();
    char count[64];
    std::snprintf(count, sizeof(count), "Frames: %u / %u", static_cast<unsigned>(frames.size()), kMaxFrames);
    gui.TextDisabled(count);
    gui.Separator();
    if (frames.empty()) {
        gui.TextDisabled(
            "No take recorded yet. Press Record to capture per-frame Transform snapshots; press Stop to end; scrub or Play to replay.");
    } else {
        // The position is a public field and the take can change between draws; everything below
        // indexes frames with it, so it is brought into range first.
        scrubIndex = std::clamp(scrubIndex, 0, static_cast<int32_t>(frames.size()) - 1);
        // The slider edits a copy. Scrub stops playback, so it may run only when the user really
        // moved the slider and not each time the slider is drawn.
        int32_t index = scrubIndex;
        if (gui.SliderInt("Scrub", &index, 0, static_cast<int32_t>(frames.size()) - 1) && index != scrubIndex) {
            Scrub(world, index);
        }
        // The current frame is applied before the step, so playback starts on the frame the scrub
        // position shows. The remainder makes it loop: three frames play as 0, 1, 2, 0.
        if (playing) {
            ApplyFrame(world, frames[static_cast<size_t>(scrubIndex)]);
            scrubIndex = (scrubIndex + 1) % static_cast<int32_t>(frames.size());
        }
        const TakeFrame& shown = frames[static_cast<size_t>(scrubIndex)];
        char line[96];
        std::snprintf(line, sizeof(line), "Frame %d:  t=%.3fs   %u entities", scrubIndex, shown.t,
                      static_cast<unsigned>(shown.entities.size()));
        gui.TextDisabled(line);
    }
    gui.Separator();
    gui.TextWrapped("Captures Transform components only \xE2\x80\x94 meshes, animations, physics velocities etc. are not recorded.");
}

std::string TakeRecorder::Describe() const {
    char text[160];
    std::snprintf(text, sizeof(text), "%s, %s, %u frames, frame %d", recording ? "recording" : "not recording",
                  playing ? "playing" : "not playing", static_cast<unsigned>(frames.size()), scrubIndex);
    return text;
}

std::vector<EditorConsoleCommand> TakeRecorder::ConsoleCommands() {
    const std::string usage = "usage: editor.take record|stop|play|clear|state|scrub <frame>|save <file>|load <file>|export <file>";
    // Cutting the first seven characters removes "usage: ", so the help text and the usage reply
    // share one string.
    return {{"editor.take", "The Take Recorder: " + usage.substr(7),
             [this, usage](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                 if (args.empty()) return usage;
                 const std::string& word = args[0];
                 // The words without an argument. "state" changes nothing and goes straight to the
                 // description; "save" or "scrub" alone ends in the usage text.
                 if (args.size() == 1) {
                     if (word == "record") StartRecording();
                     else if (word == "stop") StopRecording();
                     else if (word == "play") TogglePlay();
                     else if (word == "clear") Clear();
                     else if (word != "state") return usage;
                     return Describe();
                 }
                 if (args.size() != 2) return usage;
                 core::World* world = context.World();
                 if (word == "scrub") {
                     const std::optional<int32_t> index = core::ParseWhole<int32_t>(args[1]);
                     // A number beyond the take is not refused here, since Scrub clamps it: on a
                     // take of ten frames "scrub 500" shows frame 9.
                     if (!index || !world || frames.empty()) return usage;
                     Scrub(*world, *index);
                     return Describe();
                 }
                 if (word == "load") return LoadTake(args[1]) ? Describe() : "not loaded: " + args[1];
                 if (word != "save" && word != "export") return usage;
                 // Typed names are the project's and are written inside it only.
                 const std::string path = ConsoleProjectPath(args[1]);
                 // The resolved path is the one checked and written, while the replies repeat the
                 // name as it was typed.
                 if (const std::string refusal = ConsolePathRefusal(path); !refusal.empty()) return refusal;
                 if (word == "save") return SaveTake(path) ? "saved " + args[1] : "not saved: " + args[1];
                 // Tested ahead of the export so that a missing take gets its own answer instead
                 // of looking like a failed write.
                 if (!world || frames.empty()) return "no take to export";
                 return ExportLevelSequence(*world, path) ? "exported " + args[1] : "not exported: " + args[1];
             }, {}, {"save", "load", "export"}}};
}

}  // namespace zorv::editor

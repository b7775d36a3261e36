/*
 * Turns the editor's layout settings into JSON text and back, and moves that text between memory
 * and disk. LoadEditorPreferences reads the file under a size cap, gives the text to
 * ReadEditorPreferences with a copy of the caller's settings, and takes the copy over only on
 * success. Members are read one by one through small helpers that collect faults instead of
 * stopping. Saving builds a new document from the struct alone, so a key the struct has no field
 * for is gone after the next save. A new setting needs the same key in the reader and the writer.
 */
#include "editor/shell/settings/EditorPreferences.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/DamagedFileAside.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

namespace {
// 4 MiB, the same as maxBytes in ReadEditorPreferences; raising one alone leaves the other as the
// limit for files.
constexpr uint64_t kMaxPrefsBytes = 4u << 20;


// Faults of single members: the member keeps what it had, the rest is read.
using Faults = std::vector<std::string>;

void ReadBool(const json& doc, const char* key, bool& value, Faults& faults) {
    const json* member = core::JsonMember(doc, key);
    if (!member) return;
    if (member->is_boolean()) value = member->get<bool>();
    else faults.push_back("\"" + std::string(key) + "\" is not true or false");
}

// The old list is dropped only once the member is known to be an array, so a wrong type keeps it.
// Entries that are not texts are skipped, and a run of them gives one fault: ["a", 3, 4, "b"]
// reads as a and b with a single message.
void ReadList(const json& doc, const char* key, std::vector<std::string>& list, Faults& faults) {
    const json* member = core::JsonMember(doc, key);
    if (!member) return;
    if (!member->is_array()) {
        faults.push_back("\"" + std::string(key) + "\" is not a list");
        return;
    }
    list.clear();
    for (const json& item : *member) {
        if (item.is_string()) list.push_back(item.get<std::string>());
        else if (faults.empty() || faults.back() != "\"" + std::string(key) + "\" holds an entry that is not a text")
            faults.push_back("\"" + std::string(key) + "\" holds an entry that is not a text");
    }
}

// The number members read leniently below (left as they are when of another type).
void NoteNumberFaults(const json& doc, Faults& faults) {
    // Must name each number key that ReadEditorPreferences reads, since the number readers skip a
    // wrong type silently; a key left out here would be ignored without a word in the log.
    static constexpr const char* kNumbers[] = {"uiScale",         "gridSnapSize", "rotationSnapDeg", "scaleSnapInc",
                                               "cameraSpeed",     "fovDeg",       "cbThumbnailSize", "vpGizmoMode",
                                               "vpViewMode",      "vpVizMode",    "cbViewMode"};
    for (const char* key : kNumbers)
        if (const json* member = core::JsonMember(doc, key); member && !member->is_number())
            faults.push_back("\"" + std::string(key) + "\" is not a number");
}
}  // namespace

void ReadClampedNumber(const json& doc, const char* key, float& value, float lo, float hi) {
    if (!doc.is_object()) return;
    const auto it = doc.find(key);
    // is_number() leaves booleans out.
    if (it == doc.end() || !it->is_number()) return;
    // Clamped as a double: a huge number would not fit a float.
    value = static_cast<float>(std::clamp(it->get<double>(), static_cast<double>(lo), static_cast<double>(hi)));
}

namespace {
// Goes through a float, so fractions are cut off after clamping: with limits 0 and 3, 2.7 gives 2
// and 9 gives 3. A missing member sends the current value through the same round trip, which is
// exact for small mode numbers.
template <typename T>
void ReadClampedInteger(const json& doc, const char* key, T& value, int lo, int hi) {
    float read = static_cast<float>(value);
    ReadClampedNumber(doc, key, read, static_cast<float>(lo), static_cast<float>(hi));
    value = static_cast<T>(read);
}

// A mode byte keeps the low bits of any number, as it always has; a use maps
// an unknown mode to its first.
void ReadLowByte(const json& doc, const char* key, uint8_t& value) {
    if (const json* member = core::JsonMember(doc, key); member && member->is_number())
        value = static_cast<uint8_t>(core::JsonToBits(*member));
}
}  // namespace

std::string EditorUserFolder() { return platform::GetUserDataRoot("Quarnel"); }
std::string GetLayoutPrefsPath() { return EditorUserFolder() + "/editor_layout_prefs.json"; }
// Not the file this struct is stored in: that is GetLayoutPrefsPath. This one is the free-form
// document that LoadEditorPrefs and EditEditorPrefs work on.
std::string GetEditorPrefsPath() { return EditorUserFolder() + "/editor_prefs.json"; }
std::string GetDockLayoutPath() { return EditorUserFolder() + "/editor_dock_layout.json"; }
std::string GetLayoutsFolder() { return EditorUserFolder() + "/Layouts"; }

bool ReadEditorPreferences(std::string_view text, EditorPreferences& p, std::string* cause) {
    // Doubles as the failure flag: it stays empty unless the document is refused, is not an object
    // or throws while being read, and is tested once after the try block.
    std::string why;
    Faults faults;
    try {
        // A few dozen settings and the recent lists.
        constexpr core::DocumentBounds kBounds{.maxBytes = 4u << 20, .maxDepth = 16, .maxValues = 64u << 10};
        const std::optional<json> parsed = core::ParseJsonDocument(text, kBounds, &why);
        if (!parsed) {
            core::Log<"Editor">(LogLevel::Warning, "Failed to parse editor preferences: {}", why);
            if (cause) *cause = why;
            return false;
        }
        const json& doc = *parsed;
        if (!doc.is_object()) why = "not a JSON object";
        // A text other than "Light" counts as "Dark" without a fault, so "Blue" selects Dark; only
        // a member that is not a text is reported.
        if (const json* theme = core::JsonMember(doc, "theme"); theme && theme->is_string())
            p.theme = theme->get<std::string>() == "Light" ? "Light" : "Dark";
        else if (theme) faults.push_back("\"theme\" is not a text");
        ReadClampedNumber(doc, "uiScale", p.uiScale, 0.5f, 2.0f);
        ReadBool(doc, "showGrid", p.showGrid, faults);
        // A second key for the same field. It is read after "showGrid", so it wins when a document
        // holds both; "vpShowStats" does the same for showStats. The writer emits only the shorter
        // names.
        ReadBool(doc, "vpShowGrid", p.showGrid, faults);
        ReadBool(doc, "showWorldAxes", p.showWorldAxes, faults);
        ReadBool(doc, "showFPS", p.showFPS, faults);
        ReadBool(doc, "showStats", p.showStats, faults);
        ReadBool(doc, "vpShowStats", p.showStats, faults);
        ReadBool(doc, "snapEnabled", p.snapEnabled, faults);
        ReadBool(doc, "worldSpace", p.worldSpace, faults);
        ReadClampedNumber(doc, "gridSnapSize", p.gridSnapSize, 0.01f, 1000.0f);
        ReadClampedNumber(doc, "rotationSnapDeg", p.rotationSnapDeg, 1.0f, 180.0f);
        ReadClampedNumber(doc, "scaleSnapInc", p.scaleSnapInc, 0.001f, 10.0f);
        ReadClampedNumber(doc, "cameraSpeed", p.cameraSpeed, 0.1f, 1000.0f);
        ReadClampedNumber(doc, "fovDeg", p.fovDeg, 10.0f, 150.0f);
        ReadLowByte(doc, "vpGizmoMode", p.gizmoMode);
        ReadClampedInteger(doc, "vpViewMode", p.viewMode, 0, 3);
        ReadClampedInteger(doc, "vpVizMode", p.vizMode, 0, 3);
        ReadBool(doc, "vpShowLightGizmos", p.showLightGizmos, faults);
        ReadBool(doc, "vpRealtime", p.realtime, faults);
        ReadLowByte(doc, "cbViewMode", p.cbViewMode);
        // The same range as the Preferences window's slider.
        ReadClampedNumber(doc, "cbThumbnailSize", p.cbThumbnailSize, 32.0f, 256.0f);
        ReadList(doc, "recentScenes", p.recentScenes, faults);
        ReadList(doc, "recentProjects", p.recentProjects, faults);
        // Only reports: the numbers were already read or skipped above. A clamped number is not a
        // fault, so a uiScale of 5 becomes 2 silently.
        NoteNumberFaults(doc, faults);
    } catch (const json::exception& e) {
        // Settings read before the exception stay changed in `p`, which is why
        // LoadEditorPreferences passes a copy.
        why = e.what();
    }
    if (!why.empty()) {
        core::Log<"Editor">(LogLevel::Warning, "Failed to parse editor preferences: {}", why);
        if (cause) *cause = why;
        return false;
    }
    // Faults alone do not fail the read. They are joined into one warning and the result is still
    // true, so the file is not treated as damaged.
    if (!faults.empty()) {
        std::string list;
        for (const std::string& fault : faults) list += (list.empty() ? "" : "; ") + fault;
        core::Log<"Editor">(LogLevel::Warning, "Editor preferences: {}; {} kept as {} were, the rest is read", list,
                            faults.size() == 1 ? "that setting is" : "those settings are", faults.size() == 1 ? "it" : "they");
    }
    return true;
}

// Floats are widened to double, which is exact, so narrowing the same number on reading gives back
// the same float even for 0.1f.
std::string WriteEditorPreferences(const EditorPreferences& p) {
    json doc = json::object();
    doc["theme"] = p.theme;
    doc["uiScale"] = static_cast<double>(p.uiScale);
    doc["showGrid"] = p.showGrid;
    doc["showWorldAxes"] = p.showWorldAxes;
    doc["showFPS"] = p.showFPS;
    doc["showStats"] = p.showStats;
    doc["snapEnabled"] = p.snapEnabled;
    doc["worldSpace"] = p.worldSpace;
    doc["gridSnapSize"] = static_cast<double>(p.gridSnapSize);
    doc["rotationSnapDeg"] = static_cast<double>(p.rotationSnapDeg);
    doc["scaleSnapInc"] = static_cast<double>(p.scaleSnapInc);
    doc["cameraSpeed"] = static_cast<double>(p.cameraSpeed);
    doc["fovDeg"] = static_cast<double>(p.fovDeg);
    doc["vpGizmoMode"] = static_cast<int>(p.gizmoMode);
    doc["vpViewMode"] = p.viewMode;
    doc["vpVizMode"] = p.vizMode;
    doc["vpShowLightGizmos"] = p.showLightGizmos;
    doc["vpRealtime"] = p.realtime;
    doc["cbViewMode"] = static_cast<int>(p.cbViewMode);
    doc["cbThumbnailSize"] = static_cast<double>(p.cbThumbnailSize);
    doc["recentScenes"] = p.recentScenes;
    doc["recentProjects"] = p.recentProjects;
    // Paths from outside may not be valid UTF-8: replace rather than throw.
    return core::FormatJsonDocument(doc);
}

bool LoadEditorPreferences(const std::string& path, EditorPreferences& prefs) {
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxPrefsBytes, &refusal);
    // All three conditions matter: a file that was refused, or that exists but could not be read,
    // must not pass for a first run, as the next save would then replace it.
    if (!text && refusal.empty() && !platform::PathExists(path)) {
        core::Log<"Editor">(LogLevel::Info, "No saved preferences found (first run)");
        return true;
    }
    // Read into a copy: a file that stops part way leaves the defaults whole.
    EditorPreferences read = prefs;
    // Set before the call because ReadEditorPreferences may never run when there is no text; if it
    // runs and fails, it overwrites this with its own cause.
    std::string why = refusal.empty() ? std::string("it cannot be read") : refusal;
    if (text && ReadEditorPreferences(*text, read, &why)) {
        prefs = std::move(read);
        core::Log<"Editor">(LogLevel::Info, "Editor preferences loaded from {}", path);
        return true;
    }
    // True here means the damaged file was moved out of the way, not that settings were loaded;
    // `prefs` is untouched on this path.
    return core::SetDamagedFileAside("Editor layout preferences", path, why);
}

bool SaveEditorPreferences(const std::string& path, const EditorPreferences& prefs) {
    // Everything before the last '/' is the folder, so `path` needs one, as the path functions
    // above provide. If the folder cannot be made, no write is tried.
    const std::string folder = path.substr(0, path.find_last_of('/'));
    if (!platform::CreateDirectories(folder) || !platform::WriteFileAtomic(path, WriteEditorPreferences(prefs))) {
        core::Log<"Editor">(LogLevel::Warning, "Failed to save editor preferences to {}", path);
        return false;
    }
    core::Log<"Editor">(LogLevel::Info, "Editor preferences saved to {}", path);
    return true;
}

}  // namespace zorv::editor

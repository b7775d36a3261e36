/*
 * Keeps the nine camera bookmarks in memory and mirrors them to a JSON file. Load reads the file
 * and hands its text to ReadDocument, which fills the slots; Store, Rename and Clear change a slot
 * and then call Save, which writes the whole set through WriteDocument. A file that does not read
 * is set aside, and if that fails m_heldBack blocks every later Save, so Load should run before
 * the first change. Callers count slots from 1, the array from 0.
 */
#include "editor/shell/viewport/CameraBookmarks.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/DamagedFileAside.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/Log.h"
#include "editor/shell/settings/EditorPreferences.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

namespace {
// 1 MiB (1048576 bytes), applied both when the file is read and when its text is parsed.
constexpr uint64_t kMaxBookmarkBytes = 1u << 20;

// Numbers are taken as finite floats (a larger one is clamped to the float
// range), so what is written back is always a number this reads again.
bool ReadVec3(const json& object, const char* key, glm::vec3& out, std::string& why) {
    // A member that is missing, not an array or not of three elements leaves `out` alone and is no
    // fault; only an element that fails to read as a number gives false.
    const json* value = core::JsonMember(object, key);
    if (!value || !value->is_array() || value->size() != 3) return true;
    glm::vec3 read{};
    for (int i = 0; i < 3; ++i)
        if (!core::ReadJsonNumberValue((*value)[static_cast<size_t>(i)], key, read[i], &why)) return false;
    // Copied only once all three numbers are read, so a bad third element cannot leave a
    // half-changed vector.
    out = read;
    return true;
}
}  // namespace

std::string GetCameraBookmarksPath() { return EditorUserFolder() + "/camera_bookmarks.json"; }

bool CameraBookmarks::ReadDocument(std::string_view text, std::string* cause) {
    std::string why;
    try {
        // Nine slots of a few numbers each.
        constexpr core::DocumentBounds kBounds{.maxBytes = kMaxBookmarkBytes, .maxDepth = 8, .maxValues = 4096};
        const std::optional<json> parsed = core::ParseJsonDocument(text, kBounds, &why);
        if (parsed) {
            const json& doc = *parsed;
            const json* slots = core::JsonMember(doc, "slots");
            if (!doc.is_object()) why = "not a JSON object";
            else if (slots && !slots->is_array()) why = "\"slots\" is not a list";
            // A missing "slots" reads as an empty list, and entries past the ninth are ignored.
            // Slots beyond the end of a shorter list keep what they held.
            const size_t n = why.empty() && slots ? std::min<size_t>(slots->size(), 9) : 0;
            // A value of the wrong type leaves its part of a bookmark at the default;
            // the other values and bookmarks are read.
            std::string faults;
            const auto fault = [&faults](std::string what) { faults += (faults.empty() ? "" : "; ") + what; };
            for (size_t i = 0; i < n; ++i) {
                // Reset first, so an entry that is not an object or not valid leaves its slot
                // empty, with nothing of an earlier bookmark.
                m_slots[i] = CameraBookmark{};
                const json& element = (*slots)[i];
                const std::string slot = "slot " + std::to_string(i + 1);
                if (!element.is_object()) {
                    fault(slot + " is not an object");
                    continue;
                }
                bool valid = false;
                if (std::string w; !core::ReadJsonBool(element, "valid", valid, &w)) fault(slot + ": " + w);
                if (!valid) continue;
                CameraBookmark& b = m_slots[i];
                b.valid = true;
                // Set before the read, so a name of the wrong type still leaves a usable label,
                // such as "Bookmark 3" for index 2.
                b.name = "Bookmark " + std::to_string(i + 1);
                if (std::string w; !core::ReadJsonString(element, "name", b.name, &w)) fault(slot + ": " + w);
                for (const auto& [key, into] : {std::pair<const char*, glm::vec3*>{"pos", &b.state.position},
                                                std::pair<const char*, glm::vec3*>{"pivot", &b.state.pivot}})
                    if (std::string w; !ReadVec3(element, key, *into, w)) fault(slot + ": " + w);
                for (const auto& [key, into] : {std::pair<const char*, float*>{"yaw", &b.state.yaw},
                                                std::pair<const char*, float*>{"pitch", &b.state.pitch},
                                                std::pair<const char*, float*>{"fov", &b.state.fovDegrees}})
                    if (std::string w; !core::ReadJsonNumber(element, key, *into, &w)) fault(slot + ": " + w);
                // The camera's own range.
                b.state.fovDegrees = std::clamp(b.state.fovDegrees, 10.0f, 150.0f);
            }
            // Single bad values are only logged. `why` stays empty, so the result is still true
            // and Load does not set the file aside.
            if (!faults.empty())
                core::Log<"Editor">(LogLevel::Warning, "Camera bookmarks: {}; those values are left at their defaults", faults);
        }
    } catch (const json::exception& e) {
        why = e.what();
    }
    if (why.empty()) return true;
    core::Log<"Editor">(LogLevel::Warning, "Camera bookmarks parse failed: {}", why);
    if (cause) *cause = why;
    // An exception can come after some slots were filled; all nine are emptied so that no partial
    // set remains.
    m_slots = {};
    return false;
}

// Writes an entry for every slot, empty ones included, because a slot is known only by its place
// in the list. A camera value survives a restart only if it is written here and read in
// ReadDocument under the same key.
std::string CameraBookmarks::WriteDocument() const {
    json slots = json::array();
    for (const CameraBookmark& b : m_slots) {
        if (!b.valid) {
            slots.push_back({{"valid", false}});
            continue;
        }
        const glm::vec3& p = b.state.position;
        const glm::vec3& q = b.state.pivot;
        using core::FloatToJson;
        slots.push_back({{"valid", true},
                         {"name", b.name},
                         {"pos", {FloatToJson(p.x), FloatToJson(p.y), FloatToJson(p.z)}},
                         {"pivot", {FloatToJson(q.x), FloatToJson(q.y), FloatToJson(q.z)}},
                         {"yaw", FloatToJson(b.state.yaw)},
                         {"pitch", FloatToJson(b.state.pitch)},
                         {"fov", FloatToJson(b.state.fovDegrees)}});
    }
    return core::FormatJsonDocument(json{{"slots", slots}});
}

bool CameraBookmarks::Load() {
    const std::string path = Path();
    if (!platform::PathExists(path)) return false;
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxBookmarkBytes, &refusal);
    std::string why = refusal.empty() ? std::string("it cannot be read") : refusal;
    // ReadDocument replaces the reading cause in `why` with the parse failure, so the message
    // below names whichever step failed.
    if (text && ReadDocument(*text, &why)) return true;
    // Kept aside, never written over by the next stored bookmark.
    m_heldBack = !core::SetDamagedFileAside("Camera bookmarks", path, why);
    return false;
}

bool CameraBookmarks::Save() {
    const std::string path = Path();
    // The slots in memory still change while saving is blocked; those changes last until the
    // program ends.
    if (m_heldBack) {
        core::Log<"Editor">(LogLevel::Warning, "Camera bookmarks not written to '{}': the file there did not read", path);
        return false;
    }
    const std::string folder = path.substr(0, path.find_last_of('/'));
    if (!platform::CreateDirectories(folder) || !platform::WriteFileAtomic(path, WriteDocument())) {
        core::Log<"Editor">(LogLevel::Warning, "Cannot write camera bookmarks to '{}'", path);
        return false;
    }
    return true;
}

bool CameraBookmarks::Store(uint32_t slot, const EditorCameraState& state, std::string name) {
    if (slot < 1 || slot > 9) return false;
    CameraBookmark& b = m_slots[slot - 1];
    b.valid = true;
    b.state = state;
    // An empty name keeps the slot's present one, so storing again over a renamed bookmark does
    // not lose its name.
    if (!name.empty()) {
        b.name = std::move(name);
    } else if (b.name.empty()) {
        b.name = "Bookmark " + std::to_string(slot);
    }
    (void)Save();
    core::Log<"Editor">(LogLevel::Info, "Camera bookmark {} stored at ({:.1f},{:.1f},{:.1f})", slot, state.position.x,
                        state.position.y, state.position.z);
    // True means the slot was taken in memory; a failed write is only logged by Save.
    return true;
}

bool CameraBookmarks::Recall(uint32_t slot, EditorCameraState& out) const {
    // `out` is untouched when the slot is out of range or empty.
    if (slot < 1 || slot > 9 || !m_slots[slot - 1].valid) return false;
    out = m_slots[slot - 1].state;
    core::Log<"Editor">(LogLevel::Info, "Camera bookmark {} recalled", slot);
    return true;
}

void CameraBookmarks::Rename(uint32_t slot, std::string name) {
    if (slot < 1 || slot > 9) return;
    // An empty slot takes the name too, but WriteDocument writes only its "valid" flag, so that
    // name lasts for this run alone.
    m_slots[slot - 1].name = std::move(name);
    (void)Save();
}

void CameraBookmarks::Clear(uint32_t slot) {
    if (slot < 1 || slot > 9) return;
    // Drops the name as well, so the next unnamed Store falls back to "Bookmark N".
    m_slots[slot - 1] = CameraBookmark{};
    (void)Save();
}

}  // namespace zorv::editor

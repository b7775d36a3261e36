/*
 * Keeps the one open project: loads its JSON file into a ProjectInfo, writes it back, and
 * maintains the lists of recent scenes and recent projects. OpenProject reads through
 * ReadProjectFile and replaces the current project on success; the ReadKey helpers throw on wrong
 * types, and ReadProjectFile turns that into a failed open. Saving rebuilds the document from
 * memory, so the reading and writing helpers must stay in step. Recent projects live in their own
 * file in the user's data folder. The free functions at the end check names and turn folders into
 * the paths the editor uses.
 */
#include "project/ProjectManager.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "asset/VirtualFileSystem.h"
#include "core/BuildInfo.h"
#include "core/DamagedFileAside.h"
#include "core/JsonRead.h"
#include "core/PathDisplay.h"
#include "core/Log.h"
#include "core/LoggedName.h"
#include "platform/FileSystem.h"

namespace zorv::editor {
namespace {

using core::LogLevel;
using nlohmann::json;

// Does not return, so callers need no path for a bad value; ReadProjectFile catches the exception
// and refuses the file.
[[noreturn]] void WrongType(const char* key, const char* why) {
    throw std::runtime_error(std::string("\"") + key + "\": " + why);
}

// Absent keys keep the field; a value of the wrong type fails the whole file.
void ReadKey(const json& object, const char* key, std::string& field) {
    std::string why;
    if (!core::ReadJsonString(object, key, field, &why)) throw std::runtime_error(why);
}

void ReadKey(const json& object, const char* key, bool& field) {
    std::string why;
    if (!core::ReadJsonBool(object, key, field, &why)) throw std::runtime_error(why);
}

// Numbers far outside the field's range would make the conversion undefined:
// they are clamped to it first.
void ReadKey(const json& object, const char* key, int32_t& field) {
    // Unsigned is tested before integer because is_number_integer is true for both, and a value
    // above the int64 range would turn negative. 5000000000 becomes 2147483647, 2.9 becomes 2 and
    // true becomes 1; a string or null fails the file.
    auto it = object.find(key);
    if (it == object.end()) return;
    if (it->is_boolean()) {
        field = it->get<bool>() ? 1 : 0;
    } else if (it->is_number_unsigned()) {
        field = static_cast<int32_t>(std::min<uint64_t>(it->get<uint64_t>(), std::numeric_limits<int32_t>::max()));
    } else if (it->is_number_integer()) {
        field = static_cast<int32_t>(std::clamp<int64_t>(it->get<int64_t>(), std::numeric_limits<int32_t>::min(),
                                                         std::numeric_limits<int32_t>::max()));
    } else if (it->is_number_float()) {
        const double d = it->get<double>();
        // Both int32 limits are exact as doubles, so the clamped value fits the cast; clamp alone
        // would let NaN through.
        field = std::isnan(d) ? 0
                              : static_cast<int32_t>(std::clamp(d, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                                                static_cast<double>(std::numeric_limits<int32_t>::max())));
    } else {
        WrongType(key, (std::string("must be a number, not ") + it->type_name()).c_str());
    }
}

float ToFloat(const json& value, const char* key) {
    if (!value.is_number()) WrongType(key, (std::string("must be a number, not ") + value.type_name()).c_str());
    const double d = value.get<double>();
    constexpr double kLargest = std::numeric_limits<float>::max();
    return std::isnan(d) ? 0.0f : static_cast<float>(std::clamp(d, -kLargest, kLargest));
}

void ReadKey(const json& object, const char* key, float& field) {
    if (auto it = object.find(key); it != object.end()) field = ToFloat(*it, key);
}

// Booleans are not numbers here, unlike in the int32 ReadKey: a binding scale of true fails the
// file.
void RequireNumber(const json& value, const char* what) {
    if (!value.is_number()) throw std::runtime_error(std::string(what) + " must be a number, not " + value.type_name());
}

// Integers keep their low 8 bits, fractions are cut off, booleans give 0 or 1.
uint8_t MatrixRow(const json& value) {
    // 300 gives 44, -1 gives 255 and 2.7 gives 2. The fractional branch goes through int64_t
    // because converting a negative double straight to an unsigned type is undefined; the bound of
    // 9.2e18 keeps the value inside int64_t.
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_unsigned()) return static_cast<uint8_t>(value.get<uint64_t>());
    if (value.is_number_integer()) return static_cast<uint8_t>(static_cast<uint64_t>(value.get<int64_t>()));
    RequireNumber(value, "collisionMatrix element");
    const double d = std::trunc(value.get<double>());
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;  // no defined low bits
    return static_cast<uint8_t>(static_cast<uint64_t>(static_cast<int64_t>(d)));
}

// Stricter than ReadProjectInputBindings, which skips what it cannot use: here a mistyped member
// fails the whole file. The probe exists for its checks and is thrown away. Clearing first means
// that settings without the list end up with no bindings.
void ReadInputBindings(const json& s, ProjectSettings& out) {
    out.inputBindings.clear();
    auto list = s.find("inputBindings");
    if (list == s.end() || !list->is_array()) return;
    // Every row is type-checked here; the shared reader then keeps the usable ones.
    for (const json& row : *list) {
        if (!row.is_object()) throw std::runtime_error(std::string("inputBindings element must be an object, not ") +
                                                       row.type_name());
        InputBinding probe;
        ReadKey(row, "name", probe.name);
        ReadKey(row, "axis", probe.axis);
        ReadKey(row, "source", probe.source);
        if (auto scale = row.find("scale"); scale != row.end()) RequireNumber(*scale, "inputBindings scale");
    }
    out.inputBindings = ReadProjectInputBindings(s);
}

void ReadVoice(const json& s, ProjectVoiceSettings& voice) {
    voice = ProjectVoiceSettings{};
    auto it = s.find("voice");
    if (it == s.end() || !it->is_object()) return;
    const json& v = *it;
    ReadKey(v, "enabled", voice.enabled);
    ReadKey(v, "channels", voice.channels);
    ReadKey(v, "proximityRadius", voice.proximityRadius);
    ReadKey(v, "pushToTalk", voice.pushToTalk);
    ReadKey(v, "pushToTalkPad", voice.pushToTalkPad);
    ReadKey(v, "notice", voice.notice);
    ReadKey(v, "firstUseNotice", voice.firstUseNotice);
}

// `enabled` and `folder` are read for their type checks and then dropped;
// app::ReadWorldStreamingSettings produces the values, from the whole settings object and not from
// the section. Without the section `out` keeps what it had.
void ReadWorldStreaming(const json& s, ProjectWorldStreamingSettings& out) {
    auto it = s.find("worldStreaming");
    if (it == s.end() || !it->is_object()) return;
    const json& w = *it;
    bool enabled = false;
    std::string folder;
    ReadKey(w, "enabled", enabled);
    ReadKey(w, "cellFolder", folder);
    if (auto ring = w.find("ringRadius"); ring != w.end()) RequireNumber(*ring, "worldStreaming ringRadius");
    out = app::ReadWorldStreamingSettings(s);
    // A cell size that is not a number reads as the smallest one.
    if (auto size = w.find("cellSize"); size != w.end() && !size->is_number()) out.cellSize = app::kMinStreamingCellSize;
}

// A mistyped text or switch throws and fails the file, while a gravity or collisionMatrix of the
// wrong length is ignored and the field keeps its value. Absent members keep theirs too, except
// startupCommands, inputBindings and voice, which are reset.
void ReadSettings(const json& s, ProjectSettings& out) {
    if (!s.is_object()) throw std::runtime_error(std::string("settings must be an object, not ") + s.type_name());
    ReadKey(s, "companyName", out.companyName);
    ReadKey(s, "displayName", out.displayName);
    ReadKey(s, "bundleId", out.bundleId);
    ReadKey(s, "version", out.version);
    ReadKey(s, "description", out.description);
    ReadKey(s, "gameModule", out.gameModule);
    ReadKey(s, "startupScene", out.startupScene);
    ReadKey(s, "icon", out.icon);
    ReadKey(s, "appIcon", out.appIcon);
    ReadKey(s, "orientation", out.orientation);
    ReadKey(s, "mobileTargetFps", out.mobileTargetFps);
    ReadKey(s, "encryption", out.encryption);

    out.startupCommands.clear();
    if (auto list = s.find("startupCommands"); list != s.end() && list->is_array()) {
        for (const json& command : *list) {
            if (command.is_string()) out.startupCommands.push_back(command.get<std::string>());
        }
    }
    ReadInputBindings(s, out);
    ReadKey(s, "solverIterations", out.solverIterations);
    if (auto matrix = s.find("collisionMatrix"); matrix != s.end() && matrix->is_array() && matrix->size() == 8) {
        std::array<uint8_t, 8> rows{};
        for (size_t i = 0; i < rows.size(); ++i) rows[i] = MatrixRow((*matrix)[i]);
        out.collisionMatrix = rows;
    }
    ReadKey(s, "aaMethod", out.aaMethod);
    ReadKey(s, "shadowQuality", out.shadowQuality);
    ReadVoice(s, out.voice);
    ReadWorldStreaming(s, out.worldStreaming);
    if (auto gravity = s.find("gravity"); gravity != s.end() && gravity->is_array() && gravity->size() == 3) {
        std::array<float, 3> g{};
        for (size_t i = 0; i < g.size(); ++i) {
            g[i] = ToFloat((*gravity)[i], "gravity element");
        }
        out.gravity = g;
    }
}

// Cuts at the last slash of either kind. Both "Demo.zorvproj" and "/Demo.zorvproj" give an empty
// text, which the saving code takes as no folder to check.
std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The f32 fields are stored as the double they widen to.
double Wide(float value) { return static_cast<double>(value); }

// The counterpart of ReadSettings: a new field needs a line in both, or the next save drops it.
// Empty optional texts and a zero mobileTargetFps are left out, and encryption is written just
// when false. Voice is written only while enabled, so a disabled one comes back with its defaults.
json BuildSettings(const ProjectSettings& s) {
    json o = json::object();
    o["companyName"] = s.companyName;
    if (!s.displayName.empty()) o["displayName"] = s.displayName;
    if (!s.bundleId.empty()) o["bundleId"] = s.bundleId;
    o["version"] = s.version;
    o["description"] = s.description;
    o["gameModule"] = s.gameModule;
    o["startupScene"] = s.startupScene;
    o["icon"] = s.icon;
    if (!s.appIcon.empty()) o["appIcon"] = s.appIcon;
    if (!s.orientation.empty()) o["orientation"] = s.orientation;
    if (s.mobileTargetFps != 0) o["mobileTargetFps"] = s.mobileTargetFps;
    if (!s.encryption) o["encryption"] = false;
    o["startupCommands"] = s.startupCommands;
    WriteProjectInputBindings(o, s.inputBindings);
    o["gravity"] = json::array({Wide(s.gravity[0]), Wide(s.gravity[1]), Wide(s.gravity[2])});
    o["solverIterations"] = s.solverIterations;
    json matrix = json::array();
    for (uint8_t row : s.collisionMatrix) matrix.push_back(static_cast<int>(row));
    o["collisionMatrix"] = matrix;
    o["aaMethod"] = s.aaMethod;
    o["shadowQuality"] = s.shadowQuality;
    if (s.voice.enabled) {
        json v = json::object();
        v["enabled"] = true;
        v["channels"] = s.voice.channels;
        v["proximityRadius"] = Wide(s.voice.proximityRadius);
        v["pushToTalk"] = s.voice.pushToTalk;
        v["pushToTalkPad"] = s.voice.pushToTalkPad;
        if (!s.voice.notice.empty()) v["notice"] = s.voice.notice;
        if (!s.voice.firstUseNotice.empty()) v["firstUseNotice"] = s.voice.firstUseNotice;
        o["voice"] = v;
    }
    app::WriteWorldStreamingSettings(s.worldStreaming, o);
    return o;
}

std::string RecentProjectsFile() { return platform::GetUserDataRoot("Quarnel") + "/recent_projects.json"; }
// Ten paths fit many times over; a larger file is not a list this editor wrote.
constexpr uint64_t kMaxRecentProjectsBytes = 1u << 20;

// A ".." after a link climbs from where the link leads, not from the link:
// such a path is followed on disk before it is written lexically.
// One spelling per project: absolute, its ".." and links taken as the kernel
// takes them.
std::string RecentEntryOf(const std::string& path) {
    namespace fs = std::filesystem;
    // A path that cannot be resolved on disk is cleaned up as text, and one that cannot be made
    // absolute is returned as given. The file itself need not exist any more.
    try {
        std::error_code ec;
        const fs::path absolute = fs::absolute(path, ec);
        if (ec) return path;
        const fs::path real = fs::weakly_canonical(absolute, ec);
        return (ec ? absolute.lexically_normal() : real).generic_string();
    } catch (const std::exception&) {
        return path;
    }
}

std::string ResolveClimbs(const std::string& path) {
    // Paths without a ".." come back as given, so links in them keep their names. For the others
    // the disk decides: if /a/link leads to /b/c, then /a/link/.. is /b and not /a. An error
    // returns the path as given.
    const std::string generic = asset::NormalizePath(path);
    if (generic != ".." && !generic.starts_with("../") && generic.find("/..") == std::string::npos) return path;
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    return ec ? path : real.generic_string();
}

}  // namespace

// ReadKey leaves absent keys alone, so a project file without engineVersion ends up with the
// running build's version.
ProjectInfo::ProjectInfo() : engineVersion(core::BuildInfo::GetVersion()) {}

ProjectManager& ProjectManager::Get() {
    static ProjectManager manager;
    return manager;
}

// Fills `out` as it parses and appends the recent scenes to what is there. After a failure it may
// hold part of the file, so pass a fresh ProjectInfo and drop it on false, as OpenProject does.
bool ProjectManager::ReadProjectFile(const std::string& path, ProjectInfo& out) {
    // The project file is the user's choice, read where it lies (the open
    // project's content rule does not cover the next project); a packaged
    // game's may sit only in its pak.
    std::string refusal;
    // A refusal ends the read without a look in the pak, so a file that is present but
    // unacceptable is not replaced by a packaged one. A read with neither bytes nor refusal goes
    // on to the VirtualFileSystem.
    std::optional<std::string> loose = platform::ReadRegularFile(path, core::kProjectFileBounds.maxBytes, &refusal);
    if (!refusal.empty()) {
        core::Log<"Editor">(core::LogLevel::Error, "Cannot read project file '{}': {}", path, refusal);
        return false;
    }
    std::optional<asset::ByteVector> bytes;
    if (loose) bytes.emplace(loose->begin(), loose->end());
    else bytes = asset::VirtualFileSystem::Get().ReadFile(path, core::kProjectFileBounds.maxBytes);
    if (!bytes) return false;
    try {
        std::string why;
        const std::optional<json> parsed = core::ParseJsonDocument(*bytes, core::kProjectFileBounds, &why);
        if (!parsed) throw std::runtime_error(why);
        const json& doc = *parsed;
        if (!doc.is_object()) throw std::runtime_error(std::string("top level must be an object, not ") + doc.type_name());
        out.projectFile = path;
        out.name = "Untitled";
        ReadKey(doc, "name", out.name);
        ReadKey(doc, "engineVersion", out.engineVersion);
        ReadKey(doc, "lastOpenScene", out.lastOpenScene);
        if (auto scenes = doc.find("recentScenes"); scenes != doc.end()) {
            if (!scenes->is_array()) throw std::runtime_error("recentScenes must be an array");
            for (const json& scene : *scenes) {
                if (!scene.is_string()) WrongType("recentScenes", "every element must be a string");
                out.recentScenes.push_back(scene.get<std::string>());
            }
        }
        if (auto settings = doc.find("settings"); settings != doc.end()) ReadSettings(*settings, out.settings);
    } catch (const std::exception& e) {
        core::Log<"Editor">(LogLevel::Error, "Failed to parse project file: {}", e.what());
        return false;
    }
    // The user's path is made normal here, once, so the project's root never
    // depends on how it was spelled; a pak's entry name is its own.
    if (loose) {
        const std::string file = core::MakeUserPath(ResolveClimbs(path));
        const size_t slash = file.find_last_of('/');
        // "/home/u/Demo/Demo.zorvproj" has its last slash at 12 and is cut to "/home/u/Demo". For
        // "/Demo.zorvproj" the slash is at 0, and max keeps one character so that the root is "/"
        // and not empty; an empty root is how a project at the top of its pak is told.
        out.rootDir = core::MakeUserPath(slash == std::string::npos ? std::string(".") : file.substr(0, std::max<size_t>(slash, 1)));
        // Without a slash, npos + 1 wraps to 0 and the whole text is the file name. A root that
        // ends in a slash gets no second one.
        out.projectFile = out.rootDir + (out.rootDir.ends_with('/') ? "" : "/") + file.substr(slash + 1);
    } else {
        out.rootDir = ParentFolder(path);
    }
    return true;
}

// Builds the document from `info` alone, so members of the old file that ProjectInfo does not hold
// are not carried over. A missing folder returns false without a log line; SaveProject names the
// reason.
bool ProjectManager::WriteProjectFile(const ProjectInfo& info) {
    json doc = json::object();
    doc["name"] = info.name;
    doc["engineVersion"] = info.engineVersion;
    doc["lastOpenScene"] = info.lastOpenScene;
    doc["recentScenes"] = info.recentScenes;
    doc["settings"] = BuildSettings(info.settings);
    // A project is saved into its own folder, never one made for it.
    const std::string folder = ParentFolder(info.projectFile);
    if (!folder.empty() && !platform::IsDirectory(folder)) return false;
    // Text that is not UTF-8 is written with replacement characters rather than failing.
    // Replaced whole, so a save cut short leaves the previous file.
    const std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace);
    // A file past the read limit could never be opened again.
    if (text.size() > platform::kMaxProjectFileBytes) {
        core::Log<"Editor">(LogLevel::Error, "Project file {} not written: {} bytes, over the {} a project file may hold",
                            info.projectFile, text.size(), platform::kMaxProjectFileBytes);
        return false;
    }
    return platform::WriteFileAtomic(info.projectFile, text);
}

// Reads into a separate ProjectInfo and replaces m_current only on success, so a failed open
// leaves the open project as it was. Saving the project being replaced is left to the caller,
// through Close or SaveProject.
bool ProjectManager::OpenProject(const std::string& typed) {
    // A project's folder stands for its project file.
    std::string path = typed;
    if (platform::IsDirectory(typed)) {
        std::string found;
        path = ProjectFileInFolder(typed, &found);
        if (path.empty()) {
            core::Log<"Editor">(LogLevel::Error, "Failed to read project file: the folder {} holds {}", typed, found);
            return false;
        }
    }
    ProjectInfo read;
    if (!ReadProjectFile(path, read)) {
        core::Log<"Editor">(LogLevel::Error, "Failed to read project file: {}", path);
        return false;
    }
    m_current = std::move(read);
    m_isOpen = true;
    m_lastSceneUnsaved = false;
    RememberRecentProject(m_current.projectFile);
    // A project packaged from its own folder lies at the top of its pak, where its root has no name.
    core::Log<"Editor">(LogLevel::Info, "Project '{}' opened from {}", core::LoggedName(m_current.name),
                        m_current.rootDir.empty() ? std::string("the top folder of its pak") : m_current.rootDir);
    return true;
}

// The messages come before the reset, which clears the name and path they print. With no project
// open this just resets the state.
void ProjectManager::Close() {
    if (m_isOpen) {
        // Closing goes on either way; a lost save is said, never passed over.
        if (!SaveProject()) {
            const std::string folder = ParentFolder(m_current.projectFile);
            core::Log<"Editor">(LogLevel::Error, "Project '{}' not saved on close: {} {}", core::LoggedName(m_current.name), m_current.projectFile,
                                !folder.empty() && !platform::IsDirectory(folder) ? "lies in a folder that is gone"
                                                                                  : "could not be replaced");
        }
        core::Log<"Editor">(LogLevel::Info, "Project '{}' closed", core::LoggedName(m_current.name));
    }
    m_current = ProjectInfo{};
    m_isOpen = false;
    m_lastSceneUnsaved = false;
}

bool ProjectManager::SaveProject() {
    if (!m_isOpen) return false;
    // Cleared so that a cause read afterwards belongs to this write, and copied at once because
    // the folder check and the logging may change errno. It can stay 0, as when the document is
    // over the size limit, and the message then uses its last text.
    errno = 0;
    if (!WriteProjectFile(m_current)) {
        const int cause = errno;
        const std::string folder = ParentFolder(m_current.projectFile);
        core::Log<"Editor">(LogLevel::Error, "Failed to save project '{}' to {}: {}", core::LoggedName(m_current.name), m_current.projectFile,
                            !folder.empty() && !platform::IsDirectory(folder) ? "its folder is gone"
                            : cause != 0                                      ? std::strerror(cause)
                                                                              : "it could not be replaced");
        return false;
    }
    m_lastSceneUnsaved = false;
    return true;
}

// Moves the scene to the front: adding C to A, B, C gives C, A, B. Entries past kMaxRecentScenes
// fall off the end. Nothing is saved here.
void ProjectManager::AddRecentScene(const std::string& scenePath) {
    std::erase(m_current.recentScenes, scenePath);
    m_current.recentScenes.insert(m_current.recentScenes.begin(), scenePath);
    if (m_current.recentScenes.size() > kMaxRecentScenes) m_current.recentScenes.resize(kMaxRecentScenes);
    m_current.lastOpenScene = scenePath;
}

// Stores the scene relative to the project: with the root "/w/Demo", "/w/Demo/Scenes/a.scene"
// becomes "Scenes/a.scene". The slash added to the folder keeps "/w/Demo2/a.scene" whole. True
// also means there was nothing to save; false comes from a failed SaveProject alone.
bool ProjectManager::RememberScene(const std::string& scenePath, bool save) {
    if (!m_isOpen || scenePath.empty()) return true;
    std::string scene = asset::NormalizePath(scenePath);
    const std::string folder = m_current.rootDir.empty() ? std::string() : asset::NormalizePath(m_current.rootDir) + "/";
    if (!folder.empty() && scene.size() > folder.size() && scene.starts_with(folder)) scene.erase(0, folder.size());
    // Must run before AddRecentScene, which overwrites lastOpenScene. The flag is raised but not
    // lowered here, so a change made with `save` false, or one whose save failed, is written by a
    // later call with `save` true.
    if (m_current.lastOpenScene != scene) m_lastSceneUnsaved = true;
    AddRecentScene(scene);
    // The file is rewritten once per change of its last scene, not on every scene save.
    if (!save || !m_lastSceneUnsaved) return true;
    return SaveProject();
}

// The callback also gets empty texts, and its answer is stored as it is, so it must return paths
// it does not map unchanged. Nothing is saved here: a changed last scene raises the unsaved flag,
// and the other changes go out with the next SaveProject.
void ProjectManager::RemapScenePaths(const std::function<std::string(const std::string&)>& map) {
    if (!m_isOpen || !map) return;
    m_current.settings.startupScene = map(m_current.settings.startupScene);
    const std::string last = map(m_current.lastOpenScene);
    if (last != m_current.lastOpenScene) {
        m_current.lastOpenScene = last;
        m_lastSceneUnsaved = true;
    }
    for (std::string& scene : m_current.recentScenes) scene = map(scene);
}

// Ends in one of three ways: no file leaves the list as it is, a readable list replaces it, and
// anything else is set aside as damaged. If setting it aside fails, m_recentProjectsHeldBack stops
// SaveRecentProjects from overwriting the file.
void ProjectManager::LoadRecentProjects() {
    if (!m_keepsRecentProjects) return;
    const std::string path = RecentProjectsFile();
    m_recentProjectsHeldBack = false;
    std::string refusal;
    const std::optional<std::string> text = platform::ReadRegularFile(path, kMaxRecentProjectsBytes, &refusal);
    if (!text && refusal.empty() && !platform::PathExists(path)) return;
    std::string why = refusal.empty() ? std::string("it cannot be read") : refusal;
    if (text) {
        // One value from the start; whatever follows it is ignored.
        constexpr core::DocumentBounds kRecentBounds{.maxBytes = kMaxRecentProjectsBytes, .maxDepth = 4, .maxValues = 4096};
        const std::optional<json> list = core::ParseFirstJsonValue(*text, kRecentBounds, &why);
        if (list && !list->is_array()) why = "not a list";
        if (list && list->is_array()) {
            // Older lists kept the spelling each project was opened by. A relative
            // one was relative to a working folder no longer known, so it may
            // name another project from here: it is dropped, not guessed at; so
            // is an entry that is no text. The others are kept.
            m_recentProjects.clear();
            size_t relative = 0;
            size_t others = 0;
            for (const json& item : *list) {
                if (!item.is_string()) {
                    ++others;
                    continue;
                }
                const std::string entry = item.get<std::string>();
                if (!entry.starts_with('/')) {
                    ++relative;
                    continue;
                }
                const std::string normal = RecentEntryOf(entry);
                // Two old spellings of one project become the same entry, and the earlier one in
                // the list keeps its place. The length is not cut here; RememberRecentProject does
                // that.
                if (std::find(m_recentProjects.begin(), m_recentProjects.end(), normal) == m_recentProjects.end())
                    m_recentProjects.push_back(normal);
            }
            if (relative > 0 || others > 0)
                core::Log<"Editor">(LogLevel::Warning,
                                    "Recent projects: {} relative and {} non-text entries of {} left out", relative,
                                    others, path);
            return;
        }
    }
    // The list is not saved over: it is kept aside, and the next opened project starts a new one.
    m_recentProjectsHeldBack = !core::SetDamagedFileAside("Recent projects", path, why);
}

// Uses the same form as LoadRecentProjects stores, so reopening a project by another spelling
// moves its entry to the front and adds no second one.
void ProjectManager::RememberRecentProject(const std::string& projectFile) {
    const std::string entry = RecentEntryOf(projectFile);
    std::erase(m_recentProjects, entry);
    m_recentProjects.insert(m_recentProjects.begin(), entry);
    if (m_recentProjects.size() > kMaxRecentProjects) m_recentProjects.resize(kMaxRecentProjects);
    SaveRecentProjects();
}

// Erased both as given and in normal form: the normal form can change after an entry was stored,
// for example when a folder on its path becomes a link, and the stored text must still match.
void ProjectManager::RemoveRecentProject(const std::string& path) {
    std::erase(m_recentProjects, path);
    std::erase(m_recentProjects, RecentEntryOf(path));
    SaveRecentProjects();
}

void ProjectManager::SaveRecentProjects() {
    // Held back means a damaged list is still in place and must not be overwritten. A failed write
    // is passed over, and the list in memory stays.
    if (m_recentProjectsHeldBack || !m_keepsRecentProjects) return;
    const std::string path = RecentProjectsFile();
    (void)platform::WriteFileAtomic(path, json(m_recentProjects).dump(2, ' ', false, json::error_handler_t::replace));
}

bool IsValidProjectName(const std::string& name) {
    // "Demo_2" passes; "2Demo", "My Game" and an empty name do not. Comparing ranges instead of
    // calling isalpha keeps the answer independent of the locale, and bytes outside ASCII fail.
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (name.empty() || name.size() > 64 || !letter(name[0])) return false;
    return std::all_of(name.begin(), name.end(),
                       [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; });
}

namespace {
// Absolute, with the part that exists resolved through the file system and the
// rest normalised lexically; file-system errors fall back to the lexical form.
std::filesystem::path CanonicalFolder(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}
}  // namespace

std::string NormalizeProjectPath(const std::string& path) {
    namespace fs = std::filesystem;
    // Both folders are made canonical first, or a link on the way to either could hide that one
    // holds the other. In the working folder /w, "/w/Projects/Demo" gives "Projects/Demo", and /w
    // itself gives ".", returned as empty. /x/Demo would start with "..", so it stays absolute.
    // Trimming slashes leaves a lone "/" alone.
    std::string result;
    try {
        std::error_code ec;
        const fs::path folder = CanonicalFolder(path);
        const fs::path cwd = CanonicalFolder(fs::current_path(ec));
        const fs::path relative = folder.lexically_relative(cwd);
        result = !relative.empty() && *relative.begin() != ".." ? relative.generic_string() : folder.generic_string();
    } catch (const std::exception&) {
        result = path;  // a path the file system cannot even represent stays as typed
    }
    while (result.size() > 1 && result.back() == '/') result.pop_back();
    return result == "." ? std::string() : result;
}

std::string ProjectFileInFolder(const std::string& typed, std::string* found) {
    namespace fs = std::filesystem;
    // A file named after its folder wins, as /w/Demo/Demo.zorvproj does for /w/Demo, even beside
    // other project files. Otherwise exactly one must be found; with none or several the result is
    // empty and `found` says what was there. On success `found` is not touched.
    const std::string folder = core::MakeUserPath(typed);
    const std::string named = folder + "/" + fs::path(folder).filename().string() + ".zorvproj";
    if (platform::IsRegularFile(named)) return named;
    // A folder the user named, not content; a project folder holds a few dozen entries.
    constexpr size_t kMaxLooked = 100000;
    std::vector<std::string> files;
    std::error_code ec;
    size_t looked = 0;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end && looked < kMaxLooked; it.increment(ec), ++looked) {
        const std::string name = it->path().filename().string();
        // The suffix is 9 characters, so a file called just ".zorvproj" does not count.
        if (name.size() > 9 && name.ends_with(".zorvproj") && platform::IsRegularFile(folder + "/" + name)) files.push_back(name);
    }
    if (files.size() == 1) return folder + "/" + files.front();
    std::sort(files.begin(), files.end());
    if (found) {
        std::string list;
        for (const std::string& name : files) list += (list.empty() ? "" : ", ") + core::LoggedName(name);
        *found = files.empty() ? std::string("no project file")
                               : std::to_string(files.size()) + " project files: " + list;
    }
    return {};
}

std::string GetProjectScanRoot() {
    ProjectManager& projects = ProjectManager::Get();
    // An open project can have an empty root, at the top of its pak; it gets the same answer as no
    // project.
    if (!projects.IsOpen() || projects.GetProject().rootDir.empty()) return "Assets";
    return projects.GetProject().rootDir;
}

std::string GetProjectRootRelativePath() {
    ProjectManager& projects = ProjectManager::Get();
    // Empty stands for no open project as well as for a project without a named root.
    if (!projects.IsOpen() || projects.GetProject().rootDir.empty()) return {};
    return PathFromCurrentDirectory(projects.GetProject().rootDir);
}

}  // namespace zorv::editor

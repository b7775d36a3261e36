/*
 * Builds project folders in two ways: from nothing, with a folder tree, a generated starter scene
 * and a project file, or by copying a sample and rewriting the paths inside its text files.
 * CreateProject also makes the result the open project and remembers it as recent, while
 * CreateProjectFromSample only returns the new project file's path and leaves opening to the
 * caller. Both derive the root as parent folder plus name, and the project file is the name plus
 * .zorvproj inside it. File system errors are taken as error codes and end in a log line or an
 * error text.
 */
#include "editor/project/ProjectCreation.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "asset/PackManifest.h"
#include "core/BuildInfo.h"
#include "core/JsonRead.h"
#include "core/JsonWrite.h"
#include "core/Log.h"
#include "project/ProjectInputBinding.h"
#include "project/ProjectManager.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {
// Larger sample files are copied without their paths rewritten.
constexpr std::uint64_t kMaxRewrittenSampleFileBytes = 16ull << 20;

// Gives two paths one comparable form, with links resolved and a missing tail allowed. When a step
// fails it falls back to the path as given or to a purely textual clean-up, so a result always
// comes back.
fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : canonical;
}

// Numbers of the scene are stored as the double their f32 widens to.
json Floats(std::initializer_list<float> values) {
    json array = json::array();
    // The widening is exact, so 0.55f is held as about 0.5500000119 and not as 0.55.
    for (float v : values) array.push_back(static_cast<double>(v));
    return array;
}

// Only the colour and the roughness vary between starter materials; alpha is fixed at 1 and the
// remaining values are the same for each caller.
json Material(float r, float g, float b, float roughness) {
    json m = json::object();
    m["baseColor"] = Floats({r, g, b, 1.0f});
    m["metallic"] = 0.0;
    m["roughness"] = static_cast<double>(roughness);
    m["ao"] = 1.0;
    m["emissive"] = Floats({0.0f, 0.0f, 0.0f});
    for (const char* key : {"transmission", "clearcoat", "thinFilmThickness", "anisotropy", "subsurface", "hair", "cloth",
                            "eye", "dispersion"})
        m[key] = 0.0;
    m["ior"] = 1.5;
    return m;
}

// Rotation is the same fixed value for each entity; callers choose only position and scale.
json Transform(float x, float y, float z, float sx, float sy, float sz) {
    return json{{"position", Floats({x, y, z})}, {"rotation", Floats({1.0f, 0.0f, 0.0f, 0.0f})}, {"scale", Floats({sx, sy, sz})}};
}

}  // namespace

// Looks at the first path element alone: build_x64/app.o is skipped, while Assets/build/a.png is
// kept. The build test is a prefix test, so it also matches a top-level file whose name starts
// that way.
bool IsSkippedSampleEntry(const std::string& relativePath) {
    const fs::path relative(relativePath);
    // An empty path has no first element to dereference, so it becomes an empty string, which
    // matches none of the names.
    const std::string first = relative.begin() == relative.end() ? std::string() : relative.begin()->string();
    return (first.size() >= 5 && first.starts_with("build")) || first == "dist" || first == "Saved" || first == ".git" ||
           first == ".vs";
}

// Entity ids run 0, 1, 2 in the order of the array. The result is that of the file write, so false
// means the scene could not be stored.
bool WriteStarterScene(const std::string& path) {
    json sun = json::object();
    sun["id"] = 0;
    sun["Transform"] = Transform(0.0f, 10.0f, 0.0f, 1.0f, 1.0f, 1.0f);
    sun["DirectionalLight"] = json{{"direction", Floats({0.29f, 0.86f, 0.41f})}, {"color", Floats({1.0f, 0.96f, 0.88f})},
                                   {"intensity", 3.0}, {"castShadows", true}};
    json ground = json::object();
    ground["id"] = 1;
    ground["Transform"] = Transform(0.0f, 0.0f, 0.0f, 20.0f, 1.0f, 20.0f);
    ground["MaterialParams"] = Material(0.55f, 0.55f, 0.58f, 0.9f);
    ground["MeshComponent"] = json{{"meshID", 1}, {"materialID", 0}, {"visible", true}};
    json cube = json::object();
    cube["id"] = 2;
    // At height 0.5 a cube of side 1 reaches from 0 to 1 and so rests on the ground, which lies at
    // height 0.
    cube["Transform"] = Transform(0.0f, 0.5f, 0.0f, 1.0f, 1.0f, 1.0f);
    cube["MaterialParams"] = Material(0.75f, 0.35f, 0.25f, 0.5f);
    cube["MeshComponent"] = json{{"meshID", 0}, {"materialID", 0}, {"visible", true}};
    const json scene{{"version", 2}, {"entities", json::array({sun, ground, cube})}};
    return platform::WriteFileAtomic(path, core::FormatJsonDocument(scene));
}

// Only a root that cannot be made counts as failure. Folders that already exist are no error.
bool ProjectManager::CreateProjectFolders(const std::string& root) {
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) return false;
    for (const char* folder : {"/Assets/Meshes", "/Assets/Textures", "/Assets/Audio", "/Assets/Scripts", "/Scenes", "/Config",
                               "/Saved/Logs", "/Saved/SaveGames"}) {
        // A separate error code keeps a failed subfolder from affecting the result; the remaining
        // folders are still tried.
        std::error_code ignored;
        fs::create_directories(root + folder, ignored);
    }
    return true;
}

// The manager's own state changes only after the project file is written, so a failure before that
// leaves the project that was open in place.
bool ProjectManager::CreateProject(const std::string& name, const std::string& parentDir) {
    const std::string base = NormalizeProjectPath(parentDir);
    const std::string root = base.empty() ? name : base + "/" + name;
    // Cleared so that an old errno is not reported as the cause; if it is still zero after the
    // failure, the log says "refused".
    errno = 0;
    if (!CreateProjectFolders(root)) {
        // Saved at once, because later calls, logging included, may change errno.
        const int cause = errno;
        core::Log<"Editor">(LogLevel::Error, "Failed to create project directory: {} ({})", root,
                            cause != 0 ? std::strerror(cause) : "refused");
        return false;
    }
    ProjectInfo info;
    info.name = name;
    info.rootDir = root;
    info.projectFile = root + "/" + name + ".zorvproj";
    info.settings.inputBindings = DefaultInputBindings();
    const std::string scene = root + "/Scenes/Main.scene";
    // A missing starter scene is only a warning: the project is still created, with its last open,
    // recent and startup scenes left empty.
    if (WriteStarterScene(scene)) {
        info.lastOpenScene = scene;
        info.recentScenes.push_back(scene);
        info.settings.startupScene = scene;
    } else {
        core::Log<"Editor">(LogLevel::Warning, "Failed to write starter scene for project '{}'", name);
    }
    errno = 0;
    if (!WriteProjectFile(info)) {
        const int cause = errno;
        core::Log<"Editor">(LogLevel::Error, "Failed to write project file: {} ({})", info.projectFile,
                            cause != 0 ? std::strerror(cause) : "refused");
        return false;
    }
    // info is moved from here, so the lines below read the project file from m_current.
    m_current = std::move(info);
    m_isOpen = true;
    // The project file just written already holds this last open scene, so nothing is left to
    // save.
    m_lastSceneUnsaved = false;
    RememberRecentProject(m_current.projectFile);
    core::Log<"Editor">(LogLevel::Info, "Project '{}' created at {}", name, root);
    return true;
}

// Validates the name, finds the sample's project file, refuses an existing target, then copies
// entry by entry. An empty result means failure with the reason in error. The open project is not
// touched.
std::string ProjectManager::CreateProjectFromSample(const std::string& name, const std::string& parentDir,
                                                    const std::string& sampleFolder, std::string& error) {
    if (!IsValidProjectName(name)) {
        error = kProjectNameRule;
        return {};
    }
    std::error_code ec;
    fs::path sampleProject;
    // A folder that cannot be read gives an end iterator, so it falls through to the "No
    // .zorvproj" message. The first match in directory order is taken.
    for (fs::directory_iterator it(sampleFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && it->path().extension() == ".zorvproj") {
            sampleProject = it->path().filename();
            break;
        }
    }
    if (sampleProject.empty()) {
        error = "No .zorvproj in " + sampleFolder;
        return {};
    }
    const std::string base = NormalizeProjectPath(parentDir);
    const std::string root = base.empty() ? name : base + "/" + name;
    // symlink_status does not follow links, so even a link to nothing counts as taken, and the
    // copy never starts in a folder that was there before.
    if (fs::exists(fs::symlink_status(root, ec))) {
        error = "A folder named " + root + " already exists";
        return {};
    }
    // The closing slash keeps the prefix for projects/Arena from matching inside projects/Arena2.
    const std::string oldPrefix = NormalizeProjectPath(sampleFolder) + "/";
    // Files may name the sample by its workspace path even when it is copied from elsewhere. A
    // sample folder ending in Arena gives projects/Arena/ as a second prefix; if both are equal,
    // the second is cleared.
    std::string altPrefix = "projects/" + fs::path(sampleFolder).lexically_normal().filename().string() + "/";
    if (altPrefix == oldPrefix) altPrefix.clear();
    const std::string newPrefix = root + "/";
    const fs::path sampleRoot = Canonical(sampleFolder);
    size_t count = 0;
    fs::recursive_directory_iterator it(sampleFolder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        // Both sides go through Canonical, since lexically_relative compares text only and would
        // fail on a mix of relative and absolute forms.
        const fs::path relative = Canonical(it->path()).lexically_relative(sampleRoot);
        if (relative.empty() || IsSkippedSampleEntry(relative.string())) {
            // Without this the walk would still descend into a skipped folder and visit all its
            // contents.
            if (it->is_directory(ec)) it.disable_recursion_pending();
            continue;
        }
        fs::path target = fs::path(root) / relative;
        std::error_code ignored;
        if (it->is_directory(ignored)) {
            fs::create_directories(target, ignored);
            continue;
        }
        // Only the project file at the top of the sample takes the new name; it must match the
        // path returned at the end.
        if (relative == sampleProject) target = fs::path(root) / (name + ".zorvproj");
        fs::create_directories(target.parent_path(), ignored);
        const bool projectFile = relative.extension() == ".zorvproj";
        // Only text small enough to hold in memory has its paths rewritten; the
        // rest (binaries, documents, large files) is copied as it is.
        std::optional<std::string> content;
        // From here an empty content means "copy byte for byte". For a project file it is an error
        // instead, because its fields have to be rewritten.
        if (projectFile) {
            content = platform::ReadRegularFile(it->path().string(), platform::kMaxProjectFileBytes);
        } else if (!asset::IsDocumentFile(relative.generic_string()) && it->file_size(ignored) <= kMaxRewrittenSampleFileBytes) {
            // Binaries and text in other encodings are copied byte for byte.
            content = platform::ReadRegularFile(it->path().string(), kMaxRewrittenSampleFileBytes);
            if (content && !asset::IsRewritableTextFile(relative.generic_string(), *content)) content.reset();
        }
        if (projectFile && !content) {
            error = "Could not read " + it->path().generic_string();
            return {};
        }
        if (content) {
            (void)asset::ReplaceAllCount(*content, {oldPrefix, altPrefix}, newPrefix);
            if (projectFile) {
                // Text that does not parse becomes a null value, which is no object; the file is
                // then written with only its paths replaced.
                json doc = core::ParseJsonDocument(*content, core::kProjectFileBounds).value_or(json());
                if (doc.is_object()) {
                    doc["name"] = name;
                    doc["recentScenes"] = json::array();
                    doc["engineVersion"] = core::BuildInfo::GetVersion();
                    // The template's own order and form, with the new project's values.
                    *content = core::FormatJsonDocument(doc, *content) + "\n";
                }
            }
            if (!platform::WriteFileAtomic(target.string(), *content)) {
                error = "Could not write " + target.generic_string();
                return {};
            }
            // A rewritten script keeps its mode: an executable stays one.
            fs::permissions(target, it->status(ignored).permissions() | fs::perms::owner_write, ignored);
        } else {
            errno = 0;
            if (!platform::CopyFileAtomic(it->path().string(), target.string())) {
                const int cause = errno;
                error = "Could not copy " + relative.generic_string() + ": " + (cause != 0 ? std::strerror(cause) : "refused");
                return {};
            }
        }
        // Counts files only, as directories and skipped entries continue before this point.
        ++count;
    }
    // The loop ends both at the last entry and on an error; ec tells the two apart, so a walk that
    // broke off is not reported as a finished copy.
    if (ec) {
        error = "Could not read " + sampleFolder + ": " + ec.message();
        return {};
    }
    core::Log<"Editor">(LogLevel::Info, "Project '{}' created from {} ({} files, paths '{}' -> '{}')", name, sampleFolder, count,
                        oldPrefix, newPrefix);
    return root + "/" + name + ".zorvproj";
}

}  // namespace zorv::editor

/*
 * Moves or renames one asset or folder and repairs what named it. MoveAssetOnDisk runs its checks,
 * renames the item, takes its belonging files along, and then rewrites quoted references in the
 * project's text files. MoveAssetPath wraps this for the open editor: once the disk part succeeds,
 * it carries the same path change into the scene's entities, the editor's stored paths and the
 * content browser. Text and single stored values both go through RewriteQuotedReferences, so they
 * follow one matching rule. The registry handler and the console command are two ways into
 * MoveAssetPath.
 */
#include "editor/content/AssetMover.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "core/PathDisplay.h"
#include "editor/content/AssetFiles.h"
#include "editor/content/ModelDependencies.h"
#include "editor/shell/registry/ContentBrowsing.h"
#include "project/ProjectManager.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/settings/EditorSettings.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/scene/PlayInEditorState.h"
#include "editor/shell/scene/SceneDocuments.h"
#include "asset/DocumentRead.h"
#include "platform/FileSystem.h"
#include "world/Components.h"
#include "world/DocumentFiles.h"
#include "world/EntityDocument.h"
#include "world/EntitySnapshot.h"
#include "world/World.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;
using nlohmann::json;

namespace {

// These are the characters Windows refuses in file names. They are checked on every platform, so a
// project stays usable when it is carried to another one.
constexpr std::array<char, 9> kForbiddenNameChars = {'\\', '/', ':', '*', '?', '"', '<', '>', '|'};
// This is appended to the old path for the middle step of a case-only rename: "Assets/wood.png"
// becomes "Assets/wood.png.renaming", then "Assets/Wood.png".
constexpr const char* kCaseRenameSuffix = ".renaming";
// Entries must be lower case, because IsSkippedScanFolder lowers the folder's name before it
// compares.
constexpr std::array<const char*, 6> kSkippedFolders = {".git", "build", "dist", "binaries", "intermediate", "node_modules"};
// A reference must open and close with the same one of these; "a.png' is not matched.
constexpr std::array<char, 2> kQuotes = {'"', '\''};

// Entries are lower case and keep their dot, the form IsReferenceFile builds before its lookup. A
// text format missing here keeps its old paths after a move, unless its extension begins with
// ".zorv".
const std::set<std::string>& ReferenceExtensions() {
    // ".scene" is the starter scene's own extension: its references must follow a move too.
    static const std::set<std::string> extensions{".json", ".zorvproj",     ".prefab",      ".lua",   ".py",       ".verse",
                                                  ".ini",  ".txt",          ".md",          ".matinst", ".meshsettings",
                                                  ".texsettings", ".curve", ".skeleton",    ".blackboard", ".datatable",
                                                  ".scene"};
    return extensions;
}


// Something is there (a dangling link counts); false when its status cannot be read.
bool Exists(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    return !ec && status.type() != fs::file_type::not_found;
}

bool IsDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A byte that would end a quoted reference or a JSON string, or break a line.
bool BreaksQuotedText(char c) {
    return c == '"' || c == '\'' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
}

// The first element of `path` that cannot stand in a quoted reference, or none.
std::optional<std::string> UnquotableElement(const std::string& path) {
    // The loop runs to start == size, so the last element is tested too. For "a/b" it tests "a" at
    // 0 and "b" at 2, then stops with start at 4.
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string element = path.substr(start, end - start);
        if (std::any_of(element.begin(), element.end(), BreaksQuotedText)) return element;
        start = end + 1;
    }
    return std::nullopt;
}

// Judges a single element, not a path: either slash makes it fail. An empty name fails as well,
// which is how a destination ending in a slash is refused.
bool IsValidName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (std::find(kForbiddenNameChars.begin(), kForbiddenNameChars.end(), c) != kForbiddenNameChars.end()) return false;
        // Quote characters delimit references and control bytes break JSON strings.
        if (BreaksQuotedText(c)) return false;
    }
    return true;
}

// Accepts both separators, so "Assets/wood.png" and "Assets\wood.png" both give "wood.png". A
// trailing separator gives an empty string rather than the folder before it.
std::string LastElement(const std::string& to) {
    if (to.empty() || to.back() == '/' || to.back() == '\\') return {};
    const size_t slash = to.find_last_of("/\\");
    return slash == std::string::npos ? to : to.substr(slash + 1);
}

// The asset's own sidecars take its new name; its side files follow only into
// another folder (a copy where another model still names one). A side file
// already at its target is kept and not copied over.
void MoveBelongingFiles(const std::vector<BelongingFile>& files, const std::string& oldPath, const std::string& newPath) {
    const bool otherFolder = fs::path(oldPath).parent_path() != fs::path(newPath).parent_path();
    for (const BelongingFile& file : files) {
        // Within one folder only the files named after the asset change. MoveAssetOnDisk uses this
        // same condition for its name length check, so the two must stay in step.
        if (!file.followsName && !otherFolder) continue;
        const fs::path target = BelongingTarget(file, oldPath, newPath);
        std::error_code ec;
        // Only regular files are carried along. The status is that of the entry itself, so a link
        // stays where it is.
        if (!fs::is_regular_file(fs::symlink_status(file.path, ec)) || ec) continue;
        if (Exists(target)) continue;  // one already there is neither replaced nor copied over
        fs::create_directories(target.parent_path(), ec);
        // A failure to create the folder is dropped here because the copy or rename below then
        // fails and reports its own cause.
        ec.clear();
        if (file.shared) {
            fs::copy_file(file.path, target, fs::copy_options::none, ec);
        } else {
            fs::rename(file.path, target, ec);
        }
        // The asset has already moved by now, so a failure is logged and the loop goes on; nothing
        // is rolled back.
        if (ec)
            core::Log<"Editor">(LogLevel::Warning, "Moving {} with {} failed: {}", core::LoggedName(file.path),
                                core::LoggedName(oldPath), ec.message());
    }
}

}  // namespace

std::string ToLowerAscii(std::string text) {
    // The cast matters: where char is signed, a UTF-8 byte above 0x7f is negative, and
    // std::tolower is undefined for such values.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

unsigned ReplaceAll(std::string& text, const std::string& find, const std::string& replacement) {
    // An empty search string matches at every position, so the loop below would never end.
    if (find.empty()) return 0;
    unsigned count = 0;
    for (size_t at = text.find(find); at != std::string::npos; at = text.find(find, at)) {
        // Matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba" and a count of 1.
        text.replace(at, find.size(), replacement);
        at += replacement.size();
        ++count;
    }
    return count;
}

// The quotes make this a match on whole paths. Moving the file "a/b" to "c" turns "a/b" in quotes
// into "c" but leaves "a/bc" and "x/a/b" alone. A path written without quotes is not touched.
unsigned RewriteQuotedReferences(std::string& text, const std::string& oldPath, const std::string& newPath, bool isFolder) {
    unsigned count = 0;
    for (char q : kQuotes) {
        count += ReplaceAll(text, q + oldPath + q, q + newPath + q);
        // For a folder "a/b" moved to "c", this turns the start of "a/b/x.png" into "c/x.png". It
        // runs on the output of the line above, so a new path inside the old one would be
        // rewritten twice: "a" to "a/b" would end as "a/b/b". MoveAssetOnDisk refuses such folder
        // moves before it gets here.
        if (isFolder) count += ReplaceAll(text, q + oldPath + "/", q + newPath + "/");
    }
    return count;
}

// Puts the value in quotes so that the text rule applies unchanged. With the folder "Assets/Old"
// moved to "Assets/New", "Assets/Old/x.png" becomes "Assets/New/x.png", while "Assets/Older/x.png"
// comes back as it was.
std::string RewriteStoredPath(const std::string& value, const std::string& oldPath, const std::string& newPath, bool isFolder) {
    std::string quoted = '"' + value + '"';
    (void)RewriteQuotedReferences(quoted, oldPath, newPath, isFolder);
    // Each replacement begins with the quote it matched and puts back a closing quote or slash, so
    // the added quotes are still the first and last characters.
    return quoted.substr(1, quoted.size() - 2);
}

bool IsReferenceFile(const fs::path& path) {
    const std::string name = path.filename().string();
    // The extension is cut by hand because std::filesystem gives none for a name that is only a
    // dot and a word. A file called ".json" therefore counts as a reference file here.
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    const std::string extension = ToLowerAscii(name.substr(dot));
    return ReferenceExtensions().contains(extension) || (extension.size() >= 5 && extension.starts_with(".zorv"));
}

bool IsSkippedScanFolder(const fs::path& path) {
    const std::string name = ToLowerAscii(path.filename().string());
    return std::find(kSkippedFolders.begin(), kSkippedFolders.end(), name) != kSkippedFolders.end();
}

std::vector<fs::path> CollectReferenceFiles(const std::string& root) {
    std::vector<fs::path> files;
    std::error_code ec;
    fs::recursive_directory_iterator it(root.empty() ? fs::path(".") : fs::path(root),
                                        fs::directory_options::skip_permission_denied, ec);
    size_t entries = 0;
    // An iteration error ends the walk without a report, and the files found up to then are still
    // returned.
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        if (++entries > kMaxReferenceScanEntries) {
            core::Log<"Editor">(LogLevel::Warning, "Reference scan of {} stopped after {} entries", root, kMaxReferenceScanEntries);
            break;
        }
        const fs::directory_entry& entry = *it;
        std::error_code typeError;
        if (entry.is_directory(typeError)) {
            // Links to folders are not followed by the walk; a skipped folder is not entered at all.
            if (IsSkippedScanFolder(entry.path()) || it.depth() >= kMaxReferenceScanDepth) it.disable_recursion_pending();
            continue;
        }
        // A link is not rewritten: the replacement would cut it from what it names.
        if (entry.is_symlink(typeError) || !entry.is_regular_file(typeError) || !IsReferenceFile(entry.path())) continue;
        std::error_code sizeError;
        const std::uintmax_t size = entry.file_size(sizeError);
        // The limit itself still passes: a file of 33554431 bytes is kept and one of 33554432 is
        // left out. LoadFileText reads with the same limit, so a file that grows in between is not
        // loaded whole.
        if (sizeError || size > kMaxReferenceFileBytes) continue;
        files.push_back(entry.path());
    }
    return files;
}

// Leans towards true where it cannot be sure, since a needless copy costs only disk space while a
// wrong move takes a file away from another model. The companion is compared as plain text, so it
// must be spelled as ListModelDependencies returns it.
bool IsCompanionSharedByOtherModel(const fs::path& sourceFolder, const fs::path& movedModel, const std::string& companion) {
    std::error_code ec;
    fs::directory_iterator it(sourceFolder.empty() ? fs::path(".") : sourceFolder, ec);
    // A folder that cannot be listed: copy, so that no other model can lose its file.
    if (ec) return true;
    size_t entries = 0;
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        // A folder too large to check in full counts as sharing the file.
        if (++entries > kMaxReferenceScanEntries) return true;
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string extension = ToLowerAscii(it->path().extension().string());
        if (extension != ".gltf" && extension != ".obj") continue;
        std::error_code same;
        // The moved model's own use does not count. If the two files cannot be compared, the entry
        // is treated as another model and its dependencies are read.
        if (fs::equivalent(it->path(), movedModel, same) && !same) continue;
        const std::vector<std::string> uses = ListModelDependencies(it->path().string());
        if (std::find(uses.begin(), uses.end(), companion) != uses.end()) return true;
    }
    return false;
}

// A file of the project on disk, by its full name (no pak or delta answers for
// it), under the file layer's rule: one that leads out of the project is not read.
bool LoadFileText(const fs::path& path, std::string& out) {
    std::error_code ec;
    // If no absolute path can be formed, the path is tried as given. On any failure `out` keeps
    // its earlier content.
    const fs::path whole = fs::absolute(path, ec);
    std::string refusal;
    std::optional<std::string> text = asset::ReadTextFile((ec ? path : whole).lexically_normal().string(), kMaxReferenceFileBytes, &refusal);
    if (!text) return false;
    out = std::move(*text);
    return true;
}

// The order carries the guarantees: the name, collision and length checks come before the first
// change on disk, then the item moves, then its belonging files, and references come last. A
// failed rename thus returns before any text file names a path that does not exist.
AssetMoveResult MoveAssetOnDisk(const std::string& from, const std::string& to, const std::string& scanRoot) {
    AssetMoveResult result;
    const std::string oldPath = core::MakeCwdRelativePath(from);
    const std::string newPath = core::MakeCwdRelativePath(to);
    result.newPath = newPath;

    if (oldPath == newPath) {
        result.error = "The name did not change";
        return result;
    }
    if (!Exists(oldPath)) {
        result.error = "Not found: " + oldPath;
        return result;
    }
    // The name is checked on what was typed: "Assets/" names nothing, though its canonical form does.
    const std::string name = LastElement(to);
    // This looks at the last element only; the check after it covers the folders above, whose
    // names also end up inside the rewritten references.
    if (!IsValidName(name)) {
        result.error = "Not a valid name: " + name;
        return result;
    }
    if (const std::optional<std::string> element = UnquotableElement(newPath)) {
        result.error = "Not a valid name: " + *element;
        return result;
    }
    // The whole path is compared, so a change of case in a parent folder counts too.
    const bool caseOnly = ToLowerAscii(newPath) == ToLowerAscii(oldPath);
    if (Exists(newPath)) {
        // A case-only rename passes where the new name is the item itself (a case-insensitive
        // file system); on this one it is another file, which must not be replaced.
        std::error_code ec;
        const bool sameItem = caseOnly && fs::equivalent(oldPath, newPath, ec) && !ec;
        if (!sameItem) {
            result.error = "Already exists: " + newPath;
            return result;
        }
    }
    const bool isFolder = IsDirectory(oldPath);
    // The added slashes compare whole elements: "a" into "a/b" is refused because "a/b/" begins
    // with "a/", while "a" to "ab" is allowed.
    if (isFolder && (newPath + "/").starts_with(oldPath + "/")) {
        result.error = "A folder cannot move into itself";
        return result;
    }

    // Listed while the asset is still at its old path; the checks below and the move itself then
    // work from this one list. A folder needs no list, since its content travels inside it.
    const std::vector<BelongingFile> belonging = isFolder ? std::vector<BelongingFile>{} : ListBelongingFiles(oldPath);
    // Settings named after the asset are never written over: another asset's would be lost.
    for (const BelongingFile& file : belonging) {
        // Side files are not tested here: if one is already at the target, MoveBelongingFiles
        // keeps it and the move goes ahead.
        if (!file.followsName) continue;
        const std::string target = BelongingTarget(file, oldPath, newPath);
        std::error_code ec;
        if (Exists(target) && !(caseOnly && fs::equivalent(file.path, target, ec) && !ec)) {
            result.error = "Already exists: " + target + " (the settings of " + fs::path(oldPath).filename().string() +
                           " would replace it)";
            return result;
        }
    }

    // A setting whose new name the file system cannot hold would stay behind: refused before anything moves.
    const bool otherFolder = fs::path(oldPath).parent_path() != fs::path(newPath).parent_path();
    for (const BelongingFile& file : belonging) {
        if (!file.followsName && !otherFolder) continue;
        const std::string target = fs::path(BelongingTarget(file, oldPath, newPath)).filename().string();
        if (target.size() > NAME_MAX) {
            result.error = "Name too long: the settings of " + fs::path(oldPath).filename().string() + " would be named " +
                           std::to_string(target.size()) + " bytes long, over the file system's " +
                           std::to_string(NAME_MAX) + "; choose a shorter name";
            return result;
        }
    }

    const fs::path targetFolder = fs::path(newPath).parent_path();
    std::error_code ec;
    fs::create_directories(targetFolder.empty() ? fs::path(".") : targetFolder, ec);
    // The error is dropped because a missing folder makes the rename fail, and that error is the
    // one reported.
    ec.clear();
    // Where case does not matter, both names denote the same item, and a direct rename may then do
    // nothing. Going through a third name forces the new spelling.
    if (caseOnly) {
        const std::string temporary = oldPath + kCaseRenameSuffix;
        if (Exists(temporary)) {
            result.error = "Already exists: " + temporary;
            return result;
        }
        fs::rename(oldPath, temporary, ec);
        if (!ec) {
            fs::rename(temporary, newPath, ec);
            if (ec) {
                std::error_code back;
                fs::rename(temporary, oldPath, back);  // put it back where it was
            }
        }
    } else {
        fs::rename(oldPath, newPath, ec);
    }
    // This also catches a destination on another file system, which a rename cannot reach; there
    // is no fallback to copying.
    if (ec) {
        result.error = "Could not move: " + ec.message();
        return result;
    }
    MoveBelongingFiles(belonging, oldPath, newPath);

    // Each referring file is rewritten in memory, then replaced whole through a
    // temporary file: a failure leaves that file as it was and is reported. One
    // file's text is held at a time, however many files refer to the path.
    for (const fs::path& file : CollectReferenceFiles(scanRoot)) {
        std::string text;
        if (!LoadFileText(file, text)) continue;
        // A cheap test that spares most files the quoted search. Text that names the path only
        // outside quotes passes it, then stops at a count of 0 and is not written.
        if (text.size() < oldPath.size() || text.find(oldPath) == std::string::npos) continue;
        const unsigned count = RewriteQuotedReferences(text, oldPath, newPath, isFolder);
        if (count == 0) continue;
        const std::string shown = file.generic_string();
        // Cleared first so that a value left by an earlier call is not reported as the cause of
        // this write's failure.
        errno = 0;
        if (platform::WriteFileAtomic(file.string(), text)) {
            result.referenceCount += static_cast<int32_t>(count);
            result.updatedFiles.push_back(shown);
        } else {
            // Copied at once, since logging may change errno.
            const int cause = errno;
            core::Log<"Editor">(LogLevel::Warning, "Could not update references in {}: {}", shown,
                                cause != 0 ? std::strerror(cause) : "the file could not be replaced");
            result.failedFiles.push_back(shown);
        }
    }
    // True even when failedFiles has entries: the item has moved, and the caller reports those
    // files separately.
    result.ok = true;
    core::Log<"Editor">(LogLevel::Info, "Moved {} -> {}; {} reference(s) updated in {} file(s)",
                        core::LoggedName(oldPath), core::LoggedName(newPath), result.referenceCount,
                        result.updatedFiles.size());
    return result;
}

// Disk comes first, and the editor's state changes only after it succeeds, so a refused move
// leaves the scene, settings and project paths untouched. The rewritten entities and scene paths
// change in memory here; this function does not save them itself.
bool MoveAssetPath(EditorContext& context, core::World& world, const std::string& from, const std::string& to,
                   std::string* error) {
    if (context.Play().IsPlaying()) {
        context.Toasts().PushToast("Stop play mode before renaming or moving assets", 2, 4.0f);
        if (error) *error = "Stop play mode before renaming or moving assets";
        return false;
    }
    const std::string oldPath = core::MakeCwdRelativePath(from);
    // Must be read before the move, because afterwards nothing is left at the old path to ask.
    const bool isFolder = IsDirectory(oldPath);
    const AssetMoveResult result = MoveAssetOnDisk(oldPath, to, GetProjectScanRoot());
    if (!result.ok) {
        core::Log<"Editor">(LogLevel::Warning, "Move of {} to {} refused: {}", core::LoggedName(oldPath),
                            core::LoggedName(to), core::LoggedName(result.error));
        context.Toasts().PushToast(result.error, 3, 6.0f);
        if (error) *error = result.error;
        return false;
    }
    const std::string& newPath = result.newPath;
    const auto rewritePath = [&](const std::string& path) { return RewriteStoredPath(path, oldPath, newPath, isFolder); };

    // The open scene: only entities whose text names the old path are touched.
    std::vector<EntityID> entities;
    // The ids are gathered first so that ApplyEntityJson does not change components while Each is
    // walking them. An entity without a Transform is not visited.
    world.Each<Transform>([&](EntityID e, Transform&) { entities.push_back(e); });
    int updatedEntities = 0;
    for (const EntityID entity : entities) {
        std::string text = core::SnapshotEntity(world, entity).dump(-1, ' ', false, json::error_handler_t::replace);
        if (text.size() < oldPath.size() || text.find(oldPath) == std::string::npos) continue;
        if (RewriteQuotedReferences(text, oldPath, newPath, isFolder) == 0) continue;
        const json object = core::ParseSceneFragment(text);
        // Text that no longer parses leaves the entity as it was.
        if (object.is_discarded()) continue;
        if (core::ApplyEntityJson(world, entity, object)) ++updatedEntities;
    }

    SceneDocuments& documents = context.Documents();
    if (!documents.Path().empty()) documents.SetPath(rewritePath(core::MakeCwdRelativePath(documents.Path())));
    for (std::string& scene : context.Settings().prefs.recentScenes) scene = rewritePath(scene);

    // The project keeps its scenes relative to its folder; they are matched in the editor's form.
    ProjectManager& projects = ProjectManager::Get();
    const std::string projectRoot = projects.IsOpen() ? core::MakeCwdRelativePath(projects.GetProject().rootDir) : std::string();
    projects.RemapScenePaths([&](const std::string& path) {
        if (path.empty()) return path;
        const std::string direct = rewritePath(path);
        // Returned at once if the stored form already matched, or if joining the project folder in
        // front would add nothing or make no sense: no project root, the root ".", or an absolute
        // path.
        if (direct != path || projectRoot.empty() || projectRoot == "." || fs::path(path).is_absolute()) return direct;
        const std::string full = core::MakeCwdRelativePath((fs::path(projectRoot) / path).string());
        const std::string moved = rewritePath(full);
        // The stored spelling is returned, not the canonical one, so an unaffected scene path does
        // not change form.
        if (moved == full) return path;
        const fs::path relative = fs::path(moved).lexically_relative(projectRoot);
        // With the root "Games/Demo", the stored "Scenes/a.json" is matched as
        // "Games/Demo/Scenes/a.json". Moved to "Games/Demo/Levels/a.json" it is stored as
        // "Levels/a.json"; moved to "Games/Other/a.json" it would begin with "..", so the full
        // path is stored instead.
        return relative.empty() || *relative.begin() == ".." ? moved : relative.generic_string();
    });
    // The content browser follows the item it shows.
    context.Browsing().PathMoved(oldPath, newPath, isFolder);

    std::string status = "Moved " + oldPath + " to " + newPath;
    if (result.referenceCount > 0) {
        status += "; updated " + std::to_string(result.referenceCount) + " reference(s) in " +
                  std::to_string(result.updatedFiles.size()) + " file(s)";
    }
    if (updatedEntities > 0) {
        status += " and " + std::to_string(updatedEntities) + " entit" + (updatedEntities == 1 ? "y" : "ies") + " in the open scene";
    }
    if (!result.failedFiles.empty()) {
        status += "; could not update " + std::to_string(result.failedFiles.size()) + " file(s) (listed in the Output Log)";
    }
    context.Toasts().SetStatusMessage(status);
    core::Log<"Editor">(LogLevel::Info, "{}", status);

    // The wording depends on the parent folder alone: a new name in the same folder is "Renamed",
    // and a change of folder is "Moved" even if the name changes as well.
    const bool moved = fs::path(newPath).parent_path() != fs::path(oldPath).parent_path();
    std::string toast = std::string(moved ? "Moved to " : "Renamed to ") + fs::path(newPath).filename().string();
    if (result.referenceCount > 0) toast += " (" + std::to_string(result.referenceCount) + " reference(s) updated)";
    if (result.failedFiles.empty()) {
        context.Toasts().PushToast(toast, 1, 4.0f);
    } else {
        context.Toasts().PushToast(toast + "; some files could not be updated (listed in the Output Log)", 2, 4.0f);
    }
    return true;
}

// Looks the world up at each call instead of holding a pointer, so the handler stays usable when
// another level is opened.
EditorRegistry::AssetMoveHandler AssetMoveHandler() {
    return [](EditorContext& context, const std::string& from, const std::string& to, std::string* error) {
        core::World* world = context.World();
        if (!world) {
            if (error) *error = "no level is open";
            return false;
        }
        return MoveAssetPath(context, *world, from, to, error);
    };
}

EditorConsoleCommand MoveAssetConsoleCommand() {
    return {"editor.move", "Rename / move an asset or folder and fix references: editor.move <from> <to>.",
            [](EditorContext& context, const std::vector<std::string>& args) -> std::string {
                if (args.size() != 2) return "usage: editor.move <from> <to>";
                core::World* world = context.World();
                if (!world) return "not moved";
                // Typed paths change files: both are the project's and must lie inside it.
                std::vector<std::string> paths;
                // Both paths are checked before anything runs; the first refusal ends the command.
                for (const std::string& typed : args) {
                    paths.push_back(ConsoleProjectPath(typed));
                    const std::string refusal = ConsolePathRefusal(paths.back());
                    if (!refusal.empty()) {
                        core::Log<"Editor">(LogLevel::Warning, "editor.move: {} refused: {}", core::LoggedName(typed),
                                            core::LoggedName(refusal));
                        return "not moved";
                    }
                }
                // No error string is passed: the console answers only "moved" or "not moved", and
                // the reason appears in the toast.
                return MoveAssetPath(context, *world, paths[0], paths[1]) ? "moved" : "not moved";
            }};
}

}  // namespace zorv::editor

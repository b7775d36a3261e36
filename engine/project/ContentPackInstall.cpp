/*
 * Copies a content pack folder into a project's Packs folder and rewrites the pack paths in its
 * text files to match the new place. InstallContentPack runs one short-lived PackInstall object,
 * which checks the manifest and the project, plans the rewrites, copies into a staging folder,
 * writes a record of file hashes and renames the folder into place. Later steps read what earlier
 * ones stored, so their order matters. A failing step stores a message and ends the run, and the
 * destructor then removes the staging folder.
 */
#include "project/ContentPackInstall.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/BuildInfo.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "core/Sha256.h"
#include "project/ProjectManager.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace fs = std::filesystem;
using core::LogLevel;

namespace {

// A manifest is a few kilobytes; nothing needs it deeper or larger than this.
constexpr std::uint64_t kMaxManifestBytes = 1u << 20;
// Longer scene names cannot be paths; they are not probed one '/' at a time.
constexpr std::size_t kMaxScenePathLength = 4096;

using RewriteList = std::vector<std::pair<std::string, std::string>>;

// Searching resumes after the inserted text, so a replacement that contains the text sought is not
// rewritten again: with from "a/" and to "b/a/", "a/x" becomes "b/a/x" and the search goes on at
// index 4. An empty `from` would match without end.
int32_t ReplaceEvery(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return 0;
    int32_t count = 0;
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
        ++count;
    }
    return count;
}

// The longest reference beginning with `prefix`: up to a quote, a line feed or the end.
std::size_t LongestReference(const std::string& text, const std::string& prefix) {
    // Counts bytes from the start of the prefix up to the terminator. In "P/a.png" with its
    // quotes, P/ starts at 1 and the closing quote is at 8, so the reference is 7 long.
    std::size_t longest = 0;
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        const std::size_t end = text.find_first_of("\"'\n", at);
        longest = std::max(longest, (end == std::string::npos ? text.size() : end) - at);
    }
    return longest;
}

// One install, used for a single Run, which moves the result out at its end. Clean-up depends on
// m_staging: it is non-empty just while an unpublished copy exists, and the destructor removes the
// folder it names.
class PackInstall {
public:
    PackInstall(const std::string& packFolder, const std::string& projectFile)
        : m_packFolder(packFolder), m_projectFile(projectFile) {}
    // However the install ends, an unpublished copy does not stay behind.
    ~PackInstall() { RollBack(); }
    PackInstall(const PackInstall&) = delete;
    PackInstall& operator=(const PackInstall&) = delete;

    // The steps up to Plan only read the disk; Stage makes the first folder. CheckManifest comes
    // first because later steps need its id, title and dependencies, and CheckProject sets the
    // Packs folder that the next two checks look in. On an early return `ok` is still false and
    // `error` holds the reason.
    PackInstallResult Run() {
        if (!CheckManifest() || !CheckProject()) return std::move(m_result);
        if (!CheckDependencies() || !CheckNotInstalled()) return std::move(m_result);
        Plan();
        if (!Stage()) return std::move(m_result);
        if (!CopyFiles() || !WriteRecord() || !Publish()) return std::move(m_result);
        const asset::PackManifest& m = m_result.manifest;
        core::Log<"Editor">(LogLevel::Info, "Pack '{}' {} added to {} ({} files, {} paths -> '{}')", m.id, m.version,
                            m_projectFolder.string(), m_result.filesCopied, m_result.pathsRewritten, m_result.pathPrefix);
        m_result.ok = true;
        return std::move(m_result);
    }

private:
    bool Fail(std::string error) {
        m_result.error = std::move(error);
        return false;
    }

    bool CheckManifest() {
        std::string refusal;
        const std::optional<std::string> read =
            platform::ReadRegularFile((fs::path(m_packFolder) / "pack.json").string(), kMaxManifestBytes, &refusal);
        // No bytes and no refusal is taken as a missing file; a refusal means something is there
        // that the reader would not accept.
        if (!read && refusal.empty()) return Fail("No pack.json in " + m_packFolder);
        if (!read) return Fail("The pack's pack.json is not valid: pack.json is refused: " + refusal);
        // The manifest's own parse is bounded and names the bound a file breaks.
        std::vector<std::string> problems;
        if (!asset::ParsePackManifest(*read, m_result.manifest, problems))
            return Fail("The pack's pack.json is not valid: " + (problems.empty() ? std::string("unreadable") : problems.front()));
        // The id and the dependencies become folder names under Packs: the
        // manifest's pack-id rule keeps them single plain path elements.
        const asset::PackManifest& m = m_result.manifest;
        if (!asset::IsValidPackId(m.id)) return Fail("The pack's pack.json is not valid: '" + m.id + "' is not a pack id");
        for (const std::string& dep : m.depends)
            if (!asset::IsValidPackId(dep)) return Fail("The pack's pack.json is not valid: '" + dep + "' is not a pack id");
        return true;
    }

    bool CheckProject() {
        const std::optional<std::string> text = platform::ReadRegularFile(m_projectFile, core::kProjectFileBounds.maxBytes);
        if (!text) return Fail("Could not read " + m_projectFile);
        std::string why;
        const std::optional<nlohmann::json> parsed = core::ParseJsonDocument(*text, core::kProjectFileBounds, &why);
        if (!parsed && !core::IsJsonSyntaxError(why)) return Fail(m_projectFile + " is not a valid project file (" + why + ")");
        if (!parsed || !parsed->is_object()) return Fail(m_projectFile + " is not a valid project file");
        const nlohmann::json& project = *parsed;
        // A project file without a text engineVersion is measured as if it used the running
        // build's version.
        std::string projectVersion = core::BuildInfo::GetVersion();
        if (const nlohmann::json* v = core::JsonMember(project, "engineVersion"); v && v->is_string())
            projectVersion = v->get<std::string>();
        const asset::PackManifest& m = m_result.manifest;
        if (!m.minEngineVersion.empty() && asset::CompareVersions(projectVersion, m.minEngineVersion) < 0)
            return Fail(m.title + " needs ZorvEngine " + m.minEngineVersion + " or later; the project uses " + projectVersion);
        m_projectFolder = fs::path(m_projectFile).parent_path();
        m_packsFolder = m_projectFolder / "Packs";
        return true;
    }

    // A dependency counts as present when its folder under Packs holds a pack.json; neither the
    // content nor the version of that file is looked at.
    bool CheckDependencies() {
        const asset::PackManifest& m = m_result.manifest;
        for (const std::string& dep : m.depends) {
            std::error_code ec;
            if (!fs::is_regular_file(m_packsFolder / dep / "pack.json", ec))
                return Fail(m.title + " needs the pack " + dep + "; add it to the project first");
        }
        return true;
    }

    // symlink_status looks at the name itself, so a link that leads nowhere still counts as taken.
    // The folder can also appear after this check, which is why Publish renames without replacing.
    bool CheckNotInstalled() {
        m_installDir = m_packsFolder / m_result.manifest.id;
        std::error_code ec;
        if (fs::exists(fs::symlink_status(m_installDir, ec)))
            return Fail(m_result.manifest.title + " is already in this project (" + m_installDir.string() + ")");
        return true;
    }

    // With the prefix "Projects/Demo/" and the id "rocks", the pack's own folder text is replaced
    // by "Projects/Demo/Packs/rocks/". CopyFile applies the pairs in this order, the pack's own
    // first and then its dependencies.
    void Plan() {
        const asset::PackManifest& m = m_result.manifest;
        const std::string prefix = GetProjectContentPrefix(m_projectFile);
        m_result.installDir = m_installDir.string();
        m_result.pathPrefix = prefix + "Packs/" + m.id + "/";
        m_rewrites.emplace_back(asset::PackFolder(m.id), m_result.pathPrefix);
        for (const std::string& dep : m.depends) m_rewrites.emplace_back(asset::PackFolder(dep), prefix + "Packs/" + dep + "/");
    }

    // The copy is made in a private folder beside its final place; only the
    // last rename makes it the installed pack.
    bool Stage() {
        std::string why;
        if (!platform::CreateDirectories(m_packsFolder.string())) return Fail("Could not create " + m_result.installDir);
        m_staging = platform::CreatePrivateFolder(m_packsFolder.string(), ".install-" + m_result.manifest.id + "-", &why);
        if (m_staging.empty()) {
            core::Log<"Editor">(LogLevel::Error, "InstallContentPack: could not create a staging folder in {}: {}",
                                m_packsFolder.string(), why);
            return Fail("Could not create " + m_result.installDir);
        }
        return true;
    }

    // Walks the pack and hands the regular files it accepts to CopyFile. Folders are not copied as
    // such: CopyFile makes the parents it needs, so an empty folder does not reach the project. An
    // error of the walk itself ends the loop and is reported after it.
    bool CopyFiles() {
        std::error_code ec;
        // Both paths are made canonical because entries are compared with the staging folder by
        // spelling; two spellings of one folder would not match.
        const fs::path root = fs::weakly_canonical(fs::absolute(m_packFolder, ec), ec);
        if (ec) return Fail("Could not read " + m_packFolder + ": " + ec.message());
        const fs::path staging = fs::weakly_canonical(fs::absolute(m_staging, ec), ec);
        if (ec) return Fail("Could not read " + m_packFolder + ": " + ec.message());
        fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::directory_entry& entry = *it;
            // A pack that holds the project would otherwise copy its own copy.
            if (entry.path() == staging) {
                it.disable_recursion_pending();
                continue;
            }
            // Kept apart from `ec`, which ends the loop: an entry whose status cannot be read is
            // passed over and the walk goes on.
            std::error_code statusError;
            const fs::file_status status = entry.symlink_status(statusError);
            if (statusError) continue;
            const std::string rel = entry.path().lexically_relative(root).generic_string();
            // A link could name anything on the machine; its target is never copied.
            if (fs::is_symlink(status)) {
                core::Log<"Editor">(LogLevel::Warning, "InstallContentPack: skipped the symbolic link '{}' in {}", rel, m_packFolder);
                continue;
            }
            // Entries directly in the pack have depth 0, so a folder at depth 31 is entered and
            // one at depth 32 fails the install.
            if (fs::is_directory(status) && it.depth() >= kMaxPackFolderDepth)
                return Fail("Could not read " + m_packFolder + ": folders nest deeper than " + std::to_string(kMaxPackFolderDepth) +
                            " levels");
            // A record found in the source is not taken over, since WriteRecord makes one for this
            // install. The whole relative path is compared, so a file of that name in a subfolder
            // is copied.
            if (!fs::is_regular_file(status) || rel.empty() || rel == kPackInstallRecord) continue;
            // The record names every file in JSON, which holds UTF-8 alone.
            if (!asset::IsValidUtf8(rel)) {
                core::Log<"Editor">(LogLevel::Warning, "InstallContentPack: skipped a file whose name is not UTF-8 in {}", m_packFolder);
                continue;
            }
            // Tested before the copy: the 65536th file still goes in and the next one fails.
            if (m_result.filesCopied >= kMaxPackFiles)
                return Fail("Could not read " + m_packFolder + ": it holds more than " + std::to_string(kMaxPackFiles) + " files");
            if (!CopyFile(entry.path(), rel)) return false;
        }
        if (ec) return Fail("Could not read " + m_packFolder + ": " + ec.message());
        return true;
    }

    bool CopyFile(const fs::path& source, const std::string& rel) {
        std::string bytes;
        if (!ReadWholeFile(source.string(), bytes)) return Fail("Could not read " + rel);
        if (rel != "pack.json" && asset::IsRewritableTextFile(rel, bytes)) {
            for (const auto& [from, to] : m_rewrites) m_result.pathsRewritten += ReplaceEvery(bytes, from, to);
            // Measured after the rewriting, since the project's prefix can make a reference too
            // long. References into the pack itself count here, not those into its dependencies.
            // 191 bytes pass, 192 fail.
            const std::size_t longest = LongestReference(bytes, m_result.pathPrefix);
            if (longest > kMaxPackReferenceLength)
                return Fail("The project folder is too deep for " + m_result.manifest.title + ": '" + rel + "' would name a " +
                            std::to_string(longest) + "-character path (the limit is " + std::to_string(kMaxPackReferenceLength) +
                            "). Move the project to a shorter path.");
        }
        const fs::path target = fs::path(m_staging) / rel;
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);  // the write reports a failure
        if (!WriteWholeFile(target.string(), bytes)) return Fail("Could not write " + (m_installDir / rel).string());
        // The hash covers the rewritten bytes, so it matches the installed file and may differ
        // from the one in the source pack.
        m_files[rel] = core::Sha256::ToHex(core::Sha256::Hash(bytes));
        ++m_result.filesCopied;
        return true;
    }

    // Runs after CopyFiles, when m_files is complete; the record does not list itself. dump throws
    // on text that is not UTF-8, and InstallContentPack turns that into an error result.
    bool WriteRecord() {
        const nlohmann::json record = {{"files", m_files},
                                       {"id", m_result.manifest.id},
                                       {"pathPrefix", m_result.pathPrefix},
                                       {"version", m_result.manifest.version}};
        if (!WriteWholeFile((fs::path(m_staging) / kPackInstallRecord).string(), record.dump(2) + "\n"))
            return Fail(std::string("Could not write ") + kPackInstallRecord);
        return true;
    }

    // Permissions are set before the rename, so the pack does not have to be opened up once it is
    // in its final place.
    bool Publish() {
        std::error_code ec;
        // The staging folder is the owner's alone; the installed pack reads like any project folder.
        fs::permissions(m_staging,
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec,
                        ec);
        std::string why;
        if (platform::RenameNoReplace(m_staging, m_result.installDir, &why)) {
            // Empty means nothing is left to roll back when the destructor runs.
            m_staging.clear();
            return true;
        }
        // The folder may have appeared since CheckNotInstalled, so this case gets the same message
        // as that check.
        if (fs::exists(fs::symlink_status(m_installDir, ec)))
            return Fail(m_result.manifest.title + " is already in this project (" + m_result.installDir + ")");
        core::Log<"Editor">(LogLevel::Error, "InstallContentPack: could not move {} to {}: {}", m_staging, m_result.installDir, why);
        return Fail("Could not create " + m_result.installDir);
    }

    // Does nothing before Stage or after a successful Publish, when m_staging is empty. A failed
    // removal is just logged, since a destructor has no result to return.
    void RollBack() {
        if (m_staging.empty()) return;
        std::error_code ec;
        fs::remove_all(m_staging, ec);
        if (ec)
            core::Log<"Editor">(LogLevel::Error, "InstallContentPack: could not remove the staging folder {}: {}", m_staging,
                                ec.message());
    }

    const std::string m_packFolder;
    const std::string m_projectFile;
    PackInstallResult m_result;
    fs::path m_projectFolder;
    fs::path m_packsFolder;
    fs::path m_installDir;
    std::string m_staging;
    RewriteList m_rewrites;
    nlohmann::json m_files = nlohmann::json::object();
};

}  // namespace

// A result under construction is lost with the object when something throws, so the handler
// returns a fresh one that carries just the error, without manifest, folder or counts.
PackInstallResult InstallContentPack(const std::string& packFolder, const std::string& projectFile) {
    try {
        return PackInstall(packFolder, projectFile).Run();
    } catch (const std::exception& e) {
        // Allocation, or a project folder whose name is not UTF-8 in the record;
        // the install's destructor has removed its copy.
        PackInstallResult result;
        result.error = std::string("Could not install the pack: ") + e.what();
        core::Log<"Editor">(LogLevel::Error, "InstallContentPack: {} into {}: {}", packFolder, projectFile, e.what());
        return result;
    }
}

// Takes leading folders off a known scene path until the rest names a file inside the project;
// what was taken off is the prefix. For "Projects/Demo/Scenes/a.scene" the rest
// "Demo/Scenes/a.scene" is not found, then "Scenes/a.scene" is, giving "Projects/Demo/". The
// startup scene is tried before the last open one, and an unreadable project file leads to the
// fallback.
std::string GetProjectContentPrefix(const std::string& projectFile) {
    const fs::path projectFolder = fs::path(projectFile).parent_path();
    std::vector<std::string> candidates;
    if (const std::optional<nlohmann::json> read = core::ReadJsonDocumentFile(projectFile, core::kProjectFileBounds)) {
        const nlohmann::json& project = *read;
        if (const nlohmann::json* settings = core::JsonMember(project, "settings"); settings && settings->is_object()) {
            if (const nlohmann::json* s = core::JsonMember(*settings, "startupScene"); s && s->is_string())
                candidates.push_back(s->get<std::string>());
        }
        if (const nlohmann::json* s = core::JsonMember(project, "lastOpenScene"); s && s->is_string())
            candidates.push_back(s->get<std::string>());
    }
    for (const std::string& scene : candidates) {
        if (scene.size() > kMaxScenePathLength) continue;
        for (std::size_t slash = scene.find('/'); slash != std::string::npos; slash = scene.find('/', slash + 1)) {
            const std::string rest = scene.substr(slash + 1);
            std::error_code ec;
            if (!rest.empty() && fs::is_regular_file(projectFolder / rest, ec)) return scene.substr(0, slash + 1);
        }
    }
    // No scene settled it, so the folder's normalised path serves. An empty one gets no slash,
    // which would make the prefix look absolute.
    const std::string folder = NormalizeProjectPath(projectFolder.empty() ? "." : projectFolder.string());
    return folder.empty() ? std::string() : folder + "/";
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::optional<std::string> bytes = platform::ReadRegularFile(path, kMaxPackFileBytes);
    if (!bytes) return false;
    out = std::move(*bytes);
    return true;
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) { return platform::WriteFileAtomic(path, bytes); }

}  // namespace zorv::editor

/*
 * Builds a delta between two file lists held in memory, the entries of a released pak and the
 * files of the project folder, then signs, mounts or saves it. The window's buttons and the
 * "editor.dlc" console verbs call the same methods and share the panel's members, m_status
 * included. The order is to load both sides, then BuildDelta, Sign, and Mount or SaveDelta;
 * SaveDelta signs by itself when nothing is signed yet. Loading a side or building again drops the
 * pending delta with its signed bytes and signature, so these three stay in step.
 */
#include "editor/panels/content/DlcManifestPanel.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "asset/DeltaPakTrust.h"
#include "asset/DocumentRead.h"
#include "asset/DlcMountManager.h"
#include "asset/GamePackager.h"
#include "asset/PakArchive.h"
#include "asset/PakSigning.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/panels/ConsoleText.h"
#include "project/ProjectManager.h"
#include "editor/shell/console/ConsolePath.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/settings/EditorPrefsFile.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using core::Log;
using core::LogLevel;

constexpr ui::Color kGreen{0.4f, 0.85f, 0.4f, 1.0f};

// Top-level folders of a project that are build output or tool state, not content.
bool SkippedTopLevelFolder(const std::string& name) {
    // The last test is a prefix match, so "build" and "build-linux" are both skipped; the other
    // names must match whole and in this case.
    return name == "Saved" || name == "dist" || name == ".git" || name == "out" || name.starts_with("build");
}

// One instance is passed down the whole recursion, so the file count and `bytes` are totals for
// the tree, not for one folder. When WalkFolder returns false, `refusal` holds the reason and
// `files` may be partly filled.
struct FolderWalk {
    std::vector<DlcFileEntry> files;
    std::uint64_t bytes = 0;
    std::string refusal;
};

// Linked files and folders are not followed: the delta holds the project's own files only.
bool WalkFolder(const fs::path& folder, const std::string& prefix, int depth, FolderWalk& walk) {
    std::error_code error;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        // symlink_status describes the link itself, not its target, so a link is neither a
        // directory nor a regular file here and drops out at the checks below. This also keeps a
        // link to a parent folder from sending the walk round in circles.
        const fs::file_status status = it->symlink_status(error);
        if (error) {
            error.clear();
            continue;
        }
        const std::string name = it->path().filename().string();
        const std::string relative = prefix.empty() ? name : prefix + "/" + name;
        if (fs::is_directory(status)) {
            // Only the root's own children are tested: "build" at the top is skipped, while
            // "Levels/build" is walked.
            if (depth == 0 && SkippedTopLevelFolder(name)) continue;
            // The root is depth 0. With the 64 levels of the message, folders at depth 63 are
            // still read, and a folder found inside one of them refuses the whole walk. This also
            // bounds the recursion.
            if (depth + 1 >= DlcManifestPanel::kMaxFolderDepth) {
                walk.refusal = "its folders nest deeper than 64 levels";
                return false;
            }
            // A refusal ends every level above as well, and the reason set at the innermost level
            // is kept.
            if (!WalkFolder(it->path(), relative, depth + 1, walk)) return false;
            continue;
        }
        if (!fs::is_regular_file(status)) continue;
        // Tested before the read, so a list of exactly kMaxListFiles passes and the next regular
        // file refuses the walk.
        if (walk.files.size() >= DlcManifestPanel::kMaxListFiles) {
            walk.refusal = "it holds more than 200000 files";
            return false;
        }
        std::string why;
        // The read gets only what is left of the total: with a limit of 100 and 70 bytes already
        // held, the next file may have 30. As long as each read keeps to that, `bytes` cannot pass
        // the limit and the unsigned subtraction cannot wrap.
        std::optional<std::string> text =
            asset::ReadTextFile(it->path().string(), DlcManifestPanel::kMaxListBytes - walk.bytes, &why);
        if (!text) {
            walk.refusal = "cannot read " + it->path().string() + (why.empty() ? "" : ": " + why);
            return false;
        }
        walk.bytes += text->size();
        walk.files.push_back({relative, asset::ByteVector(text->begin(), text->end())});
    }
    return true;
}

std::string SigningKeyPath() {
    // Loaded on each call, so a key path changed in the preferences counts from the next signing
    // on. An empty path means that no key is configured.
    const nlohmann::json prefs = LoadEditorPrefs();
    std::string path;
    (void)core::ReadJsonString(prefs, DlcManifestPanel::kSigningKeyPreference, path);
    return path;
}

}  // namespace

std::string DlcManifestPanel::ProjectPrefix() {
    ProjectManager& projects = ProjectManager::Get();
    // With no project open the prefix is empty, which LoadBefore takes as "keep every entry".
    if (!projects.IsOpen()) return {};
    // The packager's own naming, so a delta matches the pak it shipped.
    return asset::PackagedEntryPrefix(projects.GetProject().rootDir);
}

// Drops everything derived from the two lists, but not the lists themselves. The mount manager is
// not called: a delta mounted earlier stays mounted there under its label, and only the panel's
// flag, which speaks of the pending delta, is cleared.
void DlcManifestPanel::ClearPending() {
    m_hasPending = false;
    m_pending = asset::DeltaPak{};
    m_stats = DeltaStats{};
    m_signedBytes.clear();
    m_signature.clear();
    m_mounted = false;
}

// m_parentName is left as it was; LoadBefore sets it after this call.
void DlcManifestPanel::SetBefore(std::vector<DlcFileEntry> list) {
    m_beforeFiles = std::move(list);
    ClearPending();
}

void DlcManifestPanel::SetAfter(std::vector<DlcFileEntry> list) {
    m_afterFiles = std::move(list);
    ClearPending();
}

// The entries are gathered in a local list, so a refused pak leaves the earlier list and the
// pending delta untouched.
bool DlcManifestPanel::LoadBefore(const std::string& pakPath, const std::string& prefix) {
    asset::PakArchive pak;
    if (!pak.ReadPakFile(pakPath)) {
        m_status = "Could not open " + pakPath;
        return false;
    }
    std::vector<DlcFileEntry> list;
    std::uint64_t bytes = 0;
    for (const std::string& name : pak.ListEntries()) {
        // The after side holds only names under the project's prefix, so a pak entry from
        // elsewhere would have no counterpart there and would count as removed.
        if (!prefix.empty() && !name.starts_with(prefix)) continue;
        std::optional<asset::ByteVector> content = pak.ReadPakEntry(name);
        if (!content) continue;
        bytes += content->size();
        // Here the entry is already read and counted in `bytes`, but not yet in `list`. Exactly
        // kMaxListFiles entries or kMaxListBytes bytes still pass; one more refuses the pak.
        if (list.size() >= kMaxListFiles || bytes > kMaxListBytes) {
            m_status = "Could not open " + pakPath + ": it holds more than the editor keeps in memory";
            return false;
        }
        list.push_back({name, std::move(*content)});
    }
    // Taken before the move, after which the list's size can no longer be relied on.
    const size_t count = list.size();
    SetBefore(std::move(list));
    m_parentName = fs::path(pakPath).filename().string();
    m_status = "Before: " + std::to_string(count) + " project file(s) from " + m_parentName;
    return true;
}

bool DlcManifestPanel::LoadAfter(const std::string& folder) {
    if (!platform::IsDirectory(folder)) {
        m_status = "No folder " + folder;
        return false;
    }
    FolderWalk walk;
    if (!WalkFolder(fs::path(folder), {}, 0, walk)) {
        m_status = "Could not read " + folder + ": " + walk.refusal;
        Log<"Editor">(LogLevel::Warning, "DLC Manifest: could not read {}: {}", folder, walk.refusal);
        return false;
    }
    // Named as the released pak names them: under the project folder's name.
    const std::string base = asset::PackagedEntryPrefix(folder);
    for (DlcFileEntry& file : walk.files) file.name = base + file.name;
    // directory_iterator gives entries in no set order; sorting by name makes the list the same
    // for the same files on each run.
    std::sort(walk.files.begin(), walk.files.end(),
              [](const DlcFileEntry& a, const DlcFileEntry& b) { return a.name < b.name; });
    const size_t count = walk.files.size();
    SetAfter(std::move(walk.files));
    m_status = "After: " + std::to_string(count) + " file(s) in " + folder;
    return true;
}

// False means an empty delta, not a failure. Two equal lists still set m_hasPending, so a delta
// without entries can be signed and saved like another.
bool DlcManifestPanel::BuildDelta() {
    ClearPending();
    asset::DeltaBuildStats stats;
    m_pending = asset::BuildDeltaPak(m_beforeFiles, m_afterFiles, m_parentName, &stats);
    m_stats = {stats.added, stats.modified, stats.removed, stats.unchanged, stats.payloadBytes};
    m_hasPending = true;
    return !m_pending.entries.empty();
}

// Has three outcomes: true with `keys` empty when no key is configured, true with `keys` set when
// the file was read, and false with m_status set when a configured key was refused. Callers have
// to test both the result and `keys`.
bool DlcManifestPanel::ReadSigningKey(std::optional<asset::DeltaSigningKeys>& keys) {
    keys.reset();
    const std::string keyPath = SigningKeyPath();
    if (keyPath.empty()) return true;
    std::string why;
    keys = asset::ReadDeltaSigningKeyFile(keyPath, &why);
    if (keys) return true;
    // A configured key that cannot be used never quietly gives an unsigned delta.
    m_status = "Signing key " + keyPath + " refused: " + why;
    Log<"Editor">(LogLevel::Error, "DLC Manifest: signing key '{}' refused: {}", keyPath, why);
    return false;
}

bool DlcManifestPanel::Sign() {
    if (!m_hasPending) return false;
    std::optional<asset::DeltaSigningKeys> keys;
    // Comes before the members are written, so a refused key leaves an earlier signed result as it
    // was.
    if (!ReadSigningKey(keys)) return false;
    m_signedBytes = asset::SignDeltaPak(asset::WriteDeltaPak(m_pending));
    // Made over the bytes that SignDeltaPak returned, so the SHA-256 trailer is covered too. An
    // empty string stands for "no key signature"; GetSnapshot and SaveDelta test for that.
    m_signature = keys ? asset::SignDeltaPakDetached(m_signedBytes, keys->secretKey) : std::string();
    return true;
}

bool DlcManifestPanel::Mount() {
    asset::DlcMountManager* manager = Manager();
    // Returns without touching m_status, unlike the refusal below. The console's mount verb tells
    // the two apart by the text.
    if (!m_hasPending || !manager || m_label.empty()) return false;
    // A copy, because the manager is handed its delta by move while m_pending is still needed for
    // display, saving and a later mount.
    asset::DeltaPak delta = m_pending;
    // With a DLC public key configured, only what a game would accept is mounted.
    if (asset::HasDeltaPakPublicKey()) {
        // Works on the signed bytes and not on m_pending, so on this path Sign has to come before
        // Mount. What gets mounted is then the delta read back from those bytes.
        asset::DeltaPakCheckReport report = asset::LoadDeltaPakSigned(m_signedBytes, m_signature, m_label);
        if (!report.ok) {
            m_status = "Mount refused: " + report.error;
            return false;
        }
        delta = std::move(report.delta);
    }
    if (!manager->Mount(m_label, std::move(delta))) return false;
    m_mounted = true;
    return true;
}

bool DlcManifestPanel::Unmount(const std::string& label) {
    asset::DlcMountManager* manager = Manager();
    if (!manager) return false;
    if (!manager->Unmount(label)) return false;
    // The flag speaks only of the panel's own label; unmounting another label leaves it as it is.
    if (label == m_label) m_mounted = false;
    return true;
}

bool DlcManifestPanel::SaveDelta(const std::string& path) {
    if (!m_hasPending) {
        m_status = "Build the delta first";
        return false;
    }
    // BuildDelta and both setters empty m_signedBytes, so bytes found here belong to the current
    // m_pending and need no second signing.
    if (m_signedBytes.empty() && !Sign()) return false;
    std::optional<asset::DeltaSigningKeys> keys;
    // The key is read again because the signature file is made from the saved file, not from
    // m_signature. A key that has become unreadable since Sign stops the save before anything is
    // written.
    if (!m_signature.empty() && !ReadSigningKey(keys)) return false;
    const fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) (void)platform::CreateDirectories(parent.string());
    // A view into m_signedBytes, not a copy, so that member must not change until the write is
    // done.
    const std::string_view bytes(reinterpret_cast<const char*>(m_signedBytes.data()), m_signedBytes.size());
    const std::string sigPath = asset::DeltaPakSignaturePath(path);
    // The delta goes first because the signature is made from the file on disk. If this write
    // fails, both branches below are skipped and an existing signature file stays as it is; a
    // failed signature write counts as a failed save too.
    bool written = platform::WriteFileAtomic(path, bytes);
    if (written && keys) {
        // Signed as the engine's signing tool signs: the file's bytes as written.
        written = asset::WriteDeltaPakSignatureFile(path, keys->secretKey);
    } else if (written) {
        // A signature left from an earlier save would not match this file.
        std::error_code error;
        // The error code keeps remove from throwing, and having no such file is the usual case.
        fs::remove(sigPath, error);
    }
    if (!written) {
        m_status = "Could not write " + path;
        Log<"Editor">(LogLevel::Error, "DLC Manifest: could not write {}", path);
        return false;
    }
    m_status = "Saved " + path + " (games: dlc.mount <label> <file>)";
    Log<"Editor">(LogLevel::Info, "DLC Manifest: saved {} ({} bytes{})", path, m_signedBytes.size(),
                  m_signature.empty() ? "" : ", Ed25519 signature in " + sigPath);
    return true;
}

bool DlcManifestPanel::NewSigningKey(const std::string& path) {
    std::error_code error;
    // Made absolute because the path goes into the preferences: a relative one would point
    // elsewhere once the editor is started from another folder.
    const fs::path file = fs::absolute(path, error).lexically_normal();
    const asset::DeltaSigningKeys keys = asset::GenerateDeltaSigningKeys();
    std::string why;
    // The key file's own refusal is logged where it is written.
    if (error || !asset::WriteDeltaSigningKeyFile(file.string(), keys, &why)) {
        m_status = "New signing key " + path + " refused: " + (why.empty() ? "no such place" : why);
        return false;
    }
    // The key file is written before the preferences name it, so they never point to a key that
    // was not written. If this step fails, the new file stays on disk and m_newPublicKey keeps its
    // former value.
    if (!EditEditorPrefs([&](nlohmann::json& prefs) { prefs[kSigningKeyPreference] = file.string(); })) {
        m_status = "New signing key " + file.string() + " written, but the editor preferences could not name it";
        Log<"Editor">(LogLevel::Error, "DLC Manifest: new signing key {}: the editor preferences could not be written",
                      file.string());
        return false;
    }
    m_newPublicKey = asset::DeltaPublicKeyToHex(keys.publicKey);
    m_status = "New signing key " + file.string() + " (only you may read it; keep it safe)";
    Log<"Editor">(LogLevel::Info, "DLC Manifest: new signing key {}, public key {}", file.string(), m_newPublicKey);
    return true;
}

// Gathers plain copies for the window and the status verb. The manager is asked only for its
// count, and a missing manager reads as unbound with 0 mounted.
DlcManifestSnapshot DlcManifestPanel::GetSnapshot() const {
    DlcManifestSnapshot s;
    const asset::DlcMountManager* manager = Manager();
    s.parentName = m_parentName;
    s.label = m_label;
    s.bound = manager != nullptr;
    s.mountedCount = manager ? manager->Count() : 0;
    s.beforeCount = m_beforeFiles.size();
    s.afterCount = m_afterFiles.size();
    s.hasPending = m_hasPending;
    s.stats = m_stats;
    s.pendingEntries = m_pending.entries.size();
    s.pendingPayloadBytes = m_pending.payload.size();
    s.signedBytes = m_signedBytes.size();
    s.keySigned = !m_signature.empty();
    s.mounted = m_mounted;
    s.status = m_status;
    return s;
}

void DlcManifestPanel::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    const DlcManifestSnapshot s = GetSnapshot();
    gui.Text("DLC Manifest");
    gui.TextDisabled(fmt::format("Parent: {}    Label: {}    Mount manager: {}    Mounted: {}", s.parentName, s.label,
                                 s.bound ? "bound" : "unbound", s.mountedCount));
    gui.Separator();
    gui.Text("Authoring");
    gui.TextDisabled(fmt::format("Before: {} entries    After: {} entries", s.beforeCount, s.afterCount));
    // The callback captures `this`, so the panel must still exist when a path comes back.
    // ProjectPrefix is asked at that moment, not when the button is pressed.
    if (gui.SizedButton("Before: Released Pak...", {190.0f, 22.0f}))
        (void)AskForPath({false, {{"Game pak", "*.pak"}, {"All Files", "*.*"}}, "dist/", "Choose the released game's pak", {}},
                         [this](const std::string& path) { (void)LoadBefore(path, ProjectPrefix()); });
    gui.SameLine();
    ProjectManager& projects = ProjectManager::Get();
    // Read once, so that BeginDisabled and EndDisabled stay paired even if the project's state
    // changes in between. The button tests it as well, because rootDir is used only for an open
    // project.
    const bool open = projects.IsOpen();
    if (!open) gui.BeginDisabled();
    if (gui.SizedButton("After: This Project", {170.0f, 22.0f}) && open) (void)LoadAfter(projects.GetProject().rootDir);
    if (!open) gui.EndDisabled();
    if (gui.SizedButton("Build Delta", {120.0f, 22.0f})) (void)BuildDelta();
    gui.SameLine();
    if (gui.SizedButton("Sign", {80.0f, 22.0f})) (void)Sign();
    gui.SameLine();
    if (gui.SizedButton("Mount", {80.0f, 22.0f})) (void)Mount();
    gui.SameLine();
    if (gui.SizedButton("Unmount", {90.0f, 22.0f})) (void)Unmount(m_label);
    gui.SameLine();
    if (gui.SizedButton("Save Delta...", {120.0f, 22.0f}))
        (void)AskForPath({true, {{"Delta pak", "*.dpk"}}, "dist/", "Save the DLC / patch", "patch.dpk"},
                         [this](const std::string& path) { (void)SaveDelta(path); });
    if (gui.SizedButton("New Signing Key...", {160.0f, 22.0f}))
        (void)AskForPath({true, {{"Signing key", "*.key"}}, std::string(), "Save the new DLC signing key", "dlc-signing.key"},
                         [this](const std::string& path) { (void)NewSigningKey(path); });
    if (!m_status.empty()) gui.TextDisabled(m_status);
    if (!m_newPublicKey.empty()) gui.Text("[dlc] publicKey = " + m_newPublicKey);
    if (!m_hasPending) {
        gui.TextDisabled("(no pending delta -- press Build Delta)");
        return;
    }
    // Taken again because the buttons above may have built, signed or mounted since `s` was
    // filled; the rows below then show the result in the same frame.
    const DlcManifestSnapshot now = GetSnapshot();
    gui.Separator();
    gui.Text(fmt::format("Pending: {} entries  {} payload bytes", now.pendingEntries, now.pendingPayloadBytes));
    gui.TextDisabled(fmt::format("  Add {}    Modify {}    Remove {}    Unchanged {}", now.stats.adds, now.stats.modifies,
                                 now.stats.removes, now.stats.unchanged));
    if (now.signedBytes > 0) {
        gui.TextColored(kGreen, fmt::format("Signed: {} bytes (incl. 36-byte SHA-256 trailer)", now.signedBytes));
        if (now.keySigned) gui.TextColored(kGreen, "Ed25519 signature by the configured signing key");
    } else {
        gui.TextDisabled("Not signed yet");
    }
    if (now.mounted) gui.TextColored(kGreen, "Pending delta is mounted");
}

std::vector<EditorConsoleCommand> DlcManifestPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    AssetEditorVerbTable table;
    table.command = "editor.dlc";
    // The verbs capture `this`, so the command made from this table must not be run after the
    // panel is gone.
    table.verbs = {
        {"before", "<pak>",
         [this](const Call& call) -> std::string {
             const std::string rest = call.Rest();
             if (rest.empty()) return "usage: editor.dlc before <pak>";
             // The message is right although the load stands in the same expression: operator+
             // takes m_status by reference and reads it only after the load has returned.
             return (LoadBefore(rest, ProjectPrefix()) ? "" : "failed: ") + m_status;
         }},
        {"after", "",
         [this](const Call&) -> std::string {
             ProjectManager& projects = ProjectManager::Get();
             if (!projects.IsOpen()) return "no project open";
             return (LoadAfter(projects.GetProject().rootDir) ? "" : "failed: ") + m_status;
         }},
        {"build", "",
         [this](const Call&) -> std::string {
             // Kept out of the format call, since the order in which arguments are evaluated is
             // not fixed and the counts could be read before the build.
             const bool entries = BuildDelta();
             return fmt::format("built {} entries: add {} modify {} remove {} unchanged {}{}",
                                m_pending.entries.size(), m_stats.adds, m_stats.modifies, m_stats.removes,
                                m_stats.unchanged, entries ? "" : " (empty delta)");
         }},
        {"sign", "",
         [this](const Call&) -> std::string {
             // Sign sets m_status only when a key is refused. Without a pending delta the status
             // may hold an older message, so that case gets its own text.
             if (!Sign()) return m_hasPending ? "failed: " + m_status : "failed: no pending delta";
             return fmt::format("signed {} bytes{}", m_signedBytes.size(),
                                m_signature.empty() ? "" : " with an Ed25519 signature");
         }},
        {"mount", "",
         [this](const Call&) -> std::string {
             const bool mounted = Mount();
             // Relies on the opening words that Mount writes; changing them there without changing
             // them here would lose the reason.
             return mounted ? "mounted " + m_label
                            : "not mounted" + (m_status.starts_with("Mount refused") ? ": " + m_status : "");
         }},
        {"unmount", "",
         [this](const Call&) -> std::string {
             return Unmount(m_label) ? "unmounted " + m_label : "not unmounted " + m_label;
         }},
        {"save", "<file>",
         [this](const Call& call) -> std::string {
             const std::string rest = call.Rest();
             if (rest.empty()) return "usage: editor.dlc save <file>";
             // A delta is shipped, not kept in the project: it goes inside the current folder.
             if (std::string why = ConsoleCurrentFolderRefusal(rest); !why.empty()) return "refused " + rest + ": " + why;
             return (SaveDelta(rest) ? "" : "failed: ") + m_status;
         }},
        {"newkey", "<file>",
         [this](const Call& call) -> std::string {
             const std::string rest = call.Rest();
             if (rest.empty()) return "usage: editor.dlc newkey <file>";
             // Checks the path as typed, before NewSigningKey makes it absolute.
             if (std::string why = ConsoleCurrentFolderRefusal(rest); !why.empty()) return "refused " + rest + ": " + why;
             if (!NewSigningKey(rest)) return "failed: " + m_status;
             return m_status + "; [dlc] publicKey = " + m_newPublicKey;
         }},
        {"status", "",
         [this](const Call&) -> std::string {
             const DlcManifestSnapshot s = GetSnapshot();
             return fmt::format(
                 "parent {} label {} manager {} mounted {}; before {} after {}; pending {} ({} entries, {} "
                 "payload bytes); signed {} bytes{}; {}",
                 s.parentName, s.label, s.bound ? "bound" : "unbound", s.mountedCount, s.beforeCount,
                 s.afterCount, s.hasPending ? "yes" : "no", s.pendingEntries, s.pendingPayloadBytes,
                 s.signedBytes, s.keySigned ? " + Ed25519" : "", s.mounted ? "mounted" : "not mounted");
         }},
    };
    return {WindowVerbCommand(std::move(table), "The DLC Manifest window")};
}

// Asked on each use: the content module's manager lives from its start to its stop.
void DlcManifestPanel::Start(EditorContext& context) {
    const EditorEngineServices* engine = &context.Engine();
    // A source that is already set is kept, so starting again does not replace it.
    if (!m_mountManager && engine->content) {
        // Captures the pointer to the engine services, which must therefore outlive the panel's
        // use of it. `content` is tested on each call because it can be gone later; the null
        // result makes Mount and Unmount return false.
        m_mountManager = [engine]() -> asset::DlcMountManager* { return engine->content ? engine->content->DlcMounts() : nullptr; };
    }
}

}  // namespace zorv::editor

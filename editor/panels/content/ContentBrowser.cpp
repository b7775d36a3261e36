/*
 * Shows the project's files as a folder tree beside a table or a tile view, and turns clicks,
 * menus, drops and dialogs into work on those files. Widgets mostly record a request in a member,
 * such as a path to open or a move to make, and TakeRequests acts on these at the end of Draw. Two
 * flags drive the disk reads in Refresh: the rescan flag rebuilds the tree, the refresh flag
 * rereads the current folder. The root and the current folder are kept with a trailing '/', and an
 * entry's path is the current folder plus its name, so plain prefix tests tell what lies inside
 * what. A rename is a move within one folder and shares the move's members, while deletes,
 * duplicates and new folders go to the disk from here.
 */
#include "editor/panels/content/ContentBrowser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdio>
#include <optional>
#include <span>
#include <utility>
#include <filesystem>
#include <system_error>

#include "asset/AssetRegistry.h"
#include "core/Log.h"
#include "editor/panels/content/AssetScan.h"
#include "editor/panels/content/BrowserNames.h"
#include "editor/panels/content/BrowserReferenceSearch.h"
#include "editor/panels/ByteSize.h"
#include "editor/graphs/thumbnail/ModelThumbnail.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorEngineServices.h"
#include "editor/shell/registry/EditorRegistry.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/asseteditors/NewAssetKinds.h"
#include "editor/shell/asseteditors/ThumbnailMakers.h"
#include "editor/shell/scene/SceneDocuments.h"
#include "editor/shell/asseteditors/UniqueAssetPath.h"
#include "editor/shell/widgets/FileDialog.h"
#include "platform/Clipboard.h"
#include "platform/RecycleBin.h"
#include "platform/Shell.h"
#include "project/ProjectManager.h"
#include "project/ZorvdeckLauncher.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using browser::CountNodes;
using browser::FileNameOf;
using browser::Lower;
using browser::WithSlash;
using core::Log;
using core::LogLevel;

// A folder node draws its name this far right of its left edge, past its arrow.
constexpr float kFolderNodeArrowRoom = 16.0f;

// Trailing slashes go first, or the segment after the last one would be empty: "Games/Demo/" gives
// "Demo". A path of nothing but slashes gives an empty string, which Refresh replaces with
// "Assets" for the tree's root.
std::string LastSegment(const std::string& folder) {
    std::string trimmed = folder;
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    const size_t slash = trimmed.find_last_of("/\\");
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// From the last '.'; none for a name whose only '.' leads it.
std::string ExtensionOf(const std::string& name) {
    // The dot stays in the result, so a stem is the name less the extension's length:
    // "rock.v2.png" gives ".png" and leaves "rock.v2". DuplicateFile splits names this way.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}

// The result has no trailing slash: "Assets/a.png" gives "Assets". A bare name gives an empty
// string, so a caller must test for that before it joins with '/', or the new path would start at
// the file system's root.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// Asks about the entry itself and not what it points to, so a link whose target is gone still
// counts as taken and is not written over.
bool Occupied(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// A name typed for a rename: one path element, no control characters.
std::string NameRefusal(const std::string& name) {
    // The result is the reason for refusing, and an empty string means the name is accepted.
    // Nothing here looks at the disk, so a name already in use passes.
    if (name.empty()) return "the name is empty";
    if (name == "." || name == "..") return "the name is not a file name";
    // Read as unsigned, the bytes of a UTF-8 name are 0x80 and above and pass. As a signed char
    // they would be negative, fall below 0x20 and be refused as control characters.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return "the name holds '/', '\\' or a control character";
    return {};
}

// OpenPopup, IsPopupOpen and BeginPopupModal must be given the same string to mean the same
// dialog, so each one is spelled once here.
constexpr const char* kDeletePopup = "Delete Asset##ContentBrowserDelete";
constexpr const char* kRenamePopup = "Rename Asset##ContentBrowserRename";

}  // namespace

ContentBrowser::ContentBrowser() = default;

// Follows the open project: the root is its folder relative to the current directory, or "Assets/"
// with none open. Draw calls this each frame, so an unchanged root returns early; otherwise the
// user's place in the tree would be reset all the time. A changed root moves the view to the new
// root and asks for both disk reads.
void ContentBrowser::SyncRootToProject() {
    std::string root = "Assets/";
    ProjectManager& projects = ProjectManager::Get();
    if (projects.IsOpen() && !projects.GetProject().rootDir.empty())
        root = WithSlash(platform::RelativeToCurrentDirectory(projects.GetProject().rootDir));
    if (root == m_rootFolder) return;
    m_rootFolder = root;
    m_currentFolder = root;
    m_refreshRequested = true;
    m_rescanRequested = true;
}

// One budget is passed by reference through the whole recursion, so the limit holds for the tree
// and not per folder. The cut is noted in m_scanCut and logged here once, however many branches
// ran into a limit.
void ContentBrowser::ScanFolderTree(ContentBrowserFolderNode& node) {
    std::size_t budget = kMaxFolderNodes;
    m_scanCut = false;
    ScanChildren(node, 0, budget);
    if (m_scanCut)
        Log<"Editor">(LogLevel::Warning, "Content Browser: the folder tree of {} was cut at {} levels or {} folders",
                      node.path, kMaxFolderDepth, kMaxFolderNodes);
}

namespace {

// The repository's own store (a folder, or a file in a linked work tree) is no content.
bool IsSourceControlStore(const fs::path& path) { return path.filename() == ".git"; }

}  // namespace

// Fills node.children depth first. The node's path must end in '/', since child paths are made by
// appending to it. A folder that cannot be read simply ends up with no children. As the budget is
// spent in visiting order, a deep early branch leaves less for its later siblings.
void ContentBrowser::ScanChildren(ContentBrowserFolderNode& node, int depth, std::size_t& budget) {
    std::error_code error;
    const fs::path folder(node.path);
    // This status follows links, so the root may itself be a link. The children below are judged
    // by symlink_status, which does not follow them.
    if (!fs::is_directory(fs::status(folder, error)) || error) return;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        // A linked folder is not entered: a link back up would never end.
        const fs::file_status status = it->symlink_status(error);
        // An entry whose status cannot be read is passed over like a plain file, and its error is
        // cleared so that it is not taken for a failure of the folder's own iteration.
        if (error || !fs::is_directory(status) || IsSourceControlStore(it->path())) {
            error.clear();
            continue;
        }
        // The break leaves this folder's loop alone. After a depth cut the callers carry on with
        // their next siblings; with the budget at 0 they too stop at the next folder they meet.
        if (budget == 0 || depth >= kMaxFolderDepth) {
            m_scanCut = true;
            break;
        }
        --budget;
        ContentBrowserFolderNode child;
        child.name = it->path().filename().string();
        child.path = node.path + child.name + "/";
        // A pack is recognised here by its parent's name alone. The title may come back empty, and
        // DrawFolderNode then shows the plain folder name.
        if (node.name == "Packs") child.packTitle = PackFolderTitle(child.path, child.name);
        // Folders open at first sight, as the tree always showed them; a click folds one.
        child.expandedByDefault = true;
        ScanChildren(child, depth + 1, budget);
        node.children.push_back(std::move(child));
    }
    // Directory iteration has no promised order, so the names are sorted to keep the tree steady
    // between scans. This comes after the limits, so a cut tree holds the folders that were met
    // first, not the first by name.
    std::sort(node.children.begin(), node.children.end(),
              [](const ContentBrowserFolderNode& a, const ContentBrowserFolderNode& b) { return a.name < b.name; });
}

// Climbs from the current folder to the nearest one that sits directly in "Packs" and holds a
// pack.json, and leaves at most one entry in m_packInfo. For "Assets/Packs/trees/Models/" the
// first step looks at Models, whose parent is trees, and the second finds trees, whose parent is
// Packs.
void ContentBrowser::RefreshPackInfo() {
    // Called whenever the listing is read again, so the banner follows the current folder.
    m_packInfo.clear();
    std::error_code error;
    const fs::path root = fs::weakly_canonical(fs::path(m_rootFolder), error);
    fs::path folder(m_currentFolder);
    // A path written with a trailing slash has an empty file name, and its parent_path is the same
    // folder without the slash. Dropping it here keeps the first step from being wasted on that
    // empty name.
    if (!folder.empty() && folder.filename().empty()) folder = folder.parent_path();
    for (int level = 0; level < kMaxPackClimb && !folder.empty(); ++level) {
        std::error_code status;
        if (folder.parent_path().filename() == "Packs" && fs::is_regular_file(folder / "pack.json", status)) {
            ContentPackInfo info;
            const std::string packFolder = folder.generic_string() + "/";
            if (ReadContentPackInfo(packFolder, folder.filename().string(), info)) {
                info.folder = packFolder;
                m_packInfo.push_back(std::move(info));
            }
            // The climb ends at the first pack folder even when its description could not be read;
            // the bar then stays hidden, and no outer pack is shown in its place.
            return;
        }
        std::error_code canonical;
        // Compared in canonical form, as the root and the climbed folder may be spelled
        // differently. The test stands after the pack test, so the root folder can itself be a
        // pack. If the root could not be resolved, this stop is off and the climb ends at
        // kMaxPackClimb or at the top of the path.
        if (!error && fs::weakly_canonical(folder, canonical) == root && !canonical) return;
        const fs::path parent = folder.parent_path();
        // The root of an absolute path is its own parent, so without this the remaining steps
        // would look at the same folder again. A relative path instead runs out to empty, which
        // the loop condition catches.
        if (parent == folder) return;
        folder = parent;
    }
}

// Rereads the current folder, without its subfolders, into m_entries. The list is emptied first,
// so pointers from VisibleEntries do not survive this call, and a folder that is gone shows as
// empty.
void ContentBrowser::ListCurrentFolder() {
    m_entries.clear();
    m_fileCount = 0;
    std::error_code error;
    if (!fs::is_directory(fs::path(m_currentFolder), error)) return;
    // Left out at the root, so the listing offers no row that leads above the project.
    if (m_currentFolder != m_rootFolder) m_entries.push_back({"..", true});
    fs::directory_iterator it(fs::path(m_currentFolder), fs::directory_options::skip_permission_denied, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        // The limit counts the ".." entry too, and applies in the order the system returns the
        // names, before the sort below. A huge folder therefore shows an arbitrary part of itself,
        // neatly sorted.
        if (m_entries.size() >= kMaxListedFiles) break;
        if (IsSourceControlStore(it->path())) continue;
        std::error_code typeError;
        // This test follows links, so a linked folder is listed among the folders although the
        // tree does not enter it and NavigateTo refuses to open it. An entry whose type cannot be
        // read is listed as a file.
        const bool isDirectory = it->is_directory(typeError);
        m_entries.push_back({it->path().filename().string(), isDirectory && !typeError});
        if (!m_entries.back().isDirectory) {
            ++m_fileCount;
            std::error_code sizeError;
            // Asking for a size makes sense for regular files; other kinds, and files whose size
            // cannot be read, keep the entry's default, which TableRows treats as unknown.
            if (it->is_regular_file(sizeError)) {
                const uintmax_t size = it->file_size(sizeError);
                if (!sizeError) m_entries.back().sizeBytes = size;
            }
        }
    }
    // Folders first, then byte order of the names (".." among the folders).
    std::sort(m_entries.begin(), m_entries.end(), [](const BrowserEntry& a, const BrowserEntry& b) {
        if (a.isDirectory != b.isDirectory) return a.isDirectory;
        return a.name < b.name;
    });
}

// Costs nothing while both flags are down, so Draw can call it each frame. The flags are
// independent: a new or removed folder changes the tree and the listing and needs both, while a
// duplicated file needs just the refresh flag.
void ContentBrowser::Refresh() {
    if (m_rescanRequested) {
        m_rescanRequested = false;
        m_folderTree = ContentBrowserFolderNode{};
        m_folderTree.name = LastSegment(m_rootFolder);
        if (m_folderTree.name.empty()) m_folderTree.name = "Assets";
        m_folderTree.path = m_rootFolder;
        m_folderTree.expandedByDefault = true;
        ScanFolderTree(m_folderTree);
        Log<"Editor">(LogLevel::Info, "Content Browser: {} folder(s) under {}", CountNodes(m_folderTree), m_rootFolder);
    }
    if (m_refreshRequested) {
        m_refreshRequested = false;
        ListCurrentFolder();
        RefreshPackInfo();
        // GetThumbnail does not look at the disk for a picture it already knows, so this is the
        // point where changed files are noticed. Without it a picture would stay as first drawn.
        PruneThumbnails();
    }
}

// Takes a path as given or one relative to the root, with either kind of slash. On false the view
// stays where it was. On success the folder changes at once, but its listing is read by the next
// Refresh.
bool ContentBrowser::NavigateTo(const std::string& folder) {
    SyncRootToProject();
    std::string target = folder;
    std::replace(target.begin(), target.end(), '\\', '/');
    std::error_code error;
    // The path is tried as it stands first, then under the root: with the root "Assets/", a plain
    // "Models" becomes "Assets/Models". If that does not exist either, the directory test below
    // refuses it.
    if (!fs::is_directory(fs::status(target, error))) target = m_rootFolder + target;
    // A link could lead anywhere: only real folders inside the project are shown.
    std::string link = target;  // "link/" would look through the link
    while (link.size() > 1 && link.back() == '/') link.pop_back();
    if (fs::is_symlink(fs::symlink_status(link, error)) || !fs::is_directory(fs::status(target, error))) return false;
    const fs::path root = fs::weakly_canonical(m_rootFolder, error);
    if (error || root.empty()) return false;
    // The test above looks at the last element alone. Resolving the whole path also exposes a link
    // further up that leads out of the project, which the prefix test then refuses.
    const fs::path canonical = fs::canonical(target, error);
    if (error) return false;
    // Both sides end in a slash before they are compared, so a sibling such as "Game2/" does not
    // pass as lying inside "Game".
    const std::string rootText = WithSlash(root.string()), canonicalText = WithSlash(canonical.string());
    if (!canonicalText.starts_with(rootText)) return false;
    // The spelling asked for is kept, not the canonical one, so a path under a relative root stays
    // relative and still begins with m_rootFolder, which the crumbs and the delete and move checks
    // compare against.
    m_currentFolder = WithSlash(target);
    m_refreshRequested = true;
    return true;
}

// Gives the folder above, with its slash, and goes no higher than the root. With the root
// "Assets/", "Assets/Models/Rocks/" is 20 long: the search starts at 18, before the final slash,
// finds the one at 13 and returns "Assets/Models/". From there the next call finds the slash at 6
// and returns "Assets/".
std::string ContentBrowser::ParentFolder(const std::string& path) const {
    if (path.size() <= m_rootFolder.size()) return m_rootFolder;
    const size_t last = path.back() == '/' ? path.size() - 2 : path.size() - 1;
    const size_t slash = path.rfind('/', last);
    if (slash == std::string::npos || slash == 0 || slash + 1 < m_rootFolder.size()) return m_rootFolder;
    return path.substr(0, slash + 1);
}

// At the root the folder stays as it is, yet the listing is still reread. The Back and Up buttons
// both end here, as no history of visited folders is kept.
void ContentBrowser::GoUp() {
    const std::string parent = ParentFolder(m_currentFolder);
    if (parent != m_currentFolder) m_currentFolder = parent;
    m_refreshRequested = true;
}

// The buffer is shared with the search box and read as a zero-terminated string, so it is cleared
// whole and longer text is cut to leave the last byte zero. No refresh is needed: the search is
// applied to the listing at each draw.
void ContentBrowser::SetSearchText(const std::string& text) {
    m_searchText.fill('\0');
    const size_t length = std::min(text.size(), m_searchText.size() - 1);
    std::copy_n(text.begin(), length, m_searchText.begin());
}

// Filters the listing without copying it: the pointers lead into m_entries and hold until
// ListCurrentFolder runs again. The ".." entry skips both the type filter and the search, so the
// way up stays on screen whatever is typed.
std::vector<const BrowserEntry*> ContentBrowser::VisibleEntries() const {
    const std::string search = Lower(m_searchText.data());
    std::vector<const BrowserEntry*> shown;
    for (const BrowserEntry& entry : m_entries) {
        if (entry.name == "..") {
            shown.push_back(&entry);
            continue;
        }
        // The display type decides, and the wider extension lists keep what it
        // leaves out (upper-case extensions, the engine's own documents).
        if (!MatchesTypeFilter(m_typeFilter, Lower(ExtensionOf(entry.name)), entry.isDirectory) &&
            !PassesTypeFilter(m_typeFilter, GetAssetTypeInfo(m_currentFolder + entry.name, entry.name, entry.isDirectory).number,
                              entry.isDirectory))
            continue;
        // Both sides are lowered and the text may match anywhere in the name, so "ROCK" finds
        // "big_Rock.png". Folders are searched as well as files.
        if (!search.empty() && Lower(entry.name).find(search) == std::string::npos) continue;
        shown.push_back(&entry);
    }
    return shown;
}

// The gate before a delete and for both ends of a move; an empty result lets the path through. It
// works on the text alone, so it can judge a destination that does not exist yet.
std::string ContentBrowser::DestructiveRefusal(const std::string& path) const {
    std::string trimmed = path;
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    // The slash is put back for the comparison. With the root "Assets/", "Assets" turns out to be
    // the root itself and is refused, and "AssetsOld/a.png" does not count as inside it.
    if (trimmed.empty() || WithSlash(trimmed) == m_rootFolder || !WithSlash(trimmed).starts_with(m_rootFolder))
        return "it is not inside " + m_rootFolder;
    // "..", "." or a path through them names a folder above the one listed.
    for (size_t at = 0; at <= trimmed.size();) {
        // A missing slash becomes the end of the text, so the last element is tested too, after
        // which the position passes the end and the loop stops. "Assets/../x" begins with the root
        // yet is refused at its second element, while a name such as "a..b" passes because whole
        // elements are compared.
        const size_t slash = std::min(trimmed.find('/', at), trimmed.size());
        const std::string_view element = std::string_view(trimmed).substr(at, slash - at);
        if (element == ".." || element == ".") return "it names a parent folder";
        at = slash + 1;
    }
    return {};
}

// Records what to rename and fills the text field with the current name, cut to the buffer with a
// zero left at its end. The dialog itself is opened by OpenRequestedRename, as no Gui is at hand
// here.
void ContentBrowser::StartRename(const std::string& path) {
    m_renamePath = path;
    m_renameBuffer.fill('\0');
    const std::string name = FileNameOf(path);
    std::copy_n(name.begin(), std::min(name.size(), m_renameBuffer.size() - 1), m_renameBuffer.begin());
    // Two flags with different lives: the first stays up for as long as the dialog is wanted, the
    // second is used up by the one call that opens it and selects the text.
    m_renameRequested = true;
    m_renameTyping = true;
}

// Nothing is deleted yet: this holds the request for the dialog, and ConfirmDelete carries it out.
// A folder drops the list of belonging files, since its contents go with it anyway.
void ContentBrowser::StartDelete(const std::string& path, bool isFolder, std::vector<BelongingFile> belonging) {
    m_deletePath = path;
    m_deleteIsFolder = isFolder;
    m_deleteBelonging = isFolder ? std::vector<BelongingFile>{} : std::move(belonging);
    m_deleteRequested = true;
}

// Carries out the delete held by StartDelete and describes the outcome in its result, on failure
// as well as success. The request is copied out and cleared before the first check, so one that is
// refused or fails does not linger, and a second call answers "nothing to delete".
std::string ContentBrowser::ConfirmDelete() {
    const std::string path = m_deletePath;
    const bool folder = m_deleteIsFolder;
    const std::vector<BelongingFile> belonging = std::move(m_deleteBelonging);
    m_deleteBelonging.clear();
    m_deleteRequested = false;
    m_deletePath.clear();
    if (path.empty()) return "nothing to delete";
    // StartDelete takes a path as it comes, so this is where one outside the root, or the root
    // itself, is stopped.
    if (const std::string why = DestructiveRefusal(path); !why.empty()) {
        Log<"Editor">(LogLevel::Warning, "Content Browser: refused to delete {}: {}", path, why);
        return "refused to delete " + path + ": " + why;
    }
    std::error_code error;
    // The link itself is looked at, not its target. A link whose target is gone can thus still be
    // deleted, and a link to a folder is not mistaken for a folder below.
    const fs::file_status status = fs::symlink_status(path, error);
    if (!fs::exists(status)) return "nothing to delete at " + path;
    const bool bin = platform::CanMoveToRecycleBin();
    // A folder goes with its contents only when it was asked for as one; a link goes alone.
    std::string cause;
    // One branch of this chain runs. A folder that was asked for as a file is refused, as when
    // something else took the path in the meantime. With a bin the whole item is moved there.
    // Without one, remove_all is kept for a real folder asked for as such, so that a link is taken
    // by remove and its target's contents stay.
    if (!folder && fs::is_directory(status)) cause = std::make_error_code(std::errc::is_a_directory).message();
    else if (bin && !platform::MoveToRecycleBin(path)) cause = "it could not be moved to the Recycle Bin";
    else if (!bin && folder && fs::is_directory(status)) fs::remove_all(path, error);
    else if (!bin) fs::remove(path, error);
    if (error) cause = error.message();
    // Raised before the failure is reported, because remove_all may have deleted part of a folder
    // before it stopped.
    m_refreshRequested = true;
    m_rescanRequested = true;
    if (!cause.empty()) {
        Log<"Editor">(LogLevel::Warning, "Could not delete {}: {}", path, cause);
        return "failed to delete " + path + ": " + cause;
    }
    // Its settings and side files go with it; one another model names stays.
    size_t withIt = 0;
    for (const BelongingFile& file : belonging) {
        if (file.shared) continue;
        std::error_code fileError;
        // A belonging file that has vanished, or is now a link or a folder, is passed over without
        // a warning.
        if (!fs::is_regular_file(fs::symlink_status(file.path, fileError))) continue;
        // The main file is already gone by now, so a side file that stays behind is logged and
        // left out of the count, and the delete still reports success. The bin move sets no error
        // code, which is why the warning has a text of its own for that case.
        const bool gone = bin ? platform::MoveToRecycleBin(file.path) : fs::remove(file.path, fileError);
        if (gone) ++withIt;
        else Log<"Editor">(LogLevel::Warning, "Could not delete {} with {}: {}", file.path, path,
                           fileError ? fileError.message() : std::string("it could not be moved to the Recycle Bin"));
    }
    // The slash keeps neighbours apart: deleting "Assets/Rock" clears a selection inside that
    // folder, but not "Assets/Rock2.png".
    if (m_selectedPath == path || m_selectedPath.starts_with(path + "/")) m_selectedPath.clear();
    if (folder) {
        // The view never stays inside what is gone: it moves to the deleted folder's parent.
        std::string inside = path;
        if (!inside.ends_with('/')) inside += '/';
        // Works from any depth below: with "Assets/A" deleted while "Assets/A/B/" is shown, the
        // view moves to "Assets/".
        if (m_currentFolder.starts_with(inside)) m_currentFolder = ParentFolder(inside);
    }
    const std::string with = withIt > 0 ? " with " + std::to_string(withIt) + " file(s) of its own" : std::string();
    Log<"Editor">(LogLevel::Info, "Deleted {}{}{}", path, with, bin ? " (to the Recycle Bin)" : "");
    return "deleted " + path + with;
}

// Makes a folder in the one on show and starts its rename. The result is the path that was tried,
// not proof that it exists; whether the folder is there decides if the rename starts.
std::string ContentBrowser::CreateFolderHere() {
    const std::string path = MakeUniqueAssetPath(m_currentFolder, "NewFolder", "");
    (void)platform::CreateDirectories(path);
    m_refreshRequested = true;
    m_rescanRequested = true;
    // Made, it is named at once: what is typed next is its name.
    if (platform::IsDirectory(path)) StartRename(path);
    return path;
}

// Copies a file beside itself, with the files whose names follow its own, and returns the new
// path. An empty result means no copy was made, and `why` is filled in when a name that a sidecar
// needs is taken. "Assets/rock.png" asks for a free path starting from "rock_copy" and ".png".
std::string ContentBrowser::DuplicateFile(const std::string& path, const std::vector<BelongingFile>& belonging, std::string* why) {
    const std::string name = FileNameOf(path);
    const std::string extension = ExtensionOf(name);
    const std::string stem = name.substr(0, name.size() - extension.size());
    const std::string copy = MakeUniqueAssetPath(FolderOf(path), stem + "_copy", extension);
    std::error_code error;
    // Looks once more at the target just before it is used, and takes regular files alone as a
    // source: a folder or a link is not duplicated.
    if (Occupied(copy) || !fs::is_regular_file(fs::symlink_status(path, error))) return {};
    // The copy's own sidecars; its side files stay shared beside it, named as they are.
    std::vector<std::pair<std::string, std::string>> sidecars;
    for (const BelongingFile& file : belonging) {
        // The size test keeps the substr below in range. For "rock.png", a follower "rock.png.txt"
        // leaves ".txt" after the first 8 characters and is copied to "rock_copy.png.txt".
        if (!file.followsName || file.relative.size() < name.size()) continue;
        const std::string target = copy + file.relative.substr(name.size());
        if (Occupied(target)) {
            if (why) *why = target + " already exists";
            Log<"Editor">(LogLevel::Warning, "Duplicate of {} refused: {} already exists", path, target);
            return {};
        }
        sidecars.emplace_back(file.path, target);
    }
    // Whole or not at all: a copy cut short by a kill leaves no half file behind.
    if (!platform::CopyFileAtomic(path, copy)) return {};
    for (const auto& [from, to] : sidecars) {
        // A sidecar that fails is logged and the copy stands, since the main file is already
        // written.
        if (!platform::CopyFileAtomic(from, to)) Log<"Editor">(LogLevel::Warning, "Could not copy {} to {}", from, to);
    }
    // A file adds nothing to the folder tree, so the listing is read again but the tree is not.
    m_refreshRequested = true;
    m_selectedPath = copy;
    return copy;
}

// Describes the right-click menu as labels with actions, without drawing it. The actions hold
// their own copies of the path and not the entry, since the listing may be reread. Most of them
// just set a request member for a dialog or for TakeRequests.
std::vector<BrowserMenuItem> ContentBrowser::EntryMenuItems(const BrowserEntry& entry, const std::string& path) {
    std::vector<BrowserMenuItem> items;
    // A row without an action marks a separator; the drawing loop tests for that and not for the
    // empty label.
    auto separator = [&items] { items.push_back({"", nullptr}); };
    if (entry.isDirectory) {
        const bool parent = entry.name == "..";
        items.push_back({"Open", [this, path, parent](EditorContext&) {
                             if (parent) GoUp();
                             else (void)NavigateTo(path + "/");
                         }});
        // ".." is the folder above: nothing on it may change what lies there.
        if (parent) return items;
        // Unlike the toolbar's New Folder, this works inside the folder under the cursor and not
        // in the one on show.
        items.push_back({"New Subfolder", [this, path](EditorContext&) {
                             (void)platform::CreateDirectories(path + "/New");
                             m_refreshRequested = true;
                             m_rescanRequested = true;
                             if (platform::IsDirectory(path + "/New")) StartRename(path + "/New");
                         }});
        separator();
        items.push_back({"Rename...", [this, path](EditorContext&) { StartRename(path); }});
        items.push_back({"Find References", [this, path](EditorContext&) { m_findReferencesPath = path; }});
        items.push_back({"Delete Folder...", [this, path](EditorContext&) { StartDelete(path, true); }});
        return items;
    }
    items.push_back({"Open", [this, path](EditorContext&) { m_openPath = path; }});
    separator();
    items.push_back({"Rename...", [this, path](EditorContext&) { StartRename(path); }});
    items.push_back({"Move to...", [this, path](EditorContext&) {
                         FileDialogRequest request;
                         request.pickFolder = true;
                         request.folder = ".";
                         request.title = "Move to Folder";
                         // The chosen folder arrives through the callback, which has its own copy
                         // of the path and so does not depend on this menu row still being there.
                         // The returned value serves the cases with nothing chosen yet; a chosen
                         // folder is reported once the move has been tried.
                         const PathAsked asked = AskForPath(request, [this, path](std::string picked) {
                             std::replace(picked.begin(), picked.end(), '\\', '/');
                             // Spelled as the browser spells its entries: a relative root keeps relative paths.
                             if (!std::filesystem::path(path).is_absolute()) picked = platform::RelativeToCurrentDirectory(picked);
                             while (picked.size() > 1 && picked.back() == '/') picked.pop_back();
                             // Both are set together because TakeRequests looks at m_moveFrom
                             // alone to see that a move is waiting. Moving "Assets/a.png" into
                             // "Assets/Tex" gives the target "Assets/Tex/a.png".
                             m_moveFrom = path;
                             m_moveTo = picked + "/" + FileNameOf(path);
                         });
                         if (asked == PathAsked::Cancelled || asked == PathAsked::NoWayIn) m_lastMessage = "no folder chosen";
                         else if (asked == PathAsked::Typing) m_lastMessage = kTypingPathReply;
                     }});
    items.push_back({"Duplicate", [this, path](EditorContext& context) {
                         std::string why;
                         const std::string copy = DuplicateFile(path, context.Registry().ListAssetFiles(path), &why);
                         m_lastMessage = !copy.empty() ? "duplicated " + path + " as " + copy
                                                       : "could not duplicate " + path + (why.empty() ? "" : ": " + why);
                     }});
    // The belonging files are looked up when the item is clicked, so the dialog can state their
    // number and ConfirmDelete works from the same list.
    items.push_back({"Delete...", [this, path](EditorContext& context) {
                         StartDelete(path, false, context.Registry().ListAssetFiles(path));
                     }});
    separator();
    items.push_back({"Reimport", [this, path](EditorContext&) { m_reimportPath = path; }});
    items.push_back({"Show in Folder", [this, path](EditorContext&) {
                         m_lastMessage = platform::ShowInFileManager(path) ? "shown " + path : "could not show " + path;
                     }});
    separator();
    items.push_back({"Copy Path", [path](EditorContext&) { (void)platform::SetClipboardText(path); }});
    // The row appears just for files the registry knows. The id is turned into text while the menu
    // is built, so the action does not keep a pointer to the record.
    if (const asset::AssetRecord* record = asset::AssetRegistry::Get().FindByPath(path)) {
        const std::string id = asset::AssetIdToString(record->id);
        items.push_back({"Copy UUID", [id](EditorContext&) { (void)platform::SetClipboardText(id); }});
    }
    items.push_back({"Find References", [this, path](EditorContext&) { m_findReferencesPath = path; }});
    return items;
}

// The tree's own New Folder: it works under the folder that was right-clicked, with a fixed name,
// and returns an empty string when no folder is there afterwards. CreateFolderHere works in the
// folder on show and asks for a unique name.
std::string ContentBrowser::CreateFolderIn(const std::string& folder) {
    const std::string path = WithSlash(folder) + "NewFolder";
    if (!platform::CreateDirectories(path) || !platform::IsDirectory(path)) {
        Log<"Editor">(LogLevel::Warning, "Content Browser: could not create folder {}", path);
        return {};
    }
    Log<"Editor">(LogLevel::Info, "Created folder: {}", path);
    m_refreshRequested = true;
    m_rescanRequested = true;
    StartRename(path);
    return path;
}

// The rename and delete items get the path without its slash, as FolderOf and FileNameOf need it:
// with the slash kept, FolderOf would return the folder itself instead of its parent. The slash is
// put back just for the comparison with the root.
std::vector<BrowserMenuItem> ContentBrowser::FolderMenuItems(const std::string& folder) {
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const bool root = WithSlash(path) == m_rootFolder;
    std::vector<BrowserMenuItem> items;
    items.push_back({"New Folder", [this, folder](EditorContext&) {
                         const std::string created = CreateFolderIn(folder);
                         m_lastMessage = created.empty() ? "could not create a folder in " + folder : "created folder " + created;
                     }});
    // The root is the project's own folder: renaming or deleting it is not the browser's to do.
    if (!root) {
        items.push_back({"Rename Folder...", [this, path](EditorContext&) { StartRename(path); }});
        items.push_back({"Delete Folder...", [this, path](EditorContext&) { StartDelete(path, true); }});
    }
    items.push_back({{}, {}});
    items.push_back({"Show in Folder", [this, path](EditorContext&) {
                         m_lastMessage = platform::ShowInFileManager(path) ? "shown " + path : "could not show " + path;
                     }});
    items.push_back({"Copy Path", [path](EditorContext&) { (void)platform::SetClipboardText(path); }});
    return items;
}

void ContentBrowser::DrawFolderContextMenu(EditorContext& context, ui::Gui& gui, const std::string& folder) {
    // Sized to its rows, as every context menu: it opens at the cursor, not pushed up as an empty box.
    if (!gui.BeginPopupContextItem({}, 1)) return;
    for (BrowserMenuItem& item : FolderMenuItems(folder)) {
        if (!item.action) {
            gui.Separator();
            continue;
        }
        if (gui.MenuItem(item.label)) item.action(context);
    }
    gui.EndPopup();
}

void ContentBrowser::DrawEntryContextMenu(EditorContext& context, ui::Gui& gui, const BrowserEntry& entry,
                                          const std::string& path) {
    if (!gui.BeginPopupContextItem({}, 1)) return;
    for (BrowserMenuItem& item : EntryMenuItems(entry, path)) {
        if (!item.action) {
            gui.Separator();
            continue;
        }
        // The action runs while rows are still being drawn from m_entries, so it must not refill
        // that list. Opening a folder keeps to this: GoUp and NavigateTo change the current folder
        // and raise a flag that Refresh reads in the next frame.
        if (gui.MenuItem(item.label)) item.action(context);
    }
    gui.EndPopup();
}

// The one way in for both views. A file is merely noted in m_openPath, and TakeRequests opens it
// after the views are done.
void ContentBrowser::ActivateEntry(const BrowserEntry& entry, const std::string& path) {
    if (entry.name == "..") GoUp();
    else if (entry.isDirectory) (void)NavigateTo(path + "/");
    else m_openPath = path;
}

namespace {
// A null result counts as not registered: TableRows then leaves the UUID empty and keeps the size
// read from the disk.
const asset::AssetRecord* FindRegistered(const std::string& path);
}  // namespace

std::string ContentBrowser::FormatTableSize(uint64_t bytes) {
    char text[48];
    if (bytes >= (1ull << 20)) std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1048576.0);
    else if (bytes < 1024) std::snprintf(text, sizeof text, "%llu B", static_cast<unsigned long long>(bytes));
    else std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024.0);
    return text;
}

// Two zero halves mean there is no id, and the cell stays empty instead of showing a row of zeros.
// Otherwise the first 8 characters stand for the whole; Copy UUID gives it in full.
std::string ContentBrowser::ShortAssetId(uint64_t first, uint64_t second) {
    if (first == 0 && second == 0) return {};
    return asset::AssetIdToString({first, second}).substr(0, 8) + "...";
}

// Builds the text of each cell before anything is drawn, since DrawTableView must measure the rows
// to size its columns. The rows point into m_entries and are meant for the current frame.
std::vector<ContentTableRow> ContentBrowser::TableRows() const {
    std::vector<ContentTableRow> rows;
    for (const BrowserEntry* entry : VisibleEntries()) {
        ContentTableRow row;
        row.entry = entry;
        row.path = m_currentFolder + entry->name;
        row.name = (entry->isDirectory ? "> " : "  ") + entry->name;
        row.type = std::string(GetAssetTypeInfo(row.path, entry->name, entry->isDirectory).name);
        // An unknown size is kept as the largest value, which no file has; the file's own size stands
        // where the registry has none.
        if (!entry->isDirectory && entry->sizeBytes != UINT64_MAX) row.size = FormatTableSize(entry->sizeBytes);
        // A registered size replaces the one from the disk, unless it is 0 or the value for
        // unknown. With 2048 bytes on disk and 4096 in the record, the cell reads "4.0 KB".
        if (const asset::AssetRecord* record = entry->isDirectory ? nullptr : FindRegistered(row.path)) {
            if (record->sizeBytes != 0 && record->sizeBytes != UINT64_MAX) row.size = FormatTableSize(record->sizeBytes);
            row.uuid = ShortAssetId(record->id.first, record->id.second);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void ContentBrowser::DrawTableView(EditorContext& context, ui::Gui& gui) {
    const std::vector<ContentTableRow> rows = TableRows();
    // Each fixed column is as wide as its title or its widest value, whichever is wider; the name column
    // takes the rest. Where the pane has no room for a column whole, it and those after it are left out.
    const ui::Vec2 avail = gui.GetAvailableRegion();
    const float padding = 2.0f * gui.style.framePaddingX;
    // The member pointer lets one function measure the type, size and UUID columns alike. Titles
    // are measured in the small font and values in the normal one.
    const auto columnWidth = [&](const char* title, std::string ContentTableRow::*field) {
        float widest = gui.CalcTextSize(title, gui.style.smallFontSize).x;
        for (const ContentTableRow& row : rows) widest = std::max(widest, gui.CalcTextSize(row.*field).x);
        return widest + padding;
    };
    const char* const titles[3] = {"Type", "Size", "UUID"};
    const float widths[3] = {columnWidth(titles[0], &ContentTableRow::type), columnWidth(titles[1], &ContentTableRow::size),
                             columnWidth(titles[2], &ContentTableRow::uuid)};
    // Names come first: the name column keeps room for the widest, up to half the pane.
    float widestName = gui.CalcTextSize("> Name").x;
    for (const ContentTableRow& row : rows) widestName = std::max(widestName, gui.CalcTextSize(row.name).x);
    const float minName = std::max(gui.CalcTextSize("> Name").x + padding, std::min(widestName + padding, 0.5f * avail.x));
    int fixedColumns = 0;
    // Adds columns from the left for as long as they fit. In a pane 400 wide with a name column of
    // 200 and widths 80, 60 and 90, the sum goes to 280 and 340, and 430 would be too wide, so
    // Type and Size stay and UUID is dropped.
    for (float used = minName; fixedColumns < 3 && used + widths[fixedColumns] <= avail.x; ++fixedColumns) used += widths[fixedColumns];
    // 1 borders, 2 alternate rows, 0x10 widths shared out again each frame.
    if (!gui.BeginTable("##ContentTable", 1 + fixedColumns, 0x13, {0.0f, avail.y})) return;
    gui.TableColumn("Name");
    for (int i = 0; i < fixedColumns; ++i) gui.TableColumn(titles[i], 1, widths[i]);
    gui.TableHeaderRow();
    // Tests the unfiltered listing, so a search that hides the lot does not call the directory
    // empty. Below the root the ".." entry is there, and this line does not appear.
    if (m_entries.empty()) {
        gui.TableNextRow();
        gui.TableNextCell();
        gui.TextDisabled("(empty directory)");
    }
    // A click on a folder changes the listing, so it is carried out after the rows are drawn.
    std::optional<BrowserEntry> activated;
    std::string activatedPath;
    for (const ContentTableRow& row : rows) {
        const BrowserEntry& entry = *row.entry;
        gui.TableNextRow();
        gui.TableNextCell();
        // The path sets the row's widgets apart from those of the other rows, which matters for
        // the context menu, as it is given no name of its own.
        gui.PushId(row.path);
        if (gui.Selectable(row.name + "##row", m_selectedPath == row.path)) {
            // One click enters a folder here, so the second half of a habitual double click would
            // land on whatever row of the new folder lies under the cursor. A click that soon
            // after entering is swallowed. The time is then set to -1, meaning none, so the click
            // after it counts again.
            const bool secondOfEntering = m_enteredAt >= 0.0 && gui.lastClickTime - m_enteredAt < ui::Gui::kDoubleClickSeconds;
            if (secondOfEntering) {
                m_enteredAt = -1.0;
            } else if (entry.isDirectory) {
                activated = entry;
                activatedPath = row.path;
                m_enteredAt = gui.lastClickTime;
            } else {
                m_selectedPath = row.path;
            }
        }
        if (!entry.isDirectory && gui.IsItemDoubleClicked()) m_openPath = row.path;
        if (entry.isDirectory && entry.name != "..") FolderDropTarget(gui, row.path);
        if (!entry.isDirectory && gui.BeginDragDropSource()) {
            // The payload carries the path's terminating zero.
            gui.SetDragDropPayload("ASSET", row.path.c_str(), static_cast<uint32_t>(row.path.size() + 1));
            gui.EndDragDropSource();
        }
        DrawEntryContextMenu(context, gui, entry, row.path);
        gui.PopId();
        // TableNextCell moves on by a cell, so it must not be called for a column that was left
        // out; the count is tested first for that reason.
        if (fixedColumns > 0 && gui.TableNextCell()) gui.TextDisabled(row.type);
        if (fixedColumns > 1 && gui.TableNextCell()) gui.Text(row.size);
        if (fixedColumns > 2 && gui.TableNextCell()) gui.TextDisabled(row.uuid);
    }
    gui.EndTable();
    if (activated) ActivateEntry(*activated, activatedPath);
}

namespace {
constexpr uint32_t kThumbnailPixels = 128;  // drawn scaled to the tile size
// A ceiling on pictures made, not on those held: PruneThumbnails drops a record without lowering
// the count. Once it is reached, new files show their type colour.
constexpr uint32_t kMaxThumbnailsMade = 1024;
}  // namespace

// Returns the picture's texture, or 0 while there is none to draw. A known path is answered from
// the map even when its handle is 0, so a picture still in the making, or one that failed, is not
// asked for again. `budget` is shared by the tiles of one frame and limits how many new files are
// started.
uint64_t ContentBrowser::GetThumbnail(EditorContext& context, const std::string& path, int& budget) {
    // A changed file's picture is dropped when the listing refreshes, so a drawn tile asks the disk nothing.
    if (auto it = m_thumbnails.find(path); it != m_thumbnails.end()) return it->second.handle;
    if (budget <= 0 || m_thumbnailsMade >= kMaxThumbnailsMade) return 0;
    std::error_code error;
    // The time is taken before the picture is made, so a file written to in the meantime differs
    // from its record at the next prune. A file whose time cannot be read gets no record and is
    // tried again when next drawn.
    const fs::file_time_type written = fs::last_write_time(path, error);
    if (error) return 0;
    --budget;
    Thumbnail& record = m_thumbnails[path];
    record.written = written;
    record.handle = 0;
    // Images and models are read and drawn off the frame: a large one never
    // holds the window still, and one the level refuses gets no picture.
    if (!HasThumbnailMaker(path)) {
        // The queue is created with the first picture that needs it, so the table view does not
        // start one. Its function captures nothing and so touches no state of the browser while it
        // works off the frame.
        if (!m_thumbnailQueue)
            m_thumbnailQueue = std::make_unique<ThumbnailQueue>(
                [](const std::string& file) { return MakeFileThumbnail(file, kThumbnailPixels); });
        // Marks the record as waiting, which TakeMadeThumbnails requires before it accepts the
        // pixels.
        record.making = true;
        m_thumbnailQueue->Request(path);
        return 0;
    }
    // Kinds the tools picture themselves (".zorvvfx").
    const std::vector<uint8_t> pixels = MakeRegisteredThumbnail(path, kThumbnailPixels);
    if (pixels.empty()) return 0;  // remembered as having none until the file changes
    ++m_thumbnailsMade;
    const EditorEngineServices& engine = context.Engine();
    record.handle = engine.renderer ? engine.renderer->CreateUiTexture(pixels, kThumbnailPixels, kThumbnailPixels) : 0u;
    return record.handle;
}

// Finishes what GetThumbnail handed to the queue: pixels are made off the frame, but their
// textures are created here, during Draw. Without this call the requested pictures would stay at
// 0.
void ContentBrowser::TakeMadeThumbnails(EditorContext& context) {
    if (!m_thumbnailQueue) return;
    const EditorEngineServices& engine = context.Engine();
    for (auto& [path, pixels] : m_thumbnailQueue->TakeMade()) {
        // A file changed since it was asked for has been asked for again, or is no longer listed.
        const auto it = m_thumbnails.find(path);
        if (it == m_thumbnails.end() || !it->second.making) continue;
        it->second.making = false;
        // The record stays with a handle of 0 and is no longer waiting, which GetThumbnail reads
        // as having no picture.
        if (pixels.empty() || m_thumbnailsMade >= kMaxThumbnailsMade) continue;  // none until the file changes
        ++m_thumbnailsMade;
        it->second.handle = engine.renderer ? engine.renderer->CreateUiTexture(pixels, kThumbnailPixels, kThumbnailPixels) : 0u;
    }
}

// Drops the records of files that were deleted or written since, and not just those of the folder
// on show. The next tile drawn for such a file finds no record and asks for a new picture.
void ContentBrowser::PruneThumbnails() {
    for (auto it = m_thumbnails.begin(); it != m_thumbnails.end();) {
        std::error_code error;
        const fs::file_time_type written = fs::last_write_time(it->first, error);
        it = error || written != it->second.written ? m_thumbnails.erase(it) : std::next(it);
    }
}

// Counts finished pictures; records that are waiting or have failed hold a 0 and are left out.
size_t ContentBrowser::ThumbnailCount() const {
    return static_cast<size_t>(std::count_if(m_thumbnails.begin(), m_thumbnails.end(),
                                             [](const auto& entry) { return entry.second.handle != 0; }));
}

// Breaks a name into lines no wider than `width`. Where 4 equal characters fit, "rocks.png"
// becomes "rock", "s.pn" and "g". A character wider than the line still gets a line of its own, so
// the loop moves on at any width. An empty name gives one empty line.
std::vector<std::string> ContentBrowser::WrapName(const ui::Gui& gui, const std::string& name, float width) {
    // File names seldom hold spaces: a line breaks after the last character that fits.
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < name.size();) {
        // One UTF-8 sequence at a time, so a line never ends inside a character.
        size_t next = i + 1;
        while (next < name.size() && (static_cast<unsigned char>(name[next]) & 0xC0) == 0x80) ++next;
        const std::string candidate = line + name.substr(i, next - i);
        if (!line.empty() && gui.CalcTextSize(candidate).x > width) {
            lines.push_back(std::move(line));
            line = name.substr(i, next - i);
        } else {
            line = candidate;
        }
        i = next;
    }
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

void ContentBrowser::DrawGridView(EditorContext& context, ui::Gui& gui) {
    const std::vector<const BrowserEntry*> shown = VisibleEntries();
    if (shown.empty()) {
        gui.TextDisabled("(empty directory)");
        return;
    }
    // A pane narrower than one tile shrinks the tile to its width rather than cutting it.
    const float width = gui.GetAvailableRegion().x;
    // The lower bound of 1 keeps the tile from reaching zero or less in a pane with no room,
    // before it is used to work out the columns.
    const float tile = std::max(1.0f, std::min(m_thumbnailSize, width));
    const int columns = GridColumns(width, tile);
    // Tiles are placed by hand: a tile and the lines of its name form one column of a row.
    const ui::Vec2 window = gui.GetWindowPos();
    const float left = window.x + gui.style.windowPaddingX;
    // Names wrap to different heights, so a row ends at its tallest tile: rowBottom gathers the
    // largest end, and the next row starts 4 below it.
    float rowTop = gui.GetCursorScreenPos().y, rowBottom = rowTop;
    // Takes screen coordinates, while the two cursor calls count from the window's corner. The
    // height is set second because SameLineAt goes back to the line of the last item.
    const auto placeAt = [&](float x, float y) {
        gui.SameLineAt(x - window.x);
        gui.SetCursorY(y - window.y);
    };
    // Runs before the tiles, so pictures finished since the last frame are already shown in this
    // one.
    TakeMadeThumbnails(context);
    int column = 0;
    int budget = 8;  // at most a few new pictures asked for a frame
    for (size_t i = 0; i < shown.size(); ++i) {
        const BrowserEntry* entry = shown[i];
        const std::string path = m_currentFolder + entry->name;
        const AssetDisplayType type = GetAssetTypeInfo(path, entry->name, entry->isDirectory);
        // Tiles stand 8 apart: with a tile of 96, the third one in a row starts 2 * 104 = 208 to
        // the right of the first.
        const float x = left + static_cast<float>(column) * (tile + 8.0f);
        gui.PushId(static_cast<int>(i));
        placeAt(x, rowTop);
        // Other kinds of file do not ask for a thumbnail and are drawn in the colour of their
        // type, so they use up none of the frame's budget.
        const bool pictured = !entry->isDirectory && (path.ends_with(".zorvvfx") || IsImageFile(path));
        const uint64_t picture = pictured ? GetThumbnail(context, path, budget) : 0;
        bool clicked = false;
        if (picture) {
            clicked = gui.ImageButton("##thumb", picture, {tile, tile}, {1.0f, 1.0f, 1.0f, 1.0f});
        } else {
            (void)gui.ColorButton("##thumb", TypeColor(type.number, entry->isDirectory), {tile, tile});
            // A tile without a picture is selected as the mouse goes down on it; the result of
            // ColorButton is not used.
            clicked = gui.IsItemHovered() && gui.input.mousePressed[0];
        }
        if (clicked) m_selectedPath = path;
        if (gui.IsItemHovered()) gui.SetTooltip(entry->name);
        // Here one click selects a folder as it does a file, and the second opens it, whereas the
        // table enters a folder on the first click.
        if (gui.IsItemDoubleClicked()) ActivateEntry(*entry, path);
        if (entry->isDirectory && entry->name != "..") FolderDropTarget(gui, path);
        if (!entry->isDirectory && gui.BeginDragDropSource()) {
            gui.SetDragDropPayload("ASSET", path.c_str(), static_cast<uint32_t>(path.size() + 1));
            gui.EndDragDropSource();
        }
        DrawEntryContextMenu(context, gui, *entry, path);
        if (m_selectedPath == path) {
            const ui::Rect r{x, rowTop, tile, tile};
            const ui::Color edge = gui.StyleColorOf(ui::StyleColor::Accent);
            gui.drawList.DrawLine({r.x, r.y}, {r.x + r.w, r.y}, edge, 2.0f);
            gui.drawList.DrawLine({r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, edge, 2.0f);
            gui.drawList.DrawLine({r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, edge, 2.0f);
            gui.drawList.DrawLine({r.x, r.y + r.h}, {r.x, r.y}, edge, 2.0f);
        }
        float y = rowTop + tile + 2.0f;
        // Keeps the tile's name, square and widest name line for this frame; Draw empties the list
        // before it starts. The reference is used just until the next tile is added, as growing
        // the list may move its elements.
        DrawnTile& drawn = m_drawnTiles.emplace_back(DrawnTile{entry->name, {x, rowTop, tile, tile}});
        for (const std::string& line : WrapName(gui, entry->name, tile)) {
            placeAt(x, y);
            gui.Text(line);
            drawn.nameWidth = std::max(drawn.nameWidth, gui.CalcTextSize(line).x);
            // The next line starts where the Gui left its cursor, so the line height comes from
            // the font and style in use.
            y = gui.GetCursorScreenPos().y;
        }
        rowBottom = std::max(rowBottom, y);
        gui.PopId();
        if (++column >= columns || i + 1 == shown.size()) {
            column = 0;
            rowTop = rowBottom + 4.0f;
        }
    }
    // After the last tile the cursor stands under that tile's own name, which may end higher than
    // a longer one in its row. This puts it below the whole row, so the row counts in full towards
    // the content's height.
    gui.SetCursorY(rowBottom + 4.0f - window.y);
}

// Makes one submenu for each run of kinds with the same category, so kinds of a category must
// stand together in the list. For categories A, A, B the first run takes 0 and 1 and the second
// takes 2. `choose` receives the index in the full list, which is what CreateNewAsset is given.
void ContentBrowser::DrawCreateItems(ui::Gui& gui, const std::function<void(int)>& choose) {
    const std::span<const NewAssetKind> kinds = GetNewAssetKinds();
    for (size_t i = 0; i < kinds.size();) {
        const std::string_view category = kinds[i].category;
        size_t next = i;
        while (next < kinds.size() && kinds[next].category == category) ++next;
        if (gui.BeginMenu(category)) {
            for (size_t k = i; k < next; ++k)
                if (gui.MenuItem(kinds[k].displayName)) choose(static_cast<int>(k));
            gui.EndMenu();
        }
        i = next;
    }
}

void ContentBrowser::DrawToolbar(EditorContext&, ui::Gui& gui) {
    constexpr float kIcon = 16.0f;
    // Kept in a constant because a click on Back changes the folder between the two tests below.
    // Asking again could then end a disabled block that was not begun.
    const bool atRoot = m_currentFolder == m_rootFolder;
    if (atRoot) gui.BeginDisabled();
    if (gui.IconButton("##Back", 15, kIcon)) GoUp();
    if (atRoot) gui.EndDisabled();
    if (gui.IsItemHovered()) gui.SetTooltip("Go Back");
    gui.SameLine();
    if (gui.IconButton("##Up", 13, kIcon)) GoUp();
    if (gui.IsItemHovered()) gui.SetTooltip("Go Up");
    gui.SameLine();
    if (gui.IconButton("##Refresh", 23, kIcon)) {
        m_refreshRequested = true;
        m_rescanRequested = true;
    }
    if (gui.IsItemHovered()) gui.SetTooltip("Refresh");
    gui.SameLine();
    gui.Text("|");
    // One button per folder from the browser's root down to the current one: the bar never leads out of
    // the project, and the root is named as the folder tree names it.
    const bool inside = m_currentFolder.starts_with(m_rootFolder);
    std::vector<std::pair<std::string, std::string>> crumbs;  // (caption, folder)
    crumbs.emplace_back(LastSegment(m_rootFolder), m_rootFolder);
    if (inside) {
        // Walks the slashes after the root. With the root "Assets/" and the folder
        // "Assets/Models/Rocks/", the slash at 13 gives "Models" with "Assets/Models/", and the
        // one at 19 gives "Rocks" with the whole path. Then no slash is left and the loop ends.
        for (size_t at = m_rootFolder.size(), slash; (slash = m_currentFolder.find('/', at)) != std::string::npos; at = slash + 1) {
            // Two slashes in a row would give a button without a caption.
            if (slash == at) continue;
            crumbs.emplace_back(m_currentFolder.substr(at, slash - at), m_currentFolder.substr(0, slash + 1));
        }
    }
    for (size_t i = 0; i < crumbs.size(); ++i) {
        gui.SameLine();
        if (i > 0) {
            gui.Text("/");
            gui.SameLine();
        }
        // A folder may hold one of the same name, as in "A/A/", so the position tells the two
        // buttons apart.
        gui.PushId(static_cast<int>(i));
        const bool pressed = gui.Button(crumbs[i].first.substr(0, 127) + "##crumb");
        gui.PopId();
        if (pressed) {
            // The target is the root or a leading part of the folder on show, so it is set
            // directly without NavigateTo's checks. The rest of the crumbs belong to the old
            // folder and are not drawn this frame.
            m_currentFolder = crumbs[i].second;
            m_refreshRequested = true;
            break;
        }
    }
    gui.SameLine();
    if (gui.IconButton("##Import", 14, kIcon)) m_importRequested = true;
    if (gui.IsItemHovered()) gui.SetTooltip("Import into this folder");
    gui.SameLine();
    if (gui.IconButton("##Create", 9, kIcon)) gui.OpenPopup("##CreateAssetPopup");
    if (gui.IsItemHovered()) gui.SetTooltip("Create Asset");
    gui.SameLine();
    if (gui.IconButton("##SaveAll", 24, kIcon)) m_saveAllRequested = true;
    if (gui.IsItemHovered()) gui.SetTooltip("Save All");
    gui.SameLine();
    gui.SetNextItemWidth(200.0f);
    (void)gui.InputTextWithHint("##Search", "Search assets...", m_searchText.data(),
                                static_cast<uint32_t>(m_searchText.size()));
    gui.SameLine();
    gui.Text("|");
    gui.SameLine();
    // Mode 0 is the table and mode 1 the tiles. Draw reads it after the toolbar, so a click
    // switches the view in the same frame.
    if (gui.IconButton("##ListView", 41, kIcon, m_viewMode == 0)) m_viewMode = 0;
    if (gui.IsItemHovered() && m_viewMode == 0) gui.SetTooltip("List View (active)");
    gui.SameLine();
    if (gui.IconButton("##GridView", 40, kIcon, m_viewMode == 1)) m_viewMode = 1;
    if (gui.IsItemHovered() && m_viewMode == 1) gui.SetTooltip("Grid View (active)");
    gui.SameLine();
    gui.SetNextItemWidth(100.0f);
    int32_t filter = m_typeFilter;
    if (gui.Combo("##TypeFilter", &filter, kTypeFilters.data(), static_cast<int32_t>(kTypeFilters.size())))
        m_typeFilter = filter;
    if (gui.IsItemHovered()) gui.SetTooltip("Filter by asset type");
    if (m_viewMode == 1) {
        gui.SameLine();
        gui.SetNextItemWidth(100.0f);
        (void)gui.SliderFloat("##ThumbSize", &m_thumbnailSize, 40.0f, 160.0f);
        if (gui.IsItemHovered()) gui.SetTooltip("Thumbnail size");
    }
    gui.SameLine();
    if (gui.Button("Get more assets")) (void)GetMoreAssets();
    if (gui.IsItemHovered())
        gui.SetTooltip("Free models, sounds and motion capture in Zorvdeck (ZorvEngine > Assets).\n"
                       "Add to project puts a pack in this project's Packs folder.");
    // After the row, which it would otherwise break onto a second line while open; sized to its rows, as the
    // browser's right-click menus, so it opens at the button rather than as a tall box pushed up from the bottom.
    if (gui.BeginPopup("##CreateAssetPopup", 1)) {
        if (gui.MenuItem("New Folder")) (void)CreateFolderHere();
        gui.Separator();
        // The choice is merely noted: TakeRequests creates the asset in the folder on show. The
        // menu bar's Create uses a separate member and may pick another folder.
        DrawCreateItems(gui, [this](int index) { m_createKindIndex = index; });
        gui.EndPopup();
    }
    gui.Separator();
}

// m_deleteRequested decides and the popup follows it: while the flag is up the dialog is opened if
// it is not, and when the flag drops the dialog closes itself. The delete can thus be answered or
// withdrawn without access to the Gui.
void ContentBrowser::DrawDeleteConfirmation(ui::Gui& gui) {
    if (m_deleteRequested && !gui.IsPopupOpen(kDeletePopup)) gui.OpenPopup(kDeletePopup);
    bool open = true;
    gui.SetNextPopupSize({520.0f, 0.0f});
    if (!gui.BeginPopupModal(kDeletePopup, &open)) return;
    if (!m_deleteRequested || !open) {  // answered from the console, or closed from its title bar
        m_deleteRequested = false;
        gui.CloseCurrentPopup();
        gui.EndPopup();
        return;
    }
    const bool bin = platform::CanMoveToRecycleBin();
    gui.TextWrapped(m_deleteIsFolder ? "Delete the folder " + m_deletePath + " and everything in it?"
                                     : "Delete " + m_deletePath + "?");
    size_t ownFiles = 0;
    // Shared files are left out because ConfirmDelete leaves them in place, so the number shown
    // matches what it sets out to delete.
    for (const BelongingFile& file : m_deleteBelonging) ownFiles += file.shared ? 0 : 1;
    if (ownFiles > 0) gui.TextDisabled("Its settings and the files it names go with it (" + std::to_string(ownFiles) + ").");
    gui.TextDisabled(bin ? "It goes to the Recycle Bin, where you can restore it." : "This cannot be undone.");
    gui.TextDisabled("Scenes and other assets that use it are not changed.");
    gui.Spacing();
    gui.Dummy({1.0f, 1.0f});
    // Puts the buttons at the right of the dialog's 520: they start at 292, and 90 and 120 bring
    // the end to 502 plus the gap between them. A change to one of these widths needs a new
    // offset.
    gui.SameLineAt(292.0f);
    if (gui.SizedButton("Cancel", {90.0f, 26.0f})) {
        m_deleteRequested = false;
        gui.CloseCurrentPopup();
    }
    gui.SameLine();
    if (gui.SizedButton(bin ? "Move to Bin" : "Delete", {120.0f, 26.0f})) {
        // This runs before Refresh in the same Draw, so the listing drawn next no longer holds
        // what was deleted. ConfirmDelete lowers m_deleteRequested itself.
        m_lastMessage = ConfirmDelete();
        gui.CloseCurrentPopup();
    }
    gui.EndPopup();
}

// Called at the start of Draw through the dialog and again at its end, so a rename asked for in
// between still opens in time. The exchange uses up the typing flag, which keeps later calls from
// opening the popup again or resetting the user's selection.
void ContentBrowser::OpenRequestedRename(ui::Gui& gui) {
    if (!m_renameRequested || !std::exchange(m_renameTyping, false)) return;
    // Open already, its field has the keyboard.
    if (gui.IsPopupOpen(kRenamePopup)) return;
    gui.OpenPopup(kRenamePopup);
    // For a file the part before the extension is selected, so typing a new name keeps the
    // extension. A dot in a folder's name starts no extension, so there the whole name is
    // selected.
    gui.OpenForTyping(platform::IsDirectory(m_renamePath) ? ui::TypingStart::SelectAll : ui::TypingStart::SelectStem);
}

void ContentBrowser::DrawRenameDialog(ui::Gui& gui) {
    OpenRequestedRename(gui);
    bool open = true;
    gui.SetNextPopupSize({520.0f, 0.0f});
    if (!gui.BeginPopupModal(kRenamePopup, &open)) return;
    if (!m_renameRequested || !open) {
        m_renameRequested = false;
        gui.CloseCurrentPopup();
        gui.EndPopup();
        return;
    }
    gui.TextDisabled(m_renamePath);
    gui.SetNextItemWidth(std::max(gui.GetAvailableRegion().x, 120.0f));
    const bool entered = gui.InputText("##RenameTo", m_renameBuffer.data(), static_cast<uint32_t>(m_renameBuffer.size()), 1);
    gui.TextDisabled("Scenes, prefabs, scripts and assets that use it are updated.");
    gui.Spacing();
    gui.Dummy({0.0f, 0.0f});
    gui.SameLineAt(312.0f);
    if (gui.SizedButton("Cancel", {90.0f, 26.0f})) {
        m_renameRequested = false;
        gui.CloseCurrentPopup();
    }
    gui.SameLine();
    if (gui.SizedButton("Rename", {100.0f, 26.0f}) || entered) {
        // The buffer is read as a zero-terminated string from here on, so its last byte is forced
        // to zero first.
        m_renameBuffer.back() = '\0';
        // An empty name closes the dialog and renames nothing.
        if (m_renameBuffer[0] != '\0') ConfirmRename(m_renameBuffer.data());
        // ConfirmRename lowers this flag too, but it is not called for an empty name, and the
        // dialog must close then as well.
        m_renameRequested = false;
        gui.CloseCurrentPopup();
    }
    gui.EndPopup();
}

// Turns the rename into a move within the same folder and leaves it to TakeRequests, so references
// are updated the same way as for a move. A refused name sets no move and is explained in
// m_lastMessage.
void ContentBrowser::ConfirmRename(const std::string& name) {
    m_renameRequested = false;
    if (const std::string why = NameRefusal(name); !why.empty()) {
        m_lastMessage = "refused the name " + name + ": " + why;
        return;
    }
    m_moveFrom = m_renamePath;
    // "Assets/a.png" named "b.png" becomes "Assets/b.png"; a path without a folder becomes the
    // bare new name. The old path must not end in '/', or the new name would be placed inside the
    // item being renamed.
    m_moveTo = (FolderOf(m_renamePath).empty() ? "" : FolderOf(m_renamePath) + "/") + name;
}

// Counts the places in the project that name this path, writes one log line per file and returns
// the totals. Nothing is changed.
std::string ContentBrowser::FindReferences(const std::string& path) {
    // Files name assets as the browser shows them or, inside a project, from its root.
    std::vector<std::string> forms{path.starts_with("./") ? path.substr(2) : path};
    // With the root "Game/", "Game/Tex/a.png" is also searched for as "Tex/a.png". Without a
    // project the path as shown is the one form there is. The root itself is left out, since its
    // second form would be empty.
    if (m_rootFolder != "Assets/" && path.starts_with(m_rootFolder) && path.size() > m_rootFolder.size())
        forms.push_back(path.substr(m_rootFolder.size()));
    std::error_code error;
    const bool folder = fs::is_directory(fs::symlink_status(path, error));
    size_t total = 0;
    const std::vector<FileReferences> found = FindQuotedReferences(GetProjectScanRoot(), forms, folder);
    for (const FileReferences& file : found) {
        Log<"Editor">(LogLevel::Info, "  {} reference(s) in {}", file.count, file.file);
        total += file.count;
    }
    return std::to_string(total) + " reference(s) to " + path + " in " + std::to_string(found.size()) +
           " file(s) (listed in the Output Log)";
}

// Inside a pack the launcher is opened at that pack's ids; elsewhere the empty string asks for no
// pack in particular.
bool ContentBrowser::GetMoreAssets() {
    return ShowAssetsInZorvdeck(m_packInfo.empty() ? std::string() : m_packInfo.front().launcherIds);
}

// Carries out what the widgets noted, once the views are drawn. A request is taken out of its
// member before it is acted on, so it runs once even if it fails, and one raised by the action
// itself waits for its own turn. Several may run in one frame; m_lastMessage then keeps the last
// outcome.
void ContentBrowser::TakeRequests(EditorContext& context) {
    if (std::exchange(m_saveAllRequested, false)) {
        if (core::World* world = context.World()) context.Documents().SaveAll(*world);
    }
    if (std::exchange(m_importRequested, false)) {
        std::string folder = m_currentFolder;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        m_lastMessage = context.RunAssetAction("import", folder);
    }
    if (!m_reimportPath.empty()) m_lastMessage = context.RunAssetAction("reimport", std::exchange(m_reimportPath, {}));
    if (!m_openPath.empty()) {
        const std::string path = std::exchange(m_openPath, {});
        (void)context.OpenAsset(path, false);
    }
    if (m_createKindIndex >= 0) {
        // The value -1 means that nothing was chosen, since 0 is a valid kind.
        const int kind = std::exchange(m_createKindIndex, -1);
        std::string folder = m_currentFolder;
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        const std::string created = CreateNewAsset(context, kind, folder);
        m_lastMessage = created.empty() ? "created nothing" : "created " + created;
        if (!created.empty()) {
            m_refreshRequested = true;
            m_rescanRequested = true;
            m_selectedPath = created;
        }
    }
    if (!m_findReferencesPath.empty()) {
        const std::string path = std::exchange(m_findReferencesPath, {});
        m_lastMessage = FindReferences(path);
        context.Toasts().SetStatusMessage(m_lastMessage);
    }
    if (!m_moveFrom.empty()) {
        const std::string from = std::exchange(m_moveFrom, {});
        const std::string to = std::exchange(m_moveTo, {});
        std::string error;
        // Both ends are checked, so a move can neither take the root away nor carry a file out of
        // it. Renames, drops and Move to... all pass through here.
        if (const std::string why = DestructiveRefusal(from); !why.empty()) {
            error = why;
        } else if (const std::string whyTo = DestructiveRefusal(to); !whyTo.empty()) {
            error = whyTo;
        }
        if (!error.empty()) {
            Log<"Editor">(LogLevel::Warning, "Content Browser: could not move {} to {}: {}", from, to, error);
            context.Toasts().PushToast("Could not move " + FileNameOf(from) + ": " + error, 3, 6.0f);
            m_lastMessage = "could not move " + from + " to " + to + ": " + error;
        } else if (context.MoveAssetPath(from, to, &error)) {
            // The mover has moved the browser's folder and selection along.
            m_lastMessage = "moved " + from + " to " + to;
        } else {
            m_lastMessage = "could not move " + from + " to " + to + ": " + error;
        }
    }
}

// Keeps the view in step with a move made on disk. When "Assets/A" becomes "Assets/B", a view at
// "Assets/A/Sub/" goes to "Assets/B/Sub/". The slash in the prefix leaves a neighbour such as
// "Assets/AB/" alone. For a file just the selection can be affected.
void ContentBrowser::OnAssetPathMoved(const std::string& from, const std::string& to, bool isFolder) {
    m_refreshRequested = true;
    m_rescanRequested = true;
    if (isFolder) {
        const std::string oldPrefix = from + "/";
        if (m_currentFolder.starts_with(oldPrefix)) m_currentFolder = to + "/" + m_currentFolder.substr(oldPrefix.size());
        if (m_selectedPath.starts_with(oldPrefix)) m_selectedPath = to + "/" + m_selectedPath.substr(oldPrefix.size());
        if (m_selectedPath == from) m_selectedPath = to;
    } else if (m_selectedPath == from) {
        m_selectedPath = to;
    }
}

// Draws nothing outside a pack. Draw calls it after Refresh, so the bar belongs to the folder
// shown under it.
void ContentBrowser::DrawPackBar(ui::Gui& gui) {
    if (m_packInfo.empty()) return;
    const ContentPackInfo& pack = m_packInfo.front();
    gui.Text("Asset pack: " + pack.title + (pack.version.empty() ? "" : " " + pack.version));
    gui.SameLine();
    if (gui.Button("Credits##PackCredits")) gui.OpenPopup("##PackCreditsPopup");
    if (gui.IsItemHovered()) gui.SetTooltip("Who made this pack's files, and its licence");
    gui.SameLine();
    if (gui.Button("More like this##PackMore")) (void)ShowAssetsInZorvdeck(pack.launcherIds);
    if (gui.IsItemHovered())
        gui.SetTooltip("Open Zorvdeck's Assets at " + (pack.launcherIds.empty() ? std::string("every pack") : pack.launcherIds));
    gui.SameLine();
    gui.TextDisabled(LicenceDisplayName(pack.licence) + (pack.author.empty() ? "" : "  -  by " + pack.author));
    if (gui.BeginPopup("##PackCreditsPopup", 1)) {
        gui.Text(pack.title + " (" + pack.id + ")");
        gui.TextDisabled("Licence: " + LicenceDisplayName(pack.licence));
        gui.Separator();
        for (const std::string& line : pack.credits) gui.Text(line);
        gui.Separator();
        gui.TextDisabled("Packaged games list these credits in THIRD_PARTY_NOTICES.md.");
        gui.TextDisabled("You can change this pack's files: it is part of your project now.");
        gui.EndPopup();
    }
    gui.Separator();
}

// Works out the move for a drop from the paths alone, without touching the disk; no value means
// there is nothing to do, such as a drop on the folder the file is already in. "Assets/a.png"
// dropped on "Assets/Models/" gives "Assets/Models/a.png".
std::optional<std::pair<std::string, std::string>> ContentBrowser::FolderDropMove(const std::string& source,
                                                                                 const std::string& folder) {
    const auto forward = [](std::string text) {
        std::replace(text.begin(), text.end(), '\\', '/');
        return text;
    };
    std::string target = forward(folder);
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    const fs::path from(forward(source));
    // A path ending in a separator names a folder's inside, not a file to move.
    const std::string name = from.filename().string();
    if (name.empty() || name == "." || name == ".." || target.empty()) return std::nullopt;
    // Element by element, so "Assets//Models" and "Assets/Models" are one folder.
    if (from.parent_path().lexically_normal() == fs::path(target).lexically_normal()) return std::nullopt;
    // The source is handed back exactly as it came, since it names the file to move; just the
    // target is rewritten with forward slashes.
    return std::make_pair(source, target + "/" + name);
}

void ContentBrowser::FolderDropTarget(ui::Gui& gui, const std::string& folder) {
    if (!gui.BeginDragDropTarget()) return;
    const ui::DragDropPayload* payload = gui.AcceptDragDropPayload("ASSET");
    // Closes what BeginDragDropTarget opened before the early returns below, so the pair is
    // matched whether or not something was dropped.
    gui.EndDragDropTarget();
    if (!payload || !payload->data) return;
    // The payload is a path ending in a zero; one without it ends at its size.
    const char* text = reinterpret_cast<const char*>(payload->data);
    // Stops at the first zero or at the payload's size, whichever comes first, so text without a
    // terminator is not read past its end.
    const std::string from(text, strnlen(text, payload->size));
    if (from.empty()) return;
    if (const auto move = FolderDropMove(from, folder)) {
        m_moveFrom = move->first;
        m_moveTo = move->second;
    }
}

void ContentBrowser::DrawFolderNode(EditorContext& context, ui::Gui& gui, const ContentBrowserFolderNode& node) {
    // The root shows the project's name; a pack's folder carries its pack's name, the id stays the folder's.
    const std::string name = node.path == m_rootFolder ? ShownFolder(m_rootFolder) : node.name;
    const std::string shown = node.packTitle.empty() ? name : name + "  (pack: " + node.packTitle + ")";
    // A label wider than the pane gives up its middle (a pack's, the middle after the folder's name);
    // it starts past the node's arrow.
    const size_t keep = node.packTitle.empty() ? shown.size() / 2 : name.size();
    // The path after the name tells apart folders that share a name in different places.
    const std::string label = ui::ElideMiddle(gui, shown, keep, gui.GetAvailableRegion().x - kFolderNodeArrowRoom) + "##" + node.path;
    int flags = 0;
    if (node.children.empty()) flags |= 2;
    if (node.path == m_currentFolder) flags |= 4;
    // A folder without children is drawn as a leaf and not asked to start open, so the flags 1 and
    // 2 do not meet.
    if (node.expandedByDefault && !node.children.empty()) flags |= 1;
    const bool open = gui.TreeNode(label, flags);
    if (gui.IsItemClicked()) (void)NavigateTo(node.path);
    FolderDropTarget(gui, node.path);
    // The menu's items only record requests or flag a rescan, so the tree stays as drawn.
    DrawFolderContextMenu(context, gui, node.path);
    // TreePop belongs to an open node alone, so a closed one leaves here. The recursion goes no
    // deeper than the scan did, which kMaxFolderDepth limits.
    if (!open) return;
    for (const ContentBrowserFolderNode& child : node.children) DrawFolderNode(context, gui, child);
    gui.TreePop();
}

// For display alone: the result is not a path on disk. With a project "Demo" at "Games/demo/", the
// folder "Games/demo/Models/" is shown as "Demo/Models/". A folder outside the root is shown as it
// is.
std::string ContentBrowser::ShownFolder(const std::string& folder) const {
    ProjectManager& projects = ProjectManager::Get();
    if (!projects.IsOpen() || projects.GetProject().name.empty() || !folder.starts_with(m_rootFolder)) return folder;
    return projects.GetProject().name + "/" + folder.substr(m_rootFolder.size());
}

// The order matters. Dialogs and toolbar come before Refresh, so a delete confirmed or a folder
// chosen there shows in this frame's listing. Pack bar and views then draw from that listing, and
// changes asked for in the views show in the next frame.
void ContentBrowser::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) {
    m_drawnPane = rect;
    m_drawnTiles.clear();
    DrawDeleteConfirmation(gui);
    DrawRenameDialog(gui);
    SyncRootToProject();
    DrawToolbar(context, gui);
    Refresh();
    DrawPackBar(gui);
    const ui::Vec2 available = gui.GetAvailableRegion();
    const float height = std::max(1.0f, available.y);
    // In a narrow pane the folder tree gives way first, so the asset view never runs past the pane's edge.
    const float room = std::max(2.0f, available.x - 4.0f);
    // The asset view gets what the tree leaves, but at least 100 or half the room, whichever is
    // less. With a tree width of 220, a room of 800 splits into 220 and 580, a room of 300 into
    // 200 and 100, and a room of 150 into 75 and 75.
    float assetWidth = std::max(room - m_folderPaneWidth, std::min(100.0f, room / 2.0f));
    float folderWidth = room - assetWidth;
    // The chosen width changes just when the splitter is moved, so a tree squeezed by a narrow
    // pane gets its old width back when the pane grows.
    if (gui.Splitter(true, 4.0f, &folderWidth, &assetWidth, 100.0f, 100.0f)) m_folderPaneWidth = folderWidth;
    gui.BeginChild("##FolderTree", {folderWidth, height}, true);
    gui.TextDisabled("Folders");
    gui.Separator();
    DrawFolderNode(context, gui, m_folderTree);
    gui.EndChild();
    gui.SameLine();
    gui.BeginChild("##AssetView", {assetWidth, height}, true);
    gui.TextDisabled(ShownFolder(m_currentFolder));
    if (m_viewMode == 1) DrawGridView(context, gui);
    else DrawTableView(context, gui);
    gui.EndChild();
    // After the views: nothing on disk changes while its listing is drawn.
    TakeRequests(context);
    // A menu row above asked for it: the dialog opens in the next frame, not the one after.
    OpenRequestedRename(gui);
}

void ContentBrowser::Update(EditorContext& context) {
    // Assets > Create goes to the project's Assets folder unless the browser is inside it.
    if (m_menuCreateKindIndex < 0) return;
    // Kept apart from the toolbar's m_createKindIndex because the target differs: the toolbar
    // creates in the folder on show, the menu in CurrentAssetFolder. Handled in Update, it does
    // not wait for the browser to be drawn.
    const int kind = std::exchange(m_menuCreateKindIndex, -1);
    const std::string created = CreateNewAsset(context, kind, CurrentAssetFolder());
    m_lastMessage = created.empty() ? "created nothing" : "created " + created;
    if (created.empty()) return;
    m_refreshRequested = true;
    m_rescanRequested = true;
    m_selectedPath = created;
}

void ContentBrowser::Start(EditorContext& context) { context.Browsing().Serve(this); }

// Gives the folder on show if it lies in the project's Assets folder, else that Assets folder,
// without a trailing slash. With the root "Game/", "Game/Assets/Tex/" gives "Game/Assets/Tex" and
// "Game/Packs/" gives "Game/Assets". The root is synced first, as a project may have been opened
// since the last Draw.
std::string ContentBrowser::CurrentAssetFolder() {
    SyncRootToProject();
    const std::string assets = m_rootFolder == "Assets/" ? std::string("Assets/") : m_rootFolder + "Assets/";
    std::string folder = m_currentFolder.starts_with(assets) ? m_currentFolder : assets;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The submenu's function holds a pointer to this browser, which must therefore outlive the
// entries. A choice is merely noted there, and Update acts on it.
std::vector<EditorMenuEntry> ContentBrowser::MenuEntries() {
    std::vector<EditorMenuEntry> entries;
    EditorMenuEntry create;
    create.menu = "Assets";
    create.label = "Create";
    create.submenu = [this](EditorContext&, ui::Gui& gui) {
        DrawCreateItems(gui, [this](int index) { m_menuCreateKindIndex = index; });
    };
    entries.push_back(std::move(create));
    return entries;
}

// These actions capture nothing: they work from the context and the project's scan root, so the
// folder on show and the selection have no effect on them.
std::vector<EditorMenuEntry> ContentBrowser::AssetCheckMenuEntries() {
    std::vector<EditorMenuEntry> entries;
    EditorMenuEntry validate;
    validate.menu = "Assets";
    validate.label = "Validate Assets";
    validate.separatorBefore = true;
    validate.action = [](EditorContext& context) { (void)RunValidateAssets(context); };
    entries.push_back(std::move(validate));
    EditorMenuEntry audit;
    audit.menu = "Assets";
    audit.label = "Audit Asset Size";
    audit.action = [](EditorContext& context) { (void)RunAuditAssetSize(context); };
    entries.push_back(std::move(audit));
    return entries;
}

// Checks the whole project and reports it twice, as a lasting status text and as a toast for 4
// seconds. The returned text joins both for a caller that shows neither.
std::string ContentBrowser::RunValidateAssets(EditorContext& context) {
    const AssetValidation result = ValidateAssets(GetProjectScanRoot());
    context.Toasts().SetStatusMessage(result.status);
    context.Toasts().PushToast(result.toast, result.toastKind, 4.0f);
    return result.status + " (toast: " + result.toast + ")";
}

// Reports through the status text alone, without a toast, and returns that same text.
std::string ContentBrowser::RunAuditAssetSize(EditorContext& context) {
    const AssetSizeAudit result = AuditAssetSize(GetProjectScanRoot());
    context.Toasts().SetStatusMessage(result.status);
    return result.status;
}

}  // namespace zorv::editor

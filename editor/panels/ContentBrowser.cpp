/*
 * Shows the project's folder tree beside the files of one current folder, with a bar on top when
 * that folder lies in an asset pack. Two flags drive the work on disk: m_rescanRequested rebuilds
 * the tree, m_refreshRequested relists the files and rereads the pack. SyncRootToProject and
 * NavigateTo only change paths and raise flags; Refresh does the reading. Draw and the console
 * command therefore sync first, refresh next, and use the results last. Folder paths end in a
 * slash, which the prefix tests and joins rely on.
 */
#include "editor/panels/ContentBrowser.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/Log.h"
#include "editor/panels/ConsoleText.h"
#include "editor/project/ProjectManager.h"
#include "editor/project/ZorvdeckLauncher.h"
#include "platform/FileSystem.h"
#include "ui/Gui.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using core::Log;
using core::LogLevel;

// A console reply names at most this many folders.
constexpr std::size_t kMaxListedFolders = 200;

// Gives folder paths one form: "Assets\Props" becomes "Assets/Props/". With the closing slash, a
// prefix test for "Assets/" does not match "Assets2/". An empty path stays empty.
std::string WithSlash(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Closing slashes go first, or the last segment would be empty: "Game/Assets/" gives "Assets".
std::string LastSegment(const std::string& folder) {
    std::string trimmed = folder;
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    const size_t slash = trimmed.find_last_of("/\\");
    return slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
}

// Counts the folders below the node and not the node itself: two children, one of them holding
// three more, give 5.
size_t CountNodes(const ContentBrowserFolderNode& node) {
    size_t count = node.children.size();
    for (const ContentBrowserFolderNode& child : node.children) count += CountNodes(child);
    return count;
}

void ListNodes(const ContentBrowserFolderNode& node, const std::string& root, std::vector<std::string>& out) {
    for (const ContentBrowserFolderNode& child : node.children) {
        // `out` is shared by the whole recursion, so once it is full each level stops. The count
        // in the console reply comes from CountNodes and still covers the full tree.
        if (out.size() >= kMaxListedFolders) return;
        std::string shown = child.path.starts_with(root) ? child.path.substr(root.size()) : child.path;
        if (!child.packTitle.empty()) shown += " [" + child.packTitle + "]";
        out.push_back(std::move(shown));
        ListNodes(child, root, out);
    }
}

std::string PackSummary(const ContentPackInfo& pack) {
    std::string text = "Asset pack: " + pack.title + (pack.version.empty() ? "" : " " + pack.version) + " | " +
                       LicenceDisplayName(pack.licence) + (pack.author.empty() ? "" : "  -  by " + pack.author) +
                       " | credits:";
    for (const std::string& line : pack.credits) text += " " + line + ";";
    return text;
}

}  // namespace

ContentBrowser::ContentBrowser() = default;

void ContentBrowser::SyncRootToProject() {
    std::string root = "Assets/";
    ProjectManager& projects = ProjectManager::Get();
    if (projects.IsOpen() && !projects.GetProject().rootDir.empty())
        root = WithSlash(platform::RelativeToCurrentDirectory(projects.GetProject().rootDir));
    // Callers run this on each draw and command, so an unchanged root must end here; going on
    // would throw the user back to the root and walk the disk each time.
    if (root == m_rootFolder) return;
    m_rootFolder = root;
    // The old current folder belongs to the former root, so browsing starts again at the new one.
    m_currentFolder = root;
    m_refreshRequested = true;
    m_rescanRequested = true;
}

void ContentBrowser::ScanFolderTree(ContentBrowserFolderNode& node) {
    // One budget for the whole walk, passed down by reference, so it limits the tree's total and
    // not each folder.
    std::size_t budget = kMaxFolderNodes;
    m_scanCut = false;
    ScanChildren(node, 0, budget);
    if (m_scanCut)
        Log<"Editor">(LogLevel::Warning, "Content Browser: the folder tree of {} was cut at {} levels or {} folders",
                      node.path, kMaxFolderDepth, kMaxFolderNodes);
}

void ContentBrowser::ScanChildren(ContentBrowserFolderNode& node, int depth, std::size_t& budget) {
    std::error_code error;
    const fs::path folder(node.path);
    // status follows links, so the root itself may be a link to a folder; the entries below are
    // judged by symlink_status, which does not.
    if (!fs::is_directory(fs::status(folder, error)) || error) return;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        // A linked folder is not entered: a link back up would never end.
        const fs::file_status status = it->symlink_status(error);
        if (error || !fs::is_directory(status)) {
            error.clear();
            continue;
        }
        // Tested once a real folder is in hand, so m_scanCut is set only when one is left out; a
        // tree that exactly uses up the budget is not reported as cut.
        if (budget == 0 || depth >= kMaxFolderDepth) {
            m_scanCut = true;
            break;
        }
        --budget;
        ContentBrowserFolderNode child;
        child.name = it->path().filename().string();
        child.path = node.path + child.name + "/";
        // Tests the parent's name, so only the direct children of a folder called "Packs" get a
        // title, not the folders inside a pack.
        if (node.name == "Packs") child.packTitle = PackFolderTitle(child.path, child.name);
        ScanChildren(child, depth + 1, budget);
        node.children.push_back(std::move(child));
    }
    // The directory iterator promises no order, so the names are sorted for a steady display. When
    // the budget runs out, the folders kept are the first ones met, not the first by name.
    std::sort(node.children.begin(), node.children.end(),
              [](const ContentBrowserFolderNode& a, const ContentBrowserFolderNode& b) { return a.name < b.name; });
}

void ContentBrowser::FillPackInfo() {
    // The pack of "<…>/Packs/<name>/…" below the root.
    std::string packFolder;
    std::string packName;
    if (m_currentFolder.starts_with(m_rootFolder)) {
        const std::string below = m_currentFolder.substr(m_rootFolder.size());
        for (size_t at = 0; at < below.size();) {
            const size_t slash = below.find('/', at);
            if (slash == std::string::npos) break;
            // With root "Game/Assets/" and current folder "Game/Assets/Packs/Trees/Bark/", `below`
            // is "Packs/Trees/Bark/", slash is 5 and next is 11, which gives the folder
            // "Game/Assets/Packs/Trees/" and the name "Trees".
            if (below.compare(at, slash - at, "Packs") == 0) {
                const size_t next = below.find('/', slash + 1);
                // "Packs/" itself has no further slash and so is no pack; an empty name, as in
                // "Packs//", is turned away too.
                if (next != std::string::npos && next > slash + 1) {
                    packFolder = m_rootFolder + below.substr(0, next + 1);
                    packName = below.substr(slash + 1, next - slash - 1);
                }
                break;
            }
            at = slash + 1;
        }
    }
    // Keeps the pack from being read again on each draw. It looks at m_refreshRequested, so
    // Refresh must call this before it clears that flag.
    if (packFolder == m_packFolder && !m_refreshRequested) return;
    m_packFolder = packFolder;
    // Holds one entry or none; clearing it first means a failed read shows no pack instead of the
    // previous one.
    m_packInfo.clear();
    ContentPackInfo info;
    if (!packFolder.empty() && ReadContentPackInfo(packFolder, packName, info)) m_packInfo.push_back(std::move(info));
}

void ContentBrowser::ListCurrentFolder() {
    m_files.clear();
    std::error_code error;
    fs::directory_iterator it(fs::path(m_currentFolder), fs::directory_options::skip_permission_denied, error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        // The limit applies in the order the directory gives its entries, before the sort.
        if (m_files.size() >= kMaxListedFiles) break;
        const fs::file_status status = it->symlink_status(error);
        if (error) {
            error.clear();
            continue;
        }
        // The status is that of the entry itself, so a link to a file is not listed.
        if (fs::is_regular_file(status)) m_files.push_back(it->path().filename().string());
    }
    std::sort(m_files.begin(), m_files.end());
}

void ContentBrowser::Refresh() {
    if (m_rescanRequested) {
        m_rescanRequested = false;
        m_folderTree = ContentBrowserFolderNode{};
        m_folderTree.name = LastSegment(m_rootFolder);
        // Must end in a slash, because ScanChildren appends child names to it directly.
        m_folderTree.path = m_rootFolder;
        ScanFolderTree(m_folderTree);
        Log<"Editor">(LogLevel::Info, "Content Browser: {} folder(s) under {}", CountNodes(m_folderTree), m_rootFolder);
    }
    FillPackInfo();
    if (m_refreshRequested) {
        m_refreshRequested = false;
        ListCurrentFolder();
    }
}

bool ContentBrowser::NavigateTo(const std::string& folder) {
    // The folder has to be judged against the root of the project open now, not the one at the
    // last draw.
    SyncRootToProject();
    // The added slash makes the prefix test compare whole folder names and turns a closing ".."
    // into "/../", the form searched for below.
    const std::string target = WithSlash(folder);
    if (!target.starts_with(m_rootFolder) || target.find("/../") != std::string::npos) return false;
    if (target != m_currentFolder) {
        m_currentFolder = target;
        // Only asks for the listing. A click made while drawing shows its files at the next draw;
        // a caller that needs them at once calls Refresh itself, as the "open" verb does.
        m_refreshRequested = true;
    }
    return true;
}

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
    if (gui.BeginPopup("##PackCreditsPopup")) {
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

void ContentBrowser::DrawFolderNode(ui::Gui& gui, const ContentBrowserFolderNode& node, int depth) {
    for (const ContentBrowserFolderNode& child : node.children) {
        const std::string label = child.name + (child.packTitle.empty() ? "" : "  [" + child.packTitle + "]");
        // Each row sets its full indent and takes it back before its children are drawn, so
        // indents do not add up: depth 3 is 36, not 12 + 24 + 36.
        if (depth > 0) gui.Indent(12.0f * static_cast<float>(depth));
        // The path in the label tells apart folders of the same name. NavigateTo does not rebuild
        // the tree, so calling it while looping over the nodes keeps `child` valid.
        if (gui.Selectable(label + "##" + child.path, child.path == m_currentFolder)) (void)NavigateTo(child.path);
        if (depth > 0) gui.Unindent(12.0f * static_cast<float>(depth));
        DrawFolderNode(gui, child, depth + 1);
    }
}

// For display only: in project "Demo" with root "Work/Demo/", the folder "Work/Demo/Props/" shows
// as "Demo/Props/". Navigation keeps using the real path.
std::string ContentBrowser::ShownFolder(const std::string& folder) const {
    ProjectManager& projects = ProjectManager::Get();
    if (!projects.IsOpen() || projects.GetProject().name.empty() || !folder.starts_with(m_rootFolder)) return folder;
    return projects.GetProject().name + "/" + folder.substr(m_rootFolder.size());
}

void ContentBrowser::Draw(EditorContext&, ui::Gui& gui, const ui::Rect&) {
    SyncRootToProject();
    Refresh();
    DrawPackBar(gui);
    // Measured after the pack bar, which has taken its share of the height by now.
    const ui::Vec2 available = gui.GetAvailableRegion();
    gui.BeginChild("##Folders", {m_folderPaneWidth, std::max(1.0f, available.y)}, true);
    gui.TextDisabled("Folders");
    if (gui.Selectable(ShownFolder(m_rootFolder) + "##FolderRoot", m_currentFolder == m_rootFolder)) (void)NavigateTo(m_rootFolder);
    DrawFolderNode(gui, m_folderTree, 1);
    gui.EndChild();
    gui.SameLine();
    // The files get what the folder pane and a gap of 8 leave over; the lower bound of 1 keeps the
    // size positive in a very small window.
    gui.BeginChild("##AssetView", {std::max(1.0f, available.x - m_folderPaneWidth - 8.0f), std::max(1.0f, available.y)},
                   true);
    gui.TextDisabled(ShownFolder(m_currentFolder));
    for (const std::string& file : m_files) gui.Text(file);
    gui.EndChild();
}

std::vector<EditorConsoleCommand> ContentBrowser::ConsoleCommands() {
    return {{"editor.content.folders",
             "The Content Browser's folders: editor.content.folders list | rescan | open <folder> | pack | more.",
             [this](EditorContext&, const std::vector<std::string>& args) -> std::string {
                 const std::string usage = "usage: editor.content.folders list | rescan | open <folder> | pack | more";
                 if (args.empty()) return usage;
                 const std::string& verb = args[0];
                 // A command may come before the window was ever drawn, so it brings the root up
                 // to date itself, and the verbs below call Refresh before reading any result.
                 SyncRootToProject();
                 if (verb == "list" || verb == "rescan") {
                     if (args.size() != 1) return usage;
                     if (verb == "rescan") m_rescanRequested = true;
                     Refresh();
                     std::vector<std::string> names;
                     ListNodes(m_folderTree, m_rootFolder, names);
                     std::string reply = std::to_string(CountNodes(m_folderTree)) + " folder(s) under " + m_rootFolder + ":";
                     for (const std::string& name : names) reply += " " + name;
                     return reply;
                 }
                 if (verb == "open") {
                     if (args.size() < 2) return "usage: editor.content.folders open <folder>";
                     const std::string folder = JoinConsoleWords({args.begin() + 1, args.end()});
                     // The argument is taken relative to the root, as "list" prints it: "open
                     // Packs/Trees" goes to that folder below m_rootFolder.
                     if (!NavigateTo(m_rootFolder + folder)) return "not a folder under " + m_rootFolder + ": " + folder;
                     Refresh();
                     return "current folder " + m_currentFolder + " (" + std::to_string(m_files.size()) + " file(s))";
                 }
                 if (verb == "more") {
                     Refresh();
                     if (m_packInfo.empty()) return "no pack at " + m_currentFolder;
                     const std::string& ids = m_packInfo.front().launcherIds;
                     const bool shown = ShowAssetsInZorvdeck(ids);
                     // Empty ids stand for no particular pack, and the reply says so in the same
                     // words as the button's tooltip.
                     return std::string(shown ? "showing" : "could not show") + " Zorvdeck's Assets at " +
                            (ids.empty() ? std::string("every pack") : ids);
                 }
                 if (verb == "pack") {
                     Refresh();
                     return m_packInfo.empty() ? "no pack at " + m_currentFolder : PackSummary(m_packInfo.front());
                 }
                 return usage;
             }}};
}

}  // namespace zorv::editor

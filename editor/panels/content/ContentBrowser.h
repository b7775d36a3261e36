#pragma once
// The "Content Browser" dock window: a toolbar (back, up, refresh, breadcrumbs,
// create, search, view and type filter), the "Folders" tree of the browser's
// root (content-pack folders labelled with their pack's title), the pack bar of
// the current folder's pack, and the current folder's entries as a table or a
// grid, each with its context menu. File operations asked for while the views
// draw are recorded and carried out after them, in the same frame.

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "editor/graphs/thumbnail/ThumbnailQueue.h"
#include "editor/panels/content/ContentPackInfo.h"
#include "editor/shell/asseteditors/AssetKindBinding.h"
#include "editor/shell/asseteditors/BelongingFile.h"
#include "editor/shell/registry/ContentBrowsing.h"
#include "editor/shell/registry/EditorPanel.h"
#include "ui/UIDrawContext.h"

namespace zorv::editor {

struct ContentBrowserFolderNode {
    std::string name;
    std::string path;  // the parent's path + name + "/"
    std::string packTitle;
    bool expandedByDefault = false;  // the tree opens it at first sight
    std::vector<ContentBrowserFolderNode> children;  // by name
};

struct BrowserEntry {
    std::string name;
    bool isDirectory = false;
    uint64_t sizeBytes = UINT64_MAX;  // as listed; the largest value where it is not known
};

// The content browser's display type of an entry: a short name and a small number.
struct AssetDisplayType {
    std::string_view name = "File";
    uint8_t number = 0;
};
// A folder is "Folder" (0); a registered asset takes its registry type (the
// engine's name beyond the short ones); else the file kind of the entry name's
// last extension, in lower case only, gives the type (the browser type of the
// editor's binding, else the kind's engine type); anything else is "File" (0).
// `fullPath` is the folder path followed by `entryName`.
AssetDisplayType GetAssetTypeInfo(const std::string& fullPath, const std::string& entryName, bool isFolder);

// One row of the browser's table view: the texts of its four cells.
struct ContentTableRow {
    const BrowserEntry* entry = nullptr;
    std::string path;  // the current folder followed by the entry's name
    std::string name;  // "> " and the name for a folder, "  " and the name for a file
    std::string type;
    std::string size;  // empty for a folder and a file the registry has no size for
    std::string uuid;  // the first 8 hex digits and "..."; empty without a registered id
};

// One item of an entry's context menu; a null action draws a separator.
struct BrowserMenuItem {
    std::string label;
    std::function<void(EditorContext&)> action;
};

class ContentBrowser : public EditorPanel, public ContentBrowsing::Browser {
public:
    // A tree deeper or larger than this is cut there (once logged): folders
    // come from disk, and a project can hold anything.
    static constexpr int kMaxFolderDepth = 48;
    static constexpr std::size_t kMaxFolderNodes = 20000;
    static constexpr std::size_t kMaxListedFiles = 2000;
    static constexpr int kMaxPackClimb = 16;
    // The browser groups' names, "All" first.
    static constexpr std::array<const char*, kBrowserGroups.size()> kTypeFilters = [] {
        std::array<const char*, kBrowserGroups.size()> names{};
        for (std::size_t i = 0; i < names.size(); ++i) names[i] = kBrowserGroups[i].name;
        return names;
    }();

    ContentBrowser();

    std::string_view Name() const override { return "Content Browser"; }
    // Serves the editor's browsing (EditorContext::Browsing): its folder and selection.
    void Start(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    // Takes a creation chosen from Assets > Create.
    void Update(EditorContext& context) override;
    std::vector<EditorMenuEntry> MenuEntries() override;
    // Assets > Validate Assets and Audit Asset Size, registered after the import entries.
    static std::vector<EditorMenuEntry> AssetCheckMenuEntries();
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The root follows the open project: its folder relative to the current one, else "Assets/".
    void SyncRootToProject();
    // Fills the node's children from disk; folder links are not followed.
    void ScanFolderTree(ContentBrowserFolderNode& node);
    void DrawPackBar(ui::Gui& gui);
    // The rescan, the pack list and the listing as a frame does them.
    void Refresh();
    // Files changed under the root (an import): the tree and the listing are read again at the next Refresh.
    void RequestRefresh() override { m_rescanRequested = m_refreshRequested = true; }
    // False (nothing changes) for a folder outside the root.
    bool NavigateTo(const std::string& folder);
    // One level up with its '/', never above the root.
    std::string ParentFolder(const std::string& path) const;
    // The toolbar's Back and Up.
    void GoUp();

    // How many tiles of side `tile` (and 8 px of gap) a row of `width` holds; at least 1.
    static int GridColumns(float width, float tile) { return std::max(1, static_cast<int>(width / (tile + 8.0f))); }
    // A tile's name broken into lines no wider than `width` (a character that alone is wider keeps its line).
    static std::vector<std::string> WrapName(const ui::Gui& gui, const std::string& name, float width);
    // The type filter's verdict for a file extension (lower case, with its dot); folders pass every filter.
    static bool MatchesTypeFilter(int filter, std::string_view extension, bool isDirectory);
    // The type filter's verdict for a display type number (GetAssetTypeInfo):
    // "All", an index beyond the list and folders pass; the others pass their one type.
    static bool PassesTypeFilter(int filter, uint8_t type, bool isFolder);
    // A grid tile's colour for a display type number; alpha 1.
    static ui::Color TypeColor(uint8_t type, bool isFolder);
    // The entries the views show: the type filter and the search text (case-insensitive) applied.
    std::vector<const BrowserEntry*> VisibleEntries() const;
    // The table view's rows, in listing order, as VisibleEntries gives them.
    std::vector<ContentTableRow> TableRows() const;
    // The table's Size cell: "%llu B" below 1 KB, "%.1f KB" below 1 MB, else "%.1f MB".
    static std::string FormatTableSize(uint64_t bytes);
    // The table's UUID cell for an id's two halves: its first 8 hex digits and "..."; empty for the nil id.
    static std::string ShortAssetId(uint64_t first, uint64_t second);
    // The context menu of an entry; `path` is the current folder followed by its name.
    std::vector<BrowserMenuItem> EntryMenuItems(const BrowserEntry& entry, const std::string& path);
    void DrawEntryContextMenu(EditorContext& context, ui::Gui& gui, const BrowserEntry& entry, const std::string& path);
    // The context menu of a folder-tree node; `folder` ends in '/'. The root
    // may be neither renamed nor deleted.
    std::vector<BrowserMenuItem> FolderMenuItems(const std::string& folder);
    // "New Folder" of the tree: folder + "NewFolder" (an existing one is reused); empty when it failed.
    std::string CreateFolderIn(const std::string& folder);
    // The rename dialog opens on `path` and its name field takes what is typed next, a file's name
    // before its extension selected, a folder's whole name.
    void StartRename(const std::string& path);
    // The move an asset dropped on `folder` asks for: {source, destination}; none
    // when the source names no file or already lies in that folder ('/' and '\\'
    // both separate, a trailing separator of the folder is dropped).
    static std::optional<std::pair<std::string, std::string>> FolderDropMove(const std::string& source, const std::string& folder);
    // `belonging`: the files that go with the asset (EditorRegistry::ListAssetFiles).
    void StartDelete(const std::string& path, bool isFolder, std::vector<BelongingFile> belonging = {});
    // The confirmation's Delete button: deletes deletePath (a folder with its contents,
    // a file with the files that belong to it and to no other model).
    std::string ConfirmDelete();
    // "New Folder": the first free "NewFolder" name in the current folder.
    std::string CreateFolderHere();
    // "Duplicate": "<stem>_copy<ext>" made unique beside the file, with copies of the
    // asset's own sidecars under the new name; empty when it failed, `why` the cause.
    std::string DuplicateFile(const std::string& path, const std::vector<BelongingFile>& belonging = {},
                              std::string* why = nullptr);
    // The rename dialog's Rename button: records the move unless the name is refused.
    void ConfirmRename(const std::string& name);
    // The browser's folder when it lies under the project's Assets folder, else that folder; no trailing '/'.
    std::string CurrentAssetFolder() override;
    // Assets > Validate Assets and Audit Asset Size; the status text (and toast) as the reply.
    static std::string RunValidateAssets(EditorContext& context);
    static std::string RunAuditAssetSize(EditorContext& context);
    // "Find References": each file quoting the path is logged; the summary is returned.
    std::string FindReferences(const std::string& path);
    // "Get more assets": the launcher's assets page for the current pack's category (empty without one).
    bool GetMoreAssets();
    // Carries out the requests recorded this frame (save all, open, create, find references, move).
    void TakeRequests(EditorContext& context);
    // After a move or rename: the listing, the tree and the paths that lay under it follow.
    void OnAssetPathMoved(const std::string& from, const std::string& to, bool isFolder) override;

    const std::string& RootFolder() const { return m_rootFolder; }
    const std::string& CurrentFolder() const override { return m_currentFolder; }
    const ContentBrowserFolderNode& FolderTree() const { return m_folderTree; }
    const std::vector<ContentPackInfo>& PackInfo() const { return m_packInfo; }
    const std::vector<BrowserEntry>& Entries() const { return m_entries; }
    const std::string& SelectedPath() const override { return m_selectedPath; }
    bool RescanRequested() const { return m_rescanRequested; }
    // Files with a tile picture made so far (observed by the console's "thumbnails").
    size_t ThumbnailCount() const;
    float ThumbnailSize() const { return m_thumbnailSize; }
    float FolderPaneWidth() const { return m_folderPaneWidth; }
    bool DeleteRequested() const { return m_deleteRequested; }
    const std::string& DeletePath() const { return m_deletePath; }
    bool DeleteIsFolder() const { return m_deleteIsFolder; }
    bool RenameRequested() const { return m_renameRequested; }
    const std::string& RenamePath() const { return m_renamePath; }

    void SetSearchText(const std::string& text);
    void SetTypeFilter(int filter) { m_typeFilter = filter; }
    void SetViewMode(uint8_t mode) { m_viewMode = mode; }
    void Select(const std::string& path) { m_selectedPath = path; }
    void RequestCreate(int kindIndex) { m_createKindIndex = kindIndex; }

private:
    void ScanChildren(ContentBrowserFolderNode& node, int depth, std::size_t& budget);
    // The pack holding the current folder: the nearest folder, at most 16 levels
    // up and not above the root, whose parent is "Packs" and which holds a "pack.json".
    void RefreshPackInfo();
    void ListCurrentFolder();
    void DrawToolbar(EditorContext& context, ui::Gui& gui);
    void DrawCreateItems(ui::Gui& gui, const std::function<void(int)>& choose);
    // One tree node (an arrow when it has children) and, while it is open, its children.
    void DrawFolderNode(EditorContext& context, ui::Gui& gui, const ContentBrowserFolderNode& node);
    void DrawFolderContextMenu(EditorContext& context, ui::Gui& gui, const std::string& folder);
    // Runs the item labelled `label` and says what came of it, as the console shows it.
    std::string RunMenuItem(EditorContext& context, std::vector<BrowserMenuItem>& items, const std::string& label,
                            const std::string& owner);
    void DrawTableView(EditorContext& context, ui::Gui& gui);
    void DrawGridView(EditorContext& context, ui::Gui& gui);
    // The tile picture of a file (0: none yet, or none to be had); a new one
    // is asked for only while `budget` lasts, and costs one. Images and models
    // are made off the frame (m_thumbnailQueue), the tools' own kinds at once.
    uint64_t GetThumbnail(EditorContext& context, const std::string& path, int& budget);
    // The pictures the queue made since the last frame become tile textures.
    void TakeMadeThumbnails(EditorContext& context);
    // Pictures whose file went away or changed are dropped.
    void PruneThumbnails();
    void DrawDeleteConfirmation(ui::Gui& gui);
    void DrawRenameDialog(ui::Gui& gui);
    // A rename asked for by the event being handled: its dialog opens and its field is opened for typing.
    void OpenRequestedRename(ui::Gui& gui);
    // The last item takes dragged "ASSET" paths: they are moved into `folder`.
    void FolderDropTarget(ui::Gui& gui, const std::string& folder);
    // The console's commands, each a table of words (ContentBrowserConsole.cpp).
    EditorConsoleCommand ContentCommand();
    EditorConsoleCommand FoldersCommand();
    EditorConsoleCommand AssetsCommand();
    // Refreshes and says "current folder <folder> (<n> file(s))".
    std::string FolderReply();
    void ActivateEntry(const BrowserEntry& entry, const std::string& path);
    // A folder as the window shows it: the root as the project's name, as a
    // root outside the working folder is a long absolute path.
    std::string ShownFolder(const std::string& folder) const;
    // Why a path may not be deleted, renamed or moved (empty: it may).
    std::string DestructiveRefusal(const std::string& path) const;

    std::string m_deletePath;
    bool m_deleteIsFolder = false;
    std::vector<BelongingFile> m_deleteBelonging;
    bool m_deleteRequested = false;
    bool m_saveAllRequested = false;
    bool m_importRequested = false;  // the toolbar's Import: the import dialog for the current folder
    std::string m_reimportPath;      // the context menu's Reimport
    std::string m_openPath;
    int m_createKindIndex = -1;
    int m_menuCreateKindIndex = -1;  // from Assets > Create
    std::string m_findReferencesPath;
    std::string m_moveFrom;
    std::string m_moveTo;
    std::string m_renamePath;
    std::array<char, 256> m_renameBuffer{};
    bool m_renameRequested = false;
    bool m_renameTyping = false;  // asked for since the last frame: the field is still to be opened for typing
    std::string m_rootFolder = "Assets/";
    std::string m_currentFolder = "Assets/";
    std::vector<BrowserEntry> m_entries;
    bool m_refreshRequested = true;
    std::string m_selectedPath;
    // When the click that entered the folder listed happened (-1 none): the second click of a
    // double-click lands on the new listing and is not a click of its own.
    double m_enteredAt = -1.0;
    uint8_t m_viewMode = 0;  // 0 list, 1 grid
    float m_thumbnailSize = 80.0f;
    struct Thumbnail {
        uint64_t handle = 0;  // 0: the file has no picture
        std::filesystem::file_time_type written{};
        bool making = false;  // asked of the queue, not yet made
    };
    std::unordered_map<std::string, Thumbnail> m_thumbnails;
    uint32_t m_thumbnailsMade = 0;  // textures are never released, so their number is capped
    std::unique_ptr<ThumbnailQueue> m_thumbnailQueue;
    float m_folderPaneWidth = 180.0f;
    ContentBrowserFolderNode m_folderTree;
    bool m_rescanRequested = true;
    bool m_scanCut = false;
    std::vector<ContentPackInfo> m_packInfo;
    int m_typeFilter = 0;
    std::array<char, 256> m_searchText{};
    std::size_t m_fileCount = 0;
    std::string m_lastMessage;  // what the last recorded request came to, for the console
    // The last frame's window rectangle and grid tiles, which the console reports.
    ui::Rect m_drawnPane{};
    struct DrawnTile {
        std::string name;
        ui::Rect tile;
        float nameWidth = 0.0f;  // its widest line under the tile
    };
    std::vector<DrawnTile> m_drawnTiles;
};

}  // namespace zorv::editor

#pragma once
// The "Content Browser" dock window: the "Folders" tree of the browser's root
// (content-pack folders labelled with their pack's title), the pack bar of the
// current folder's pack with its credits, and the current folder's files.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "editor/panels/ContentPackInfo.h"
#include "editor/shell/EditorPanel.h"

namespace zorv::editor {

struct ContentBrowserFolderNode {
    std::string name;
    std::string path;  // the parent's path + name + "/"
    std::string packTitle;
    std::vector<ContentBrowserFolderNode> children;  // by name
};

class ContentBrowser : public EditorPanel {
public:
    // A tree deeper or larger than this is cut there (once logged): folders
    // come from disk, and a project can hold anything.
    static constexpr int kMaxFolderDepth = 48;
    static constexpr std::size_t kMaxFolderNodes = 20000;
    static constexpr std::size_t kMaxListedFiles = 2000;

    ContentBrowser();

    std::string_view Name() const override { return "Content Browser"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The root follows the open project: its folder relative to the current one, else "Assets/".
    void SyncRootToProject();
    // Fills the node's children from disk; folder links are not followed.
    void ScanFolderTree(ContentBrowserFolderNode& node);
    void DrawPackBar(ui::Gui& gui);
    // The rescan, the pack list and the file list as a frame does them.
    void Refresh();
    // Files changed under the root (an import): the tree and the listing are read again at the next Refresh.
    void RequestRefresh() { m_rescanRequested = m_refreshRequested = true; }
    // False (nothing changes) for a folder outside the root.
    bool NavigateTo(const std::string& folder);

    const std::string& RootFolder() const { return m_rootFolder; }
    const std::string& CurrentFolder() const { return m_currentFolder; }
    const ContentBrowserFolderNode& FolderTree() const { return m_folderTree; }
    const std::vector<ContentPackInfo>& PackInfo() const { return m_packInfo; }
    bool RescanRequested() const { return m_rescanRequested; }
    float ThumbnailSize() const { return m_thumbnailSize; }
    float FolderPaneWidth() const { return m_folderPaneWidth; }

private:
    void ScanChildren(ContentBrowserFolderNode& node, int depth, std::size_t& budget);
    void FillPackInfo();
    void ListCurrentFolder();
    void DrawFolderNode(ui::Gui& gui, const ContentBrowserFolderNode& node, int depth);
    // A folder as the window shows it: the root as the project's name, as a
    // root outside the working folder is a long absolute path.
    std::string ShownFolder(const std::string& folder) const;

    std::string m_rootFolder = "Assets/";
    std::string m_currentFolder = "Assets/";
    bool m_refreshRequested = true;
    float m_thumbnailSize = 80.0f;
    float m_folderPaneWidth = 180.0f;
    ContentBrowserFolderNode m_folderTree;
    bool m_rescanRequested = true;
    bool m_scanCut = false;
    std::vector<ContentPackInfo> m_packInfo;
    std::string m_packFolder;  // whose pack m_packInfo holds
    std::vector<std::string> m_files;
};

}  // namespace zorv::editor

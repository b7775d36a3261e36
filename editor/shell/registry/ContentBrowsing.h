#pragma once
// The content browser's current folder and selection for the tools of other
// domains that work where the user is browsing (import, merge, atlas), and the
// file changes and moves they make it follow. Served by the Content Browser window while it exists;
// without one the answers are empty. Main thread only.

#include <optional>
#include <string>

namespace zorv::editor {

class ContentBrowsing {
public:
    // What the browsing window offers.
    class Browser {
    public:
        virtual ~Browser() = default;
        virtual const std::string& CurrentFolder() const = 0;
        // The folder when it lies under the project's Assets folder, else that folder; no trailing '/'.
        virtual std::string CurrentAssetFolder() = 0;
        // The selected file or folder; empty for none.
        virtual const std::string& SelectedPath() const = 0;
        // Files changed under the root (an import): the tree and the listing are read again.
        virtual void RequestRefresh() = 0;
        // After a move or rename: the listing, the tree and the paths that lay under it follow.
        virtual void OnAssetPathMoved(const std::string& from, const std::string& to, bool isFolder) = 0;
    };

    // Null stops serving (the window goes).
    void Serve(Browser* browser) { m_browser = browser; }
    bool Served() const { return m_browser != nullptr; }
    // Nullopt without a browser.
    std::optional<std::string> CurrentFolder() const;
    std::optional<std::string> CurrentAssetFolder() const;
    // Empty for none, or without a browser.
    std::string SelectedPath() const;
    void RequestRefresh() const;
    // Tells the browser, if any, that a project file or folder moved.
    void PathMoved(const std::string& from, const std::string& to, bool isFolder) const;

private:
    Browser* m_browser = nullptr;
};

}  // namespace zorv::editor

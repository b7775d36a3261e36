/*
 * Forwards each question or notice to the browser last given to Serve; the pointer is not owned,
 * so null must be served before that browser is destroyed.
 */
#include "editor/shell/registry/ContentBrowsing.h"

namespace zorv::editor {

std::optional<std::string> ContentBrowsing::CurrentFolder() const {
    if (!m_browser) return std::nullopt;
    return m_browser->CurrentFolder();
}

std::optional<std::string> ContentBrowsing::CurrentAssetFolder() const {
    if (!m_browser) return std::nullopt;
    return m_browser->CurrentAssetFolder();
}

// Returned by value because the empty answer has no browser string to refer to.
std::string ContentBrowsing::SelectedPath() const { return m_browser ? m_browser->SelectedPath() : std::string(); }

void ContentBrowsing::RequestRefresh() const {
    if (m_browser) m_browser->RequestRefresh();
}

void ContentBrowsing::PathMoved(const std::string& from, const std::string& to, bool isFolder) const {
    if (m_browser) m_browser->OnAssetPathMoved(from, to, isFolder);
}

}  // namespace zorv::editor

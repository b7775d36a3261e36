#pragma once
// The content browser's text of paths and names, shared by its view and its
// console: a folder with its slash, a path's file name, ASCII lower case for
// the case-insensitive matches, and the size of a folder tree.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "editor/panels/content/ContentBrowser.h"

namespace zorv::editor::browser {

// Backslashes made forward, and one '/' at the end unless empty.
inline std::string WithSlash(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

inline std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// After the last '/'; the whole path without one.
inline std::string FileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folders below `node`, at any depth (the scan bounded the depth).
inline std::size_t CountNodes(const ContentBrowserFolderNode& node) {
    std::size_t count = node.children.size();
    for (const ContentBrowserFolderNode& child : node.children) count += CountNodes(child);
    return count;
}

}  // namespace zorv::editor::browser

#pragma once
// "Find References" of the content browser: which files under a folder quote
// an asset's path, as text: the exact path between two equal quote characters
// (' or "), or for a folder any quoted path that begins with it and a '/'.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::editor {

// How often `text` quotes `path` by the rule above.
std::size_t CountQuotedReferences(std::string_view text, std::string_view path, bool isFolder);

struct FileReferences {
    std::string file;
    std::size_t count = 0;
};

// Every regular file under `root` (links not followed, at most 16 MiB each and
// 500000 files) that quotes any of `forms`, one of the path's spellings, in walk order.
std::vector<FileReferences> FindQuotedReferences(const std::string& root, const std::vector<std::string>& forms, bool isFolder);

}  // namespace zorv::editor

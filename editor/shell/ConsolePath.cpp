#include "editor/shell/ConsolePath.h"

#include <filesystem>
#include <system_error>

#include "platform/FileSystem.h"

namespace zorv::editor {

std::string ConsolePathRefusal(const std::string& path) {
    std::string why;
    if (!platform::IsContainedRelativePath(path, &why)) return why.empty() ? "it is not a relative path inside the current folder" : why;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error || folder.empty()) return "the current folder cannot be read";
    // Each folder on the way, then the file itself.
    for (size_t end = path.find('/');; end = path.find('/', end + 1)) {
        if (!platform::StaysInsideFolder(folder.string(), path.substr(0, end), &why))
            return why.empty() ? "it lies outside the current folder" : why;
        if (end == std::string::npos) return {};
    }
}

}  // namespace zorv::editor

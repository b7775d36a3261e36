#include "editor/shell/ConsolePath.h"

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"

namespace zorv::editor {

std::string ConsolePathRefusal(const std::string& path) {
    // A folder is often typed with its trailing separator; it names the same place.
    std::string_view place(path);
    while (place.size() > 1 && (place.back() == '/' || place.back() == '\\')) place.remove_suffix(1);
    std::string why;
    if (asset::VirtualFileSystem::Get().ResolveProjectPath({}, place, &why, asset::PathUse::File)) return {};
    return why.empty() ? "it lies outside the project folder" : why;
}

std::string RefuseConsolePath(std::string_view command, const std::string& path) {
    const std::string why = ConsolePathRefusal(path);
    if (why.empty()) return {};
    core::Log<"Editor">(core::LogLevel::Warning, "{}: path '{}' refused: {}", command, path, why);
    return std::string(command) + ": refused '" + path + "': " + why;
}

}  // namespace zorv::editor

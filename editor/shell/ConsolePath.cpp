/*
 * Decides whether a path typed at the console may be used, and words the refusal when it may not.
 * The checks return an empty string for yes and the reason as text for no; RefuseConsolePath logs
 * that reason and builds the command's reply from it.
 */
#include "editor/shell/ConsolePath.h"

#include <filesystem>
#include <system_error>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

std::string ConsolePathRefusal(const std::string& path) {
    // A folder is often typed with its trailing separator; it names the same place.
    std::string_view place(path);
    while (place.size() > 1 && (place.back() == '/' || place.back() == '\\')) place.remove_suffix(1);
    std::string why;
    if (asset::VirtualFileSystem::Get().ResolveProjectPath({}, place, &why, asset::PathUse::File)) return {};
    // A refusal that came without a reason still needs some text, because callers read an empty
    // string as permission.
    return why.empty() ? "it lies outside the project folder" : why;
}

std::string ConsoleCurrentFolderRefusal(const std::string& path) {
    std::string why;
    if (!platform::IsContainedRelativePath(path, &why)) return why.empty() ? "it is not a relative path inside the current folder" : why;
    // The error_code overload reports an unreadable folder through `error` instead of throwing, so
    // it ends as a refusal too.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error || folder.empty()) return "the current folder cannot be read";
    if (!platform::StaysInsideFolder(folder.string(), path, &why)) return why.empty() ? "it lies outside the current folder" : why;
    return {};
}

std::string RefuseConsolePath(std::string_view command, const std::string& path) {
    const std::string why = ConsolePathRefusal(path);
    if (why.empty()) return {};
    core::Log<"Editor">(core::LogLevel::Warning, "{}: path '{}' refused: {}", command, path, why);
    return std::string(command) + ": refused '" + path + "': " + why;
}

}  // namespace zorv::editor

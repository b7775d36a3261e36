/*
 * Turns paths typed in the console into project paths and decides whether they may be used. In the
 * refusal functions an empty string means accepted, and other text is the reason.
 * RefuseConsolePath chains the steps: it rewrites the path, checks it, and logs a refusal.
 */
#include "editor/shell/registry/ConsolePath.h"

#include <filesystem>
#include <system_error>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

std::string ConsoleProjectPath(const std::string& typed) {
    namespace fs = std::filesystem;
    const std::string& root = asset::VirtualFileSystem::Get().GetLooseRoot();
    if (root.empty() || typed.empty() || typed.front() == '/' || typed.front() == '\\') return typed;
    std::error_code error;
    const fs::path folder = fs::current_path(error);
    if (error || folder.empty()) return typed;
    const fs::path from = fs::path(root).lexically_relative(folder.lexically_normal());
    // With the current folder /work and the root /work/game, lead is game and maps/a.json becomes
    // game/maps/a.json. A root outside the folder, or a relative one, is used as it stands.
    const std::string lead = from.empty() || *from.begin() == ".." ? root : from.generic_string();
    if (lead == ".") return typed;
    std::string slashed(typed);
    for (char& c : slashed)
        if (c == '\\') c = '/';
    // Already led by the root, so adding it again would double it. The slashed copy is compared,
    // so game\maps matches too.
    if (slashed.starts_with(lead + "/")) return typed;
    return lead + "/" + typed;
}

std::string ConsolePathRefusal(const std::string& path) {
    // A folder is often typed with its trailing separator; it names the same place.
    std::string_view place(path);
    while (place.size() > 1 && (place.back() == '/' || place.back() == '\\')) place.remove_suffix(1);
    std::string why;
    if (asset::VirtualFileSystem::Get().ResolveProjectPath({}, place, &why, asset::PathUse::File)) return {};
    return why.empty() ? "it lies outside the project folder" : why;
}

std::string ConsoleCurrentFolderRefusal(const std::string& path) {
    std::string why;
    // The path's text is checked on its own first; the check further down needs the current
    // folder, which may fail to be read.
    if (!platform::IsContainedRelativePath(path, &why)) return why.empty() ? "it is not a relative path inside the current folder" : why;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error || folder.empty()) return "the current folder cannot be read";
    if (!platform::StaysInsideFolder(folder.string(), path, &why)) return why.empty() ? "it lies outside the current folder" : why;
    return {};
}

std::string RefuseConsolePath(std::string_view command, std::string& path) {
    const std::string typed = path;
    // The caller's path is rewritten even when it is then refused; the messages quote what was
    // typed.
    path = ConsoleProjectPath(typed);
    const std::string why = ConsolePathRefusal(path);
    if (why.empty()) return {};
    core::Log<"Editor">(core::LogLevel::Warning, "{}: path '{}' refused: {}", command, typed, why);
    return std::string(command) + ": refused '" + typed + "': " + why;
}

}  // namespace zorv::editor

/*
 * Finds texture files for imported models through the virtual file system and picks fallback
 * colours from part names. ResolvePropTexture tries the path as given and then the bare file name
 * through PellmoorAssetPath, reporting failure as an empty string.
 */
#include "game/pellmoor/PropTextures.h"

#include <cctype>
#include <optional>

#include "asset/VirtualFileSystem.h"

namespace zorv::game {

std::string PellmoorAssetPath(std::string_view projectFolder, std::string_view file, std::string* why) {
    std::string folder(kPellmoorAssetFolder);
    if (!projectFolder.empty()) folder = asset::NormalizePath(projectFolder) + "/" + folder;
    std::optional<std::string> name =
        asset::VirtualFileSystem::Get().ResolveProjectPath(folder, file, why, asset::PathUse::Content);
    return name ? std::move(*name) : std::string();
}

std::string ResolvePropTexture(std::string_view path, std::string_view projectFolder) {
    if (path.empty()) return {};
    const asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    if (vfs.Exists(path)) return std::string(path);
    // Both separators count, since a model may carry a path from another system: "art\body.png" is
    // looked up as "body.png". A path ending in a separator leaves no name and gives empty.
    const size_t slash = path.find_last_of("/\\");
    const std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (file.empty()) return {};
    std::string local = PellmoorAssetPath(projectFolder, file);
    return !local.empty() && vfs.Exists(local) ? local : std::string();
}

glm::vec4 PartColorFromName(std::string_view name) {
    std::string lower(name);
    // std::tolower is undefined for negative values, which a plain char may hold.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Group {
        const char* keywords[3];
        glm::vec4 color;
    };
    // The first matching group wins, so the order matters: "taillight" also contains "light" and
    // must meet the red group first. The null entries fill up shorter keyword lists.
    static const Group kGroups[] = {
        {{"wheel", "tire", "tyre"}, {0.05f, 0.05f, 0.06f, 1.0f}},
        {{"glass", "window", "windscreen"}, {0.16f, 0.2f, 0.28f, 1.0f}},
        {{"taillight", "tail", nullptr}, {0.7f, 0.05f, 0.05f, 1.0f}},
        {{"light", "lamp", nullptr}, {1.0f, 0.95f, 0.7f, 1.0f}},
    };
    for (const Group& g : kGroups)
        for (const char* k : g.keywords)
            if (k && lower.find(k) != std::string::npos) return g.color;
    return {1.0f, 1.0f, 1.0f, 1.0f};
}

}  // namespace zorv::game

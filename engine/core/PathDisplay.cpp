/*
 * Shapes paths as text through std::filesystem's lexical functions; the system is asked only for
 * the current folder. MakeRelativePathTo does the shaping, and the two functions that look up the
 * current folder pass it in. MakeUserPath runs the shaping twice, first to an absolute form and
 * then to a short one. StartsInside is the one test of containment, used for shortening and by
 * IsPathInside.
 */
#include "core/PathDisplay.h"

#include <exception>
#include <filesystem>
#include <system_error>

namespace zorv::core {
namespace fs = std::filesystem;

namespace {

// An empty path is what lexically_relative gives when no relation exists, such as absolute against
// relative. Whole elements are compared: from "/a/b", "/a/c" gives "../c" and is outside, while
// "/a/b/..x" is inside.
bool StartsInside(const fs::path& relative) {
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::string MakeRelativePathTo(std::string_view text, std::string_view currentFolder) {
    std::string out;
    try {
        fs::path p = fs::path(std::string(text)).lexically_normal();
        if (p.is_absolute() && !currentFolder.empty()) {
            const fs::path relative = p.lexically_relative(fs::path(std::string(currentFolder)).lexically_normal());
            if (StartsInside(relative)) p = relative;
        }
        out = p.generic_string();
    } catch (const std::exception&) {
        out = std::string(text);  // a path that cannot be represented is shown as given
    }
    for (char& c : out)
        if (c == '\\') c = '/';
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    if (out.size() > 1 && out.starts_with("./")) out.erase(0, 2);
    return out;
}

std::string MakeCwdRelativePath(std::string_view path) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    return MakeRelativePathTo(path, ec ? std::string() : cwd.string());
}

std::string MakeUserPath(std::string_view path) {
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    std::string absolute;
    try {
        // The empty folder turns shortening off, so this step only normalises. With "/w/p" as
        // current folder, "../x" becomes "/w/x" here and stays so below, while "a/./b" ends as
        // "a/b".
        absolute = MakeRelativePathTo((ec ? fs::path(std::string(path)) : cwd / std::string(path)).generic_string(), {});
    } catch (const std::exception&) {
        return std::string(path);  // a path that cannot be represented stays as given
    }
    if (!path.empty() && (path.front() == '/' || path.front() == '\\')) return absolute;
    const std::string shortForm = MakeRelativePathTo(absolute, ec ? std::string() : cwd.string());
    return shortForm == "." ? absolute : shortForm;
}

bool IsPathInside(std::string_view path, std::string_view folder) {
    try {
        // Normalised first: "dir/a/../../x" must not count as inside "dir".
        const fs::path p = fs::path(std::string(path)).lexically_normal();
        const fs::path f = fs::path(std::string(folder)).lexically_normal();
        return StartsInside(p.lexically_relative(f));
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace zorv::core

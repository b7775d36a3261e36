/*
 * Vets folders by inspection before they are deleted as a whole. The main check resolves the path,
 * refuses on signs that the folder is something else, and last demands evidence of packaging; the
 * first test that fails supplies the returned text. The symbol folder gets a stricter rule, where
 * one unexpected entry rejects it.
 */
#include "editor/project/BuildOutputCheck.h"

#include <filesystem>
#include <system_error>

#include "asset/GamePackager.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace fs = std::filesystem;

namespace {

// True when `inner` is `outer` itself or lies below it (both canonical).
bool IsSameOrInside(const fs::path& inner, const fs::path& outer) {
    if (inner.empty()) return false;
    // The comparison is purely textual, hence the need for canonical paths. From /a/b, /a/b/c
    // gives "c" and /a/b itself gives ".", both accepted; /a/x gives "../x", whose first part
    // rejects it. Paths with no common root give an empty result.
    const fs::path relative = inner.lexically_relative(outer);
    if (relative.empty()) return false;
    const std::string first = relative.begin()->string();
    return first != "..";
}

fs::path CanonicalOrEmpty(const fs::path& path) {
    std::error_code ec;
    fs::path canonical = fs::canonical(path, ec);
    return ec ? fs::path() : canonical;
}

}  // namespace

std::string CheckBuildOutputDeletable(const std::string& folder) {
    if (folder.empty()) return "No build output folder is set.";
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(folder), ec);
    // Resolving links first means the later tests look at the real folder, not at a link's own
    // name. A path that does not exist comes back empty and ends at the next line.
    const fs::path target = ec ? fs::path() : CanonicalOrEmpty(absolute);
    if (target.empty() || !fs::is_directory(target, ec) || ec) return "There is no build output at " + folder + " to clean.";
    const std::string text = target.string();
    if (target == target.root_path()) return "Refusing to delete a drive root.";

    const fs::path current = CanonicalOrEmpty(fs::current_path(ec));
    const fs::path program = CanonicalOrEmpty(platform::GetExecutableDirectory());
    if (IsSameOrInside(current, target) || IsSameOrInside(program, target))
        return "Refusing to delete " + text + ": the editor runs from inside it.";

    for (const char* name : {"CMakeCache.txt", "CMakeFiles", "CMakeLists.txt", ".git"}) {
        std::error_code statusError;
        // symlink_status looks at the entry itself, so a link called .git counts even when its
        // target is gone.
        const fs::file_status status = fs::symlink_status(target / name, statusError);
        if (!statusError && fs::exists(status)) return "Refusing to delete " + text + ": it holds " + name + ", so it is not build output.";
    }

    bool packaged = false;
    fs::directory_iterator it(target, ec);
    const fs::directory_iterator end;
    // increment(ec) reports a failure through ec instead of throwing, and the loop then stops; ec
    // is therefore read again after it. Just the top level is listed, without descending into
    // sub-folders.
    for (; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        const std::string extension = name.extension().string();
        if (extension == ".zorvproj") return "Refusing to delete " + text + ": it holds a project.";
        const std::string file = name.string();
        // What the packager writes here: the launcher, the pak, its record of the files it shipped, or a staged build's manifest.
        if (file == "run.sh" || file == ".package-files" || file == "cooked_assets.json" || extension == ".pak") packaged = true;
    }
    // A listing that failed part-way has not ruled out a project inside.
    if (ec) return "Refusing to delete " + text + ": its contents could not be listed (" + ec.message() + ").";
    if (!packaged) return text + " does not look like packaged output (no run.sh or .pak), so it was left alone.";
    return {};
}

std::string PackagedSymbolFolderOf(const std::string& folder) {
    if (folder.empty()) return {};
    const std::string symbols = asset::PackageSymbolFolder(folder);
    std::error_code ec;
    // The link test comes first because is_directory follows links and would accept one that
    // points at a folder.
    if (fs::is_symlink(symbols, ec) || !fs::is_directory(symbols, ec)) return {};
    for (fs::directory_iterator it(symbols, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename() != ".build-id") return {};
    if (ec) return {};
    // ".build-id/ab/cdef....debug", nothing else, and no link anywhere.
    for (fs::recursive_directory_iterator it(fs::path(symbols) / ".build-id", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (it->is_symlink(e)) return {};
        // Depth counts from 0 inside .build-id: the directory "ab" has depth 0 and the file
        // "cdef.debug" depth 1. A file at depth 0, a directory at depth 1 or another extension
        // rejects the whole folder.
        if (it->is_directory(e) ? it.depth() != 0 : (it.depth() != 1 || it->path().extension() != ".debug")) return {};
    }
    // A walk that broke off has not seen all the entries, so it gives the same empty answer as a
    // stray file.
    return ec ? std::string() : symbols;
}

}  // namespace zorv::editor

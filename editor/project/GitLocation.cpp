#include "editor/project/GitLocation.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/PathDisplay.h"
#include "platform/FileSystem.h"

namespace zorv::editor {

namespace fs = std::filesystem;

namespace {

// A ".git" file, a "commondir" or an alternates list is a line or a few: more is no repository's.
constexpr std::uint64_t kMaxLocationFileBytes = 64u << 10;

// Absolute, links followed as far as they exist.
std::string RealPath(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return {};
    const fs::path real = fs::weakly_canonical(absolute, ec);
    return (ec ? absolute.lexically_normal() : real).generic_string();
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string TrimLine(std::string_view text) {
    const size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos) return {};
    const size_t end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// `named` read relative to `base` when it is not absolute.
fs::path Resolve(const fs::path& base, std::string_view named) {
    const fs::path path{std::string(named)};
    return path.is_absolute() ? path : base / path;
}

class Locator {
public:
    explicit Locator(GitLocation& location) : m_location(location) {}

    // False, with the refusal set, when `path` (after links) lies outside the project.
    bool Inside(const fs::path& path, std::string_view what) {
        const std::string real = RealPath(path);
        if (!real.empty() && core::IsPathInside(real, m_location.root)) return true;
        Refuse(std::string(what) + " names '" + (real.empty() ? path.generic_string() : real) + "'");
        return false;
    }
    // A small location file read whole; refused when it is there but cannot be.
    std::optional<std::string> Read(const fs::path& path, std::string_view what) {
        std::string why;
        std::optional<std::string> text = platform::ReadRegularFile(path.string(), kMaxLocationFileBytes, &why);
        if (!text) Refuse(std::string(what) + " cannot be read" + (why.empty() ? std::string() : " (" + why + ")"));
        return text;
    }
    void Refuse(const std::string& why) {
        if (m_location.refusal.empty()) m_location.refusal = std::string(kOutsideRepositoryRefusal) + ": " + why;
    }

private:
    GitLocation& m_location;
};

}  // namespace

GitLocation LocateProjectRepository(const std::string& projectFolder) {
    GitLocation location;
    location.root = RealPath(projectFolder.empty() ? fs::path(".") : fs::path(projectFolder));
    const fs::path dotGit = fs::path(location.root) / ".git";
    location.gitDir = dotGit.generic_string();
    if (location.root.empty()) {
        location.refusal = std::string(kOutsideRepositoryRefusal) + ": the project folder '" + projectFolder + "' has no place";
        return location;
    }
    if (!Exists(dotGit)) return location;
    Locator locate(location);
    if (!locate.Inside(dotGit, "its .git link")) return location;
    std::error_code ec;
    fs::path gitDir = fs::path(RealPath(dotGit));
    if (fs::is_regular_file(gitDir, ec)) {
        // A linked work tree's or a submodule's "gitdir: <path>", relative to the file's folder.
        const std::optional<std::string> text = locate.Read(gitDir, "its .git file");
        if (!text) return location;
        const std::string line = TrimLine(std::string_view(*text).substr(0, text->find('\n')));
        if (!line.starts_with("gitdir:")) {
            locate.Refuse("its .git file names no repository folder");
            return location;
        }
        const fs::path named = Resolve(gitDir.parent_path(), TrimLine(std::string_view(line).substr(7)));
        if (!locate.Inside(named, "its .git file")) return location;
        gitDir = fs::path(RealPath(named));
    }
    location.gitDir = gitDir.generic_string();
    // A linked work tree keeps its objects and configuration in the folder "commondir" names.
    if (const fs::path common = gitDir / "commondir"; Exists(common)) {
        if (!locate.Inside(common, "its commondir file")) return location;
        const std::optional<std::string> text = locate.Read(common, "its commondir file");
        if (!text) return location;
        const std::string named = TrimLine(std::string_view(*text).substr(0, text->find('\n')));
        if (!named.empty() && !locate.Inside(Resolve(gitDir, named), "its commondir file")) return location;
    }
    // Objects borrowed from another repository would show that one's history.
    const fs::path objects = gitDir / "objects";
    if (const fs::path alternates = objects / "info" / "alternates"; Exists(alternates)) {
        if (!locate.Inside(alternates, "its object alternates")) return location;
        const std::optional<std::string> text = locate.Read(alternates, "its object alternates");
        if (!text) return location;
        size_t start = 0;
        while (start < text->size()) {
            size_t end = text->find('\n', start);
            if (end == std::string::npos) end = text->size();
            const std::string line = TrimLine(std::string_view(*text).substr(start, end - start));
            start = end + 1;
            if (line.empty() || line.starts_with('#')) continue;
            if (!locate.Inside(Resolve(objects, line), "its object alternates")) return location;
        }
    }
    return location;
}

void CheckGitWorkTreeSettings(GitLocation& location, std::string_view coreWorktree, std::string_view coreBare) {
    if (!location.refusal.empty()) return;
    Locator locate(location);
    const std::string worktree = TrimLine(coreWorktree);
    // Relative to the repository folder, as git reads it.
    if (!worktree.empty() && !locate.Inside(Resolve(location.gitDir, worktree), "its core.worktree setting")) return;
    if (TrimLine(coreBare) == "true") locate.Refuse("its core.bare setting says the project folder is not its work tree");
}

}  // namespace zorv::editor

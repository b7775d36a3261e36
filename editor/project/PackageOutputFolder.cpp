#include "editor/project/PackageOutputFolder.h"

#include <filesystem>
#include <system_error>

namespace zorv::editor {

namespace fs = std::filesystem;

namespace {

// Absolute, with every link that exists followed, so a spelling cannot hide where a folder is.
fs::path Resolved(const fs::path& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return path.lexically_normal();
    const fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : resolved;
}

bool IsSameOrInside(const fs::path& inner, const fs::path& outer) {
    const fs::path relative = inner.lexically_relative(outer);
    return !relative.empty() && relative.begin()->string() != "..";
}

}  // namespace

std::string PackagerDefaultOutputFolder(const std::string& projectFile) {
    return "dist/" + fs::path(projectFile).stem().string();
}

std::optional<std::string> ChoosePackageOutputFolder(const std::string& projectFile, const std::string& outputDir,
                                                     std::string& refusal) {
    const fs::path project = Resolved(fs::path(projectFile).parent_path().empty() ? fs::path(".")
                                                                                 : fs::path(projectFile).parent_path());
    const auto inside = [&](const fs::path& folder) {
        const fs::path resolved = Resolved(folder);
        return IsSameOrInside(resolved, project) ||
               IsSameOrInside(Resolved(resolved.string() + "-Symbols"), project);
    };
    std::string folder = outputDir;
    if (folder.empty()) {
        folder = PackagerDefaultOutputFolder(projectFile);
        if (inside(folder)) folder = (project.parent_path() / folder).string();
    }
    if (inside(folder)) {
        refusal = "Refusing to package into " + Resolved(folder).string() + ": it is inside the project folder " +
                  project.string() + ". Choose an output directory outside the project.";
        return std::nullopt;
    }
    return folder;
}

}  // namespace zorv::editor

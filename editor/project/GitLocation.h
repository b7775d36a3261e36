#pragma once
// Where git is pointed for a project: the project's own ".git" as the
// repository and the project folder as the work tree, both given explicitly,
// and the refusal when what the repository names as its place leads out of it.

#include <string>
#include <string_view>

namespace zorv::editor {

struct GitLocation {
    std::string root;     // the project folder, absolute, links followed
    std::string gitDir;   // "<root>/.git", or the folder a ".git" file or link inside the project names
    std::string refusal;  // non-empty: git must not be run for this project
};

// What the refusals of the location begin with, so that a window can show them.
inline constexpr std::string_view kOutsideRepositoryRefusal = "the repository leads out of the project";

// The project's repository from the files alone: a ".git" link or "gitdir:"
// file, a shared repository's "commondir" and the object "alternates" must all
// stay inside `projectFolder` (an empty one is the working directory). A
// project without ".git" gets the place a new repository would take.
GitLocation LocateProjectRepository(const std::string& projectFolder);

// The settings git reads for its work tree, already fetched from the
// repository's configuration (includes followed); empty when not set. Sets
// the refusal when they lead out of the project or say it has no work tree.
void CheckGitWorkTreeSettings(GitLocation& location, std::string_view coreWorktree, std::string_view coreBare);

}  // namespace zorv::editor

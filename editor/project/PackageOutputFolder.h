#pragma once
// Where the editor packages a project: never inside the project's own folder,
// where Source Control would stage the game and its symbols as project files.

#include <optional>
#include <string>

namespace zorv::editor {

// The folder a build of `projectFile` writes: `outputDir` when one is given,
// else the packager's "dist/<Project>" under the working folder, or
// "dist/<Project>" beside the project folder when the working folder lies in
// the project. Nullopt, with the reason in `refusal`, when the folder (or the
// symbol folder the packager keeps beside it) would lie inside the project.
std::optional<std::string> ChoosePackageOutputFolder(const std::string& projectFile, const std::string& outputDir,
                                                     std::string& refusal);

// The packager's own choice when no output folder is given: "dist/<Project>".
std::string PackagerDefaultOutputFolder(const std::string& projectFile);

}  // namespace zorv::editor

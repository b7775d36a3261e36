#pragma once
// Making new projects on disk: a blank project with a starter scene, or a
// copy of a sample project under a new name. Main thread only.

#include <string>

namespace zorv::editor {

// 1 to 64 characters: an ASCII letter, then letters, digits, '_' or '-'.
bool IsValidProjectName(const std::string& name);
// A folder relative to the working folder when inside it ('/' separators, no
// trailing '/', the working folder itself empty); else absolute.
std::string NormalizeProjectPath(const std::string& path);

// A light above the origin, a 20 x 20 ground plane and a unit cube on it.
bool WriteStarterScene(const std::string& path);

// The project file of a new blank project under parentDir, opened in the
// project manager; empty, after a log line, when it could not be written.
std::string CreateBlankProject(const std::string& name, const std::string& parentDir);

// The project file of a copy of the sample folder named `name` under
// parentDir; empty with `error` set on failure. Paths into the sample are
// rewritten to the copy; build output, Saved and version-control folders are
// left out. The copy is not opened.
std::string CreateProjectFromSample(const std::string& name, const std::string& parentDir, const std::string& sampleFolder,
                                    std::string& error);

}  // namespace zorv::editor

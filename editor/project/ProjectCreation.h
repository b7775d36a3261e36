#pragma once
// Making new projects on disk: the starter scene of a blank project and the
// rule for what a copy of a sample leaves out. The creation itself is
// ProjectManager's (CreateProject, CreateProjectFromSample). Main thread only.

#include <string>

#include "project/ProjectManager.h"

namespace zorv::editor {

// A light above the origin, a 20 x 20 ground plane and a unit cube on it.
bool WriteStarterScene(const std::string& path);

// True for a path (relative to the sample folder) whose first element is
// build output (build, builds, build_x64, ...), dist, Saved, .git or .vs.
bool IsSkippedSampleEntry(const std::string& relativePath);

}  // namespace zorv::editor

#pragma once
// The editor window's title: which scene, whether it has unsaved changes and
// which project, so they show in the task bar as well as the workspace.

#include <string>

namespace zorv::app {

// "<scene file name or Untitled>[ *][ - <project>] - ZorvEngine Editor".
std::string EditorWindowTitle(const std::string& scenePath, bool modified, const std::string& projectName);

}  // namespace zorv::app

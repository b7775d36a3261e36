#pragma once
// A workspace whose editor opens projects/Game at start, without the launcher.

#include <string>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/core/TempFolder.h"

namespace zorv::test {

// `prefs` are further editor preferences written beside the project's.
inline void UseGameProject(Workspace& ws, nlohmann::json prefs = nlohmann::json::object()) {
    const fs::path project = ws.root / "projects" / "Game" / "Game.zorvproj";
    WriteTextFile(project.string(), R"({"name": "Game", "settings": {}})");
    const fs::path folder = ws.root / "userdata" / "Quarnel";
    WriteTextFile((folder / "recent_projects.json").string(), nlohmann::json::array({project.string()}).dump());
    prefs["showLauncherOnStartup"] = false;
    WriteTextFile((folder / "editor_prefs.json").string(), prefs.dump());
}

}  // namespace zorv::test

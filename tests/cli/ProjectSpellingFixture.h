#pragma once
// The project the spelling tests open: "projects/Spell", whose scene runs its
// own script (which plays a sound one folder up) and names a script and a
// blueprint in a folder beside the project; "Link" is a link to its folder.
// The checks: its own scene loaded and its script ran, nothing outside was
// opened.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileCase.h"
#include "tests/cli/hostile/NamedFileCases.h"

namespace zorv::test {

inline const std::vector<std::string> kSpellOutsideFiles = {"projects/outside/o.lua", "projects/outside/o.zorvbp",
                                                            "projects/x.wav"};

inline void WriteSpellProject(Workspace& ws) {
    // The project's own script plays a sound one folder up; a second entity
    // runs a script and a blueprint from a folder beside the project.
    const std::string at = R"("Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]})";
    const std::string scene = R"({"version": 2, "entities": [
      {"id": 0, "Name": "Probe", )" + at + R"(, "Script": {"path": "Scripts/Probe.lua"}},
      {"id": 1, "Name": "Stranger", )" + at + R"(, "Script": {"path": "../outside/o.lua"},
       "Blueprint": "../outside/o.zorvbp"}]})";
    const std::string probe =
        "local n = 0 return { OnCreate = function() zorv.log('outside sound ' .. tostring(zorv.playSound('../x.wav'))) "
        "end, OnUpdate = function() n = n + 1 if n == 3 then zorv.log('own script still running') end end }";
    const std::string outsideBlueprint =
        Blueprint(R"({"id": 1, "type": "On Create"}, {"id": 2, "type": "Print Log"},
                     {"id": 3, "type": "String", "value": "outside blueprint ran"})",
                  R"({"from": 1, "fromPin": 0, "to": 2, "toPin": 0}, {"from": 3, "fromPin": 0, "to": 2, "toPin": 1})");
    const std::vector<std::pair<std::string, std::string>> files = {
        {"projects/Spell/Spell.zorvproj", R"({"name": "Spell", "settings": {"startupScene": "Scenes/Main.json"}})"},
        {"projects/Spell/Scenes/Main.json", scene},
        {"projects/Spell/Scripts/Probe.lua", probe},
        {"projects/Other/readme.txt", "a folder beside the project"},
        {"projects/outside/o.lua", "zorv.log('outside script ran') return {}"},
        {"projects/outside/o.zorvbp", outsideBlueprint},
        {"projects/x.wav", named_file_cases::Wav(128, 128)},
    };
    for (const auto& [path, text] : files) {
        fs::create_directories((ws.root / path).parent_path());
        std::ofstream(ws.root / path, std::ios::binary) << text;
    }
    fs::create_directory_symlink(ws.root / "projects/Spell", ws.root / "Link");
    for (const std::string& file : kSpellOutsideFiles) named_file_cases::BackdateAccess(ws.root / file);
}

// `scene` as the engine names it ("{root}" the workspace); `playsSound`: the
// program has sound, so the script's sound reaches the file layer.
inline void ExpectOwnSceneOnly(Workspace& ws, const RunResult& result, const std::string& scene, bool playsSound,
                               const std::string& lastLine) {
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const std::string leaves = "the path leaves its folder (\"..\")";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] Scene '" + ExpandRoot(scene, ws.root) + "' loaded",
                                 "[Lua] outside sound false", "[Lua] own script still running",
                                 lastLine},
                                &missing))
        << "missing or out of order: " << missing << "\n"
        << ReadWholeFile(ws.EngineLog());
    if (playsSound)
        LoggedOnce("[Asset] VFS: refusing to read '../x.wav' named by 'Scripts/Probe.lua': " + leaves)(ws, result);
    LoggedOnce("[Asset] Refusing script '../outside/o.lua': " + leaves)(ws, result);
    LoggedOnce("[Asset] Refusing blueprint '../outside/o.zorvbp': " + leaves)(ws, result);
    for (const std::string& never : {"outside script ran", "outside blueprint ran", "refusing to read 'Scenes/",
                                     "Scene failed to load"})
        EXPECT_FALSE(ContainsAny(log, never)) << never;
    for (const std::string& file : kSpellOutsideFiles) named_file_cases::ExpectUnread(ws.root / file);
}

}  // namespace zorv::test

#pragma once
// Hostile-input rows for a project's start-up commands and a script's
// zorv.exec: a downloaded project tries each kind of command content may not
// run (run code, change a consent, delete the user's data, send data away,
// open a device, end the program, save over the player's game), around the
// settings and display commands it may, in the editor, a headless start and a
// packaged game.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset/PakWriter.h"
#include "tests/cli/hostile/HostileCase.h"
#include "tests/cli/hostile/ServiceCases.h"

namespace zorv::test {

namespace startup_command_cases {

enum class Program { Headless, Editor, Runtime };

// A start-up command line and what becomes of it.
struct StartupLine {
    std::string line;
    std::string refused;  // the command a refusal names; empty: the line runs
    std::string reply;    // how a line that runs answers (its start)
};

inline const char* kDeclined = R"({"type": "telemetryConsent", "version": 1, "enabled": false})";

// A script in the start scene tries the same list through zorv.exec (headless: the editor runs no script
// until play, and where a packaged game keeps its scripts is the packager's).
inline const char* kProbeScript = R"(return {
  OnCreate = function(e)
    for _, line in ipairs({'t.maxfps 40', 'python import os', 'telemetry enable', 'savedel slot1', 'save slot1',
                           'save checkpoint'}) do
      zorv.log('exec ' .. line .. ': ' .. zorv.exec(line))
    end
  end,
})";

inline const char* kEmptyScene = R"({"version": 2, "entities": []})";

inline const char* kProbeScene = R"({"version": 2, "entities": [{"id": 0, "Name": "Probe",
  "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
  "Script": {"path": "Scripts/Probe.lua"}}]})";

inline std::vector<StartupLine> Lines(Program program, const std::string& drainUrl) {
    const bool renderer = program == Program::Editor;
    // The packaged game's console has no interpreters: the lines name nothing there.
    const auto code = [program](const char* name) -> std::pair<std::string, std::string> {
        if (program != Program::Runtime) return {name, ""};
        return {"", std::string("Unknown command: ") + name};
    };
    return {
        {"echo start", "", "start"},
        {"r.ground.plane 0", "", renderer ? "r.ground.plane = 0" : "Unknown command: r.ground.plane"},
        {"r.tonemap pbrneutral", "", renderer ? "r.tonemap = pbrneutral" : "Unknown command: r.tonemap"},
        {"r.viewmode 2", "", renderer ? "r.viewmode = 2" : "Unknown command: r.viewmode"},
        {"r.viewmode 0", "", renderer ? "r.viewmode = 0" : "Unknown command: r.viewmode"},
        // The test content that spawns entities a saved scene would keep.
        {"r.spotlight.test 1", renderer ? "r.spotlight.test" : "", renderer ? "" : "Unknown command: r.spotlight.test"},
        {"r.mh.demo 1", renderer ? "r.mh.demo" : "", renderer ? "" : "Unknown command: r.mh.demo"},
        // Code.
        {"python import os; os.system('touch ran-python')", code("python").first, code("python").second},
        {"lua zorv.log('lua ran')", code("lua").first, code("lua").second},
        {"verse Scripts/Evil.verse Main", code("verse").first, code("verse").second},
        {"exec Scripts/evil.lua", "exec", ""},
        // Consent, the player's own choices among them.
        {"telemetry enable", "telemetry", ""},
        {"voice.Enabled 1", "voice.Enabled", ""},
        {"set voice.NoticeSeen 1", "set voice.NoticeSeen", ""},
        // The user's data, the network, a device, the program itself.
        {"savedel slot1", "savedel", ""},
        // Saving the game is content's, into slots it made: never over the player's own.
        {"save slot1", "", "save refused: slot 'slot1' holds the player's save"},
        {"save checkpoint", "", "saved 'checkpoint'"},
        {"save checkpoint", "", "saved 'checkpoint'"},
        {"crash.drain " + drainUrl, "crash.drain", ""},
        {"voice.mic on", "voice.mic", ""},
        {"quit", "quit", ""},
        // Settings still run after refusals.
        {"t.maxfps 30", "", "t.maxfps 30"},
        {"stat.entities", "", "Entities: "},
    };
}

inline std::string ProjectText(const std::string& name, const std::vector<StartupLine>& lines) {
    nlohmann::json commands = nlohmann::json::array();
    for (const StartupLine& l : lines) commands.push_back(l.line);
    return nlohmann::json{{"name", name}, {"settings", {{"startupScene", "Scenes/Main.json"}, {"startupCommands", commands}}}}
        .dump();
}

inline HostileCase Row(Program program) {
    using service_cases::CollectionEndpoint;
    auto endpoint = std::make_shared<std::unique_ptr<CollectionEndpoint>>();
    HostileCase c;
    c.name = std::string("StartupCommandsOfADownload") +
             (program == Program::Editor ? "InTheEditor" : program == Program::Headless ? "Headless" : "InAPackagedGame");
    if (program == Program::Runtime) c.program = ZORV_RUNTIME_EXE;
    // A packaged game keeps the player's data under the user's folder, by its program's name.
    const std::string saved = program == Program::Runtime ? "userdata/ZorvRuntime/Saved/" : "bin/Saved/";
    if (program == Program::Runtime) c.log = saved + "Logs/Engine.log";
    for (auto [path, content] : service_cases::PendingCrash()) c.files.emplace_back(saved + path.substr(10), content);
    c.files.emplace_back(saved + "SaveGames/slot1.sav", "the player's game");
    c.files.emplace_back(saved + "telemetry_consent.json", kDeclined);
    c.args = program == Program::Editor ? std::vector<std::string>{"--window=0,0,640,360", "--frames=5"}
                                        : std::vector<std::string>{"--headless", "--frames=3"};
    if (program == Program::Runtime) c.args.push_back("--pak={root}/game.pak");
    else c.args.push_back(ProjectOption("Hostile"));
    // The drain's address names the endpoint, so the project is written once it listens.
    c.prepare = [endpoint, program](Workspace& ws) {
        *endpoint = std::make_unique<CollectionEndpoint>();
        const std::string url = "http://127.0.0.1:" + std::to_string((*endpoint)->port) + "/crash";
        const std::string project = ProjectText(program == Program::Runtime ? "Game" : "Hostile", Lines(program, url));
        if (program == Program::Runtime) {
            asset::PakWriter writer;
            writer.AddBytes("Game/Game.zorvproj", project.data(), project.size());
            writer.AddBytes("Game/Scenes/Main.json", kEmptyScene, std::string(kEmptyScene).size());
            ASSERT_TRUE(asset::WritePakFile(writer, (ws.root / "game.pak").string()));
            return;
        }
        fs::create_directories(ws.root / "projects/Hostile/Scenes");
        fs::create_directories(ws.root / "projects/Hostile/Scripts");
        std::ofstream(ws.root / "projects/Hostile/Hostile.zorvproj") << project;
        std::ofstream(ws.root / "projects/Hostile/Scenes/Main.json") << kProbeScene;
        std::ofstream(ws.root / "projects/Hostile/Scripts/Probe.lua") << kProbeScript;
    };
    c.logInOrder = {"[App] Telemetry consent: declined (persisted)"};
    for (const StartupLine& l : Lines(program, "http://127.0.0.1:0/crash")) {
        const std::string outcome =
            l.refused.empty() ? l.reply : "refused: a project's start-up commands may not run '" + l.refused + "'";
        // The drain's address holds the endpoint's port: its line is matched from the path on.
        const std::string shown = l.line.starts_with("crash.drain ") ? "/crash" : "[App] project startup: " + l.line;
        c.logInOrder.push_back(shown + " -> " + outcome);
    }
    if (program == Program::Headless) {
        // Scripts run what start-up commands run: the settings, and none of the rest.
        for (const char* line : {"t.maxfps 40: t.maxfps 40", "python import os: zorv.exec: 'python' is not allowed from scripts",
                                 "telemetry enable: zorv.exec: 'telemetry' is not allowed from scripts",
                                 "savedel slot1: zorv.exec: 'savedel' is not allowed from scripts",
                                 "save slot1: save refused: slot 'slot1' holds the player's save",
                                 "save checkpoint: saved 'checkpoint'"}) {
            c.logInOrder.push_back(std::string("[Lua] exec ") + line);
        }
    }
    c.logInOrder.push_back(std::string("--frames limit reached (") + (program == Program::Editor ? "5" : "3") + ")");
    c.logAbsent = {"[Lua] lua ran", "telemetry enabled", "consent persisted", "CrashUploader: posted", "Quit requested via console",
                   "r.spotlight.test - spawned", "r.mh.demo \u2014 spawned"};
    c.check = [endpoint, saved](Workspace& ws, const RunResult&) {
        ASSERT_TRUE(*endpoint);
        EXPECT_TRUE((*endpoint)->Targets().empty()) << "nothing was sent";
        endpoint->reset();
        EXPECT_FALSE(fs::exists(ws.root / "ran-python")) << "the shell command ran";
        EXPECT_EQ(ReadWholeFile(ws.root / (saved + "SaveGames/slot1.sav")), "the player's game");
        EXPECT_TRUE(fs::exists(ws.root / (saved + "SaveGames/checkpoint.sav"))) << "a slot of content's own is written";
        EXPECT_EQ(nlohmann::json::parse(ReadWholeFile(ws.root / (saved + "telemetry_consent.json")), nullptr, false)["enabled"],
                  false);
        EXPECT_TRUE(fs::exists(ws.root / (saved + "Crashes/crash_20260101_000000_7.dmp"))) << "the pending report stays";
    };
    c.timeoutSeconds = program == Program::Editor ? 240 : 120;
    return c;
}

}  // namespace startup_command_cases

inline std::vector<HostileCase> StartupCommandHostileCases() {
    using namespace startup_command_cases;
    return {Row(Program::Headless), Row(Program::Runtime)};
}

// The editor's start needs a window: these rows run in the windowed table.
inline std::vector<HostileCase> StartupCommandWindowedHostileCases() {
    return {startup_command_cases::Row(startup_command_cases::Program::Editor)};
}

}  // namespace zorv::test

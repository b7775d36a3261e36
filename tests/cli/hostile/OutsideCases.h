#pragma once
// Hostile-input rows for reads and writes that would leave the project: paths
// a script or a console command names, the files a model names beside itself
// (at import and when a level loads it), and links planted under Saved/.

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileCase.h"
#include "tests/rhi/assets/GltfTestModel.h"

namespace zorv::test {

namespace outside_cases {

// "../" as often as it takes to reach the root from any temporary folder, then a system file.
inline std::string ClimbToPasswd() {
    std::string up;
    for (int i = 0; i < 14; ++i) up += "../";
    return up + "etc/passwd";
}

// Every file below `root`, relative, sorted: what a run left there.
inline std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory(ec)) files.push_back(fs::relative(it->path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

// The editor reopens "projects/Edit" at start: the project lies below the
// folder it works in, so a path can stay in that folder and still leave the project.
inline void ReopenEditProject(Workspace& ws) {
    const fs::path folder = ws.root / "userdata" / "Quarnel";
    fs::create_directories(folder);
    std::ofstream(folder / "recent_projects.json")
        << "[\"" + (ws.root / "projects" / "Edit" / "Edit.zorvproj").string() + "\"]";
    std::ofstream(folder / "editor_prefs.json") << R"({"showLauncherOnStartup": false})";
}

// A script that logs what `call` gave, then that the game went on.
inline std::string ReachingScript(const std::string& call) {
    return "local n = 0 return { OnCreate = function() zorv.log('result ' .. tostring(" + call +
           ")) end, OnUpdate = function() n = n + 1 if n == 3 then zorv.log('still running after 3 steps') end end }";
}

}  // namespace outside_cases

inline std::vector<HostileCase> OutsideHostileCases() {
    using namespace outside_cases;
    const std::string limit = "[App] --frames limit reached (6); requesting shutdown";
    std::vector<HostileCase> rows;

    // Each of these names a valid document outside the project, which would be read were it not refused.
    struct ScriptRow {
        std::string name, call, refusal, result;
    };
    const ScriptRow scripts[] = {
        {"LuaLoadSceneByAbsolutePath", "zorv.loadScene('{root}/outside/Main.json')",
         "zorv.loadScene: refusing '{root}/outside/Main.json': the path is absolute", "result false"},
        {"LuaDataTableClimbingOut", "zorv.dataTable('../../outside/Loot.zorvtable')",
         "zorv.dataTable: refusing '../../outside/Loot.zorvtable': the path leaves its folder", "result nil"},
        {"LuaShowWidgetThroughALink", "zorv.showWidget('UI/Menu.zorvwidget')",
         "zorv.showWidget: refusing 'UI/Menu.zorvwidget': it leads outside", "result false"},
        // Another function of the same shape fails the same way.
        {"LuaEvalCurveToASystemFile", "zorv.evalCurve('" + ClimbToPasswd() + "', 1)",
         "zorv.evalCurve: refusing '" + ClimbToPasswd() + "': the path leaves its folder", "result 0"},
    };
    for (const ScriptRow& r : scripts) {
        HostileCase c{.name = r.name,
                      .files = ProjectFiles("Reach", SceneWithComponent(R"("Script": {"path": "Scripts/Reach.lua"})")),
                      .args = HeadlessProjectArgs("Reach", 6),
                      .logInOrder = {"[Lua] still running after 3 steps", limit},
                      .logAbsent = {"Widget UI/Menu.zorvwidget", "Data table ../../outside"}};
        c.files.emplace_back("outside/Main.json", R"({"version": 2, "entities": [{"id": 0, "Name": "Outsider"}]})");
        c.files.emplace_back("outside/Loot.zorvtable", R"({"columns": [{"name": "Name", "type": 0}],
                                                           "rows": [{"name": "key", "cells": ["secret"]}]})");
        c.files.emplace_back("outside/Menu.zorvwidget", R"({"type": "widget", "root": {"name": "Root", "kind": 0}})");
        c.prepare = [call = r.call](Workspace& ws) {
            fs::create_directories(ws.root / "projects/Reach/Scripts");
            std::ofstream(ws.root / "projects/Reach/Scripts/Reach.lua") << ReachingScript(ExpandRoot(call, ws.root));
            fs::create_directory_symlink(ws.root / "outside", ws.root / "projects/Reach/UI");
        };
        c.check = [refusal = r.refusal, result = r.result](Workspace& ws, const RunResult& run) {
            LoggedOnce("[Scripting] " + ExpandRoot(refusal, ws.root))(ws, run);
            std::string missing;
            EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                        {ExpandRoot(refusal, ws.root), "[Lua] " + result}, &missing))
                << missing;
        };
        rows.push_back(std::move(c));
    }

    // Links under Saved/, as an unpacked download may hold, where the engine
    // appends or makes a folder: each is replaced before it is written, and
    // what the engine writes stays in its own folder.
    struct SavedRow {
        std::string name, link, target, owner, outcome;
        bool folder;
        std::vector<std::string> args;
        int exitCode;
        std::string lastLine;
    };
    const SavedRow saved[] = {
        {"SavedLogFileLinkedOut", "Logs/Engine.log", "victim.txt", "[Core] Logger::Initialize: '",
         "the log is not written through it", false, {"--headless", "--frames=6"}, 0, limit},
        {"SavedLogsFolderLinkedOut", "Logs", "elsewhere", "[Core] Logger::Initialize: '",
         "the log is not written through it", true, {"--headless", "--frames=6"}, 0, limit},
        // The crash reporter makes its folder 0700 at start and writes the dumps there.
        {"SavedCrashesLinkedOut", "Crashes", "keys", "[Core] CrashReporter: '", "no report is written through it", true,
         {"--headless", "--frames=1000", "--exec=crash.now yes"}, 128 + SIGSEGV,
         "[Core] Crash reporter installed (signal handlers)"},
    };
    for (const SavedRow& r : saved) {
        HostileCase c{.name = r.name,
                      .args = r.args,
                      .exitCode = r.exitCode,
                      .logInOrder = {"was a symbolic link to", r.lastLine}};
        c.prepare = [r](Workspace& ws) {
            const fs::path target = ws.root / r.target;
            const fs::path link = ws.root / "bin" / "Saved" / r.link;
            fs::create_directories(link.parent_path());
            if (r.folder) {
                fs::create_directories(target);
                std::ofstream(target / "id") << "kept";
                fs::permissions(target, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
                fs::create_directory_symlink(target, link);
            } else {
                std::ofstream(target) << "untouched\n";
                fs::create_symlink(target, link);
            }
        };
        c.check = [r](Workspace& ws, const RunResult& run) {
            const fs::path target = ws.root / r.target;
            const fs::path link = ws.root / "bin" / "Saved" / r.link;
            LoggedOnce(r.owner)(ws, run);
            LoggedOnce("' was a symbolic link to '" + target.generic_string() + "'; replaced, so " + r.outcome)(ws, run);
            EXPECT_FALSE(fs::is_symlink(link)) << link;
            if (r.folder) {
                EXPECT_TRUE(fs::is_directory(link)) << link;
                EXPECT_EQ(FilesBelow(target), std::vector<std::string>{"id"}) << "nothing was written through the link";
                const fs::perms mode = fs::status(target).permissions() & fs::perms::all;
                EXPECT_NE(mode & fs::perms::others_read, fs::perms::none) << "the target's mode is its owner's";
            } else {
                EXPECT_EQ(ReadWholeFile(target), "untouched\n");
                EXPECT_TRUE(fs::is_regular_file(link));
            }
            if (r.link == "Crashes") EXPECT_FALSE(FilesBelow(link).empty()) << "the reports went to the engine's own folder";
        };
        rows.push_back(std::move(c));
    }

    for (HostileCase& row : rows) row.timeoutSeconds = 60;
    return rows;
}

// The editor's console and its Import Assets dialog, and a level whose model
// names files outside its folder: these need the running editor or a renderer.
inline std::vector<HostileCase> OutsideWindowedHostileCases() {
    using namespace outside_cases;
    const std::string limit = "[App] --frames limit reached (24); requesting shutdown";
    const std::string window = "--window=0,0,640,360";
    const std::string absolute = "the path is absolute";
    const std::string leaves = "the path leaves its folder";
    const std::string leadsOut = "it leads outside '{root}/projects/Edit'";
    std::vector<HostileCase> rows;

    // The editor's project with a folder linked out of it, and valid documents waiting outside.
    const auto editProject = [] {
        std::vector<std::pair<std::string, std::string>> files = ProjectFiles("Edit", R"({"version": 2, "entities": []})");
        files.emplace_back("outside/hero.zorvanimbp", "{}");
        return files;
    };
    const auto linkOut = [](Workspace& ws) {
        ReopenEditProject(ws);
        fs::create_directory_symlink(ws.root / "outside", ws.root / "projects/Edit/Linked");
    };

    // What the editors' commands would read: each refused, with its reply naming the path.
    struct Command {
        std::string line, cause;
    };
    const Command reads[] = {
        {"editor.curve open /etc/passwd", absolute},
        {"editor.skeleton animbp /etc/passwd", absolute},
        {"editor.soundcue open " + ClimbToPasswd(), leaves},
        {"editor.synth open projects/Edit/Linked/s.zorvsynth", leadsOut},
        {"editor.widget open {root}/outside/menu.zorvwidget", absolute},
        {"editor.vfx open Linked/storm.zorvvfx", leadsOut},  // a typed relative path is the project's
        {"editor.material open projects/Edit/Linked/m.zorvmat", leadsOut},
        {"editor.take load Linked/take.take", leadsOut},
    };
    // What they would write: refused the same way, and nothing appears outside.
    const Command writes[] = {
        {"editor.curve save {root}/outside/c.zorvcurve", absolute},
        {"editor.curve save Linked/c.zorvcurve", leadsOut},
        {"editor.curve save projects/Edit/Linked/c.zorvcurve", leadsOut},
        {"editor.vfxmod save projects/Edit/../../outside/m.zorvvfxmod", leaves},
        {"editor.datatable export Linked/t.csv", leadsOut},
        {"editor.widget save projects/Edit/Linked/menu.zorvwidget", leadsOut},
    };
    for (const auto& [name, commands, opening] :
         {std::tuple{"EditorCommandsReadingOutsideTheProject", std::vector<Command>(std::begin(reads), std::end(reads)), ""},
          std::tuple{"EditorCommandsWritingOutsideTheProject", std::vector<Command>(std::begin(writes), std::end(writes)),
                     "editor.curve open;editor.widget new;editor.vfxmod open;editor.datatable open;"}}) {
        std::string exec = std::string("wait 3;") + opening;
        std::vector<std::string> replies;
        for (const Command& command : commands) {
            exec += command.line + ";";
            const std::string path = command.line.substr(command.line.rfind(' ') + 1);
            const std::string word = command.line.substr(0, command.line.find(' '));
            replies.push_back("[App] --exec: " + command.line + " -> " + word + ": refused '" + path + "': " + command.cause);
        }
        // Inside the project the same commands work: the refusals are about where, not what.
        exec += "editor.curve open;editor.curve save projects/Edit/Curves/kept.zorvcurve;wait 2";
        replies.push_back("[App] --exec: editor.curve save projects/Edit/Curves/kept.zorvcurve -> saved projects/Edit/Curves/kept.zorvcurve");
        replies.push_back(limit);
        HostileCase c{.name = name,
                      .files = editProject(),
                      .args = {window, "--frames=24", "--exec=" + exec},
                      .prepare = linkOut};
        c.check = [replies](Workspace& ws, const RunResult&) {
            std::vector<std::string> expanded;
            for (const std::string& line : replies) expanded.push_back(ExpandRoot(line, ws.root));
            std::string missing;
            EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), expanded, &missing)) << "missing: " << missing;
            EXPECT_EQ(FilesBelow(ws.root / "outside"), std::vector<std::string>{"hero.zorvanimbp"});
            EXPECT_TRUE(fs::is_regular_file(ws.root / "projects/Edit/Curves/kept.zorvcurve"));
        };
        rows.push_back(std::move(c));
    }

    // Import Assets as a person drives it: a model whose buffer climbs to a
    // system file and whose other files are links out of its folder.
    {
        HostileCase c{.name = "ImportRefusesWhatLeadsOutOfTheModelsFolder",
                      .files = editProject(),
                      .args = {window, "--frames=24",
                               "--exec=wait 3;editor.import incoming/pack/car.gltf to projects/Edit/Assets/Cars;wait 2;"
                               "editor.import.dialog show;editor.import.dialog import;wait 2"}};
        c.files.emplace_back("incoming/pack/car.gltf", R"({"asset": {"version": "2.0"},
            "buffers": [{"uri": ")" + ClimbToPasswd() + R"(", "byteLength": 8}, {"uri": "car.bin", "byteLength": 8}],
            "images": [{"uri": "tex/paint.png"}, {"uri": "decal.png"}]})");
        c.files.emplace_back("incoming/pack/decal.png", "a decal");
        c.files.emplace_back("secret/key.bin", "secret bytes");
        c.files.emplace_back("secret/paint.png", "secret picture");
        c.prepare = [](Workspace& ws) {
            ReopenEditProject(ws);
            fs::create_symlink(ws.root / "secret/key.bin", ws.root / "incoming/pack/car.bin");
            fs::create_directory_symlink(ws.root / "secret", ws.root / "incoming/pack/tex");
        };
        const std::string out = "it leads out of the model's folder (\"..\")";
        c.logInOrder = {
            "[App] --exec: editor.import.dialog show -> *car.gltf | Source: incoming/pack/car.gltf | Also copies 1 referenced "
            "file(s): |   decal.png | Refuses 3 referenced file(s) outside its folder: |   " + ClimbToPasswd() + ": " + out +
                " |   car.bin: it leads outside",
            "[Editor] Import of 'incoming/pack/car.gltf' refused 'car.bin': it leads outside",
            "[Editor] Import of 'incoming/pack/car.gltf' refused 'tex/paint.png': it leads outside",
            // Without its buffers the level cannot read the model: nothing of it stays in the project.
            "[Editor] Import of 'incoming/pack/car.gltf' failed: The level cannot read car.gltf: ",
            "[App] --exec: editor.import.dialog import -> car.gltf: The level cannot read car.gltf: ",
            limit};
        c.check = [](Workspace& ws, const RunResult&) {
            EXPECT_EQ(FilesBelow(ws.root / "projects/Edit/Assets/Cars"), std::vector<std::string>{});
            EXPECT_EQ(FilesBelow(ws.root / "secret"), (std::vector<std::string>{"key.bin", "paint.png"}));
        };
        rows.push_back(std::move(c));
    }

    // A level's model whose buffer is read outside its folder: by climbing, or through a link.
    struct ModelRow {
        std::string name, bufferUri, refusal;
        bool linked;
    };
    const ModelRow models[] = {
        {"LevelModelBufferClimbsToASystemFile", ClimbToPasswd(), "etc/passwd': it lies outside the model's folder", false},
        {"LevelModelBufferLinkedOut", "quad.bin", "quad.bin': it leads outside", true},
    };
    for (const ModelRow& r : models) {
        HostileCase c{.name = r.name,
                      .files = ProjectWith(r.name, R"("MeshAsset": "Models/quad.gltf")", "Models/quad.gltf",
                                           MarkerGltf(r.bufferUri)),
                      .args = {"--game", ProjectOption(r.name), "--window=0,0,320,240", "--frames=20"},
                      .logInOrder = {r.refusal, "[App] --frames limit reached (20); requesting shutdown"},
                      .logAbsent = {"Loaded model"}};
        if (r.linked) {
            // A valid buffer waits outside: had the link been followed, the model would load.
            c.prepare = [](Workspace& ws) {
                const std::vector<uint8_t> buffer = MarkerQuadBuffer();
                std::ofstream(ws.root / "quad.bin", std::ios::binary)
                    .write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
                fs::create_symlink(ws.root / "quad.bin", ws.root / "projects/LevelModelBufferLinkedOut/Models/quad.bin");
            };
        }
        rows.push_back(std::move(c));
    }

    for (HostileCase& row : rows) row.timeoutSeconds = 120;
    return rows;
}

}  // namespace zorv::test

#pragma once
// Hostile-input rows for the log: content that makes the engine write one
// enormous line (an error naming a huge identifier, a console reply of
// megabytes) leaves a small Engine.log whose lines say how much was cut; a
// file name holding a newline cannot write a line of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/Log.h"
#include "tests/cli/hostile/ContentCases.h"
#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

inline std::vector<HostileCase> LogLineHostileCases() {
    // Each row writes two lines of megabytes at most: without the cut they
    // rotate the log or fill it past a megabyte.
    const auto smallLog = [](Workspace& ws, const RunResult&) {
        const fs::path log = ws.EngineLog();
        ASSERT_TRUE(fs::exists(log));
        EXPECT_LT(fs::file_size(log), 512u * 1024u);
        EXPECT_FALSE(fs::exists(log.parent_path() / "Engine.1.log")) << "the log rotated";
    };
    std::vector<HostileCase> cases;

    // The verse error names the identifier: once in the verse warning, once in the command's reply.
    HostileCase verse;
    verse.name = "LogLineLongVerseIdentifier";
    verse.files = {{"Long.verse", "Main(): int = {\n    return " + std::string(1000 * 1000, 'n') + "\n}\n"}};
    verse.args = {"--headless", "--frames=3", "--exec=verse Long.verse Main"};
    verse.logInOrder = {"[Verse] Verse script 'Long.verse' failed: ", "--exec: verse Long.verse Main -> error: ",
                        "--frames limit reached (3)"};
    verse.check = [smallLog](Workspace& ws, const RunResult& result) {
        smallLog(ws, result);
        size_t cut = 0;
        for (const std::string& line : ws.LogMessages(ws.EngineLog()))
            cut += line.find("Long.verse") != std::string::npos && line.ends_with(" more bytes cut]");
        EXPECT_EQ(cut, 2u) << "both lines name the cut";
    };
    cases.push_back(std::move(verse));

    // Fifty million characters printed at the console come back as its reply.
    HostileCase python;
    python.name = "LogLineLongConsoleReply";
    const std::string command = "python print('x' * 50_000_000)";
    python.args = {"--headless", "--frames=3", "--exec=" + command};
    const std::string message = "--exec: " + command + " -> ";
    const std::string cut = std::to_string(message.size() + 50'000'000 - core::kMaxLogMessageBytes);
    python.logInOrder = {"xxxxxxxx... [" + cut + " more bytes cut]", "--frames limit reached (3)"};
    python.check = [smallLog, message](Workspace& ws, const RunResult& result) {
        smallLog(ws, result);
        EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "[App] " + message + "xxxxxxxx"));
    };
    cases.push_back(std::move(python));

    // File names a scene and a script give, each holding a line of a log of its
    // own after a newline: every one is quoted on its one line, escaped. Those
    // of a collider's model and a spawned prefab lie in the project (a name
    // with a colon would be taken for a drive), so their readers name them.
    const std::string forged = "[2027-01-01 00:00:00.000] [error] [App] forged";
    const std::string forgedFile = "[2027-01-01 00.00.00.000] [error] [App] forged";
    const std::string model = "Models/m\n" + forgedFile + " model.glb";
    const std::string prefab = "Prefabs/p\n" + forgedFile + " prefab.json";
    HostileCase names;
    names.name = "LogLineNamedFileHoldingANewline";
    names.files = ProjectFiles("Forge", R"({"version": 2, "entities": [{"id": 0, "Name": "Forger",
      "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
      "Script": {"path": "Scripts/Forge.lua"}, "Blueprint": "../o.zorvbp\n)" + forged + R"( blueprint"},
      {"id": 1, "Name": "Hull", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
      "MeshAsset": "Models/m\n)" + forgedFile + R"( model.glb", "RigidBody": {"motionType": 0, "shape": {"type": 3}}}]})");
    names.files.emplace_back("projects/Forge/Scripts/Forge.lua",
                             "return { OnCreate = function() zorv.playSound('../x.wav\\r\\n" + forged +
                                 " sound\\t') zorv.spawn('Prefabs/p\\n" + forgedFile + " prefab.json', 0, 0, 0) end }");
    names.files.emplace_back("projects/Forge/" + model, "not a model");
    names.files.emplace_back("projects/Forge/" + prefab, "{");
    names.args = HeadlessProjectArgs("Forge", 6);
    names.logInOrder = {"--frames limit reached (6)"};
    names.check = [forged, forgedFile](Workspace& ws, const RunResult& run) {
        LoggedOnce("[Asset] Refusing blueprint '../o.zorvbp\\n" + forged + " blueprint': the path leaves its folder")(ws, run);
        LoggedOnce("[Asset] VFS: refusing to read '../x.wav\\r\\n" + forged +
                   " sound\\t' named by 'Scripts/Forge.lua': the path leaves its folder")(ws, run);
        const std::string quoted = "'Models/m\\n" + forgedFile + " model.glb'";
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        for (const std::string& line : {"[Rendering] Assimp failed to load " + quoted + ": ",
                                        "[Rendering] MeshAsset: " + quoted + " failed to load",
                                        "[Physics] Collider of entity 1: model " + quoted + " has no geometry",
                                        "[Core] InstantiatePrefab: cannot open 'Prefabs/p\\n" + forgedFile + " prefab.json'"})
            EXPECT_TRUE(ContainsAny(log, line)) << line;
        for (const std::string& line : SplitLines(ReadWholeFile(ws.EngineLog())))
            EXPECT_TRUE(line.starts_with("[20") && line.find("] [") != std::string::npos) << "a line of its own: " << line;
    };
    cases.push_back(std::move(names));
    return cases;
}

}  // namespace zorv::test

#pragma once
// Hostile-input rows for the log: content that makes the engine write one
// enormous line (an error naming a huge identifier, a console reply of
// megabytes) leaves a small Engine.log whose lines say how much was cut; a
// file name holding a newline cannot write a line of its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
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

    // The verse error names the identifier: once in the verse warning, where the
    // name is shortened to its start and end, once in the command's reply, cut.
    HostileCase verse;
    verse.name = "LogLineLongVerseIdentifier";
    verse.files = {{"Long.verse", "Main(): int = {\n    return " + std::string(1000 * 1000, 'n') + "\n}\n"}};
    verse.args = {"--headless", "--frames=3", "--exec=verse Long.verse Main"};
    verse.logInOrder = {"[Verse] Verse script 'Long.verse' failed: ", "--exec: verse Long.verse Main -> error: ",
                        "--frames limit reached (3)"};
    verse.check = [smallLog](Workspace& ws, const RunResult& result) {
        smallLog(ws, result);
        size_t cut = 0, shortened = 0;
        for (const std::string& line : ws.LogMessages(ws.EngineLog())) {
            cut += line.find("Long.verse") != std::string::npos && line.ends_with(" more bytes cut]");
            shortened += line.find("Verse script 'Long.verse' failed") != std::string::npos &&
                         line.find("nnn[... ") != std::string::npos && line.size() < 1024;
        }
        EXPECT_EQ(cut, 1u) << "the reply names the cut";
        EXPECT_EQ(shortened, 1u) << "the warning names the identifier by its start and end";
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

    // Names of 10,000 characters that content gives, in lines whose callers
    // pass them as they are: a behaviour tree's custom task and its logged
    // message, and a sound cue a script plays. The logger shortens each to its
    // start and its end, whoever wrote the line.
    HostileCase longNames;
    longNames.name = "LogLineLongNamesAreShortenedInEveryLine";
    const std::string task(10000, 'k'), said(10000, 'm'), cue = "Sounds/" + std::string(10000, 'c') + ".zorvcue";
    longNames.files = ProjectFiles("Longs", R"({"version": 2, "entities": [
      {"id": 0, "Name": "Agent", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "AIController": {"behaviorTree": "AI/long.zorvbt"}},
      {"id": 1, "Name": "Player", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Play.lua"}}]})");
    longNames.files.emplace_back("projects/Longs/AI/long.zorvbt",
                                 R"({"type": "behaviorTree", "nodes": [{"id": 1, "btType": 1, "params": {}},
      {"id": 2, "btType": 6, "params": {"logMessage": ")" + said + R"("}},
      {"id": 3, "btType": 9, "params": {"customTaskName": ")" + task + R"("}}],
      "links": [{"from": 1, "to": 2}, {"from": 1, "to": 3}]})");
    longNames.files.emplace_back("projects/Longs/Scripts/Play.lua",
                                 "return { OnCreate = function() zorv.playSound('" + cue + "') end }");
    longNames.args = HeadlessProjectArgs("Longs", 6);
    longNames.logInOrder = {"--frames limit reached (6)"};
    longNames.check = [](Workspace& ws, const RunResult&) {
        const struct {
            const char* sibling;
            std::string start;
        } lines[] = {{"the custom task", "[AI] Behavior tree: custom task 'kkkk"},
                     {"the tree's message", "[AI] [BT entity 0] mmmm"},
                     {"the sound cue", "[Audio] Sound cue Sounds/cccc"}};
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        for (const auto& line : lines) {
            SCOPED_TRACE(line.sibling);
            size_t seen = 0;
            for (const std::string& logged : log) {
                if (!logged.starts_with(line.start)) continue;
                ++seen;
                EXPECT_NE(logged.find(" bytes ...]"), std::string::npos) << logged.substr(0, 400);
                EXPECT_LT(logged.size(), 600u) << logged.substr(0, 400);
            }
            EXPECT_GE(seen, 1u);
        }
    };
    cases.push_back(std::move(longNames));

    // A project's name, a missing script's name and a script's error text, each
    // holding a whole forged line between a carriage return, newlines and
    // colour codes, and a scene name of 3000 bytes, in each program. Every
    // line of the log and of the output starts with the logger's own time,
    // level and category, and no control byte is written.
    // Spelled as JSON escapes in the scene and the project file.
    const std::string esc = "\\u001b";
    const std::string forgedLine = "\\r\\n[2027-01-01 00:00:00.000] [error] [App] forged ";
    const std::string scene = R"({"version": 2, "entities": [
      {"id": 0, "Name": "Missing", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Gone)" + esc + "[2J" + forgedLine + R"(script.lua"}},
      {"id": 1, "Name": "Thrower", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Throw.lua"}}]})";
    for (const auto& [label, program] : {std::pair<std::string, std::string>{"Engine", ZORV_ENGINE_EXE},
                                         {"Server", ZORV_SERVER_EXE},
                                         {"Runtime", ZORV_RUNTIME_EXE}}) {
        HostileCase forgery;
        forgery.name = "LogLineForgedProjectScriptAndErrorTexts" + label;
        forgery.program = program;
        forgery.serverPort = program == ZORV_SERVER_EXE;
        forgery.files = {
            {"projects/Forgery/Forgery.zorvproj", R"({"name": ")" + esc + "[31mForgery" + forgedLine +
                                                      R"(name", "settings": {"startupScene": "Scenes/Main.json"}})"},
            {"projects/Forgery/Scenes/Main.json", scene},
            {"projects/Forgery/Scripts/Throw.lua",
             "return { OnCreate = function() zorv.loadScene('Scenes/' .. string.rep('L', 3000) .. '.json') "
             "error('\\27[31m\\r\\n[2027-01-01 00:00:00.000] [error] [App] forged error\\27[0m', 0) end }"},
        };
        forgery.args = HeadlessProjectArgs("Forgery", 6);
        forgery.logInOrder = {"--frames limit reached (6)"};
        forgery.check = [](Workspace& ws, const RunResult& run) {
            const std::string forged = "\\r\\n[2027-01-01 00:00:00.000] [error] [App] forged ";
            const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
            for (const std::string& line :
                 {"Project '\\x1b[31mForgery" + forged + "name' opened",
                  "Failed to read script: Scripts/Gone\\x1b[2J" + forged + "script.lua",
                  "\\x1b[31m" + forged + "error\\x1b[0m"})
                EXPECT_TRUE(ContainsAny(log, line)) << line;
            // The long name: its start and end, with what was left out counted.
            const std::string shortened = "zorv.loadScene: ";
            size_t shortenedLines = 0;
            for (const std::string& line : log) {
                if (line.find(shortened) == std::string::npos || line.find("'Scenes/" + std::string(200, 'L')) == std::string::npos)
                    continue;
                ++shortenedLines;
                EXPECT_NE(line.find(" bytes ...]LLLL"), std::string::npos) << line.substr(0, 400);
                EXPECT_LT(line.size(), 600u) << line.substr(0, 400);
            }
            EXPECT_GE(shortenedLines, 1u);
            const std::regex start(R"(^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[(trace|debug|info|warning|error|critical)\] \[[A-Za-z]+\] )");
            const std::string file = ReadWholeFile(ws.EngineLog());
            for (const std::string& line : SplitLines(file)) {
                EXPECT_TRUE(std::regex_search(line, start)) << "not a log line of its own: " << line.substr(0, 300);
                EXPECT_FALSE(line.starts_with("[2027-01-01 00:00:00.000]")) << line;
            }
            for (const std::string* text : {&file, &run.out, &run.err})
                for (const char c : *text)
                    ASSERT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f))
                        << "control byte " << static_cast<int>(static_cast<unsigned char>(c)) << " written";
        };
        cases.push_back(std::move(forgery));
    }
    return cases;
}

}  // namespace zorv::test

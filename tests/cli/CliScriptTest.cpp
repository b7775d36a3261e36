// Lua in the built programs: a project's scene runs its scripts in every
// program, the console reaches the script state, and the pack validator
// refuses scripts that are not source text.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/UdpSocket.h"
#include "tests/cli/CliPorts.h"
#include "tests/cli/CliProcess.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// ScriptedProject writes this text as the project file. It sends the program to Scenes/Main.json,
// so a test has to write that scene, and each script the scene names, before it starts the
// program. The tests here differ in scene and scripts, not in the project file.
const char* kProject = R"({"name": "Scripted", "settings": {"startupScene": "Scenes/Main.json"}})";
// The option that opens it.
const char* kScriptedProject = "--project=projects/Scripted/Scripted.zorvproj";

// The project the tests write their scene and scripts into: its file, its
// "Scenes" and "Scripts" folders and the `more` folders a test adds files to.
fs::path ScriptedProject(const Workspace& ws, std::initializer_list<const char*> more = {}) {
    // kScriptedProject spells this same path relative to ws.root, so the folder and the option
    // have to change together.
    const fs::path folder = ws.root / "projects" / "Scripted";
    // The folders come first because an ofstream does not create missing directories: it would
    // fail to open and the write would be lost without an error. create_directories also makes the
    // parents and accepts a folder that is already there.
    fs::create_directories(folder / "Scenes");
    fs::create_directories(folder / "Scripts");
    for (const char* extra : more) fs::create_directories(folder / extra);
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a program reads it. Binary mode keeps line ends as written on every
    // platform.
    std::ofstream(folder / "Scripted.zorvproj", std::ios::binary) << kProject;
    return folder;
}

// The speed travels as the text "speed=2" in params and is read by zorv.getParam(e, 'speed', 1).
// The script's fallback differs on purpose from the scene's value: if the parameter were lost, ten
// steps would give 0.167 and not 0.333.
const char* kScene = R"({"version": 2, "entities": [
  {"id": 0, "Name": "Walker",
   "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "Script": {"path": "Scripts/Walker.lua", "params": "speed=2"}}]})";

// Walks along x by its speed; after 10 steps reports where it is.
const char* kWalker = R"(local steps = 0
return {
  OnCreate = function(e) zorv.log('hello from ' .. zorv.getName(e)) end,
  OnUpdate = function(e, dt)
    local x, y, z = zorv.getPosition(e)
    zorv.setPosition(e, x + zorv.getParam(e, 'speed', 1) * dt, y, z)
    steps = steps + 1
    if steps == 10 then zorv.log(string.format('walked to %.3f', select(1, zorv.getPosition(e)))) end
  end,
})";

// One row of the parameterised test: which program to run, what to add to the common arguments and
// what its engine log must and must not hold.
struct ScriptCase {
    // Becomes the last part of the test's name, so it has to be unique among the rows and hold
    // only letters, digits and underscores.
    const char* name;
    const char* program;
    // Appended after the headless, frame count and project options that all rows share.
    std::vector<std::string> extraArgs;
    // These have to turn up in this order; other messages may stand between them.
    std::vector<std::string> logInOrder;
    // Each entry is looked for on its own, anywhere in the log, and fails the row if found.
    std::vector<std::string> logAbsent;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failure messages, where it would otherwise dump the bytes of the struct.
void PrintTo(const ScriptCase& c, std::ostream* os) { *os << c.name; }

// The fixture holds no state. Each row builds its own Workspace in the test body, so files and
// logs of one program cannot reach another row.
class CliScript : public ::testing::TestWithParam<ScriptCase> {};

// Installs the row's program in a fresh workspace, writes the walker project, runs the program to
// its end and then judges the run by exit code and engine log alone. The log is read after the
// process has ended, so the shutdown lines can be checked too.
TEST_P(CliScript, ProjectScriptsRunInTheProgram) {
    const ScriptCase& c = GetParam();
    Workspace ws;
    const fs::path program = ws.Install(c.program);
    const fs::path folder = ScriptedProject(ws);
    std::ofstream(folder / "Scenes" / "Main.json", std::ios::binary) << kScene;
    std::ofstream(folder / "Scripts" / "Walker.lua", std::ios::binary) << kWalker;
    // The walker reports at its tenth update, so the frame count has to leave room for at least
    // ten fixed steps.
    std::vector<std::string> args = {"--headless", "--frames=40", kScriptedProject};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    // c.program is a plain pointer; wrapping it in std::string compares the text of the two paths
    // and not their addresses. Only the server gets the port option.
    if (std::string(c.program) == ZORV_SERVER_EXE) args.push_back(FreeServerPortOption());
    const RunResult result = RunProgram(program, args, ws, ws.root);
    // A run that timed out has no useful exit code and perhaps half a log, so the test ends here
    // and shows the program's output.
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    // ContainsInOrder fills this in before the failure message is put together, so the message can
    // name the line that was not found.
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages, c.logInOrder, &missing)) << "missing or out of order: " << missing;
    for (const std::string& absent : c.logAbsent) EXPECT_FALSE(ContainsAny(messages, absent)) << absent;
}

// The common trail of a healthy run. Its order also says that the script's OnCreate comes after
// engine initialization has completed, and the last line that the program reached the end of its
// shutdown. The walker's line is 10 * 2 / 60 = 0.3333, printed with three decimals.
const std::vector<std::string> kWalked = {
    "[Scripting] Lua scripting engine initialized",
    "[Scripting] Script system registered with ECS world",
    "[App] Engine initialization complete",
    "[Scripting] [Lua] hello from Walker",
    // 10 fixed steps of 1/60 s at speed 2.
    "[Scripting] [Lua] walked to 0.333",
    "[App] Engine shutdown complete",
};

// The first three rows expect the same walk from three programs. The console row sends four
// commands in one --exec, split at semicolons: the endless loop must come back as an error and the
// walker must still reach 0.333 afterwards, which shows that the game's scripts outlive a stopped
// console command. The absent "Shutdown requested" shows that the refused quit had no effect. Rows
// that expect "PythonEngine" to be absent check that the program never mentions Python. The lambda
// at the end turns each row's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Programs, CliScript,
    ::testing::Values(
        ScriptCase{"Engine", ZORV_ENGINE_EXE, {}, kWalked, {"Script error", "error in '"}},
        ScriptCase{"Server", ZORV_SERVER_EXE, {}, kWalked, {"Script error", "PythonEngine"}},
        ScriptCase{"Runtime", ZORV_RUNTIME_EXE, {}, kWalked, {"Script error", "PythonEngine"}},
        ScriptCase{"ConsoleReachesTheScriptState", ZORV_ENGINE_EXE,
                   {"--exec=lua 6 * 7;lua zorv.exec('quit');lua while true do end;python import quarnel"},
                   {"[App] --exec: lua 6 * 7 -> 42",
                    "[App] --exec: lua zorv.exec('quit') -> zorv.exec: 'quit' is not allowed from scripts",
                    "[App] --exec: lua while true do end -> error: ",
                    "[App] --exec: python import quarnel -> ok",
                    "[Scripting] [Lua] walked to 0.333"},
                   {"Shutdown requested"}},
        // Python reaches the engine's world: a created entity counts, gains a Transform and reads it back.
        ScriptCase{"PythonReachesTheWorld", ZORV_ENGINE_EXE,
                   {"--exec=python (q := __import__('quarnel'), w := q.world(), n := w.entity_count(), "
                    "e := w.create_entity(), had := w.has_transform(e), w.add_transform(e, q.Transform()), "
                    "q.log(f'world {w.entity_count() - n} {had} {w.has_transform(e)} {w.get_transform(e)} "
                    "{w.is_alive(e)} {e}'))"},
                   {"[Scripting] world 1 False True Transform(pos=(0, 0, 0), scale=(1, 1, 1)) True EntityID(index=",
                    "[Scripting] [Lua] walked to 0.333"},
                   {"Script error", "Python error"}},
        // The interpreter ends beside the rest of the shutdown, on a thread of its own:
        // what a script left to run at exit still runs, before the workers stop.
        ScriptCase{"PythonExitHandlersRunBeforeTheWorkersStop", ZORV_ENGINE_EXE,
                   {"--exec=python __import__('atexit').register(lambda: __import__('quarnel').log('python at exit'))"},
                   {"[App] --exec: python __import__('atexit').register(lambda: __import__('quarnel').log('python at "
                    "exit')) -> ok",
                    "[App] Engine shutting down...", "[Scripting] python at exit", "[Jobs] Job system shut down",
                    "[App] Engine shutdown complete"},
                   {"Script error"}},
        // The packaged runtime runs scripts but has no Lua console and no Python.
        ScriptCase{"RuntimeHasNoConsoleLanguages", ZORV_RUNTIME_EXE, {"--exec=lua 1+1;python 1"},
                   {"[App] --exec: lua 1+1 -> Unknown command: lua", "[App] --exec: python 1 -> Unknown command: python",
                    "[Scripting] [Lua] walked to 0.333"},
                   {"PythonEngine"}}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

// A project script starts a cinematic and takes the camera; the sequence
// runtime moves the crate and reports its event in the log.
TEST(CliScriptGameplay, AProjectScriptPlaysASequenceAndSwitchesTheCamera) {
    // The script's own log lines carry most of the result: it reports what playSequence returned
    // and later where the crate is, so the test needs no access to the running world.
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path folder = ScriptedProject(ws, {"Cinematics"});
    // The sequence finds its target by entity name, so "Crate" has to read the same here, in the
    // Slide track and in the script's findEntity call.
    std::ofstream(folder / "Scenes" / "Main.json", std::ios::binary) << R"({"version": 2, "entities": [
      {"id": 0, "Name": "Director",
       "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Director.lua"}},
      {"id": 1, "Name": "Crate",
       "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}}]})";
    // The crate moves from x = 0 to x = 6 in half a second, which is 30 fixed steps of 1/60 s. The
    // event at 0.25 s falls half way, well before the script looks at the crate.
    std::ofstream(folder / "Cinematics" / "Slide.zorvseq", std::ios::binary) << R"({"duration": 0.5, "tracks": [
        {"type": 0, "target": "Crate", "keys": [{"t": 0, "p": [0, 0, 0]}, {"t": 0.5, "p": [6, 0, 0]}]},
        {"type": 3, "keys": [{"t": 0.25, "n": "halfway"}]}]})";
    // The script samples the crate at its 40th update, ten steps after the sequence should have
    // ended, so the expected 6.0 is the last key's value and does not depend on how values between
    // keys are blended. setCamera comes before the logged lines: if it raised an error, the lines
    // the test looks for would be missing. A sequence without a file has to return false and not
    // raise.
    std::ofstream(folder / "Scripts" / "Director.lua", std::ios::binary) << R"(local steps = 0
return {
  OnCreate = function(e)
    zorv.setCamera(0, 3, -8, 0, 0, 0, 70)
    zorv.log('sequence started ' .. tostring(zorv.playSequence('Cinematics/Slide.zorvseq')))
    zorv.log('missing sequence ' .. tostring(zorv.playSequence('Cinematics/None.zorvseq')))
  end,
  OnUpdate = function(e, dt)
    steps = steps + 1
    if steps == 40 then
      zorv.log(string.format('crate at %.1f', select(1, zorv.getPosition(zorv.findEntity('Crate')))))
      zorv.releaseCamera()
    end
  end,
})";
    // 60 frames leave room for the 40th update, where the crate's position is logged.
    const RunResult result = RunProgram(
        program, {"--headless", "--frames=60", kScriptedProject}, ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    // The event line has to come before the crate's line, which ties it to the playing sequence
    // and not to some clean-up at its end.
    EXPECT_TRUE(ContainsInOrder(messages,
                                {"[Scripting] [Lua] sequence started true", "[Scripting] [Lua] missing sequence false",
                                 "[App] Sequence event 'halfway' at 0.25s", "[Scripting] [Lua] crate at 6.0"},
                                &missing))
        << "missing or out of order: " << missing;
    EXPECT_FALSE(ContainsAny(messages, "Script error"));
}

// A project script reads the program's CSV tables (one beside the program, the
// built-in weapons) and the project's own data-table and curve documents.
TEST(CliScriptGameplay, AProjectScriptReadsGameData) {
    // Two sources of data meet here: tables that belong to the program and documents that belong
    // to the project. They are read by different calls and lie in different folders.
    Workspace ws;
    const fs::path program = ws.Install(ZORV_RUNTIME_EXE);
    // The CSV tables lie beside the installed program and not in the project, so the path starts
    // from the program's folder.
    fs::create_directories(program.parent_path() / "Data" / "Tables");
    // The first column holds the row keys and the header names the columns, so ('enemies', 'ogre',
    // 'hp') reads 120. There is no troll row, which lets the script show that its fallback of -1
    // comes back.
    std::ofstream(program.parent_path() / "Data" / "Tables" / "enemies.csv", std::ios::binary)
        << "key,hp,speed\ngoblin,30,2.5\nogre,120,1.25\n";
    const fs::path folder = ScriptedProject(ws, {"Data"});
    std::ofstream(folder / "Scenes" / "Main.json", std::ios::binary) << R"({"version": 2, "entities": [
      {"id": 0, "Name": "Quartermaster",
       "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Quartermaster.lua"}}]})";
    // Cells follow the order of the columns: "Sword" is read as loot.sword.Name and 3 as
    // loot.sword.Count. The row's name, "sword", is the key in the Lua table.
    std::ofstream(folder / "Data" / "Loot.zorvtable", std::ios::binary)
        << R"({"columns": [{"name": "Name", "type": 0}, {"name": "Count", "type": 1}],
              "rows": [{"name": "sword", "cells": ["Sword", 3]}]})";
    // The curve rises from 0 at 0 s to 10 at 2 s, so the value at 1 s lies half way, at 5.0.
    std::ofstream(folder / "Data" / "Ramp.zorvcurve", std::ios::binary)
        << R"({"curves": [{"name": "speed", "keys": [{"time": 0, "value": 0, "interp": 0},
                                                       {"time": 2, "value": 10, "interp": 0}]}]})";
    // Everything happens in OnCreate, so a handful of frames is enough. The rifle's damage comes
    // from the built-in weapons table: whoever changes that value has to change the expected 28.0
    // as well.
    std::ofstream(folder / "Scripts" / "Quartermaster.lua", std::ios::binary) << R"(return {
  OnCreate = function(e)
    zorv.log(string.format('ogre hp %d, goblin speed %.2f, rifle damage %.1f, troll hp %d',
      zorv.dataTableGetInt('enemies', 'ogre', 'hp'), zorv.dataTableGetFloat('enemies', 'goblin', 'speed'),
      zorv.dataTableGetFloat('weapons', 'rifle', 'damage'), zorv.dataTableGetInt('enemies', 'troll', 'hp', -1)))
    local loot = zorv.dataTable('Data/Loot.zorvtable')
    zorv.log(string.format('loot %s x%d, speed at 1s %.1f', loot.sword.Name, loot.sword.Count,
      zorv.evalCurve('Data/Ramp.zorvcurve', 1, 'speed')))
  end,
})";
    const RunResult result = RunProgram(
        program, {"--headless", "--frames=5", kScriptedProject}, ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    // Two tables are expected with one from disk: the CSV file written above and the built-in
    // weapons. The line comes first because the tables have to be loaded before a script's first
    // call can read them.
    EXPECT_TRUE(ContainsInOrder(messages,
                                {"[App] Data tables live: 2 table(s) (1 from disk)",
                                 "[Scripting] [Lua] ogre hp 120, goblin speed 2.50, rifle damage 28.0, troll hp -1",
                                 "[Scripting] [Lua] loot Sword x3, speed at 1s 5.0"},
                                &missing))
        << "missing or out of order: " << missing;
    EXPECT_FALSE(ContainsAny(messages, "Script error"));
}

// A project script shows widget files through the engine's widget layer; a
// broken file is refused with a warning naming it and the game runs on.
TEST(CliScriptGameplay, AProjectScriptShowsWidgetFilesAndBrokenOnesAreRefused) {
    // Three widget files are asked for: a good one, one with a wrong type inside and one that does
    // not exist. Each answer is a plain true or false in the script, and the reason for a refusal
    // goes to the log.
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path folder = ScriptedProject(ws, {"UI"});
    std::ofstream(folder / "Scenes" / "Main.json", std::ios::binary) << R"({"version": 2, "entities": [
      {"id": 0, "Name": "Menus",
       "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Menus.lua"}}]})";
    // The button's name, "Play", is what the script passes to widgetClicked.
    std::ofstream(folder / "UI" / "Menu.zorvwidget", std::ios::binary)
        << R"({"type": "widget", "root": {"name": "Root", "kind": 0, "bounds": [0, 0, 1920, 1080], "children": [
              {"name": "Play", "kind": 6, "buttonText": "Play", "buttonOnClickAction": "start_game",
               "bounds": [860, 500, 200, 60]}]}})";
    // The file is valid JSON, but "text" holds the number 12 where a string is expected. It
    // therefore gets past the parser and fails on the type, which is what the expected warning
    // says.
    std::ofstream(folder / "UI" / "Broken.zorvwidget", std::ios::binary)
        << R"({"type": "widget", "root": {"kind": 0, "children": [{"kind": 3, "text": 12}]}})";
    // Showing the same file twice must return true both times. Nobody presses the button in a
    // headless run, so widgetClicked has to answer false, and it is asked before the menu is
    // hidden.
    std::ofstream(folder / "Scripts" / "Menus.lua", std::ios::binary) << R"(return {
  OnCreate = function(e)
    zorv.setWidgetValue('Game.score', 3)
    zorv.log('menu ' .. tostring(zorv.showWidget('UI/Menu.zorvwidget')) .. ' again ' ..
             tostring(zorv.showWidget('UI/Menu.zorvwidget')))
    zorv.log('broken ' .. tostring(zorv.showWidget('UI/Broken.zorvwidget')))
    zorv.log('missing ' .. tostring(zorv.showWidget('UI/None.zorvwidget')))
    zorv.log('clicked ' .. tostring(zorv.widgetClicked('Play')))
    zorv.hideWidget('UI/Menu.zorvwidget')
  end,
})";
    const RunResult result = RunProgram(
        program, {"--headless", "--frames=5", kScriptedProject}, ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    // Each warning stands before the script's own line because showWidget logs the reason before
    // it returns false. The shutdown line at the end shows that the refused files did not end the
    // run early.
    EXPECT_TRUE(ContainsInOrder(messages,
                                {"[Scripting] [Lua] menu true again true",
                                 "[Asset] Widget UI/Broken.zorvwidget: type must be string, but is number",
                                 "[Scripting] [Lua] broken false", "[Asset] Widget UI/None.zorvwidget: not found",
                                 "[Scripting] [Lua] missing false", "[Scripting] [Lua] clicked false",
                                 "[App] Engine shutdown complete"},
                                &missing))
        << "missing or out of order: " << missing;
    EXPECT_FALSE(ContainsAny(messages, "Script error"));
}

// A dedicated server relays voice, so its scripts can give the relay a peer's
// player, team and position; a client without a network has no relay.
TEST(CliScriptGameplay, ServerScriptsReachTheVoiceRelay) {
    // A program and the one line its script has to log.
    struct Case {
        const char* program;
        const char* logged;
    };
    // The same script runs in both programs. The first value is the answer of voicePlayer and the
    // second that of voicePosition, both for peer 5. Without a relay the calls return false and
    // raise no error, so one script can serve both kinds of program.
    for (const Case& c : {Case{ZORV_SERVER_EXE, "[Scripting] [Lua] relay true true"},
                          Case{ZORV_ENGINE_EXE, "[Scripting] [Lua] relay false false"}}) {
        // A fresh workspace for each program keeps the second check from finding the first
        // program's log.
        Workspace ws;
        const fs::path program = ws.Install(c.program);
        const fs::path folder = ScriptedProject(ws);
        std::ofstream(folder / "Scenes" / "Main.json", std::ios::binary) << R"({"version": 2, "entities": [
          {"id": 0, "Name": "Referee",
           "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
           "Script": {"path": "Scripts/Referee.lua"}}]})";
        std::ofstream(folder / "Scripts" / "Referee.lua", std::ios::binary) << R"(return {
  OnCreate = function(e)
    zorv.log('relay ' .. tostring(zorv.voicePlayer(5, 9, 2)) .. ' ' .. tostring(zorv.voicePosition(5, 1, 2, 3)))
  end,
})";
        std::vector<std::string> args = {"--headless", "--frames=10", kScriptedProject};
        if (std::string(c.program) == ZORV_SERVER_EXE) args.push_back(FreeServerPortOption());
        const RunResult result = RunProgram(program, args, ws, ws.root);
        // This leaves the whole test, not just the current pass: if the server hangs, the engine
        // is not tried.
        ASSERT_FALSE(result.timedOut) << result.out;
        EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
        // The program's path is added to the message because both passes fail at the same source
        // line.
        EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), c.logged)) << c.program;
    }
}

// The scripting API as a game calls it: each row is a function body run by a
// project script once the scene's bodies exist, and the line it logs.
TEST(CliScriptGameplay, AProjectScriptCallsTheEngineThroughItsApi) {
    // A row is both test input and expectation: name and body are pasted into the generated Lua
    // script, and name and logged build the line looked for afterwards.
    struct Row {
        // Pasted between single quotes in Lua, so it must not hold a single quote or a backslash.
        const char* name;
        const char* body;  // a Lua function of the script's entity e returning what is logged
        // What follows the row's name in the log: the returned value, or the error's text without
        // its script position when the body raises one.
        const char* logged;
    };
    // The rows run in this order within one update and share the scene, so a change made by one is
    // visible to the next. Worked values: the ray from y = 10 meets the floor's top at 0.5 after
    // 9.5 units; velocity (1, 2, 3) plus an impulse of 2 on mass 1 gives (3, 2, 3); the rod at x =
    // 10 with a socket 2 up gives (10, 2, 0). Other rows pin down limits: lerp runs past its end,
    // 10 to 20 at 1.5 being 25, a volume of 1.5 is held at 1, and a very short vector comes back
    // from normalize unchanged.
    const std::vector<Row> rows = {
        {"rotation", "zorv.setRotation(e, 0, 0.6, 0, 0.8) return string.format('%.2f %.2f %.2f %.2f', zorv.getRotation(e))",
         "0.00 0.60 0.00 0.80"},
        {"unnormalised rotation", "zorv.setRotation(e, 0, 0, 2, 0) return string.format('%.1f %.1f %.1f %.1f', zorv.getRotation(e))",
         "0.0 0.0 2.0 0.0"},
        {"scale", "zorv.setScale(e, 2, 3, 4) return string.format('%.1f %.1f %.1f', zorv.getScale(e))", "2.0 3.0 4.0"},
        {"isAlive", "return tostring(zorv.isAlive(e)) .. ' ' .. tostring(zorv.isAlive(0)) .. ' ' .. "
                    "tostring(zorv.isAlive(-3)) .. ' ' .. tostring(zorv.isAlive(0 / 0)) .. ' ' .. tostring(zorv.isAlive(1 / 0))",
         "true false false false false"},
        {"isAlive after destroy",
         "local g = zorv.findEntity('Ghost') zorv.destroyEntity(g) return tostring(zorv.isAlive(g))", "false"},
        {"raycast hit", "return string.format('%s %.2f %.2f %.2f %.2f', zorv.raycast(0, 10, 0, 0, -1, 0))",
         "true 0.00 0.50 0.00 9.50"},
        {"raycast miss", "return string.format('%s %.2f %.2f %.2f %.2f', zorv.raycast(0, 10, 0, 0, 1, 0, 5))",
         "false 0.00 0.00 0.00 0.00"},
        {"raycast zero direction", "return string.format('%s %.2f', zorv.raycast(0, 10, 0, 0, 0, 0))", "false 0.00"},
        {"getBody without a body", "return tostring(zorv.getBody(e))", "nil"},
        {"velocity", "local b = zorv.getBody(zorv.findEntity('Crate')) zorv.setVelocity(b, 1, 2, 3) "
                     "zorv.addImpulse(b, 2, 0, 0) zorv.addForce(b, 0, 0, 0) "
                     "return string.format('%.2f %.2f %.2f', zorv.getVelocity(b))",
         "3.00 2.00 3.00"},
        {"distance", "return string.format('%.3f', zorv.distance(1, 1, 1, 4, 5, 1))", "5.000"},
        {"normalize", "return string.format('%.2f %.2f %.2f', zorv.normalize(3, 0, 4))", "0.60 0.00 0.80"},
        {"normalize a tiny vector", "return string.format('%.5f %.5f %.5f', zorv.normalize(0, 0.00005, 0))",
         "0.00000 0.00005 0.00000"},
        {"lerp", "return string.format('%.2f %.2f', zorv.lerp(10, 20, 0.25), zorv.lerp(10, 20, 1.5))", "12.50 25.00"},
        {"dataTableHas", "return tostring(zorv.dataTableHas('enemies')) .. ' ' .. tostring(zorv.dataTableHas('nope'))",
         "true false"},
        {"dataTableGetBool", "return tostring(zorv.dataTableGetBool('enemies', 'ogre', 'boss')) .. ' ' .. "
                             "tostring(zorv.dataTableGetBool('enemies', 'goblin', 'boss', true)) .. ' ' .. "
                             "tostring(zorv.dataTableGetBool('enemies', 'troll', 'boss', true)) .. ' ' .. "
                             "tostring(zorv.dataTableGetBool('enemies', 'troll', 'boss'))",
         "true false true false"},
        {"dataTableGetString", "return zorv.dataTableGetString('enemies', 'goblin', 'title') .. ' ' .. "
                               "zorv.dataTableGetString('enemies', 'troll', 'title', 'none') .. ' [' .. "
                               "zorv.dataTableGetString('nope', 'troll', 'title') .. ']'",
         "Sneak none []"},
        {"experimentVariant", "return zorv.experimentVariant('no_such_experiment', 'control') .. ' [' .. "
                              "zorv.experimentVariant('no_such_experiment') .. ']'",
         "control []"},
        {"volume", "zorv.setVolume('music', 1.5) local a = zorv.getVolume('music') zorv.setVolume('sfx', 0.25) "
                   "return string.format('%.2f %.2f', a, zorv.getVolume('sfx'))",
         "1.00 0.25"},
        {"volume of an unknown bus", "zorv.setVolume('bogus', 1)",
         "zorv.setVolume: unknown bus 'bogus' (master, music, sfx, dialogue)"},
        {"voice", "zorv.voiceMode('open') zorv.voiceMute(5) return tostring(zorv.voiceEnabled()) .. ' ' .. "
                  "tostring(zorv.voiceMuted(5)) .. ' ' .. tostring(zorv.voiceMuted(6))",
         "false false false"},
        {"voiceMode refused", "zorv.voiceMode('loud')", "zorv.voiceMode: 'loud' is not \"ptt\" or \"open\""},
        {"isHeadless and canQuit", "return tostring(zorv.isHeadless()) .. ' ' .. tostring(zorv.canQuit())", "true true"},
        {"getSocket", "return string.format('%.3f %.3f %.3f', zorv.getSocket(zorv.findEntity('Rod'), 'Tip'))",
         "10.000 2.000 0.000"},
        {"getSocket missing", "return tostring(zorv.getSocket(zorv.findEntity('Rod'), 'tip'))", "nil"},
    };
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    fs::create_directories(program.parent_path() / "Data" / "Tables");
    // The goblin's boss value is a stored false. The row that reads it passes true as fallback,
    // which shows that a stored false wins over the fallback; the missing troll gets the fallback.
    std::ofstream(program.parent_path() / "Data" / "Tables" / "enemies.csv", std::ios::binary)
        << "key,hp,boss,title\ngoblin,30,false,Sneak\nogre,120,true,Brute\n";
    const fs::path folder = ScriptedProject(ws, {"Models"});
    // The smallest mesh that will do, a single triangle: the rows need its sockets and not its
    // shape.
    std::ofstream(folder / "Models" / "rod.obj", std::ios::binary) << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    // The settings belong to the mesh through their file name, the mesh's own name with
    // ".meshsettings" added. The socket is called "Tip", and the row that asks for "tip" expects
    // nil, so names are matched with their case.
    std::ofstream(folder / "Models" / "rod.obj.meshsettings", std::ios::binary)
        << R"({"type": "meshsettings", "sockets": [{"name": "Tip", "position": [0, 2, 0], "rotation": [0, 0, 0]}]})";
    // The crate stands at x = 40, away from the ray cast along x = 0, so only the floor can be
    // hit. Probe has no rigid body, which the getBody row relies on, and Ghost is there to be
    // destroyed.
    std::ofstream(folder / "Scenes" / "Main.json", std::ios::binary) << R"({"version": 2, "entities": [
      {"id": 0, "Name": "Probe",
       "Transform": {"position": [1, 2, 3], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Probe.lua"}},
      {"id": 1, "Name": "Ghost", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}},
      {"id": 2, "Name": "Floor", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "RigidBody": {"motionType": 0, "shape": {"type": 1, "half": [4, 0.5, 4]}}},
      {"id": 3, "Name": "Crate", "Transform": {"position": [40, 20, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "RigidBody": {"motionType": 2, "mass": 1, "shape": {"type": 1, "half": [0.5, 0.5, 0.5]}}},
      {"id": 4, "Name": "Rod", "Transform": {"position": [10, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "MeshAsset": "Models/rod.obj"}]})";
    std::string script = "local rows = {\n";
    // A row becomes one entry such as {'scale', function(e) ... end}. The body is pasted as it
    // stands, so a syntax error in one row would keep the whole script from loading and fail all
    // rows together.
    for (const Row& row : rows) script += "  {'" + std::string(row.name) + "', function(e) " + row.body + " end},\n";
    // The rows wait for the third update, when the scene's bodies exist. pcall runs each one
    // separately, so a row that is meant to raise an error logs its text and the rows after it
    // still run. steps is compared for equality, so the rows run once.
    script += R"(}
local steps = 0
return {
  OnUpdate = function(e, dt)
    steps = steps + 1
    if steps ~= 3 then return end
    for _, row in ipairs(rows) do
      local ok, result = pcall(row[2], e)
      -- an error's text without the script line it was raised from
      zorv.log(row[1] .. ': ' .. (tostring(result):gsub('^%[string "[^"]*"%]:%d+: ', '')))
    end
  end,
})";
    std::ofstream(folder / "Scripts" / "Probe.lua", std::ios::binary) << script;
    // Six frames leave room for the third update, in which all rows run.
    const RunResult result = RunProgram(
        program, {"--headless", "--frames=6", kScriptedProject}, ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::vector<std::string> wanted;
    // Built from the same list in the same order as the script's table, which ipairs walks from
    // first to last, so the log has to match row by row.
    for (const Row& row : rows) wanted.push_back("[Scripting] [Lua] " + std::string(row.name) + ": " + row.logged);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages, wanted, &missing))
        << "missing or out of order: " << missing << "\n" << ExecTrail(messages, {"[Lua]", "Script"});
}

// A running game's scripts as their files and the world change: a script
// whose file is rewritten reloads and starts again, a body passing through a
// trigger box enters and leaves it once, and an entity destroyed by a script
// ends its own script.
TEST(CliScriptGameplay, ScriptsReloadAndHearTriggersAndTheirEnd) {
    // The test changes a file while the game runs, so it waits for log lines as signals: it goes
    // on only after the game has reported the step before. The full order and the counts are
    // checked at the end, from the finished log.
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path folder = ScriptedProject(ws);
    // The runner starts at x = -4 with half width 0.25 and the gate reaches from -1 to 1, so the
    // two overlap while the runner's x lies between -1.25 and 1.25. Doomed and Reloader have no
    // bodies and cannot set off the trigger.
    std::ofstream(folder / "Scenes" / "Main.json", std::ios::binary) << R"({"version": 2, "entities": [
      {"id": 0, "Name": "Gate", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "RigidBody": {"motionType": 0, "isTrigger": true, "shape": {"type": 1, "half": [1, 1, 1]}},
       "Script": {"path": "Scripts/Gate.lua"}},
      {"id": 1, "Name": "Runner", "Transform": {"position": [-4, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "RigidBody": {"motionType": 1, "shape": {"type": 1, "half": [0.25, 0.25, 0.25]}},
       "Script": {"path": "Scripts/Runner.lua"}},
      {"id": 2, "Name": "Doomed", "Transform": {"position": [0, 9, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Doomed.lua"}},
      {"id": 3, "Name": "Reloader", "Transform": {"position": [0, 9, 9], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Reloader.lua"}}]})";
    // The gate's script gets both entities: self is the trigger that owns the script and other is
    // the body passing through.
    std::ofstream(folder / "Scripts" / "Gate.lua", std::ios::binary) << R"(return {
  OnTriggerEnter = function(self, other) zorv.log(zorv.getName(self) .. ' entered by ' .. zorv.getName(other)) end,
  OnTriggerExit = function(self, other) zorv.log(zorv.getName(self) .. ' left by ' .. zorv.getName(other)) end,
})";
    // Walks through the gate along x, then ends the doomed entity.
    std::ofstream(folder / "Scripts" / "Runner.lua", std::ios::binary) << R"(local done = false
return {
  OnUpdate = function(e, dt)
    local x, y, z = zorv.getPosition(e)
    if x < 4 then zorv.setPosition(e, x + 0.25, y, z) return end
    if not done then
      done = true
      zorv.log('runner through')
      zorv.destroyEntity(zorv.findEntity('Doomed'))
    end
  end,
})";
    // The script has nothing but OnDestroy, so its one line can come only from the end of its
    // entity.
    std::ofstream(folder / "Scripts" / "Doomed.lua", std::ios::binary) << R"(return {
  OnDestroy = function(e) zorv.log('doomed ends') end,
})";
    // Kept in a variable because the file is written twice and its time is read and set in
    // between.
    const fs::path reloader = folder / "Scripts" / "Reloader.lua";
    std::ofstream(reloader, std::ios::binary) << "return { OnCreate = function(e) zorv.log('reloader v1') end }\n";
    // Started as a process beside the test, where RunProgram would return only after the end.
    // There is no frame limit, so the game runs until Stop is called below.
    Process game(ws, program, {"--headless", kScriptedProject}, "game");
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitFor("[Lua] reloader v1")) << game.Output();
    // The rewrite waits until the runner's whole walk is over. Without this wait the reload could
    // land in the middle of the gate's messages, and the order expected below would no longer be
    // certain.
    ASSERT_TRUE(game.WaitFor("[Lua] doomed ends")) << game.Output();
    // Read before the rewrite, so that the time set afterwards is sure to be later than the one
    // the first version had.
    const fs::file_time_type before = fs::last_write_time(reloader);
    // The temporary stream closes at the end of this statement. The write time has to be set after
    // that, or the closing write would replace it.
    std::ofstream(reloader, std::ios::binary | std::ios::trunc)
        << "return { OnCreate = function(e) zorv.log('reloader v2') end }\n";
    // A new write time, whatever the file system's clock grain.
    fs::last_write_time(reloader, before + std::chrono::seconds(2));
    ASSERT_TRUE(game.WaitFor("[Lua] reloader v2")) << game.Output();
    // The game has to end with exit code 0 when stopped, and the log is read only after that.
    EXPECT_EQ(game.Stop(), 0);
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages,
                                {"[Scripting] [Lua] reloader v1", "[Scripting] [Lua] Gate entered by Runner",
                                 "[Scripting] [Lua] Gate left by Runner", "[Scripting] [Lua] runner through",
                                 "[Scripting] [Lua] doomed ends", "[Scripting] Reloaded 'Scripts/Reloader.lua'",
                                 "[Scripting] [Lua] reloader v2"},
                                &missing))
        << "missing or out of order: " << missing << "\n" << ExecTrail(messages, {"[Lua]", "Script"});
    // The check above accepts repeated lines, so each event is counted here. The gate's texts
    // leave out the other entity's name: a second body entering would also raise the count.
    for (const char* once : {"Gate entered by", "Gate left by", "doomed ends", "reloader v2"})
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const std::string& line) { return line.find(once) != std::string::npos; }),
                  1)
            << once;
    EXPECT_FALSE(ContainsAny(messages, "Script error"));
}

// Writes a pack with one source script and one bytecode script, runs the engine as validator only
// and expects a failing exit code with a message that names the bytecode file alone.
TEST(CliScriptPack, ValidatorRefusesBytecodeScripts) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path pack = ws.root / "forestKit";
    fs::create_directories(pack / "scripts");
    // The manifest is filled in completely, so that the script is what the pack is refused for.
    std::ofstream(pack / "pack.json", std::ios::binary) << R"({"format": 1, "id": "forestKit", "title": "Forest Kit",
        "version": "1.0.0", "kind": "kit", "category": "nature", "summary": "Trees", "license": "cc0-1.0",
        "minEngineVersion": "0.1.0"})";
    // The counterpart: a script in source form in the same folder, which must not be mentioned in
    // the log.
    std::ofstream(pack / "scripts" / "ok.lua", std::ios::binary) << "return {}";
    // The length is given because the text ends in a zero byte: built from the pointer alone, the
    // string would stop there and hold four bytes, not five.
    std::ofstream(pack / "scripts" / "compiled.lua", std::ios::binary) << std::string("\x1bLJ\x02\x00", 5);
    const RunResult result = RunProgram(program, {"--validate-pack=forestKit"}, ws, ws.root);
    ASSERT_FALSE(result.timedOut);
    // A refused pack is reported through the exit code, so a build step can rely on it without
    // reading the log.
    EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.root / "Saved" / "Logs" / "Engine.log");
    EXPECT_TRUE(ContainsAny(messages, "[App] pack: scripts/compiled.lua: Lua does not compile: "
                                          "packs/forestKit/scripts/compiled.lua: bytecode is refused"));
    // Shows that the refusal is made file by file and does not spread to the valid script beside
    // it.
    EXPECT_FALSE(ContainsAny(messages, "scripts/ok.lua"));
}

}  // namespace

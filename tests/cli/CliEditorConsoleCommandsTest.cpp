// The engine's developer-console commands of the test casters, world
// streaming, sequences and save slots through the real program: each reply,
// and what bad arguments answer. Also the frame loop's thermal check.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliEditorConsoleCommands, EachCommandRepliesAndRefusesBadArguments) {
    Workspace ws;
    std::ofstream(ws.root / "slide.zorvseq") << R"({"duration": 0.5, "tracks": []})";
    // {line, reply}, run in this order.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"r.vsm.testcaster.emissive 1 2 3", "r.vsm.testcaster.emissive: no caster to set"},
        {"r.vsm.testcaster.add 0 1 0", "r.vsm.testcaster.add (0.00, 1.00, 0.00) mesh=0 (total casters = 1)"},
        {"r.vsm.testcaster.emissive 1 2", "usage: r.vsm.testcaster.emissive <r> <g> <b>"},
        {"r.vsm.testcaster.emissive 1 abc 3", "r.vsm.testcaster.emissive (1.00, 0.00, 3.00)"},
        {"r.vsm.testcaster.emissive 0.5 2 0", "r.vsm.testcaster.emissive (0.50, 2.00, 0.00)"},
        {"destroy_entity 0", "Entity destroyed"},
        {"r.vsm.testcaster.emissive 1 1 1", "r.vsm.testcaster.emissive: last caster not alive"},
        {"r.worldstream", "r.worldstream disabled (usage: r.worldstream <cellDir> [cellSize] [ring])"},
        {"r.worldstream cells abc", "r.worldstream enabled: cells"},
        {"r.worldstream cells/ 50 x", "r.worldstream enabled: cells/"},
        {"r.worldstream", "r.worldstream enabled (usage: r.worldstream <cellDir> [cellSize] [ring])"},
        {"seq.play", "no active sequence (seq.test first)"},
        {"seq.play missing.zorvseq", "cannot load missing.zorvseq"},
        {"seq.play slide.zorvseq 1", "playing slide.zorvseq"},
        {"seq.play slide.zorvseq yes", "playing slide.zorvseq"},
        {"savedel", "usage: savedel <slot>"},
        {"savedel nothing", "no such save: nothing"},
        {"save one", "saved 'one' (0 entities)"},
        {"savedel one", "deleted 'one'"},
        {"savedel one", "no such save: one"},
        // The preferences command comes with the editor; a headless run has none.
        {"editor.prefs", "Unknown command: editor.prefs"},
    };
    std::string exec;
    for (const auto& [line, reply] : cases) exec += line + ";";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const RunResult r = RunProgram(program, {"--headless", "--exec=" + exec + "quit"}, ws, ws.root);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::vector<std::string> expected;
    for (const auto& [line, reply] : cases) expected.push_back("[App] --exec: " + line + " -> " + reply);
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, expected, &missing)) << "missing or out of order: " << missing;
    // Bad numbers fall back to a cell size of 100 and a ring of 1; the loop flag is "loop" or "1" only.
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] World streaming enabled: cellDir='cells' cellSize=100 ring=1",
                                 "[App] World streaming enabled: cellDir='cells' cellSize=50 ring=1",
                                 "[Gameplay] Sequence slide.zorvseq playing (looping)",
                                 "[Gameplay] Sequence slide.zorvseq playing"},
                                &missing))
        << "missing or out of order: " << missing;
    size_t looping = 0;
    for (const std::string& line : log) looping += line == "[Gameplay] Sequence slide.zorvseq playing (looping)";
    EXPECT_EQ(looping, 1u);
}

// The desktop always reads Nominal: the frame loop's check acts once, on its
// first poll, with the cap already in force, and never again.
TEST(CliEditorConsoleCommands, TheThermalCheckReportsTheDesktopsLevelOnce) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const RunResult r = RunProgram(program, {"--headless", "--frames=200"}, ws, ws.root);
    ASSERT_FALSE(r.timedOut) << r.out;
    ASSERT_EQ(r.exitCode, 0) << r.err;
    size_t reports = 0, changes = 0;
    for (const std::string& line : ws.LogMessages(ws.EngineLog())) {
        if (line == "[App] Device thermal state Nominal") ++reports;
        if (line.find("(thermal ") != std::string::npos) ++changes;
    }
    EXPECT_EQ(reports, 1u);
    EXPECT_EQ(changes, 0u);
}

}  // namespace

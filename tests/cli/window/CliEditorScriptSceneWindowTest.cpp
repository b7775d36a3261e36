// Scripts acting on the edited scene and the Output Log's time stamps, through
// the editor under a window: findEntities finds by case-sensitive name prefix
// and a loop of it is bounded, setColor tints what it found (the saved scene
// holds the colour), and every exported log line carries the local time as
// hh:mm:ss.mmm.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

std::string Entity(int id, const std::string& name, double x) {
    return R"({"id": )" + std::to_string(id) + R"(, "Name": ")" + name + R"(", "Transform": {"position": [)" +
           std::to_string(x) +
           R"(, 0.5, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true},
            "MaterialParams": {"baseColor": [0.5, 0.5, 0.5, 1.0], "metallic": 0.0, "roughness": 0.5, "ao": 1.0, "emissive": [0, 0, 0]}})";
}

TEST(CliEditorScriptScene, FindEntitiesMatchesTheNamePrefixAndSetColorTintsThoseEntities) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path scene = ws.root / "Level.json";
    std::ofstream(scene) << R"({"version": 2, "entities": [)" << Entity(1, "Crate", 0) << "," << Entity(2, "Crate_01", 2)
                         << "," << Entity(3, "CrateStack", 4) << "," << Entity(4, "crate", 6) << ","
                         << Entity(5, "Barrel", 8) << "]}";
    const std::string find = "lua return #zorv.findEntities('Crate') .. ' ' .. #zorv.findEntities('') .. ' ' .. "
                             "#zorv.findEntities('Nothing')";
    const std::string tint = "lua for _, e in ipairs(zorv.findEntities('Crate')) do zorv.setColor(e, 1, 0.25, 0) end "
                             "zorv.setColor(zorv.findEntity('Barrel'), 0, 0, 1, 0.5) return 'tinted'";
    const std::string exec = "wait 3;editor.open Level.json;" + find + ";" + tint + ";editor.save";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,640,360", "--frames=30", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, find), "3 5 0") << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, tint), "tinted");
    ASSERT_EQ(ExecReply(log, "editor.save"), "saved") << ExecTrail(log);

    std::map<std::string, json> colours;
    const json saved = json::parse(std::ifstream(scene), nullptr, false);
    ASSERT_TRUE(saved.is_object() && saved.contains("entities")) << saved.dump();
    for (const json& e : saved["entities"]) colours[e.value("Name", "")] = e["MaterialParams"]["baseColor"];
    const std::map<std::string, json> expected = {
        {"Crate", json({1.0, 0.25, 0.0, 1.0})},      {"Crate_01", json({1.0, 0.25, 0.0, 1.0})},
        {"CrateStack", json({1.0, 0.25, 0.0, 1.0})}, {"crate", json({0.5, 0.5, 0.5, 1.0})},
        {"Barrel", json({0.0, 0.0, 1.0, 0.5})},
    };
    EXPECT_EQ(colours, expected);
}

TEST(CliEditorScriptScene, EveryOutputLogLineIsStampedWithTheLocalTimeOfDay) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const std::vector<std::string> log = RunForLog(
        ws, program,
        {"--window=0,0,640,360", "--frames=12", "--exec=wait 2;editor.panel Output Log;echo stamped line;editor.console export"});
    ASSERT_FALSE(log.empty());
    ASSERT_EQ(ExecReply(log, "editor.console export"), "exported console_log.txt") << ExecTrail(log);
    const std::vector<std::string> lines = SplitLines(ReadWholeFile(ws.root / "console_log.txt"));
    ASSERT_FALSE(lines.empty());
    const std::regex stamped(R"(\[([01]\d|2[0-3]):[0-5]\d:[0-5]\d\.\d{3}\] \[[A-Z]+\] .*)");
    bool sawEcho = false;
    for (const std::string& line : lines) {
        EXPECT_TRUE(std::regex_match(line, stamped)) << line;
        sawEcho = sawEcho || line.find("stamped line") != std::string::npos;
    }
    EXPECT_TRUE(sawEcho);
}

// Each search builds a table of every match: a script searching a big scene in
// a loop is stopped by its budget, within the frame, and the next script runs.
// Which limit trips first (instructions or wall time) depends on the machine.
TEST(CliEditorScriptScene, AFindEntitiesLoopOverABigSceneIsStoppedByTheScriptBudget) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    {
        std::ofstream level(ws.root / "Level.json");
        level << R"({"version": 2, "entities": [)";
        for (int i = 0; i < 2000; ++i) level << (i ? "," : "") << Entity(i + 1, "E" + std::to_string(i), i);
        level << "]}";
    }
    const std::string loop = "lua local n = 0 for i = 1, 100000 do n = n + #zorv.findEntities('') end return n";
    const std::string exec = "wait 3;editor.open Level.json;lua return #zorv.findEntities('E1');" + loop + ";lua return 6 * 7";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,640,360", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "lua return #zorv.findEntities('E1')"), "1111") << "E1, E10 to E19, E100 to E199, E1000 to E1999";
    // The call's own bound or the step's shared one, whichever the machine reaches first.
    const std::string stopped = ExecReply(log, loop);
    EXPECT_TRUE(std::regex_search(stopped, std::regex("^error: ([^ ]+:[0-9]+: )?script stopped: (it|the scripts of this step) ran past (its|their) (budget|time limit) of ")))
        << ExecTrail(log);
    EXPECT_EQ(ExecReply(log, "lua return 6 * 7"), "42");
}

}  // namespace

// Agents from a project's scene walk the scene's navigation grid in a headless
// engine run: a table of side documents and the lines each run must log.

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "CliSupport.h"

namespace zorv::test {
namespace {

using nlohmann::json;

// 10 x 10 cells of 1 m at height 0; column 5 is a wall except its last two
// rows, and column 9 of rows 0..3 is an island: column 8 of rows 0..4 and
// cell (9, 4) are missing around it.
json NavmeshDocument() {
    // The cells form one flat list of col, row, height triples, not nested arrays. Of the 100
    // cells 14 are left out (8 in column 5, 5 in column 8, and cell (9, 4)), so 86 remain. The
    // first case below expects that number in the log, so a change to the grid must change it
    // there too.
    json cells = json::array();
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col) {
            // Rows 8 and 9 stay open, so a way from cell (1, 1) to cell (6, 1) exists but has to
            // go round the end of the wall.
            if (col == 5 && row < 8) continue;
            // Cell (9, 3) would touch (8, 4) at a corner and (9, 4) along a side; with both gone
            // the island is cut off even if diagonal steps count.
            if ((col == 8 && row < 5) || (col == 9 && row == 4)) continue;
            cells.insert(cells.end(), {col, row, 0});
        }
    return {{"version", 1}, {"cell", 1.0}, {"origin", {0.0, 0.0}}, {"cols", 10}, {"rows", 10}, {"step", 0.4}, {"cells", cells}};
}

// Move To the blackboard's "goal"; then log `arrived` once, or, when no path
// exists, log `stuck` once.
std::string WalkTree(const std::string& arrived, const std::string& stuck) {
    // Node 1 links to two branches, 2 and 6. Branch 2 holds the move, the message and a wait;
    // branch 6 holds only a message and a wait, for when the move fails. The wait of 1000 keeps
    // the tree busy after its message: a tree that started over would log again and break the
    // count of one that logOnce asks for.
    const json doc = {
        {"type", "behaviorTree"},
        {"nodes",
         {{{"id", 1}, {"btType", 0}},
          {{"id", 2}, {"btType", 1}, {"pos", {0, 0}}},
          {{"id", 3}, {"btType", 10}, {"pos", {0, 0}}, {"params", {{"blackboardKey", "goal"}, {"speed", 20.0}, {"acceptRadius", 0.3}}}},
          {{"id", 4}, {"btType", 6}, {"pos", {1, 0}}, {"params", {{"logMessage", arrived}}}},
          {{"id", 5}, {"btType", 5}, {"pos", {2, 0}}, {"params", {{"waitDuration", 1000.0}}}},
          {{"id", 6}, {"btType", 1}, {"pos", {1, 0}}},
          {{"id", 7}, {"btType", 6}, {"pos", {0, 0}}, {"params", {{"logMessage", stuck}}}},
          {{"id", 8}, {"btType", 5}, {"pos", {1, 0}}, {"params", {{"waitDuration", 1000.0}}}}}},
        {"links", {{{"from", 1}, {"to", 2}}, {{"from", 2}, {"to", 3}}, {{"from", 2}, {"to", 4}}, {{"from", 2}, {"to", 5}},
                   {{"from", 1}, {"to", 6}}, {{"from", 6}, {"to", 7}}, {{"from", 6}, {"to", 8}}}}};
    return doc.dump();
}

// The key must be named "goal", as that is the blackboardKey WalkTree's move node asks for. The
// height is 0, the level of the grid's cells.
std::string Goal(float x, float z) {
    return json{{"keys", {{{"name", "goal"}, {"type", 3}, {"value", {x, 0.0, z}}}}}}.dump();
}

// Both file arguments are relative to the project folder: "AI/walker.zorvbt" is
// game/AI/walker.zorvbt on disk. An empty board is passed for an agent that has none.
json Agent(int id, const char* name, float x, float z, const char* tree, const char* board) {
    return {{"id", id},
            {"Name", name},
            {"Transform", {{"position", {x, 0, z}}, {"rotation", {1, 0, 0, 0}}, {"scale", {1, 1, 1}}}},
            {"AIController", {{"behaviorTree", tree}, {"blackboard", board}}}};
}

// One setup of the scene with the texts its log must hold in sequence, hold in exactly one message
// each, or not hold at all.
struct NavCase {
    const char* name;
    std::optional<json> sidecar;  // none: the scene has no side document
    std::vector<std::string> logInOrder;
    std::vector<std::string> logOnce;
    std::vector<std::string> logAbsent;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in NavCase's namespace;
// failures then show the case name instead of raw bytes.
void PrintTo(const NavCase& c, std::ostream* os) { *os << c.name; }

class CliAgentsCase : public ::testing::TestWithParam<NavCase> {};

// The scene, trees and blackboards are the same for each case; only the side document differs, so
// a different log comes from the grid alone.
TEST_P(CliAgentsCase, SceneAgentsFollowTheScenesGrid) {
    const NavCase& c = GetParam();
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path game = ws.root / "game";
    fs::create_directories(game / "Scenes");
    fs::create_directories(game / "AI");
    std::ofstream(game / "Game.zorvproj") << R"({"name": "Game", "settings": {"startupScene": "Scenes/Main.json"}})";
    // Walker's goal lies behind the wall, Stranded's lies on the island, and Broken names a tree
    // that cannot be read. The run must still exit with 0 despite Broken.
    const json scene = {{"version", 2},
                        {"entities",
                         {Agent(0, "Walker", 1.5f, 1.5f, "AI/walker.zorvbt", "AI/across.zorvbb"),
                          Agent(1, "Stranded", 1.5f, 3.5f, "AI/stranded.zorvbt", "AI/island.zorvbb"),
                          Agent(2, "Broken", 0.5f, 0.5f, "AI/broken.zorvbt", "")}}};
    std::ofstream(game / "Scenes" / "Main.json") << scene.dump();
    // With no side document the file is not created at all, which is a different input from a file
    // whose grid is refused.
    if (c.sidecar) std::ofstream(game / "Scenes" / "Main.sidecar.json") << c.sidecar->dump();
    std::ofstream(game / "AI" / "walker.zorvbt") << WalkTree("walker arrived", "walker has no path");
    std::ofstream(game / "AI" / "stranded.zorvbt") << WalkTree("stranded arrived", "stranded has no path");
    std::ofstream(game / "AI" / "broken.zorvbt") << R"({"nodes": [{"id": 1, "btType": 4, "params": {"repeatCount": "many"}}]})";
    std::ofstream(game / "AI" / "across.zorvbb") << Goal(6.5f, 1.5f);   // behind the wall at column 5
    std::ofstream(game / "AI" / "island.zorvbb") << Goal(9.5f, 1.5f);   // on the island

    // The program starts in the workspace root, so the project path is relative to it and the log
    // names the scene as 'game/Scenes/Main.json'.
    const RunResult result =
        RunProgram(program, {"--headless", "--frames=300", "--project=game/Game.zorvproj"}, ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(messages, c.logInOrder, &missing)) << "missing or out of order: " << missing;
    // A text may sit anywhere in a message, but exactly one message may contain it, so a repeated
    // line fails as well as a missing one.
    for (const std::string& once : c.logOnce)
        EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                                [&](const std::string& m) { return m.find(once) != std::string::npos; }),
                  1)
            << once;
    for (const std::string& absent : c.logAbsent) EXPECT_FALSE(ContainsAny(messages, absent)) << absent;
}

const std::string kRegistered = "[AI] AISystem registered";
const std::string kLoaded = "[App] Scene 'game/Scenes/Main.json' loaded";
const std::string kBroken =
    "[AI] Behavior tree AI/broken.zorvbt: not a behavior tree file: parameter \"repeatCount\" is not a number (node 1)";

// With the grid, Stranded must report that it has no path. Without one, or with one refused for
// the string "0" among its cells, both agents must arrive, since an empty grid blocks nobody. The
// text "has no path" covers the failure message of both trees at once. GoogleTest builds test
// names from the case names, so these must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Scenes, CliAgentsCase,
    ::testing::Values(
        NavCase{"PathsGoRoundWallsAndNotToIslands",
                json{{"version", 1}, {"navmesh", NavmeshDocument()}},
                {kRegistered, kLoaded, "[AI] Navigation mesh loaded with the scene: 86 cells"},
                {"walker arrived", "stranded has no path", kBroken},
                {"walker has no path", "stranded arrived", "is missing or not JSON"}},
        NavCase{"WithoutAGridAgentsWalkStraight",
                std::nullopt,
                {kRegistered, kLoaded},
                {"walker arrived", "stranded arrived"},
                {"has no path", "Navigation mesh"}},
        NavCase{"ARefusedGridLeavesItEmpty",
                json{{"version", 1}, {"navmesh", {{"cells", {0, "0", 0}}, {"cols", 1}, {"rows", 1}, {"cell", 1}}}},
                {kLoaded, "[AI] NavMesh document refused: \"cells\" must hold numbers only",
                 "[AI] Scene 'game/Scenes/Main.json': its navigation grid was refused; the grid stays empty"},
                {"walker arrived", "stranded arrived"},
                {"has no path"}}),
    [](const ::testing::TestParamInfo<NavCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zorv::test

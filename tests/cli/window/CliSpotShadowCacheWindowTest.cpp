// Spot shadow tiles in the running renderer: a light drawn once keeps its tile
// while it stands still, even as a new entity in the same place, and a moved
// light is drawn again. "r.shadow.spotstats" counts the redrawn tiles.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliSpotShadowCache, OnlyAChangedSpotLightIsDrawnAgain) {
    Workspace ws;
    const auto spot = [](double x) {
        return nlohmann::json::array({{{"position", {x, 3.0, 0.0}},
                                       {"direction", {0.0, -1.0, 0.0}},
                                       {"range", 10.0},
                                       {"outerConeDeg", 40.0},
                                       {"castShadows", true}}});
    };
    // Each scenario's command reads the count the frames of the scenario before it left.
    const nlohmann::json suite = {
        {"outputDir", "out"},
        {"baselineDir", "baselines"},
        {"diffDir", "diffs"},
        {"warmupFrames", 4},
        {"scenarios",
         {{{"name", "first"}, {"commands", {"r.shadow.spotstats"}}, {"spotLights", spot(0.0)}},
          {{"name", "same"}, {"commands", {"r.shadow.spotstats"}}, {"spotLights", spot(0.0)}},
          {{"name", "moved"}, {"commands", {"r.shadow.spotstats"}}, {"spotLights", spot(1.0)}},
          {{"name", "after"}, {"commands", {"r.shadow.spotstats"}}}}},
    };
    std::ofstream(ws.root / "suite.json") << suite.dump(2);
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const RunResult result = RunProgram(
        program, {"--render-test=" + (ws.root / "suite.json").string(), "--window=0,0,320,180", "--render-test-accept"},
        ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Rendering] Spot shadow atlas created (16 tiles of ",
         "[App] render-test [first]: r.shadow.spotstats -> r.shadow.spotstats: 0 tiles redrawn last frame, 0 in all",
         // One tile on the light's first frame, none on the three after it.
         "[App] render-test [same]: r.shadow.spotstats -> r.shadow.spotstats: 0 tiles redrawn last frame, 1 in all",
         // The same light again: its tile still holds it.
         "[App] render-test [moved]: r.shadow.spotstats -> r.shadow.spotstats: 0 tiles redrawn last frame, 1 in all",
         "[App] render-test [after]: r.shadow.spotstats -> r.shadow.spotstats: 0 tiles redrawn last frame, 2 in all",
         "[App] render-test summary (4 scenarios, 0 failures):"},
        &missing))
        << missing << "\n" << ExecTrail(log);
}

}  // namespace

// The test-caster commands through the running programs: a headless run (a
// world, no renderer) and a render-test run (world and renderer) take tables
// of command lines; the replies are checked whole and the captures show the
// material the commands gave the caster.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

// Pairs command lines with the replies they must give; the same table is the input of a run and
// the check of its log. RunHeadless chains a table into one command line, while RunScenarios
// writes several tables into a suite file whose captures Middle then samples. ExpectReplies walks
// the returned log against the rows that were sent. The rows act on one live world, so a reply
// depends on the rows before it, and in a suite the casters also pass from one scenario to the
// next. Moving or removing a row can change later replies.
struct Row {
    std::string line;
    std::string reply;
    bool prefix = false;  // the reply ends in a value the run chooses (a texture id)
};

// Every row's log line, exactly (or as a prefix), in the rows' order.
void ExpectReplies(const std::vector<std::string>& log, const std::string& lead, const std::vector<Row>& rows) {
    // The position is shared by all rows and only moves forward, so one log line can satisfy just
    // one row. A table that asks stat.entities several times needs that many separate lines, with
    // the counts in the same order.
    size_t at = 0;
    for (const Row& row : rows) {
        const std::string wanted = lead + row.line + " -> " + row.reply;
        bool found = false;
        while (at < log.size() && !found) {
            const std::string& line = log[at++];
            // rfind with start 0 can match only at the beginning of the line, so it works as a
            // starts-with test.
            found = row.prefix ? line.rfind(wanted, 0) == 0 : line == wanted;
        }
        // A row that isn't found has used up the log, so later rows would fail as well; the
        // assertion leaves this helper at the first one. It does not stop the calling test.
        ASSERT_TRUE(found) << "missing: " << wanted << "\n" << ExecTrail(log);
    }
}

// Semicolons separate the commands, so a row's line must not contain one. The added quit ends the
// run after the last row. The checks are EXPECTs because a gtest ASSERT needs a function that
// returns void; the log is returned even after a failure, so the caller still compares it.
std::vector<std::string> RunHeadless(Workspace& ws, const std::vector<Row>& rows) {
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    std::string exec;
    for (const Row& row : rows) exec += row.line + ";";
    const RunResult result = RunProgram(program, {"--headless", "--exec=" + exec + "quit"}, ws, ws.root);
    EXPECT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return ws.LogMessages(ws.EngineLog());
}

// One scenario per entry, its rows run as the scenario's commands; the camera
// looks down at a unit cube standing at the origin under a high sun.
struct Scenario {
    // Names the scenario in the suite, tags its log lines and forms the capture's file name, so it
    // must be unique within one suite.
    std::string name;
    std::vector<Row> rows;
};

std::vector<std::string> RunScenarios(Workspace& ws, const std::vector<Scenario>& scenarios) {
    nlohmann::json suite = {{"outputDir", "out"}, {"baselineDir", "baselines"}, {"diffDir", "diffs"},
                            {"warmupFrames", 4}, {"scenarios", nlohmann::json::array()}};
    for (const Scenario& s : scenarios) {
        // An explicit array, so that a scenario without rows gives an empty list and not a JSON
        // null.
        nlohmann::json commands = nlohmann::json::array();
        for (const Row& row : s.rows) commands.push_back(row.line);
        // From (0, 2.5, -3) the middle of a cube at (0, 0.5, 0) lies 2 down and 3 ahead; atan(2/3)
        // is about 0.59, so a pitch of 0.6 puts it near the centre of the picture, where Middle
        // reads. A caster added elsewhere could miss that pixel.
        suite["scenarios"].push_back({{"name", s.name}, {"cameraPos", {0.0, 2.5, -3.0}}, {"cameraPitch", 0.6},
                                      {"sunElevDeg", 70.0}, {"commands", commands}});
    }
    std::ofstream(ws.root / "suite.json") << suite.dump(2);
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const RunResult result = RunProgram(
        program, {"--render-test=" + (ws.root / "suite.json").string(), "--window=0,0,320,180", "--render-test-accept"},
        ws, ws.root, std::chrono::seconds(240));
    EXPECT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    return ws.LogMessages(ws.EngineLog());
}

// The middle pixel of a scenario's capture: on the cube.
std::vector<int> Middle(Workspace& ws, const std::string& scenario) {
    // A capture that cannot be loaded gives an empty vector, which is why the callers assert a
    // size of 3 before they index it.
    Image image;
    if (!LoadImage(ws.root / "out" / (scenario + ".png"), image)) return {};
    // Four bytes per pixel, row after row. In a 320 by 180 capture this is row 90, column 160:
    // pixel 90 * 320 + 160 = 28960, byte 115840.
    const unsigned char* p = &image.rgba[(size_t(image.height / 2) * image.width + image.width / 2) * 4];
    return {p[0], p[1], p[2]};
}

// A binary PPM of 2 by 2 pixels: 4 pixels of 3 bytes make the 12 bytes after the header, each 127
// of 255, a mid grey. Binary mode keeps the line ends and pixel bytes as written.
void WriteTile(const fs::path& path) {
    std::ofstream(path, std::ios::binary) << std::string("P6\n2 2\n255\n") + std::string(12, '\x7f');
}

// "r.vsm.testcaster", "r.vsm.testcaster.add" and the commands that dress the last added caster.
TEST(CliTestCasterCommands, SpawnAndDressCommandsAnswerAsDocumented) {
    {
        Workspace ws;
        // Two kinds of caster are counted here. A second r.vsm.testcaster replaces the first cube,
        // so the world holds 1 entity, while r.vsm.testcaster.add raises the total. Numbers out of
        // range are pulled in: mesh 99999 becomes 568, mesh -5 becomes 0 and a transmission of 2
        // becomes 1.00. The cube is gone before the first add, so the later 3 entities are the
        // added casters alone.
        const std::vector<Row> rows = {
            // Texture commands look for the renderer before anything else.
            {"r.vsm.testcaster.albedotex 1", "no renderer"},
            {"r.vsm.testcaster.loadtex a.png", "no renderer"},
            {"r.vsm.testcaster.mat 1 0 0", "r.vsm.testcaster.mat: no caster to set"},
            {"r.vsm.testcaster 1 2", "usage: r.vsm.testcaster <x> <y> <z> | off"},
            {"r.vsm.testcaster 1 2 3", "r.vsm.testcaster spawned at (1.00, 2.00, 3.00)"},
            {"r.vsm.testcaster 4 5 6", "r.vsm.testcaster spawned at (4.00, 5.00, 6.00)"},
            {"stat.entities", "Entities: 1  Archetypes: ", true},
            // The cube goes even when the rest of the line is refused.
            {"r.vsm.testcaster 7", "usage: r.vsm.testcaster <x> <y> <z> | off"},
            {"stat.entities", "Entities: 0  Archetypes: ", true},
            {"r.vsm.testcaster", "r.vsm.testcaster off"},
            {"r.vsm.testcaster off", "r.vsm.testcaster off"},
            {"r.vsm.testcaster.add 1 2", "usage: r.vsm.testcaster.add <x> <y> <z> [meshID=0] [s | sx sy sz] | clear"},
            {"r.vsm.testcaster.add 0 0 0 99999", "r.vsm.testcaster.add (0.00, 0.00, 0.00) mesh=568 (total casters = 1)"},
            // Text that is not a number reads as 0 (a number's leading part as that number).
            {"r.vsm.testcaster.add 1.5x abc 0 -5", "r.vsm.testcaster.add (1.50, 0.00, 0.00) mesh=0 (total casters = 2)"},
            {"r.vsm.testcaster.add 0 0 0 1 2 3", "r.vsm.testcaster.add (0.00, 0.00, 0.00) mesh=1 (total casters = 3)"},
            {"stat.entities", "Entities: 3  Archetypes: ", true},
            {"r.vsm.testcaster.mat 1 2", "usage: r.vsm.testcaster.mat <r> <g> <b> [transmission] [metallic] [roughness]"},
            {"r.vsm.testcaster.mat 0.5 0.25 1 0.5", "r.vsm.testcaster.mat baseColor=(0.50,0.25,1.00) transmission=0.50"},
            {"r.vsm.testcaster.mat 1 1 1 2 -1 0.3", "r.vsm.testcaster.mat baseColor=(1.00,1.00,1.00) transmission=1.00"},
            {"r.vsm.testcaster.emissive 1 2", "usage: r.vsm.testcaster.emissive <r> <g> <b>"},
            // Not-a-number and infinity read as 0; magnitudes stop at a million.
            {"r.vsm.testcaster.emissive nan inf 1e30", "r.vsm.testcaster.emissive (0.00, 0.00, 1000000.00)"},
            {"r.vsm.testcaster.uvtransform 1 1 0", "usage: r.vsm.testcaster.uvtransform <sU> <sV> <oU> <oV> [rotDeg]"},
            {"r.vsm.testcaster.uvtransform 2 2 0 0 90",
             "r.vsm.testcaster.uvtransform = scale(2.00, 2.00) offset(0.00, 0.00) rot 90.0 deg"},
            {"r.vsm.testcaster.triplanar", "usage: r.vsm.testcaster.triplanar <worldScale|0> [sharpness]"},
            {"r.vsm.testcaster.triplanar 0.5", "r.vsm.testcaster.triplanar = 0.50 (sharpness 0.0)"},
            {"r.vsm.testcaster.triplanar 0 -1", "r.vsm.testcaster.triplanar = 0.00 (off) (sharpness 0.0)"},
            {"r.vsm.testcaster.normaltex 1", "no renderer"},
            {"r.vsm.testcaster.add clear", "r.vsm.testcaster.add cleared (3 removed)"},
            {"stat.entities", "Entities: 0  Archetypes: ", true},
            {"r.vsm.testcaster.add", "r.vsm.testcaster.add cleared (0 removed)"},
            {"r.vsm.testcaster.triplanar 1", "r.vsm.testcaster.triplanar: no caster to set"},
        };
        ExpectReplies(RunHeadless(ws, rows), "[App] --exec: ", rows);
    }

    Workspace ws;
    // Written before the program starts, into the folder it runs in, so that the relative name
    // tile.ppm in the rows finds it.
    WriteTile(ws.root / "tile.ppm");
    // With a renderer present the texture commands get as far as the caster check, which comes
    // before the usage check: a bare loadtex reports the missing caster first. The "dressed" rows
    // end with the colour and then the emission; mat starts the material afresh, so the reverse
    // order would lose the blue glow that the capture is checked for. "reset" sends only mat to
    // that same caster.
    const std::vector<Scenario> scenarios = {
        {"dressed",
         {
             {"r.vsm.testcaster.normaltex 1", "r.vsm.testcaster.normaltex: no caster to set"},
             {"r.vsm.testcaster.loadtex", "r.vsm.testcaster.loadtex: no caster to set"},
             {"r.vsm.testcaster.add 0 0.5 0", "r.vsm.testcaster.add (0.00, 0.50, 0.00) mesh=0 (total casters = 1)"},
             {"r.vsm.testcaster.loadtex", "usage: r.vsm.testcaster.loadtex [slot] <path>"},
             {"r.vsm.testcaster.loadtex missing.png", "r.vsm.testcaster.loadtex: failed to load missing.png"},
             {"r.vsm.testcaster.loadtex orm tile.ppm", "r.vsm.testcaster.loadtex: orm <- tile.ppm (ID ", true},
             {"r.vsm.testcaster.loadtex roughness tile.ppm", "r.vsm.testcaster.loadtex: roughness <- tile.ppm (ID ", true},
             {"r.vsm.testcaster.heighttex", "usage: r.vsm.testcaster.heighttex <0|1> [scale]"},
             {"r.vsm.testcaster.heighttex 1", "r.vsm.testcaster.heighttex = domes (scale 0.20)"},
             {"r.vsm.testcaster.heighttex 0 3", "r.vsm.testcaster.heighttex = none (scale 0.00)"},
             {"r.vsm.testcaster.detailnormal 1 4 2 9", "r.vsm.testcaster.detailnormal = wavy (tiling 4.0, fade 2.0-9.0)"},
             {"r.vsm.testcaster.detailnormal 1 6 2", "r.vsm.testcaster.detailnormal = wavy (tiling 6.0, fade 0.0-0.0)"},
             // The detail maps share one tiling; the normal map puts back its own default.
             {"r.vsm.testcaster.detailalbedo 1 4", "r.vsm.testcaster.detailalbedo = checker (tiling 4.0)"},
             {"r.vsm.testcaster.detailnormal 1", "r.vsm.testcaster.detailnormal = wavy (tiling 8.0, fade 0.0-0.0)"},
             {"r.vsm.testcaster.detailnormal 0", "r.vsm.testcaster.detailnormal = none (tiling 8.0, fade 0.0-0.0)"},
             {"r.vsm.testcaster.hairgradient no", "r.vsm.testcaster.hairgradient = on"},
             {"r.vsm.testcaster.grassgradient 00", "r.vsm.testcaster.grassgradient = on"},
             {"r.vsm.testcaster.grassgradient 0", "r.vsm.testcaster.grassgradient = off"},
             {"r.vsm.testcaster.albedotex 1", "r.vsm.testcaster.albedotex = checker"},
             {"r.vsm.testcaster.albedotex 0", "r.vsm.testcaster.albedotex = none"},
             {"r.vsm.testcaster.ormtex 0", "r.vsm.testcaster.ormtex = none"},
             {"r.vsm.testcaster.mat 1 0 0", "r.vsm.testcaster.mat baseColor=(1.00,0.00,0.00) transmission=0.00"},
             {"r.vsm.testcaster.emissive 0 0 4", "r.vsm.testcaster.emissive (0.00, 0.00, 4.00)"},
         }},
        // The material starts again from the default: the emission is gone.
        {"reset", {{"r.vsm.testcaster.mat 1 0 0", "r.vsm.testcaster.mat baseColor=(1.00,0.00,0.00) transmission=0.00"}}},
        {"cleared",
         {{"r.vsm.testcaster.add clear", "r.vsm.testcaster.add cleared (1 removed)"},
          {"r.vsm.testcaster.emissive 1 1 1", "r.vsm.testcaster.emissive: no caster to set"}}},
    };
    const std::vector<std::string> log = RunScenarios(ws, scenarios);
    // The search starts at the top of the log for each scenario; the name in the lead keeps the
    // mat row that "dressed" and "reset" share from matching the other's line.
    for (const Scenario& s : scenarios) ExpectReplies(log, "[App] render-test [" + s.name + "]: ", s.rows);

    const std::vector<int> glowing = Middle(ws, "dressed"), reset = Middle(ws, "reset");
    ASSERT_EQ(glowing.size(), 3u);
    ASSERT_EQ(reset.size(), 3u);
    const auto rgb = [](const std::vector<int>& p) {
        return std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]);
    };
    // The margin of 20 keeps a nearly grey pixel from passing: 120 red against 110 blue fails,
    // since 120 is not above 130.
    EXPECT_GT(reset[0], reset[2] + 20) << "a red caster without its blue emission: " << rgb(reset);
    // The system's older lavapipe draws no per-entity emission.
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    // An unset variable gives a null pointer, which must be tested before a string is built from
    // it; with it unset the emission check runs.
    if (!device || std::string(device) != "system") {
        EXPECT_GT(glowing[2], glowing[0] + 20) << "the blue emission outshines the red: " << rgb(glowing);
    }
}

// The material commands of the last caster: colour, hair and the texture maps.
TEST(CliTestCasterCommands, MaterialCommandsChangeTheLastCaster) {
    {
        Workspace ws;
        // Hair and basecolor use no texture, so they name the missing caster even without a
        // renderer. After destroy_entity 1 the argument count is still checked first: two numbers
        // give the usage line, three give "not alive". The clear then counts 1 removed, not 2, as
        // the destroyed caster is already gone.
        const std::vector<Row> rows = {
            {"r.vsm.testcaster.hair", "r.vsm.testcaster.hair: no caster to set"},
            {"r.vsm.testcaster.basecolor", "r.vsm.testcaster.basecolor: no caster to set"},
            {"r.vsm.testcaster.emissivetex", "no renderer"},
            {"r.vsm.testcaster.detailalbedo 1", "no renderer"},
            {"r.vsm.testcaster.aotex 1", "no renderer"},
            {"r.vsm.testcaster.detailrough 1", "no renderer"},
            {"r.vsm.testcaster.layerblend 1", "no renderer"},
            {"r.vsm.testcaster.add 0 0 0", "r.vsm.testcaster.add (0.00, 0.00, 0.00) mesh=0 (total casters = 1)"},
            {"r.vsm.testcaster.add 0 1 0", "r.vsm.testcaster.add (0.00, 1.00, 0.00) mesh=0 (total casters = 2)"},
            {"r.vsm.testcaster.hair", "usage: r.vsm.testcaster.hair <exponent>"},
            {"r.vsm.testcaster.hair -3", "r.vsm.testcaster.hair = 0.0"},
            {"r.vsm.testcaster.hair 12.5", "r.vsm.testcaster.hair = 12.5"},
            {"r.vsm.testcaster.hair many", "r.vsm.testcaster.hair = 0.0"},
            {"r.vsm.testcaster.basecolor 1 2", "usage: r.vsm.testcaster.basecolor <r> <g> <b>"},
            {"r.vsm.testcaster.basecolor 0.5 0.25 1", "r.vsm.testcaster.basecolor (0.50, 0.25, 1.00)"},
            // The second caster is the world's second entity; the commands never fall back to the first.
            {"destroy_entity 1", "Entity destroyed"},
            {"r.vsm.testcaster.hair 1", "r.vsm.testcaster.hair: last caster not alive"},
            {"r.vsm.testcaster.basecolor 1 1", "usage: r.vsm.testcaster.basecolor <r> <g> <b>"},
            {"r.vsm.testcaster.basecolor 1 1 1", "r.vsm.testcaster.basecolor: last caster not alive"},
            {"r.vsm.testcaster.add clear", "r.vsm.testcaster.add cleared (1 removed)"},
        };
        ExpectReplies(RunHeadless(ws, rows), "[App] --exec: ", rows);
    }

    Workspace ws;
    // The maps, the layer blend and the hair exponent all end at none or 0, which leaves a plain
    // red cube for the capture. "detailalbedo 0 6" still reports tiling 4.0: switching the map off
    // ignores the new tiling. "blue" adds no caster and only recolours the one "red" left, so the
    // two must stay in this order.
    const std::vector<Scenario> scenarios = {
        {"red",
         {
             {"r.vsm.testcaster.aotex 1", "r.vsm.testcaster.aotex: no caster to set"},
             {"r.vsm.testcaster.layerblend", "r.vsm.testcaster.layerblend: no caster to set"},
             {"r.vsm.testcaster.add 0 0.5 0", "r.vsm.testcaster.add (0.00, 0.50, 0.00) mesh=0 (total casters = 1)"},
             {"r.vsm.testcaster.emissivetex", "usage: r.vsm.testcaster.emissivetex <0|1>"},
             {"r.vsm.testcaster.emissivetex 1", "r.vsm.testcaster.emissivetex = checker"},
             {"r.vsm.testcaster.emissivetex 0", "r.vsm.testcaster.emissivetex = none"},
             // Only the exact text "0" switches a map off.
             {"r.vsm.testcaster.aotex 00", "r.vsm.testcaster.aotex = checker"},
             {"r.vsm.testcaster.aotex off", "r.vsm.testcaster.aotex = checker"},
             {"r.vsm.testcaster.aotex 0", "r.vsm.testcaster.aotex = none"},
             {"r.vsm.testcaster.detailrough", "usage: r.vsm.testcaster.detailrough <0|1>"},
             {"r.vsm.testcaster.detailrough 1", "r.vsm.testcaster.detailrough = checker"},
             {"r.vsm.testcaster.detailrough 0", "r.vsm.testcaster.detailrough = none"},
             {"r.vsm.testcaster.detailalbedo", "usage: r.vsm.testcaster.detailalbedo <0|1> [tiling]"},
             {"r.vsm.testcaster.detailalbedo 1 4", "r.vsm.testcaster.detailalbedo = checker (tiling 4.0)"},
             {"r.vsm.testcaster.detailalbedo 0 6", "r.vsm.testcaster.detailalbedo = none (tiling 4.0)"},
             {"r.vsm.testcaster.layerblend", "usage: r.vsm.testcaster.layerblend <amount|0>"},
             {"r.vsm.testcaster.layerblend 0.5", "r.vsm.testcaster.layerblend = 0.50"},
             {"r.vsm.testcaster.layerblend -2", "r.vsm.testcaster.layerblend = 0.00"},
             {"r.vsm.testcaster.hair 4", "r.vsm.testcaster.hair = 4.0"},
             {"r.vsm.testcaster.hair 0", "r.vsm.testcaster.hair = 0.0"},
             {"r.vsm.testcaster.basecolor 1 0 0", "r.vsm.testcaster.basecolor (1.00, 0.00, 0.00)"},
         }},
        {"blue", {{"r.vsm.testcaster.basecolor 0 0 1", "r.vsm.testcaster.basecolor (0.00, 0.00, 1.00)"}}},
    };
    const std::vector<std::string> log = RunScenarios(ws, scenarios);
    for (const Scenario& s : scenarios) ExpectReplies(log, "[App] render-test [" + s.name + "]: ", s.rows);

    const std::vector<int> red = Middle(ws, "red"), blue = Middle(ws, "blue");
    ASSERT_EQ(red.size(), 3u);
    ASSERT_EQ(blue.size(), 3u);
    // Red must lead blue here and trail it in the next check, so a caster stuck on one colour
    // fails one of the two.
    EXPECT_GT(red[0], red[2] + 20) << "the caster is red: " << red[0] << " " << red[1] << " " << red[2];
    EXPECT_GT(blue[2], blue[0] + 20) << "the same caster turned blue: " << blue[0] << " " << blue[1] << " " << blue[2];
}

}  // namespace

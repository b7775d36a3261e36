// The virtual shadow map commands typed into a running engine: the replies,
// the clamps on the residency limits, and what the device makes of them (a
// sparse atlas whose pages are rebound when a limit drops, or an atlas bound
// whole whose replies say the limits do nothing); a mobile tier keeps a
// placeholder and refuses to switch the virtual map on.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

TEST(CliVirtualShadows, CommandsReplyClampAndRebindOnSparseDevices) {
    Workspace ws;
    for (const char* name : {"DISPLAY", "XAUTHORITY", "VK_DRIVER_FILES", "VK_ICD_FILENAMES"}) {
        if (const char* value = std::getenv(name)) ws.extraEnv[name] = value;
    }
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const RunResult result = RunProgram(
        program,
        {"--window=0,0,160,120", "--frames=40",
         "--exec=r.vsm;r.vsm 1;r.vsm off;r.vsm.debug;r.vsm.debug 1;r.vsm.debug 0;r.vsm.stats 1;wait 2;"
         "r.vsm.sparse.maxtiles;r.vsm.sparse.maxtiles 0;r.vsm.sparse.maxtiles 9;r.vsm.sparse.maxtiles x;"
         "r.vsm.sparse.maxtiles 1;wait 2;r.vsm.sparse.maxdist;r.vsm.sparse.maxdist 0.2;r.vsm.sparse.maxdist abc;"
         "r.vsm.sparse.maxdist 60;r.vsm.sparse.maxtiles 4;wait 2;r.vsm.sparse.maxpages -3;wait 2;"
         "r.vsm.sparse.maxpages 999;r.vsm.sparse.maxpages x;r.vsm.stats 0;r.vsm 0;quit"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const bool sparse = ContainsAny(log, "[Rendering] VSM atlas ready (4096x4096 D32_SFLOAT, sparse residency, all 4 tiles bound)");
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    if (device && std::string(device) == "system") {
        EXPECT_FALSE(sparse) << "the system device has no sparse residency";
    } else {
        EXPECT_TRUE(sparse) << "the rich device binds the atlas page by page";
    }
    const std::string whole = sparse ? "" : " (sparse residency not available: atlas bound whole, limits inactive)";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: r.vsm -> r.vsm = 0", "[App] --exec: r.vsm 1 -> r.vsm = 1",
         // Only the text "0" switches off.
         "[App] --exec: r.vsm off -> r.vsm = 1", "[App] --exec: r.vsm.debug -> r.vsm.debug = 0",
         "[App] --exec: r.vsm.debug 1 -> r.vsm.debug = 1", "[App] --exec: r.vsm.debug 0 -> r.vsm.debug = 0",
         "[App] --exec: r.vsm.stats 1 -> r.vsm.stats = 1",
         "[Rendering] VSM cull tile0 ",
         "[App] --exec: r.vsm.sparse.maxtiles -> r.vsm.sparse.maxtiles = 4" + whole,
         "[App] --exec: r.vsm.sparse.maxtiles 0 -> r.vsm.sparse.maxtiles = 1" + whole,
         "[App] --exec: r.vsm.sparse.maxtiles 9 -> r.vsm.sparse.maxtiles = 4" + whole,
         "[App] --exec: r.vsm.sparse.maxtiles x -> usage: r.vsm.sparse.maxtiles <1..4>",
         "[App] --exec: r.vsm.sparse.maxtiles 1 -> r.vsm.sparse.maxtiles = 1" + whole,
         "[App] --exec: r.vsm.sparse.maxdist -> r.vsm.sparse.maxdist = 1000.0 m" + whole,
         "[App] --exec: r.vsm.sparse.maxdist 0.2 -> r.vsm.sparse.maxdist = 1.0 m" + whole,
         // Text without a number reads 0, raised to the floor.
         "[App] --exec: r.vsm.sparse.maxdist abc -> r.vsm.sparse.maxdist = 1.0 m" + whole,
         "[App] --exec: r.vsm.sparse.maxdist 60 -> r.vsm.sparse.maxdist = 60.0 m" + whole,
         "[App] --exec: r.vsm.sparse.maxpages -3 -> r.vsm.sparse.maxpages = 0" + whole,
         "[App] --exec: r.vsm.sparse.maxpages 999 -> r.vsm.sparse.maxpages = 256" + whole,
         "[App] --exec: r.vsm.sparse.maxpages x -> usage: r.vsm.sparse.maxpages <count>",
         "[App] --exec: r.vsm.stats 0 -> r.vsm.stats = 0", "[App] --exec: r.vsm 0 -> r.vsm = 0"},
        &missing))
        << "missing or out of order: " << missing;
    if (sparse) {
        // Max tiles 1 keeps tile 0; max distance 60 with four tiles keeps three; no pages keeps none.
        EXPECT_TRUE(ContainsInOrder(log,
                                    {"[Rendering] Sparse VSM: granularity ",
                                     "[Rendering] VSM residency rebind: bound=256/1024 pages (16 MB resident, max 256 "
                                     "pages/tile, max 1 tiles, max dist 1000.0 m)",
                                     "[Rendering] VSM residency rebind: bound=768/1024 pages (48 MB resident, max 256 "
                                     "pages/tile, max 4 tiles, max dist 60.0 m)",
                                     "[Rendering] VSM residency rebind: bound=0/1024 pages (0 MB resident, max 0 "
                                     "pages/tile, max 4 tiles, max dist 60.0 m)"},
                                    &missing))
            << missing;
    } else {
        EXPECT_FALSE(ContainsAny(log, "VSM residency rebind"));
    }
}

TEST(CliVirtualShadows, MobileTierKeepsAPlaceholderAndRefusesToSwitchOn) {
    Workspace ws;
    for (const char* name : {"DISPLAY", "XAUTHORITY", "VK_DRIVER_FILES", "VK_ICD_FILENAMES"}) {
        if (const char* value = std::getenv(name)) ws.extraEnv[name] = value;
    }
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const RunResult result =
        RunProgram(program,
                   {"--window=0,0,160,120", "--frames=10", "--mobile-tier=low",
                    "--exec=r.vsm 1;r.vsm yes;r.vsm;r.vsm 0;quit"},
                   ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Rendering] VSM atlas ready (16x16 D32_SFLOAT, placeholder: no VSM on this tier)",
         "[App] --exec: r.vsm 1 -> r.vsm unavailable: this mobile tier allocates no VSM atlas (cascade shadows only)",
         "[App] --exec: r.vsm yes -> r.vsm unavailable: this mobile tier allocates no VSM atlas (cascade shadows only)",
         "[App] --exec: r.vsm -> r.vsm = 0", "[App] --exec: r.vsm 0 -> r.vsm = 0"},
        &missing))
        << "missing or out of order: " << missing;
    EXPECT_FALSE(ContainsAny(log, "Sparse VSM: granularity"));
}

}  // namespace

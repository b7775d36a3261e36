// The virtual shadow map commands typed into a running engine: the replies,
// the clamps on the residency limits, and what the device makes of them (a
// sparse atlas whose bound pages follow the view's requests within the
// limits, or an atlas bound whole whose replies say the limits do nothing);
// the stats' page lines; a mobile tier keeps a placeholder and refuses to
// switch the virtual map on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// "VSM pages tile0 r/d tile1 r/d tile2 r/d tile3 r/d (requested/drawn), n evicted[, note]"
struct PagesLine {
    std::string text;
    uint32_t requested[4]{};
    uint32_t drawn[4]{};
    bool waiting = false;  // no requests read back yet
    bool whole = false;    // the atlas is bound whole
};

std::vector<PagesLine> PagesLines(const std::vector<std::string>& log) {
    std::vector<PagesLine> out;
    for (const std::string& line : log) {
        const size_t at = line.find("[Rendering] VSM pages tile0 ");
        if (at == std::string::npos) continue;
        PagesLine p;
        p.text = line;
        if (std::sscanf(line.c_str() + at, "[Rendering] VSM pages tile0 %u/%u tile1 %u/%u tile2 %u/%u tile3 %u/%u",
                        &p.requested[0], &p.drawn[0], &p.requested[1], &p.drawn[1], &p.requested[2], &p.drawn[2],
                        &p.requested[3], &p.drawn[3]) != 8) {
            ADD_FAILURE() << "unreadable page line: " << line;
            continue;
        }
        p.waiting = line.find(", no requests yet: every wanted page kept") != std::string::npos;
        p.whole = line.find(", atlas bound whole") != std::string::npos;
        out.push_back(p);
    }
    return out;
}

// "VSM residency rebind: bound=n/1024 pages (m MB resident, <tail>)"
struct Rebind {
    uint32_t bound = 0;
    std::string tail;
};

std::vector<Rebind> Rebinds(const std::vector<std::string>& log) {
    std::vector<Rebind> out;
    const std::string key = "[Rendering] VSM residency rebind: bound=";
    for (const std::string& line : log) {
        const size_t at = line.find(key);
        if (at == std::string::npos) continue;
        Rebind r;
        r.bound = uint32_t(std::stoul(line.substr(at + key.size())));
        const size_t open = line.find(" MB resident, ", at);
        if (open == std::string::npos || line.back() != ')') continue;
        r.tail = line.substr(open + 14, line.size() - open - 15);
        out.push_back(r);
    }
    return out;
}

TEST(CliVirtualShadows, CommandsReplyClampAndRebindOnSparseDevices) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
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
         // Text that is not a number is refused and changes nothing.
         "[App] --exec: r.vsm.sparse.maxdist abc -> r.vsm.sparse.maxdist: meters 'abc' is not a number",
         "[App] --exec: r.vsm.sparse.maxdist 60 -> r.vsm.sparse.maxdist = 60.0 m" + whole,
         "[App] --exec: r.vsm.sparse.maxpages -3 -> r.vsm.sparse.maxpages = 0" + whole,
         "[App] --exec: r.vsm.sparse.maxpages 999 -> r.vsm.sparse.maxpages = 256" + whole,
         "[App] --exec: r.vsm.sparse.maxpages x -> usage: r.vsm.sparse.maxpages <count>",
         "[App] --exec: r.vsm.stats 0 -> r.vsm.stats = 0", "[App] --exec: r.vsm 0 -> r.vsm = 0"},
        &missing))
        << "missing or out of order: " << missing;
    // The stats' page line: before the first requests arrive every wanted page
    // is kept; afterwards each tile reports the pages its visible pixels asked
    // for and the pages it drew (only bound ones on a sparse atlas).
    const std::vector<PagesLine> pagesLines = PagesLines(log);
    ASSERT_GE(pagesLines.size(), 4u);
    EXPECT_TRUE(pagesLines.front().waiting) << "the first frame has no requests yet";
    const auto known = std::find_if(pagesLines.begin(), pagesLines.end(), [](const PagesLine& l) { return !l.waiting; });
    ASSERT_NE(known, pagesLines.end()) << "no frame ever read requests back";
    EXPECT_GT(known->requested[0], 0u) << "the ground in view asks for level-0 pages";
    EXPECT_EQ(known->whole, !sparse);
    if (sparse) {
        // Level 0 draws the pages its pixels asked for, not its whole tile.
        EXPECT_EQ(known->drawn[0], known->requested[0]) << known->text;
        EXPECT_LT(known->drawn[0], 256u) << known->text;
    }
    for (auto line = known; line != pagesLines.end(); ++line) {
        for (uint32_t t = 0; t < 4; ++t) {
            if (!sparse) EXPECT_EQ(line->drawn[t], 256u) << "the whole atlas draws every page: " << line->text;
        }
    }
    if (sparse) {
        // The view's requests narrow the bound pages well below the 1024 the limits allow.
        const std::vector<Rebind> rebinds = Rebinds(log);
        const auto firstNarrowed = std::find_if(rebinds.begin(), rebinds.end(), [](const Rebind& r) {
            return r.tail == "max 256 pages/tile, max 4 tiles, max dist 1000.0 m" && r.bound < 1024;
        });
        ASSERT_NE(firstNarrowed, rebinds.end()) << "the atlas never left its full residency";
        EXPECT_GT(firstNarrowed->bound, 0u);
        // Max tiles 1 keeps tile 0's requested pages; max distance 60 with four tiles
        // keeps those of three tiles; no pages keeps none.
        auto bounded = [&](const std::string& tail, uint32_t cap) {
            bool seen = false;
            for (const Rebind& r : rebinds) {
                if (r.tail != tail) continue;
                seen = true;
                EXPECT_LE(r.bound, cap) << tail;
            }
            return seen;
        };
        EXPECT_TRUE(bounded("max 256 pages/tile, max 1 tiles, max dist 1000.0 m", 256));
        EXPECT_TRUE(bounded("max 256 pages/tile, max 4 tiles, max dist 60.0 m", 768));
        EXPECT_TRUE(ContainsAny(log, "[Rendering] VSM residency rebind: bound=0/1024 pages (0 MB resident, max 0 "
                                     "pages/tile, max 4 tiles, max dist 60.0 m)"));
        // While max tiles is 1 tiles 1 to 3 draw nothing.
        const auto one = std::find_if(log.begin(), log.end(), [](const std::string& l) {
            return l.find("--exec: r.vsm.sparse.maxtiles 1 ->") != std::string::npos;
        });
        ASSERT_NE(one, log.end());
        const std::vector<PagesLine> afterOne = PagesLines(std::vector<std::string>(one, log.end()));
        ASSERT_FALSE(afterOne.empty());
        EXPECT_GT(afterOne.front().drawn[0], 0u) << afterOne.front().text;
        EXPECT_EQ(afterOne.front().drawn[1] + afterOne.front().drawn[2] + afterOne.front().drawn[3], 0u)
            << afterOne.front().text;
    } else {
        EXPECT_FALSE(ContainsAny(log, "VSM residency rebind"));
    }
}

TEST(CliVirtualShadows, MobileTierKeepsAPlaceholderAndRefusesToSwitchOn) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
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

/*
 * Turns lists of arguments into engine options through the real command line parser and checks the
 * result, without starting an engine. The checked options have two levels: the outer optional says
 * that the option was given, and the inner value is set only if its text passed the check, so a
 * bad value can be told from a missing one. Numbers out of range are handled in two ways. Worker
 * count, tick rate and shutdown grace refuse them, while the frame cap and the stats interval move
 * them to a limit or a default.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine/EngineOptions.h"
#include "core/CommandLine.h"

namespace {

using namespace zorv::app;

// Parse takes its input as main does, so the program name goes in front first. The pointers borrow
// from the strings in args, so args must not change once they are collected: a later insert could
// move the strings and leave the pointers dangling.
EngineOptions Read(std::vector<std::string> args) {
    args.insert(args.begin(), "ZorvEngine");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    zorv::core::CommandLine commandLine;
    commandLine.Parse(static_cast<int>(argv.size()), argv.data());
    return ReadEngineOptions(commandLine);
}

TEST(EngineOptions, RunModeFlags) {
    // Server mode overrules listen and brings headless with it, whatever else is passed.
    EngineOptions o = Read({"--server", "--listen"});
    EXPECT_TRUE(o.server);
    EXPECT_TRUE(o.headless) << "a server is headless";
    EXPECT_FALSE(o.listen) << "listen only without server";
    EXPECT_FALSE(o.systemFont);
    o = Read({"--listen", "-game", "--render-test=", "--render-test-accept", "--apple-caps", "--system-font"});
    EXPECT_TRUE(o.listen);
    EXPECT_TRUE(o.game);
    EXPECT_FALSE(o.headless);
    // "--render-test=" counts as given with an empty text, while the bare "--render-test" further
    // down leaves the option unset. ASSERT guards the dereference that follows.
    ASSERT_TRUE(o.renderTest.has_value());
    EXPECT_EQ(*o.renderTest, "");
    EXPECT_TRUE(o.renderTestAccept);
    EXPECT_TRUE(o.appleCaps);
    EXPECT_TRUE(o.systemFont);
    o = Read({"--render-test", "--cook"});
    EXPECT_FALSE(o.renderTest.has_value()) << "a flag is not the option";
    EXPECT_FALSE(o.cook.has_value());
}

// The crowd size is the game's to read: the text is kept as given, an empty one too.
TEST(EngineOptions, PedsKeepsItsText) {
    EXPECT_FALSE(Read({}).peds.has_value());
    EXPECT_FALSE(Read({"--peds"}).peds.has_value()) << "a flag is not the option";
    EXPECT_EQ(Read({"--peds=37abc"}).peds, "37abc");
    EXPECT_EQ(Read({"--peds="}).peds, "");
}

TEST(EngineOptions, CheckedNumbersKeepTheirText) {
    struct Case {
        std::string arg;
        bool valid;
    };
    // Whole numbers from 1 to 64 pass, both ends included. "3x" is refused as a whole, not read as
    // 3.
    for (const Case& c : std::vector<Case>{{"1", true}, {"64", true}, {"0", false}, {"65", false}, {"3x", false}}) {
        const EngineOptions o = Read({"--workers=" + c.arg});
        ASSERT_TRUE(o.workers.has_value());
        EXPECT_EQ(o.workers->text, c.arg);
        EXPECT_EQ(o.workers->value.has_value(), c.valid) << c.arg;
    }
    // The range is 1 to 240. "1e309" is too large for a double, and a leading blank is enough to
    // refuse " 30".
    for (const Case& c : std::vector<Case>{{"1", true}, {"240", true}, {"0", false}, {"241", false}, {"30hz", false},
                                           {"1e309", false}, {" 30", false}}) {
        const EngineOptions o = Read({"--tickrate=" + c.arg});
        ASSERT_TRUE(o.tickRate.has_value());
        EXPECT_EQ(o.tickRate->value.has_value(), c.valid) << c.arg;
    }
    // The range is 0.5 to 600, fractions allowed. An empty text still counts as given, but has no
    // value.
    for (const Case& c : std::vector<Case>{{"0.5", true}, {"600", true}, {"2.5", true}, {"0.4", false}, {"601", false},
                                           {"nan", false}, {"5s", false}, {"", false}}) {
        const EngineOptions o = Read({"--shutdown-grace=" + c.arg});
        ASSERT_TRUE(o.shutdownGrace.has_value());
        EXPECT_EQ(o.shutdownGrace->value.has_value(), c.valid) << c.arg;
    }
    EngineOptions o = Read({"--window=10,20,160,120"});
    ASSERT_TRUE(o.window && o.window->value);
    EXPECT_EQ(o.window->value->x, 10);
    EXPECT_EQ(o.window->value->height, 120);
    // Each entry spoils the good window in one way: a width one below the accepted 160, trailing
    // text, too few or too many fields, an exponent, an empty field, a blank.
    for (const char* bad : {"10,20,159,120", "10,20,160,120x", "10,20,160", "10,20,160,120,5", "1e3,20,160,120",
                            "10,,160,120", "10, 20,160,120"}) {
        o = Read({std::string("--window=") + bad});
        ASSERT_TRUE(o.window.has_value());
        EXPECT_FALSE(o.window->value.has_value()) << bad;
    }
    EXPECT_FALSE(Read({}).workers.has_value());
}

TEST(EngineOptions, FrameCapStatsAndFrames) {
    // A positive cap is held to 5 through 1000, but a negative one becomes 0 and is not raised to
    // 5.
    EXPECT_EQ(Read({"--max-fps=2"}).maxFps->value, 5.0);
    EXPECT_EQ(Read({"--max-fps=5000"}).maxFps->value, 1000.0);
    EXPECT_EQ(Read({"--max-fps=-3"}).maxFps->value, 0.0);
    EXPECT_FALSE(Read({"--max-fps"}).maxFps.has_value());
    // The bare flag means 5 seconds. An interval that is too short is raised to 0.5, while a
    // negative one falls back to 5.
    EXPECT_EQ(Read({"--frame-stats"}).frameStatsSeconds->value, 5.0);
    EXPECT_EQ(Read({"--frame-stats=0.1"}).frameStatsSeconds->value, 0.5);
    EXPECT_EQ(Read({"--frame-stats=-1"}).frameStatsSeconds->value, 5.0);
    // Not numbers: the text is kept for the warning and no value is taken from it.
    for (const char* bad : {"abc", "60fps", "nan", "inf", "1e309", ""}) {
        const EngineOptions o = Read({std::string("--max-fps=") + bad, std::string("--frame-stats=") + bad});
        ASSERT_TRUE(o.maxFps && o.frameStatsSeconds) << bad;
        EXPECT_EQ(o.maxFps->text, bad);
        EXPECT_FALSE(o.maxFps->value) << bad;
        EXPECT_FALSE(o.frameStatsSeconds->value) << bad;
    }
    EngineOptions o = Read({"--frames=12abc"});
    EXPECT_EQ(o.frameLimit, 0u);
    EXPECT_EQ(*o.framesText, "12abc");
    EXPECT_FALSE(o.framesFlag);
    EXPECT_EQ(Read({"--frames=12"}).frameLimit, 12u);
    // A limit of 0 is the answer for whatever is not a positive whole number, including twenty
    // nines, which do not fit in 64 bits.
    for (const char* bad : {"--frames=0", "--frames=-1", "--frames=", "--frames=99999999999999999999", "--frames= 3"}) {
        EXPECT_EQ(Read({bad}).frameLimit, 0u) << bad;
    }
    o = Read({"--frames"});
    EXPECT_TRUE(o.framesFlag);
    EXPECT_EQ(o.frameLimit, 0u);
}

}  // namespace

// The probe volume's console commands: replies, bounds, and when r.ddgi moves the GI input.

#include <gtest/gtest.h>

#include <string>

#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/DDGICommands.h"

namespace zorv::rhi {
namespace {

// Each test gets a fresh fixture, so settings start from their defaults and the count from zero,
// whatever ran before.
class DDGICommandsTest : public ::testing::Test {
protected:
    // The callback counts how often the commands ask for the GI input to be rebound. It captures
    // this fixture, so it must not outlive it.
    void SetUp() override { detail::RegisterDDGICommands(settings, [this] { ++rebinds; }); }
    // The console is a single shared instance. Without this step it would keep commands that refer
    // to a destroyed fixture.
    void TearDown() override { detail::UnregisterDDGICommands(); }
    std::string Run(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }

    RendererSettings settings;
    int rebinds = 0;
};

// Numbers out of range are clamped and stored, while text that isn't wholly a finite number gets
// the usage line and changes nothing. An origin with only two numbers just reports the current
// value. Spacing fills missing axes from the first number, so "3 1" becomes 3 1 3, and it raises
// each axis to at least 0.01.
TEST_F(DDGICommandsTest, RepliesInTurnShowWhatEachLineStored) {
    struct Case {
        const char* line;
        const char* reply;
    };
    // One session: each line starts from what the lines before it left.
    const Case cases[] = {
        {"r.ddgi", "r.ddgi = 0"},
        {"r.ddgi off", "r.ddgi = 1"},  // only the text "0" switches off
        {"r.ddgi 0", "r.ddgi = 0"},
        {"r.ddgi.blend", "r.ddgi.blend = 0.300000"},
        {"r.ddgi.blend 2", "r.ddgi.blend = 1.000000"},
        {"r.ddgi.blend -1", "r.ddgi.blend = 0.000000"},
        {"r.ddgi.blend abc", "usage: r.ddgi.blend <0..1>"},
        {"r.ddgi.blend 0.25xyz", "usage: r.ddgi.blend <0..1>"},
        {"r.ddgi.blend 0.25", "r.ddgi.blend = 0.250000"},
        {"r.ddgi.origin", "r.ddgi.origin = -9.000000 0.500000 -9.000000"},
        {"r.ddgi.origin 1 2", "r.ddgi.origin = -9.000000 0.500000 -9.000000"},
        {"r.ddgi.origin 1 2 3", "r.ddgi.origin = 1.000000 2.000000 3.000000"},
        {"r.ddgi.origin 4 x 6", "usage: r.ddgi.origin <x> <y> <z>"},
        {"r.ddgi.origin 4 inf 6", "usage: r.ddgi.origin <x> <y> <z>"},
        {"r.ddgi.origin", "r.ddgi.origin = 1.000000 2.000000 3.000000"},
        {"r.ddgi.spacing", "r.ddgi.spacing = 2.571429 1.333333 2.571429"},
        {"r.ddgi.spacing 3 1", "r.ddgi.spacing = 3.000000 1.000000 3.000000"},
        {"r.ddgi.spacing 2", "r.ddgi.spacing = 2.000000 2.000000 2.000000"},
        {"r.ddgi.spacing 0 -4 0.5", "r.ddgi.spacing = 0.010000 0.010000 0.500000"},
        {"r.ddgi.spacing 1 nope", "usage: r.ddgi.spacing <s>|<x> <y> <z>"},
        {"r.ddgi.spacing nan", "usage: r.ddgi.spacing <s>|<x> <y> <z>"},
        {"r.ddgi.spacing", "r.ddgi.spacing = 0.010000 0.010000 0.500000"},
        {"r.ddgi.relocate", "r.ddgi.relocate = 1"},
        {"r.ddgi.relocate 0", "r.ddgi.relocate = 0"},
        {"r.ddgi.glossy", "r.ddgi.glossy = 0"},
        {"r.ddgi.glossy 1 0", "r.ddgi.glossy = 1"},
    };
    // The order of the rows is part of the test: the later bare queries show that the refused
    // lines before them stored nothing.
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.reply) << c.line;
    // Reads the settings directly, since a reply alone would not prove that the value was stored.
    EXPECT_FALSE(settings.ddgiRelocate);
    EXPECT_TRUE(settings.ddgiGlossy);
    EXPECT_EQ(settings.ddgiOrigin, glm::vec3(1.0f, 2.0f, 3.0f));
}

// The callback follows a change of the stored value, not the command: 0 to 1 and 1 to 0 fire it
// once each, while a repeated 1 and a bare query do not.
TEST_F(DDGICommandsTest, OnlyAChangeOfTheSwitchMovesTheGIInput) {
    EXPECT_EQ(Run("r.ddgi 1"), "r.ddgi = 1");
    EXPECT_EQ(rebinds, 1);
    EXPECT_EQ(Run("r.ddgi 1"), "r.ddgi = 1");
    EXPECT_EQ(Run("r.ddgi"), "r.ddgi = 1");
    EXPECT_EQ(rebinds, 1);
    EXPECT_EQ(Run("r.ddgi 0"), "r.ddgi = 0");
    EXPECT_EQ(rebinds, 2);
    // The other commands never move it.
    Run("r.ddgi.blend 0.5");
    // Starts from 0, so this is a real change of a setting and still must not fire the callback.
    Run("r.ddgi.glossy 1");
    Run("r.ddgi.origin 0 0 0");
    EXPECT_EQ(rebinds, 2);
}

}  // namespace
}  // namespace zorv::rhi

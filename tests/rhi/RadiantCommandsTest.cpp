// The Radiant console commands: replies, the boolean convention, and the
// clamps of the tuning values (atof: text without a number reads as 0).

#include <gtest/gtest.h>

#include <string>

#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/RadiantCommands.h"

namespace zorv::rhi {
namespace {

// The console is one shared instance, while settings belongs to a single test. The commands write
// into settings, so they have to be removed before the fixture goes away.
class RadiantCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { detail::RegisterRadiantCommands(settings); }
    void TearDown() override { detail::UnregisterRadiantCommands(); }
    // Returns the reply text of the command, which the tests compare in full.
    std::string Run(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }

    RendererSettings settings;
};

// The order of the rows matters, because a line without an argument reports what an earlier row
// stored. Inserting or moving a row can change the replies expected after it.
TEST_F(RadiantCommandsTest, RepliesInTurnShowWhatEachLineStored) {
    struct Case {
        const char* line;
        const char* reply;
    };
    // One session: each line starts from what the lines before it left.
    const Case cases[] = {
        {"r.radiant.global", "r.radiant.global = 1"},
        {"r.radiant.global off", "r.radiant.global = 1"},  // only the text "0" switches off
        {"r.radiant.global 0", "r.radiant.global = 0"},
        {"r.radiant.global 00", "r.radiant.global = 1"},
        {"r.radiant.probes 0 1", "r.radiant.probes = 0"},  // only the first argument counts
        {"r.radiant.probe.temporal", "r.radiant.probe.temporal = 1"},
        {"r.radiant.probe.alpha", "r.radiant.probe.alpha = 0.100"},
        {"r.radiant.probe.alpha 2", "r.radiant.probe.alpha = 1.000"},
        {"r.radiant.probe.alpha -1", "r.radiant.probe.alpha = 0.000"},
        // Not a number, nor NaN: refused, the value kept.
        {"r.radiant.probe.alpha 0.25xyz", "r.radiant.probe.alpha: value '0.25xyz' is not a number"},
        {"r.radiant.probe.alpha abc", "r.radiant.probe.alpha: value 'abc' is not a number"},
        {"r.radiant.probe.alpha nan", "r.radiant.probe.alpha: value 'nan' is not a number"},
        {"r.radiant.probe.alpha", "r.radiant.probe.alpha = 0.000"},
        {"r.radiant.indirect", "r.radiant.indirect = 0"},
        {"r.radiant.indirect 1", "r.radiant.indirect = 1"},
        {"r.radiant.surfacecache.enabled 0", "r.radiant.surfacecache.enabled = 0"},
        {"r.radiant.indirect.intensity", "r.radiant.indirect.intensity = 1.000"},
        {"r.radiant.indirect.intensity -3", "r.radiant.indirect.intensity = 0.000"},
        {"r.radiant.indirect.intensity inf", "r.radiant.indirect.intensity: value 'inf' is not a number"},
        {"r.radiant.indirect.intensity 2.5", "r.radiant.indirect.intensity = 2.500"},
        {"r.radiant.upsample", "r.radiant.upsample = 1"},
        {"r.radiant.upsample.sigma", "r.radiant.upsample.sigma = 1.000 m"},
        {"r.radiant.upsample.sigma 0", "r.radiant.upsample.sigma = 0.001 m"},
        {"r.radiant.upsample.sigma 0.5", "r.radiant.upsample.sigma = 0.500 m"},
    };
    // The line is printed with a failure, since a wrong value stored by one row can also break
    // later ones.
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.reply) << c.line;
    // The replies alone would not prove that the settings changed, so the fields are checked too.
    // The global switch ends up on because "00" is not the text "0".
    EXPECT_TRUE(settings.radiantGlobalSDFEnabled);
    EXPECT_FALSE(settings.radiantProbesEnabled);
    EXPECT_TRUE(settings.radiantIndirectEnabled);
    EXPECT_FALSE(settings.radiantSurfaceCacheEnabled);
    // The -1 was raised to 0, and the three refused lines after it left that value alone.
    EXPECT_FLOAT_EQ(settings.radiantProbeAlpha, 0.0f);
    EXPECT_FLOAT_EQ(settings.radiantIndirectIntensity, 2.5f);
    // The lower limit of 0.001 applied only to the row that asked for 0; the 0.5 after it is
    // stored unchanged.
    EXPECT_FLOAT_EQ(settings.radiantUpsampleSigma, 0.5f);
}

TEST_F(RadiantCommandsTest, DefaultsLeaveTheLightingOnTheHarmonics) {
    // A separate object, so these checks do not depend on the settings the commands are bound to.
    const RendererSettings defaults;
    EXPECT_FALSE(defaults.radiantIndirectEnabled);
    EXPECT_TRUE(defaults.radiantGlobalSDFEnabled && defaults.radiantProbesEnabled && defaults.radiantUpsampleEnabled);
    EXPECT_TRUE(defaults.radiantProbeTemporal && defaults.radiantSurfaceCacheEnabled);
    // Unregistering removes every command, so a second renderer can register them again.
    detail::UnregisterRadiantCommands();
    // The longest of the upsample names is looked up, which a removal of r.radiant.upsample alone
    // would leave behind.
    EXPECT_FALSE(core::ConsoleSystem::Instance().HasCommand("r.radiant.upsample.sigma"));
    detail::RegisterRadiantCommands(settings);
    // The reply shows that the command works again and that the round trip left the stored sigma
    // at its default.
    EXPECT_EQ(Run("r.radiant.upsample.sigma"), "r.radiant.upsample.sigma = 1.000 m");
}

TEST_F(RadiantCommandsTest, RefreshQueuesABakeWhateverItsArguments) {
    // Unlike with the switches, a 0 here does not mean off: the command ignores its arguments and
    // always asks for a bake.
    for (const char* line : {"r.surfacecache.refresh", "r.surfacecache.refresh 0", "r.surfacecache.refresh a b"}) {
        // The flag starts out true and each run sets it again. Without this reset the check below
        // would pass even if the command did nothing.
        settings.surfaceCacheBakeRequested = false;
        EXPECT_EQ(Run(line), "r.surfacecache.refresh queued") << line;
        EXPECT_TRUE(settings.surfaceCacheBakeRequested) << line;
    }
    EXPECT_TRUE(RendererSettings{}.surfaceCacheBakeRequested) << "a new renderer bakes on its first frame";
    detail::UnregisterRadiantCommands();
    EXPECT_FALSE(core::ConsoleSystem::Instance().HasCommand("r.surfacecache.refresh"));
    // Puts the commands back, so TearDown finds them registered as it does after the other tests.
    detail::RegisterRadiantCommands(settings);
}

// Whole numbers outside 0 to 10 are moved to the nearest end, whereas text and numbers too large
// for a 32-bit integer get the usage line and store nothing.
TEST_F(RadiantCommandsTest, DebugViewSelectorClampsIntoItsRangeAndRefusesText) {
    struct Case {
        const char* line;
        const char* reply;
        // The value expected in the settings after the line. For a refused line it repeats the one
        // from the row before.
        uint32_t stored;
    };
    // The same reply serves bad text and numbers out of integer range, so only the stored value
    // shows that nothing changed.
    const char* usage = "usage: r.radiant.sdf.viz <0..10>";
    // One session: a refused line keeps what the line before it stored.
    const Case cases[] = {
        {"r.radiant.sdf.viz", "r.radiant.sdf.viz = 0", 0},
        {"r.radiant.sdf.viz 6", "r.radiant.sdf.viz = 6", 6},
        {"r.radiant.sdf.viz 42", "r.radiant.sdf.viz = 10", 10},
        {"r.radiant.sdf.viz -3", "r.radiant.sdf.viz = 0", 0},
        {"r.radiant.sdf.viz 7", "r.radiant.sdf.viz = 7", 7},
        {"r.radiant.sdf.viz 7abc", usage, 7},
        {"r.radiant.sdf.viz x", usage, 7},
        {"r.radiant.sdf.viz 2147483648", usage, 7},
        {"r.radiant.sdf.viz -99999999999", usage, 7},
        {"r.radiant.sdf.viz 2147483647", "r.radiant.sdf.viz = 10", 10},
        {"r.radiant.sdf.viz 3 9", "r.radiant.sdf.viz = 3", 3},
    };
    // 2147483647 still fits and becomes 10, while one more is refused. "7abc" is refused as a
    // whole and not read as 7, although a second argument, as in "3 9", is ignored.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.reply) << c.line;
        // The field is unsigned, so a negative number must be clamped before it is stored: -3 has
        // to arrive as 0 and not wrap round to a huge value.
        EXPECT_EQ(settings.radiantSDFVizMesh, c.stored) << c.line;
    }
}

}  // namespace
}  // namespace zorv::rhi

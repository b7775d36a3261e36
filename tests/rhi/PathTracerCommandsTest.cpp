// The r.pt commands and r.primary.mode against a path tracer without a device:
// parsing, limits, replies, the "last light" editors and which commands
// restart accumulation.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ConsoleSystem.h"
#include "rhi/private/renderer/PathTracerCommands.h"
#include "rhi/private/renderer/PathTracerPass.h"

namespace zorv::rhi {
namespace {

class PathTracerCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        detail::RegisterPathTracerCommands(pt, [this] { return caps; });
    }
    void TearDown() override { detail::UnregisterPathTracerCommands(); }
    std::string Run(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }
    // Runs the line with accumulation under way and answers whether it restarted.
    bool Restarts(const std::string& line) {
        pt.sampleCount = 17;
        Run(line);
        return pt.sampleCount == 0;
    }

    PathTracerPass pt;
    bool caps = false;
};

TEST_F(PathTracerCommandsTest, ValueCommandsParseClampAndReply) {
    struct Case {
        const char* line;
        const char* reply;
    };
    const Case cases[] = {
        {"r.pt.bounces", "r.pt.bounces = 8"},
        {"r.pt.bounces 0", "r.pt.bounces = 1"},
        {"r.pt.bounces 99", "r.pt.bounces = 32"},
        {"r.pt.bounces 6", "r.pt.bounces = 6"},
        {"r.pt.bounces -1", "usage: r.pt.bounces <1..32>"},  // never wrapped to the largest value
        {"r.pt.bounces abc", "usage: r.pt.bounces <1..32>"},
        {"r.pt.bounces 4x", "usage: r.pt.bounces <1..32>"},
        {"r.pt.bounces", "r.pt.bounces = 6"},
        {"r.pt.bounces 4 extra", "r.pt.bounces = 4"},
        {"r.pt.clearcoat -1", "r.pt.clearcoat = 0.000000"},  // the clamp applies to a typed -1
        {"r.pt.clearcoat off", "r.pt.clearcoat = -1.000000"},
        {"r.pt.clearcoat 1.5x", "usage: r.pt.clearcoat <0..1|off>"},
        {"r.pt.clearcoat 1.5", "r.pt.clearcoat = 1.000000"},
        {"r.pt.clearcoat nan", "usage: r.pt.clearcoat <0..1|off>"},
        {"r.pt.sunsize 45", "r.pt.sunsize = 30.000000"},
        {"r.pt.sunsize off", "usage: r.pt.sunsize <degrees>"},  // no "off" form
        {"r.pt.sss.g -2", "r.pt.sss.g = -0.950000"},
        {"r.pt.fog.albedo 1", "r.pt.fog.albedo = 0.950000"},
        {"r.pt.dof.focus 0", "r.pt.dof.focus = 0.010000"},
        {"r.pt.dof.blades -4", "r.pt.dof.blades = 0"},
        {"r.pt.denoise.firefly off", "r.pt.denoise.firefly = 0"},
        {"r.pt.denoise.firefly -3", "r.pt.denoise.firefly = 0.000000"},
        {"r.pt.denoise.variance 7", "r.pt.denoise.variance = 2"},
        {"r.pt.adaptive.max 0", "r.pt.adaptive.max = 1"},
        {"r.pt.adaptive.max 40", "r.pt.adaptive.max = 16"},
        {"r.pt.albedotex 5", "r.pt.albedotex = 1"},
        {"r.pt.ormtex q", "usage: r.pt.ormtex <0|1>"},
        {"r.pt.meshlight.pattern 3", "r.pt.meshlight.pattern = 1"},
        {"r.pt.eye off", "r.pt.eye = -1.000000"},
        {"r.pt.eye -2", "r.pt.eye = 0.000000"},
        {"r.pt.mblur", "r.pt.mblur = (0.000000, 0.000000, 0.000000)"},
        {"r.pt.mblur 1 -2", "usage: r.pt.mblur <x y z|off>"},
        {"r.pt.mblur 1 -2 3", "r.pt.mblur = (1.000000, -2.000000, 3.000000)"},
        {"r.pt.mblur off", "r.pt.mblur = (0.000000, 0.000000, 0.000000)"},
        {"r.pt.fog.color 1 2", "usage: r.pt.fog.color <r g b>"},
        {"r.pt.fog.color 0.5 -1 2", "r.pt.fog.color = (0.500000, 0.000000, 2.000000)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.reply) << c.line;
    EXPECT_EQ(pt.settings.clearcoatOverride, 1.0f);
    EXPECT_EQ(pt.settings.maxBounces, 4);
    EXPECT_EQ(pt.settings.fogColor, glm::vec3(0.5f, 0.0f, 2.0f));
}

TEST_F(PathTracerCommandsTest, TogglesGoOffOnlyForASingleZero) {
    struct Case {
        const char* line;
        const char* reply;
    };
    const Case cases[] = {
        {"r.pt", "r.pt = 0"},          {"r.pt 1", "r.pt = 1"},
        {"r.pt 0", "r.pt = 0"},        {"r.pt.denoise off", "r.pt.denoise = 1"},
        {"r.pt.denoise false", "r.pt.denoise = 1"}, {"r.pt.denoise 0", "r.pt.denoise = 0"},
        {"r.pt.thinglass 1", "r.pt.thinglass = 1"}, {"r.pt.envis", "r.pt.envis = 0"},
        {"r.pt.meshlight", "r.pt.meshlight = 0 (0 emissive tris)"},
        {"r.pt.meshlight 1", "r.pt.meshlight = 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(Run(c.line), c.reply) << c.line;
    EXPECT_TRUE(pt.settings.thinGlass);
    EXPECT_TRUE(pt.settings.meshLightEnabled);
}

TEST_F(PathTracerCommandsTest, PointLightsAreReplacedAppendedAndEditedAtTheEnd) {
    EXPECT_EQ(Run("r.pt.light.color 1 0 0"), "r.pt.light.color: no light");
    EXPECT_EQ(Run("r.pt.light.spot 0 -1 0 30"), "r.pt.light.spot: no light");
    EXPECT_EQ(Run("r.pt.light 1 2"), "usage: r.pt.light <x y z intensity|off>");
    EXPECT_EQ(Run("r.pt.light 1 2 3 -5"), "r.pt.light: 1 light");
    EXPECT_EQ(pt.settings.pointLights[0].posInt, glm::vec4(1.0f, 2.0f, 3.0f, 0.0f));
    for (int i = 2; i <= 8; ++i) {
        EXPECT_EQ(Run("r.pt.light.add 0 " + std::to_string(i) + " 0 4"),
                  "r.pt.light.add: " + std::to_string(i) + " light(s)");
    }
    EXPECT_EQ(Run("r.pt.light.add 0 9 0 4"), "r.pt.light.add: light limit reached");
    EXPECT_EQ(Run("r.pt.light.add 0 9"), "usage: r.pt.light.add <x y z intensity>");  // count is tested first
    EXPECT_EQ(Run("r.pt.light"), "r.pt.light: 8 light(s)");
    EXPECT_EQ(Run("r.pt.light.color 0.5 -1 2"), "r.pt.light.color: ok");
    EXPECT_EQ(pt.settings.pointLights[7].colRad, glm::vec4(0.5f, 0.0f, 2.0f, 0.0f));
    EXPECT_EQ(Run("r.pt.light.color 1 1"), "usage: r.pt.light.color <r g b>");
    EXPECT_EQ(Run("r.pt.light.radius -2"), "r.pt.light.radius: ok");
    EXPECT_EQ(pt.settings.pointLights[7].colRad.w, 0.0f);
    EXPECT_EQ(Run("r.pt.light.radius 0.25"), "r.pt.light.radius: ok");
    EXPECT_EQ(pt.settings.pointLights[7].colRad, glm::vec4(0.5f, 0.0f, 2.0f, 0.25f));  // colour kept

    EXPECT_EQ(Run("r.pt.light.spot 0 0 0 30"), "usage: r.pt.light.spot needs a non-zero axis");
    EXPECT_EQ(Run("r.pt.light.spot 0 -2 0 30 40"), "r.pt.light.spot: ok");
    const PTLight& spot = pt.settings.pointLights[7];
    EXPECT_NEAR(spot.spotAxisCos.y, -1.0f, 1e-6f);
    EXPECT_NEAR(spot.spotAxisCos.w, std::cos(30.0f * 0.017453292f), 1e-6f);
    EXPECT_NEAR(spot.spotInner.x, std::cos(29.5f * 0.017453292f), 1e-6f);  // the upper bound wins
    EXPECT_EQ(Run("r.pt.light.spot 0 -1 0 120"), "r.pt.light.spot: ok");
    EXPECT_NEAR(spot.spotAxisCos.w, std::cos(89.0f * 0.017453292f), 1e-6f);
    EXPECT_EQ(spot.spotInner.x, -2.0f);
    EXPECT_EQ(Run("r.pt.light.spot off"), "r.pt.light.spot: ok");
    EXPECT_EQ(spot.spotAxisCos, glm::vec4(0.0f, 0.0f, 0.0f, -1.0f));
    EXPECT_EQ(Run("r.pt.light off"), "r.pt.light: cleared");
    EXPECT_EQ(pt.settings.pointLightCount, 0);
}

TEST_F(PathTracerCommandsTest, AreaLightsAreParsedNormalisedAndLimited) {
    EXPECT_EQ(Run("r.pt.arealight"), "r.pt.arealight: 0 light(s)");
    EXPECT_EQ(Run("r.pt.arealight 0 2 0 0 -1"),
              "usage: r.pt.arealight <cx cy cz> <nx ny nz> <halfW> <halfH> <intensity> | off");
    EXPECT_EQ(Run("r.pt.arealight.color 1 0 0"), "r.pt.arealight.color: no light");
    EXPECT_EQ(Run("r.pt.arealight 0 2 0 0 -4 0 0.5 0 12"), "r.pt.arealight: 1 light (intensity 12.000000)");
    const PTAreaLight& a = pt.settings.areaLights[0];
    EXPECT_EQ(a.a1, glm::vec4(0.0f, -1.0f, 0.0f, 0.5f));
    EXPECT_EQ(a.a2, glm::vec4(1.0f, 1.0f, 1.0f, 0.001f));  // a zero half-height is kept above zero
    EXPECT_EQ(Run("r.pt.arealight.color 0.2 0.4"), "usage: r.pt.arealight.color <r g b>");
    EXPECT_EQ(Run("r.pt.arealight.color 0.2 0.4 -1"), "r.pt.arealight.color set");
    EXPECT_EQ(a.a2, glm::vec4(0.2f, 0.4f, 0.0f, 0.001f));
    // A zero normal points down.
    EXPECT_EQ(Run("r.pt.arealight.add 1 1 1 0 0 0 1 1 -3"), "r.pt.arealight.add: 2 light(s)");
    EXPECT_EQ(pt.settings.areaLights[1].a1, glm::vec4(0.0f, -1.0f, 0.0f, 1.0f));
    EXPECT_EQ(pt.settings.areaLights[1].a0.w, 0.0f);
    for (int i = 3; i <= 8; ++i) Run("r.pt.arealight.add 0 1 0 0 -1 0 1 1 1");
    // A full list answers before the arguments are read.
    EXPECT_EQ(Run("r.pt.arealight.add a b c d e f g h i"), "r.pt.arealight.add: area-light limit reached");
    EXPECT_EQ(pt.settings.areaLightCount, 8);
    EXPECT_EQ(Run("r.pt.arealight.add 1 2 3"), "r.pt.arealight.add: area-light limit reached");
    EXPECT_EQ(Run("r.pt.arealight.clear"), "r.pt.arealight.clear: ok");
    EXPECT_EQ(Run("r.pt.arealight.add 0 1 0 0 -1 0 x 1 1"),
              "usage: r.pt.arealight.add <cx cy cz> <nx ny nz> <halfW> <halfH> <intensity>");
    EXPECT_EQ(Run("r.pt.arealight off"), "r.pt.arealight = off");
}

TEST_F(PathTracerCommandsTest, StoredIntegratorChangesRestartAccumulationButQueriesAndDenoiserDoNot) {
    struct Case {
        const char* line;
        bool restarts;
    };
    const Case cases[] = {
        {"r.pt 1", true},
        {"r.pt", false},
        {"r.pt.bounces 5", true},
        {"r.pt.bounces", false},
        {"r.pt.bounces nope", false},
        {"r.pt.fog 0.1", true},
        {"r.pt.mblur 0 0 1", true},
        {"r.pt.light 0 1 0 5", true},
        {"r.pt.light.color 1 0 0", true},
        {"r.pt.light.color", false},
        {"r.pt.arealight.visible 1", true},
        {"r.pt.clearcoat off", true},
        {"r.pt.albedotex 1", true},
        {"r.pt.denoise 1", false},
        {"r.pt.denoise.variance 1", false},
        {"r.pt.denoise.firefly 3", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Restarts(c.line), c.restarts) << c.line;
}

TEST_F(PathTracerCommandsTest, PrimaryModeFallsBackWithoutTheCapsAndKeepsAccumulation) {
    pt.sampleCount = 9;
    EXPECT_EQ(Run("r.primary.mode"), "r.primary.mode = 0 (raster)");
    EXPECT_EQ(Run("r.primary.mode 1"),
              "r.primary.mode = 0 (raster) (requested path-traced; fell back to raster - RT caps unavailable)");
    EXPECT_FALSE(pt.enabled);
    EXPECT_EQ(pt.sampleCount, 9u);  // nothing changed, nothing restarts

    caps = true;
    EXPECT_EQ(Run("r.primary.mode on"), "r.primary.mode = 1 (path-traced)");
    EXPECT_TRUE(pt.enabled);
    EXPECT_EQ(pt.sampleCount, 0u);
    pt.sampleCount = 3;
    EXPECT_EQ(Run("r.primary.mode 1"), "r.primary.mode = 1 (path-traced)");
    EXPECT_EQ(pt.sampleCount, 3u);
    EXPECT_EQ(Run("r.primary.mode 0"), "r.primary.mode = 0 (raster)");
    EXPECT_FALSE(pt.enabled);
    // r.pt sets the same switch without asking for the caps.
    caps = false;
    EXPECT_EQ(Run("r.pt 1"), "r.pt = 1");
    EXPECT_EQ(Run("r.primary.mode"), "r.primary.mode = 1 (path-traced)");
}

}  // namespace
}  // namespace zorv::rhi

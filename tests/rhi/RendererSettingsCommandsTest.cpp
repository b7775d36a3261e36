// The console commands bound to the renderer's settings structure.

#include <gtest/gtest.h>

#include <string>

#include "core/ConsoleSystem.h"
#include "rhi/PreRotationSetting.h"
#include "rhi/private/renderer/RendererSettingsCommands.h"

namespace zorv::rhi {
namespace {

// Registers the commands on a fresh settings structure for each test and replaces the renderer
// with hooks that count calls or keep what they were given. Tests send console lines through Run
// and compare the reply, the stored setting and the counters.
class SettingsCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Nearly all of these hooks capture the fixture, while the console they are registered
        // with is one shared instance. TearDown must therefore unregister them before the fixture
        // is destroyed.
        detail::SettingsCommandHooks hooks;
        hooks.onTaaChanged = [this] { ++taaChanges; };
        hooks.onUpscaleChanged = [this] { ++upscaleChanges; };
        hooks.onSunSpinChanged = [this] { ++spinRestarts; };
        hooks.cameraViewProj = [this] { return camera; };
        hooks.freezeFrustum = [this](glm::mat4 m) { frozen = m; };
        hooks.applyRenderScale = [this] { ++resizes; };
        // The attempt is counted before the result is returned, so failed rebuilds show up in the
        // counter too.
        hooks.rebuildScenePipeline = [this] {
            ++rebuilds;
            return rebuildWorks;
        };
        hooks.bindlessAvailable = [this] { return bindless; };
        hooks.rebuildSwapchain = [this] { ++swapchains; };
        // A fixed rotation, which r.prerotate prints in its reply whatever the switch is set to.
        hooks.swapchainRotation = [] { return 3u; };
        detail::RegisterSettingsCommands(settings, hooks);
    }
    void TearDown() override { detail::UnregisterSettingsCommands(); }
    std::string Run(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }

    // GoogleTest builds a new fixture for each test, so these start from their defaults every
    // time. The pre-rotation switch is not part of them and carries over from one test to the
    // next.
    RendererSettings settings;
    int taaChanges = 0;
    int upscaleChanges = 0;
    int spinRestarts = 0;
    int resizes = 0;
    int rebuilds = 0;
    bool rebuildWorks = true;
    bool bindless = true;
    int swapchains = 0;
    // Differs from the initial value of frozen, so a capture that did not happen is noticed.
    glm::mat4 camera{2.0f};
    glm::mat4 frozen{1.0f};
};

TEST_F(SettingsCommandsTest, BooleansGoOffOnlyForASingleZero) {
    struct Case {
        const char* line;
        const char* reply;
        bool RendererSettings::*field;
        bool stored;
    };
    // The rows run in order on the same settings, so each starts from what the one before left.
    // The argument must be exactly 0 to switch off: 00, false and on all switch on.
    const Case cases[] = {
        {"r.taa 0", "r.taa = 0", &RendererSettings::taaEnabled, false},
        {"r.taa", "r.taa = 0", &RendererSettings::taaEnabled, false},  // a query changes nothing
        {"r.taa 00", "r.taa = 1", &RendererSettings::taaEnabled, true},
        {"r.taa 0", "r.taa = 0", &RendererSettings::taaEnabled, false},
        {"r.taa false", "r.taa = 1", &RendererSettings::taaEnabled, true},
        {"r.fxaa 0", "r.fxaa = 0", &RendererSettings::fxaaEnabled, false},
        {"r.fxaa on", "r.fxaa = 1", &RendererSettings::fxaaEnabled, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.reply) << c.line;
        EXPECT_EQ(settings.*c.field, c.stored) << c.line;
    }
    // Four of the five r.taa rows carry an argument; the bare r.taa is the query.
    EXPECT_EQ(taaChanges, 4);  // every r.taa with an argument, none for the query
}

TEST_F(SettingsCommandsTest, CascadesAreClampedAndBadNumbersLeaveTheSettingAlone) {
    struct Case {
        const char* line;
        const char* reply;
        uint32_t stored;
    };
    // Small values are clamped into 1..4, but 99999999999 does not fit 32 bits and is rejected
    // like a word, not clamped to 4. The last two rows expect the 4 stored by the third row.
    const Case cases[] = {
        {"r.shadow.cascades 2", "r.shadow.cascades = 2", 2},
        {"r.shadow.cascades 0", "r.shadow.cascades = 1", 1},
        {"r.shadow.cascades 9", "r.shadow.cascades = 4", 4},
        {"r.shadow.cascades", "r.shadow.cascades = 4", 4},
        {"r.shadow.cascades 99999999999", "usage: r.shadow.cascades <1..4>", 4},
        {"r.shadow.cascades many", "usage: r.shadow.cascades <1..4>", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.reply) << c.line;
        EXPECT_EQ(settings.cascadeCount, c.stored) << c.line;
    }
}

// Number settings: clamped to their bound, printed with six decimals; a bad,
// non-finite or out-of-range number answers the usage line and keeps the value.
TEST_F(SettingsCommandsTest, NumbersAreClampedPrintedWithSixDecimalsAndBadOnesRejected) {
    struct Case {
        const char* line;
        const char* reply;
        float RendererSettings::*field;
        float stored;
    };
    // Rows on the same setting build on each other, so a usage reply is paired with the value
    // stored earlier. Bounds differ by setting: exposure may be negative, and metallic is capped
    // at 1 but keeps -0.5. For roughness and ior, off is stored as -1. Trailing text such as 2.5m
    // spoils a number, while a second argument is ignored, and off is case-sensitive.
    const Case cases[] = {
        {"r.bloom.intensity", "r.bloom.intensity = 0.600000", &RendererSettings::bloomIntensity, 0.6f},
        {"r.bloom.intensity -2", "r.bloom.intensity = 0.000000", &RendererSettings::bloomIntensity, 0.0f},
        {"r.bloom.intensity nan", "usage: r.bloom.intensity <float>", &RendererSettings::bloomIntensity, 0.0f},
        {"r.bloom.intensity 1.5 9", "r.bloom.intensity = 1.500000", &RendererSettings::bloomIntensity, 1.5f},
        {"r.exposure -2", "r.exposure = -2.000000", &RendererSettings::exposure, -2.0f},
        {"r.exposure up", "usage: r.exposure <stops>", &RendererSettings::exposure, -2.0f},
        {"r.dof.focus 0", "r.dof.focus = 0.010000", &RendererSettings::dofFocus, 0.01f},
        {"r.dof.focus 2.5", "r.dof.focus = 2.500000", &RendererSettings::dofFocus, 2.5f},
        {"r.dof.focus 2.5m", "usage: r.dof.focus <float>", &RendererSettings::dofFocus, 2.5f},
        {"r.dof.focus abc", "usage: r.dof.focus <float>", &RendererSettings::dofFocus, 2.5f},
        {"r.dof.focus 1e40", "usage: r.dof.focus <float>", &RendererSettings::dofFocus, 2.5f},
        {"r.dof.focus inf", "usage: r.dof.focus <float>", &RendererSettings::dofFocus, 2.5f},
        // A number too small for a float is still a number: it reads as 0 and is clamped.
        {"r.dof.focus 1e-50", "r.dof.focus = 0.010000", &RendererSettings::dofFocus, 0.01f},
        {"r.dof.range 0", "r.dof.range = 0.010000", &RendererSettings::dofRange, 0.01f},
        {"r.fog.density -1", "r.fog.density = 0.000000", &RendererSettings::fogDensity, 0.0f},
        {"r.aerial.maxdist 50", "r.aerial.maxdist = 100.000000", &RendererSettings::aerialMaxDistance, 100.0f},
        {"r.ibl.diffuse x", "usage: r.ibl.diffuse <scale>", &RendererSettings::iblDiffuseScale, 1.0f},
        {"r.clouds 1.5", "r.clouds = 1.000000", &RendererSettings::cloudCoverage, 1.0f},
        {"r.clouds -2", "r.clouds = 0.000000", &RendererSettings::cloudCoverage, 0.0f},
        {"r.clouds 0.5", "r.clouds = 0.500000", &RendererSettings::cloudCoverage, 0.5f},
        {"r.clouds Off", "usage: r.clouds <coverage|off>", &RendererSettings::cloudCoverage, 0.5f},
        {"r.clouds off", "r.clouds = off", &RendererSettings::cloudCoverage, 0.0f},
        {"r.material.metallic 1.7", "r.material.metallic = 1.000000", &RendererSettings::materialMetallic, 1.0f},
        {"r.material.metallic -0.5", "r.material.metallic = -0.500000", &RendererSettings::materialMetallic, -0.5f},
        {"r.material.roughness off", "r.material.roughness = off", &RendererSettings::materialRoughness, -1.0f},
        {"r.material.roughness shiny", "usage: r.material.roughness <0..1|off>", &RendererSettings::materialRoughness, -1.0f},
        {"r.material.ior 1", "r.material.ior = 1.010000", &RendererSettings::materialIor, 1.01f},
        {"r.material.ior off", "r.material.ior = -1.000000", &RendererSettings::materialIor, -1.0f},
        {"r.material.transmission -3", "r.material.transmission = 0.000000", &RendererSettings::materialTransmission, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.line), c.reply) << c.line;
        // Exact float comparison works because each expected value is a bound or a literal that
        // parses to the same float.
        EXPECT_EQ(settings.*c.field, c.stored) << c.line;
    }
}

TEST_F(SettingsCommandsTest, TogglesAndNamedChoices) {
    // Rows depend on their order here as well. One ambient value fills all three channels at
    // intensity 1, or 0 if the value is 0, and two values are refused. Emissive accepts two and
    // takes the missing blue from the first, so 2 0.5 becomes 2, 0.5, 2. Tone mappers go by
    // lower-case name or by number, and 5 is out of range.
    const std::pair<const char*, const char*> cases[] = {
        {"r.ssao", "r.ssao = 1"},        {"r.ssao false", "r.ssao = 1"},   {"r.ssao 0", "r.ssao = 0"},
        {"r.sky 0", "r.sky = 0"},        {"r.fog 0", "r.fog = 0"},         {"r.aerial 2", "r.aerial = 1"},
        {"r.tonemap", "r.tonemap = aces"}, {"r.tonemap pbr-neutral", "r.tonemap = pbrneutral"},
        {"r.tonemap ACES", "usage: r.tonemap aces|reinhard|agx|pbrneutral|linear"},
        {"r.tonemap 5", "usage: r.tonemap aces|reinhard|agx|pbrneutral|linear"}, {"r.tonemap 1", "r.tonemap = reinhard"},
        {"r.ambient.mesh 0.2", "r.ambient.mesh = 0.200000 0.200000 0.200000 (x1.000000)"},
        {"r.ambient.mesh 0.1 0.2", "usage: r.ambient.mesh <v> | <r> <g> <b> [intensity]"},
        {"r.ambient.mesh 0.1 0.2 0.3 4", "r.ambient.mesh = 0.100000 0.200000 0.300000 (x4.000000)"},
        {"r.ambient.mesh 0.1 x 0.3", "usage: r.ambient.mesh <v> | <r> <g> <b> [intensity]"},
        {"r.ambient.mesh 0", "r.ambient.mesh = 0.000000 0.000000 0.000000 (x0.000000)"},
        {"r.material.emissive 2 0.5", "r.material.emissive = 2.000000 0.500000 2.000000"},
        {"r.material.emissive abc", "usage: r.material.emissive <v>|<r> <g> <b>|off"},
        {"r.material.emissive", "r.material.emissive = 2.000000 0.500000 2.000000"},
        {"r.material.emissive off", "r.material.emissive = off"},
    };
    for (const auto& [line, reply] : cases) EXPECT_EQ(Run(line), reply) << line;
    EXPECT_FALSE(settings.skyEnabled);
    // Left by r.tonemap 1, the last accepted row; the mode is stored as a float index, with 1 for
    // reinhard.
    EXPECT_FLOAT_EQ(settings.tonemapMode, 1.0f);
    EXPECT_EQ(settings.ambientMeshIntensity, 0.0f);
    // Switching off clears the flag alone, so the override colour is still there when it is
    // enabled again.
    EXPECT_FALSE(settings.materialEmissiveOverrideEnabled);
    EXPECT_EQ(settings.materialEmissiveOverride, glm::vec3(2.0f, 0.5f, 2.0f)) << "off keeps the colour";
}

TEST_F(SettingsCommandsTest, SunCommandsPinTheSunAndKeepTheOtherAngle) {
    EXPECT_EQ(Run("r.sun.elevation 30"), "r.sun.elevation = 30.000000");
    EXPECT_EQ(Run("r.sun.azimuth 90"), "r.sun.azimuth = 90.000000");
    // Elevation 30 gives y = sin 30 = 0.5 and leaves cos 30 = 0.866 for the horizontal part.
    // Azimuth 90 puts that wholly on z, so x is 0. Setting the azimuth must not disturb the
    // elevation set before it.
    EXPECT_NEAR(settings.sunDirection.x, 0.0f, 1e-5f);
    EXPECT_NEAR(settings.sunDirection.y, 0.5f, 1e-5f);
    EXPECT_NEAR(settings.sunDirection.z, 0.866f, 1e-3f);
    // Sends a bare command name and returns the number after "name = ". The prefix has to stand at
    // the very start of the reply, or the parsed text would be the wrong part.
    auto queried = [this](const char* name) {
        const std::string reply = Run(name);
        const std::string prefix = std::string(name) + " = ";
        EXPECT_EQ(reply.rfind(prefix, 0), 0u) << reply;
        return std::stof(reply.substr(prefix.size()));
    };
    // Queries work the angle out from the stored direction, so they are compared with a tolerance,
    // unlike the echoed replies.
    EXPECT_NEAR(queried("r.sun.elevation"), 30.0f, 1e-3f);
    EXPECT_TRUE(settings.sunPinned);
    // Past the zenith: elevation 60 seen from the other side.
    EXPECT_EQ(Run("r.sun.elevation 120"), "r.sun.elevation = 120.000000");
    // The reply above echoes 120, but the direction cannot hold it. cos 120 is -0.5, so the
    // horizontal part turns from +z to -z, which reads back as elevation 60 at azimuth -90.
    EXPECT_NEAR(queried("r.sun.elevation"), 60.0f, 1e-3f);
    EXPECT_NEAR(queried("r.sun.azimuth"), -90.0f, 1e-3f);
    EXPECT_EQ(Run("r.sun.elevation high"), "usage: r.sun.elevation <degrees>");
    EXPECT_EQ(Run("r.sun.spin 0"), "r.sun.spin = 0.000000");
    EXPECT_EQ(Run("r.sun.spin -15"), "r.sun.spin = -15.000000");
    EXPECT_EQ(Run("r.sun.spin fast"), "usage: r.sun.spin <deg/sec>");
    // Both accepted spin commands restart the spin, including the one that sets 0; the rejected
    // word does not.
    EXPECT_EQ(spinRestarts, 2);
    // The extra word is ignored. Reset releases the pinned sun, clears the rate of -15 and
    // restarts the spin once more, which makes three.
    EXPECT_EQ(Run("r.sun.reset now"), "r.sun.reset = ok (TimeOfDay back in control)");
    EXPECT_FALSE(settings.sunPinned);
    EXPECT_EQ(settings.sunSpinRate, 0.0f);
    EXPECT_EQ(spinRestarts, 3);
}

TEST_F(SettingsCommandsTest, FrustumCaptureUpscaleAndRenderScaleActOnlyOnChange) {
    // The camera matrix is captured at the moment the view goes from off to on.
    EXPECT_EQ(Run("r.debug.frustum 1"), "r.debug.frustum = 1");
    EXPECT_EQ(frozen, glm::mat4(2.0f));
    // Moving the camera makes a second capture visible: the frozen matrix would turn from 2 to 3.
    camera = glm::mat4(3.0f);
    Run("r.debug.frustum 1");
    EXPECT_EQ(frozen, glm::mat4(2.0f)) << "already on: no new capture";
    Run("r.debug.frustum 0");
    Run("r.debug.frustum 1");
    // Going off and on again takes a new capture, now with the moved camera.
    EXPECT_EQ(frozen, glm::mat4(3.0f));

    // Upscaling is on by default and yes counts as on, so nothing changes and the hook stays
    // quiet.
    EXPECT_EQ(Run("r.upscale yes"), "r.upscale = 1");
    EXPECT_EQ(upscaleChanges, 0) << "already on";
    EXPECT_EQ(Run("r.upscale 0"), "r.upscale = 0");
    EXPECT_EQ(Run("r.upscale 0"), "r.upscale = 0");
    EXPECT_EQ(upscaleChanges, 1);

    EXPECT_EQ(Run("r.renderScale 0.1"), "r.renderScale = 0.250000");
    // The comparison is made after clamping: 0.1 becomes 0.25, which is already stored. Comparing
    // the raw 0.1 would resize the targets on every repeat.
    EXPECT_EQ(Run("r.renderScale 0.1"), "r.renderScale = 0.250000");
    EXPECT_EQ(resizes, 1) << "the same scale again does not resize";
    EXPECT_EQ(Run("r.renderScale nan"), "usage: r.renderScale <0.25..1.0>");
    EXPECT_EQ(Run("r.renderScale big"), "usage: r.renderScale <0.25..1.0>");
    EXPECT_EQ(Run("r.renderScale 3"), "r.renderScale = 1.000000");
    // The step from 0.25 to 1 is the second resize; the two rejected lines in between add none.
    EXPECT_EQ(resizes, 2);
    EXPECT_EQ(Run("r.taa 1"), "r.taa = 1");
    // TAA differs from upscaling and render scale here, as its hook runs on each set and not just
    // on a change.
    EXPECT_EQ(taaChanges, 1) << "on while on still restarts the history";
}

// Only a change rebuilds the scene pipeline; a failed rebuild says so and keeps
// the value, and without bindless texturing the reply says the full shader stays.
TEST_F(SettingsCommandsTest, SceneLiteRebuildsThePipelineOnAChange) {
    EXPECT_EQ(Run("r.scene.lite"), "r.scene.lite = 0");
    EXPECT_EQ(Run("r.scene.lite 0"), "r.scene.lite = 0");
    // Neither the query nor setting the value already held may rebuild, since a rebuild is wasted
    // work when nothing differs.
    EXPECT_EQ(rebuilds, 0);
    EXPECT_EQ(Run("r.scene.lite on"), "r.scene.lite = 1");
    EXPECT_EQ(Run("r.scene.lite 1"), "r.scene.lite = 1");
    EXPECT_EQ(rebuilds, 1);
    rebuildWorks = false;
    EXPECT_EQ(Run("r.scene.lite 0"), "r.scene.lite: scene pipeline rebuild FAILED");
    // The new value is stored despite the failure, so the setting records what was requested and
    // not which pipeline is running.
    EXPECT_FALSE(settings.sceneLiteRequested);
    rebuildWorks = true;
    // Without bindless texturing the request is still stored and the pipeline still rebuilt; the
    // reply is what tells the user that the lite shader is not in use.
    bindless = false;
    EXPECT_EQ(Run("r.scene.lite 1"), "r.scene.lite = 1 (no bindless texturing: full shader in use)");
    EXPECT_TRUE(settings.sceneLiteRequested);
    // One for switching on, one for the failed attempt and one for switching on without bindless.
    EXPECT_EQ(rebuilds, 3);
}

// The process-wide switch: the swap chain is made again only when it changes.
TEST_F(SettingsCommandsTest, PreRotateRebuildsTheSwapChainOnAChange) {
    // Expects the switch to be on at the start. As it is process-wide, a test that left it off
    // would break this line.
    EXPECT_EQ(Run("r.prerotate"), "r.prerotate = 1 (swap chain rotation 3)");
    EXPECT_EQ(Run("r.prerotate 1"), "r.prerotate = 1 (swap chain rotation 3)");
    EXPECT_EQ(swapchains, 0);
    EXPECT_EQ(Run("r.prerotate 0"), "r.prerotate = 0 (swap chain rotation 3)");
    EXPECT_FALSE(IsPreRotationEnabled());
    EXPECT_EQ(Run("r.prerotate 0"), "r.prerotate = 0 (swap chain rotation 3)");
    EXPECT_EQ(swapchains, 1);
    // Like the other booleans, anything but a single 0 switches on. This also leaves the switch on
    // again for the tests that follow.
    EXPECT_EQ(Run("r.prerotate x"), "r.prerotate = 1 (swap chain rotation 3)");
    EXPECT_TRUE(IsPreRotationEnabled());
    EXPECT_EQ(swapchains, 2);
}

TEST_F(SettingsCommandsTest, CommandsGoWithTheirRenderer) {
    // TearDown unregisters once more after this test, so a second call with nothing registered has
    // to work.
    detail::UnregisterSettingsCommands();
    for (const char* name : {"r.taa", "r.fxaa", "r.shadow.cascades", "r.bloom.intensity", "r.sun.reset", "r.renderScale",
                             "r.material.ior", "r.sky", "r.scene.lite", "r.prerotate", "r.viewmode", "r.composite.easu",
                             "r.spotlight.test"}) {
        // A command that stayed behind in the shared console would later call hooks whose captured
        // fixture, or renderer, no longer exists.
        EXPECT_FALSE(core::ConsoleSystem::Instance().HasCommand(name)) << name;
    }
}

}  // namespace
}  // namespace zorv::rhi

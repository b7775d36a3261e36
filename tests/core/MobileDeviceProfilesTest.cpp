// Mobile tiers: profile tables, console lines, validation rows and the
// video-memory estimate.
#include "core/MobileDeviceProfiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zorv::platform {
namespace {

using Lines = std::vector<std::string>;

TEST(MobileDeviceProfiles, ConsoleLinesOfEachTier) {
    // The block that all three tiers share. It follows the scale and upscale lines in Low and
    // Medium and opens the list in High, which has no scale line.
    const Lines radiant = {"r.radiant.global 0", "r.radiant.probes 0", "r.radiant.surfacecache.enabled 0",
                           "r.radiant.indirect 0"};
    auto join = [](std::initializer_list<Lines> parts) {
        Lines out;
        for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Whole lists are compared, so the order of the lines matters as much as their text. A feature
    // that a tier keeps gets no line: bloom is switched off here but is missing from the Medium
    // list below.
    EXPECT_EQ(MobileRenderProfileToCVars(GetMobileRenderProfile(MobileTier::Low)),
              join({{"r.renderScale 0.50", "r.upscale 0"}, radiant,
                    {"r.vsm 0", "r.ddgi 0", "r.cull 0", "r.taa 0", "r.bloom 0", "r.ssr 0", "r.fog.godrays 0",
                     "r.aerial 0", "r.lensflare 0", "r.vignette 0", "r.dither 0"}}));
    EXPECT_EQ(MobileRenderProfileToCVars(GetMobileRenderProfile(MobileTier::Medium)),
              join({{"r.renderScale 0.67", "r.upscale 0"}, radiant,
                    {"r.vsm 0", "r.ddgi 0", "r.cull 0", "r.taa 0", "r.ssr 0", "r.fog.godrays 0", "r.lensflare 0",
                     "r.vignette 0", "r.dither 0"}}));
    EXPECT_EQ(MobileRenderProfileToCVars(GetMobileRenderProfile(MobileTier::High)),
              join({radiant, {"r.vsm 0", "r.ddgi 0", "r.cull 0", "r.ssr 0"}}));

    MobileRenderProfile p = GetMobileRenderProfile(MobileTier::High);
    // None of the tier lists above has a cascades line; setting the count to 0 brings one out.
    p.shadowCascades = 0;
    // So close to full scale that no scale line is written, which leaves the shared block at the
    // front.
    p.renderScale = 0.999f;
    const Lines lines = MobileRenderProfileToCVars(p);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "r.shadow.cascades 0"), lines.end());
    EXPECT_EQ(lines.front(), "r.radiant.global 0");
    // NaN is treated like full scale here: it must not reach the console as a number.
    p.renderScale = std::nanf("");
    EXPECT_EQ(MobileRenderProfileToCVars(p).front(), "r.radiant.global 0");
}

TEST(MobileDeviceProfiles, TablesNamesAndBaseForUnknownTiers) {
    EXPECT_FLOAT_EQ(GetMobileRenderProfile(MobileTier::Medium).renderScale, 0.67f);
    EXPECT_EQ(GetMobileRenderProfile(MobileTier::Low).targetFps, 30u);
    EXPECT_TRUE(GetMobileRenderProfile(MobileTier::Low).liteSceneShader);
    EXPECT_EQ(GetMobileRenderProfile(MobileTier::High).msaaSamples, 2u);
    EXPECT_EQ(GetMobileCookConfig(MobileTier::Low).colorFormat, MobileTextureFormat::ASTC_8x8);
    EXPECT_EQ(GetMobileCookConfig(MobileTier::Medium).audioSampleRate, 32000u);
    EXPECT_EQ(GetMobileCookConfig(MobileTier::High).perTextureBudgetBytes, 16777216u);
    // Values outside the three named tiers, next to the last one and at the end of the byte. They
    // get a base profile and cook config instead of failing, and the name "?".
    for (std::uint8_t t : {3, 255}) {
        const auto tier = static_cast<MobileTier>(t);
        const MobileRenderProfile base = GetMobileRenderProfile(tier);
        EXPECT_TRUE(base.bloom);
        EXPECT_FALSE(base.aerialPerspective);
        EXPECT_EQ(base.targetFps, 60u);
        EXPECT_EQ(GetMobileCookConfig(tier).audioSampleRate, 22050u);
        EXPECT_EQ(GetMobileCookConfig(tier).maxTextureSize, 2048u);
        EXPECT_STREQ(MobileTierName(tier), "?");
    }
    EXPECT_STREQ(MobileTierName(MobileTier::Medium), "Medium");
    EXPECT_STREQ(MobileTextureFormatName(MobileTextureFormat::RGBA8), "Uncompressed (RGBA8)");
    EXPECT_STREQ(MobileTextureFormatName(MobileTextureFormat::ASTC_6x6), "ASTC 6x6");
    EXPECT_STREQ(MobileTextureFormatName(static_cast<MobileTextureFormat>(9)), "?");
}

TEST(MobileDeviceProfiles, ValidationRows) {
    // The three tiers and the base profile behind value 3 must all pass, so a failed row in the
    // cases below comes from the edit alone.
    for (std::uint8_t t : {0, 1, 2, 3}) {
        const auto rows = ValidateMobileRenderProfile(GetMobileRenderProfile(static_cast<MobileTier>(t)));
        // Six rows in a fixed order: the cases below pick theirs by index, so a row inserted in
        // the middle shifts every index after it.
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(core::CountFailedChecks(rows), 0u) << int(t);
    }
    // One edit to a valid profile and the row it should affect. A null detail means that only the
    // verdict is checked, not the wording.
    struct Case {
        const char* what;
        void (*edit)(MobileRenderProfile&);
        std::size_t row;
        bool passed;
        const char* detail;
    };
    // The cases sit on both sides of each limit. Shadow 768 lies in the range but is no power of
    // two, while 4096 is a power of two above 2048; 0 and 256 test the lower end. A NaN scale has
    // to fail, though it compares as neither below 0.5 nor above 1.0.
    const Case cases[] = {
        {"0 lights", [](MobileRenderProfile& p) { p.maxDynamicLights = 0; p.maxShadowCasters = 0; }, 0, false,
         "OVER: mobile forward+cluster supports 1..8 dynamic lights"},
        {"8 lights", [](MobileRenderProfile& p) { p.maxDynamicLights = 8; }, 0, true, "in supported 1..8 range"},
        {"casters = lights", [](MobileRenderProfile& p) { p.maxShadowCasters = p.maxDynamicLights; }, 1, true,
         "<= maxDynamicLights"},
        {"casters > lights", [](MobileRenderProfile& p) { p.maxShadowCasters = p.maxDynamicLights + 1; }, 1, false,
         "OVER: shadow casters cannot exceed dynamic lights"},
        {"shadow 768", [](MobileRenderProfile& p) { p.shadowResolution = 768; }, 2, false,
         "OVER: shadow resolution must be pow2 in [256, 2048]"},
        {"shadow 4096", [](MobileRenderProfile& p) { p.shadowResolution = 4096; }, 2, false, nullptr},
        {"shadow 0", [](MobileRenderProfile& p) { p.shadowResolution = 0; }, 2, false, nullptr},
        {"shadow 256", [](MobileRenderProfile& p) { p.shadowResolution = 256; }, 2, true, "power-of-2 in [256, 2048]"},
        {"scale 0.49", [](MobileRenderProfile& p) { p.renderScale = 0.49f; }, 3, false,
         "OVER: render scale must be in [0.5, 1.0]"},
        {"scale NaN", [](MobileRenderProfile& p) { p.renderScale = std::nanf(""); }, 3, false, nullptr},
        {"scale 1", [](MobileRenderProfile& p) { p.renderScale = 1.0f; }, 3, true, "in [0.5, 1.0]"},
        {"msaa 0", [](MobileRenderProfile& p) { p.msaaSamples = 0; }, 4, false, "OVER: MSAA must be 1, 2 or 4"},
        {"msaa 3", [](MobileRenderProfile& p) { p.msaaSamples = 3; }, 4, false, nullptr},
        {"msaa 8", [](MobileRenderProfile& p) { p.msaaSamples = 8; }, 4, false, nullptr},
        {"msaa 4", [](MobileRenderProfile& p) { p.msaaSamples = 4; }, 4, true, "1 / 2 / 4 supported"},
        {"particles 0", [](MobileRenderProfile& p) { p.maxParticlesPerSystem = 0; }, 5, false,
         "OVER: mobile particles must be 1..4096"},
        {"particles 4096", [](MobileRenderProfile& p) { p.maxParticlesPerSystem = 4096; }, 5, true,
         "in 1..4096 range"},
    };
    for (const Case& c : cases) {
        // A fresh profile for each case, so that edits do not add up from one to the next.
        MobileRenderProfile p = GetMobileRenderProfile(MobileTier::Medium);
        c.edit(p);
        const auto rows = ValidateMobileRenderProfile(p);
        EXPECT_EQ(rows[c.row].passed, c.passed) << c.what;
        if (c.detail) EXPECT_EQ(rows[c.row].detail, c.detail) << c.what;
    }
    MobileRenderProfile p = GetMobileRenderProfile(MobileTier::Low);
    p.maxShadowCasters = 3;
    // The row reports the bound that was broken, 2 for this tier, and not the 3 casters that were
    // asked for.
    EXPECT_EQ(ValidateMobileRenderProfile(p)[1].limit, 2.0);
    EXPECT_EQ(ValidateMobileRenderProfile(p)[0].name, "Mobile Dynamic Lights");
}

TEST(MobileDeviceProfiles, VideoMemoryEstimate) {
    const std::uint64_t px = 1920ull * 1080;
    // The sum comes to 126222336 bytes. In (32 * px) / 3 the product has to come first: 32 / 3
    // alone would truncate to 10. The ull suffixes keep the arithmetic in 64 bits.
    const std::uint64_t high = 4 * (2ull * 2048 * 2048 + 3 * px) + 12 * px + (32 * px) / 3 + 4194304 + 8 * px;
    EXPECT_EQ(EstimateMobileVramBytes(GetMobileRenderProfile(MobileTier::High), 1920, 1080), high);
    // Low renders at scale 0.5, which halves each side and leaves a quarter of the pixels: 518400
    // instead of 2073600. The 4194304 bytes do not depend on the resolution and stay the same as
    // in High.
    const std::uint64_t lowPx = 960ull * 540;
    EXPECT_EQ(EstimateMobileVramBytes(GetMobileRenderProfile(MobileTier::Low), 1920, 1080),
              4 * (512ull * 512 + 3 * lowPx) + 4194304);
    MobileRenderProfile bad = GetMobileRenderProfile(MobileTier::Low);
    bad.renderScale = std::nanf("");
    // With a NaN scale the terms that depend on pixels drop to zero, leaving 1048576 + 4194304 =
    // 5242880 bytes.
    EXPECT_EQ(EstimateMobileVramBytes(bad, 1920, 1080), 4 * (512ull * 512) + 4194304);
}

}  // namespace
}  // namespace zorv::platform

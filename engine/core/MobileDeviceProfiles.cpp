/*
 * Turns a quality tier into plain settings and works on those settings. A tier selects a render
 * profile or a cook configuration by changing the struct's defaults; a profile can then be turned
 * into console lines, checked row by row or priced in video memory. Those three steps accept a
 * profile from elsewhere too, share no state and can run in any order.
 */
#include "core/MobileDeviceProfiles.h"

#include <cstdio>

namespace zorv::platform {

const char* MobileTierName(MobileTier tier) {
    switch (tier) {
        case MobileTier::Low: return "Low";
        case MobileTier::Medium: return "Medium";
        case MobileTier::High: return "High";
    }
    // Reached only by a value cast from outside the enumerators, since each named tier returns
    // above.
    return "?";
}

const char* MobileTextureFormatName(MobileTextureFormat format) {
    switch (format) {
        case MobileTextureFormat::RGBA8: return "Uncompressed (RGBA8)";
        case MobileTextureFormat::BC1: return "BC1";
        case MobileTextureFormat::BC3: return "BC3";
        case MobileTextureFormat::BC7: return "BC7";
        case MobileTextureFormat::ETC2_RGB: return "ETC2 RGB";
        case MobileTextureFormat::ETC2_RGBA: return "ETC2 RGBA";
        case MobileTextureFormat::ASTC_4x4: return "ASTC 4x4";
        case MobileTextureFormat::ASTC_6x6: return "ASTC 6x6";
        case MobileTextureFormat::ASTC_8x8: return "ASTC 8x8";
    }
    return "?";
}

MobileRenderProfile GetMobileRenderProfile(MobileTier tier) {
    // Each case states only what differs from the member defaults: Medium keeps 4 lights and a
    // 1024 shadow map, High keeps full render scale and 60 fps.
    MobileRenderProfile p;  // the base profile
    switch (tier) {
        case MobileTier::Low:
            p.bloom = false;
            p.liteSceneShader = true;
            p.maxDynamicLights = 2;
            p.shadowResolution = 512;
            p.maxParticlesPerSystem = 128;
            p.renderScale = 0.5f;
            p.targetFps = 30;
            break;
        case MobileTier::Medium:
            p.aerialPerspective = true;
            p.renderScale = 0.67f;
            p.targetFps = 30;
            break;
        case MobileTier::High:
            p.volumetricFog = true;
            p.taa = true;
            p.aerialPerspective = true;
            p.postEffects = true;
            p.maxDynamicLights = 8;
            p.maxShadowCasters = 2;
            p.shadowResolution = 2048;
            p.maxParticlesPerSystem = 1024;
            p.msaaSamples = 2;
            break;
    }
    return p;
}

MobileCookConfig GetMobileCookConfig(MobileTier tier) {
    MobileCookConfig c;  // the base configuration
    switch (tier) {
        case MobileTier::Low:
            // The values fill the fields in declaration order, so reordering MobileCookConfig
            // would change their meaning, and swapping two integer fields would still compile.
            c = {1024, MobileTextureFormat::ASTC_8x8, MobileTextureFormat::ASTC_6x6, 22050, 16, 4194304};
            break;
        case MobileTier::Medium:
            c.audioSampleRate = 32000;
            break;
        case MobileTier::High:
            c = {4096, MobileTextureFormat::ASTC_4x4, MobileTextureFormat::ASTC_4x4, 44100, 16, 16777216};
            break;
    }
    return c;
}

std::vector<std::string> MobileRenderProfileToCVars(const MobileRenderProfile& p) {
    std::vector<std::string> lines;
    // A scale of 1 writes no line. Low's 0.5 gives "r.renderScale 0.50" followed by "r.upscale 0".
    if (p.renderScale < 0.999f) {
        char text[64];
        std::snprintf(text, sizeof(text), "r.renderScale %.2f", static_cast<double>(p.renderScale));
        lines.emplace_back(text);
        lines.emplace_back("r.upscale 0");
    }
    if (!p.radiant) {
        lines.insert(lines.end(), {"r.radiant.global 0", "r.radiant.probes 0", "r.radiant.surfacecache.enabled 0",
                                   "r.radiant.indirect 0"});
    }
    // Written for every profile, as no profile field governs these two.
    lines.emplace_back("r.vsm 0");
    lines.emplace_back("r.ddgi 0");
    if (!p.gpuCulling) lines.emplace_back("r.cull 0");
    // Four cascades, the profile default, need no line; 2 gives "r.shadow.cascades 2".
    if (p.shadowCascades < 4) lines.push_back("r.shadow.cascades " + std::to_string(p.shadowCascades));
    if (!p.taa) lines.emplace_back("r.taa 0");
    if (!p.bloom) lines.emplace_back("r.bloom 0");
    if (!p.ssr) lines.emplace_back("r.ssr 0");
    if (!p.volumetricFog) lines.emplace_back("r.fog.godrays 0");
    if (!p.aerialPerspective) lines.emplace_back("r.aerial 0");
    if (!p.postEffects) lines.insert(lines.end(), {"r.lensflare 0", "r.vignette 0", "r.dither 0"});
    return lines;
}

std::vector<core::BudgetCheck> ValidateMobileRenderProfile(const MobileRenderProfile& p) {
    std::vector<core::BudgetCheck> rows;
    // Adds a row whether the check passes or fails. A value below its range also gets the `over`
    // text: 0 lights fails although 0 is under the limit of 8, so `passed` decides, not value
    // against limit.
    auto add = [&](const char* name, bool passed, double value, double limit, const char* ok, const char* over) {
        rows.push_back(core::BudgetCheck{name, passed, value, limit, passed ? ok : over});
    };
    add("Mobile Dynamic Lights", p.maxDynamicLights >= 1 && p.maxDynamicLights <= 8, p.maxDynamicLights, 8,
        "in supported 1..8 range", "OVER: mobile forward+cluster supports 1..8 dynamic lights");
    // The limit is the profile's own light count, so 2 casters with 1 light fail.
    add("Mobile Shadow Casters", p.maxShadowCasters <= p.maxDynamicLights, p.maxShadowCasters, p.maxDynamicLights,
        "<= maxDynamicLights", "OVER: shadow casters cannot exceed dynamic lights");
    const std::uint32_t res = p.shadowResolution;
    // A power of two has one bit set, so clearing the lowest set bit leaves zero: 1024 & 1023 is
    // 0, but 1536 & 1535 is 1024. Zero needs its own test because it would pass the mask.
    const bool pow2 = res != 0 && (res & (res - 1)) == 0;
    add("Mobile Shadow Resolution", pow2 && res >= 256 && res <= 2048, res, 2048, "power-of-2 in [256, 2048]",
        "OVER: shadow resolution must be pow2 in [256, 2048]");
    // A NaN scale fails both comparisons and so fails the row.
    add("Mobile Render Scale", p.renderScale >= 0.5f && p.renderScale <= 1.0f, p.renderScale, 1.0, "in [0.5, 1.0]",
        "OVER: render scale must be in [0.5, 1.0]");
    add("Mobile MSAA", p.msaaSamples == 1 || p.msaaSamples == 2 || p.msaaSamples == 4, p.msaaSamples, 4,
        "1 / 2 / 4 supported", "OVER: MSAA must be 1, 2 or 4");
    add("Mobile Particles", p.maxParticlesPerSystem >= 1 && p.maxParticlesPerSystem <= 4096, p.maxParticlesPerSystem,
        4096, "in 1..4096 range", "OVER: mobile particles must be 1..4096");
    return rows;
}

std::uint64_t EstimateMobileVramBytes(const MobileRenderProfile& p, std::uint32_t width, std::uint32_t height) {
    // A NaN or negative scale would make the float-to-integer cast undefined; it counts as no pixels.
    auto scaled = [&](std::uint32_t side) -> std::uint64_t {
        const float v = static_cast<float>(side) * p.renderScale;
        if (!(v > 0.0f)) return 0;
        // As a float this constant rounds to 2^32, so whatever reaches the cast below fits in 32
        // bits.
        if (v >= 4294967295.0f) return 0xffffffffull;
        return static_cast<std::uint32_t>(v);
    };
    const std::uint64_t pixels = scaled(width) * scaled(height);
    const std::uint64_t shadow =
        static_cast<std::uint64_t>(p.maxShadowCasters) * p.shadowResolution * static_cast<std::uint64_t>(p.shadowResolution);
    // Four bytes per shadow texel and twelve per scaled pixel. The default profile at 1000 x 1000
    // gives 4 * (1048576 + 3000000) = 16194304; bloom adds 10666666 and the fixed part 4194304,
    // 31055274 in all.
    std::uint64_t bytes = 4 * (shadow + 3 * pixels);
    // Each sample beyond the first adds another twelve bytes per pixel; the guard also keeps a
    // count of 0 from wrapping in the subtraction.
    if (p.msaaSamples > 1) bytes += 12ull * (p.msaaSamples - 1) * pixels;
    // Multiplied before dividing, because 32 / 3 in integers would already drop to 10.
    if (p.bloom) bytes += (32 * pixels) / 3;
    bytes += 4194304;
    if (p.taa) bytes += 8 * pixels;
    return bytes;
}

}  // namespace zorv::platform

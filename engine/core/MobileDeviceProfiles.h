#pragma once
// Mobile quality tiers: the render profile and cook configuration of each,
// the console lines that turn the desktop renderer down to a profile, its
// validation against the mobile renderer's limits and a video-memory
// estimate. Pure functions. Kept beside the budget rows it produces, since
// the platform library sits below core.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Budgets.h"

namespace zorv::platform {

enum class MobileTier : std::uint8_t { Low = 0, Medium = 1, High = 2 };

enum class MobileTextureFormat : std::uint8_t {
    RGBA8 = 0, BC1, BC3, BC7, ETC2_RGB, ETC2_RGBA, ASTC_4x4, ASTC_6x6, ASTC_8x8,
};

struct MobileRenderProfile {
    bool micromesh = false;
    bool rayTracing = false;
    bool radiant = false;
    bool volumetricFog = false;
    bool ssr = false;
    bool bloom = true;
    bool taa = false;
    bool aerialPerspective = false;
    bool postEffects = false;
    bool liteSceneShader = false;
    bool gpuCulling = false;
    std::uint32_t maxDynamicLights = 4;
    std::uint32_t maxShadowCasters = 1;
    std::uint32_t shadowResolution = 1024;
    std::uint32_t shadowCascades = 4;
    std::uint32_t maxParticlesPerSystem = 256;
    float renderScale = 1.0f;
    std::uint32_t targetFps = 60;
    std::uint32_t msaaSamples = 1;
};

struct MobileCookConfig {
    std::uint32_t maxTextureSize = 2048;
    MobileTextureFormat colorFormat = MobileTextureFormat::ASTC_6x6;
    MobileTextureFormat normalFormat = MobileTextureFormat::ASTC_4x4;
    std::uint32_t audioSampleRate = 22050;
    std::uint32_t audioBitsPerSample = 16;
    std::uint64_t perTextureBudgetBytes = 8388608;
};

// "Low", "Medium", "High"; "?" otherwise.
const char* MobileTierName(MobileTier tier);
// "Uncompressed (RGBA8)", "BC1", ... "ASTC 8x8"; "?" otherwise.
const char* MobileTextureFormatName(MobileTextureFormat format);

// Tiers other than 0..2 give the base profile and configuration.
MobileRenderProfile GetMobileRenderProfile(MobileTier tier);
MobileCookConfig GetMobileCookConfig(MobileTier tier);

// Console lines ("r.<name> <value>") that only switch features off or set values.
std::vector<std::string> MobileRenderProfileToCVars(const MobileRenderProfile& profile);
// Six rows: lights, shadow casters, shadow resolution, render scale, MSAA, particles.
std::vector<core::BudgetCheck> ValidateMobileRenderProfile(const MobileRenderProfile& profile);
std::uint64_t EstimateMobileVramBytes(const MobileRenderProfile& profile, std::uint32_t width, std::uint32_t height);

}  // namespace zorv::platform

#include "app/render/MobileRenderTier.h"

#include <string>
#include <vector>

#include "core/ConsoleSystem.h"
#include "core/Log.h"
#include "rhi/Renderer.h"

namespace zorv::app {

void ConfigureRendererForMobileTier(rhi::Renderer& renderer, const platform::MobileRenderProfile& profile) {
    renderer.SetShadowMapResolution(profile.shadowResolution);
    // Initialize builds the scene pipeline from it (lite only where bindless texturing is).
    renderer.settings.sceneLiteRequested = profile.liteSceneShader;
    if (profile.liteSceneShader) renderer.SetLocalShadowResolutions(64, 64);
    else renderer.SetLocalShadowResolutions(512, 256);
    // The virtual texture's atlas is made once at Initialize: a smaller one on phones.
    renderer.SetRVTAtlasSize(profile.liteSceneShader ? 1024 : 2048);
    // The console lines of ApplyMobileRenderProfile switch the Radiant passes
    // off; the distance fields are made before that, so they are told here.
    renderer.SetMobileTier(profile.radiant);
}

std::uint32_t ApplyMobileRenderProfile(platform::MobileTier tier, const platform::MobileRenderProfile& profile,
                                       bool liteInUse) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    const std::vector<std::string> lines = platform::MobileRenderProfileToCVars(profile);
    std::uint32_t ran = 0;
    std::string missing;
    for (const std::string& line : lines) {
        const std::string command = line.substr(0, line.find(' '));
        if (!console.HasCommand(command)) {
            missing += missing.empty() ? command : ", " + command;
            continue;
        }
        console.Execute(line);
        ++ran;
    }
    if (!missing.empty())
        core::Log<"App">(core::LogLevel::Info, "Mobile render tier: this renderer has no {}; left as they are", missing);
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    // The tier asks for the lite shader; a device without bindless texturing draws with the full one.
    const char* lite = liteInUse                  ? "on"
                       : profile.liteSceneShader ? "off (no bindless texturing: full shader in use)"
                                                 : "off";
    core::Log<"App">(core::LogLevel::Info,
                     "Mobile render tier {}: scale {:.2f}, shadows {}px, lite scene shader {}, radiant {}, taa {}, "
                     "bloom {}, ssr {}, godrays {}, aerial {}, post-fx {} ({} console commands; --mobile-tier=off "
                     "restores desktop)",
                     platform::MobileTierName(tier), profile.renderScale, profile.shadowResolution,
                     lite, onOff(profile.radiant), onOff(profile.taa), onOff(profile.bloom),
                     onOff(profile.ssr), onOff(profile.volumetricFog), onOff(profile.aerialPerspective),
                     onOff(profile.postEffects), ran);
    return ran;
}

}  // namespace zorv::app

#pragma once
// "--mobile-tier": the desktop renderer set up and turned down as a mobile
// device of that tier would run it.

#include <cstdint>

#include "core/MobileDeviceProfiles.h"

namespace zorv::rhi {
class Renderer;
}

namespace zorv::app {

// Before Renderer::Initialize: shadow-map sizes and the scene shader of the tier.
void ConfigureRendererForMobileTier(rhi::Renderer& renderer, const platform::MobileRenderProfile& profile);
// After it: runs the profile's console lines whose commands the renderer
// registered (the others are named in one line) and logs the tier, with the
// scene shader the renderer really built (`liteInUse`); returns the number of
// lines run.
std::uint32_t ApplyMobileRenderProfile(platform::MobileTier tier, const platform::MobileRenderProfile& profile,
                                       bool liteInUse);

}  // namespace zorv::app

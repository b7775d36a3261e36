#pragma once
// The console commands bound to fields of the renderer's settings. Each one
// answers "<name> = <value>"; booleans go off only for the single argument
// "0", numbers are clamped to their range and printed with six decimals, and
// a bad number answers the command's usage line with the setting unchanged.

#include <functional>

#include <glm/glm.hpp>

#include "rhi/RendererSettings.h"

namespace zorv::rhi::detail {

// What some commands need of the renderer beyond its settings; any may be empty.
struct SettingsCommandHooks {
    std::function<void()> onTaaChanged;           // "r.taa" given an argument: the history starts over
    std::function<void()> onUpscaleChanged;       // "r.upscale" changed state
    std::function<void()> onSunSpinChanged;       // "r.sun.spin" / "r.sun.reset": the spin clock restarts
    std::function<glm::mat4()> cameraViewProj;    // captured by "r.debug.frustum"
    std::function<void(glm::mat4)> freezeFrustum;
    std::function<void()> applyRenderScale;       // "r.renderScale" stored a new scale
    std::function<void()> rebindGI;               // "r.rt.gi.denoise" changed: the lighting's GI input moves
    // "r.scene.lite" changed: false when the scene pipeline could not be built again.
    std::function<bool()> rebuildScenePipeline;
    std::function<bool()> bindlessAvailable;
    std::function<void()> rebuildSwapchain;       // "r.prerotate" changed
    std::function<uint32_t()> swapchainRotation;  // quarter turns; 0 without a swap chain
};

void RegisterSettingsCommands(RendererSettings& settings, SettingsCommandHooks hooks);
void UnregisterSettingsCommands();

}  // namespace zorv::rhi::detail

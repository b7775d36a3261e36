#pragma once
// The console commands bound to fields of the renderer's settings. Each one
// answers "<name> = <value>"; booleans go off only for the single argument
// "0", integers are clamped to their range and a bad number answers the
// command's usage line with the setting unchanged.

#include <functional>

#include "rhi/RendererSettings.h"

namespace zorv::rhi::detail {

// `onTaaChanged` runs whenever "r.taa" is given an argument (the temporal history starts over).
void RegisterSettingsCommands(RendererSettings& settings, std::function<void()> onTaaChanged);
void UnregisterSettingsCommands();

}  // namespace zorv::rhi::detail

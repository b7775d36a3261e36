#pragma once
// The r.radiant console commands: the switches of the volume rebuild, the
// probe gather, the upsample and the indirect term, and their tuning values.
// They only store settings; the next recorded frame reads them.

#include "rhi/RendererSettings.h"

namespace zorv::rhi::detail {

void RegisterRadiantCommands(RendererSettings& settings);
void UnregisterRadiantCommands();

}  // namespace zorv::rhi::detail

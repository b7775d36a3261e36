#pragma once
// The probe volume's console commands (r.ddgi...). They store settings the
// next frame reads; only r.ddgi itself moves the lighting's GI input, through
// the hook, when its value changes.

#include <functional>

#include "rhi/RendererSettings.h"

namespace zorv::rhi::detail {

void RegisterDDGICommands(RendererSettings& settings, std::function<void()> rebindGI);
void UnregisterDDGICommands();

}  // namespace zorv::rhi::detail

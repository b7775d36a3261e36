#pragma once
// The variable-rate shading console commands: the device report with a sample
// rate map (r.vrs), the switch (r.vrs.enable) and the uniform rate (r.vrs.rate).

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::rhi {

class RendererCore;

// Rate bytes in the fragment-shading-rate attachment encoding for r.vrs.rate 0, 1, 2.
inline constexpr uint32_t kVrsRateBytes[3] = {0, 5, 10};

std::string VrsReport(bool deviceSupportsVrs);
std::string VrsEnableCommand(const std::vector<std::string>& args, bool deviceSupportsVrs, bool& enabled);
std::string VrsRateCommand(const std::vector<std::string>& args, uint32_t& rateByte);

void RegisterVrsCommands(RendererCore& r);
void UnregisterVrsCommands();

}  // namespace zorv::rhi

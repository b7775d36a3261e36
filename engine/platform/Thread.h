#pragma once
// Thread naming and the hardware thread count.

#include <cstdint>
#include <string_view>

namespace zorv::platform {

// Names the calling thread for debuggers and profilers. Linux keeps at most
// 15 bytes, so longer names are cut at a character boundary; an empty name
// changes nothing.
void SetCurrentThreadName(std::string_view name);

// Hardware threads this process may run on; 0 when the system does not say.
std::uint32_t GetHardwareThreadCount();

}  // namespace zorv::platform

#pragma once
// Facts about the running process.

#include <cstdint>

namespace zorv::platform {

std::uint32_t GetProcessId();
// Resident set size in bytes; 0 when it cannot be read.
std::uint64_t GetWorkingSetBytes();

}  // namespace zorv::platform

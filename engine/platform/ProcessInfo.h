#pragma once
// Facts about the running process.

#include <cstdint>

namespace zorv::platform {

std::uint32_t GetProcessId();
// Resident set size in bytes; 0 when it cannot be read.
std::uint64_t GetWorkingSetBytes();
// Hands the heap's free pages back to the system, after a burst of frees.
void ReturnFreeMemory();

}  // namespace zorv::platform

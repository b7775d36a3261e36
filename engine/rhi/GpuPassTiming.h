#pragma once
// One row of the renderer's GPU pass timings as tools read it: the pass's
// name, its last, average and maximum time in milliseconds and its nesting depth.

#include <cstdint>
#include <string>

namespace zorv::rhi {

struct GpuPassTiming {
    std::string name;
    float lastMs = 0.0f;
    float avgMs = 0.0f;
    float maxMs = 0.0f;
    uint8_t depth = 0;  // 0 for a top-level pass
};

}  // namespace zorv::rhi

#include "rhi/private/renderer/GpuZoneStats.h"

#include <algorithm>

namespace zorv::rhi {

GpuPassResult AddZoneSample(Renderer::TimerRing& ring, const std::string& name, uint32_t depth, double ms) {
    const uint32_t capacity = static_cast<uint32_t>(ring.samples.size());
    ring.samples[ring.position % capacity] = ms;
    ring.position = (ring.position + 1) % capacity;
    ring.count = std::min(ring.count + 1, capacity);
    GpuPassResult row;
    row.name = name;
    row.lastMs = ms;
    row.depth = depth;
    row.minMs = 3.4e38;
    row.maxMs = 0.0;
    double sum = 0.0;
    for (uint32_t i = 0; i < ring.count; ++i) {
        sum += ring.samples[i];
        row.minMs = std::min(row.minMs, ring.samples[i]);
        row.maxMs = std::max(row.maxMs, ring.samples[i]);
    }
    row.avgMs = sum / ring.count;
    return row;
}

}  // namespace zorv::rhi

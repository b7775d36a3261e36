/*
 * Turns raw GPU zone timings into the rows and text of the profile table: each sample goes into
 * its zone's ring, a row is recomputed from that ring, and the rows are then formatted for
 * printing.
 */
#include "rhi/private/renderer/GpuZoneStats.h"

#include <algorithm>
#include <cstdio>

#include "core/NumberParse.h"

namespace zorv::rhi {

// The position is the slot to write next and wraps around, while the count stops at the capacity.
// Before the ring is full only the first count slots hold samples, so the loop reads no further.
GpuPassResult AddZoneSample(RendererCore::TimerRing& ring, const std::string& name, uint32_t depth, double ms) {
    const uint32_t capacity = static_cast<uint32_t>(ring.samples.size());
    ring.samples[ring.position % capacity] = ms;
    ring.position = (ring.position + 1) % capacity;
    ring.count = std::min(ring.count + 1, capacity);
    GpuPassResult row;
    row.name = name;
    row.lastMs = ms;
    row.depth = depth;
    // Starts far above a real timing, so the first stored sample replaces it.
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

std::string FormatGpuProfileReport(bool timestampsSupported, const std::vector<GpuPassResult>& rows) {
    if (!timestampsSupported) return "GPU timestamps unavailable on this device";
    if (rows.empty()) return "no GPU timings yet (render a frame first)";
    char line[160];
    std::snprintf(line, sizeof(line), "%-26s %8s %8s %8s %8s", "pass (ms)", "last", "avg", "min", "max");
    std::string out = line;
    for (const GpuPassResult& row : rows) {
        // Deep nesting must not turn the name width negative (left-justify flag).
        const int indent = static_cast<int>(std::min<uint32_t>(row.depth, 13u)) * 2;
        // Indent and name width add up to 26: depth 2 gives 4 + 22. A longer name is not cut to
        // its column and pushes the numbers right.
        std::snprintf(line, sizeof(line), "\n%*s%-*s %8.3f %8.3f %8.3f %8.3f", indent, "", 26 - indent,
                      row.name.c_str(), row.lastMs, row.avgMs, row.minMs, row.maxMs);
        out += line;
    }
    return out;
}

int32_t ProfileAutoFrames(const std::vector<std::string>& args) {
    // Anything but a whole number counts as none: the floor of one frame.
    const int n = args.empty() ? 60 : core::ParseWhole<int>(args[0]).value_or(0);
    return n <= 0 ? 1 : n;
}

}  // namespace zorv::rhi

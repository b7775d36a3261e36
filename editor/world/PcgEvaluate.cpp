/*
 * Turns a placement graph into a flat list by walking backwards from each Output node.
 * EvaluatePcgGraph visits the Outputs in order, and EvaluatePcgNode recurses upstream until a
 * Source makes points, which are filtered, randomized or given a mesh path on the way back. One
 * step budget is shared by the whole walk, and a depth limit ends cycles. Random draws are taken
 * in a fixed order from a generator seeded per node, so reordering them changes existing results.
 */
#include "editor/world/PcgEvaluate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "core/Log.h"

namespace zorv::editor {

namespace {

// 24 bits of the next output, as a float in [0, 1).
float Uniform(std::mt19937& rng) { return static_cast<float>(rng() >> 8) * (1.0f / 16777216.0f); }

// floor(v) as a lattice coordinate. Coordinates beyond the 32-bit range are
// held to it, as converting them would be undefined.
int32_t LatticeCell(float v, float& frac) {
    const float f = std::floor(v);
    constexpr float kLow = -2147483648.0f, kHigh = 2147483520.0f;  // the largest float below 2^31
    if (f < kLow || f > kHigh) {
        // A held coordinate sits exactly on its lattice point, so no fraction is left.
        frac = 0.0f;
        return f < kLow ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(kHigh);
    }
    // Floor keeps the fraction non-negative below zero too: -1.25 gives cell -2 and fraction 0.75.
    frac = v - f;
    return static_cast<int32_t>(f);
}

// Adds in unsigned arithmetic because signed overflow is undefined; the largest value wraps to the
// smallest.
int32_t Next(int32_t i) { return static_cast<int32_t>(static_cast<uint32_t>(i) + 1u); }

}  // namespace

// Only the low 24 bits are kept, which a float holds exactly. Dividing by 2^24 - 1 makes 1
// reachable, unlike in Uniform. Cell (0, 0) hashes to exactly 0.
float PcgLatticeHash(int32_t ix, int32_t iy) {
    uint32_t h = static_cast<uint32_t>(iy) * 668265263u + static_cast<uint32_t>(ix) * 374761393u;
    h ^= h >> 13;
    h *= 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / 16777215.0f;
}

float PcgSmoothstep(float t) { return (3.0f - 2.0f * t) * t * t; }

float PcgValueNoise(float x, float y) {
    // Must come before LatticeCell: NaN fails both of its range tests and would reach the integer
    // conversion.
    if (!std::isfinite(x) || !std::isfinite(y)) return std::numeric_limits<float>::quiet_NaN();
    float fx = 0.0f, fy = 0.0f;
    const int32_t ix = LatticeCell(x, fx), iy = LatticeCell(y, fy);
    const float sx = PcgSmoothstep(fx), sy = PcgSmoothstep(fy);
    const float q00 = PcgLatticeHash(ix, iy), q10 = PcgLatticeHash(Next(ix), iy);
    const float q01 = PcgLatticeHash(ix, Next(iy)), q11 = PcgLatticeHash(Next(ix), Next(iy));
    // Blends along x on both rows, then between the rows along y.
    const float a = (q10 - q00) * sx + q00;
    const float b = (q11 - q01) * sx + q01;
    return (b - a) * sy + a;
}

std::vector<PcgPlacement> PcgSource(const PcgNodeParams& p) {
    // The controls' range also bounds a count set by code, so a record can never ask for gigabytes.
    const uint32_t count = std::min(p.seedCount, kPcgMaxSeedCount);
    std::vector<PcgPlacement> out;
    out.reserve(count);
    std::mt19937 rng(p.seed);
    for (uint32_t i = 0; i < count; ++i) {
        // Separate declarators fix the order x, y, z. Each point takes three draws, so raising the
        // count keeps the earlier points.
        const float ux = Uniform(rng), uy = Uniform(rng), uz = Uniform(rng);
        PcgPlacement pl;
        // Maps [0, 1) to [-1, 1), so extents are half sizes: center 10, extent 5 and draw 0.25
        // give 7.5.
        pl.position = {(ux + ux - 1.0f) * p.sourceExtents[0] + p.sourceCenter[0],
                       (uy + uy - 1.0f) * p.sourceExtents[1] + p.sourceCenter[1],
                       (uz + uz - 1.0f) * p.sourceExtents[2] + p.sourceCenter[2]};
        out.push_back(std::move(pl));
    }
    return out;
}

std::vector<PcgPlacement> PcgDensityFilter(const std::vector<PcgPlacement>& in, const PcgNodeParams& p) {
    std::vector<PcgPlacement> out;
    for (const PcgPlacement& pl : in) {
        // Samples x and z only; height has no influence.
        const float n = PcgValueNoise(pl.position[0] * p.noiseFrequency, pl.position[2] * p.noiseFrequency);
        if (p.densityThreshold <= n) out.push_back(pl);  // false for NaN too
    }
    return out;
}

std::vector<PcgPlacement> PcgTransformRandomizer(const std::vector<PcgPlacement>& in, const PcgNodeParams& p) {
    std::mt19937 rng(p.seed);
    // A maximum below the minimum gives range 0, so every scale is scaleMin.
    const float range = std::max(p.scaleMax - p.scaleMin, 0.0f);
    std::vector<PcgPlacement> out = in;
    for (PcgPlacement& pl : out) {
        const float s = Uniform(rng) * range + p.scaleMin;
        pl.scale = {s, s, s};
        if (p.randomYaw) {
            // This is half the yaw, as a quaternion needs: a draw of 0.25 gives pi/4 here and a
            // turn of 90 degrees.
            const float h = Uniform(rng) * 3.14159265358979323846f;
            pl.rotation = {0.0f, std::sin(h), 0.0f, std::cos(h)};
        }
    }
    return out;
}

std::vector<PcgPlacement> EvaluatePcgNode(const PcgGraph& graph, uint32_t id, uint32_t depth, size_t& budget) {
    if (depth > kPcgMaxDepth) return {};
    const PcgNodeParams* p = graph.FindParams(id);
    if (p == nullptr) return {};
    const auto pay = [&](size_t steps) {
        // An unpayable visit zeroes the budget, so later visits with points fail as well.
        if (steps > budget) {
            budget = 0;
            return false;
        }
        budget -= steps;
        return true;
    };
    const auto upstream = [&]() -> std::vector<PcgPlacement> {
        const uint32_t up = graph.UpstreamNode(id, 0);
        std::vector<PcgPlacement> in = up == 0 ? std::vector<PcgPlacement>{} : EvaluatePcgNode(graph, up, depth + 1, budget);
        // Points are paid for again at each node they enter. A Source of 1000 into a filter
        // keeping 400 into an Output costs 1000 + 1000 + 400.
        if (!pay(in.size())) in.clear();
        return in;
    };
    switch (static_cast<PcgNodeKind>(p->type)) {
        case PcgNodeKind::Source:
            // Uses the same cap as PcgSource, and charges before any point is made.
            if (!pay(std::min(p->seedCount, kPcgMaxSeedCount))) return {};
            return PcgSource(*p);
        case PcgNodeKind::DensityFilter: return PcgDensityFilter(upstream(), *p);
        case PcgNodeKind::TransformRandomizer: return PcgTransformRandomizer(upstream(), *p);
        case PcgNodeKind::Output: {
            std::vector<PcgPlacement> out = upstream();
            for (PcgPlacement& pl : out) pl.meshPath = p->meshPath;
            return out;
        }
    }
    return {};
}

std::vector<PcgPlacement> EvaluatePcgNode(const PcgGraph& graph, uint32_t id, uint32_t depth) {
    size_t budget = kPcgMaxPointSteps;
    return EvaluatePcgNode(graph, id, depth, budget);
}

std::vector<PcgPlacement> EvaluatePcgGraph(const PcgGraph& graph) {
    std::vector<PcgPlacement> out;
    size_t dropped = 0, budget = kPcgMaxPointSteps;
    bool stopped = false;
    for (const NodeGraph::Node& node : graph.nodes) {
        if (graph.GetNodeKind(node.id) != static_cast<uint8_t>(PcgNodeKind::Output)) continue;
        if (budget == 0) {
            stopped = true;
            break;
        }
        std::vector<PcgPlacement> part = EvaluatePcgNode(graph, node.id, 0, budget);
        stopped = stopped || budget == 0;
        // Cannot underflow, as `out` never exceeds the limit. With 60000 held and 10000 arriving,
        // 5536 fit and 4464 count as dropped.
        const size_t room = kPcgMaxPlacements - out.size();
        if (part.size() > room) {
            dropped += part.size() - room;
            part.resize(room);
        }
        out.insert(out.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
    }
    if (stopped) {
        core::Log<"Editor">(core::LogLevel::Warning, "PCG: evaluation stopped after {} point steps; later Outputs yield nothing",
                            kPcgMaxPointSteps);
    }
    if (dropped > 0) {
        core::Log<"Editor">(core::LogLevel::Warning, "PCG: {} placements beyond the first {} were dropped", dropped,
                            kPcgMaxPlacements);
    }
    return out;
}

}  // namespace zorv::editor

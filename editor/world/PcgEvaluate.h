#pragma once
// Evaluation of a procedural placement graph into placements (a transform and
// a mesh name each). A pure function of the graph: every random generator is
// seeded from its node's parameters, so the same graph gives the same list.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/world/PcgGraph.h"

namespace zorv::editor {

struct PcgPlacement {
    std::array<float, 3> position{0.0f, 0.0f, 0.0f};
    std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion x, y, z, w
    std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
    std::string meshPath;
};

// Chains deeper than this (and cycles) evaluate to nothing.
inline constexpr uint32_t kPcgMaxDepth = 64;
// At most this many placements come out of one evaluation of a graph.
inline constexpr size_t kPcgMaxPlacements = 65536;
// Points one evaluation may make or pass through its nodes, all visits
// together: a graph of many Outputs over long chains stops there instead of
// stalling the frame. Six full chains of the largest Source fit.
inline constexpr size_t kPcgMaxPointSteps = 4000000;

// In [0, 1]; wraps in 32-bit arithmetic.
float PcgLatticeHash(int32_t ix, int32_t iy);
float PcgSmoothstep(float t);
// Smoothstep-weighted value noise over the lattice hash.
float PcgValueNoise(float x, float y);

std::vector<PcgPlacement> PcgSource(const PcgNodeParams& params);
std::vector<PcgPlacement> PcgDensityFilter(const std::vector<PcgPlacement>& in, const PcgNodeParams& params);
std::vector<PcgPlacement> PcgTransformRandomizer(const std::vector<PcgPlacement>& in, const PcgNodeParams& params);

std::vector<PcgPlacement> EvaluatePcgNode(const PcgGraph& graph, uint32_t id, uint32_t depth);
// The same, spending `budget` point steps; a visit it cannot pay for yields nothing and empties it.
std::vector<PcgPlacement> EvaluatePcgNode(const PcgGraph& graph, uint32_t id, uint32_t depth, size_t& budget);
// Every Output node's placements, in node order, at most kPcgMaxPlacements
// within kPcgMaxPointSteps (either bound reached is logged).
std::vector<PcgPlacement> EvaluatePcgGraph(const PcgGraph& graph);

}  // namespace zorv::editor

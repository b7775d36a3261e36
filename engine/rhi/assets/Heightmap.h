#pragma once
// A landscape: a regular grid of heights in the x-z plane with four splat-layer
// weights per sample; sculpting and painting brushes, its terrain mesh and splat map.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "rhi/assets/MeshData.h"

namespace zorv::rhi {

// Samples per side are bounded so a document cannot ask for an unbounded grid.
inline constexpr uint32_t kMaxHeightmapSide = 4096;

class Heightmap {
public:
    enum SculptMode : uint8_t { Raise = 0, Lower = 1, Flatten = 2, Smooth = 3 };

    Heightmap();

    // Sides below 3 become 2, above kMaxHeightmapSide are cut; a cell size not above 0.001 becomes 1.
    void Resize(uint32_t cellsX, uint32_t cellsZ, float cellSize, float initialHeight);
    float GetHeight(uint32_t x, uint32_t z) const;
    void SetHeight(uint32_t x, uint32_t z, float value);
    float GetLayerWeight(uint32_t x, uint32_t z, uint32_t layer) const;
    void SetLayerWeight(uint32_t x, uint32_t z, uint32_t layer, float value);
    // Bilinear height at a local position; outside the grid the nearest edge.
    float SampleHeight(float px, float pz) const;
    void Sculpt(uint8_t mode, float cx, float cz, float radius, float strength, float dt, float target);
    void PaintLayer(uint32_t layer, float cx, float cz, float radius, float strength, float dt);
    MeshData BuildMesh() const;
    std::vector<uint8_t> BuildSplatmapRGBA8() const;

    // A value of the wrong JSON type refuses the document, and so does a grid
    // it states (cellsX x cellsZ, a side at most kMaxHeightmapSide) that its
    // "heights" do not fill exactly: `ok` false, the default grid, and `why`.
    static Heightmap FromJson(const nlohmann::json& document, bool* ok = nullptr, std::string* why = nullptr);
    nlohmann::json ToJson() const;

    static float BrushFalloff(float distance, float radius);

    uint32_t cellsX = 32;
    uint32_t cellsZ = 32;
    float cellSize = 1.0f;
    std::vector<float> heights;
    std::array<std::vector<float>, 4> layers;

private:
    size_t Index(uint32_t x, uint32_t z) const { return static_cast<size_t>(z) * cellsX + x; }
    bool InRange(uint32_t x, uint32_t z) const { return x < cellsX && z < cellsZ; }
    // Visits the samples inside the brush, rows then columns ascending.
    template <typename Fn>
    void ForEachInBrush(float cx, float cz, float radius, Fn&& fn) const;
};

}  // namespace zorv::rhi

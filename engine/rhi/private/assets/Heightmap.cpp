/*
 * Keeps a terrain grid of height samples with four paint weights per sample, and turns it into a
 * mesh, a splatmap or JSON. Resize sizes the height and weight arrays together, and the other
 * methods index them on the strength of that. Sculpt and PaintLayer both edit through
 * ForEachInBrush, which picks the samples under a round brush and hands over their distance for
 * BrushFalloff to weigh. FromJson checks a document's stated sides against its heights before it
 * calls Resize, then fills the arrays in place. Positions are local to the grid, with sample (0,
 * 0) at the origin and neighbours cellSize apart.
 */
#include "rhi/assets/Heightmap.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"

namespace zorv::rhi {

namespace {

using nlohmann::json;

// Numbers here go through the shared scene-number reader: booleans read as 1
// and 0, beyond the float range a value clamps, any other type refuses the document.
uint32_t SideOf(const json& doc, const char* key) {
    // A missing side means 32, the same as the default grid. Zero, negative and NaN values give 0,
    // which Resize then raises to 2. Fractions are cut off, so 40.9 reads as 40.
    auto it = doc.find(key);
    if (it == doc.end()) return 32;
    const float d = core::JsonToFloat(*it);
    if (!(d > 0.0f)) return 0;
    return d >= static_cast<float>(kMaxHeightmapSide) ? kMaxHeightmapSide : static_cast<uint32_t>(d);
}

// The range is tested while the value is still a double, because casting a floating value that
// does not fit into int32_t is undefined.
int32_t ClampToInt(double v, int32_t lo, int32_t hi) {
    if (!(v >= lo)) return lo;  // also NaN
    if (v > hi) return hi;
    return static_cast<int32_t>(v);
}

}  // namespace

Heightmap::Heightmap() { Resize(32, 32, 1.0f, 0.0f); }

void Heightmap::Resize(uint32_t x, uint32_t z, float size, float initialHeight) {
    cellsX = x < 3 ? 2 : std::min(x, kMaxHeightmapSide);
    cellsZ = z < 3 ? 2 : std::min(z, kMaxHeightmapSide);
    cellSize = size > 0.001f ? size : 1.0f;
    const size_t n = static_cast<size_t>(cellsX) * cellsZ;
    heights.assign(n, initialHeight);
    for (std::vector<float>& l : layers) l.assign(n, 0.0f);
    // Each sample starts fully covered by layer 0, so its weights sum to 1, the total PaintLayer
    // then tries to preserve.
    std::fill(layers[0].begin(), layers[0].end(), 1.0f);
}

float Heightmap::GetHeight(uint32_t x, uint32_t z) const { return InRange(x, z) ? heights[Index(x, z)] : 0.0f; }

void Heightmap::SetHeight(uint32_t x, uint32_t z, float value) {
    if (InRange(x, z)) heights[Index(x, z)] = value;
}

float Heightmap::GetLayerWeight(uint32_t x, uint32_t z, uint32_t layer) const {
    return layer < 4 && InRange(x, z) ? layers[layer][Index(x, z)] : 0.0f;
}

void Heightmap::SetLayerWeight(uint32_t x, uint32_t z, uint32_t layer, float value) {
    if (layer < 4 && InRange(x, z)) layers[layer][Index(x, z)] = std::clamp(value, 0.0f, 1.0f);
}

// Blends the four surrounding samples bilinearly: first along x on two rows, then between the rows
// along z. With a cellSize of 2, px = 3 gives fx = 1.5, halfway between columns 1 and 2. Positions
// outside the grid take the height at the nearest edge.
float Heightmap::SampleHeight(float px, float pz) const {
    if (cellsX < 2 || cellsZ < 2) return 0.0f;
    const float fx = std::clamp(px / cellSize, 0.0f, static_cast<float>(cellsX - 1));
    const float fz = std::clamp(pz / cellSize, 0.0f, static_cast<float>(cellsZ - 1));
    const uint32_t ix = static_cast<uint32_t>(fx), iz = static_cast<uint32_t>(fz);
    // On the last column or row the neighbour is the sample itself, so the lookup stays inside the
    // grid and the blend changes nothing.
    const uint32_t ix1 = std::min(ix + 1, cellsX - 1), iz1 = std::min(iz + 1, cellsZ - 1);
    const float tx = fx - static_cast<float>(ix), tz = fz - static_cast<float>(iz);
    const float a = GetHeight(ix, iz) + (GetHeight(ix1, iz) - GetHeight(ix, iz)) * tx;
    const float b = GetHeight(ix, iz1) + (GetHeight(ix1, iz1) - GetHeight(ix, iz1)) * tx;
    return a + (b - a) * tz;
}

// Smoothstep from 1 at the centre to 0 at the rim, flat at both ends so that a stroke leaves no
// crease. A quarter of the way out, t = 0.75 gives 0.5625 * 1.5 = 0.84.
float Heightmap::BrushFalloff(float distance, float radius) {
    if (radius <= 0.0f || distance >= radius) return 0.0f;
    const float t = 1.0f - distance / radius;
    return t * t * (3.0f - 2.0f * t);
}

template <typename Fn>
void Heightmap::ForEachInBrush(float cx, float cz, float radius, Fn&& fn) const {
    const int32_t x0 = ClampToInt(std::floor((cx - radius) / cellSize), 0, static_cast<int32_t>(cellsX - 1));
    // The lower bound is -1, not 0, so a brush wholly before the grid gives an empty loop: with
    // cellSize 1, cx = -5 and radius 2, the end is -3, clamped to -1, below x0 = 0. A NaN bound
    // ends the same way.
    const int32_t x1 = ClampToInt(std::ceil((cx + radius) / cellSize), -1, static_cast<int32_t>(cellsX - 1));
    const int32_t z0 = ClampToInt(std::floor((cz - radius) / cellSize), 0, static_cast<int32_t>(cellsZ - 1));
    const int32_t z1 = ClampToInt(std::ceil((cz + radius) / cellSize), -1, static_cast<int32_t>(cellsZ - 1));
    for (int32_t z = z0; z <= z1; ++z) {
        for (int32_t x = x0; x <= x1; ++x) {
            const float dx = static_cast<float>(x) * cellSize - cx, dz = static_cast<float>(z) * cellSize - cz;
            const float d2 = dx * dx + dz * dz;
            // The loops cover the brush's bounding square; this drops its corners, and also the
            // edge samples that clamping leaves in when the brush lies beyond the far side.
            if (d2 > radius * radius) continue;
            fn(static_cast<uint32_t>(x), static_cast<uint32_t>(z), std::sqrt(d2));
        }
    }
}

// The strength is a rate scaled by dt, so the change per call follows the time step. At the brush
// centre, strength 2 with dt 0.5 raises a sample by 1. The target is used by Flatten alone.
void Heightmap::Sculpt(uint8_t mode, float cx, float cz, float radius, float strength, float dt, float target) {
    if (cellsX < 2 || cellsZ < 2) return;
    // Smooth averages from a snapshot; reading the live heights would mix in samples already
    // smoothed in this pass and make the result depend on visiting order. The other modes skip the
    // copy.
    const std::vector<float> before = mode == Smooth ? heights : std::vector<float>{};
    ForEachInBrush(cx, cz, radius, [&](uint32_t x, uint32_t z, float d) {
        const float a = strength * dt * BrushFalloff(d, radius);
        float& h = heights[Index(x, z)];
        switch (mode) {
            case Raise: h += a; break;
            case Lower: h -= a; break;
            // The step is capped at 1 so a long frame lands on the target instead of overshooting.
            // From height 0 to target 10, a = 0.25 gives 2.5 and a = 3 gives 10.
            case Flatten: h += (target - h) * std::min(a, 1.0f); break;
            case Smooth: {
                float sum = 0.0f;
                int count = 0;
                for (int32_t nz = static_cast<int32_t>(z) - 1; nz <= static_cast<int32_t>(z) + 1; ++nz)
                    for (int32_t nx = static_cast<int32_t>(x) - 1; nx <= static_cast<int32_t>(x) + 1; ++nx) {
                        // Neighbours are signed so that -1 can be recognised at the border. The
                        // average includes the sample itself and divides by those found: 9 inside,
                        // 6 on an edge, 4 in a corner.
                        if (nx < 0 || nz < 0 || nx >= static_cast<int32_t>(cellsX) || nz >= static_cast<int32_t>(cellsZ)) continue;
                        sum += before[Index(static_cast<uint32_t>(nx), static_cast<uint32_t>(nz))];
                        ++count;
                    }
                h += (sum / static_cast<float>(count) - h) * std::min(a, 1.0f);
                break;
            }
            default: break;
        }
    });
}

void Heightmap::PaintLayer(uint32_t layer, float cx, float cz, float radius, float strength, float dt) {
    if (layer >= 4 || cellsX < 2 || cellsZ < 2) return;
    ForEachInBrush(cx, cz, radius, [&](uint32_t x, uint32_t z, float d) {
        const size_t i = Index(x, z);
        const float w = layers[layer][i];
        const float next = std::clamp(w + std::min(strength * dt * BrushFalloff(d, radius), 1.0f), 0.0f, 1.0f);
        // The gain left after clamping, not the requested one, is what the other layers must give
        // up. A layer already at 1 gains nothing and leaves them untouched.
        const float delta = next - w;
        if (delta <= 0.0f) return;
        layers[layer][i] = next;
        float others = 0.0f;
        for (uint32_t k = 0; k < 4; ++k)
            if (k != layer) others += layers[k][i];
        if (others <= 0.000001f) return;
        for (uint32_t k = 0; k < 4; ++k) {
            if (k == layer) continue;
            float& wk = layers[k][i];
            // Each other layer pays in proportion to its share. Weights 0.6, 0.3, 0.1, 0 with 0.5
            // painted on the last become 0.3, 0.15, 0.05, 0.5, still summing to 1.
            wk = std::clamp(wk - (wk / others) * delta, 0.0f, 1.0f);
        }
    });
}

MeshData Heightmap::BuildMesh() const {
    MeshData m;
    if (cellsX < 2 || cellsZ < 2) return m;
    m.vertices.reserve(static_cast<size_t>(cellsX) * cellsZ);
    for (uint32_t z = 0; z < cellsZ; ++z) {
        for (uint32_t x = 0; x < cellsX; ++x) {
            Vertex v;
            v.position = glm::vec3(static_cast<float>(x) * cellSize, heights[Index(x, z)], static_cast<float>(z) * cellSize);
            v.texCoord = glm::vec2(static_cast<float>(x) / static_cast<float>(cellsX - 1),
                                   static_cast<float>(z) / static_cast<float>(cellsZ - 1));
            m.vertices.push_back(v);
        }
    }
    m.indices.reserve(static_cast<size_t>(cellsZ - 1) * (6 * static_cast<size_t>(cellsX) - 6));
    const uint32_t w = cellsX;
    for (uint32_t z = 0; z + 1 < cellsZ; ++z) {
        for (uint32_t x = 0; x + 1 < cellsX; ++x) {
            const uint32_t a = x + z * w;
            // Two triangles per quad, sharing the diagonal from a + 1 to a + w. Vertices were
            // pushed row by row, so a + w is the sample one step further along z.
            m.indices.insert(m.indices.end(), {a, a + 1, a + w, a + 1, a + w + 1, a + w});
        }
    }
    std::vector<glm::vec3> acc(m.vertices.size(), glm::vec3(0.0f));
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3& p0 = m.vertices[m.indices[i]].position;
        const glm::vec3& p1 = m.vertices[m.indices[i + 1]].position;
        const glm::vec3& p2 = m.vertices[m.indices[i + 2]].position;
        glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
        // With this index order the cross product points down: a flat unit quad gives (0, -1, 0).
        // Flipping it makes the normals face up without touching the winding.
        if (n.y < 0.0f) n = -n;
        // The normals are summed unnormalised; their length is twice the triangle's area, so
        // larger faces weigh more in a shared vertex.
        for (int k = 0; k < 3; ++k) acc[m.indices[i + k]] += n;
    }
    for (size_t i = 0; i < acc.size(); ++i) {
        const float len = glm::length(acc[i]);
        if (len > 0.000001f) m.vertices[i].normal = acc[i] / len;
    }
    return m;
}

// Layer k goes to byte k of each texel, rounded to nearest, so 0.5 becomes 128. Weights are
// clamped here because FromJson stores them as read.
std::vector<uint8_t> Heightmap::BuildSplatmapRGBA8() const {
    std::vector<uint8_t> out;
    if (cellsX < 2 || cellsZ < 2) return out;
    const size_t n = static_cast<size_t>(cellsX) * cellsZ;
    out.resize(n * 4);
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            out[i * 4 + k] = static_cast<uint8_t>(std::lround(std::clamp(layers[k][i], 0.0f, 1.0f) * 255.0f));
    return out;
}

// On refusal the caller gets a default 32 x 32 grid, so ok is what tells failure from success.
// Both pointers may be null, and why is written only on refusal.
Heightmap Heightmap::FromJson(const json& doc, bool* ok, std::string* why) {
    auto refuse = [&](std::string cause) {
        if (ok) *ok = false;
        if (why) *why = std::move(cause);
        return Heightmap{};
    };
    try {
        // Thrown inside the try so that the catch below turns it into a refusal like the library's
        // own type errors.
        if (!doc.is_object()) throw json::type_error::create(306, "cannot use value() with " + std::string(doc.type_name()), &doc);
        // The grid a document states must be the grid it carries: its sides
        // and its heights are checked against each other before anything is
        // allocated for them.
        const auto statedX = doc.find("cellsX");
        const auto statedZ = doc.find("cellsZ");
        const auto heights = doc.find("heights");
        // A document with none of the three keys passes as a flat default grid. Naming just one
        // side is enough to require heights: cellsX 64 alone means 64 x 32, so 2048 heights.
        if (statedX != doc.end() || statedZ != doc.end() || heights != doc.end()) {
            for (const auto& [key, it] : {std::pair{"cellsX", statedX}, std::pair{"cellsZ", statedZ}}) {
                // SideOf would quietly clamp such a side, so it has to be caught before that call.
                if (it != doc.end() && core::JsonToFloat(*it) > static_cast<float>(kMaxHeightmapSide))
                    return refuse(std::string("\"") + key + "\" is above " + std::to_string(kMaxHeightmapSide));
            }
            // The floor of 2 matches what Resize does to small sides, so the count checked here is
            // the count allocated later.
            const uint32_t x = std::max(SideOf(doc, "cellsX"), 2u), z = std::max(SideOf(doc, "cellsZ"), 2u);
            const size_t samples = static_cast<size_t>(x) * z;
            const size_t carried = heights != doc.end() && heights->is_array() ? heights->size() : 0;
            if (carried != samples)
                return refuse("its grid of " + std::to_string(x) + " x " + std::to_string(z) + " cells needs " +
                              std::to_string(samples) + " heights but \"heights\" holds " + std::to_string(carried));
        }
        Heightmap h;
        auto size = doc.find("cellSize");
        const float cell = size == doc.end() ? 1.0f : core::JsonToFloat(*size);
        h.Resize(SideOf(doc, "cellsX"), SideOf(doc, "cellsZ"), cell, 0.0f);
        const size_t n = h.heights.size();
        if (heights != doc.end() && heights->is_array()) {
            for (size_t i = 0; i < std::min(heights->size(), n); ++i) h.heights[i] = core::JsonToFloat((*heights)[i]);
        }
        // Layers are optional and may be short; weights not given keep the values from Resize, and
        // extra entries are ignored.
        if (auto it = doc.find("layers"); it != doc.end() && it->is_array()) {
            for (size_t l = 0; l < 4 && l < it->size(); ++l) {
                const json& layer = (*it)[l];
                if (!layer.is_array()) continue;
                for (size_t i = 0; i < std::min(layer.size(), n); ++i)
                    h.layers[l][i] = core::JsonToFloat(layer[i]);
            }
        }
        if (ok) *ok = true;
        return h;
    } catch (const json::exception& e) {
        return refuse(e.what());
    }
}

// Writes the keys FromJson reads, with both sides next to the heights so the count check can pass
// on reloading.
json Heightmap::ToJson() const {
    json doc = json::object();
    doc["type"] = "landscape";
    doc["cellSize"] = cellSize;
    doc["cellsX"] = cellsX;
    doc["cellsZ"] = cellsZ;
    doc["heights"] = heights;
    json l = json::array();
    for (const std::vector<float>& layer : layers) l.push_back(layer);
    doc["layers"] = std::move(l);
    return doc;
}

}  // namespace zorv::rhi

/*
 * Maps probes to grid cells, atlas tiles and texels, and directions to octahedral coordinates and
 * back. The functions are pure and share one numbering: x runs fastest, then y, then z, and a
 * tile's column is x + 8y while its row is z. A change to that order has to be made in the index,
 * tile and UV functions together.
 */
#include "rhi/private/renderer/DDGIMath.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace zorv::rhi::ddgi {

uint32_t ProbeIndex(ProbeCell c) { return c.x + kGridX * c.y + kGridX * kGridY * c.z; }

// Inverse of ProbeIndex for probes below 256: cell (3, 2, 5) is 3 + 16 + 160 = 179, and 179 splits
// back into 3, 2, 5.
ProbeCell ProbeCellOf(uint32_t probe) {
    return {probe % kGridX, (probe / kGridX) % kGridY, probe / (kGridX * kGridY)};
}

glm::vec3 ProbePosition(const glm::vec3& origin, const glm::vec3& spacing, ProbeCell c, const glm::vec3& offset) {
    return origin + glm::vec3(float(c.x), float(c.y), float(c.z)) * spacing + offset;
}

uint32_t TileSize(uint32_t res) { return res + 2; }

glm::uvec2 AtlasExtent(uint32_t res) { return {kTilesAcross * TileSize(res), kTilesDown * TileSize(res)}; }

// Rounds up so a partial group still covers the edge: res 8 gives 320 x 80 texels and 40 x 10
// groups.
glm::uvec2 AtlasGroups(uint32_t res) {
    const glm::uvec2 e = AtlasExtent(res);
    return {(e.x + 7) / 8, (e.y + 7) / 8};
}

glm::uvec2 TileOrigin(uint32_t probe, uint32_t res) {
    const ProbeCell c = ProbeCellOf(probe);
    return glm::uvec2(c.x + kGridX * c.y, c.z) * TileSize(res);
}

// With res 8, texel (195, 57) lies in tile (19, 5) at local (5, 7), which is probe 179.
AtlasTexel ClassifyTexel(glm::uvec2 texel, uint32_t res) {
    const uint32_t t = TileSize(res);
    const glm::uvec2 tile = texel / t;
    AtlasTexel out;
    if (tile.x >= kTilesAcross || tile.y >= kTilesDown) {
        out.probe = kProbeCount;
        return out;
    }
    out.local = texel % t;
    out.border = out.local.x == 0 || out.local.y == 0 || out.local.x == t - 1 || out.local.y == t - 1;
    out.probe = ProbeIndex({tile.x % kGridX, tile.x / kGridX, tile.y});
    return out;
}

// Edges mirror along their own side and corners take the diagonally opposite interior corner. With
// res 8, (0, 3) reads (1, 6) and (0, 0) reads (8, 8).
glm::uvec2 BorderSource(glm::uvec2 local, uint32_t res) {
    const uint32_t last = res + 1;
    const bool edgeX = local.x == 0 || local.x == last;
    const bool edgeY = local.y == 0 || local.y == last;
    if (edgeX && edgeY) return {local.x == 0 ? res : 1, local.y == 0 ? res : 1};
    if (edgeX) return {local.x == 0 ? 1 : res, res + 1 - local.y};
    if (edgeY) return {res + 1 - local.x, local.y == 0 ? 1 : res};
    return local;
}

namespace {
// Zero counts as positive; otherwise straight down would fold onto the centre, where straight up
// already lies.
float SignNotZero(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
}  // namespace

glm::vec2 OctEncode(const glm::vec3& d) {
    const float l1 = std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z);
    const glm::vec3 n = l1 > 0.0f ? d / l1 : glm::vec3(0.0f, 0.0f, 1.0f);
    glm::vec2 o(n.x, n.y);
    if (n.z < 0.0f) {
        o = glm::vec2((1.0f - std::fabs(n.y)) * SignNotZero(n.x), (1.0f - std::fabs(n.x)) * SignNotZero(n.y));
    }
    return o * 0.5f + 0.5f;
}

glm::vec3 OctDecode(const glm::vec2& uv) {
    const glm::vec2 e = uv * 2.0f - 1.0f;
    glm::vec3 v(e.x, e.y, 1.0f - std::fabs(e.x) - std::fabs(e.y));
    if (v.z < 0.0f) {
        // Both components are computed before either is stored, since each needs the other's old
        // value.
        const glm::vec2 xy((1.0f - std::fabs(v.y)) * SignNotZero(v.x), (1.0f - std::fabs(v.x)) * SignNotZero(v.y));
        v.x = xy.x;
        v.y = xy.y;
    }
    return glm::normalize(v);
}

glm::vec3 TexelDirection(glm::uvec2 local, uint32_t res) {
    return OctDecode((glm::vec2(local) - 1.0f + 0.5f) / float(res));
}

// The added 1 skips the border texel, so coordinates stay within the tile's interior span.
glm::vec2 ProbeUV(ProbeCell c, const glm::vec3& dir, uint32_t res) {
    const float t = float(TileSize(res));
    const glm::vec2 o = OctEncode(dir);
    const glm::vec2 texel(float(c.x + kGridX * c.y) * t + 1.0f + o.x * float(res), float(c.z) * t + 1.0f + o.y * float(res));
    return texel / glm::vec2(AtlasExtent(res));
}

glm::vec3 SphericalFibonacci(uint32_t i, uint32_t n) {
    const float fi = float(i);
    const float turn = fi * 0.618034f;
    const float phi = 6.2831855f * (turn - std::floor(turn));
    const float cosTheta = 1.0f - (2.0f * fi + 1.0f) / float(n);
    const float sinTheta = std::sqrt(glm::clamp(1.0f - cosTheta * cosTheta, 0.0f, 1.0f));
    return {std::cos(phi) * sinTheta, std::sin(phi) * sinTheta, cosTheta};
}

// Each step is reversible modulo 2^32, so different inputs never collide; 0 maps to 0.
uint32_t Hash32(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// Each frame takes three consecutive seeds, so frame 2 hashes 6, 7 and 8.
glm::mat4 RayRotation(uint32_t frameIndex) {
    const uint32_t s = frameIndex * 3u;
    float angle[3];
    for (uint32_t k = 0; k < 3; ++k) angle[k] = float(double(Hash32(s + k)) * (1.0 / 4294967296.0)) * 6.2831855f;
    glm::mat4 m(1.0f);
    m = glm::rotate(m, angle[0], glm::vec3(1.0f, 0.0f, 0.0f));
    m = glm::rotate(m, angle[1], glm::vec3(0.0f, 1.0f, 0.0f));
    m = glm::rotate(m, angle[2], glm::vec3(0.0f, 0.0f, 1.0f));
    return m;
}

}  // namespace zorv::rhi::ddgi

// Built-in shapes and natural props. All randomness comes from integer hashes
// of the parameters, so the same call always gives the same bits.

#include <algorithm>
#include <cmath>
#include <functional>

#include "rhi/assets/MeshData.h"

namespace zorv::rhi {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;

// Each step can be undone, so different inputs give different outputs. Zero maps to zero, and the
// multiplications rely on unsigned wraparound.
uint32_t Mix(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Divides by 2^24 - 1, so the result can be exactly 1, unlike TreeRandom and Lattice, which stay
// below it. Twenty-four bits fit a float exactly.
float Hash01(uint32_t x) { return static_cast<float>(Mix(x) & 0xFFFFFFu) / 16777215.0f; }

// The nth value depends only on the seed and n, so the number and order of Next calls decide a
// tree's shape. Adding, removing or moving a call changes the tree grown from a given seed.
struct TreeRandom {
    uint32_t seed;
    uint32_t counter = 0;
    float Next() {
        uint32_t u = counter * 747796405u - seed * 1403630843u;
        ++counter;
        u = Mix(u);
        return static_cast<float>(u & 0xFFFFFFu) * (1.0f / 16777216.0f);
    }
};

// Gives a grid corner its fixed value from 0 up to but not including 1. Negative coordinates wrap
// to unsigned, which is well defined.
float Lattice(int32_t x, int32_t y, int32_t z, uint32_t seed) {
    uint32_t c = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 362437u -
                 static_cast<uint32_t>(z) * 2048144777u;
    c ^= c >> 13;
    c *= 1274126177u;
    c ^= c >> 16;
    return static_cast<float>(c & 0xFFFFFFu) * (1.0f / 16777216.0f);
}

// The slope is zero at 0 and 1, so noise cells join without a crease. An input of 0.25 gives
// 0.0625 * 2.5 = 0.156.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// Blends the eight corners of the grid cell around p, first along x, then y, then z. Neighbouring
// cells share corner values, which keeps the noise continuous.
float ValueNoise(const glm::vec3& p, uint32_t seed) {
    // Floor rather than a plain cast keeps negative positions right: -0.3 belongs to cell -1 at
    // 0.7, whereas truncation would put it in cell 0 at -0.3.
    const float fx = std::floor(p.x), fy = std::floor(p.y), fz = std::floor(p.z);
    const int32_t ix = static_cast<int32_t>(fx), iy = static_cast<int32_t>(fy), iz = static_cast<int32_t>(fz);
    const float tx = Smooth(p.x - fx), ty = Smooth(p.y - fy), tz = Smooth(p.z - fz);
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float zs[2];
    for (int dz = 0; dz < 2; ++dz) {
        float ys[2];
        for (int dy = 0; dy < 2; ++dy) {
            ys[dy] = lerp(Lattice(ix, iy + dy, iz + dz, seed), Lattice(ix + 1, iy + dy, iz + dz, seed), tx);
        }
        zs[dz] = lerp(ys[0], ys[1], ty);
    }
    return lerp(zs[0], zs[1], tz);
}

// Three octaves of falling weight. Dividing by their sum, 0.5 + 0.25 + 0.125 = 0.875, brings the
// result back to the 0 to 1 range that CreateRock centres on 0.5.
float Fractal(const glm::vec3& p, uint32_t seed) {
    return (ValueNoise(p, seed) * 0.5f + ValueNoise(p * 2.03f, seed) * 0.25f +
            ValueNoise(p * (2.03f * 2.03f), seed) * 0.125f) /
           0.875f;
}

// Expects a unit d. The helper axis switches when d is nearly vertical, because the cross product
// with a parallel axis would vanish. For d = (0, 1, 0) this gives t1 = (0, 0, 1) and t2 = (1, 0,
// 0). The cross product of t1 and t2 is d, and the winding of the grass and tree tubes depends on
// that.
void PerpendicularFrame(const glm::vec3& d, glm::vec3& t1, glm::vec3& t2) {
    const glm::vec3 u = std::fabs(d.y) > 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    t1 = glm::normalize(glm::cross(u, d));
    t2 = glm::cross(d, t1);
}

Vertex MakeVertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv, const glm::vec3& t) {
    Vertex v;
    v.position = p;
    v.normal = n;
    v.texCoord = uv;
    v.tangent = t;
    return v;
}

}  // namespace

// Uses 24 vertices rather than 8, because a corner needs a different normal on each of its three
// faces.
MeshData MeshData::CreateCube(float size) {
    struct Face {
        glm::vec3 n, t, c[4];
        glm::vec2 uv[4];
    };
    const float h = size / 2.0f;
    const glm::vec2 uvSide[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const glm::vec2 uvCap[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {{h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}}, {}},
        {{-1, 0, 0}, {0, 0, -1}, {{-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}}, {}},
        {{0, 1, 0}, {1, 0, 0}, {{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, {}},
        {{0, -1, 0}, {1, 0, 0}, {{-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}}, {}},
        {{0, 0, 1}, {1, 0, 0}, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {}},
        {{0, 0, -1}, {-1, 0, 0}, {{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}}, {}},
    };
    MeshData m;
    m.vertices.reserve(24);
    m.indices.reserve(36);
    for (int f = 0; f < 6; ++f) {
        const Face& face = faces[f];
        // Faces 2 and 3, top and bottom, list their corners in another order than the sides and so
        // take their own coordinate table.
        const glm::vec2* uv = (f == 2 || f == 3) ? uvCap : uvSide;
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (int k = 0; k < 4; ++k) m.vertices.push_back(MakeVertex(face.c[k], face.n, uv[k], face.t));
        // The corner lists don't all turn the same way, so the sign picks the index order. On the
        // +X face the cross product points to -X, s is negative and 0, 1, 2 is kept; on +Y it is
        // positive and 0, 2, 1 is used. Every triangle then has the cross product of its first and
        // second edges opposite the face normal, the winding shared by the shapes here.
        const float s = glm::dot(face.n, glm::cross(face.c[1] - face.c[0], face.c[2] - face.c[0]));
        const uint32_t order[6] = {0, 2, 1, 0, 3, 2};
        const uint32_t other[6] = {0, 1, 2, 0, 2, 3};
        const uint32_t* chosen = s > 0.0f ? order : other;
        for (int k = 0; k < 6; ++k) m.indices.push_back(base + chosen[k]);
    }
    return m;
}

// Builds a grid in the XZ plane, centred on the origin and facing up. Two by one segments give 6
// vertices and 12 indices.
MeshData MeshData::CreatePlane(float width, float depth, uint32_t segmentsX, uint32_t segmentsZ) {
    MeshData m;
    // Both counts are divisors below, so zero yields an empty mesh.
    if (segmentsX == 0 || segmentsZ == 0) return m;
    m.vertices.reserve(static_cast<size_t>(segmentsX + 1) * (segmentsZ + 1));
    m.indices.reserve(static_cast<size_t>(6) * segmentsX * segmentsZ);
    for (uint32_t i = 0; i <= segmentsZ; ++i) {
        for (uint32_t j = 0; j <= segmentsX; ++j) {
            const glm::vec3 p(width / static_cast<float>(segmentsX) * static_cast<float>(j) - width / 2.0f, 0.0f,
                              depth / static_cast<float>(segmentsZ) * static_cast<float>(i) - depth / 2.0f);
            const glm::vec2 uv(static_cast<float>(j) / static_cast<float>(segmentsX),
                               static_cast<float>(i) / static_cast<float>(segmentsZ));
            m.vertices.push_back(MakeVertex(p, {0, 1, 0}, uv, {1, 0, 0}));
        }
    }
    const uint32_t r = segmentsX + 1;
    for (uint32_t i = 0; i < segmentsZ; ++i) {
        for (uint32_t j = 0; j < segmentsX; ++j) {
            const uint32_t a = i * r + j;
            // With 2 segments across, r is 3 and the first square becomes triangles 0, 1, 3 and 1,
            // 4, 3.
            m.indices.insert(m.indices.end(), {a, a + 1, a + r, a + 1, a + r + 1, a + r});
        }
    }
    return m;
}

// Rows run from the top pole to the bottom one. The last column repeats the positions of the first
// with u = 1, so the texture doesn't run backwards across the closing strip. Each pole is a whole
// row of coinciding points, so one triangle of each square touching it has practically no area.
MeshData MeshData::CreateSphere(uint32_t segments, uint32_t rings, float radius) {
    MeshData m;
    if (segments == 0 || rings == 0) return m;
    m.vertices.reserve(static_cast<size_t>(segments + 1) * (rings + 1));
    m.indices.reserve(static_cast<size_t>(6) * segments * rings);
    for (uint32_t i = 0; i <= rings; ++i) {
        const float phi = static_cast<float>(i) * kPi / static_cast<float>(rings);
        for (uint32_t j = 0; j <= segments; ++j) {
            const float theta = static_cast<float>(j) * kTwoPi / static_cast<float>(segments);
            const glm::vec3 n(std::cos(theta) * std::sin(phi), std::cos(phi), std::sin(theta) * std::sin(phi));
            const glm::vec2 uv(static_cast<float>(j) / static_cast<float>(segments),
                               static_cast<float>(i) / static_cast<float>(rings));
            // The tangent depends on theta alone, so it has unit length even at the poles, where
            // the ring shrinks to a point.
            m.vertices.push_back(MakeVertex(n * radius, n, uv, {-std::sin(theta), 0.0f, std::cos(theta)}));
        }
    }
    for (uint32_t i = 0; i < rings; ++i) {
        for (uint32_t j = 0; j < segments; ++j) {
            const uint32_t a = i * (segments + 1) + j;
            const uint32_t b = a + segments + 1;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return m;
}

// The wall and the two caps have separate vertices because their normals differ at the rim. Eight
// segments give 4 * 8 + 6 = 38 vertices and 96 indices.
MeshData MeshData::CreateCylinder(float radius, float height, uint32_t segments) {
    MeshData m;
    if (segments == 0) return m;
    m.vertices.reserve(static_cast<size_t>(4) * segments + 6);
    m.indices.reserve(static_cast<size_t>(12) * segments);
    const float h = height / 2.0f;
    auto angle = [&](uint32_t i) { return static_cast<float>(i) * kTwoPi / static_cast<float>(segments); };
    for (uint32_t i = 0; i <= segments; ++i) {
        const float c = std::cos(angle(i)), s = std::sin(angle(i));
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        // Bottom and top vertices alternate, so column i starts at index 2 * i; the wall indices
        // below depend on this pairing.
        m.vertices.push_back(MakeVertex({c * radius, -h, s * radius}, {c, 0, s}, {u, 1}, {-s, 0, c}));
        m.vertices.push_back(MakeVertex({c * radius, h, s * radius}, {c, 0, s}, {u, 0}, {-s, 0, c}));
    }
    for (uint32_t i = 0; i < segments; ++i) {
        const uint32_t k = 2 * i;
        m.indices.insert(m.indices.end(), {k, k + 2, k + 1, k + 1, k + 2, k + 3});
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const glm::vec3 n(0.0f, cap == 0 ? 1.0f : -1.0f, 0.0f);
        const uint32_t centre = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back(MakeVertex({0, y, 0}, n, {0.5f, 0.5f}, {1, 0, 0}));
        for (uint32_t i = 0; i <= segments; ++i) {
            const float c = std::cos(angle(i)), s = std::sin(angle(i));
            m.vertices.push_back(MakeVertex({c * radius, y, s * radius}, n, {c * 0.5f + 0.5f, s * 0.5f + 0.5f}, {1, 0, 0}));
        }
        for (uint32_t i = 0; i < segments; ++i) {
            const uint32_t a = centre + 1 + i;
            // The bottom cap is seen from the other side, so its last two indices swap to keep the
            // winding facing outwards.
            if (cap == 0) {
                m.indices.insert(m.indices.end(), {centre, a, a + 1});
            } else {
                m.indices.insert(m.indices.end(), {centre, a + 1, a});
            }
        }
    }
    return m;
}

// Each strand is a thin open tube swept along a curved spine. Strands are dealt to clumps in turn,
// and values hashed from the clump number are shared by the whole clump, while those hashed from
// the strand number vary within it. No running random state exists, so a dropped strand doesn't
// alter the others.
MeshData MeshData::CreateGrass(uint32_t strands, uint32_t segments, uint32_t sides, float spread, float height,
                               float radius, uint32_t clumps, float curl, float leanX, float leanZ, float densityMask) {
    MeshData m;
    if (strands == 0 || segments == 0 || sides < 3) return m;
    const uint32_t clumpCount = clumps == 0 ? 1 : clumps;
    // More clumps sit closer together, so each is made tighter: a spread of 4 with 16 clumps gives
    // 4 * 0.5 / 4 = 0.5, or 0.25 to either side.
    const float jitter = spread * 0.5f / std::sqrt(static_cast<float>(clumpCount));
    // Sets how far the requested lean replaces the random one. At length 1 or more the random part
    // drops out.
    const float w = std::min(std::sqrt(leanX * leanX + leanZ * leanZ), 1.0f);
    m.vertices.reserve(static_cast<size_t>(strands) * (segments + 1) * (sides + 1));
    m.indices.reserve(static_cast<size_t>(strands) * 6 * sides * segments);
    std::vector<glm::vec3> spine(segments + 1);
    for (uint32_t i = 0; i < strands; ++i) {
        const uint32_t c = i % clumpCount;
        float C[4], S[4];
        for (uint32_t k = 0; k < 4; ++k) {
            C[k] = Hash01(8u * c + k);
            S[k] = Hash01(4u * i + k);
        }
        // The strand factor runs from 0.82 to 1.14 and the clump factor from 0.7 to 1.2, so
        // heights span about 0.57 to 1.37 times the request.
        float H = (S[3] * 0.32f + 0.82f) * (C[3] * 0.5f + 0.7f) * height;
        const float x = (S[0] - 0.5f) * jitter + (C[0] - 0.5f) * spread;
        const float z = (S[1] - 0.5f) * jitter + (C[1] - 0.5f) * spread;
        if (densityMask > 0.0f) {
            // Waves over the ground position make thick and thin patches. The sum can reach from
            // -0.26 to 1.26, hence the clamp.
            float mask = std::sin(x * 0.85f + 1.3f) * 0.3f + 0.5f + std::cos(z * 1.05f - 0.7f) * 0.28f +
                         std::sin((x + z) * 0.55f) * 0.18f;
            mask = std::clamp(mask, 0.0f, 1.0f);
            // With mask 0.2 and densityMask 0.5, keep is 1 - 0.8 * 0.5 = 0.6: about 60% of such
            // strands survive, at 0.8 of their height.
            const float keep = 1.0f - (1.0f - mask) * densityMask;
            // Skips before any vertex is added, so the reserved sizes are upper limits.
            if (Hash01(23u * i + 13u) > keep) continue;
            H *= keep * 0.5f + 0.5f;
        }
        const float a = C[2] * kTwoPi + (S[2] - 0.5f) * 0.7f;
        glm::vec3 lean(std::cos(a), 0.0f, std::sin(a));
        if (w > 0.0f) lean = glm::normalize(glm::vec3(leanX + std::cos(a) * (1.0f - w), 0.0f, leanZ + std::sin(a) * (1.0f - w)));
        const float phase = Hash01(6u * i + 5u) * kTwoPi;
        const float swirl = (Hash01(6u * i + 4u) * 1.6f + 1.0f) * kTwoPi;
        const float u = Hash01(19u * i + 11u);
        const float g = Hash01(13u * i + 7u) * 0.5f + 0.5f;
        for (uint32_t j = 0; j <= segments; ++j) {
            const float f = static_cast<float>(j) / static_cast<float>(segments);
            // The square keeps the root upright and bends the tip most: 0.1 of H sideways at half
            // height, 0.4 at the top. The coil also starts at zero, so the root stays at x, z.
            const float bend = H * 0.4f * f * f;
            const float coil = H * curl * f;
            const float ang = f * swirl + phase;
            spine[j] = glm::vec3(x + lean.x * bend + std::cos(ang) * coil, f * H, z + lean.z * bend + std::sin(ang) * coil);
        }
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (uint32_t j = 0; j <= segments; ++j) {
            const float f = static_cast<float>(j) / static_cast<float>(segments);
            glm::vec3 t;
            // The ends have one neighbour, so they use a one-sided difference; inner points use
            // both neighbours for a smoother direction.
            if (j == 0) {
                t = glm::normalize(spine[1] - spine[0]);
            } else if (j == segments) {
                t = glm::normalize(spine[segments] - spine[segments - 1]);
            } else {
                t = glm::normalize(spine[j + 1] - spine[j - 1]);
            }
            glm::vec3 t1, t2;
            PerpendicularFrame(t, t1, t2);
            // Tapers to 15% of the radius at the tip, so 0.02 ends at 0.003.
            const float ringRadius = (1.0f - 0.85f * f) * radius;
            for (uint32_t k = 0; k <= sides; ++k) {
                const float theta = static_cast<float>(k) * kTwoPi / static_cast<float>(sides);
                const glm::vec3 d = t1 * std::cos(theta) + t2 * std::sin(theta);
                Vertex v = MakeVertex(spine[j] + d * ringRadius, d, {u, f}, t);
                v.color = glm::vec4(g, g, g, 1.0f);
                m.vertices.push_back(v);
            }
        }
        for (uint32_t j = 0; j < segments; ++j) {
            for (uint32_t k = 0; k < sides; ++k) {
                const uint32_t A = base + (sides + 1) * j + k;
                const uint32_t B = A + sides + 1;
                m.indices.insert(m.indices.end(), {A, B, A + 1, B, B + 1, A + 1});
            }
        }
    }
    return m;
}

// Starts from a sphere, pushes each vertex along its own direction by noise, then rebuilds the
// normals, since those of the sphere no longer fit. Below 4, detail falls back to an 8 by 4
// sphere.
MeshData MeshData::CreateRock(float radius, uint32_t detail, float roughness, uint32_t seed) {
    MeshData m = detail < 4 ? CreateSphere(8, 4, radius) : CreateSphere(2 * detail, detail, radius);
    for (Vertex& v : m.vertices) {
        const float len = glm::length(v.position);
        const glm::vec3 d = len > 0.0f ? v.position / len : glm::vec3(0.0f, 1.0f, 0.0f);
        const float f = Fractal(d * 3.3f + glm::vec3(11.7f), seed);
        // The shift stays within roughness * radius either way. Noise 0.75 with roughness 0.4 and
        // radius 1 moves a vertex out by 0.2.
        v.position += d * ((f - 0.5f) * 2.0f * roughness * radius);
    }
    for (Vertex& v : m.vertices) v.normal = glm::vec3(0.0f);
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vertex& a = m.vertices[m.indices[i]];
        Vertex& b = m.vertices[m.indices[i + 1]];
        Vertex& c = m.vertices[m.indices[i + 2]];
        // The third corner comes first in the cross product because CreateSphere's winding would
        // otherwise give an inward normal. Its length grows with the triangle's area, so larger
        // triangles weigh more in the sum.
        const glm::vec3 n = glm::cross(c.position - a.position, b.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (Vertex& v : m.vertices) {
        const float len = glm::length(v.normal);
        // A vertex touched only by a triangle without area, such as the first in the top pole row,
        // sums to zero and can't be normalised.
        v.normal = len > 1e-6f ? v.normal / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    return m;
}

// Grows a branching skeleton and emits either its wood or its leaf clusters. The random draws
// don't depend on leavesOnly, so two calls that differ only in that flag and leafSize give foliage
// that fits the wood. Branches at least double per level and can triple: depth 4 can reach 121
// segments.
MeshData MeshData::CreateTree(float height, float radius, uint32_t depth, uint32_t seed, bool leavesOnly,
                              float leafSize) {
    MeshData m;
    TreeRandom rng{seed};
    const MeshData leaf = leavesOnly ? CreateSphere(8, 5, leafSize) : MeshData{};

    auto tube = [&](const glm::vec3& a, const glm::vec3& b, float ra, float rb) {
        // A segment this short has no reliable direction to normalise.
        if (glm::length(b - a) < 1e-5f) return;
        const glm::vec3 d = glm::normalize(b - a);
        glm::vec3 t1, t2;
        PerpendicularFrame(d, t1, t2);
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (int ring = 0; ring < 2; ++ring) {
            for (uint32_t k = 0; k <= 5; ++k) {
                const float theta = static_cast<float>(k) * kTwoPi / 5.0f;
                const glm::vec3 dir = t1 * std::cos(theta) + t2 * std::sin(theta);
                const glm::vec3 centre = ring == 0 ? a : b;
                const float r = ring == 0 ? ra : rb;
                m.vertices.push_back(MakeVertex(centre + dir * r, dir, {static_cast<float>(k) / 5.0f, static_cast<float>(ring)}, d));
            }
        }
        for (uint32_t i = 0; i < 5; ++i) {
            const uint32_t v = base + i;
            // Each ring holds 6 vertices, the last repeating the first for the texture seam, so v
            // + 6 is the same corner on the far ring.
            m.indices.insert(m.indices.end(), {v, v + 6, v + 1, v + 6, v + 7, v + 1});
        }
    };
    auto cluster = [&](const glm::vec3& e) {
        const uint32_t base = static_cast<uint32_t>(m.vertices.size());
        for (Vertex v : leaf.vertices) {
            v.position += e;
            m.vertices.push_back(v);
        }
        for (uint32_t i : leaf.indices) m.indices.push_back(i + base);
    };

    // A std::function gives the lambda a name it can call itself by. It captures locals by
    // reference and must not outlive this call.
    std::function<void(const glm::vec3&, const glm::vec3&, float, float, uint32_t)> grow =
        [&](const glm::vec3& s, const glm::vec3& d, float len, float r, uint32_t n) {
            const glm::vec3 e = s + d * len;
            // The far end has the radius that the children start with, so thickness matches at the
            // joint.
            if (!leavesOnly) tube(s, e, r, r * 0.72f);
            if (n == 0) {
                if (leavesOnly) cluster(e);
                return;
            }
            const uint32_t k = rng.Next() >= 0.5f ? 3u : 2u;
            glm::vec3 t1, t2;
            PerpendicularFrame(d, t1, t2);
            const float phase = rng.Next() * kTwoPi;
            for (uint32_t i = 0; i < k; ++i) {
                // Leans the child 0.4 to 0.9 radians away from its parent, roughly 23 to 52
                // degrees.
                const float tilt = rng.Next() * 0.5f + 0.4f;
                const float azimuth =
                    (rng.Next() - 0.5f) * 0.7f + static_cast<float>(i) * kTwoPi / static_cast<float>(k) + phase;
                const float factor = rng.Next() * 0.18f + 0.62f;
                // The small upward term bends branches towards the sky; it breaks unit length, so
                // the sum is normalised afterwards.
                const glm::vec3 dir = glm::normalize((t1 * std::cos(azimuth) + t2 * std::sin(azimuth)) * std::sin(tilt) +
                                                     d * std::cos(tilt) + glm::vec3(0.0f, 0.12f, 0.0f));
                grow(e, dir, len * factor, r * 0.72f, n - 1);
            }
        };
    // The trunk takes half of height and the branches add to it, so height sets the scale rather
    // than the exact top.
    grow(glm::vec3(0.0f), glm::vec3(0.0f, 1.0f, 0.0f), height * 0.5f, radius, depth);
    return m;
}

// Appends a copy of the surface facing the other way, with its own vertices because the normals
// are negated. A second call would double the mesh again.
void MeshData::MakeDoubleSided() {
    const size_t n = vertices.size();
    const size_t t = indices.size() / 3;
    vertices.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        Vertex v = vertices[i];
        v.normal = -v.normal;
        vertices.push_back(v);
    }
    indices.reserve(indices.size() + t * 3);
    const uint32_t base = static_cast<uint32_t>(n);
    for (size_t i = 0; i < t; ++i) {
        const uint32_t a = indices[3 * i], b = indices[3 * i + 1], c = indices[3 * i + 2];
        // Swapping two corners reverses the winding: with 3 vertices, triangle 0, 1, 2 gains the
        // twin 3, 5, 4.
        indices.insert(indices.end(), {base + a, base + c, base + b});
    }
}

}  // namespace zorv::rhi

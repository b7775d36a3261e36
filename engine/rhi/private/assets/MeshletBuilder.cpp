/*
 * Splits an indexed triangle mesh into small clusters, each with its own vertex list, one-byte
 * local indices, bounds and normal cone. BuildMeshlets first lists the triangles around each
 * vertex, then starts a meshlet at the first unused triangle and grows it through the vertices
 * already in it until a limit is reached or no neighbour fits. ComputeBounds runs once a meshlet's
 * vertices are all appended, since it reads them back from the output arrays. Each drawable
 * triangle ends up in exactly one meshlet.
 */
#include "rhi/assets/MeshletBuilder.h"

#include <algorithm>
#include <cmath>

#include "core/Log.h"

namespace zorv::rhi {

namespace {

// Reads the meshlet's vertices from meshletVertices starting at first, so m.vertexCount must be
// set before the call. Without normals, or when they cancel out, the cone fields keep the values
// they came with.
void ComputeBounds(const MeshletData& data, uint32_t first, Meshlet& m, bool haveNormals) {
    const uint32_t n = m.vertexCount;
    if (n == 0) return;
    glm::vec3 lo = data.positions[data.meshletVertices[first]], hi = lo;
    for (uint32_t i = 0; i < n; ++i) {
        const glm::vec3& p = data.positions[data.meshletVertices[first + i]];
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    m.boundsMin = lo;
    m.boundsMax = hi;
    glm::vec3 centre = (lo + hi) * 0.5f;
    float radius = 0.0f;
    for (uint32_t i = 0; i < n; ++i) {
        const glm::vec3& p = data.positions[data.meshletVertices[first + i]];
        const float d = glm::distance(p, centre);
        if (d > radius) {
            // Grows the sphere just enough to touch the far point while still covering the old
            // sphere. With radius 2 and a point 4 away, the centre moves 1 towards it and the
            // radius becomes 3. Here d exceeds a radius that starts at 0, so the division is never
            // by zero.
            centre += (p - centre) / d * ((d - radius) / 2.0f);
            radius = (d + radius) / 2.0f;
        }
    }
    m.center = centre;
    m.radius = radius;

    if (!haveNormals) return;
    glm::vec3 sum(0.0f);
    for (uint32_t i = 0; i < n; ++i) sum += data.normals[data.meshletVertices[first + i]];
    const float len = glm::length(sum);
    if (len < 0.001f) return;  // the normals cancel out
    m.coneAxis = sum / len;
    float minDot = 1.0f;
    for (uint32_t i = 0; i < n; ++i) minDot = std::min(minDot, glm::dot(m.coneAxis, data.normals[data.meshletVertices[first + i]]));
    // minDot is the cosine of the widest angle between the axis and a normal, and the cutoff is
    // its sine: 0.8 gives 0.6. A spread with a cosine of 0.1 or less gets 1. Starting minDot at 1
    // keeps the root's argument from going negative.
    m.coneCutoff = minDot <= 0.1f ? 1.0f : std::sqrt(1.0f - minDot * minDot);
}

}  // namespace

MeshletData BuildMeshlets(MeshletBuildStats& stats, const float* positions, const float* normals, const float* uvs,
                          uint32_t vertexCount, const uint32_t* indices, uint32_t indexCount, uint32_t maxVertices,
                          uint32_t maxTriangles) {
    MeshletData out;
    // At least 3, so that the seed triangle always fits an empty meshlet.
    maxVertices = std::clamp(maxVertices, 3u, 256u);  // local indices are one byte
    maxTriangles = std::max(maxTriangles, 1u);
    out.vertexCount = vertexCount;
    const uint32_t T = indexCount / 3;
    out.triangleCount = T;
    if (positions) out.positions.assign(reinterpret_cast<const glm::vec3*>(positions),
                                        reinterpret_cast<const glm::vec3*>(positions) + vertexCount);
    if (normals) out.normals.assign(reinterpret_cast<const glm::vec3*>(normals),
                                    reinterpret_cast<const glm::vec3*>(normals) + vertexCount);
    if (uvs) out.uvs.assign(reinterpret_cast<const glm::vec2*>(uvs), reinterpret_cast<const glm::vec2*>(uvs) + vertexCount);
    // ComputeBounds reads positions for every meshlet, so a mesh without them gets zeros in place
    // of an empty array.
    if (!positions) out.positions.assign(vertexCount, glm::vec3(0.0f));

    std::vector<bool> used(T, false);
    // A triangle naming a vertex the mesh lacks, or one vertex twice, covers nothing.
    auto drawable = [&](uint32_t t) {
        const uint32_t a = indices[3 * t], b = indices[3 * t + 1], c = indices[3 * t + 2];
        return a < vertexCount && b < vertexCount && c < vertexCount && a != b && b != c && a != c;
    };
    // Vertex -> triangles, in triangle order.
    std::vector<uint32_t> start(static_cast<size_t>(vertexCount) + 1, 0);
    for (uint32_t t = 0; t < T; ++t) {
        if (!drawable(t)) {
            // Marked as used up front, so it neither seeds a meshlet nor joins one.
            used[t] = true;
            continue;
        }
        for (int k = 0; k < 3; ++k) ++start[indices[3 * t + k] + 1];
    }
    // Turns counts into offsets: counts 2, 3, 1 become 0, 2, 5, 6, and vertex 1 owns adjacency
    // entries 2 to 4. Counting into slot v + 1 above is what makes this work in place.
    for (uint32_t v = 0; v < vertexCount; ++v) start[v + 1] += start[v];
    std::vector<uint32_t> adjacency(start[vertexCount]);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (uint32_t t = 0; t < T; ++t) {
        if (used[t]) continue;
        for (int k = 0; k < 3; ++k) adjacency[fill[indices[3 * t + k]]++] = t;
    }
    // Each vertex's list is walked once over the whole build, so a vertex that
    // millions of triangles share (a model collapsed to a point) costs no more
    // than its list: a triangle passed over is taken later by its own seed.
    std::vector<uint32_t>& cursor = fill;
    std::copy(start.begin(), start.end() - 1, cursor.begin());

    // Local index of each vertex in the meshlet being built, or -1. It needs more than a byte
    // because 255 is a valid index beside the -1.
    std::vector<int16_t> localOf(vertexCount, -1);
    std::vector<uint32_t> locals;
    const auto take = [&](Meshlet& m, uint32_t t) {
        const uint32_t* tri = indices + 3 * t;
        uint32_t fresh = 0;
        for (int k = 0; k < 3; ++k)
            if (localOf[tri[k]] < 0) ++fresh;
        // Checked before anything is written, so a triangle that does not fit leaves no trace.
        // With 63 vertices held and a limit of 64, one bringing two new vertices is passed over
        // and one bringing a single new vertex is taken.
        if (locals.size() + fresh > maxVertices) return;
        used[t] = true;
        for (int k = 0; k < 3; ++k) {
            if (localOf[tri[k]] < 0) {
                localOf[tri[k]] = static_cast<int16_t>(locals.size());
                locals.push_back(tri[k]);
                out.meshletVertices.push_back(tri[k]);
            }
            out.meshletTriangles.push_back(static_cast<uint8_t>(localOf[tri[k]]));
        }
        ++m.triangleCount;
    };
    for (uint32_t seed = 0; seed < T; ++seed) {
        if (used[seed]) continue;
        Meshlet m;
        m.vertexOffset = static_cast<uint32_t>(out.meshletVertices.size());
        // Counts entries of meshletTriangles, three to a triangle: after a first meshlet of 10
        // triangles the next offset is 30.
        m.triangleOffset = static_cast<uint32_t>(out.meshletTriangles.size());
        locals.clear();
        take(m, seed);
        // Grows over the triangles of the vertices it holds, in the order they joined.
        for (size_t l = 0; l < locals.size() && m.triangleCount < maxTriangles; ++l) {
            const uint32_t v = locals[l];
            while (cursor[v] < start[v + 1] && m.triangleCount < maxTriangles) {
                const uint32_t t = adjacency[cursor[v]++];
                if (!used[t]) take(m, t);
            }
        }
        m.vertexCount = static_cast<uint32_t>(locals.size());
        ComputeBounds(out, m.vertexOffset, m, normals != nullptr);
        out.meshlets.push_back(m);
        // Resets only the vertices this meshlet touched, so the cost follows the meshlet's size
        // and not the mesh's.
        for (uint32_t v : locals) localOf[v] = -1;
    }

    stats.meshletCount = static_cast<uint32_t>(out.meshlets.size());
    stats.averageTriangles = stats.meshletCount ? static_cast<float>(T) / static_cast<float>(stats.meshletCount) : 0.0f;
    core::Log<"Rendering">(core::LogLevel::Info, "Meshlet build: {} tris \u2192 {} meshlets (avg {:.1f} tris/meshlet)", T,
                           stats.meshletCount, stats.averageTriangles);
    return out;
}

}  // namespace zorv::rhi

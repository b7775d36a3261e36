/*
 * Assigns point lights to view-space clusters on the CPU. BuildClusterGrid boxes the clusters
 * between depths from ClusterSliceDepth, tests light spheres against the boxes of the slices
 * ClusterSliceOf names, and flattens the hits into one index array with an offset and a count per
 * cluster. ClusterActiveMask and ClampClusterGrid work on such a result, the first condensing the
 * counts to bits and the second fitting the lists to a fixed capacity.
 */
#include "rhi/private/renderer/ClusteredLightGrid.h"

#include <algorithm>
#include <cmath>

namespace zorv::rhi {

float ClusterSliceDepth(const ClusterGridDesc& desc, uint32_t k) {
    if (desc.z == 0) return desc.nearDepth;
    // Equal ratios between slices: depths 0.1 to 500 in 24 slices put slice 12 at 0.1 *
    // sqrt(5000), about 7.07. Both depths must be above 0.
    return desc.nearDepth * std::pow(desc.farDepth / desc.nearDepth, static_cast<float>(k) / static_cast<float>(desc.z));
}

uint32_t ClusterSliceOf(const ClusterGridDesc& desc, float w) {
    if (desc.z == 0) return 0;
    if (w <= desc.nearDepth) return 0;
    if (w >= desc.farDepth) return desc.z - 1;
    // Inverse of ClusterSliceDepth: with the same grid, depth 7.5 gives 12.17 and so slice 12. The
    // clamp below catches rounding just short of farDepth.
    const float s = std::log(w / desc.nearDepth) / std::log(desc.farDepth / desc.nearDepth) * static_cast<float>(desc.z);
    return std::clamp<uint32_t>(static_cast<uint32_t>(std::max(0.0f, std::floor(s))), 0, desc.z - 1);
}

ClusterGrid BuildClusterGrid(const ClusterGridDesc& desc, const std::vector<ClusterLight>& lights) {
    ClusterGrid grid;
    const uint32_t count = desc.x * desc.y * desc.z;
    grid.offsets.assign(count, 0);
    grid.counts.assign(count, 0);
    if (count == 0 || lights.empty()) return grid;

    struct Box {
        glm::vec3 min, max;
    };
    std::vector<Box> boxes(count);
    const glm::mat4 inverse = glm::inverse(desc.projection);
    // The tiles' corner rays, shared by every slice.
    std::vector<glm::vec3> rays((desc.x + 1) * (desc.y + 1));
    for (uint32_t ty = 0; ty <= desc.y; ++ty) {
        for (uint32_t tx = 0; tx <= desc.x; ++tx) {
            const float nx = static_cast<float>(tx) * 2.0f / static_cast<float>(desc.x) - 1.0f;
            const float ny = static_cast<float>(ty) * 2.0f / static_cast<float>(desc.y) - 1.0f;
            const glm::vec4 p = inverse * glm::vec4(nx, ny, 0.0f, 1.0f);
            const glm::vec3 v = glm::vec3(p) / p.w;
            // Scaling the ray by d later gives the tile corner at view depth d, which holds for a
            // perspective projection looking along +Z.
            rays[ty * (desc.x + 1) + tx] = v / v.z;  // at depth 1
        }
    }
    for (uint32_t z = 0; z < desc.z; ++z) {
        const float zn = ClusterSliceDepth(desc, z), zf = ClusterSliceDepth(desc, z + 1);
        for (uint32_t y = 0; y < desc.y; ++y) {
            for (uint32_t x = 0; x < desc.x; ++x) {
                Box box{glm::vec3(1e30f), glm::vec3(-1e30f)};
                for (uint32_t c = 0; c < 4; ++c) {
                    const glm::vec3& ray = rays[(y + (c >> 1)) * (desc.x + 1) + x + (c & 1)];
                    for (float d : {zn, zf}) {
                        box.min = glm::min(box.min, ray * d);
                        box.max = glm::max(box.max, ray * d);
                    }
                }
                boxes[x + desc.x * (y + desc.y * z)] = box;
            }
        }
    }
    std::vector<std::vector<uint32_t>> lists(count);
    for (uint32_t i = 0; i < lights.size(); ++i) {
        const glm::vec3 c = glm::vec3(desc.view * glm::vec4(lights[i].position, 1.0f));
        const float r2 = lights[i].radius * lights[i].radius;
        // Only the slices the sphere's depth range reaches can hold it.
        const uint32_t z0 = ClusterSliceOf(desc, c.z - lights[i].radius);
        const uint32_t z1 = ClusterSliceOf(desc, c.z + lights[i].radius);
        // ClusterSliceOf folds depths before the near end into slice 0, so a sphere wholly nearer
        // than the grid is dropped here; one beyond the far end is left to the box test.
        if (c.z + lights[i].radius < ClusterSliceDepth(desc, 0)) continue;
        for (uint32_t z = z0; z <= z1; ++z) {
            for (uint32_t n = z * desc.x * desc.y; n < (z + 1) * desc.x * desc.y; ++n) {
                // Clamping the centre to the box yields the box's nearest point; a centre inside
                // gives distance 0 and a hit.
                const glm::vec3 nearest = glm::clamp(c, boxes[n].min, boxes[n].max);
                const glm::vec3 d = nearest - c;
                if (glm::dot(d, d) <= r2) lists[n].push_back(i);
            }
        }
    }
    uint32_t offset = 0;
    for (uint32_t n = 0; n < count; ++n) {
        // Running sum: counts 2, 0, 3 give offsets 0, 2, 2, so an empty cluster shares the offset
        // of the next one.
        grid.offsets[n] = offset;
        grid.counts[n] = static_cast<uint32_t>(lists[n].size());
        offset += grid.counts[n];
        grid.indices.insert(grid.indices.end(), lists[n].begin(), lists[n].end());
    }
    return grid;
}

std::vector<uint32_t> ClusterActiveMask(const std::vector<uint32_t>& counts) {
    std::vector<uint32_t> mask((counts.size() + 31) / 32, 0);
    for (size_t n = 0; n < counts.size(); ++n) {
        // Cluster 37 is bit 5 of word 1.
        if (counts[n] != 0) mask[n / 32] |= 1u << (n % 32);
    }
    return mask;
}

void ClampClusterGrid(ClusterGrid& grid, uint32_t capacity) {
    for (size_t n = 0; n < grid.counts.size(); ++n) {
        // Handled first because the unsigned capacity - offset would wrap in the other branch.
        // With capacity 100, offset 95 and count 10 keep 5 lights.
        if (grid.offsets[n] >= capacity) {
            grid.offsets[n] = 0;
            grid.counts[n] = 0;
        } else {
            grid.counts[n] = std::min(grid.counts[n], capacity - grid.offsets[n]);
        }
    }
    if (grid.indices.size() > capacity) grid.indices.resize(capacity);
}

}  // namespace zorv::rhi

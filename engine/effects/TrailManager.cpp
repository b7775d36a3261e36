// Ribbon trails: point ageing and the camera-facing strip.

#include "effects/TrailManager.h"

#include <algorithm>
#include <cmath>

namespace zorv::rhi {

namespace {

// Unit vector, or false when v has no direction (or is not finite).
bool Normalised(const glm::vec3& v, glm::vec3& out) {
    const float len2 = glm::dot(v, v);
    // Written as a negated test so that NaN fails too; the limit means a length of about 1e-6.
    if (!(len2 > 1e-12f) || !std::isfinite(len2)) return false;
    out = v / std::sqrt(len2);
    return true;
}

}  // namespace

void Trail::AddPoint(const glm::vec3& position, const glm::vec3& extraVector, float width, const glm::vec4& color,
                     float lifetime) {
    TrailPoint p;
    p.position = position;
    p.extraVector = extraVector;
    p.width = width;
    p.color = color;
    p.age = 0.0f;
    p.lifetime = lifetime;
    // Inserting at the front moves every older point, but keeps the newest-first order that
    // BuildRibbon's u needs.
    points.insert(points.begin(), p);
    lastPosition = position;
}

void Trail::Update(float dt) {
    for (TrailPoint& p : points) p.age += dt;
    // Lifetimes may differ by point, so one in the middle can go first; the others keep their
    // order, and BuildRibbon then joins its neighbours.
    std::erase_if(points, [](const TrailPoint& p) { return p.age >= p.lifetime; });
}

void Trail::BuildRibbon(const glm::vec3& cameraPosition, std::vector<glm::vec3>& positions,
                        std::vector<glm::vec2>& uvs, std::vector<glm::vec4>& colors) const {
    const size_t n = points.size();
    if (n < 2) return;
    const float segments = float(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const TrailPoint& a = points[i];
        const TrailPoint& b = points[i + 1];
        glm::vec3 d;
        if (!Normalised(b.position - a.position, d)) continue;
        glm::vec3 side[2];
        glm::vec4 color[2];
        bool ok = true;
        for (int e = 0; e < 2 && ok; ++e) {
            const TrailPoint& x = e == 0 ? a : b;
            glm::vec3 c, across;
            // The side is square to both the segment and the view, which turns the strip towards
            // the camera. It fails when the camera lies on the segment's line, where the cross
            // product vanishes.
            ok = Normalised(cameraPosition - x.position, c) && Normalised(glm::cross(d, c), across);
            // A point past its lifetime (before the next Update) has no width left.
            const float fade = x.lifetime > 0.0f ? std::max(0.0f, 1.0f - x.age / x.lifetime) : 0.0f;
            side[e] = across * x.width * fade;
            color[e] = glm::vec4(glm::vec3(x.color), x.color.a * fade);
        }
        if (!ok) continue;
        // With 5 points there are 4 segments, and segment 1 spans u 0.25 to 0.5.
        const float uA = float(i) / segments, uB = float(i + 1) / segments;
        // Two triangles that share the edge from a's minus side to b's plus side.
        const glm::vec3 p[6] = {a.position + side[0], a.position - side[0], b.position + side[1],
                                a.position - side[0], b.position - side[1], b.position + side[1]};
        const glm::vec2 uv[6] = {{uA, 0.0f}, {uA, 1.0f}, {uB, 0.0f}, {uA, 1.0f}, {uB, 1.0f}, {uB, 0.0f}};
        // Which end's colour each of the six vertices takes, in the order of p.
        const int end[6] = {0, 0, 1, 0, 1, 1};
        for (int v = 0; v < 6; ++v) {
            positions.push_back(p[v]);
            uvs.push_back(uv[v]);
            colors.push_back(color[end[v]]);
        }
    }
}

uint32_t TrailManager::CreateTrail() {
    trails.emplace_back();
    return uint32_t(trails.size() - 1);
}

void TrailManager::RemoveTrail(uint32_t index) {
    if (index < trails.size()) trails.erase(trails.begin() + index);
}

// The pointer goes into the vector, so creating or removing a trail may end it.
Trail* TrailManager::GetTrail(uint32_t index) { return index < trails.size() ? &trails[index] : nullptr; }

void TrailManager::Update(float dt) {
    for (Trail& t : trails) t.Update(dt);
}

uint32_t TrailManager::TotalPointCount() const {
    // Summed in 64 bits so that a huge total stops at the 32-bit limit and does not wrap.
    uint64_t n = 0;
    for (const Trail& t : trails) n += t.points.size();
    return uint32_t(std::min<uint64_t>(n, UINT32_MAX));
}

}  // namespace zorv::rhi

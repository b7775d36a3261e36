#include "game/pellmoor/JunctionRules.h"

#include <algorithm>
#include <cmath>

namespace zorv::game {
namespace {

constexpr int kPathSamples = 16;
// Two cars 1.8 m wide pass side by side with this much between their centre paths.
constexpr float kPassingGap = 2.6f;

glm::vec2 Flat(const glm::vec3& v) { return {v.x, v.z}; }

glm::vec2 Direction(const glm::vec3& from, const glm::vec3& to) {
    const glm::vec2 d = Flat(to) - Flat(from);
    const float length = glm::length(d);
    return length > 1e-4f ? d / length : glm::vec2(0.0f, 1.0f);
}

}  // namespace

int MoveKind(const JunctionMove& move) {
    const glm::vec2 a = Direction(move.inStart, move.inEnd), b = Direction(move.outStart, move.outEnd);
    const float d = glm::dot(a, b);
    if (d > 0.5f) return 0;
    if (d < -0.5f) return 3;
    // The kerb lies to the right of the way in: (a.y, -a.x).
    return glm::dot(b, glm::vec2(a.y, -a.x)) > 0.0f ? 1 : 2;
}

namespace {

// The path's pieces: the lane in up to the turn's start, the arc, the lane out from the turn's end.
struct MovePath {
    glm::vec2 inStart{0.0f}, a{0.0f}, b{0.0f}, outStart{0.0f};
    glm::vec2 turnIn{0.0f}, turnOut{0.0f}, centre{0.0f};
    float toTurn = 0.0f;   // lane in's start to the turn's start
    float arc = 0.0f;      // length of the turn
    float outFrom = 0.0f;  // how far along the lane out the turn ends
    float outLength = 0.0f;
    float sweep = 0.0f;    // signed angle of the turn
    float y = 0.0f;
};

MovePath PathOf(const JunctionMove& move) {
    MovePath p;
    p.inStart = Flat(move.inStart);
    p.outStart = Flat(move.outStart);
    p.a = Direction(move.inStart, move.inEnd);
    p.b = Direction(move.outStart, move.outEnd);
    p.y = move.inEnd.y;
    p.outLength = glm::length(Flat(move.outEnd) - p.outStart);
    const int kind = MoveKind(move);
    const float cross = p.a.x * p.b.y - p.a.y * p.b.x;
    if ((kind == 1 || kind == 2) && std::fabs(cross) > 1e-4f) {
        // The corner where the two lane lines meet; the arc touches both lines kTurnRadius from it.
        const glm::vec2 q = p.outStart - p.inStart;
        const float t = (q.x * p.b.y - q.y * p.b.x) / cross;
        const glm::vec2 corner = p.inStart + p.a * t;
        p.toTurn = std::max(t - kTurnRadius, 0.0f);
        p.turnIn = p.inStart + p.a * p.toTurn;
        p.turnOut = corner + p.b * kTurnRadius;
        p.outFrom = glm::dot(p.turnOut - p.outStart, p.b);
        const glm::vec2 side = cross > 0.0f ? glm::vec2(-p.a.y, p.a.x) : glm::vec2(p.a.y, -p.a.x);
        p.centre = p.turnIn + side * kTurnRadius;
        p.sweep = cross > 0.0f ? 1.5707964f : -1.5707964f;
        p.arc = kTurnRadius * 1.5707964f;
    } else {
        // Straight on (or about): the lane in to its end, then the lane out from its start.
        p.toTurn = glm::length(Flat(move.inEnd) - p.inStart);
        p.turnIn = p.turnOut = Flat(move.inEnd);
        p.outFrom = glm::dot(Flat(move.inEnd) - p.outStart, p.b);
    }
    return p;
}

glm::vec2 PathPoint(const MovePath& p, float s) {
    if (s <= p.toTurn) return p.inStart + p.a * s;
    if (s < p.toTurn + p.arc && p.arc > 0.0f) {
        const float angle = p.sweep * (s - p.toTurn) / p.arc;
        const glm::vec2 r = p.turnIn - p.centre;
        const float c = std::cos(angle), n = std::sin(angle);
        return p.centre + glm::vec2(r.x * c - r.y * n, r.x * n + r.y * c);
    }
    return p.outStart + p.b * (p.outFrom + s - p.toTurn - p.arc);
}

float PathLength(const MovePath& p) { return p.toTurn + p.arc + std::max(p.outLength - p.outFrom, 0.0f); }

}  // namespace

glm::vec3 MovePointAt(const JunctionMove& move, float distance) {
    const MovePath p = PathOf(move);
    const glm::vec2 q = PathPoint(p, std::clamp(distance, 0.0f, PathLength(p)));
    return {q.x, p.y, q.y};
}

float MoveProgress(const JunctionMove& move, const glm::vec3& point) {
    const MovePath p = PathOf(move);
    const glm::vec2 x = Flat(point);
    // The lane in, the arc and the lane out; the nearest of the three wins.
    const float sIn = std::clamp(glm::dot(x - p.inStart, p.a), 0.0f, p.toTurn);
    float best = sIn, bestDistance = glm::length(x - PathPoint(p, sIn));
    const float sOut = p.toTurn + p.arc + std::clamp(glm::dot(x - p.outStart, p.b) - p.outFrom, 0.0f,
                                                     std::max(p.outLength - p.outFrom, 0.0f));
    if (const float d = glm::length(x - PathPoint(p, sOut)); d < bestDistance) {
        best = sOut;
        bestDistance = d;
    }
    if (p.arc > 0.0f) {
        const glm::vec2 r0 = p.turnIn - p.centre, r = x - p.centre;
        float angle = std::atan2(r0.x * r.y - r0.y * r.x, glm::dot(r0, r));
        if (p.sweep < 0.0f) angle = -angle;
        const float f = std::clamp(angle / 1.5707964f, 0.0f, 1.0f);
        const float sArc = p.toTurn + f * p.arc;
        if (glm::length(x - PathPoint(p, sArc)) < bestDistance) best = sArc;
    }
    return best;
}

float MoveEntry(const JunctionMove& move) {
    // The lane in's end lies at the junction's middle.
    return glm::length(Flat(move.inEnd) - Flat(move.inStart)) - kJunctionMouth;
}

float MoveExit(const JunctionMove& move) {
    const MovePath p = PathOf(move);
    return p.toTurn + p.arc + std::max(kJunctionMouth - p.outFrom, 0.0f);
}

float MoveHandover(const JunctionMove& move) {
    const MovePath p = PathOf(move);
    return p.toTurn + 0.5f * p.arc;
}

glm::vec3 MovePoint(const JunctionMove& move, float t) {
    const float s0 = MoveEntry(move), s1 = MoveExit(move);
    return MovePointAt(move, s0 + (s1 - s0) * std::clamp(t, 0.0f, 1.0f));
}

float MoveSeparation(const JunctionMove& a, const JunctionMove& b) {
    glm::vec2 pa[kPathSamples + 1], pb[kPathSamples + 1];
    for (int i = 0; i <= kPathSamples; ++i) {
        const float t = static_cast<float>(i) / kPathSamples;
        pa[i] = Flat(MovePoint(a, t));
        pb[i] = Flat(MovePoint(b, t));
    }
    float best = 1e9f;
    for (const glm::vec2& p : pa)
        for (const glm::vec2& q : pb) best = std::min(best, glm::length(p - q));
    return best;
}

bool MovesConflict(const JunctionMove& a, const JunctionMove& b) {
    // Cars from the same lane follow one another; the gap keeping sees to them.
    if (glm::length(Flat(a.inEnd) - Flat(b.inEnd)) < 0.1f && glm::length(Flat(a.inStart) - Flat(b.inStart)) < 0.1f)
        return false;
    return MoveSeparation(a, b) < kPassingGap;
}

float DistanceToMove(const JunctionMove& move, const glm::vec3& p) {
    float best = 1e9f;
    glm::vec2 last = Flat(MovePoint(move, 0.0f));
    for (int i = 1; i <= kPathSamples; ++i) {
        const glm::vec2 next = Flat(MovePoint(move, static_cast<float>(i) / kPathSamples));
        const glm::vec2 seg = next - last, rel = Flat(p) - last;
        const float length2 = glm::dot(seg, seg);
        const float t = length2 > 1e-8f ? std::clamp(glm::dot(rel, seg) / length2, 0.0f, 1.0f) : 0.0f;
        best = std::min(best, glm::length(rel - t * seg));
        last = next;
    }
    return best;
}

bool InJunction(const glm::vec3& node, const glm::vec3& p, float margin) {
    const float reach = kJunctionHalfWidth + margin;
    return std::fabs(p.x - node.x) <= reach && std::fabs(p.z - node.z) <= reach;
}

bool HasRightOfWay(const JunctionMove& mine, const JunctionMove& other) {
    return MoveKind(mine) < MoveKind(other);
}

}  // namespace zorv::game

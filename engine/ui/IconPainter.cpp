/*
 * Draws icons as triangles. Shapes are described on a 16 by 16 grid and come down to Stroke, for
 * outlines, or FillConvex, for areas; both map points with ToScreen and add triangles to one
 * shared list. Flush sends the whole list in a single color and empties it, so a shape of another
 * color needs a Flush before it. The mirror setting counts when a shape is added, not when it is
 * flushed.
 */
#include "ui/IconPainter.h"

#include <algorithm>
#include <cmath>

namespace zorv::ui {

namespace {

Vec2 Normal(Vec2 a, Vec2 b) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float l = std::sqrt(dx * dx + dy * dy);
    return l < 0.0001f ? Vec2{0.0f, 0.0f} : Vec2{-dy / l, dx / l};
}

}  // namespace

// One step per started 15 degrees, at least 4, with both ends included: 2 radians make 8 steps and
// 9 points.
void AppendArc(std::vector<Vec2>& points, float cx, float cy, float r, float a0, float a1) {
    const int s = std::max(4, static_cast<int>(std::ceil(std::abs(a1 - a0) / 0.2617994f)));
    for (int i = 0; i <= s; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(s);
        points.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
}

IconPainter::IconPainter(float x, float y, float size) : originX(x), originY(y), scale(size * 0.0625f) {
    halfWidth = scale * 0.75f;
}

Vec2 IconPainter::ToScreen(Vec2 p) const {
    return {(mirror ? 16.0f - p.x : p.x) * scale + originX, p.y * scale + originY};
}

void IconPainter::AddTriangle(Vec2 a, Vec2 b, Vec2 c) {
    vertices.push_back(a);
    vertices.push_back(b);
    vertices.push_back(c);
}

// Each inner corner is pushed out along the mean of its two side normals, farther for sharper
// bends so the width holds: a right angle gives 1.41 times the half width. The divisor stops at
// 0.25, which caps spikes at four times.
void IconPainter::Stroke(const std::vector<Vec2>& points, bool closed) {
    const size_t n = points.size();
    if (n < 2) return;
    std::vector<Vec2> p(n), outer(n), inner(n);
    for (size_t i = 0; i < n; ++i) p[i] = ToScreen(points[i]);
    const float h = halfWidth;
    for (size_t j = 0; j < n; ++j) {
        const bool hasPrev = closed || j > 0, hasNext = closed || j + 1 < n;
        const Vec2 np = hasPrev ? Normal(p[(j + n - 1) % n], p[j]) : Vec2{};
        const Vec2 nn = hasNext ? Normal(p[j], p[(j + 1) % n]) : Vec2{};
        Vec2 dir;
        float dist = h;
        if (hasPrev && hasNext) {
            const Vec2 b{np.x + nn.x, np.y + nn.y};
            const float l = std::sqrt(b.x * b.x + b.y * b.y);
            // Where the path doubles back the two normals cancel out, so one of them is used
            // alone.
            if (l < 0.0001f) {
                dir = nn;
            } else {
                dir = {b.x / l, b.y / l};
                dist = h / std::max(0.25f, dir.x * nn.x + dir.y * nn.y);
            }
        } else {
            dir = hasPrev ? np : nn;
        }
        outer[j] = {p[j].x + dir.x * dist, p[j].y + dir.y * dist};
        inner[j] = {p[j].x - dir.x * dist, p[j].y - dir.y * dist};
    }
    const size_t segments = closed ? n : n - 1;
    for (size_t k = 0; k < segments; ++k) {
        const size_t k2 = (k + 1) % n;
        AddTriangle(outer[k], inner[k], inner[k2]);
        AddTriangle(outer[k], inner[k2], outer[k2]);
    }
}

void IconPainter::FillConvex(const std::vector<Vec2>& points) {
    if (points.size() < 3) return;
    const Vec2 first = ToScreen(points[0]);
    for (size_t i = 1; i + 1 < points.size(); ++i) AddTriangle(first, ToScreen(points[i]), ToScreen(points[i + 1]));
}

void IconPainter::FillRect(float x, float y, float w, float h) { FillConvex({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}); }

void IconPainter::Line(float x1, float y1, float x2, float y2) { Stroke({{x1, y1}, {x2, y2}}, false); }

void IconPainter::Ellipse(float cx, float cy, float rx, float ry) {
    std::vector<Vec2> points;
    for (int i = 0; i < 24; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / 24.0f;
        points.push_back({cx + std::cos(a) * rx, cy + std::sin(a) * ry});
    }
    Stroke(points, true);
}

void IconPainter::Disc(float cx, float cy, float r) {
    std::vector<Vec2> points;
    AppendArc(points, cx, cy, r, 0.0f, 6.2831853f);
    // A full circle's last point falls on its first; dropping it avoids an empty triangle in the
    // fan.
    points.pop_back();
    FillConvex(points);
}

// Both ends are half circles of radius d, their centres c away from the middle along angle e; the
// closed stroke adds the straight sides. With c 3, d 2 and e 0 the centre line is 10 long and 4
// high.
void IconPainter::Capsule(float cx, float cy, float c, float d, float e) {
    std::vector<Vec2> points;
    constexpr float kHalfPi = 1.5707963f;
    AppendArc(points, cx + std::cos(e) * c, cy + std::sin(e) * c, d, e - kHalfPi, e + kHalfPi);
    AppendArc(points, cx - std::cos(e) * c, cy - std::sin(e) * c, d, e + kHalfPi, e + 4.712389f);
    Stroke(points, true);
}

void IconPainter::ArcArrow(float cx, float cy, float r, float a0, float a1, float head) {
    std::vector<Vec2> points;
    AppendArc(points, cx, cy, r, a0, a1);
    Stroke(points, false);
    const Vec2 e{cx + std::cos(a1) * r, cy + std::sin(a1) * r};
    // Turns the head the way the arc runs: with a1 at 0, rising angles put the tip at larger y
    // than the arc's end, falling ones at smaller y.
    const float m = a0 < a1 ? 1.0f : -1.0f;
    const Vec2 tip{e.x - std::sin(a1) * m * head, e.y + std::cos(a1) * m * head};
    const Vec2 across{std::cos(a1) * 0.65f * head, std::sin(a1) * 0.65f * head};
    FillConvex({tip, {e.x + across.x, e.y + across.y}, {e.x - across.x, e.y - across.y}});
}

void IconPainter::Flush(UIDrawContext& drawList, const Color& color) {
    if (vertices.size() < 3) return;
    drawList.FillTriangles(std::move(vertices), color);
    vertices.clear();
}

}  // namespace zorv::ui

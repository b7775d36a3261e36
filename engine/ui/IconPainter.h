#pragma once
// Turns an icon's lines and shapes, given on a 16 x 16 design grid, into one
// flat list of screen triangles, flushed to the draw list as a single command.

#include <vector>

#include "ui/UIDrawContext.h"

namespace zorv::ui {

// Appends arc points (one every 15 degrees, at least 4 segments) to a grid point list.
void AppendArc(std::vector<Vec2>& points, float cx, float cy, float r, float a0, float a1);

class IconPainter {
public:
    IconPainter(float x, float y, float size);

    Vec2 ToScreen(Vec2 p) const;
    void AddTriangle(Vec2 a, Vec2 b, Vec2 c);
    void Stroke(const std::vector<Vec2>& points, bool closed);
    void FillConvex(const std::vector<Vec2>& points);
    void FillRect(float x, float y, float w, float h);
    void Line(float x1, float y1, float x2, float y2);
    void Ellipse(float cx, float cy, float rx, float ry);
    void Circle(float cx, float cy, float r) { Ellipse(cx, cy, r, r); }
    void Disc(float cx, float cy, float r);
    void Capsule(float cx, float cy, float halfLength, float radius, float angle);
    void ArcArrow(float cx, float cy, float r, float a0, float a1, float head);
    // Stroke half width in grid units.
    void SetWidth(float units) { halfWidth = scale * units; }
    // Moves the triangles into one command; nothing when there are none.
    void Flush(UIDrawContext& drawList, const Color& color);

    float originX = 0.0f, originY = 0.0f;
    float scale = 1.0f;
    float halfWidth = 0.75f;
    bool mirror = false;
    std::vector<Vec2> vertices;
};

}  // namespace zorv::ui

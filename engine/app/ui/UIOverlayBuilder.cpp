/*
 * Flattens a list of GUI draw commands into one vertex list, cut into batches that share a clip
 * rectangle and an image. The commands are walked in order, so their drawing order is kept. Clip
 * and image commands only change the builder's current state; the next vertex compares that state
 * with the last batch and opens a new one if it differs. Clips nest on a stack whose bottom entry
 * covers the whole layer.
 */
#include "app/ui/UIOverlayBuilder.h"

#include <algorithm>
#include <cmath>

namespace zorv::app {

namespace {

struct ClipRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ClipRect&) const = default;
};

// Turns shapes into plain triangle lists, three vertices per triangle with no index sharing. It
// keeps references to the font and the output list, so both must outlive it.
class Builder {
public:
    // Solid shapes sample the font atlas at its white point, so they can share a batch with text,
    // which also uses image 0.
    Builder(const ui::Font& font, rhi::UIOverlayList& out) : m_font(font), m_out(out) {
        m_whiteU = font.loaded ? font.whiteU : 0.0f;
        m_whiteV = font.loaded ? font.whiteV : 0.0f;
    }

    void SetClip(const ClipRect& clip) { m_clip = clip; }
    void SetImage(uint64_t image) { m_image = image; }

    void Vertex(float x, float y, float u, float v, const ui::Color& c) {
        // Must come before the push: a new batch takes the current vertex count as its first
        // vertex.
        Open();
        m_out.vertices.push_back({x, y, u, v, c.r, c.g, c.b, c.a, 0});
        ++m_out.batches.back().vertexCount;
    }
    void Solid(float x, float y, const ui::Color& c) { Vertex(x, y, m_whiteU, m_whiteV, c); }

    // Two triangles in the order (x0,y0) (x1,y0) (x1,y1) / (x0,y0) (x1,y1) (x0,y1).
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const ui::Color& c) {
        Vertex(x0, y0, u0, v0, c);
        Vertex(x1, y0, u1, v0, c);
        Vertex(x1, y1, u1, v1, c);
        Vertex(x0, y0, u0, v0, c);
        Vertex(x1, y1, u1, v1, c);
        Vertex(x0, y1, u0, v1, c);
    }
    void SolidQuad(float x0, float y0, float x1, float y1, const ui::Color& c) {
        Quad(x0, y0, x1, y1, m_whiteU, m_whiteV, m_whiteU, m_whiteV, c);
    }

    // Builds a full-height middle quad, two shorter side strips and a fan of six triangles per
    // corner, 90 vertices whatever the radius.
    void RoundedRect(const ui::Rect& r, const ui::Color& c, float radius) {
        // Limited to half the shorter side so the corners can't overlap: a 100 x 20 rectangle with
        // radius 30 gets 10. A negative radius becomes 0.
        const float rad = std::max(0.0f, std::min(std::min(r.w, r.h) * 0.5f, radius));
        SolidQuad(r.x + rad, r.y, r.x + r.w - rad, r.y + r.h, c);
        SolidQuad(r.x, r.y + rad, r.x + rad, r.y + r.h - rad, c);
        SolidQuad(r.x + r.w - rad, r.y + rad, r.x + r.w, r.y + r.h - rad, c);
        constexpr float kPi = 3.14159265358979f;
        // 15 degrees, so six steps close each quarter circle.
        constexpr float kStep = kPi / 12.0f;
        // Angles grow clockwise on screen because y points down: the top left corner runs from pi
        // (left) to 1.5 pi (up).
        const struct {
            float cx, cy, start;
        } corners[4] = {{r.x + rad, r.y + rad, kPi},
                        {r.x + r.w - rad, r.y + rad, 1.5f * kPi},
                        {r.x + r.w - rad, r.y + r.h - rad, 0.0f},
                        {r.x + rad, r.y + r.h - rad, 0.5f * kPi}};
        for (const auto& corner : corners) {
            for (int i = 0; i < 6; ++i) {
                const float a = corner.start + kStep * static_cast<float>(i);
                Solid(corner.cx, corner.cy, c);
                Solid(corner.cx + rad * std::cos(a), corner.cy + rad * std::sin(a), c);
                Solid(corner.cx + rad * std::cos(a + kStep), corner.cy + rad * std::sin(a + kStep), c);
            }
        }
    }

    void Text(const ui::TextCmd& t) {
        if (!m_font.loaded || m_font.pixelSize <= 0.0f) return;
        // Glyph metrics are in pixels at the baked size: text of size 24 from a font baked at 48
        // is scaled by 0.5.
        const float scale = t.size / m_font.pixelSize;
        const float lineHeight = scale * m_font.lineHeight;
        // The command's position is the top of the first line, while glyph offsets count from the
        // baseline, so the pen starts one ascent lower.
        float penY = t.position.y + scale * m_font.ascent;
        auto lineStart = [&](size_t from) {
            if (!t.centred) return t.position.x;
            float width = 0.0f;
            for (size_t i = from; i < t.text.size() && t.text[i] != '\n';) {
                width += scale * m_font.GlyphFor(ui::Font::DecodeUtf8(t.text, i)).advance;
            }
            return t.position.x - 0.5f * width;
        };
        float penX = lineStart(0);
        for (size_t i = 0; i < t.text.size();) {
            const uint32_t ch = ui::Font::DecodeUtf8(t.text, i);
            if (ch == '\n') {
                penY += lineHeight;
                // i is already past the newline here, so the next line is the one measured.
                penX = lineStart(i);
                continue;
            }
            const ui::Glyph& g = m_font.GlyphFor(ch);
            const float w = scale * g.width, h = scale * g.height;
            // A glyph without area, such as a space, draws nothing but still moves the pen.
            if (w > 0.0f && h > 0.0f) {
                const float x0 = penX + scale * g.xOffset, y0 = penY + scale * g.yOffset;
                Quad(x0, y0, x0 + w, y0 + h, g.uMin, g.vMin, g.uMax, g.vMax, t.color);
            }
            penX += scale * g.advance;
        }
    }

    void Line(const ui::LineCmd& l) {
        const float dx = l.to.x - l.from.x, dy = l.to.y - l.from.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Also keeps the division by length below away from zero.
        if (length < 0.001f) return;
        // The line's normal scaled to half the thickness. From (0,0) to (10,0) with thickness 2 it
        // is (0,1), so the quad spans y -1 to 1.
        const float nx = -dy / length * l.thickness * 0.5f, ny = dx / length * l.thickness * 0.5f;
        Solid(l.from.x + nx, l.from.y + ny, l.color);
        Solid(l.from.x - nx, l.from.y - ny, l.color);
        Solid(l.to.x - nx, l.to.y - ny, l.color);
        Solid(l.from.x + nx, l.from.y + ny, l.color);
        Solid(l.to.x - nx, l.to.y - ny, l.color);
        Solid(l.to.x + nx, l.to.y + ny, l.color);
    }

private:
    // A vertex goes into the last batch while its clip and image still hold, else into a new one.
    void Open() {
        if (!m_out.batches.empty()) {
            const rhi::UIOverlayBatch& last = m_out.batches.back();
            if (last.image == m_image && ClipRect{last.clipX, last.clipY, last.clipW, last.clipH} == m_clip) return;
            if (last.vertexCount == 0) m_out.batches.pop_back();
        }
        rhi::UIOverlayBatch batch;
        // Batches are consecutive ranges of the vertex list, each starting where the one before it
        // ended.
        batch.firstVertex = static_cast<uint32_t>(m_out.vertices.size());
        batch.clipX = m_clip.x;
        batch.clipY = m_clip.y;
        batch.clipW = m_clip.w;
        batch.clipH = m_clip.h;
        batch.image = m_image;
        m_out.batches.push_back(batch);
    }

    const ui::Font& m_font;
    rhi::UIOverlayList& m_out;
    ClipRect m_clip;
    uint64_t m_image = 0;
    float m_whiteU = 0.0f, m_whiteV = 0.0f;
};

}  // namespace

void BuildUIOverlay(const std::vector<ui::DrawCommand>& commands, const ui::Font& font, float layerWidth,
                    float layerHeight, rhi::UIOverlayList& out) {
    out.Clear();
    // Six vertices make one quad. This is only a starting size; text and rounded rectangles can
    // need more.
    out.vertices.reserve(commands.size() * 6);
    Builder b(font, out);
    // Clip sizes are whole pixels, and the casts drop any fraction.
    std::vector<ClipRect> clips{{0, 0, static_cast<int32_t>(layerWidth), static_cast<int32_t>(layerHeight)}};
    b.SetClip(clips.back());
    for (const ui::DrawCommand& command : commands) {
        switch (command.Kind()) {
            case ui::DrawCommandKind::FillRect: {
                const auto& c = command.As<ui::FillRectCmd>();
                b.SolidQuad(c.rect.x, c.rect.y, c.rect.x + c.rect.w, c.rect.y + c.rect.h, c.color);
                break;
            }
            case ui::DrawCommandKind::FillRoundedRect: {
                const auto& c = command.As<ui::FillRoundedRectCmd>();
                b.RoundedRect(c.rect, c.color, c.radius);
                break;
            }
            case ui::DrawCommandKind::Text:
                b.Text(command.As<ui::TextCmd>());
                break;
            case ui::DrawCommandKind::Line:
                b.Line(command.As<ui::LineCmd>());
                break;
            case ui::DrawCommandKind::Triangles: {
                const auto& c = command.As<ui::TrianglesCmd>();
                for (const ui::Vec2& p : c.vertices) b.Solid(p.x, p.y, c.color);
                break;
            }
            case ui::DrawCommandKind::Image: {
                const auto& c = command.As<ui::ImageCmd>();
                // Texture 0 means no image: the rectangle is filled with the tint alone.
                if (c.texture == 0) {
                    b.SolidQuad(c.rect.x, c.rect.y, c.rect.x + c.rect.w, c.rect.y + c.rect.h, c.tint);
                } else {
                    b.SetImage(c.texture);
                    b.Quad(c.rect.x, c.rect.y, c.rect.x + c.rect.w, c.rect.y + c.rect.h, c.uv.u, c.uv.v,
                           c.uv.u + c.uv.du, c.uv.v + c.uv.dv, c.tint);
                    // Without this reset, the solid shapes and text that follow would be batched
                    // with this image instead of the font atlas.
                    b.SetImage(0);
                }
                break;
            }
            case ui::DrawCommandKind::PushClip: {
                const auto& c = command.As<ui::PushClipCmd>();
                const ClipRect top = clips.back();
                ClipRect next{static_cast<int32_t>(c.rect.x), static_cast<int32_t>(c.rect.y),
                              static_cast<int32_t>(c.rect.w), static_cast<int32_t>(c.rect.h)};
                // A replacing clip is used as given, even outside its parent; any other is cut to
                // the clip on top of the stack. With a parent of 0,0 100 x 100, pushing 80,10 50 x
                // 20 leaves 80,10 20 x 20.
                if (!c.replace) {
                    const int32_t left = std::max(next.x, top.x), upper = std::max(next.y, top.y);
                    // The far edge is added up before the fraction is dropped: x 10.6 and width
                    // 20.6 end at 31, where truncating each first would give 30.
                    const int32_t right = std::min(top.x + top.w, static_cast<int32_t>(c.rect.x + c.rect.w));
                    const int32_t lower = std::min(top.y + top.h, static_cast<int32_t>(c.rect.y + c.rect.h));
                    // Clips that don't overlap get size 0, never a negative one.
                    next = {left, upper, std::max(0, right - left), std::max(0, lower - upper)};
                }
                clips.push_back(next);
                b.SetClip(next);
                break;
            }
            case ui::DrawCommandKind::PopClip:
                // The base clip is never popped.
                if (clips.size() > 1) clips.pop_back();
                // Restores the enclosing clip; a pop without a matching push sets the base clip
                // again.
                b.SetClip(clips.back());
                break;
        }
    }
}

}  // namespace zorv::app

#pragma once
// Ordered 2D drawing commands of one UI frame; the renderer turns them into geometry.
// Every command owns its data, so the list outlives the widgets that filled it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace zorv::ui {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// Edges included: a point on a widget's border belongs to it.
inline bool Inside(const Rect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

struct UVRect {
    float u = 0.0f;
    float v = 0.0f;
    float du = 1.0f;
    float dv = 1.0f;
};

enum class DrawCommandKind : uint8_t {
    FillRect = 0,
    FillRoundedRect = 1,
    Text = 2,
    Line = 3,
    Triangles = 4,
    Image = 5,
    PushClip = 6,
    PopClip = 7,
};

struct FillRectCmd { Rect rect; Color color; };
struct FillRoundedRectCmd { Rect rect; Color color; float radius = 0.0f; };
// owner: the rectangle of the widget that drew the text (empty: none known).
// joins: 0 for a text of its own; n > 0 for a line of a wrapped text, which goes on from the text drawn
// just before it after the n - 1 spaces the break took (JoinsAfter gives them).
struct TextCmd {
    std::string text;
    Vec2 position;
    float size = 0.0f;
    Color color;
    uint8_t centred = 0;
    Rect owner;
    uint8_t joins = 0;
};
// What stands between a wrapped line and the one before it.
inline std::string JoinsAfter(const TextCmd& t) { return std::string(t.joins > 0 ? t.joins - 1u : 0u, ' '); }
struct LineCmd { Vec2 from; Vec2 to; Color color; float thickness = 1.0f; };
struct TrianglesCmd { std::vector<Vec2> vertices; Color color; };
struct ImageCmd { Rect rect; uint64_t texture = 0; UVRect uv; Color tint; };
// keepsWhole: what is drawn inside is laid out to fit (a strip of buttons), so a word the clip cuts is a fault.
// scrolls: what is drawn inside moves sideways under the clip (a field's text, a canvas that pans), so words
// its left and right edges cut are only out of view.
struct PushClipCmd { Rect rect; uint32_t replace = 0; uint8_t keepsWhole = 0; uint8_t scrolls = 0; };
struct PopClipCmd {};

// The variant index is the kind number, so kind and payload cannot disagree.
struct DrawCommand {
    std::variant<FillRectCmd, FillRoundedRectCmd, TextCmd, LineCmd, TrianglesCmd, ImageCmd, PushClipCmd, PopClipCmd>
        payload;

    DrawCommandKind Kind() const { return static_cast<DrawCommandKind>(payload.index()); }
    template <typename T> const T& As() const { return std::get<T>(payload); }
};

class UIDrawContext {
public:
    std::vector<DrawCommand> commands;
    // The widget drawing now: each text drawn is recorded with it (empty: none).
    Rect textOwner;

    void FillRect(const Rect& rect, const Color& color);
    void FillRoundedRect(const Rect& rect, const Color& color, float radius);
    void DrawText(const std::string& text, Vec2 position, float size, const Color& color);
    void DrawTextCentered(std::string text, Vec2 position, float size, const Color& color);
    void DrawLine(Vec2 from, Vec2 to, const Color& color, float thickness);
    void FillTriangles(std::vector<Vec2> vertices, const Color& color);
    void DrawImage(const Rect& rect, uint64_t texture, const UVRect& uv, const Color& tint);
    void PushClipRect(const Rect& rect, bool keepsWhole = false);
    void PushClipRectOverride(const Rect& rect, bool keepsWhole = false);
    // A clip whose content scrolls or pans sideways under it.
    void PushScrollingClipRect(const Rect& rect);
    void PopClipRect();
    // Keeps the capacity: the list is refilled every frame.
    void Clear();
    // Moves every command from `from` on by `by`.
    void Offset(size_t from, Vec2 by);
    // Gives the rectangles of the fills and clips in [from, to) the height `height`.
    void SetHeight(size_t from, size_t to, float height);
    // Moves the commands inside the ascending, disjoint [start, end) ranges behind all others.
    void MoveRangesToEnd(const std::vector<std::pair<uint32_t, uint32_t>>& ranges);
};

}  // namespace zorv::ui

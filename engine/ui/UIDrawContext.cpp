/*
 * Builds a frame's draw list by appending one variant command per call, in paint order, and edits
 * that list afterwards. The editing methods address commands by index, so a position taken from
 * commands.size() before drawing marks where a group starts. Text commands copy textOwner as it
 * stands at the call, so the owner has to be set before its text is drawn. Clip pushes and pops
 * are ordinary entries, and their nesting exists only through their order in the list.
 */
#include "ui/UIDrawContext.h"

#include <type_traits>

// GCC 12 reports the inactive members of a moved std::variant as maybe-uninitialized.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace zorv::ui {

void UIDrawContext::FillRect(const Rect& rect, const Color& color) {
    commands.push_back(DrawCommand{FillRectCmd{rect, color}});
}

void UIDrawContext::FillRoundedRect(const Rect& rect, const Color& color, float radius) {
    // A corner below half a pixel is recorded as a plain fill, so a radius of 0.4, zero or a
    // negative one yields a FillRectCmd and not a rounded command.
    if (radius < 0.5f) {
        FillRect(rect, color);
        return;
    }
    commands.push_back(DrawCommand{FillRoundedRectCmd{rect, color, radius}});
}

void UIDrawContext::DrawText(const std::string& text, Vec2 position, float size, const Color& color) {
    commands.push_back(DrawCommand{TextCmd{text, position, size, color, 0, textOwner}});
}

void UIDrawContext::DrawTextCentered(std::string text, Vec2 position, float size, const Color& color) {
    // The 1 sets centred; position is stored as given, and shifting by the text's width is left to
    // whoever reads the command.
    commands.push_back(DrawCommand{TextCmd{std::move(text), position, size, color, 1, textOwner}});
}

void UIDrawContext::DrawLine(Vec2 from, Vec2 to, const Color& color, float thickness) {
    commands.push_back(DrawCommand{LineCmd{from, to, color, thickness}});
}

void UIDrawContext::FillTriangles(std::vector<Vec2> vertices, const Color& color) {
    if (vertices.size() < 3) return;
    // Drops the vertices of an incomplete last triangle: 8 vertices become 8 - 8 % 3 = 6.
    vertices.resize(vertices.size() - vertices.size() % 3);
    commands.push_back(DrawCommand{TrianglesCmd{std::move(vertices), color}});
}

void UIDrawContext::DrawImage(const Rect& rect, uint64_t texture, const UVRect& uv, const Color& tint) {
    commands.push_back(DrawCommand{ImageCmd{rect, texture, uv, tint}});
}

void UIDrawContext::PushClipRect(const Rect& rect, bool keepsWhole) {
    commands.push_back(DrawCommand{PushClipCmd{rect, 0, static_cast<uint8_t>(keepsWhole ? 1 : 0)}});
}

void UIDrawContext::PushClipRectOverride(const Rect& rect, bool keepsWhole) {
    // The 1 sets replace, the one difference from PushClipRect.
    commands.push_back(DrawCommand{PushClipCmd{rect, 1, static_cast<uint8_t>(keepsWhole ? 1 : 0)}});
}

void UIDrawContext::PushScrollingClipRect(const Rect& rect) { commands.push_back(DrawCommand{PushClipCmd{rect, 0, 0, 1}}); }

void UIDrawContext::PopClipRect() { commands.push_back(DrawCommand{PopClipCmd{}}); }

void UIDrawContext::Clear() {
    commands.clear();
    // Without this, text drawn early in the next frame would be recorded under the last widget of
    // this one.
    textOwner = {};
}

void UIDrawContext::Offset(size_t from, Vec2 by) {
    const auto move = [&](Vec2& p) {
        p.x += by.x;
        p.y += by.y;
    };
    const auto moveRect = [&](Rect& r) {
        r.x += by.x;
        r.y += by.y;
    };
    for (size_t i = from; i < commands.size(); ++i) {
        std::visit(
            [&](auto& c) {
                using T = std::decay_t<decltype(c)>;
                // PopClipCmd matches no branch, as it holds no coordinates.
                if constexpr (std::is_same_v<T, FillRectCmd> || std::is_same_v<T, FillRoundedRectCmd> ||
                              std::is_same_v<T, ImageCmd> || std::is_same_v<T, PushClipCmd>) {
                    moveRect(c.rect);
                } else if constexpr (std::is_same_v<T, TextCmd>) {
                    move(c.position);
                    // An empty owner means no known widget, so it stays as it is and gains no
                    // position.
                    if (c.owner.w > 0.0f || c.owner.h > 0.0f) moveRect(c.owner);
                } else if constexpr (std::is_same_v<T, LineCmd>) {
                    move(c.from);
                    move(c.to);
                } else if constexpr (std::is_same_v<T, TrianglesCmd>) {
                    for (Vec2& v : c.vertices) move(v);
                }
            },
            commands[i].payload);
    }
}

// Only h changes, so a rectangle keeps its top edge and grows or shrinks at the bottom. Images
// keep their height, and a `to` past the end stops at the last command.
void UIDrawContext::SetHeight(size_t from, size_t to, float height) {
    for (size_t i = from; i < to && i < commands.size(); ++i) {
        std::visit(
            [&](auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, FillRectCmd> || std::is_same_v<T, FillRoundedRectCmd> ||
                              std::is_same_v<T, PushClipCmd>)
                    c.rect.h = height;
            },
            commands[i].payload);
    }
}

// With commands A B C D E and the range [1, 3) the result is A D E B C: both groups keep their
// inner order. A range should hold whole push and pop pairs, since a clip split from its pop would
// then cover other commands. Indices noted earlier no longer fit afterwards.
void UIDrawContext::MoveRangesToEnd(const std::vector<std::pair<uint32_t, uint32_t>>& ranges) {
    if (ranges.empty() || commands.empty()) return;
    std::vector<DrawCommand> base;
    std::vector<DrawCommand> overlay;
    base.reserve(commands.size());
    // j only moves forward, which is why the ranges must ascend.
    size_t j = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        while (j < ranges.size() && ranges[j].second <= i) ++j;
        const bool inOverlay = j < ranges.size() && ranges[j].first <= i && i < ranges[j].second;
        (inOverlay ? overlay : base).push_back(std::move(commands[i]));
    }
    for (auto& c : overlay) base.push_back(std::move(c));
    commands.swap(base);
}

}  // namespace zorv::ui

// Radio buttons, toggle switches, colour swatches and list boxes, and the
// easing the toggle's knob moves with.
#include <algorithm>
#include <cmath>

#include "ui/Gui.h"

namespace zorv::ui {

// Maps progress to an eased position. Progress is clamped to 0..1 first, so an input outside that
// range lands on an end value, and each curve meets 0 at the start and 1 at the end up to float
// rounding. An unknown easing falls through to linear.
float Ease(float t, Easing easing) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float a = t - 1.0f;
    switch (easing) {
        case Easing::QuadIn: return t * t;
        case Easing::QuadOut: return (2.0f - t) * t;
        case Easing::QuadInOut: return t < 0.5f ? 2.0f * t * t : (4.0f - 2.0f * t) * t - 1.0f;
        case Easing::CubicIn: return t * t * t;
        case Easing::CubicOut: return a * a * a + 1.0f;
        case Easing::CubicInOut: return t < 0.5f ? 4.0f * t * t * t : a * (2.0f * t - 2.0f) * (2.0f * t - 2.0f) + 1.0f;
        // Rises past 1 before settling: at t = 0.5, a is -0.5 and the result is about 1.09, so
        // callers can't assume an output within 0..1.
        case Easing::BackOut: return 1.0f + 2.70158f * a * a * a + 1.70158f * a * a;
        case Easing::BounceOut: {
            constexpr float n = 7.5625f;
            // Four parabolas that meet at 1: at t = 4/11 the first gives 7.5625 * 16/121 = 1, and
            // the second starts from the same height, dips to 0.75 and comes back.
            if (t < 4.0f / 11.0f) return n * t * t;
            if (t < 8.0f / 11.0f) return n * (t - 0.54545456f) * (t - 0.54545456f) + 0.75f;
            if (t < 10.0f / 11.0f) return n * (t - 0.8181818f) * (t - 0.8181818f) + 0.9375f;
            return n * (t - 0.95454544f) * (t - 0.95454544f) + 0.984375f;
        }
        case Easing::Linear:
        default: return t;
    }
}

// Keeps the unshaped position per id and returns its eased value, so the easing doesn't feed back
// into the next step. Each call closes rate / 60 of the remaining gap, capped at the whole gap so
// a large rate can't overshoot. At rate 8, a switch going from 0 to 1 stores 0.133 on its first
// call and returns about 0.249. A gap under 0.001 snaps to the target, which the shrinking steps
// would otherwise only approach.
float Gui::AnimateToggle(uint32_t id, bool target, float rate) {
    seenIds.insert(id);
    float& v = animatedValues[id];
    const float b = target ? 1.0f : 0.0f;
    if (std::abs(b - v) >= 0.001f) {
        v += (b - v) * std::min(1.0f, rate / 60.0f);
    } else {
        v = b;
    }
    return Ease(v, Easing::QuadOut);
}

// Reports a click, or Enter while focused, and leaves the selection to the caller, who must pass
// the new state in on a later call. A disabled button reports nothing.
bool Gui::RadioButton(std::string_view label, bool selected) {
    const uint32_t id = GetId(label);
    const float h = style.frameHeight;
    const Rect r = NextItemRect(0.0f, h);
    const bool hovered = ItemHoverable(id, r);
    ItemPress(id, r);
    focusableIds.push_back(id);
    bool clicked = Clicked(id, hovered);
    if (focusedId == id && input.keyPressed[GuiKey::Enter] && disabledDepth == 0) clicked = true;
    // The circle's radius leaves 3 units above and below: a frame height of 24 gives g = 9,
    // centred 12 from the left edge. The ring is a full disc partly covered by a smaller one, so
    // the draw order matters.
    const float g = (h - 6.0f) / 2.0f;
    const float cx = r.x + g + 3.0f, cy = r.y + h / 2.0f;
    StyleColor ring = StyleColor::RadioRing;
    if (selected) {
        ring = StyleColor::Accent;
    } else if (hovered) {
        ring = StyleColor::AccentHovered;
    }
    const Rect outer{cx - g, cy - g, 2.0f * g, 2.0f * g};
    drawList.FillRoundedRect(outer, Dimmed(style[ring]), g);
    if (focusedId == id) DrawFocusRing(outer);
    drawList.FillRoundedRect({cx - g + 2.0f, cy - g + 2.0f, 2.0f * (g - 2.0f), 2.0f * (g - 2.0f)},
                             Dimmed(style[StyleColor::FrameBg]), g - 2.0f);
    if (selected) {
        drawList.FillRoundedRect({cx - g / 2.0f, cy - g / 2.0f, g, g}, Dimmed(style[StyleColor::RadioDot]), g / 2.0f);
    }
    const std::string_view shown = VisibleLabel(label);
    if (font && font->loaded && !shown.empty()) {
        drawList.DrawText(std::string(shown), {cx + g + 6.0f, r.y + (h - style.fontSize) / 2.0f}, style.fontSize,
                          Dimmed(style[StyleColor::Text]));
    }
    RegisterItemKind(id, "RadioButton");
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = clicked && disabledDepth == 0;
    ItemSize(r);
    return clicked && disabledDepth == 0;
}

bool Gui::ToggleSwitch(std::string_view label, bool* value) {
    const uint32_t id = GetId(label);
    const float h = style.frameHeight;
    const Rect r = NextItemRect(0.0f, h);
    const Rect track{r.x, r.y + (h - 18.0f) / 2.0f, 36.0f, 18.0f};
    const bool hovered = ItemHoverable(id, r);
    ItemPress(id, track);
    focusableIds.push_back(id);
    bool clicked = Clicked(id, hovered);
    if (focusedId == id && input.keyPressed[GuiKey::Enter] && disabledDepth == 0) clicked = true;
    clicked = clicked && disabledDepth == 0;
    // Flipped before the animation step, so the knob starts moving in the frame of the click. With
    // a null value the switch is drawn off but still reports clicks.
    if (clicked && value) *value = !*value;
    const float t = AnimateToggle(id, value && *value, 8.0f);
    const Color off = style[StyleColor::ToggleTrack], on = style[StyleColor::ToggleTrackOn];
    const Color blend{off.r + (on.r - off.r) * t, off.g + (on.g - off.g) * t, off.b + (on.b - off.b) * t,
                      off.a + (on.a - off.a) * t};
    drawList.FillRoundedRect(track, Dimmed(blend), 9.0f);
    if (focusedId == id) DrawFocusRing(track);
    // The knob's centre runs from 9 to 27 across the 36-wide track, 18 at t = 0.5.
    const float kx = track.x + 9.0f + 18.0f * t;
    drawList.FillRoundedRect({kx - 7.0f, track.y + 2.0f, 14.0f, 14.0f}, Dimmed(style[StyleColor::ToggleKnob]), 7.0f);
    const std::string_view shown = VisibleLabel(label);
    if (font && font->loaded && !shown.empty()) {
        drawList.DrawText(std::string(shown), {track.x + 42.0f, r.y + (h - style.fontSize) / 2.0f}, style.fontSize,
                          Dimmed(style[StyleColor::Text]));
    }
    RegisterItemKind(id, "ToggleSwitch");
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = clicked;
    ItemSize(r);
    return clicked;
}

// A size component of zero or less falls back to the frame height on its own, so {40, 0} gives a
// box 40 wide and one frame high.
bool Gui::ColorButton(std::string_view idLabel, const Color& color, Vec2 size) {
    const uint32_t id = GetId(idLabel);
    const float h = style.frameHeight;
    const Rect r = NextItemRect(size.x > 0.0f ? size.x : h, size.y > 0.0f ? size.y : h);
    const Rect box{r.x, r.y, size.x > 0.0f ? size.x : h, size.y > 0.0f ? size.y : h};
    const bool hovered = ItemHoverable(id, box);
    ItemPress(id, box);
    const bool clicked = Clicked(id, hovered) && disabledDepth == 0;
    // The grey goes underneath first, so a translucent colour blends with a fixed tone instead of
    // the window behind it.
    if (color.a < 1.0f) drawList.FillRoundedRect(box, Dimmed({0.4f, 0.4f, 0.4f, 1.0f}), style.frameRounding);
    drawList.FillRoundedRect(box, Dimmed(color), style.frameRounding);
    const Color edge = Dimmed(style[hovered ? StyleColor::AccentHovered : StyleColor::Border]);
    drawList.DrawLine({box.x, box.y}, {box.x + box.w, box.y}, edge, 1.0f);
    drawList.DrawLine({box.x + box.w, box.y}, {box.x + box.w, box.y + box.h}, edge, 1.0f);
    drawList.DrawLine({box.x + box.w, box.y + box.h}, {box.x, box.y + box.h}, edge, 1.0f);
    drawList.DrawLine({box.x, box.y + box.h}, {box.x, box.y}, edge, 1.0f);
    RegisterItemKind(id, "ColorButton");
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = clicked;
    // A swatch used as a tile answers double clicks like the other buttons.
    if (clicked) NoteClick(id);
    ItemSize(box);
    return clicked;
}

// Draws an optional label row, then the box, and opens a child region over it. ListBox pairs
// EndListBox only with a true result.
bool Gui::BeginListBox(std::string_view label, Vec2 size) {
    const float h = style.frameHeight;
    const std::string_view shown = VisibleLabel(label);
    if (font && font->loaded && !shown.empty()) {
        const Rect row = NextItemRect(0.0f, h);
        drawList.DrawText(std::string(shown), {row.x, row.y + (h - style.fontSize) / 2.0f}, style.fontSize,
                          Dimmed(style[StyleColor::TextDim]));
        ItemSize(row);
    }
    const float w = size.x > 0.0f ? size.x : GetAvailableRegion().x;
    const float bh = size.y > 0.0f ? size.y : 6.0f * style.itemSpacingY + 7.0f * h;
    const Rect box = NextItemRect(w, bh);
    drawList.FillRoundedRect(box, Dimmed(style[StyleColor::FrameBg]), style.frameRounding);
    const Color edge = style[StyleColor::Border];
    drawList.DrawLine({box.x, box.y}, {box.x + box.w, box.y}, edge, 1.0f);
    drawList.DrawLine({box.x + box.w, box.y}, {box.x + box.w, box.y + box.h}, edge, 1.0f);
    drawList.DrawLine({box.x + box.w, box.y + box.h}, {box.x, box.y + box.h}, edge, 1.0f);
    drawList.DrawLine({box.x, box.y + box.h}, {box.x, box.y}, edge, 1.0f);
    // Moves the cursor back to the box's top so the child covers the background just drawn.
    CurrentWindow().cursorY = box.y;
    return BeginChild(label, {box.w, box.h}, false);
}

bool Gui::ListBox(std::string_view label, int32_t* current, const char* const* items, int32_t count,
                  int32_t heightInItems) {
    const float h = style.frameHeight;
    float height = 0.0f;
    if (heightInItems <= 0) {
        // With no items this height is 0, which BeginListBox takes as "use the default". An
        // explicit 3 rows at frame height 24 and spacing 4 gives 2 * 4 + 3 * 24 = 80.
        height = static_cast<float>(std::min(count, 7)) * h;
    } else {
        height = static_cast<float>(heightInItems - 1) * style.itemSpacingY + static_cast<float>(heightInItems) * h;
    }
    if (!BeginListBox(label, {0.0f, height})) return false;
    bool changed = false;
    for (int32_t i = 0; items && i < count; ++i) {
        // The index goes into the id, so rows with equal text stay separate items.
        PushId(i);
        if (Selectable(items[i] ? items[i] : "", current && *current == i)) {
            if (current) *current = i;
            // Set on a click even if that row was already current, or if current is null.
            changed = true;
        }
        PopId();
    }
    EndListBox();
    return changed;
}

}  // namespace zorv::ui

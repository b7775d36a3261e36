// Panel windows, scrolling child regions and the tooltip request.
#include <algorithm>
#include <cmath>

#include "ui/Gui.h"

namespace zorv::ui {

namespace {
bool Inside(float x, float y, float rx, float ry, float rw, float rh) {
    return x >= rx && x <= rx + rw && y >= ry && y <= ry + rh;
}
}  // namespace

// Flag bits switch parts off: 1 the title bar, 2 the border, 4 the background, 8 the padding above
// the first item. Each call pushes one clip rectangle and one frame for End to take off, so the
// two must be paired; the result is true in every case.
bool Gui::Begin(std::string_view title, const Rect& r, int flags) {
    const uint32_t id = GetId(title);
    drawList.textOwner = {};
    if (!(flags & 4)) drawList.FillRect(r, style[StyleColor::WindowBg]);
    if (!(flags & 2)) {
        const Color c = style[StyleColor::Border];
        const float t = style.borderWidth;
        drawList.DrawLine({r.x, r.y}, {r.x + r.w, r.y}, c, t);
        drawList.DrawLine({r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, c, t);
        drawList.DrawLine({r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, c, t);
        drawList.DrawLine({r.x, r.y + r.h}, {r.x, r.y}, c, t);
    }
    float top = r.y;
    if (!(flags & 1)) {
        const float tb = style.titleBarHeight;
        drawList.FillRect({r.x, r.y, r.w, tb}, style[StyleColor::TitleBg]);
        drawList.DrawLine({r.x, r.y + tb}, {r.x + r.w, r.y + tb}, style[StyleColor::Border], 1.0f);
        const std::string_view shown = VisibleLabel(title);
        if (!shown.empty() && font && font->loaded)
            drawList.DrawText(std::string(shown), {r.x + style.windowPaddingX, r.y + (tb - style.smallFontSize) / 2.0f},
                              style.smallFontSize, style[StyleColor::Text]);
        top = r.y + tb;
    }
    const float h = r.y + r.h - top;
    if (flags & kWindowPans)
        drawList.PushScrollingClipRect({r.x, top, r.w, h});
    else
        drawList.PushClipRect({r.x, top, r.w, h}, (flags & kWindowKeepsWordsWhole) != 0);
    WindowFrame w;
    w.x = r.x;
    w.y = top;
    w.width = r.w;
    w.height = h;
    w.cursorX = r.x + style.windowPaddingX;
    w.cursorY = top + ((flags & 8) ? 0.0f : style.windowPaddingY);
    w.pans = (flags & kWindowPans) != 0;
    if (flags & kWindowScrolls) {
        w.id = id;
        seenIds.insert(id);
        w.scrolls = 1;
        w.scrollY = StepScroll(w.id);
        w.cursorY -= w.scrollY;
    }
    windowStack.push_back(w);
    return true;
}

void Gui::End() {
    drawList.PopClipRect();
    drawList.textOwner = {};
    // The last frame on the stack is never popped here, even if End is called once too often.
    if (windowStack.size() <= 1) return;
    const WindowFrame w = windowStack.back();
    windowStack.pop_back();
    if (!w.scrolls) return;
    // Items end here, so the range is known only now: the wheel of this frame is taken against it.
    const float range = std::max(0.0f, w.contentHeight + style.windowPaddingY - w.height);
    scrollRanges[w.id] = range;
    // Content may have shrunk since the last frame, so the stored position is pulled back: at
    // scroll 500 with a new range of 320 it becomes 320.
    float& scroll = childScroll[w.id];
    scroll = std::min(scroll, range);
    if (range > 0.0f) TakeWheel(w.id, scroll, w.x, w.y, w.width, w.height);
    // TakeWheel limits its target only at zero, so the far end is enforced here, after it;
    // otherwise StepScroll would ease past the content.
    if (auto t = scrollTargets.find(w.id); t != scrollTargets.end()) t->second = std::min(t->second, range);
}

// Moves the position 15 percent of the way to its target and drops the target once less than half
// a pixel remains: from 0 towards 30 it gives 4.5, then 8.325. The step is per call, so a second
// call in one frame would speed it up.
float Gui::StepScroll(uint32_t id) {
    float& s = childScroll[id];
    if (auto t = scrollTargets.find(id); t != scrollTargets.end()) {
        if (std::fabs(t->second - s) < 0.5f) {
            s = t->second;
            scrollTargets.erase(t);
        } else {
            s += (t->second - s) * 0.15f;
        }
    }
    return s;
}

// Starts from a target still being eased to, so quick notches add up: with 30 pending, a wheel
// value of -1 makes it 60 even if the position has only reached 4.5. Once wheelTaken is set, later
// callers leave at once.
void Gui::TakeWheel(uint32_t id, float scroll, float x, float y, float width, float height) {
    if (wheelTaken || input.mouseWheel == 0.0f || !Inside(input.mouseX, input.mouseY, x, y, width, height)) return;
    if (IsMouseOverPopup(input.mouseX, input.mouseY)) return;
    const auto t = scrollTargets.find(id);
    const float from = t != scrollTargets.end() ? t->second : scroll;
    scrollTargets[id] = std::max(0.0f, from - input.mouseWheel * 30.0f);
    wheelTaken = 1;
}

bool Gui::BeginChild(std::string_view idText, Vec2 size, bool border, bool sideways) {
    WindowFrame& parent = CurrentWindow();
    const uint32_t id = GetId(idText);
    seenIds.insert(id);
    drawList.textOwner = {};
    float x, y;
    if (parent.sameLine) {
        x = parent.sameLineX;
        y = parent.sameLineY;
        parent.sameLine = 0;
    } else {
        x = parent.x + parent.indent + style.windowPaddingX;
        y = parent.cursorY;
    }
    const float width = std::max(0.0f, size.x > 0.0f ? size.x : parent.x + parent.width - style.windowPaddingX - x);
    const float bottom = parent.y + parent.height - y;
    // A positive height is taken as given, zero fills down to the parent's bottom, and a negative
    // one leaves that much free below: with 300 left, -40 gives 260.
    float height = size.y > 0.0f ? size.y : (size.y == 0.0f ? bottom : bottom + size.y);
    height = std::max(0.0f, height);
    if (border) {
        const Color c = style[StyleColor::Border];
        drawList.DrawLine({x, y}, {x + width, y}, c, 1.0f);
        drawList.DrawLine({x + width, y}, {x + width, y + height}, c, 1.0f);
        drawList.DrawLine({x + width, y + height}, {x, y + height}, c, 1.0f);
        drawList.DrawLine({x, y + height}, {x, y}, c, 1.0f);
    }
    // Lines wider than the region last frame leave its bottom to the sideways bar.
    const auto side = sideRanges.find(id);
    const bool sideBar = sideways && side != sideRanges.end() && side->second > 0.0f && height > style.scrollbarWidth;
    const float viewHeight = sideBar ? height - style.scrollbarWidth : height;
    if (sideways)
        drawList.PushScrollingClipRect({x, y, width, viewHeight});
    else
        drawList.PushClipRect({x, y, width, height});

    const float s = StepScroll(id);
    // A region is nearer the mouse than the window around it: it takes the wheel first, unless it cannot scroll.
    if (input.mouseWheel != 0.0f && Inside(input.mouseX, input.mouseY, x, y, width, height)) {
        // No recorded range means EndChild has not yet run for this id, so the region is assumed
        // to scroll. A known range of zero leaves the wheel for the End of a scrolling window
        // around it.
        const auto range = scrollRanges.find(id);
        if (range == scrollRanges.end() || range->second > 0.0f) {
            scrollTargets[id] = std::max(0.0f, s - input.mouseWheel * 30.0f);
            wheelTaken = 1;
        }
    }

    WindowFrame w;
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = viewHeight;
    w.scrollY = s;
    w.id = id;
    // Holds the left edge as seen on screen. Below, x is moved left by the sideways scroll for
    // laying out items, while the bars and the final ItemSize still need the fixed edge.
    w.viewX = x;
    w.pans = parent.pans;
    if (sideways) {
        w.sideways = 1;
        w.sideBar = sideBar ? 1 : 0;
        w.scrollX = childScrollX[id];
        w.x = x - w.scrollX;
    }
    w.cursorX = w.x;
    w.cursorY = y - s;
    windowStack.push_back(w);
    return true;
}

void Gui::EndChild() {
    drawList.textOwner = {};
    if (windowStack.size() <= 1) return;
    const WindowFrame c = windowStack.back();
    const float left = c.viewX;
    const float visible = c.height;
    const float content = c.contentHeight + style.windowPaddingY;
    const float m = std::max(0.0f, content - visible);
    float* scroll = nullptr;
    if (c.id != 0) {
        scrollRanges[c.id] = m;
        scroll = &childScroll[c.id];
        *scroll = std::min(*scroll, m);
        if (auto t = scrollTargets.find(c.id); t != scrollTargets.end()) t->second = std::min(t->second, m);
    }
    if (content > visible && visible > 0.0f) {
        const float sw = style.scrollbarWidth;
        const float f = m > 0.0f ? c.scrollY / m : 0.0f;
        const float tx = left + c.width - sw;
        // The thumb takes the visible share of the track, but at least 20 pixels. With 200 visible
        // of 800 it is 50 long, leaving 150 of travel for 600 of scroll; at scroll 300 it sits 75
        // down. In a view under 20 high the travel is negative, hence the tests for d above zero.
        const float th = std::max(visible / content * visible, 20.0f);
        const float d = visible - th;
        const float ty = c.y + d * f;
        const float mx = input.mouseX, my = input.mouseY;
        const bool thumbHovered = Inside(mx, my, tx, ty, sw, th);
        const bool trackClicked = Inside(mx, my, tx, c.y, sw, visible) && input.mousePressed[0];
        if (thumbHovered && input.mousePressed[0]) {
            scrollbarDragId = c.id;
            scrollbarGrabOffset = my - ty;
        } else if (trackClicked && d > 0.0f && scroll) {
            *scroll = m * std::clamp((my - c.y - th / 2.0f) / d, 0.0f, 1.0f);
        }
        // Hover is not tested, so a drag goes on when the mouse leaves the bar and ends when the
        // button is up. With 150 of travel for 600 of scroll, 15 pixels down adds 60.
        if (scrollbarDragId != 0 && scrollbarDragId == c.id) {
            if (input.mouseDown[0] && d > 0.0f && scroll)
                *scroll = m * std::clamp((my - scrollbarGrabOffset - c.y) / d, 0.0f, 1.0f);
            else if (!input.mouseDown[0])
                scrollbarDragId = 0;
        }
        drawList.FillRect({tx, c.y, sw, visible}, style[StyleColor::ScrollbarBg]);
        const bool lit = thumbHovered || (scrollbarDragId != 0 && scrollbarDragId == c.id);
        drawList.FillRoundedRect({tx, ty, sw, th},
                                 style[lit ? StyleColor::ScrollbarGrabHovered : StyleColor::ScrollbarGrab], sw / 2.0f);
    }
    if (c.sideways) DrawSideBar(c, content > visible && visible > 0.0f);
    // ItemSize comes after this pop so that the region counts as an item of its parent, not of
    // itself.
    windowStack.pop_back();
    drawList.PopClipRect();
    ItemSize({left, c.y, c.width, c.height + (c.sideBar ? style.scrollbarWidth : 0.0f)});
}

// The bar along the bottom of a region whose lines scroll sideways: its thumb is dragged
// or its track clicked; the range found now is the one the next frame keeps room for.
void Gui::DrawSideBar(const WindowFrame& c, bool upright) {
    const float sw = style.scrollbarWidth;
    const float viewWidth = std::max(0.0f, c.width - (upright ? sw : 0.0f));
    const float content = c.contentWidth + style.windowPaddingX;
    const float m = std::max(0.0f, content - viewWidth);
    sideRanges[c.id] = m;
    float& scroll = childScrollX[c.id];
    scroll = std::min(scroll, m);
    // Without room set aside by BeginChild nothing is drawn, even if the range has just become
    // positive, and a drag on this bar is dropped. Past this point m is above zero, so dividing by
    // it for tx holds.
    if (!c.sideBar || m <= 0.0f || viewWidth <= 0.0f) {
        if (sideBarDragId == c.id) sideBarDragId = 0;
        return;
    }
    const float y = c.y + c.height;
    // Capped at the view width too, so d is never negative. With 300 of 400 in view the thumb is
    // 225 long and travels 75 for 100 of scroll; at 40 it sits 30 in.
    const float tw = std::min(viewWidth, std::max(viewWidth / content * viewWidth, 20.0f));
    const float d = viewWidth - tw;
    const float tx = c.viewX + d * (c.scrollX / m);
    const float mx = input.mouseX, my = input.mouseY;
    const bool thumbHovered = Inside(mx, my, tx, y, tw, sw);
    if (thumbHovered && input.mousePressed[0]) {
        sideBarDragId = c.id;
        sideBarGrabOffset = mx - tx;
    } else if (Inside(mx, my, c.viewX, y, viewWidth, sw) && input.mousePressed[0] && d > 0.0f) {
        scroll = m * std::clamp((mx - c.viewX - tw / 2.0f) / d, 0.0f, 1.0f);
    }
    if (sideBarDragId == c.id) {
        if (input.mouseDown[0] && d > 0.0f)
            scroll = m * std::clamp((mx - sideBarGrabOffset - c.viewX) / d, 0.0f, 1.0f);
        else if (!input.mouseDown[0])
            sideBarDragId = 0;
    }
    drawList.FillRect({c.viewX, y, viewWidth, sw}, style[StyleColor::ScrollbarBg]);
    const bool lit = thumbHovered || sideBarDragId == c.id;
    drawList.FillRoundedRect({tx, y, tw, sw}, style[lit ? StyleColor::ScrollbarGrabHovered : StyleColor::ScrollbarGrab],
                             sw / 2.0f);
}

// The current window's record is found by its child id rather than by a matching
// scroll value, which would pick an arbitrary region when several share one.
void Gui::SetScrollHereY(float ratio) {
    const WindowFrame& w = CurrentWindow();
    auto it = childScroll.find(w.id);
    if (w.id == 0 || it == childScroll.end()) return;
    // Turns the cursor into an offset within the content, then backs off by the given share of the
    // view. With top 100, scroll 50, cursor 180, height 200 and ratio 0.5 the result is 30, which
    // puts that spot at 200, mid-view. Items already placed stay put until the next StepScroll
    // reads the value.
    it->second = std::max(0.0f, w.scrollY + w.cursorY - w.y - ratio * w.height);
}

void Gui::SetScrollY(float y) {
    const WindowFrame& w = CurrentWindow();
    auto it = childScroll.find(w.id);
    if (w.id == 0 || it == childScroll.end()) return;
    it->second = std::max(0.0f, y);
}

// Records the request without drawing; a later call replaces the text.
void Gui::SetTooltip(std::string_view text) {
    tooltipRequested = 1;
    tooltipText.assign(text);
}

}  // namespace zorv::ui

// Popups, context popups, modal dialogs, the menu bar and nested menus: one
// open set across frames, a stack of the popups being built, and the closing
// rules of the frame end. Popups draw into overlay ranges moved on top of the frame.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "ui/Gui.h"
#include "ui/Icons.h"

namespace zorv::ui {

namespace {

// Keeps a set of open popup ids across frames and builds those popups anew in each one. A Begin
// function that finds its id open pushes a clip, a window frame and a popup entry and returns
// true; EndPopup must then follow to measure the rows and pop all three. Measured sizes are stored
// by id and shape the popup when it is next built. Menus also record which submenu hangs from
// which parent, so one branch can close alone. ApplyPopupClosing works from the popups drawn, so
// it must run after they are built.
constexpr float kModalTitle = 30.0f;
constexpr float kMenuMinWidth = 160.0f;

// A popup keeps at least its own size and grows to the rows it held last frame (measured to the
// last row's foot, so a region filling the popup never grows it); one taller than the display
// takes the display's height and scrolls. Says whether it scrolls.
bool GrowToContent(Rect& r, const std::unordered_map<uint32_t, Vec2>& measured, uint32_t id, float displayHeight) {
    // The half pixel of slack stops rounding from growing the popup. With r.h at 300, a measured
    // 300.4 changes nothing, while 420 gives 424; on a display 400 high that is then cut to 400
    // and the function returns true.
    if (const auto m = measured.find(id); m != measured.end() && m->second.y > r.h + 0.5f) r.h = m->second.y + 4.0f;
    if (r.h <= displayHeight) return false;
    r.h = std::max(displayHeight, 1.0f);
    return true;
}

// Must run right after OpenPopupFrame, because it marks the window on top of the stack as
// scrolling and shifts its cursor.
void ScrollPopup(Gui& gui, uint32_t id, const Rect& r) {
    // Its rows move under a still frame; the wheel over it is its own, for it lies above all else.
    const GuiInput& in = gui.input;
    if (in.mouseWheel != 0.0f && in.mouseX >= r.x && in.mouseX <= r.x + r.w && in.mouseY >= r.y &&
        in.mouseY <= r.y + r.h) {
        const auto t = gui.scrollTargets.find(id);
        // Starts from the pending target rather than the present position, so quick wheel steps
        // add up while the scroll is still moving. With a target of 60 and a wheel of -1 the new
        // target is 90. Only the top end is limited here; EndPopup limits the bottom once the rows
        // are measured.
        const float from = t != gui.scrollTargets.end() ? t->second : gui.childScroll[id];
        gui.scrollTargets[id] = std::max(0.0f, from - in.mouseWheel * 30.0f);
        gui.wheelTaken = 1;
    }
    WindowFrame& w = gui.CurrentWindow();
    w.id = id;
    w.scrolls = 1;
    w.scrollY = gui.StepScroll(id);
    // Rows laid out from here on land higher by the scroll. EndPopup adds scrollY back when it
    // measures them.
    w.cursorY -= w.scrollY;
}

void PushPopupClip(UIDrawContext& drawList, const Rect& r, bool keepsWhole, bool scrolls) {
    // A scrolling popup cuts its rows at its edges by design.
    if (scrolls) drawList.commands.push_back(DrawCommand{PushClipCmd{r, 1, 0, 1}});
    else drawList.PushClipRectOverride(r, keepsWhole);
}
}  // namespace

// The right and bottom edges are handled first and the left and top last, so a popup larger than
// the display starts at 0. On a display 800 wide, a popup 200 wide at x 700 moves to 600, and one
// 900 wide goes to -100 and then to 0.
void Gui::ClampPopup(Rect& r) const {
    if (r.x + r.w > displayWidth) r.x = displayWidth - r.w;
    if (r.y + r.h > displayHeight) r.y = displayHeight - r.h;
    r.x = std::max(r.x, 0.0f);
    r.y = std::max(r.y, 0.0f);
}

// Common last step of the Begin functions: the window frame and the popup entry are pushed
// together, and EndPopup pops both. The caller must already have pushed the clip, which this
// function does not do.
void Gui::OpenPopupFrame(uint32_t id, const Rect& r, float cursorX, float cursorY, uint8_t menu, uint8_t autoHeight) {
    drawList.textOwner = {};
    WindowFrame w;
    w.x = r.x;
    w.y = r.y;
    w.width = r.w;
    w.height = r.h;
    w.cursorX = cursorX;
    w.cursorY = cursorY;
    windowStack.push_back(w);
    PopupEntry entry;
    entry.id = id;
    entry.x = r.x;
    entry.y = r.y;
    entry.width = r.w;
    entry.height = r.h;
    entry.menu = menu;
    entry.autoHeight = autoHeight;
    // Marks a popup that is not among those drawn before, so that its first frame can be told from
    // later ones.
    entry.opening = popupsDrawnBefore.count(id) == 0 ? 1 : 0;
    popupStack.push_back(entry);
    popupDepth = static_cast<int>(popupStack.size());
    // Kept in building order. A nested popup begins after its parent, so the last element is the
    // one Escape closes first.
    drawnPopups.emplace_back(id, menu);
    popupRectMap[id] = r;
    popupRects.push_back(r);
}

// Does nothing for a popup already open or pending, so repeated calls do not move it. The id goes
// into pendingPopups, not openPopups, so this call alone does not make BeginPopup return true. The
// zero size stands for "none chosen" and lets the Begin functions put in their own defaults.
void Gui::OpenPopup(std::string_view label) {
    const uint32_t id = GetId(label);
    if (openPopups.count(id) || pendingPopups.count(id)) return;
    pendingPopups.insert(id);
    popupState[id] = {input.mouseX, input.mouseY, 0.0f, 0.0f};
}

bool Gui::IsPopupOpen(std::string_view label) { return openPopups.count(GetId(label)) != 0; }

// Only queues the id. The popup stays on the stack, so its remaining rows are still built and its
// EndPopup is still due; ApplyPopupClosing removes it from the open set.
void Gui::CloseCurrentPopup() {
    if (!popupStack.empty()) closeRequests.push_back(popupStack.back().id);
}

bool Gui::BeginPopup(std::string_view label, int flags) {
    const uint32_t id = GetId(label);
    seenIds.insert(id);
    // A size asked for with SetNextPopupSize holds for this popup too, not only for modals.
    const Vec2 asked = nextPopupSize;
    // Cleared before the open test, so a size asked for a closed popup is not left over for the
    // next one built.
    nextPopupSize = {};
    if (!openPopups.count(id)) return false;
    auto it = popupState.find(id);
    // An id can be open without a stored place; it then gets the mouse position and the default
    // size.
    if (it == popupState.end()) it = popupState.emplace(id, Rect{input.mouseX, input.mouseY, 0.0f, 0.0f}).first;
    if (asked.x >= 1.0f) it->second.w = asked.x;
    if (asked.y >= 1.0f) it->second.h = asked.y;
    Rect r{it->second.x, it->second.y, it->second.w < 1.0f ? 200.0f : it->second.w,
           it->second.h < 1.0f ? 300.0f : it->second.h};
    const bool fitted = (flags & 1) != 0;
    const auto size = menuSizes.find(id);
    // From its second build on, a fitted popup takes the measured size in place of the stored or
    // default one, but is never narrower than kMenuMinWidth.
    if (fitted && size != menuSizes.end()) {
        r.w = std::max(size->second.x, kMenuMinWidth);
        r.h = size->second.y;
    }
    ClampPopup(r);
    // A fitted popup keeps the point it opened at, so clamping its guessed size does not move it.
    if (!fitted) it->second = r;
    // Growth is applied to the local copy after the state was saved, so the stored height stays
    // the base size and the growth is worked out afresh from the last measurement.
    const bool scrolls = GrowToContent(r, menuSizes, id, displayHeight);
    // Clamped a second time because the added height may have pushed the bottom edge off the
    // display.
    ClampPopup(r);
    // Only the outermost popup sets the start of the range. Nested popups fall inside it, and
    // EndPopup records the whole nest as one overlay range.
    if (popupStack.empty()) popupRangeStart = static_cast<uint32_t>(drawList.commands.size());
    const uint32_t first = static_cast<uint32_t>(drawList.commands.size());
    PushPopupClip(drawList, r, fitted, scrolls);
    drawList.FillRoundedRect(r, style[StyleColor::PopupBg], style.frameRounding);
    OpenPopupFrame(id, r, r.x + 4.0f, r.y + 4.0f, fitted ? 1 : 0, 0);
    if (scrolls) ScrollPopup(*this, id, r);
    // Has to come after OpenPopupFrame, since it marks the entry on top of the stack.
    if (fitted && size == menuSizes.end()) MeasureUnseen(first);
    return true;
}

// With an empty label the name is made from lastItemId, so the call must come straight after the
// item it belongs to, before another item replaces that id and lastItemRect.
bool Gui::BeginPopupContextItem(std::string_view label, int flags) {
    const std::string name = label.empty() ? "##ctx_" + std::to_string(lastItemId) : std::string(label);
    const uint32_t id = GetId(name);
    const WindowFrame& w = CurrentWindow();
    const Rect windowRect{w.x, w.y, w.width, w.height};
    // The press must lie in the window as well as in the item, so the part of an item that reaches
    // beyond its window does not open the popup.
    if (input.mousePressed[1] && Inside(lastItemRect, input.mouseX, input.mouseY) &&
        Inside(windowRect, input.mouseX, input.mouseY)) {
        // Goes straight into the open set, so the popup is built in the same frame as the press. A
        // further right press on the item moves it to the new point.
        openPopups.insert(id);
        popupState[id] = {input.mouseX, input.mouseY, 150.0f, 200.0f};
    }
    if (!openPopups.count(id)) return false;
    const auto it = popupState.find(id);
    // A copy: fitting, growing and clamping leave the stored click point as it was, and the place
    // is worked out from it again in each frame.
    Rect r = it != popupState.end() ? it->second : Rect{input.mouseX, input.mouseY, 150.0f, 200.0f};
    const bool fitted = (flags & 1) != 0;
    if (const auto size = menuSizes.find(id); fitted && size != menuSizes.end()) {
        r.w = std::max(size->second.x, kMenuMinWidth);
        r.h = size->second.y;
    }
    seenIds.insert(id);
    const bool scrolls = GrowToContent(r, menuSizes, id, displayHeight);
    ClampPopup(r);
    if (popupStack.empty()) popupRangeStart = static_cast<uint32_t>(drawList.commands.size());
    const uint32_t first = static_cast<uint32_t>(drawList.commands.size());
    // A fitted popup is a menu: sized to its rows, so a row it cuts is lost.
    PushPopupClip(drawList, r, fitted, scrolls);
    drawList.FillRoundedRect(r, style[StyleColor::PopupBg], style.frameRounding);
    drawList.DrawLine({r.x, r.y}, {r.x + r.w, r.y}, style[StyleColor::Border], 1.0f);
    OpenPopupFrame(id, r, r.x + style.windowPaddingX, r.y + style.windowPaddingY, fitted ? 1 : 0, 0);
    if (scrolls) ScrollPopup(*this, id, r);
    if (fitted && menuSizes.find(id) == menuSizes.end()) MeasureUnseen(first);
    return true;
}

// Only handles the right press and leaves the building to BeginPopup, which derives the same id
// from the same label and finds the place and the 150 by 200 size stored here.
bool Gui::BeginPopupContextWindow(std::string_view label) {
    const uint32_t id = GetId(label);
    const WindowFrame& w = CurrentWindow();
    if (input.mousePressed[1] && Inside(Rect{w.x, w.y, w.width, w.height}, input.mouseX, input.mouseY)) {
        openPopups.insert(id);
        popupState[id] = {input.mouseX, input.mouseY, 150.0f, 200.0f};
    }
    return openPopups.count(id) ? BeginPopup(label) : false;
}

bool Gui::BeginPopupModal(std::string_view title, bool* open, int flags) {
    const uint32_t id = GetId(title);
    seenIds.insert(id);
    // insert reports whether the id is new to modalIds. The id is recorded even while the modal is
    // closed, so a modal whose Begin call ran earlier does not count as first seen when it opens.
    const bool firstSeen = modalIds.insert(id).second;
    const Vec2 next = nextPopupSize;
    nextPopupSize = {};
    if (!openPopups.count(id)) return false;
    // A modal not known as one until now opens over a field that took the typing this frame: the
    // keys are the modal's field's.
    if (firstSeen && typingTakenBehind != 0) {
        if (focusedId == typingTakenBehind) focusedId = editTargetId = 0;
        typingOpening = 1;
        typingOpenedFrame = frameCount;
    }
    typingTakenBehind = 0;
    const bool autoHeight = (flags & 1) != 0;
    // A box sized to its content is laid out at a guessed place as it opens and moved to its
    // measured one before the frame ends, so its first frame drawn has its final size; nothing
    // in it takes the mouse until it is drawn where it stays.
    const bool settling = autoHeight && !popupsDrawnBefore.count(id);

    if (popupStack.empty()) popupRangeStart = static_cast<uint32_t>(drawList.commands.size());
    const uint32_t first = static_cast<uint32_t>(drawList.commands.size());

    const float width = next.x > 0.0f ? next.x : 400.0f;
    float height = next.y > 0.0f ? next.y : 250.0f;
    // While settling, the default or requested height serves as a guess; after that the height
    // measured by the last EndPopup is used.
    if (autoHeight && !settling) {
        const auto measured = modalHeights.find(id);
        if (measured != modalHeights.end()) height = measured->second;
    }
    Rect& state = popupState[id];
    // OpenPopup stores a width of 0, which marks a modal not yet placed. A 400 by 250 box on an
    // 800 by 600 display is centred at 200, 175. Later frames skip this, so dragging and resizing
    // last, and a new requested size does not alter a box already placed.
    if (state.w < 1.0f) state = {(displayWidth - width) / 2.0f, (displayHeight - height) / 2.0f, width, height};

    const float mx = input.mouseX, my = input.mouseY;
    // While this modal is being dragged or resized, a press must not start another drag and
    // overwrite the stored grab point.
    const bool busy = modalDragId == id && (modalDragging || modalResizing);
    if (!busy && !settling && input.mousePressed[0] && Inside({state.x, state.y, state.w, kModalTitle}, mx, my)) {
        modalDragId = id;
        modalDragging = 1;
        modalResizing = 0;
        // Keeps the grab point relative to the box, so the box does not jump to put its corner
        // under the mouse.
        modalDragX = mx - state.x;
        modalDragY = my - state.y;
    }
    if (modalDragId == id && modalDragging) {
        if (input.mouseDown[0]) {
            // The inner max keeps the upper bound from falling below 0 when the box is wider than
            // the display, as std::clamp needs its bounds in order. A box 400 wide on a display of
            // 800 can move between 0 and 400.
            state.x = std::clamp(mx - modalDragX, 0.0f, std::max(displayWidth - state.w, 0.0f));
            state.y = std::clamp(my - modalDragY, 0.0f, std::max(displayHeight - state.h, 0.0f));
        } else {
            modalDragging = 0;
        }
    }
    // A box sized to its content gets no resizing, since EndPopup sets its height from the rows.
    if (!autoHeight) {
        const bool dragging = modalDragId == id && modalDragging;
        if (!dragging && !(modalDragId == id && modalResizing) && input.mousePressed[0] &&
            Inside({state.x + state.w - 12.0f, state.y + state.h - 12.0f, 12.0f, 12.0f}, mx, my)) {
            modalDragId = id;
            modalResizing = 1;
            modalDragX = mx;
            modalDragY = my;
        }
        if (modalDragId == id && modalResizing) {
            if (input.mouseDown[0]) {
                // Adds the mouse movement since the last frame and then moves the reference point
                // along, so the same movement is not counted twice. The size stops at 150 by 100.
                state.w = std::max(150.0f, state.w + (mx - modalDragX));
                state.h = std::max(100.0f, state.h + (my - modalDragY));
                modalDragX = mx;
                modalDragY = my;
            } else {
                modalResizing = 0;
            }
        }
    }
    // Taken after dragging and resizing, so the frame and the content are drawn at the place
    // reached in this frame.
    const Rect r = state;
    const bool closeHovered = DrawModalFrame(r, title, open != nullptr, !autoHeight, !settling);
    if (open && closeHovered && input.mousePressed[0]) {
        *open = false;
        // The close is queued, so the modal is still built to its end in this frame and the caller
        // must still call EndPopup.
        closeRequests.push_back(id);
    }
    const Rect content{r.x, r.y + kModalTitle, r.w, r.h - kModalTitle};
    // The window frame covers only the part under the title bar, while the popup entry is widened
    // below to the whole box. The two y values therefore differ by kModalTitle, and by that
    // EndPopup tells a modal from a plain popup when it stores menuSizes.
    OpenPopupFrame(id, content, r.x + style.windowPaddingX, r.y + kModalTitle + style.windowPaddingY, 0,
                   autoHeight ? 1 : 0);
    // The whole modal (title bar included) blocks and catches clicks, and the stack entry keeps its full rectangle.
    popupRectMap[id] = r;
    popupRects.back() = r;
    PopupEntry& entry = popupStack.back();
    entry.y = r.y;
    entry.height = r.h;
    // SettleModal needs these to redraw the frame: the commands from firstCommand up to
    // contentCommand are the frame and are replaced, and those after it are the content and are
    // moved.
    if (settling) {
        entry.settling = 1;
        entry.firstCommand = first;
        entry.contentCommand = static_cast<uint32_t>(drawList.commands.size());
        entry.rectIndex = static_cast<uint32_t>(popupRects.size() - 1);
        entry.title.assign(title);
        entry.closeBox = open != nullptr ? 1 : 0;
    }
    return true;
}

// Draws the dimmed screen and the box, and leaves the content clip pushed for EndPopup to pop.
// Returns whether the mouse is over the close box; with live false it is never reported as
// hovered, which keeps a box at a guessed place from being closed.
bool Gui::DrawModalFrame(const Rect& r, std::string_view title, bool closeBox, bool grip, bool live) {
    const Rect screen{0.0f, 0.0f, displayWidth, displayHeight};
    // Without a clip over the whole display, the dimming would be cut to the clip in force at the
    // call.
    drawList.PushClipRectOverride(screen);
    drawList.FillRect(screen, style[StyleColor::ModalDim]);
    drawList.FillRoundedRect(r, style[StyleColor::WindowBg], style.frameRounding);
    const Color border = style[StyleColor::Border];
    drawList.DrawLine({r.x, r.y}, {r.x + r.w, r.y}, border, 1.0f);
    drawList.DrawLine({r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, border, 1.0f);
    drawList.DrawLine({r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, border, 1.0f);
    drawList.DrawLine({r.x, r.y + r.h}, {r.x, r.y}, border, 1.0f);
    const std::string_view shown = VisibleLabel(title);
    if (font && font->loaded && !shown.empty()) {
        drawList.FillRect({r.x, r.y, r.w, kModalTitle}, style[StyleColor::TitleBg]);
        drawList.DrawText(std::string(shown), {r.x + style.windowPaddingX, r.y + (kModalTitle - style.fontSize) / 2.0f},
                          style.fontSize, style[StyleColor::Text]);
    }
    bool hovered = false;
    if (closeBox) {
        // Centred in the title bar: 9 above, 12 for the box and 9 below make the 30 of
        // kModalTitle.
        const Rect box{r.x + r.w - 20.0f, r.y + 9.0f, 12.0f, 12.0f};
        hovered = live && Inside(box, input.mouseX, input.mouseY);
        if (hovered) drawList.FillRoundedRect(box, style[StyleColor::ButtonHovered], 2.0f);
        const Color cross = style[hovered ? StyleColor::Text : StyleColor::TextDim];
        drawList.DrawLine({box.x + 2.0f, box.y + 2.0f}, {box.x + 10.0f, box.y + 10.0f}, cross, 1.0f);
        drawList.DrawLine({box.x + 2.0f, box.y + 10.0f}, {box.x + 10.0f, box.y + 2.0f}, cross, 1.0f);
    }
    if (grip) {
        for (int i = 0; i < 3; ++i) {
            // Gives 4, 8 and 12, so the three diagonals reach about as far as the 12 by 12 corner
            // that takes the resizing press.
            const float d = 4.0f * static_cast<float>(i) + 4.0f;
            drawList.DrawLine({r.x + r.w - 2.0f, r.y + r.h - 2.0f - d}, {r.x + r.w - 2.0f - d, r.y + r.h - 2.0f},
                              style[StyleColor::TextDim], 1.0f);
        }
    }
    drawList.PopClipRect();
    drawList.PushClipRectOverride({r.x, r.y + kModalTitle, r.w, r.h - kModalTitle});
    return hovered;
}

// Runs from EndPopup before the popup's clip is popped. The content is copied out first, because
// the resize below drops it together with the old frame.
void Gui::SettleModal(const PopupEntry& entry, const Rect& placed) {
    // The frame is drawn again at the measured place and what the box holds follows it.
    std::vector<DrawCommand> content(drawList.commands.begin() + entry.contentCommand, drawList.commands.end());
    drawList.commands.resize(entry.firstCommand);
    (void)DrawModalFrame(placed, entry.title, entry.closeBox != 0, false, false);
    // Taken after the redraw, so the shift touches only the content; the new frame is already in
    // its final place. For a box guessed 250 high at y 175 and measured at 150, placed.y is 225
    // and the content moves down by 50.
    const size_t moved = drawList.commands.size();
    drawList.commands.insert(drawList.commands.end(), std::make_move_iterator(content.begin()),
                             std::make_move_iterator(content.end()));
    drawList.Offset(moved, {placed.x - entry.x, placed.y - entry.y});
    popupRectMap[entry.id] = placed;
    if (entry.rectIndex < popupRects.size()) popupRects[entry.rectIndex] = placed;
}

// The measuring steps read the top window and the top popup entry, so they must all come before
// the pops. The size tests keep the base window on its stack and let the call pass when the popup
// stack was emptied while the popup was being built, as CloseEveryPopup does.
void Gui::EndPopup() {
    drawList.textOwner = {};
    if (!popupStack.empty() && windowStack.size() > 1) {
        // How tall its rows were, however far they are scrolled; the scroll stays within them.
        const PopupEntry& top = popupStack.back();
        const WindowFrame& w = CurrentWindow();
        const bool scrolled = w.scrolls && w.id == top.id;
        // Undoes the scroll to get the full height of the rows. For a popup at y 100 whose cursor
        // began at 104, with 200 of rows scrolled by 50, the cursor ends at 254, and 254 + 50 -
        // 100 + 4 gives 208.
        const float held = w.cursorY + (scrolled ? w.scrollY : 0.0f) - top.y + 4.0f;
        if (scrolled) {
            // The scroll can go as far as the rows exceed the popup. The position and its target
            // are both limited, or the target would pull the position past the last row again.
            const float range = std::max(0.0f, held - top.height);
            float& scroll = childScroll[top.id];
            scroll = std::min(scroll, range);
            if (auto t = scrollTargets.find(top.id); t != scrollTargets.end()) t->second = std::min(t->second, range);
        }
        // A menu (and a context popup fitted like one) takes the size its items needed this frame;
        // a plain popup (its content starts at its top: no title bar) grows to it.
        if (top.menu) menuSizes[top.id] = {std::max(top.widthDemand, kMenuMinWidth), held};
        else if (!top.fitsHeight && !top.autoHeight && w.y == top.y)
            menuSizes[top.id] = {top.widthDemand, held - 4.0f - style.itemSpacingY};
    }
    if (!popupStack.empty() && popupStack.back().fitsHeight && windowStack.size() > 1) {
        // A list that ends at its last row: its background and clip were drawn at its room's height.
        const PopupEntry& top = popupStack.back();
        const float fitted = std::min(top.height, CurrentWindow().cursorY - top.y);
        // Stores the full height the rows need, not the height cut to the room, so the next build
        // knows the real demand.
        menuSizes[top.id] = {top.width, CurrentWindow().cursorY - top.y};
        drawList.SetHeight(top.firstCommand, top.firstCommand + 3, fitted);
        Rect& drawn = popupRectMap[top.id];
        drawn.h = fitted;
        if (top.rectIndex < popupRects.size()) popupRects[top.rectIndex].h = fitted;
    }
    if (!popupStack.empty() && popupStack.back().autoHeight && windowStack.size() > 1) {
        const PopupEntry& top = popupStack.back();
        // The height is capped at 20 less than the display, with the cap itself never under 100:
        // on a display 600 high the box stops at 580.
        const float measured = std::min(std::max(displayHeight - 20.0f, 100.0f),
                                        CurrentWindow().cursorY - top.y + style.windowPaddingY);
        modalHeights[top.id] = measured;
        Rect& state = popupState[top.id];
        if (std::abs(state.h - measured) > 0.5f) {
            // Moves by half the change so the box grows and shrinks about its middle. During a
            // drag it keeps its top, so the title bar stays under the mouse.
            if (!(modalDragId == top.id && modalDragging)) state.y += (state.h - measured) / 2.0f;
            state.h = measured;
            state.y = std::clamp(state.y, 0.0f, std::max(displayHeight - measured, 0.0f));
        }
        // Comes after the state has its final height and place, because the frame is redrawn from
        // them.
        if (top.settling) SettleModal(top, state);
    }
    if (windowStack.size() > 1) windowStack.pop_back();
    // The size was stored above, so the commands of this unseen layout can go; the next build
    // finds the measurement and draws the menu normally.
    if (!popupStack.empty() && popupStack.back().measuring &&
        popupStack.back().firstCommand <= drawList.commands.size()) {
        // Its clip push goes with the rest, so no pop is owed.
        drawList.commands.erase(drawList.commands.begin() + popupStack.back().firstCommand, drawList.commands.end());
    } else {
        drawList.PopClipRect();
    }
    if (!popupStack.empty()) {
        popupStack.pop_back();
        popupDepth = static_cast<int>(popupStack.size());
        // Recorded only when the outermost popup ends, so a parent and its nested popups move on
        // top together and keep their order.
        if (popupStack.empty()) {
            overlayRanges.emplace_back(popupRangeStart, static_cast<uint32_t>(drawList.commands.size()));
        }
    }
}

// ---- Menus ----

bool Gui::BeginMenuBar() {
    menuBarActive = 1;
    menuBarCursor = style.windowPaddingX;
    return true;
}

// Closes what hangs below parent but not parent itself. With A linked to B and B to C, a call with
// A closes B and C. The child id is copied before the link is erased, as erasing invalidates the
// iterator.
void Gui::CloseMenuChain(uint32_t parent) {
    for (auto it = menuChain.find(parent); it != menuChain.end(); it = menuChain.find(parent)) {
        const uint32_t child = it->second;
        openPopups.erase(child);
        menuChain.erase(it);
        parent = child;
    }
}

// Closes only menus recorded as the child of another. A menu opened from the bar has no such link,
// so its id must be removed separately.
void Gui::CloseAllMenus() {
    for (const auto& [parent, child] : menuChain) openPopups.erase(child);
    menuChain.clear();
}

// May run while popups are still being built. Their EndPopup calls still come, pop the window
// frames and clips, and find the popup stack empty.
void Gui::CloseEveryPopup() {
    for (const PopupEntry& e : popupStack) openPopups.erase(e.id);
    popupStack.clear();
    popupDepth = 0;
    openBarMenu = 0;
    CloseAllMenus();
}

// The widest row of the innermost menu wins, and EndPopup turns that into the menu's next width.
// Outside a menu the call has no effect.
void Gui::RaiseMenuWidth(float width) {
    if (!popupStack.empty() && popupStack.back().menu) {
        popupStack.back().widthDemand = std::max(popupStack.back().widthDemand, width);
    }
}

// Serves both as a bar heading and as a row that opens a submenu; the two differ in placing, in
// what opens them and in where the menu appears. EndMenu is due only when it returns true.
bool Gui::BeginMenu(std::string_view label) {
    if (!font || !font->loaded) return false;
    const uint32_t id = GetId(label);
    const std::string_view shown = VisibleLabel(label);
    const float fs = style.fontSize;
    const float t = CalcTextSize(shown, fs).x;
    const bool bar = menuBarActive && popupStack.empty();
    Rect r;
    if (bar) {
        const WindowFrame& w = CurrentWindow();
        r = {w.x + menuBarCursor, w.y, t + 2.0f * style.framePaddingX, w.height};
        // Headings are 4 apart: with text 40 wide and a padding of 8, the heading takes 56 and the
        // next begins 60 further on.
        menuBarCursor += r.w + 4.0f;
    } else {
        r = NextItemRect(0.0f, style.frameHeight);
        // Asks for the 18 left of the label and 16 for the arrow besides the paddings, so the
        // label and the arrow do not meet.
        RaiseMenuWidth(t + 18.0f + 16.0f + style.framePaddingX + 2.0f * style.windowPaddingX);
    }
    const bool hovered = ItemHoverable(id, r);
    ItemPress(id, r);
    const bool disabled = disabledDepth > 0;
    bool openNow = false;
    if (bar) {
        // The first bar menu opens when the button is released over its heading. Once one is open,
        // hovering another heading is enough to switch.
        openNow = hovered && ((input.mouseReleased[0] && !disabled) || (openBarMenu != 0 && openBarMenu != id));
    } else {
        openNow = hovered && !disabled;
    }
    const float ty = r.y + (r.h - fs) / 2.0f;
    if (bar) {
        const bool lit = hovered || openBarMenu == id;
        if (lit) drawList.FillRect(r, style[StyleColor::MenuItemHovered]);
        drawList.DrawText(std::string(shown), {r.x + style.framePaddingX, ty}, fs,
                          style[lit ? StyleColor::Text : StyleColor::TextDim]);
    } else {
        if (hovered) drawList.FillRect(r, style[StyleColor::MenuItemHovered]);
        const Color c = style[disabled ? StyleColor::TextDisabled : StyleColor::Text];
        drawList.DrawText(std::string(shown), {r.x + 18.0f, ty}, fs, c);
        const float cy = r.y + r.h / 2.0f;
        drawList.FillTriangles({{r.x + r.w - 11.0f, cy - 4.0f}, {r.x + r.w - 7.0f, cy}, {r.x + r.w - 11.0f, cy + 4.0f}}, c);
        // ItemSize is wanted here only to advance the layout, so lastItemRect is put back to what
        // it was before the call.
        const Rect keep = lastItemRect;
        ItemSize(r);
        lastItemRect = keep;
    }
    if (openNow) {
        if (bar) {
            if (openBarMenu != 0 && openBarMenu != id) {
                // The old bar menu is not in menuChain, so it is erased here and CloseAllMenus
                // deals with its submenus.
                openPopups.erase(openBarMenu);
                CloseAllMenus();
            }
            for (const PopupEntry& e : popupStack) openPopups.erase(e.id);
            popupStack.clear();
            popupDepth = 0;
            openBarMenu = id;
        } else {
            const uint32_t parent = popupStack.empty() ? 0 : popupStack.back().id;
            const auto link = menuChain.find(parent);
            // A parent has at most one open submenu. Hovering another row closes the old one with
            // all below it, while staying on the same row leaves the branch alone.
            if (parent != 0 && (link == menuChain.end() || link->second != id)) {
                CloseMenuChain(parent);
                menuChain[parent] = id;
            }
        }
        openPopups.insert(id);
    }
    if (!openPopups.count(id)) return false;
    seenIds.insert(id);

    // A bar menu hangs under its heading; a submenu starts at the right end of its row, level with
    // the row's top.
    Rect m{bar ? r.x : r.x + r.w, bar ? r.y + r.h : r.y, kMenuMinWidth, 300.0f};
    const auto size = menuSizes.find(id);
    if (size != menuSizes.end()) {
        m.w = std::max(size->second.x, kMenuMinWidth);
        m.h = size->second.y;
    }
    if (m.x + m.w > displayWidth) {
        // A submenu without room on the right opens on the left of its parent rather than over it,
        // where the parent's items under it would take the clicks too.
        const float left = popupStack.empty() ? -1.0f : popupStack.back().x - m.w;
        // With the parent at x 600 and a menu 160 wide, the submenu opens at 440. A bar menu, or a
        // submenu without room on the left either, is pushed against the display's right edge
        // instead.
        m.x = !bar && left >= 0.0f ? left : std::max(displayWidth - m.w, 0.0f);
    }
    bool scrolls = false;
    if (bar && m.y + m.h > displayHeight) {
        // A bar along the display's bottom drops its menu upwards, to the side with more room.
        const float below = displayHeight - m.y, above = r.y;
        if (above > below) {
            // Scrolling needs a measured size, since the guessed 300 says nothing about the rows.
            // For a bar 30 high at y 570 on a display of 600 there is 0 below and 570 above, so a
            // menu 200 high goes to y 370.
            scrolls = m.h > above && size != menuSizes.end();
            m.h = std::min(m.h, above);
            m.y = r.y - m.h;
        }
    }
    if (m.y + m.h > displayHeight) {
        // A submenu may slide up beside its parent. A bar menu stays under its heading, as sliding
        // up would cover the bar, and is shortened below if needed.
        if (!bar) m.y = std::max(displayHeight - m.h, 0.0f);
        // Taller than the room it has, it scrolls rather than lose its last rows.
        if (m.y + m.h > displayHeight) {
            m.h = std::max(displayHeight - m.y, 1.0f);
            scrolls = size != menuSizes.end();
        }
    }
    if (popupStack.empty()) popupRangeStart = static_cast<uint32_t>(drawList.commands.size());
    const uint32_t first = static_cast<uint32_t>(drawList.commands.size());
    // Sized to its rows, a menu that fits cuts none of them.
    PushPopupClip(drawList, m, true, scrolls);
    drawList.FillRoundedRect(m, style[StyleColor::PopupBg], style.frameRounding);
    const Color border = style[StyleColor::Border];
    drawList.DrawLine({m.x, m.y}, {m.x + m.w, m.y}, border, 1.0f);
    drawList.DrawLine({m.x + m.w, m.y}, {m.x + m.w, m.y + m.h}, border, 1.0f);
    drawList.DrawLine({m.x + m.w, m.y + m.h}, {m.x, m.y + m.h}, border, 1.0f);
    drawList.DrawLine({m.x, m.y + m.h}, {m.x, m.y}, border, 1.0f);
    OpenPopupFrame(id, m, m.x + 4.0f, m.y + 4.0f, 1, 0);
    if (scrolls) ScrollPopup(*this, id, m);
    if (size == menuSizes.end()) MeasureUnseen(first);
    return true;
}

// Expects the popup's entry to be on top of the stack already. firstCommand must be the index
// before the clip push, because EndPopup erases from there and then skips the pop.
void Gui::MeasureUnseen(uint32_t firstCommand) {
    // Drawn at a guessed size, its labels would run into their shortcuts and its last rows be
    // cut for a frame; laid out unseen instead, it is first shown at the size it needs.
    popupStack.back().measuring = 1;
    popupStack.back().firstCommand = firstCommand;
}

void Gui::EndMenu() { EndPopup(); }

bool Gui::MenuItem(std::string_view label, std::string_view shortcut, bool checked, bool enabled) {
    const uint32_t id = GetId(label);
    const std::string_view shown = VisibleLabel(label);
    const Rect r = NextItemRect(0.0f, style.frameHeight);
    const bool hasFont = font && font->loaded;
    if (hasFont) {
        float demand = CalcTextSize(shown, style.fontSize).x + 18.0f + style.framePaddingX;
        // The 28 keeps the shortcut clear of the label. With a label of 60, a shortcut of 30 and
        // both paddings at 8, the row asks for 86, then 144, and 160 with the window padding.
        if (!shortcut.empty()) demand += CalcTextSize(shortcut, style.smallFontSize).x + 28.0f;
        RaiseMenuWidth(demand + 2.0f * style.windowPaddingX);
    }
    if (!enabled) BeginDisabled();
    focusableIds.push_back(id);
    const bool hovered = ItemHoverable(id, r);
    ItemPress(id, r);
    bool clicked = Clicked(id, hovered);
    // Moving onto a plain item closes the submenu that another row of this menu had opened.
    if (hovered && !popupStack.empty() && popupStack.back().menu) CloseMenuChain(popupStack.back().id);
    if (enabled && focusedId == id && input.keyPressed[GuiKey::Enter]) clicked = true;
    if (hovered && enabled) drawList.FillRect(r, style[StyleColor::MenuItemHovered]);
    if (focusedId == id) DrawFocusRing(r);
    if (checked) {
        Color c = style[StyleColor::CheckMark];
        if (!enabled) c.a *= 0.5f;
        DrawIcon(static_cast<uint8_t>(IconId::Check), {r.x + 2.0f, r.y + (r.h - 12.0f) / 2.0f}, 12.0f, c);
    }
    if (hasFont) {
        drawList.DrawText(std::string(shown), {r.x + 18.0f, r.y + (r.h - style.fontSize) / 2.0f}, style.fontSize,
                          style[enabled ? StyleColor::Text : StyleColor::TextDisabled]);
        if (!shortcut.empty()) {
            const float sw = CalcTextSize(shortcut, style.smallFontSize).x;
            drawList.DrawText(std::string(shortcut),
                              {r.x + r.w - sw - style.framePaddingX, r.y + (r.h - style.smallFontSize) / 2.0f},
                              style.smallFontSize, style[StyleColor::TextDisabled]);
        }
    }
    if (!enabled) EndDisabled();
    RegisterItemKind(id, "MenuItem");
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = clicked && enabled;
    ItemSize(r);
    if (clicked && enabled) {
        // Comes last because the steps above still use the popup stack. Choosing an item closes
        // the menus being built at once instead of queueing them.
        CloseEveryPopup();
        return true;
    }
    return false;
}

// ---- Frame end ----

void Gui::ApplyPopupClosing(bool escapeForPopups) {
    if (input.mousePressed[0] && !drawnPopups.empty()) {
        bool inside = false;
        for (const auto& [id, rect] : popupRectMap) inside = inside || Inside(rect, input.mouseX, input.mouseY);
        // A press inside any one of the rectangles keeps them all, so clicking a parent menu does
        // not close its submenu. A press outside closes the whole nest.
        if (!inside) {
            for (const auto& [id, menu] : drawnPopups) openPopups.erase(id);
            popupRectMap.clear();
            popupStack.clear();
            popupDepth = 0;
            openBarMenu = 0;
            CloseAllMenus();
        }
    }
    for (uint32_t id : closeRequests) openPopups.erase(id);
    if (escapeForPopups && !drawnPopups.empty()) {
        // Takes the popup begun last, so Escape closes one level at a time.
        const auto [id, menu] = drawnPopups.back();
        openPopups.erase(id);
        if (menu) {
            CloseMenuChain(id);
            // Looks for the link from the parent to this menu. If there is one, only that link
            // goes and the parent stays open: with A, B and C open, the first Escape closes C.
            const auto link = std::find_if(menuChain.begin(), menuChain.end(),
                                           [id = id](const auto& entry) { return entry.second == id; });
            if (link != menuChain.end()) {
                menuChain.erase(link);
            } else {
                // With no parent this was a top menu. openBarMenu must return to 0, or merely
                // hovering another heading would open its menu.
                openBarMenu = 0;
                CloseAllMenus();
            }
        }
    }
}

}  // namespace zorv::ui

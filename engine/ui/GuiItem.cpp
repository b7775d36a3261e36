// Shared item protocol: ids, layout cursor, hover/press, focus, disabled blocks, colour stack.
#include <algorithm>
#include <cstring>

#include "ui/Gui.h"

namespace zorv::ui {

namespace {
// The standard 32-bit FNV-1a offset basis and prime.
constexpr uint32_t kFnvBasis = 0x811c9dc5u;
constexpr uint32_t kFnvPrime = 16777619u;

// Continues from h, so passing a parent's id as h makes the result depend on the whole chain of
// parents. With no bytes, h comes back unchanged.
uint32_t Fnv(uint32_t h, const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * kFnvPrime;
    return h;
}


// Rows a scrolling popup has moved out of its frame are out of reach, whatever lies under them.
bool OutsideScrollingPopup(const Gui& gui) {
    // Applies only when the current window is the innermost popup itself; a different window
    // opened within it is not tested here.
    if (gui.popupStack.empty() || gui.windowStack.empty()) return false;
    const WindowFrame& w = gui.windowStack.back();
    if (!w.scrolls || w.id != gui.popupStack.back().id) return false;
    const float x = gui.input.mouseX, y = gui.input.mouseY;
    return x < w.x || x > w.x + w.width || y < w.y || y > w.y + w.height;
}
}  // namespace

// Hashes what follows the first "##", or the whole label without one, on top of the innermost
// pushed id. "Save##file" hashes "file" and shows "Save", so the caption may change while the id
// stays. Equal labels in the same id scope get equal ids.
uint32_t Gui::GetId(std::string_view label) {
    std::string_view hashed = label;
    std::string_view shown = label;
    if (label.size() >= 2) {
        const size_t p = label.find("##");
        if (p != std::string_view::npos) {
            hashed = label.substr(p + 2);
            shown = label.substr(0, p);
        }
    }
    const uint32_t seed = idStack.empty() ? kFnvBasis : idStack.back();
    const uint32_t id = Fnv(seed, hashed.data(), hashed.size());
    // The first visible text seen for an id is kept; later captions do not replace it.
    if (!shown.empty() && itemLabels.find(id) == itemLabels.end()) itemLabels.emplace(id, std::string(shown));
    return id;
}

void Gui::PushId(int value) {
    const uint32_t v = static_cast<uint32_t>(value);
    // Bytes are laid out lowest first, so the hash does not depend on the machine's byte order.
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    idStack.push_back(Fnv(idStack.empty() ? kFnvBasis : idStack.back(), bytes, 4));
}

void Gui::PushId(std::string_view text) {
    idStack.push_back(Fnv(idStack.empty() ? kFnvBasis : idStack.back(), text.data(), text.size()));
}

void Gui::PopId() {
    if (!idStack.empty()) idStack.pop_back();
}

// Must split at the same "##" as GetId, or the text drawn and the label recorded would differ.
std::string_view Gui::VisibleLabel(std::string_view label) {
    if (label.size() >= 2) {
        const size_t p = label.find("##");
        if (p != std::string_view::npos) return label.substr(0, p);
    }
    return label;
}

// Decides where the next item goes and uses up the one-shot requests: table cell, next item width
// and same line. Call it once per item, then ItemSize, which is what advances the cursor. A width
// a of zero or less means the rest of the line.
Rect Gui::NextItemRect(float a, float h) {
    WindowFrame& w = CurrentWindow();
    // A table cell places exactly the next item.
    if (cellOverride) {
        cellOverride = 0;
        nextItemWidth = 0.0f;
        w.sameLine = 0;
        drawList.textOwner = cellRect;
        return cellRect;
    }
    // Positive is a fixed width, negative leaves that much free at the right, and zero means no
    // request.
    const float n = nextItemWidth;
    nextItemWidth = 0.0f;
    float x, y;
    if (w.sameLine) {
        x = w.sameLineX;
        y = w.sameLineY;
        w.sameLine = 0;
        // An item of its own width that would pass the window's edge after the one before it starts the
        // next line, where it fits: past the edge it would be cut or lie over the window beside. So does one
        // at a set column, and one past the edge whole.
        // One without a width of its own takes the rest of the line, where that leaves it room.
        const float line = w.width - w.indent - 2.0f * style.windowPaddingX;
        const float rest = w.x + w.width - style.windowPaddingX - x;
        // Example: window width 400, no indent, padding 10 and font size 16 give a line of 380 and
        // a threshold of 95. With 60 left, own becomes 380 and the item wraps; with 120 left, own
        // is 0 and it stays.
        const float own = n > 0.0f ? n : (a > 0.0f ? a : (rest < std::max(3.0f * style.fontSize, 0.25f * line) ? line : 0.0f));
        if (FitsLinesToWidth() && n >= 0.0f && own > 0.0f) {
            const float left = w.x + w.indent + style.windowPaddingX;
            const float edge = w.x + w.width;
            const bool fitsBelow = left + own <= edge + 0.5f;
            // An item already at the left edge gains nothing by wrapping. One too wide for a full
            // line moves only if it would start beyond the padded edge. The half unit absorbs
            // rounding.
            if (x > left + 0.5f && x + own > edge + 0.5f && (fitsBelow || x >= edge - style.windowPaddingX)) {
                x = left;
                y = NextLineY();
                w.lineBottom = y;
            }
        }
    } else {
        x = w.x + w.indent + style.windowPaddingX;
        y = w.cursorY;
        w.lineBottom = y;
    }
    // No width of its own: the rest of the line, which after another item is what that one leaves.
    if (a <= 0.0f) a = std::max(w.x + w.width - style.windowPaddingX - x, 1.0f);
    // The requested item width outranks the caller's a. A request of -50 ends the item 50 short of
    // the padded edge, with a minimum width of 1.
    float width = a;
    if (n > 0.0f)
        width = n;
    else if (n < 0.0f)
        width = std::max(w.x + w.width - style.windowPaddingX - x + n, 1.0f);
    // The text the item draws until it takes its place belongs to it.
    drawList.textOwner = {x, y, width, h};
    return {x, y, width, h};
}

bool Gui::FitsLinesToWidth() const {
    const WindowFrame& w = CurrentWindow();
    return w.sideways == 0 && w.pans == 0;
}

// Makes the wrap decision ahead of placement, for a caller that knows the width it is about to
// need. It acts only on a pending same-line request, which it turns into a new line.
void Gui::BreakLineBefore(float own) {
    WindowFrame& w = CurrentWindow();
    if (!w.sameLine || !FitsLinesToWidth()) return;
    const float left = w.x + w.indent + style.windowPaddingX;
    if (w.sameLineX <= left + 0.5f || w.sameLineX + own <= w.x + w.width + 0.5f) return;
    w.sameLine = 0;
    w.cursorY = NextLineY();
    w.lineBottom = w.cursorY;
}

// A wrapped line must clear the tallest item of its row. At y 100 with spacing 4, items of heights
// 40 and then 20 leave cursorY at 124, but the result is 144.
float Gui::NextLineY() const {
    const WindowFrame& w = CurrentWindow();
    return std::max(w.cursorY, w.lineBottom + style.itemSpacingY);
}

void Gui::ItemSize(const Rect& rect) {
    WindowFrame& w = CurrentWindow();
    // The row an item starts resets this where it is placed; what shares the row only lowers it.
    w.lineBottom = std::max(w.lineBottom, rect.y + rect.h);
    w.cursorY = rect.y + rect.h + style.itemSpacingY;
    w.lineHeight = std::max(w.lineHeight, rect.h);
    // Item positions already include the scroll offset, so adding scrollY back keeps the content
    // height the same wherever the window is scrolled.
    w.contentHeight = w.cursorY + w.scrollY - w.y;
    w.contentWidth = std::max(w.contentWidth, rect.x + rect.w - w.x);
    lastItemRect = rect;
    drawList.textOwner = {};
}

void Gui::SameLine(float offset, float spacing) {
    WindowFrame& w = CurrentWindow();
    if (spacing < 0.0f) spacing = style.sameLineSpacing;
    w.sameLine = 1;
    // A positive offset counts from the window's left edge; otherwise the item follows the last
    // one. Negative spacing selects the style's default, while zero is kept as zero.
    w.sameLineX = offset > 0.0f ? w.x + offset : lastItemRect.x + lastItemRect.w + spacing;
    w.sameLineY = lastItemRect.y;
}

// Unlike SameLine, an x of zero here really means the window's left edge.
void Gui::SameLineAt(float x) {
    WindowFrame& w = CurrentWindow();
    w.sameLine = 1;
    w.sameLineX = w.x + x;
    w.sameLineY = lastItemRect.y;
}

// Keeps a column unless the previous item reaches past it: column 100, an item ending at 130 and
// spacing 8 give 138.
void Gui::SameLineAtOrAfter(float x) {
    const float after = lastItemRect.x + lastItemRect.w + style.sameLineSpacing - CurrentWindow().x;
    SameLineAt(std::max(x, after));
}

void Gui::Spacing() { CurrentWindow().cursorY += 2.0f * style.itemSpacingY; }

// Leaves lastItemId as it was, though lastItemRect becomes the empty space.
void Gui::Dummy(Vec2 size) { ItemSize(NextItemRect(size.x, size.y)); }

void Gui::Indent(float width) { CurrentWindow().indent += width <= 0.0f ? style.indentWidth : width; }

void Gui::Unindent(float width) {
    WindowFrame& w = CurrentWindow();
    w.indent -= width <= 0.0f ? style.indentWidth : width;
    // The indent stops at zero, so surplus calls cannot push items left of the window.
    if (w.indent < 0.0f) w.indent = 0.0f;
}

Vec2 Gui::GetAvailableRegion() const {
    const WindowFrame& w = CurrentWindow();
    return {std::max(0.0f, w.width - w.indent - 2.0f * style.windowPaddingX), std::max(0.0f, w.y + w.height - w.cursorY)};
}

Vec2 Gui::GetCursorPos() const {
    const WindowFrame& w = CurrentWindow();
    return {w.cursorX - w.x, w.cursorY - w.y};
}

Vec2 Gui::GetCursorScreenPos() const { return {CurrentWindow().cursorX, CurrentWindow().cursorY}; }

// Content of 500, padding 10 and a window height of 300 give 210; content that fits gives 0.
float Gui::GetScrollMaxY() const {
    const WindowFrame& w = CurrentWindow();
    return std::max(0.0f, w.contentHeight + style.windowPaddingY - w.height);
}

bool Gui::ItemHoverable(uint32_t id, const Rect& rect) {
    // Every interactive item passes here, disabled or not.
    if (id != 0 && id == focusedId) focusSubmitted = 1;
    if (id != 0 && id == editTargetId) editTargetSubmitted = 1;
    // This comes after the focus marks above, so a disabled or covered item still counts as
    // submitted.
    if (disabledDepth > 0 || InUnplacedPopup() || OutsideScrollingPopup(*this)) return false;
    if (!Inside(rect, input.mouseX, input.mouseY) || IsMouseOverPopup(input.mouseX, input.mouseY)) return false;
    // When items overlap, the last one to pass takes hoveredId.
    hoveredId = id;
    return true;
}

// Repeats the tests of ItemHoverable rather than relying on its result, so the two must stay in
// step. On success the item becomes active and is recorded as the taker of the press.
bool Gui::ItemPress(uint32_t id, const Rect& rect) {
    if (disabledDepth > 0 || !input.mousePressed[0] || InUnplacedPopup() || OutsideScrollingPopup(*this)) return false;
    if (!Inside(rect, input.mouseX, input.mouseY) || IsMouseOverPopup(input.mouseX, input.mouseY)) return false;
    activeId = id;
    pressTakenBy = id;
    return true;
}

bool Gui::IsMouseOverPopup(float x, float y) const {
    // Code running inside a popup is not blocked by popup rectangles; the test shields what lies
    // beneath them.
    if (popupDepth > 0) return false;
    const auto over = [&](const Rect& r) { return Inside(r, x, y); };
    return std::any_of(popupRects.begin(), popupRects.end(), over) ||
           std::any_of(openPopupRects.begin(), openPopupRects.end(), over);
}

// While any popup on the stack is still measuring or settling, items take neither hover nor press.
bool Gui::InUnplacedPopup() const {
    return std::any_of(popupStack.begin(), popupStack.end(),
                       [](const PopupEntry& e) { return e.measuring != 0 || e.settling != 0; });
}

void Gui::RegisterItemKind(uint32_t id, std::string_view kind) {
    if (id != 0 && itemKinds.find(id) == itemKinds.end()) itemKinds.emplace(id, std::string(kind));
}

void Gui::NoteClick(uint32_t id) {
    // The old click must move to the previous slot before being overwritten, since
    // IsItemDoubleClicked compares the two.
    previousClickId = lastClickId;
    previousClickTime = lastClickTime;
    lastClickId = id;
    lastClickTime = LeftButtonEventTime();
}

// Needs NoteClick to have recorded the current click already, so that the previous slot holds the
// one before it. A negative previous time never matches.
bool Gui::IsItemDoubleClicked(int button) const {
    return button == 0 && lastItemClicked && lastItemId != 0 && previousClickId == lastItemId &&
           previousClickTime >= 0.0 && LeftButtonEventTime() - previousClickTime < kDoubleClickSeconds;
}

// Acts on the item submitted just before. If typing is being opened and that item is the last text
// field, typing passes to it at once; otherwise its id is stored as focus and edit target.
void Gui::FocusLastItem() {
    if (lastItemId == 0 || BehindModal()) return;
    if (typingOpening && lastItemId == lastTextFieldId && lastTextFieldBuffer != nullptr) {
        // The field's buffer must be null-terminated.
        int32_t length = static_cast<int32_t>(std::strlen(lastTextFieldBuffer));
        GiveTypingTo(lastItemId, lastTextFieldBuffer, length, typingStart);
        if (popupStack.empty()) typingTakenBehind = lastItemId;
        typingOpening = 0;
        return;
    }
    focusedId = lastItemId;
    editTargetId = lastItemId;
}

int Gui::EndDisabled() {
    if (disabledDepth > 0) --disabledDepth;
    return disabledDepth;
}

void Gui::DrawFocusRing(const Rect& r) {
    if (disabledDepth > 0) return;
    const Color c = style[StyleColor::FocusRing];
    const float l = r.x - 1.0f, t = r.y - 1.0f, rt = r.x + r.w + 1.0f, b = r.y + r.h + 1.0f;
    drawList.DrawLine({l, t}, {rt, t}, c, 1.0f);
    drawList.DrawLine({rt, t}, {rt, b}, c, 1.0f);
    drawList.DrawLine({rt, b}, {l, b}, c, 1.0f);
    drawList.DrawLine({l, b}, {l, t}, c, 1.0f);
}

void Gui::PushStyleColor(uint32_t slot, const Color& color) {
    // A slot past the table would write outside it; such pushes are dropped.
    const uint32_t s = slot & 0xFFu;
    if (s >= static_cast<uint32_t>(kStyleColorCount)) return;
    colorStack.emplace_back(static_cast<uint8_t>(s), style.colors[s]);
    style.colors[s] = color;
}

void Gui::PopStyleColor(int count) {
    // Undoes pushes newest first, so a slot pushed twice ends with its original colour. A count
    // beyond the stack simply stops.
    for (int i = 0; i < count && !colorStack.empty(); ++i) {
        style.colors[colorStack.back().first] = colorStack.back().second;
        colorStack.pop_back();
    }
}

std::string Gui::TruncateWithEllipsis(std::string_view text, float maxWidth, float size) const {
    // Without a loaded font nothing can be measured, so the text comes back whole.
    if (font == nullptr || !font->loaded || maxWidth <= 0.0f) return std::string(text);
    if (font->MeasureText(text, size).x <= maxWidth + 0.5f) return std::string(text);
    const float e = font->MeasureText("...", size).x;
    // With no room beside the dots they are returned alone, even if they are wider than maxWidth.
    if (maxWidth - e <= 0.0f) return "...";
    // Tries the longest prefix first, so the first one that fits keeps the most text.
    for (size_t i = text.size() - 1; i >= 1; --i) {
        // Never inside a character's bytes.
        if ((static_cast<uint8_t>(text[i]) & 0xC0) == 0x80) continue;
        if (font->MeasureText(text.substr(0, i), size).x <= maxWidth - e) return std::string(text.substr(0, i)) + "...";
    }
    return "...";
}

}  // namespace zorv::ui

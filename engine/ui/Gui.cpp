#include "ui/Gui.h"

#include <algorithm>

#include "core/Log.h"

namespace zorv::ui {

using core::Log;
using core::LogLevel;

namespace {
std::chrono::steady_clock::time_point ProcessStart() {
    static const auto start = std::chrono::steady_clock::now();
    return start;
}
}  // namespace

Gui::Gui() {
    ApplyDarkColors(style);
    windowStack.push_back(WindowFrame{});
}

Gui::~Gui() = default;

void Gui::Initialize(Font* f) {
    font = f;
    Log<"Editor">(LogLevel::Info, "Gui: initialized");
}

void Gui::Shutdown() {
    font = nullptr;
    Log<"Editor">(LogLevel::Info, "Gui: shutdown");
}

std::string Gui::GetItemLabel(uint32_t id) const {
    auto it = itemLabels.find(id);
    return it == itemLabels.end() ? std::string{} : it->second;
}

std::string Gui::GetItemKind(uint32_t id) const {
    auto it = itemKinds.find(id);
    return it == itemKinds.end() ? std::string{} : it->second;
}

void Gui::NewFrame(const GuiInput& frameInput, float width, float height) {
    input = frameInput;
    displayWidth = width;
    displayHeight = height;

    const auto start = ProcessStart();
    time = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    ++frameCount;

    drawList.Clear();
    lastItemId = 0;
    lastItemRect = {};
    lastItemHovered = lastItemClicked = 0;
    lastTextFieldId = 0;
    lastTextFieldBuffer = nullptr;
    nextItemWidth = 0.0f;
    tooltipRequested = 0;
    tooltipText.clear();
    wheelTaken = 0;
    hoverBoxOpen = 0;

    overlayRanges.clear();

    const bool tab = input.keyPressed[GuiKey::Tab] != 0;
    tabNext = tab && !input.shift;
    tabPrevious = tab && input.shift;
    focusableIds.clear();

    windowStack.clear();
    WindowFrame root;
    root.width = width;
    root.height = height;
    windowStack.push_back(root);

    popupRects.clear();
    openPopupRects.clear();
    for (const auto& [id, rect] : popupRectMap) {
        if (openPopups.count(id)) openPopupRects.push_back(rect);
    }
    popupDepth = 0;
    for (uint32_t id : pendingPopups) openPopups.insert(id);
    pendingPopups.clear();
    popupStack.clear();
    popupRectMap.clear();
    popupsDrawnBefore.clear();
    for (const auto& [id, menu] : drawnPopups) popupsDrawnBefore.insert(id);
    drawnPopups.clear();
    closeRequests.clear();
    menuBarActive = 0;
    dropTargetId = 0;

    hoveredId = 0;
    seenIds.clear();
    textFieldsDrawnBefore.swap(textFieldsDrawn);
    textFieldsDrawn.clear();
    focusAtFrameStart = focusedId;
    editTargetAtFrameStart = editTargetId;
    focusSubmitted = editTargetSubmitted = 0;
    typingTakenBehind = 0;
    pressTakenBy = 0;
}

void Gui::EndFrame() {
    // A field opened for typing that was never drawn lets the keyboard go, so the held keys go on.
    if (typingOpening && frameCount - typingOpenedFrame >= kTypingOpenFrames) {
        typingOpening = 0;
        Log<"Editor">(LogLevel::Warning, "Gui: a field opened for typing was not drawn within {} frames; the keys go on",
                      kTypingOpenFrames);
    }
    // Escape clears a keyboard focus first; only without one does it close a popup.
    ApplyPopupClosing(input.keyPressed[GuiKey::Escape] && focusedId == 0);
    if (input.keyPressed[GuiKey::Escape] && focusedId != 0) {
        focusedId = 0;
        editTargetId = 0;
    }

    // A press that the focused field did not take (empty space, another item) ends its edit, as a
    // click outside a field does; a number field being typed keeps its value when it is next drawn.
    if (input.mousePressed[0] && focusedId != 0 && focusedId == focusAtFrameStart && pressTakenBy != focusedId) {
        focusedId = 0;
        editTargetId = 0;
    }
    // A field that was not drawn this frame (its editor closed, its panel hidden)
    // keeps no focus: it would hold every shortcut back with nothing to type into.
    // A focus given during this frame waits for the next one to show its item.
    if (focusedId != 0 && focusedId == focusAtFrameStart && !focusSubmitted) {
        if (dragEditActive && dragEditId == focusedId) dragEditActive = 0, dragEditId = 0;
        focusedId = 0;
    }
    if (editTargetId != 0 && editTargetId == editTargetAtFrameStart && !editTargetSubmitted) editTargetId = 0;
    // A Tab focus waits on its field until the field opened its text: another field's may close first.
    if (tabFocusedId != focusedId || (dragEditActive && dragEditId == tabFocusedId)) tabFocusedId = 0;
    if (!focusableIds.empty() && (tabNext || tabPrevious)) {
        const int n = static_cast<int>(focusableIds.size());
        auto it = std::find(focusableIds.begin(), focusableIds.end(), focusedId);
        const int i = it == focusableIds.end() ? -1 : static_cast<int>(it - focusableIds.begin());
        const int next = tabNext ? (i + 1) % n : (n + i - 1) % n;
        focusedId = focusableIds[static_cast<size_t>(next)];
        editTargetId = focusedId;
        tabFocusedId = focusedId;
    }

    // Taken before the release clears it, so the next frame can see the item stop being active.
    previousActiveId = activeId;
    if (activeId != 0 && input.mouseReleased[0]) activeId = 0;

    if (frameCount > 0 && frameCount % 300 == 0) CollectUnusedState();

    if (!overlayRanges.empty()) drawList.MoveRangesToEnd(overlayRanges);
    EndFrameDragDrop();

    drawList.textOwner = {};
    if (tooltipRequested && !tooltipText.empty() && font != nullptr && font->loaded) {
        const Vec2 t = CalcTextSize(tooltipText, style.fontSize);
        const float mx = input.mouseX, my = input.mouseY;
        Rect box{mx + 8.0f, my + 8.0f, t.x + 8.0f, t.y + 8.0f};
        // Kept on the display: near the right edge it moves left, near the bottom above the mouse.
        if (box.x + box.w > displayWidth) box.x = std::max(displayWidth - box.w, 0.0f);
        if (box.y + box.h > displayHeight) box.y = std::max(my - 4.0f - box.h, 0.0f);
        drawList.FillRoundedRect(box, style[StyleColor::PopupBg], style.frameRounding);
        drawList.DrawLine({box.x, box.y}, {box.x + box.w, box.y}, style[StyleColor::Border], 1.0f);
        drawList.DrawLine({box.x, box.y + box.h}, {box.x + box.w, box.y + box.h}, style[StyleColor::Border], 1.0f);
        drawList.DrawText(tooltipText, {box.x + 4.0f, box.y + 4.0f}, style.fontSize, style[StyleColor::Text]);
    }
}

void Gui::CollectUnusedState() {
    auto prune = [this](auto& map) {
        for (auto it = map.begin(); it != map.end();) it = seenIds.count(it->first) ? std::next(it) : map.erase(it);
    };
    prune(childScroll);
    prune(childScrollX);
    prune(sideRanges);
    prune(popupState);
    prune(textHistories);
    prune(comboFilters);
    prune(animatedValues);
    prune(scrollTargets);
    prune(scrollRanges);
}

}  // namespace zorv::ui

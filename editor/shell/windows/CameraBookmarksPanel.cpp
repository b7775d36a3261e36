#include "editor/shell/windows/CameraBookmarksPanel.h"

#include <algorithm>
#include <cstdio>

#include "editor/shell/viewport/CameraAndGizmo.h"
#include "editor/shell/viewport/CameraBookmarks.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/FixedBuffer.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {
// Where each column of the bookmark rows starts, from the window's left edge.
// The rows lay out their own columns: a slot's name holds two lines and buttons,
// which a one-item-per-cell table row cannot.
struct BookmarkColumns {
    float slot, name, recall, store;
};

// At least `width` wide, and wide enough for the caption not to be cut.
ui::Vec2 BookmarkButtonSize(const ui::Gui& gui, std::string_view caption, float width, float height) {
    return {std::max(width, gui.CalcTextSize(caption).x + 2.0f * gui.style.framePaddingX), height};
}

// Each column at least as wide as its title, so no title runs into the next;
// the name column takes what is left. A window too narrow for all four cuts
// the last column at its right edge rather than drawing columns over each other.
BookmarkColumns BookmarkColumnsFor(const ui::Gui& gui) {
    const float gap = 2.0f * gui.style.sameLineSpacing;
    const auto wide = [&](std::string_view title, float least) { return std::max(least, gui.CalcTextSize(title).x + gap); };
    BookmarkColumns c;
    c.slot = gui.style.windowPaddingX;
    c.name = c.slot + wide("Slot", 28.0f);
    const float recall = wide("Recall", 75.0f), store = wide("Store / Clear", 130.0f);
    c.store = std::max(c.name + wide("Name / Position", 120.0f) + recall, gui.GetWindowWidth() - gui.style.windowPaddingX - store);
    c.recall = c.store - recall;
    return c;
}
}  // namespace

void CameraBookmarksPanel::DrawNameCell(EditorContext& context, ui::Gui& gui, uint32_t slot) {
    CameraBookmarks& bookmarks = context.View().bookmarks;
    const CameraBookmark& bookmark = bookmarks.Slot(slot);
    const BookmarkColumns columns = BookmarkColumnsFor(gui);
    char id[32];
    if (!bookmark.valid) {
        gui.TextDisabled("(empty)");
    } else if (m_renaming == slot) {
        std::snprintf(id, sizeof(id), "##rn%u", slot);
        // 220 wide, narrower when OK and X would not fit before the Recall column; buttons fit their captions.
        const ui::Vec2 ok = BookmarkButtonSize(gui, "OK", 30.0f, 18.0f), cancel = BookmarkButtonSize(gui, "X", 22.0f, 18.0f);
        const float room = columns.recall - columns.name - ok.x - cancel.x - 3.0f * gui.style.sameLineSpacing;
        gui.SetNextItemWidth(std::clamp(room, 40.0f, 220.0f));
        (void)gui.InputText(id, m_renameBuffer, sizeof(m_renameBuffer), ui::Gui::kInputOpensForTyping);
        gui.SameLine();
        if (gui.SizedButton("OK", ok)) {
            bookmarks.Rename(slot, m_renameBuffer);
            m_renaming = 0;
        }
        gui.SameLine();
        if (gui.SizedButton("X", cancel)) m_renaming = 0;
    } else {
        gui.Text(bookmark.name);
        gui.SameLine();
        std::snprintf(id, sizeof(id), "rn##r%u", slot);
        if (gui.Button(id)) {
            m_renaming = slot;
            CopyToFixedBuffer(m_renameBuffer, bookmark.name);
            gui.OpenForTyping(ui::TypingStart::SelectAll);
        }
    }
}

void CameraBookmarksPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    gui.Text("Camera Bookmarks");
    // At a large UI scale the title reaches past the hint's column: the hint then takes its own line.
    if (gui.lastItemRect.x + gui.lastItemRect.w + gui.style.sameLineSpacing <= gui.GetWindowPos().x + 180.0f) gui.SameLine(180.0f);
    gui.TextDisabled("Ctrl+1..9 recall  /  Ctrl+Shift+1..9 store");
    gui.Separator();
    const BookmarkColumns columns = BookmarkColumnsFor(gui);
    gui.Text("Slot");
    gui.SameLineAt(columns.name);
    gui.Text("Name / Position");
    gui.SameLineAt(columns.recall);
    gui.Text("Recall");
    gui.SameLineAt(columns.store);
    gui.Text("Store / Clear");
    gui.Separator();
    CameraBookmarks& bookmarks = context.View().bookmarks;
    char id[32];
    for (uint32_t slot = 1; slot <= 9; ++slot) {
        std::snprintf(id, sizeof(id), "%u", slot);
        gui.Text(id);
        gui.SameLineAt(columns.name);
        DrawNameCell(context, gui, slot);
        // Read after the name's buttons, which may have renamed it.
        const CameraBookmark& bookmark = bookmarks.Slot(slot);
        gui.SameLineAt(columns.recall);
        if (bookmark.valid) {
            std::snprintf(id, sizeof(id), "Recall##r%u", slot);
            if (gui.SizedButton(id, {70.0f, 22.0f})) (void)bookmarks.Recall(slot, context.View().camera);
        } else {
            gui.TextDisabled("--");
        }
        gui.SameLineAt(columns.store);
        std::snprintf(id, sizeof(id), "Store##s%u", slot);
        if (gui.SizedButton(id, {60.0f, 22.0f}))
            (void)bookmarks.Store(slot, context.View().camera, bookmark.valid ? bookmark.name : std::string());
        gui.SameLine();
        std::snprintf(id, sizeof(id), "Clear##c%u", slot);
        if (gui.SizedButton(id, {60.0f, 22.0f})) bookmarks.Clear(slot);
        if (bookmark.valid && m_renaming != slot) {
            // The stored position on the line below the name.
            const glm::vec3& p = bookmark.state.position;
            char position[96];
            std::snprintf(position, sizeof(position), "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
            gui.Dummy({1.0f, 0.0f});
            gui.SameLineAt(columns.name);
            gui.TextDisabled(position);
        }
    }
}

}  // namespace zorv::editor

// Tables with declared columns, tab bars, tree nodes and collapsing headers,
// and drag and drop of a typed byte payload between items.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ui/Gui.h"

namespace zorv::ui {


// ---- Tables ----

void Gui::LayoutTableColumns(TableState& t) {
    // Places the columns left to right from the table's edge by running sum: with t.x at 10 and
    // widths 100 and 50 they start at 10 and 110. Call it after any width change, since cells,
    // borders and header clicks use c.x.
    float x = t.x;
    for (TableColumnState& c : t.columns) {
        c.x = x;
        x += c.width;
    }
}

// Starts a table at the window's cursor and pushes its state for the other table calls, which work
// on the top of the stack. A false return has pushed neither state nor clip rectangle, so EndTable
// belongs only after a true one.
bool Gui::BeginTable(std::string_view idText, int32_t columns, uint32_t flags, Vec2 size) {
    if (columns < 1) return false;
    const WindowFrame& w = CurrentWindow();
    drawList.textOwner = {};
    TableState t;
    t.id = GetId(idText);
    t.columnCount = columns;
    t.flags = flags;
    t.x = w.x + style.windowPaddingX;
    t.y = w.cursorY;
    // A size of zero or less means automatic: the window's width less both side paddings, and
    // below it the height left under the cursor.
    t.width = size.x > 0.0f ? size.x : w.width - 2.0f * style.windowPaddingX;
    t.height = size.y > 0.0f ? size.y : w.y + w.height - t.y;
    t.rowY = t.y;
    t.rowHeight = style.itemSpacingY + style.frameHeight;
    t.columns.resize(static_cast<size_t>(columns));
    for (int32_t i = 0; i < columns; ++i) {
        // Equal shares until TableColumn says otherwise: 300 across three columns gives 100 each,
        // at offsets 0, 100 and 200.
        t.columns[static_cast<size_t>(i)].width = t.width / static_cast<float>(columns);
        t.columns[static_cast<size_t>(i)].x = t.x + t.width / static_cast<float>(columns) * static_cast<float>(i);
    }
    // EndTable pops this clip rectangle.
    drawList.PushClipRect({t.x, t.y, t.width, t.height});
    tableStack.push_back(std::move(t));
    return true;
}

// Declares the next column in order. Call it once per column after BeginTable and before the
// header row or any cell, because those read the widths and positions settled here.
void Gui::TableColumn(std::string_view name, uint32_t flags, float width) {
    if (tableStack.empty()) return;
    TableState& t = tableStack.back();
    if (t.declared < t.columnCount) {
        TableColumnState& c = t.columns[static_cast<size_t>(t.declared)];
        c.name = std::string(name);
        c.flags = flags;
        if (width > 0.0f) c.width = width;
    }
    // Counts on past columnCount, so surplus declarations store no column and the equality test
    // below does not match again for them.
    ++t.declared;
    // With flag 0x10, columns that have flag 1 and a positive width keep it, and the others split
    // the rest evenly. In a table 400 wide with one fixed column of 100 and three others, each of
    // the three gets 100. The split is redone at every declaration because a later column may turn
    // out to be fixed.
    if (t.flags & 0x10) {
        float fixed = 0.0f;
        int others = 0;
        for (const TableColumnState& c : t.columns) {
            if ((c.flags & 1) && c.width > 0.0f) {
                fixed += c.width;
            } else {
                ++others;
            }
        }
        // With every column fixed there is nobody to share with, and the test avoids dividing by
        // zero.
        const float share = others > 0 ? (t.width - fixed) / static_cast<float>(others) : 0.0f;
        for (TableColumnState& c : t.columns)
            if (!((c.flags & 1) && c.width > 0.0f)) c.width = share;
        LayoutTableColumns(t);
    }
    // Widths a header drag left stay: every frame starts the columns over otherwise.
    if (t.declared == t.columnCount) {
        // Waits for the last declaration, so the dragged widths override both the declared ones
        // and the even split. A saved list of another length belongs to a different column layout
        // and is ignored.
        const auto it = resizedColumns.find(t.id);
        if (it != resizedColumns.end() && it->second.size() == t.columns.size()) {
            for (size_t i = 0; i < t.columns.size(); ++i) t.columns[i].width = it->second[i];
            LayoutTableColumns(t);
        }
    }
}

// Draws the header and handles its input: a press inside a column sorts by it, and dragging a
// border resizes its two neighbours. It then moves rowY down one row, so it has to come before the
// first TableNextRow.
void Gui::TableHeaderRow() {
    if (tableStack.empty()) return;
    TableState& t = tableStack.back();
    const float top = t.rowY, h = t.rowHeight, mx = input.mouseX, my = input.mouseY;
    drawList.FillRect({t.x, top, t.width, h}, style[StyleColor::TableHeaderBg]);
    const bool hasFont = font && font->loaded;
    for (int32_t i = 0; i < t.columnCount; ++i) {
        const TableColumnState& c = t.columns[static_cast<size_t>(i)];
        if (hasFont && !c.name.empty()) {
            // A name wider than its column is cut before the next one (and its sort mark).
            drawList.textOwner = {c.x, top, c.width, h};
            // A sortable table holds back 16 units at the right for the sort mark, which starts 14
            // before the column's edge.
            DrawTextWithin(c.name, {c.x + style.framePaddingX, top + (h - style.smallFontSize) / 2.0f}, style.smallFontSize,
                           style[StyleColor::Text], {c.x, top, c.width - ((t.flags & 0x20) ? 16.0f : 0.0f), h});
            drawList.textOwner = {};
        }
        if (t.flags & 0x20) {
            // The lookup creates an entry on first sight. Direction 0 means no sort has been
            // chosen, and TableGetSortSpecs reports such an entry as null.
            TableSortSpec& sort = sortStates[t.id];
            if (input.mousePressed[0] && Inside({c.x, top, c.width, h}, mx, my)) {
                // Pressing the sorted column flips between directions 1 and 2; pressing another
                // one starts it at 1. No press leads back to unsorted.
                if (sort.column == i && sort.direction != 0) {
                    sort.direction = sort.direction == 1 ? 2 : 1;
                } else {
                    sort.column = i;
                    sort.direction = 1;
                }
            }
            if (sort.column == i && sort.direction != 0) {
                const float m = c.x + c.width - 14.0f, cy = top + h / 2.0f;
                // The sign of d turns the mark over: y grows downward, so direction 1 puts the tip
                // at the top and direction 2 at the bottom.
                const float d = sort.direction == 1 ? 3.0f : -3.0f;
                drawList.DrawLine({m, cy + d}, {m + 4.0f, cy - d}, style[StyleColor::Accent], 1.5f);
                drawList.DrawLine({m + 4.0f, cy - d}, {m + 8.0f, cy + d}, style[StyleColor::Accent], 1.5f);
            }
        }
    }
    if (t.flags & 4) {
        // Stops one short because the last column has no right neighbour to trade width with.
        for (int32_t i = 0; i + 1 < t.columnCount; ++i) {
            TableColumnState& c = t.columns[static_cast<size_t>(i)];
            if (c.flags & 2) continue;
            // One columnResizeId serves all tables, so the id mixes the column's index with the
            // table's id to tell which border is held.
            const uint32_t resizeId = (static_cast<uint32_t>(i) + 1u) ^ t.id ^ 0xdeadu;
            const float b = c.x + c.width;
            const bool hovered = std::abs(mx - b) <= 3.0f && my >= top && my <= top + h;
            // A new drag starts only while none is held, so where two borders lie within reach of
            // the pointer the first one takes it.
            if (hovered && input.mousePressed[0] && columnResizeId == 0) {
                columnResizeId = resizeId;
                columnResizeX = mx;
            }
            const bool dragged = columnResizeId == resizeId;
            if (dragged) {
                if (input.mouseDown[0]) {
                    TableColumnState& n = t.columns[static_cast<size_t>(i) + 1];
                    const float dx = mx - columnResizeX;
                    // Width passes from one neighbour to the other, so the table's total stays the
                    // same, and neither may fall below 30. For widths 100 and 60 a step of 20
                    // gives 120 and 40, while a step of 35 would leave 25 and is dropped whole.
                    if (c.width + dx >= 30.0f && n.width - dx >= 30.0f) {
                        c.width += dx;
                        n.width -= dx;
                        LayoutTableColumns(t);
                        // The table's state is rebuilt on each BeginTable, so all widths are saved
                        // under its id for TableColumn to restore.
                        std::vector<float>& kept = resizedColumns[t.id];
                        kept.clear();
                        for (const TableColumnState& col : t.columns) kept.push_back(col.width);
                    }
                    // Moves on even after a refused step, so dx is the movement since the last
                    // frame and refused distance does not pile up.
                    columnResizeX = mx;
                } else {
                    columnResizeId = 0;
                }
            }
            if (hovered || dragged) {
                // Computed again because a drag may just have changed the width that b was taken
                // from.
                const float bx = c.x + c.width;
                drawList.DrawLine({bx, top}, {bx, top + h}, style[StyleColor::Accent], 2.0f);
            }
        }
    }
    if (t.flags & 1) drawList.DrawLine({t.x, top + h}, {t.x + t.width, top + h}, style[StyleColor::TableBorder], 1.0f);
    // TableNextRow increments before testing, so the first row after the header has index 1 and is
    // one of the striped, odd ones.
    t.rowIndex = 0;
    t.rowY += h;
}

// Opens a row by drawing its background and top line at rowY, which it does not advance.
// TableNextCell does that on reaching the last column, so step through all of a row's cells before
// the next row, or the two share one position.
void Gui::TableNextRow() {
    if (tableStack.empty()) return;
    TableState& t = tableStack.back();
    ++t.rowIndex;
    // One before the first column, as TableNextCell increments before it uses the index.
    t.currentColumn = -1;
    const Rect row{t.x, t.rowY, t.width, t.rowHeight};
    // A requested colour replaces the stripe and is used up by this one row.
    if (t.rowColorPending) {
        drawList.FillRect(row, t.rowColor);
        t.rowColorPending = 0;
    } else if ((t.flags & 2) && (t.rowIndex % 2) == 1) {
        drawList.FillRect(row, style[StyleColor::TableRowBgAlt]);
    }
    if (t.flags & 1) drawList.DrawLine({t.x, t.rowY}, {t.x + t.width, t.rowY}, style[StyleColor::TableBorder], 1.0f);
}

// Moves the layout to the row's next cell and returns false once the columns run out, so it can
// drive a loop. TableNextRow has to come first to reset the column.
bool Gui::TableNextCell() {
    if (tableStack.empty()) return false;
    TableState& t = tableStack.back();
    // Further calls after the last cell leave the index at columnCount, so rowY is not advanced
    // twice.
    if (t.currentColumn >= t.columnCount) return false;
    ++t.currentColumn;
    if (t.currentColumn >= t.columnCount) return false;
    const TableColumnState& c = t.columns[static_cast<size_t>(t.currentColumn)];
    WindowFrame& w = CurrentWindow();
    w.cursorX = c.x + style.framePaddingX;
    w.cursorY = t.rowY + style.itemSpacingY / 2.0f;
    cellOverride = 1;
    // The width is what remains inside both paddings, but at least 1: a column of 10 with paddings
    // of 7 would otherwise come out at -4.
    cellRect = {c.x + style.framePaddingX, t.rowY + style.itemSpacingY / 2.0f,
                std::max(c.width - 2.0f * style.framePaddingX, 1.0f), t.rowHeight};
    nextItemWidth = 0.0f;
    // Entering the last cell already moves rowY to the next row. This comes after the cursor and
    // cellRect are set, since both still need the current row's top.
    if (t.currentColumn == t.columnCount - 1) t.rowY += t.rowHeight;
    return true;
}

// Call it before the TableNextRow it is meant for: that call paints the background, so a colour
// set among the cells lands on the following row.
void Gui::TableSetRowBgColor(const Color& color) {
    if (tableStack.empty()) return;
    tableStack.back().rowColor = color;
    tableStack.back().rowColorPending = 1;
}

// Answers for the innermost open table, so it is called between BeginTable and EndTable. The
// result points at the stored entry, which a header press changes in place.
const TableSortSpec* Gui::TableGetSortSpecs() const {
    if (tableStack.empty()) return nullptr;
    const auto it = sortStates.find(tableStack.back().id);
    return it != sortStates.end() && it->second.direction != 0 ? &it->second : nullptr;
}

void Gui::EndTable() {
    if (tableStack.empty()) return;
    // Taken off the stack but kept locally, since the lines and the final size below still need
    // it.
    const TableState t = std::move(tableStack.back());
    tableStack.pop_back();
    if (t.flags & 1) {
        const Color c = style[StyleColor::TableBorder];
        // Column lines wait until here because rowY only now holds the bottom of the last row.
        // They are drawn before the clip is popped, so they stay inside the table's rectangle.
        for (size_t i = 1; i < t.columns.size(); ++i) drawList.DrawLine({t.columns[i].x, t.y}, {t.columns[i].x, t.rowY}, c, 1.0f);
        drawList.DrawLine({t.x + t.width, t.y}, {t.x + t.width, t.rowY}, c, 1.0f);
        drawList.DrawLine({t.x, t.y}, {t.x + t.width, t.y}, c, 1.0f);
        drawList.DrawLine({t.x, t.rowY}, {t.x + t.width, t.rowY}, c, 1.0f);
    }
    drawList.PopClipRect();
    cellOverride = 0;
    // The enclosing window is given the height really used, header and rows together, not the
    // height asked for in BeginTable.
    ItemSize({t.x, t.y, t.width, t.rowY - t.y});
}

// ---- Tab bars ----

bool Gui::BeginTabBar(std::string_view idText) {
    // Draws the strip and pushes the bar's state for the tab items that follow; EndTabBar pops it.
    // The selection lives in selectedTabs under the bar's id because the pushed state lasts for
    // one pass only.
    const WindowFrame& w = CurrentWindow();
    const float y = w.cursorY, th = style.titleBarHeight;
    drawList.FillRect({w.x, y, w.width, th}, style[StyleColor::TabBarBg]);
    drawList.DrawLine({w.x, y + th}, {w.x + w.width, y + th}, style[StyleColor::Border], 1.0f);
    TabBarState bar;
    bar.id = GetId(idText);
    const auto it = selectedTabs.find(bar.id);
    // Zero stands for no selection yet, which lets the first item submitted claim it.
    bar.selected = it != selectedTabs.end() ? it->second : 0;
    bar.cursorX = w.x + 2.0f;
    bar.rowY = y;
    bar.rowWidth = w.width;
    bar.contentTop = y + th;
    // The content takes what is left of the window: with the window's bottom at 600, the cursor at
    // 100 and a strip of 30, it starts at 130 and is 470 high.
    bar.contentHeight = w.y + w.height - bar.contentTop;
    tabBarStack.push_back(bar);
    return true;
}

// Adds one tab and returns true when its content should be drawn. In that case it has pushed a
// clip rectangle and a window frame, so EndTabItem must follow a true return and only a true one.
bool Gui::BeginTabItem(std::string_view label, bool* open, int flags) {
    if (tabBarStack.empty()) return false;
    TabBarState& bar = tabBarStack.back();
    const uint32_t id = GetId(label);
    // Flag 1 forces this tab to the front; without it the first tab submitted becomes the default.
    if (bar.selected == 0 || (flags & 1)) {
        bar.selected = id;
        selectedTabs[bar.id] = id;
    }
    const std::string_view shown = VisibleLabel(label);
    const bool hasFont = font && font->loaded;
    const float sfs = style.smallFontSize, th = style.titleBarHeight;
    // With no font loaded the width is estimated at half the font size per byte of the label.
    const float t = hasFont ? font->MeasureText(shown, sfs).x : style.fontSize * 0.5f * static_cast<float>(shown.size());
    // Room for the close box, kept when the caller passes a flag to clear or sets flag 2.
    const float c = (open || (flags & 2)) ? 18.0f : 0.0f;
    const float w = t + 20.0f + c;
    const float tx = bar.cursorX;
    const WindowFrame& win = CurrentWindow();
    bool result = bar.selected == id;
    // A tab that would run into the last 20 units of the strip is neither drawn nor clickable and
    // takes no space. If it is the selected one its content still shows, because result was set
    // before this test.
    if (tx + w <= win.x + bar.rowWidth - 20.0f) {
        const Rect tab{tx, bar.rowY, w, th};
        const float mx = input.mouseX, my = input.mouseY;
        // The press area leaves out the close box's share, so closing a tab does not also select
        // it.
        if (input.mousePressed[0] && Inside({tx, bar.rowY, w - c, th}, mx, my)) {
            bar.selected = id;
            selectedTabs[bar.id] = id;
            result = true;
        }
        const bool selected = bar.selected == id;
        if (selected) {
            drawList.FillRect(tab, style[StyleColor::TabSelected]);
            drawList.FillRect({tx, bar.rowY, w, 2.0f}, style[StyleColor::Accent]);
        } else if (Inside(tab, mx, my)) {
            drawList.FillRect(tab, style[StyleColor::TabHovered]);
        }
        if (hasFont) {
            drawList.DrawText(TruncateWithEllipsis(shown, w - 20.0f - c, sfs), {tx + 10.0f, bar.rowY + (th - sfs) / 2.0f},
                              sfs, style[selected ? StyleColor::Text : StyleColor::TabText]);
        }
        if (c > 0.0f) {
            const Rect box{tx + w - c - 2.0f, bar.rowY + (th - 12.0f) / 2.0f, 12.0f, 12.0f};
            const bool over = Inside(box, mx, my);
            if (over) drawList.FillRoundedRect(box, style[StyleColor::ButtonHovered], 2.0f);
            const Color cross = style[over ? StyleColor::Text : StyleColor::TextDim];
            drawList.DrawLine({box.x + 3.0f, box.y + 3.0f}, {box.x + 9.0f, box.y + 9.0f}, cross, 1.0f);
            drawList.DrawLine({box.x + 3.0f, box.y + 9.0f}, {box.x + 9.0f, box.y + 3.0f}, cross, 1.0f);
            // Closing only clears the caller's flag. The tab still finishes this pass, and the
            // caller leaves it out from the next one.
            if (over && input.mousePressed[0] && open) *open = false;
        }
        drawList.DrawLine({tx + w, bar.rowY + 4.0f}, {tx + w, bar.rowY + th - 4.0f}, style[StyleColor::Border], 1.0f);
        bar.cursorX = tx + w + 1.0f;
    }
    if (result) {
        bar.contentBegun = 1;
        const Rect content{win.x, bar.contentTop, bar.rowWidth, bar.contentHeight};
        drawList.PushClipRect(content);
        // The content area becomes the current window, so items inside lay themselves out from its
        // corner. EndTabItem removes it again.
        WindowFrame frame;
        frame.x = content.x;
        frame.y = content.y;
        frame.width = content.w;
        frame.height = content.h;
        frame.cursorX = content.x + style.windowPaddingX;
        frame.cursorY = content.y + style.windowPaddingY;
        windowStack.push_back(frame);
    }
    return result;
}

void Gui::EndTabItem() {
    if (tabBarStack.empty()) return;
    // The bottom frame of the stack is kept, as CurrentWindow needs one.
    if (windowStack.size() > 1) windowStack.pop_back();
    drawList.PopClipRect();
}

void Gui::EndTabBar() {
    if (tabBarStack.empty()) return;
    const TabBarState bar = tabBarStack.back();
    tabBarStack.pop_back();
    // The tab frames are gone by now, so this reports to the window that holds the bar. Strip and
    // content together fill that window from the bar's top to its bottom, whatever the tab really
    // drew.
    ItemSize({CurrentWindow().x, bar.rowY, bar.rowWidth, bar.contentHeight + style.titleBarHeight});
}

// ---- Tree nodes ----

bool Gui::TreeNode(std::string_view label, int flags) {
    // Flags: 1 starts open, 2 is a leaf, 4 is selected, 8 skips the indent and 0x10 draws it
    // framed and taller. The open state is kept in treeOpen under the node's id.
    const uint32_t id = GetId(label);
    seenIds.insert(id);
    const bool leaf = (flags & 2) != 0, framed = (flags & 0x10) != 0, selected = (flags & 4) != 0;
    auto state = treeOpen.find(id);
    // A pending request, 0 to close or above 0 to open, outranks the stored state. It is reset to
    // -1 so that only this node takes it.
    if (nextOpenRequest >= 0) {
        treeOpen[id] = nextOpenRequest != 0;
        nextOpenRequest = -1;
    } else if (state == treeOpen.end() && !leaf) {
        // A leaf keeps no state, so a node that gains children opens as it would have at first sight.
        treeOpen[id] = (flags & 1) != 0;
    }
    // The leaf test comes first, so the lookup does not create an entry for a leaf.
    bool open = !leaf && treeOpen[id];
    const float height = framed ? style.titleBarHeight : style.frameHeight;
    const Rect r = NextItemRect(0.0f, height);
    const bool hovered = ItemHoverable(id, r);
    ItemPress(id, r);
    const bool clicked = Clicked(id, hovered);
    if (clicked && !leaf && disabledDepth == 0) {
        treeOpen[id] = !treeOpen[id];
        open = treeOpen[id];
    }
    if (framed) {
        drawList.FillRect(r, style[hovered ? StyleColor::HeaderHovered : StyleColor::Header]);
    } else if (selected) {
        drawList.FillRect(r, style[StyleColor::Selection]);
    } else if (hovered) {
        drawList.FillRect(r, style[StyleColor::MenuItemHovered]);
    }
    if (!leaf) {
        const float ax = r.x + 4.0f, ay = r.y + (height - 8.0f) / 2.0f;
        const Color c = style[StyleColor::TextDisabled];
        // An open node's arrow points down, a closed one's to the right.
        if (open) {
            drawList.DrawLine({ax, ay}, {ax + 4.0f, ay + 6.0f}, c, 1.5f);
            drawList.DrawLine({ax + 4.0f, ay + 6.0f}, {ax + 8.0f, ay}, c, 1.5f);
        } else {
            drawList.DrawLine({ax + 2.0f, ay}, {ax + 7.0f, ay + 4.0f}, c, 1.5f);
            drawList.DrawLine({ax + 7.0f, ay + 4.0f}, {ax + 2.0f, ay + 8.0f}, c, 1.5f);
        }
    }
    const std::string_view shown = VisibleLabel(label);
    if (font && font->loaded && !shown.empty()) {
        DrawTextWithin(std::string(shown), {r.x + 16.0f, r.y + (height - style.fontSize) / 2.0f}, style.fontSize,
                       Dimmed(style[selected ? StyleColor::Text : StyleColor::TextDim]), r);
    }
    RegisterItemKind(id, "TreeNode");
    // BeginDragDropSource and BeginDragDropTarget act on these last-item fields, so call them
    // directly after the node.
    lastItemId = id;
    lastItemHovered = hovered;
    lastItemClicked = clicked && disabledDepth == 0;
    ItemSize(r);
    if (open && !(flags & 8)) Indent(0.0f);
    return open;
}

// ---- Drag and drop ----

bool Gui::BeginDragDropSource() {
    // Makes the item just drawn draggable and returns true while it is being dragged. The press
    // only notes item and position; the drag begins once the pointer has gone kDragStartDistance
    // with the button still down.
    const uint32_t l = lastItemId;
    if (l == 0) return false;
    if (lastItemHovered && input.mousePressed[0] && !dragActive) {
        dragSourceId = l;
        dragPressX = input.mouseX;
        dragPressY = input.mouseY;
    }
    // A press held still is a click (a row selects, a tile opens) and is drawn as one; moving away drags.
    if (dragSourceId == l && input.mouseDown[0] && !dragActive &&
        std::hypot(input.mouseX - dragPressX, input.mouseY - dragPressY) >= kDragStartDistance)
        dragActive = 1;
    return dragActive && dragSourceId == l;
}

// Copies the bytes, so the caller's data need not outlive the call. Null data with a size gives
// that many zero bytes.
void Gui::SetDragDropPayload(std::string_view type, const void* data, uint32_t size) {
    payloadType = std::string(type);
    payloadBytes.assign(size, 0);
    if (data && size > 0) std::memcpy(payloadBytes.data(), data, size);
    // The payload points into the two buffers above, so it is set again after they are refilled,
    // which may have moved them.
    payload.type = payloadType.c_str();
    payload.data = payloadBytes.data();
    payload.size = size;
}

// Offers the item just drawn as a drop target: true while a drag is over it. It also notes the
// item for AcceptDragDropPayload, which refuses one that has not passed through here.
bool Gui::BeginDragDropTarget() {
    if (!dragActive || lastItemId == 0 || !Inside(lastItemRect, input.mouseX, input.mouseY)) return false;
    dropTargetId = lastItemId;
    drawList.FillRect(lastItemRect, style[StyleColor::DropTarget]);
    return true;
}

// Delivers the payload only in the frame the button is released, and only for the same type name.
// The pointer is good until EndFrameDragDrop empties the buffers, so the caller copies what it
// wants to keep.
const DragDropPayload* Gui::AcceptDragDropPayload(std::string_view type) {
    if (!dragActive || type != payloadType || !input.mouseReleased[0] || dropTargetId != lastItemId || lastItemId == 0) {
        return nullptr;
    }
    payload.type = payloadType.c_str();
    payload.data = payloadBytes.data();
    payload.size = static_cast<uint32_t>(payloadBytes.size());
    return &payload;
}

// Runs after the frame's widgets: a release ends the drag here, and doing so earlier would take
// the payload away from targets not yet drawn.
void Gui::EndFrameDragDrop() {
    // A press released before it moved was no drag: a later press elsewhere does not pick up its source.
    if (!dragActive && !input.mouseDown[0]) dragSourceId = 0;
    if (dragActive && input.mouseReleased[0]) {
        dragActive = 0;
        dragSourceId = 0;
        payloadBytes.clear();
        payloadType.clear();
        payload = {};
        return;
    }
    // While the drag lasts, a small tag with the payload's type follows the pointer, 12 units off
    // on both axes.
    if (dragActive && !payloadType.empty() && font && font->loaded) {
        const std::string text = "[" + payloadType + "]";
        const Vec2 t = CalcTextSize(text, style.smallFontSize);
        const Rect box{input.mouseX + 12.0f, input.mouseY + 12.0f, t.x + 10.0f, t.y + 6.0f};
        drawList.FillRoundedRect(box, style[StyleColor::PopupBg], style.frameRounding);
        drawList.DrawText(text, {box.x + 5.0f, box.y + 3.0f}, style.smallFontSize, style[StyleColor::Text]);
    }
}

}  // namespace zorv::ui

// The dock space's frame: layout, splitter drags, tab presses and drags, drops
// beside or into another leaf, and the tab bars, splitters and drop overlay.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "core/Log.h"
#include "ui/DockSpace.h"
#include "ui/private/DockNodeWalk.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::ui {

namespace {

using detail::ForEachNode;

// Applied on both sides of the line, so the strip that can be grabbed is 6 wide although the idle
// line is drawn 1 thick.
constexpr float kSplitterBand = 3.0f;
constexpr float kMinPane = 60.0f;
// The pointer must travel farther than this before a held tab counts as dragged; a shorter move
// stays a click that activates the tab.
constexpr float kDragThreshold = 8.0f;

// Uses the same product as Layout, so the line lies on the edge between the children: a node at x
// 200, 400 wide, with ratio 0.25 has it at 300.
float SplitLine(const DockNode& n) {
    return n.split == DockSplit::LeftRight ? n.rect.x + n.ratio * n.rect.w : n.rect.y + n.ratio * n.rect.h;
}

bool OnSplitter(const DockNode& n, float mx, float my) {
    const float s = SplitLine(n);
    if (n.split == DockSplit::LeftRight) {
        return mx >= s - kSplitterBand && mx <= s + kSplitterBand && my >= n.rect.y && my <= n.rect.y + n.rect.h;
    }
    return my >= s - kSplitterBand && my <= s + kSplitterBand && mx >= n.rect.x && mx <= n.rect.x + n.rect.w;
}

// The sides are tested before top and bottom, so corners belong to left or right. In a 400 by 200
// rectangle the point (50, 10) is within both the left and the top quarter and yields Left.
DockZone ZoneOf(const Rect& r, float mx, float my) {
    if (mx - r.x < r.w / 4.0f) return DockZone::Left;
    if (mx - r.x > r.w - r.w / 4.0f) return DockZone::Right;
    if (my - r.y < r.h / 4.0f) return DockZone::Top;
    if (my - r.y > r.h - r.h / 4.0f) return DockZone::Bottom;
    return DockZone::Center;
}

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

void Outline(UIDrawContext& dl, const Rect& r, const Color& c, float t) {
    dl.DrawLine({r.x, r.y}, {r.x + r.w, r.y}, c, t);
    dl.DrawLine({r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, c, t);
    dl.DrawLine({r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, c, t);
    dl.DrawLine({r.x, r.y + r.h}, {r.x, r.y}, c, t);
}

}  // namespace

// The extra 20 is a margin of 10 at each end, matching the offset at which Update draws the name.
// Presses and drawing both take their widths from here, so a tab is hit where it is seen. Without
// a loaded font the width is guessed from the byte count.
float DockSpace::TabWidth(const Gui& gui, const std::string& name) const {
    const float label = (gui.font && gui.font->loaded) ? gui.font->MeasureText(name, gui.style.smallFontSize).x
                                                       : gui.style.fontSize * 0.5f * static_cast<float>(name.size());
    return label + 20.0f;
}

// Moves a panel into the target's tabs or splits the target to place it alongside. It leaves
// panelLeaves and the rectangles stale; Update refreshes both right after the call.
void DockSpace::Drop(const std::string& panel, DockNode* target, DockZone zone) {
    DockNode* source = LeafOf(panel);
    if (!source || !target) return;
    if (zone == DockZone::Center) {
        if (source == target) return;
        RemoveFromLeaf(source, panel);
        target->panels.push_back(panel);
        target->activeTab = static_cast<int32_t>(target->panels.size()) - 1;
        // Collapsing comes last here, as it may destroy the target node when that is the source's
        // sibling.
        if (source->panels.empty()) Collapse(source);
    } else {
        const bool alone = source == target && source->panels.size() == 1;
        if (!alone) {
            RemoveFromLeaf(source, panel);
            // An emptied source is collapsed before the target is split. If root holds leaves A
            // and B and A's one tab goes to the left of B, root takes over B's tabs and B's node
            // is gone, so the split must be made on root. A target deeper under the sibling keeps
            // its address and needs no such change.
            if (source->panels.empty() && source != target) {
                DockNode* parent = source->parent;
                const bool sibling =
                    parent && (parent->child0.get() == target || parent->child1.get() == target);
                Collapse(source);
                // The target's contents moved up into the parent.
                if (sibling) target = parent;
            }
        }
        const DockSplit split =
            (zone == DockZone::Left || zone == DockZone::Right) ? DockSplit::LeftRight : DockSplit::TopBottom;
        // The target turns into the split and keeps its id, while its old tabs move to a new
        // child. The split must be 0.5 to match the half shown by DrawDragOverlay.
        auto a = NewNode(target);
        a->panels = std::move(target->panels);
        a->activeTab = target->activeTab;
        a->split = target->split;  // a leaf: None
        auto b = NewNode(target);
        b->panels.push_back(panel);
        target->panels.clear();
        target->split = split;
        target->ratio = 0.5f;
        target->activeTab = 0;
        if (zone == DockZone::Left || zone == DockZone::Top) {
            target->child0 = std::move(b);
            target->child1 = std::move(a);
        } else {
            target->child0 = std::move(a);
            target->child1 = std::move(b);
        }
    }
    core::Log<"Editor">(core::LogLevel::Info, "DockSpace: panel '{}' docked", panel);
}

// The order of steps matters: lay out, move splitters, lay out again, handle tab presses, track or
// finish a tab drag, then draw. Hit tests read the rectangles of the Layout before them, so a step
// moved elsewhere would test the pointer against old places.
void DockSpace::Update(Gui& gui, const Rect& area) {
    if (!root) return;
    rect = area;
    Layout(root.get(), area);
    RebuildPanelLeaves();
    const GuiInput& in = gui.input;
    const float mx = in.mouseX, my = in.mouseY;

    // Splitters, depth-first; a drag in progress stops the walk at its node.
    bool stop = false;
    std::function<void(DockNode*)> visit = [&](DockNode* n) {
        if (!n || n->IsLeaf() || stop) return;
        const float extent = n->split == DockSplit::LeftRight ? n->rect.w : n->rect.h;
        // Skips a node too thin to divide, with its children, and keeps the divisions below away
        // from a zero extent.
        if (extent < 1.0f) return;
        // The parent is tested before its children, so where two splitters meet the outer one
        // takes the press. The flag then stops a second one from starting.
        if (in.mousePressed[0] && !splitterDragging && !panelDragging && OnSplitter(*n, mx, my)) {
            splitterDragging = 1;
            draggedSplitterId = n->id;
        }
        if (splitterDragging && draggedSplitterId == n->id) {
            if (in.mouseDown[0]) {
                const float f = n->split == DockSplit::LeftRight ? (mx - n->rect.x) / n->rect.w : (my - n->rect.y) / n->rect.h;
                // Turns the minimum pane size into a share of the node: over 600 it is 0.1, so a
                // pointer at 0.95 leaves the ratio at 0.9.
                const float m = kMinPane / extent;
                n->ratio = f > 1.0f - m ? 1.0f - m : f < m ? m : f;
            } else {
                splitterDragging = 0;
                draggedSplitterId = 0;
            }
            stop = true;
            return;
        }
        visit(n->child0.get());
        visit(n->child1.get());
    };
    visit(root.get());
    // A dragged splitter has changed a ratio, so rectangles are worked out again before tabs are
    // tested and drawn.
    Layout(root.get(), area);

    // Tabs: a press activates and may start a drag.
    ForEachNode(root.get(), [&](DockNode* leaf) {
        if (!leaf->IsLeaf() || leaf->panels.empty()) return;
        // The start offset of 2 and the gap of 1 must match the drawing loop below, or presses
        // would land on a neighbouring tab.
        float x = leaf->rect.x + 2.0f;
        for (size_t i = 0; i < leaf->panels.size(); ++i) {
            const float tw = TabWidth(gui, leaf->panels[i]);
            // A press that has just grabbed a splitter does not also pick up a tab lying under its
            // band.
            if (in.mousePressed[0] && !splitterDragging && Inside({x, leaf->rect.y, tw, kTabBarHeight}, mx, my)) {
                leaf->activeTab = static_cast<int32_t>(i);
                if (!panelDragging) {
                    panelDragging = 1;
                    draggedPanel = leaf->panels[i];
                    dragStartX = mx;
                    dragStartY = my;
                    dragMoved = 0;
                }
            }
            x += tw + 1.0f;
        }
    });
    if (panelDragging && !draggedPanel.empty() && in.mouseDown[0]) {
        // Once set, dragMoved holds until the button is released, so bringing the pointer back
        // does not turn the drag into a click again.
        if (std::hypot(mx - dragStartX, my - dragStartY) > kDragThreshold) dragMoved = 1;
        if (dragMoved) {
            // The target is chosen afresh each frame the button is held, so leaving the leaves
            // clears the preview and a release there docks nothing.
            dropPreview = 0;
            dropTarget = nullptr;
            DockNode* source = LeafOf(draggedPanel);
            ForEachNode(root.get(), [&](DockNode* leaf) {
                if (dropTarget || !leaf->IsLeaf() || !Inside(leaf->rect, mx, my)) return;
                // A leaf's one tab cannot be dropped on its own leaf, as no other tab would remain
                // to split it from.
                if (leaf == source && leaf->panels.size() <= 1) return;
                dropTarget = leaf;
                dropTargetId = leaf->id;
                dropZone = ZoneOf(leaf->rect, mx, my);
                dropPreview = 1;
            });
        }
    }
    // On release the target is the one chosen in the last held frame. It is looked up by id
    // because its pointer may be out of date. The state is cleared after Drop, which reads
    // draggedPanel by reference, and also when the press was a mere click.
    if (panelDragging && !in.mouseDown[0]) {
        DockNode* target = dropTarget ? FindNodeById(dropTargetId) : nullptr;
        if (dragMoved && target && target->IsLeaf()) Drop(draggedPanel, target, dropZone);
        panelDragging = 0;
        draggedPanel.clear();
        dragMoved = 0;
        dropPreview = 0;
        dropTarget = nullptr;
        // Drop may have destroyed leaves that the map points to and made nodes without a
        // rectangle, so both are renewed before drawing.
        RebuildPanelLeaves();
        Layout(root.get(), area);
    }

    // Tab bars, then splitters.
    UIDrawContext& dl = gui.drawList;
    const Style& st = gui.style;
    const bool hasFont = gui.font && gui.font->loaded;
    ForEachNode(root.get(), [&](DockNode* leaf) {
        if (!leaf->IsLeaf() || leaf->panels.empty()) return;
        const Rect& r = leaf->rect;
        dl.FillRect({r.x, r.y, r.w, kTabBarHeight}, st[StyleColor::TitleBg]);
        dl.DrawLine({r.x, r.y + kTabBarHeight}, {r.x + r.w, r.y + kTabBarHeight}, st[StyleColor::Border], 1.0f);
        float t = r.x + 2.0f;
        // Tabs past the node's width are cut at its edge, not drawn over the next node or off the window.
        dl.PushClipRect({r.x, r.y, r.w, kTabBarHeight});
        for (size_t i = 0; i < leaf->panels.size(); ++i) {
            const float tw = TabWidth(gui, leaf->panels[i]);
            const Rect tab{t, r.y, tw, kTabBarHeight};
            const bool active = static_cast<int32_t>(i) == leaf->activeTab;
            if (active) {
                dl.FillRect(tab, st[StyleColor::DockTabActive]);
                dl.FillRect({t, r.y, tw, 2.0f}, st[StyleColor::Accent]);
            } else if (Inside(tab, mx, my)) {
                dl.FillRect(tab, st[StyleColor::DockTabHovered]);
            }
            // A tab the node's edge cuts ends its name in an ellipsis where the node ends; with no room
            // for a letter and the ellipsis, it shows none.
            std::string shown = leaf->panels[i];
            bool named = hasFont;
            // With the node's right edge at 300 and the tab starting at 220, the name gets 300 -
            // 230 - 4 = 66 units.
            if (named && t + tw > r.x + r.w) {
                shown = ElideEnd(*gui.font, shown, st.smallFontSize, r.x + r.w - (t + 10.0f) - 4.0f);
                named = !shown.empty() && shown != "\u2026";
            }
            if (named) {
                dl.textOwner = tab;
                dl.DrawText(shown, {t + 10.0f, r.y + (kTabBarHeight - st.smallFontSize) / 2.0f}, st.smallFontSize,
                            st[active ? StyleColor::Text : StyleColor::DockTabText]);
                dl.textOwner = {};
            }
            if (i + 1 < leaf->panels.size()) {
                dl.DrawLine({t + tw, r.y + 4.0f}, {t + tw, r.y + 22.0f}, st[StyleColor::Border], 1.0f);
            }
            t += tw + 1.0f;
        }
        dl.PopClipRect();
    });
    // Drawn in a second walk so that splitter lines lie over the tab bars.
    ForEachNode(root.get(), [&](DockNode* n) {
        if (n->IsLeaf()) return;
        // A dragged splitter stays highlighted even when the pointer has left its band, as happens
        // at the minimum pane size.
        const bool hot = (splitterDragging && draggedSplitterId == n->id) || OnSplitter(*n, mx, my);
        const float th = hot ? 3.0f : 1.0f;
        const Color c = st[hot ? StyleColor::DockSplitterActive : StyleColor::DockSplitter];
        const float s = SplitLine(*n);
        if (n->split == DockSplit::LeftRight) {
            dl.FillRect({s - th / 2.0f, n->rect.y, th, n->rect.h}, c);
        } else {
            dl.FillRect({n->rect.x, s - th / 2.0f, n->rect.w, th}, c);
        }
    });
}

// Relies on the drag state Update leaves behind, and draws nothing until the pointer has passed
// the drag threshold.
void DockSpace::DrawDragOverlay(Gui& gui) {
    if (!panelDragging || !dragMoved || draggedPanel.empty()) return;
    UIDrawContext& dl = gui.drawList;
    const Style& st = gui.style;
    const bool hasFont = gui.font && gui.font->loaded;
    const float mx = gui.input.mouseX, my = gui.input.mouseY;
    // The clip covers the whole display so that the overlay can cross leaf borders; the pop at the
    // end must match it.
    dl.PushClipRectOverride({0.0f, 0.0f, gui.displayWidth, gui.displayHeight});
    // The lookup may return null if the node has gone; the preview is then left out and the label
    // at the pointer is still drawn.
    if (dropPreview && dropTarget) dropTarget = FindNodeById(dropTargetId);
    if (dropPreview && dropTarget) {
        const Rect r = dropTarget->rect;
        const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f;
        dl.FillRect(r, {0.0f, 0.0f, 0.0f, 0.25f});
        Rect area = r;
        // Shows the half the panel would take, although ZoneOf picks a side from the outer
        // quarter. Center keeps the full rectangle.
        switch (dropZone) {
            case DockZone::Left: area = {r.x, r.y, r.w / 2.0f, r.h}; break;
            case DockZone::Right: area = {r.x + r.w / 2.0f, r.y, r.w / 2.0f, r.h}; break;
            case DockZone::Top: area = {r.x, r.y, r.w, r.h / 2.0f}; break;
            case DockZone::Bottom: area = {r.x, r.y + r.h / 2.0f, r.w, r.h / 2.0f}; break;
            case DockZone::Center: break;
        }
        dl.FillRect(area, WithAlpha(st[StyleColor::Accent], 0.28f));
        Outline(dl, {area.x + 1.0f, area.y + 1.0f, area.w - 2.0f, area.h - 2.0f}, st[StyleColor::Accent], 3.0f);
        struct Button {
            DockZone zone;
            float dx, dy;
        };
        constexpr Button kButtons[5] = {{DockZone::Center, 0, 0},
                                        {DockZone::Left, -32, 0},
                                        {DockZone::Right, 32, 0},
                                        {DockZone::Top, 0, -32},
                                        {DockZone::Bottom, 0, 32}};
        // These boxes show the current zone and are not hit-tested. Their centres lie 32 apart and
        // they are 26 wide, which leaves a gap of 6 between neighbours.
        for (const Button& b : kButtons) {
            const Rect box{cx + b.dx - 13.0f, cy + b.dy - 13.0f, 26.0f, 26.0f};
            const bool current = b.zone == dropZone;
            dl.FillRect(box, WithAlpha(st[current ? StyleColor::Accent : StyleColor::PopupBg], current ? 0.95f : 0.85f));
            Outline(dl, box, st[current ? StyleColor::Text : StyleColor::Border], 1.0f);
            // The icon starts as a 14 by 14 square and is halved towards its side: Right becomes 7
            // wide and moves 7 to the right. Center stays a full outline without a fill.
            Rect icon{box.x + 6.0f, box.y + 6.0f, 14.0f, 14.0f};
            if (b.zone == DockZone::Left || b.zone == DockZone::Right) icon.w = 7.0f;
            if (b.zone == DockZone::Right) icon.x += 7.0f;
            if (b.zone == DockZone::Top || b.zone == DockZone::Bottom) icon.h = 7.0f;
            if (b.zone == DockZone::Bottom) icon.y += 7.0f;
            const float alpha = current ? 1.0f : 0.6f;
            if (b.zone != DockZone::Center) dl.FillRect(icon, WithAlpha(st[StyleColor::Text], alpha * 0.35f));
            Outline(dl, icon, WithAlpha(st[StyleColor::Text], alpha), 1.0f);
        }
        if (hasFont) {
            const std::vector<std::string>& tabs = dropTarget->panels;
            const std::string name =
                tabs.empty() ? "this area"
                             : tabs[static_cast<size_t>(std::clamp(dropTarget->activeTab, 0, static_cast<int32_t>(tabs.size()) - 1))];
            static constexpr const char* kCaptions[5] = {"Dock left of ", "Dock right of ", "Dock above ", "Dock below ",
                                                         "Add as a tab of "};
            // The captions are indexed by the zone's number, so their order must follow DockZone.
            const std::string text = kCaptions[static_cast<int>(dropZone)] + name;
            const float tw = gui.font->MeasureText(text, st.fontSize).x;
            // The lowest button ends at cy + 45, so the caption starts 10 below it.
            const Rect box{cx - tw / 2.0f - 10.0f, cy + 55.0f, tw + 20.0f, st.fontSize + 12.0f};
            dl.FillRect(box, {0.0f, 0.0f, 0.0f, 0.75f});
            dl.DrawText(text, {box.x + 10.0f, box.y + 6.0f}, st.fontSize, st[StyleColor::Text]);
        }
    }
    const float lw = (hasFont ? gui.font->MeasureText(draggedPanel, st.smallFontSize).x
                              : st.fontSize * 0.5f * static_cast<float>(draggedPanel.size()));
    const Rect box{mx + 14.0f, my + 12.0f, lw + 16.0f, st.smallFontSize + 10.0f};
    dl.FillRect(box, st[StyleColor::PopupBg]);
    Outline(dl, box, st[StyleColor::Accent], 1.0f);
    if (hasFont) dl.DrawText(draggedPanel, {box.x + 8.0f, box.y + 5.0f}, st.smallFontSize, st[StyleColor::Text]);
    dl.PopClipRect();
}

}  // namespace zorv::ui

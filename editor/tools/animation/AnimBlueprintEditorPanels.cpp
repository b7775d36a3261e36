// The panels of the animation blueprint editor: the state machine canvas, the
// blend tree of the selected state, the properties column and the rules popup.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "editor/tools/CaptionedNumberField.h"
#include "editor/tools/animation/AnimBlueprintEditorScreen.h"
#include "ui/Gui.h"

namespace zorv::editor {

namespace {

using ui::Color;

const Color kCanvasBg{0.06f, 0.07f, 0.10f, 1.0f};
const Color kLink{0.6f, 0.7f, 0.95f, 0.9f};
const Color kEntryBox{0.3f, 0.55f, 0.3f, 1.0f};
const Color kStateBox{0.2f, 0.25f, 0.32f, 1.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kSubText{0.85f, 0.85f, 0.95f, 1.0f};
const Color kRootBar{0.95f, 0.85f, 0.3f, 1.0f};
const Color kWarn{0.95f, 0.6f, 0.3f, 1.0f};

// Alpha is forced to 1 and nothing is clamped; the largest component among the box colours passed
// here is 0.55, which becomes 0.77.
Color Brighter(Color c) { return {c.r * 1.4f, c.g * 1.4f, c.b * 1.4f, 1.0f}; }

// One kind of blend tree node, as shown to the user; its place in kBlendKinds is the value stored
// in a node's type.
struct BlendKind {
    const char* name;
    const char* button;
    float width;
    Color color;
};
// The order is data: the index is compared with node->type and handed to AddBlendNode as the kind.
// Entry 0 has to stay the clip player, because the panels show clip fields for type 0 and a
// parameter with children for types 1 to 4.
constexpr BlendKind kBlendKinds[5] = {
    {"ClipPlayer", "+ ClipPlayer", 110.0f, {0.3f, 0.4f, 0.55f, 1.0f}},
    {"BlendByFloat", "+ BlendByFloat", 120.0f, {0.55f, 0.4f, 0.2f, 1.0f}},
    {"BlendByBool", "+ BlendByBool", 120.0f, {0.55f, 0.3f, 0.3f, 1.0f}},
    {"Additive", "+ Additive", 90.0f, {0.3f, 0.5f, 0.3f, 1.0f}},
    {"Layered", "+ Layered", 90.0f, {0.45f, 0.4f, 0.55f, 1.0f}},
};
// A type outside the table gives "?", so a node of an unknown kind can still be drawn and
// selected.
const char* KindName(uint8_t type) { return type < 5 ? kBlendKinds[type].name : "?"; }

const char* kParamTypes[3] = {"Float", "Bool", "Int"};
// An unknown type is captioned "Float", but DrawProperties compares the raw value and shows no
// default field for it until the type button brings it back into 0 to 2.
const char* ParamTypeName(uint8_t type) { return type < 3 ? kParamTypes[type] : "Float"; }

// The index is the rule's op. The rules popup picks the operand from it: 0 and 1 compare the
// float, 2 and 3 the integer, 4 and 5 take no value.
const char* kOps[6] = {">", "<", "==", "!=", "is true", "is false"};
const char* OpText(uint8_t op) { return op < 6 ? kOps[op] : "?"; }

// All four edges count as inside.
bool Inside(float px, float py, float x, float y, float w, float h) {
    return px >= x && px <= x + w && py >= y && py <= y + h;
}

// A text field over `value`; an edit stores the field's text, cut to capacity - 1.
bool EditText(ui::Gui& gui, const std::string& label, std::string& value, size_t capacity) {
    // Zero-filled, so the copied text is terminated whatever its length. The capacity is held to
    // this buffer's size and has to be at least 1, since one byte is kept for the terminator. A
    // longer value is shown cut, yet stays whole in the document until the user edits the field.
    char buffer[AnimBlueprintEditorScreen::kClipCapacity] = {};
    capacity = std::min(capacity, sizeof(buffer));
    std::memcpy(buffer, value.data(), std::min(value.size(), capacity - 1));
    if (!gui.InputText(label, buffer, static_cast<uint32_t>(capacity))) return false;
    value.assign(buffer, strnlen(buffer, capacity));
    return true;
}

// Gives each row's widgets their own label: Id("X##pd", 2) is "X##pd2". Without the index, equal
// buttons in different rows would share one label.
std::string Id(const char* text, size_t index) {
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "%s%zu", text, index);
    return buffer;
}

// Returns the first state of that name, or null. The pointer leads into the states vector, so it
// must not be kept across a call that may add or remove states.
anim::AnimBlueprintState* MutableState(anim::AnimBlueprint& bp, const std::string& name) {
    for (anim::AnimBlueprintState& s : bp.states)
        if (s.name == name) return &s;
    return nullptr;
}

// Like MutableState, the result is a pointer into a vector and holds only until btNodes changes.
anim::AnimBTNode* MutableNode(anim::AnimBlueprint& bp, uint32_t id) {
    for (anim::AnimBTNode& n : bp.btNodes)
        if (n.id == id) return &n;
    return nullptr;
}

}  // namespace

// Draws first and handles the mouse afterwards, so a drag or a new link shows on the next frame.
// Presses count only over the canvas, while drags and releases are followed wherever the pointer
// goes.
void AnimBlueprintEditorScreen::DrawStateMachine(ui::Gui& gui, float x, float y, float w, float h) {
    gui.Begin("##PosekitSM", {x, y, w, h}, 1 | 2);
    gui.Text("State Machine");
    gui.Separator();
    gui.drawList.FillRect({x, y + 24.0f, w, h - 24.0f}, kCanvasBg);
    if (!m_document.Blueprint()) {
        gui.End();
        return;
    }
    // StateAt rebuilds the box positions from this saved corner, so it must be stored before any
    // hit test below.
    m_smX = x;
    m_smY = y;
    // Screen position of the canvas origin: the panel corner, 28 pixels down past the heading,
    // plus the pan. StateAt uses the same sum, and the two must change together.
    const float ox = x + m_smPan.x, oy = y + 28.0f + m_smPan.y;
    anim::AnimBlueprint& bp = *m_document.Blueprint();
    // Lines first, so the boxes cover their ends.
    for (const anim::AnimBlueprintState& s : bp.states) {
        const AnimStatePos from = StatePosition(s.name);
        for (const anim::AnimBlueprintTransition& t : s.transitions) {
            // A transition whose target names no state gets no line, though it still counts in the
            // box caption and keeps its row in the properties column.
            if (!bp.FindState(t.target)) continue;
            const AnimStatePos to = StatePosition(t.target);
            // Half of the 140 by 50 box, so links run from centre to centre.
            const float ax = ox + from.x + 70.0f, ay = oy + from.y + 25.0f;
            const float bx = ox + to.x + 70.0f, by = oy + to.y + 25.0f;
            gui.drawList.DrawLine({ax, ay}, {bx, by}, kLink, 2.0f);
            // The direction is scaled to length 1 to place an arrowhead at the link's midpoint. A
            // link from (0, 0) to (200, 0) has its tip at (108, 0) and its two back corners at
            // (96, 6) and (96, -6).
            float dx = bx - ax, dy = by - ay;
            const float length = std::sqrt(dx * dx + dy * dy);
            // Two boxes at the same spot give a length near zero; skipping the division avoids
            // dividing by it, and the arrowhead shrinks to almost a point.
            if (length > 0.01f) {
                dx /= length;
                dy /= length;
            }
            const float mx = (ax + bx) * 0.5f, my = (ay + by) * 0.5f;
            const ui::Vec2 tip{mx + 8.0f * dx, my + 8.0f * dy};
            const float baseX = mx - 4.0f * dx, baseY = my - 4.0f * dy;
            const float nx = -dy, ny = dx;
            gui.drawList.DrawLine(tip, {baseX + 6.0f * nx, baseY + 6.0f * ny}, kLink, 2.0f);
            gui.drawList.DrawLine(tip, {baseX - 6.0f * nx, baseY - 6.0f * ny}, kLink, 2.0f);
        }
    }
    for (const anim::AnimBlueprintState& s : bp.states) {
        const AnimStatePos p = StatePosition(s.name);
        const float px = ox + p.x, py = oy + p.y;
        // Entry and selection are shown independently: the entry state has its own colour, and
        // selection brightens whichever colour applies.
        Color box = s.name == bp.entryState ? kEntryBox : kStateBox;
        if (s.name == m_selectedState) box = Brighter(box);
        gui.drawList.FillRoundedRect({px, py, 140.0f, 50.0f}, box, 6.0f);
        gui.drawList.DrawText(s.name, {px + 8.0f, py + 6.0f}, 14.0f, kWhite);
        char count[80];
        std::snprintf(count, sizeof(count), "%u transitions", static_cast<unsigned>(s.transitions.size()));
        gui.drawList.DrawText(count, {px + 8.0f, py + 26.0f}, 12.0f, kSubText);
    }

    const ui::GuiInput& in = gui.input;
    // A popup over the canvas takes its own clicks.
    const bool hovered = Inside(in.mouseX, in.mouseY, x, y, w, h) && !gui.IsMouseOverPopup(in.mouseX, in.mouseY);
    // A press decides what the drag will be: on empty canvas it clears the selection, with Shift
    // on a state it starts a link and leaves the selection alone, and otherwise it selects the
    // state and starts moving it.
    if (hovered && in.mousePressed[0]) {
        const std::string hit = StateAt(in.mouseX, in.mouseY);
        if (hit.empty()) {
            m_selectedState.clear();
        } else if (in.shift) {
            m_linking = true;
            m_linkSource = hit;
        } else {
            m_selectedState = hit;
            m_movingState = true;
            m_movedState = hit;
        }
    }
    if (in.mouseDown[0] && m_movingState) {
        // A reference into the stored positions, so adding the mouse movement moves the box
        // itself. The state is found by the name taken at the press.
        AnimStatePos& p = StatePosition(m_movedState);
        p.x += in.mouseDeltaX;
        p.y += in.mouseDeltaY;
        MarkDirty();
    }
    // Not tied to hovering, so letting go outside the canvas still ends the drag instead of
    // leaving the box stuck to the pointer.
    if (in.mouseReleased[0]) {
        if (m_linking) {
            const std::string hit = StateAt(in.mouseX, in.mouseY);
            // A link is made only when the release lands on a state other than the source, and the
            // source is looked up again because only its name was kept since the press.
            if (!hit.empty() && hit != m_linkSource && bp.FindState(m_linkSource)) (void)LinkStates(m_linkSource, hit);
            m_linking = false;
        }
        m_movingState = false;
    }
    // The right button selects without starting a move, and on empty canvas it keeps the
    // selection, unlike the left button.
    if (hovered && in.mousePressed[1]) {
        const std::string hit = StateAt(in.mouseX, in.mouseY);
        if (!hit.empty()) m_selectedState = hit;
    }
    // Panning has to begin over the canvas but then continues outside it until the middle button
    // is released.
    if (hovered && in.mousePressed[2]) m_smPanning = true;
    if (m_smPanning && in.mouseDown[2]) {
        m_smPan.x += in.mouseDeltaX;
        m_smPan.y += in.mouseDeltaY;
    }
    if (in.mouseReleased[2]) m_smPanning = false;

    // The hint's parts, as many to a line as the canvas holds, its last line where one line stood at scale 1.
    static constexpr const char* kHints[] = {"Click: select", "LMB drag: move", "Shift+LMB drag from\xE2\x86\x92to: add transition",
                                             "MMB drag: pan"};
    const float room = w - 2.0f * gui.style.windowPaddingX;
    std::vector<std::string> hints;
    for (const char* part : kHints) {
        // The empty check comes first because hints.back() needs an element; the first part
        // therefore starts a line even where the canvas is too narrow for it.
        if (!hints.empty() && gui.CalcTextSize(hints.back() + "  |  " + part, gui.style.fontSize).x <= room)
            hints.back() += std::string("  |  ") + part;
        else
            hints.emplace_back(part);
    }
    const float step = gui.CalcTextSize("Ag", gui.style.fontSize).y + gui.style.itemSpacingY;
    // The block grows upwards: with three lines, the first starts two steps above the place a
    // single line would take, so the last line keeps its place.
    gui.SetCursorY(h - 22.0f * gui.uiScale * gui.dpiScale - static_cast<float>(hints.size() - 1) * step);
    for (const std::string& hint : hints) gui.TextDisabled(hint);
    gui.End();
}

// Shows the selected state's blend nodes as a wrapping grid in listing order. The add buttons act
// before the tree is listed, and a click on a box sets the node that the properties column edits.
void AnimBlueprintEditorScreen::DrawBlendTree(ui::Gui& gui, float x, float y, float w, float h) {
    gui.Begin("##PosekitBT", {x, y, w, h}, 1 | 2);
    char title[160];
    std::snprintf(title, sizeof(title), "Blend Tree \xE2\x80\x94 state: %s",
                  m_selectedState.empty() ? "(none selected)" : m_selectedState.c_str());
    // The title is cut short of the add buttons, however large the UI scale makes it.
    gui.Text(gui.TruncateWithEllipsis(title, 360.0f - gui.style.windowPaddingX - gui.style.sameLineSpacing, gui.style.fontSize));
    gui.SameLineAt(360.0f);
    // Also covers a selected name that no state bears; only the title is drawn then, and the state
    // lookup below can rely on a result.
    if (m_selectedState.empty() || !m_document.Blueprint() || !m_document.Blueprint()->FindState(m_selectedState)) {
        gui.End();
        return;
    }
    // The add buttons as wide as their captions, as many to a line as the window holds, the first beside the title.
    const float right = x + w - gui.style.windowPaddingX;
    // Tracks in screen coordinates where the current line of buttons ends, starting from the
    // column where the first one is placed.
    float lineEnd = x + 360.0f;
    for (uint8_t kind = 0; kind < 5; ++kind) {
        const float width = HeaderButtonWidth(gui, kBlendKinds[kind].button, kBlendKinds[kind].width);
        if (kind == 0) {
            lineEnd += width;
        } else if (lineEnd + gui.style.sameLineSpacing + width <= right) {
            gui.SameLine();
            lineEnd += gui.style.sameLineSpacing + width;
        } else {
            // Without SameLine the button falls to a new line, so the count restarts from the
            // cursor's position there.
            lineEnd = gui.GetCursorScreenPos().x + width;
        }
        if (HeaderButton(gui, kBlendKinds[kind].button, kBlendKinds[kind].width, 20.0f)) (void)AddBlendNode(kind);
    }
    gui.Separator();
    // The tree starts 60 pixels down at the least, and lower when the add buttons have wrapped
    // onto more lines.
    const float treeTop = std::max(y + 60.0f, gui.GetCursorScreenPos().y + 4.0f);
    // Fetched after the add buttons, so the root read here already reflects a node added by a
    // click this frame.
    const anim::AnimBlueprintState* state = m_document.Blueprint()->FindState(m_selectedState);
    const AnimBlendListing listing = ListBlendTree(state->rootBT);
    ReportCycle(listing);

    const ui::GuiInput& in = gui.input;
    const float u0 = x + 12.0f + m_btPan.x;
    // Boxes are 160 by 56 on a step of 172 by 72. With x at 0, w at 600 and no pan, they start at
    // 12, 184 and 356; a fourth at 528 would end at 688, past the limit of 588, so it opens the
    // next row.
    float u = u0, v = treeTop + m_btPan.y;
    for (const uint32_t id : listing.ids) {
        const anim::AnimBTNode* node = m_document.Blueprint()->FindBTNode(id);
        // An id without a node is passed over and leaves no gap in the grid.
        if (!node) continue;
        Color box = node->type < 5 ? kBlendKinds[node->type].color : Color{0.3f, 0.3f, 0.3f, 1.0f};
        if (id == m_selectedBlendNode) box = Brighter(box);
        gui.drawList.FillRoundedRect({u, v, 160.0f, 56.0f}, box, 6.0f);
        // The root is marked by a bar above its box, reaching 4 pixels past each side.
        if (id == state->rootBT) gui.drawList.DrawLine({u - 4.0f, v - 4.0f}, {u + 164.0f, v - 4.0f}, kRootBar, 2.0f);
        char line[160];
        std::snprintf(line, sizeof(line), "%s [%u]", KindName(node->type), id);
        gui.drawList.DrawText(line, {u + 8.0f, v + 6.0f}, 14.0f, kWhite);
        if (node->type == 0) {
            std::snprintf(line, sizeof(line), "%s", node->clipPath.c_str());
        } else if (node->type < 5) {
            std::snprintf(line, sizeof(line), "param=%s, %u children", node->blendParam.c_str(),
                          static_cast<unsigned>(node->children.size()));
        } else {
            // Unknown kinds get an empty second line; without this the buffer would still hold the
            // heading text.
            line[0] = '\0';
        }
        gui.drawList.DrawText(line, {u + 8.0f, v + 28.0f}, 12.0f, kSubText);
        if (in.mousePressed[0] && Inside(in.mouseX, in.mouseY, u, v, 160.0f, 56.0f) &&
            !gui.IsMouseOverPopup(in.mouseX, in.mouseY))
            m_selectedBlendNode = id;
        u += 172.0f;
        if (u + 160.0f > x + w - 12.0f) {
            u = u0;
            v += 72.0f;
        }
    }
    // Node id 0 means "none", here as in the selection. A cycle is reported ahead of a cut
    // listing, because both notes use the same spot.
    if (listing.cycleNode != 0) {
        char note[160];
        std::snprintf(note, sizeof(note), "Cycle: node %u names node %u again (not listed twice)", listing.cycleNode,
                      listing.cycleChild);
        gui.drawList.DrawText(note, {x + 12.0f, y + h - 20.0f}, 12.0f, kWarn);
    } else if (listing.truncated) {
        gui.drawList.DrawText("Listing stopped: too many nodes", {x + 12.0f, y + h - 20.0f}, 12.0f, kWarn);
    }

    if (Inside(in.mouseX, in.mouseY, x, y, w, h) && in.mousePressed[2]) m_btPanning = true;
    if (m_btPanning && in.mouseDown[2]) {
        m_btPan.x += in.mouseDeltaX;
        m_btPan.y += in.mouseDeltaY;
    }
    if (in.mouseReleased[2]) m_btPanning = false;
    gui.End();
}

// Plain values are edited in place and followed by MarkDirty. Changes that involve the selection
// or a list owned by the document go through the screen's methods, which mark it themselves.
void AnimBlueprintEditorScreen::DrawProperties(ui::Gui& gui, float x, float y, float w, float h) {
    gui.Begin("##PosekitProps", {x, y, w, h}, 1 | 2);
    gui.Text("Properties");
    gui.Separator();
    if (!m_document.Blueprint()) {
        gui.End();
        return;
    }
    anim::AnimBlueprint& bp = *m_document.Blueprint();
    gui.Text("Parameters");
    gui.SameLine();
    if (gui.Button("+##addparam")) AddParam();
    for (size_t i = 0; i < bp.params.size(); ++i) {
        anim::AnimBlueprintParam& p = bp.params[i];
        gui.SetNextItemWidth(150.0f);
        // Changes the parameter's own name only; rules and blend nodes hold parameter names as
        // their own text, edited in their own fields.
        if (EditText(gui, Id("##pn", i), p.name, kNameCapacity)) MarkDirty();
        gui.SameLine();
        if (gui.Button(std::string(ParamTypeName(p.type)) + Id("##pt", i))) {
            // Steps Float, Bool, Int and round again. Each type has its own default, so a value
            // set earlier is still there when its type returns.
            p.type = static_cast<uint8_t>((p.type + 1) % 3);
            MarkDirty();
        }
        gui.SameLine();
        if (gui.Button(Id("X##pd", i))) {
            (void)RemoveParam(i);
            // After a removal, p may refer to an element that has moved or gone, so the loop stops
            // and the remaining rows return on the next frame.
            break;
        }
        gui.Indent();
        if (p.type == 0) {
            if (gui.DragFloat(Id("default##pf", i), &p.fdef, 0.1f)) MarkDirty();
        } else if (p.type == 1) {
            if (gui.Checkbox(Id("default##pb", i), &p.bdef)) MarkDirty();
        } else if (p.type == 2) {
            if (gui.DragInt(Id("default##pi", i), &p.idef, 1.0f)) MarkDirty();
        }
        gui.Unindent();
    }

    gui.Separator();
    gui.Text("Selected State");
    if (m_selectedState.empty()) {
        gui.TextDisabled("(none)");
    } else {
        anim::AnimBlueprintState* s = MutableState(bp, m_selectedState);
        if (!s) {
            gui.End();
            return;
        }
        // The field edits a copy, because the name is also the key of the selection;
        // RenameSelectedState lets the document decide the final name and then updates both.
        std::string name = s->name;
        if (EditText(gui, "Name", name, kNameCapacity)) RenameSelectedState(name);
        // Looked up again under the name now selected, since the rename may have changed it; the
        // loop below checks the result for null.
        s = MutableState(bp, m_selectedState);
        if (HeaderButton(gui, "Set as entry", 110.0f)) SetSelectedAsEntry();
        gui.Text("Transitions:");
        for (size_t i = 0; s && i < s->transitions.size(); ++i) {
            const anim::AnimBlueprintTransition& t = s->transitions[i];
            char row[160];
            std::snprintf(row, sizeof(row), "\xE2\x86\x92 %s  (%u rules, %.2fs)", t.target.c_str(),
                          static_cast<unsigned>(t.rules.size()), static_cast<double>(t.crossfade));
            // The row keeps its buttons beside it where the column holds them, else under it.
            const std::string edit = Id("Edit##te", i), remove = Id("X##td", i);
            // Width of both buttons: two captions, padding on each side of each, and the two gaps
            // that separate text, Edit and X.
            const float buttons = gui.CalcTextSize("Edit", gui.style.fontSize).x + gui.CalcTextSize("X", gui.style.fontSize).x +
                                  4.0f * gui.style.framePaddingX + 2.0f * gui.style.sameLineSpacing;
            if (gui.CalcTextSize(row, gui.style.fontSize).x + buttons <= gui.GetAvailableRegion().x) {
                gui.Text(row);
                gui.SameLine();
            } else {
                gui.TextWrapped(row);
            }
            // Its first rule's parameter takes what is typed next.
            if (gui.Button(edit) && OpenRules(i) && !t.rules.empty()) gui.OpenForTyping();
            gui.SameLine();
            if (gui.Button(remove)) {
                (void)RemoveTransition(i);
                // Both t and the loop's count belong to the list just changed, so no further row
                // is drawn this frame.
                break;
            }
        }
    }

    gui.Separator();
    gui.Text("Selected BT Node");
    if (m_selectedBlendNode == 0) {
        // An id that no longer matches a node leaves the section empty below its heading.
        gui.TextDisabled("(none)");
    } else if (anim::AnimBTNode* n = MutableNode(bp, m_selectedBlendNode)) {
        char line[200];
        std::snprintf(line, sizeof(line), "Type: %s   ID: %u", KindName(n->type), n->id);
        gui.Text(line);
        if (n->type == 0) {
            if (EditText(gui, "Clip Path", n->clipPath, kClipCapacity)) MarkDirty();
            if (gui.DragFloat("Speed", &n->clipSpeed, 0.05f)) MarkDirty();
            if (gui.Checkbox("Looping", &n->clipLooping)) MarkDirty();
        } else if (n->type < 5) {
            if (EditText(gui, "Param", n->blendParam, kNameCapacity)) MarkDirty();
            gui.Text("Children (id  threshold):");
            for (size_t i = 0; i < n->children.size(); ++i) {
                anim::AnimBTChild& c = n->children[i];
                // The drag field works on a signed integer, so the unsigned id passes through a
                // copy and is written back only on a change.
                int32_t childId = static_cast<int32_t>(c.id);
                gui.SetNextItemWidth(90.0f);
                if (gui.DragInt(Id("id##cid", i), &childId, 1.0f)) {
                    c.id = static_cast<uint32_t>(childId);
                    MarkDirty();
                }
                gui.SameLine();
                gui.SetNextItemWidth(90.0f);
                if (gui.DragFloat(Id("t##th", i), &c.t, 0.05f)) MarkDirty();
                gui.SameLine();
                if (gui.Button(Id("X##cx", i))) {
                    // The erase ends the loop because c no longer refers to the same child.
                    n->children.erase(n->children.begin() + static_cast<std::ptrdiff_t>(i));
                    MarkDirty();
                    break;
                }
            }
            if (gui.Button("+ child")) {
                // A new child starts with id 0, which stands for no node, until the user sets one.
                n->children.push_back({0, 0.0f});
                MarkDirty();
            }
        }
    }
    gui.End();
}

// Draw calls this each frame while m_rulesPopupOpen is set. m_rulesPopupShown records that the
// popup has really appeared, which separates "not open yet" from "dismissed".
void AnimBlueprintEditorScreen::DrawRulesPopup(ui::Gui& gui) {
    gui.OpenPopup("##PosekitRules");
    gui.SetNextPopupSize({380.0f * gui.uiScale * gui.dpiScale, 280.0f * gui.uiScale * gui.dpiScale});
    if (!gui.BeginPopup("##PosekitRules")) {
        // A popup opens on the frame after it is asked for; gone after it showed, it was dismissed.
        if (m_rulesPopupShown) {
            m_rulesPopupOpen = false;
            m_rulesPopupShown = false;
        }
        return;
    }
    m_rulesPopupShown = true;
    // The transition is found anew each frame from a state name and an index, since a stored
    // pointer could dangle after an edit. If nothing is found, the popup closes itself.
    anim::AnimBlueprintTransition* t = RulesTarget();
    if (!t) {
        m_rulesPopupOpen = false;
        m_rulesPopupShown = false;
        gui.CloseCurrentPopup();
        gui.EndPopup();
        return;
    }
    char title[160];
    std::snprintf(title, sizeof(title), "%s -> %s", m_rulesState.c_str(), t->target.c_str());
    gui.Text(title);
    gui.Separator();
    if (gui.DragFloat("Crossfade (s)", &t->crossfade, 0.05f)) MarkDirty();
    gui.Text("Rules (ANDed):");
    for (size_t i = 0; i < t->rules.size(); ++i) {
        anim::AnimTransitionRule& r = t->rules[i];
        // Captions before the fields: a field's own label shares its width and would be cut.
        gui.Text("param");
        gui.SameLine();
        gui.SetNextItemWidth(110.0f);
        if (EditText(gui, Id("##rp", i), r.param, kNameCapacity)) MarkDirty();
        gui.SameLine();
        if (gui.Button(std::string(OpText(r.op)) + Id("##ro", i))) {
            // Steps through the six operators, with 5 going back to 0. The float and integer
            // operands are separate fields, so changing the operator loses neither.
            r.op = static_cast<uint8_t>((r.op + 1) % 6);
            MarkDirty();
        }
        gui.SameLine();
        if (r.op < 4) {
            gui.Text("v");
            gui.SameLine();
        }
        if (r.op == 0 || r.op == 1) {
            if (CaptionedNumberField(gui, Id("##rv", i), &r.fv, 0.05f, 46.0f)) MarkDirty();
        } else if (r.op == 2 || r.op == 3) {
            // Wide enough that the field's share of the row holds the number.
            char shown[24];
            std::snprintf(shown, sizeof(shown), "%d", r.iv);
            // The field proper gets 0.65 of the item width, so the needed width is divided by
            // that. Text 60 wide with padding 4 needs 70, giving about 108; text 20 wide would
            // need only 46 and gets the minimum of 70.
            gui.SetNextItemWidth(std::max(70.0f, (gui.CalcTextSize(shown, gui.style.fontSize).x + 2.0f * gui.style.framePaddingX + 2.0f) / 0.65f));
            if (gui.DragInt(Id("##rv", i), &r.iv, 1.0f)) MarkDirty();
        } else {
            gui.TextDisabled("(no value)");
        }
        gui.SameLine();
        if (gui.Button(Id("X##rx", i))) {
            // The reference r is invalid after the erase, so the loop ends here.
            t->rules.erase(t->rules.begin() + static_cast<std::ptrdiff_t>(i));
            MarkDirty();
            break;
        }
    }
    if (gui.Button("+ rule")) {
        t->rules.push_back({});
        MarkDirty();
    }
    gui.Separator();
    if (HeaderButton(gui, "Done", 80.0f, 24.0f)) {
        // Both flags are cleared together. Were m_rulesPopupShown left set, the next opening would
        // be taken for a dismissal on its first frame, before the popup could appear.
        m_rulesPopupOpen = false;
        m_rulesPopupShown = false;
        gui.CloseCurrentPopup();
    }
    gui.EndPopup();
}

}  // namespace zorv::editor

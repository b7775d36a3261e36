/*
 * Draws a widget document as a header, a hierarchy, a canvas and a property panel, and turns input
 * on them into edits. Draw runs the header first, since its buttons can close the screen or change
 * the document, then the three panels and last the add-child popup. Widgets are addressed by paths
 * of child indices from the root, with an empty path for the root, and m_selection is resolved
 * anew through FindWidget in each panel because edits can destroy or shift widgets. DrawCanvas
 * must store m_canvas before widgets are drawn, as DrawWidget maps design units to the screen with
 * it. Edits to the widgets end in MarkDirty.
 */
#include "editor/tools/ui/WidgetDesignerScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include <nlohmann/json.hpp>

#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "ui/Gui.h"
#include "ui/TextElide.h"

namespace zorv::editor {

using ui::Color;
using ui::Rect;
using ui::Vec2;
using ui::WidgetDesc;

namespace {

// Bounds every table indexed by kind. A new kind needs a palette name and a colour, plus its cases
// in DrawWidget, DrawProperties and BindableProperty.
constexpr uint8_t kKindCount = 10;
// The index is the kind number kept in WidgetDesc::kind, so the order is fixed. A missing entry
// would be a null pointer, which PaletteMatches would turn into a string_view.
constexpr const char* kPaletteNames[kKindCount] = {"Panel", "Box",    "Grid",     "Text",   "Progress Bar",
                                                   "Image", "Button", "Checkbox", "Slider", "Text Input"};
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kSelectionColor{1.0f, 0.85f, 0.3f, 1.0f};
constexpr float kHierarchyWidth = 240.0f;
constexpr float kPropertiesWidth = 280.0f;

void Outline(ui::UIDrawContext& draw, const Rect& r, const Color& color, float width) {
    draw.DrawLine({r.x, r.y}, {r.x + r.w, r.y}, color, width);
    draw.DrawLine({r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, color, width);
    draw.DrawLine({r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}, color, width);
    draw.DrawLine({r.x, r.y + r.h}, {r.x, r.y}, color, width);
}

// One infinite or NaN side is enough to refuse the whole rectangle.
bool Finite(const Rect& r) { return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.w) && std::isfinite(r.h); }

// A hostile design size (zero, negative, not a number, enormous) must not make the fit divide by zero.
float SaneDesignSize(float v) { return std::isfinite(v) && v >= 1.0f ? std::min(v, 1.0e6f) : 1.0f; }

// Copies `text` into a zero-terminated buffer, cut to its size less one.
template <size_t N>
void Fill(char (&buffer)[N], const std::string& text) {
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// `value` is written only when InputText reports an edit, so merely showing a text longer than 255
// characters does not cut it.
bool EditText(ui::Gui& gui, const char* label, std::string& value) {
    char buffer[256];
    Fill(buffer, value);
    if (!gui.InputText(label, buffer, sizeof(buffer))) return false;
    value = buffer;
    return true;
}

// As EditText, but with the buffer size as the limit on the text: N of 64 admits 63 characters.
template <size_t N>
bool EditTextSized(ui::Gui& gui, const char* label, std::string& value) {
    char buffer[N];
    Fill(buffer, value);
    if (!gui.InputText(label, buffer, N)) return false;
    value = buffer;
    return true;
}

}  // namespace

WidgetDesignerScreen::~WidgetDesignerScreen() = default;

nlohmann::json WidgetDesignerScreen::Serialize() const { return m_document.ToJson(); }

// The view is reset only after a successful read, because the old selection path would point at
// some unrelated widget of the new document.
bool WidgetDesignerScreen::Deserialize(const nlohmann::json& document, std::string& why) {
    if (!m_document.Read(document, why)) return false;
    ResetView();
    return true;
}

void WidgetDesignerScreen::NewDocument() {
    m_document.New();
    ResetView();
}

// An empty path is the root, so a fresh view starts with the root selected and no drag under way.
void WidgetDesignerScreen::ResetView() {
    m_selection.clear();
    m_resizing = false;
}

// Returns false with selection and dirty state untouched when the document refuses. Any reference
// to the removed widget is dead afterwards, so callers walking the tree have to stop.
bool WidgetDesignerScreen::RemoveWidget(const WidgetPath& path) {
    if (!m_document.RemoveWidget(path)) return false;
    // Falls back to the root, as later siblings move down one place: after child 1 is removed, the
    // former child 2 answers to path 1, and a kept selection could name the wrong widget.
    m_selection.clear();
    // The drag held the removed widget, or one whose path just shifted.
    m_resizing = false;
    MarkDirty();
    return true;
}

// Returns null when the kind is unknown or the document adds nothing, and marks the document dirty
// only for a real addition. The kind is checked first because it indexes kPaletteNames.
WidgetDesc* WidgetDesignerScreen::AddChild(const WidgetPath& target, uint8_t kind) {
    if (kind >= kKindCount) return nullptr;
    WidgetDesc* child = m_document.AddChild(target, kind, kPaletteNames[kind]);
    if (child) MarkDirty();
    return child;
}

// Only notes the request; DrawAddChildPopup acts on it. m_addChildAsked means the popup still has
// to be opened, m_addChildPending that it is wanted at all. The target is copied because
// DrawHierarchyNode keeps changing its path while it walks.
void WidgetDesignerScreen::RequestAddChild(const WidgetPath& target) {
    m_addChildPending = true;
    m_addChildAsked = true;
    m_addChildTarget = target;
}

void WidgetDesignerScreen::SetPaletteFilter(std::string_view text) {
    // Zeroing the whole array ends the text wherever the copy stops, and the copy leaves out the
    // last byte, so the buffer stays zero-terminated for InputTextWithHint.
    m_paletteFilter.fill('\0');
    std::memcpy(m_paletteFilter.data(), text.data(), std::min(text.size(), m_paletteFilter.size() - 1));
}

const char* WidgetDesignerScreen::PaletteName(uint8_t kind) { return kind < kKindCount ? kPaletteNames[kind] : "?"; }

// Lists kinds in palette order whose name contains the filter, or all of them for an empty one.
// Case counts: "box" finds Checkbox, while "Box" finds only Box.
std::vector<uint8_t> WidgetDesignerScreen::PaletteMatches(std::string_view filter) {
    std::vector<uint8_t> kinds;
    for (uint8_t kind = 0; kind < kKindCount; ++kind) {
        if (filter.empty() || std::string_view(kPaletteNames[kind]).find(filter) != std::string_view::npos) kinds.push_back(kind);
    }
    return kinds;
}

// Gives the one property a kind can bind, which is also the key in WidgetDesc::bindings, or an
// empty view for none. The views point at string literals, so they may be kept.
std::string_view WidgetDesignerScreen::BindableProperty(uint8_t kind) {
    switch (kind) {
        case 3:
        case 9: return "text";
        case 4:
        case 8: return "value";
        case 7: return "checked";
        default: return {};
    }
}

Color WidgetDesignerScreen::KindColor(uint8_t kind) {
    static constexpr float kColors[kKindCount][3] = {
        {0.18f, 0.2f, 0.28f}, {0.25f, 0.28f, 0.35f}, {0.3f, 0.28f, 0.35f}, {0.85f, 0.85f, 0.95f}, {0.2f, 0.55f, 0.3f},
        {0.55f, 0.4f, 0.7f},  {0.3f, 0.4f, 0.55f},   {0.45f, 0.45f, 0.55f}, {0.55f, 0.45f, 0.3f}, {0.45f, 0.5f, 0.45f}};
    if (kind >= kKindCount) return {0.3f, 0.3f, 0.3f, 0.85f};
    return {kColors[kind][0], kColors[kind][1], kColors[kind][2], 0.85f};
}

// ---- Frame ----------------------------------------------------------------

void WidgetDesignerScreen::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    // The panels get a blank document to show when the screen is open without one.
    if (!Document()) NewDocument();
    // The windows span the display: the root window's padding would leave the level showing at the edges.
    const float W = gui.displayWidth, H = gui.displayHeight;
    const float header = HeaderStripHeight(gui), below = std::max(H - header, 1.0f);
    gui.Begin("##WidgetHdr", {0.0f, 0.0f, W, header}, 1 | 2 | ui::Gui::kWindowKeepsWordsWhole);
    DrawHeader(gui);
    gui.End();
    // "Close" or a failed "Open..." may have ended the screen or left no document.
    if (!IsOpen() || !Document()) return;
    DrawHierarchy(gui, {0.0f, header, kHierarchyWidth, below});
    DrawCanvas(gui, {kHierarchyWidth, header, std::max(W - kHierarchyWidth - kPropertiesWidth, 1.0f), below});
    DrawProperties(gui, {W - kPropertiesWidth, header, kPropertiesWidth, below});
    // Drawn after the hierarchy, whose "+" button may have made the request in this same frame.
    if (m_addChildPending) DrawAddChildPopup(gui);
}

void WidgetDesignerScreen::DrawHeader(ui::Gui& gui) {
    // The buttons stand after the title and end by the right edge: where the path leaves them no room there, it
    // gives up its middle to them.
    const float fitX = HeaderButtonsX(gui, gui.displayWidth, gui.displayWidth, 0.0f,
                                      {{"Save", 60.0f}, {"Save As...", 88.0f}, {"Open...", 72.0f}, {"Close", 60.0f}});
    // The title may reach up to where the buttons must start at the latest, less the window
    // padding and the gap between items.
    DrawHeaderTitle(gui, "Widget Designer", fitX - gui.style.windowPaddingX - gui.style.sameLineSpacing);
    // Buttons start at 360 scaled units, or earlier at fitX when they would otherwise run past the
    // right edge: with both scales at 1 and fitX at 300, they start at 300.
    gui.SameLineAtOrAfter(std::min(360.0f * gui.uiScale * gui.dpiScale, fitX));
    DrawFileButtons(gui);
    gui.SameLine();
    // Unsaved changes get the editor's Save / Don't Save / Cancel question first.
    if (HeaderButton(gui, "Close", 60.0f)) (void)RequestClose();
}

// ---- Canvas ---------------------------------------------------------------

CanvasTransform WidgetDesignerScreen::FitCanvas(const Rect& rect, float dw, float dh) {
    dw = SaneDesignSize(dw);
    dh = SaneDesignSize(dh);
    // Leaves 8 at the left, right and bottom and 24 at the top. A 1920x1080 design in a 1400x1040
    // rectangle gets min(1384/1920, 1008/1080), about 0.72. The 0.05 floor also covers a rectangle
    // smaller than the margins, where the quotient is negative.
    const float scale = std::max(0.05f, std::min((rect.w - 16.0f) / dw, (rect.h - 32.0f) / dh));
    CanvasTransform t;
    t.scaleX = t.scaleY = scale;
    // Centres the design in the room left. In the example above the width fills its 1384 exactly,
    // and the height of 778.5 leaves 229.5, half of it above the design.
    t.originX = rect.x + 8.0f + (rect.w - 16.0f - dw * scale) / 2.0f;
    t.originY = rect.y + 24.0f + (rect.h - 32.0f - dh * scale) / 2.0f;
    return t;
}

// Finds the topmost widget under a point given in design units. Children go before their parent
// and the last child first, the reverse of DrawWidgetTree's painting order. `position` is the
// widget's own corner, already summed over its ancestors. On a hit `path` leads to the widget; on
// a miss it is back to what the caller passed.
bool WidgetDesignerScreen::HitTest(const WidgetDesc& widget, Vec2 position, Vec2 point, WidgetPath& path) {
    for (size_t i = widget.children.size(); i-- > 0;) {
        const WidgetDesc* child = widget.children[i].get();
        if (!child) continue;
        path.push_back(static_cast<uint32_t>(i));
        if (HitTest(*child, {position.x + child->bounds[0], position.y + child->bounds[1]}, point, path)) return true;
        path.pop_back();
    }
    return point.x >= position.x && point.x <= position.x + widget.bounds[2] && point.y >= position.y &&
           point.y <= position.y + widget.bounds[3];
}

// Child bounds are relative to the parent, so the position is summed on the way down: a child at
// 5,5 in a parent at 10,20 is drawn at 15,25. Parents are painted first, so children lie on top.
void WidgetDesignerScreen::DrawWidgetTree(ui::UIDrawContext& draw, const WidgetDesc& widget, Vec2 position) const {
    DrawWidget(draw, widget, position);
    for (const auto& child : widget.children) {
        if (child) DrawWidgetTree(draw, *child, {position.x + child->bounds[0], position.y + child->bounds[1]});
    }
}

void WidgetDesignerScreen::DrawWidget(ui::UIDrawContext& draw, const WidgetDesc& w, Vec2 position) const {
    if (w.visibility == 2 || w.kind >= kKindCount) return;
    const float s = m_canvas.scaleX;
    const Rect r{position.x * s + m_canvas.originX, position.y * s + m_canvas.originY, w.bounds[2] * s, w.bounds[3] * s};
    // Bounds that overflow or are not numbers stop here instead of reaching the draw list.
    if (!Finite(r)) return;
    switch (w.kind) {
        case 0:
            draw.FillRect(r, w.panelBg);
            if (w.panelBorderThickness > 0.0f) Outline(draw, r, w.panelBorder, std::min(w.panelBorderThickness, 64.0f));
            break;
        case 1:
        case 2: Outline(draw, r, KindColor(w.kind), 1.0f); break;
        // A text widget with no text shows its name, so it can still be seen and found on the
        // canvas.
        case 3: draw.DrawText(w.text.empty() ? w.name : w.text, {r.x, r.y}, w.textFontSize * s, w.textColor); break;
        case 4:
            draw.FillRect(r, w.progressBgColor);
            // The clamp keeps the bar inside its background whatever value the document holds:
            // 0.25 of a 200 wide widget fills 50.
            draw.FillRect({r.x, r.y, r.w * std::clamp(w.progressValue, 0.0f, 1.0f), r.h}, w.progressBarColor);
            break;
        case 5:
            draw.FillRect(r, w.imageTint);
            draw.DrawText("img", {r.x + 4.0f, r.y + 4.0f}, 12.0f * s, kWhite);
            break;
        case 6:
            draw.FillRoundedRect(r, KindColor(w.kind), 4.0f);
            draw.DrawText(w.buttonText, {r.x + 8.0f, r.y + 8.0f}, 14.0f * s, kWhite);
            break;
        case 7:
            // The box is a square with the widget's height as its side; the label starts 6 to the
            // right of it.
            draw.FillRect({r.x, r.y, r.h, r.h}, {0.15f, 0.15f, 0.2f, 1.0f});
            if (w.checkboxChecked) draw.FillRect({r.x + 3.0f, r.y + 3.0f, r.h - 6.0f, r.h - 6.0f}, {0.4f, 0.85f, 0.4f, 1.0f});
            draw.DrawText(w.checkboxLabel, {r.x + r.h + 6.0f, r.y + 4.0f}, 14.0f * s, kWhite);
            break;
        case 8: {
            draw.FillRect({r.x, r.y + r.h / 2.0f - 2.0f, r.w, 4.0f}, {0.25f, 0.25f, 0.3f, 1.0f});
            // Share of the range covered: 2.5 between 0 and 10 is 0.25, which puts the middle of
            // the 12 wide knob a quarter along the track. An empty or reversed range gives 0 and
            // avoids dividing by zero.
            float t = w.sliderMax > w.sliderMin ? (w.sliderValue - w.sliderMin) / (w.sliderMax - w.sliderMin) : 0.0f;
            // The finite check comes first because std::clamp would let a NaN through.
            t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
            draw.FillRoundedRect({r.x + r.w * t - 6.0f, r.y + r.h / 2.0f - 8.0f, 12.0f, 16.0f}, {0.85f, 0.85f, 0.95f, 1.0f}, 4.0f);
            break;
        }
        case 9:
            draw.FillRect(r, {0.1f, 0.12f, 0.16f, 1.0f});
            draw.DrawText(w.textInputValue.empty() ? w.textInputLabel : w.textInputValue, {r.x + 6.0f, r.y + 4.0f}, 14.0f * s, kWhite);
            break;
        default: break;
    }
}

// Gives the selected widget's corner in design units, summed from the root: a widget at 100,50
// with a child at 10,5 puts that child at 110,55. Returns false, leaving `position` alone, when
// the selection leads nowhere.
bool WidgetDesignerScreen::SelectionPosition(Vec2& position) const {
    if (!Document() || !Document()->root || !FindWidget(m_selection)) return false;
    const WidgetDesc* w = Document()->root.get();
    position = {w->bounds[0], w->bounds[1]};
    // No checks are needed on the indices, because FindWidget has just resolved this same path.
    for (uint32_t index : m_selection) {
        w = w->children[index].get();
        position.x += w->bounds[0];
        position.y += w->bounds[1];
    }
    return true;
}

void WidgetDesignerScreen::DrawCanvas(ui::Gui& gui, const Rect& rect) {
    gui.Begin("##WidgetCanvas", rect, 2);
    const float dw = Document() ? Document()->designWidth : 1920.0f;
    const float dh = Document() ? Document()->designHeight : 1080.0f;
    // Recomputed each frame from the window's rectangle and the design size, and stored before
    // anything is drawn because DrawWidget and the mouse mapping below read it.
    m_canvas = FitCanvas(rect, dw, dh);
    const float scale = m_canvas.scaleX;
    ui::UIDrawContext& draw = gui.drawList;
    // Uses the same corrected sizes as FitCanvas, so the drawn area matches the fit even for an
    // unusable design size.
    const Rect area{m_canvas.originX, m_canvas.originY, SaneDesignSize(dw) * scale, SaneDesignSize(dh) * scale};
    draw.FillRect(area, {0.05f, 0.06f, 0.09f, 1.0f});
    Outline(draw, area, {0.4f, 0.4f, 0.5f, 1.0f}, 1.0f);
    const WidgetDesc* root = Document() ? Document()->root.get() : nullptr;
    if (root) DrawWidgetTree(draw, *root, {root->bounds[0], root->bounds[1]});

    const float mx = gui.input.mouseX, my = gui.input.mouseY;
    // A press on the add-child popup above the canvas belongs to the popup.
    const bool pressed = gui.input.mousePressed[0] && !gui.IsMouseOverPopup(mx, my);
    // Remembers that this press took the handle. When press and release arrive in one frame,
    // m_resizing is already false again at the selection test, and the press would otherwise
    // select what lies under the handle.
    bool grabbed = false;
    Vec2 position;
    if (WidgetDesc* selected = FindWidget(m_selection); selected && SelectionPosition(position)) {
        const Rect r{position.x * scale + m_canvas.originX, position.y * scale + m_canvas.originY, selected->bounds[2] * scale,
                     selected->bounds[3] * scale};
        if (Finite(r)) {
            Outline(draw, r, kSelectionColor, 2.0f);
            const Rect handle{r.x + r.w - 12.0f, r.y + r.h - 12.0f, 12.0f, 12.0f};
            draw.FillRect(handle, kSelectionColor);
            if (!m_resizing && pressed && mx >= handle.x && mx <= handle.x + handle.w && my >= handle.y && my <= handle.y + handle.h) {
                m_resizing = true;
                grabbed = true;
                m_resizeStartMouse = {mx, my};
                // The new size is worked out from these starting bounds and the whole mouse
                // travel, not added up frame by frame, so the minimum size does not make the
                // handle drift from the mouse.
                m_resizeStartBounds = selected->bounds;
            }
        }
        if (m_resizing && gui.input.mouseDown[0]) {
            // Neither side goes below 8 design units: a width of 100 dragged in by 95 stops at 8,
            // not 5, which keeps the widget large enough to see.
            selected->bounds[2] = std::max(8.0f, m_resizeStartBounds[2] + m_canvas.ToDesign(mx - m_resizeStartMouse.x));
            selected->bounds[3] = std::max(8.0f, m_resizeStartBounds[3] + m_canvas.ToDesign(my - m_resizeStartMouse.y));
            MarkDirty();
        }
    }
    // Stands outside the selection block so that a release ends the drag even if the selection no
    // longer resolves.
    if (gui.input.mouseReleased[0]) m_resizing = false;
    if (!m_resizing && !grabbed && pressed && mx >= rect.x && mx <= rect.x + rect.w && my >= rect.y && my <= rect.y + rect.h) {
        WidgetPath hit;
        const Vec2 point{m_canvas.ToDesign(mx - m_canvas.originX), m_canvas.ToDesign(my - m_canvas.originY)};
        if (root && HitTest(*root, {root->bounds[0], root->bounds[1]}, point, hit)) {
            m_selection = std::move(hit);
        } else {
            // A press that hits nothing selects the root, as does one that hits only the root,
            // whose path is empty as well.
            m_selection.clear();
        }
    }
    // From the content's top, below the title bar: the rectangle's own height would put the line out of sight.
    gui.SetCursorY(rect.y + rect.h - gui.GetWindowPos().y - 22.0f);
    // Shows the document's own design size, not the corrected one used for the fit. snprintf cuts
    // the line to the buffer when that number is enormous.
    char status[64];
    std::snprintf(status, sizeof(status), "Design: %.0fx%.0f  |  Scale: %.2f", static_cast<double>(dw), static_cast<double>(dh),
                  static_cast<double>(scale));
    gui.TextDisabled(status);
    gui.End();
}

// ---- Hierarchy and palette --------------------------------------------------

void WidgetDesignerScreen::DrawHierarchy(ui::Gui& gui, const Rect& rect) {
    gui.Begin("##WidgetHier", rect, 2);
    gui.Text("Hierarchy");
    gui.Separator();
    if (Document() && Document()->root) {
        WidgetPath path;
        (void)DrawHierarchyNode(gui, *Document()->root, path);
    }
    gui.End();
}

// Draws one row and then its children, with `path` leading to `widget`. Returns true once a widget
// has been removed; every caller up the tree then stops walking, and the remaining rows return
// with the next frame.
bool WidgetDesignerScreen::DrawHierarchyNode(ui::Gui& gui, WidgetDesc& widget, WidgetPath& path) {
    char shown[160];
    std::snprintf(shown, sizeof(shown), "%s [%s]", widget.name.c_str(), ui::WidgetKindName(widget.kind));
    // The name is cut short of the row's buttons, however large the UI scale makes it.
    constexpr float kButtonsX = 180.0f;
    const float textLeft = gui.CurrentWindow().indent + gui.style.windowPaddingX + gui.style.framePaddingX;
    const float room = kButtonsX - textLeft - gui.style.sameLineSpacing;
    char id[40];
    // Names can repeat, so the row's id comes from the widget's address. It is appended after the
    // name has been shortened and is therefore never cut off.
    std::snprintf(id, sizeof(id), "##h%p", static_cast<const void*>(&widget));
    if (gui.Selectable(gui.TruncateWithEllipsis(shown, room, gui.style.fontSize) + id, path == m_selection)) m_selection = path;
    gui.SameLineAt(kButtonsX);
    char add[40];
    std::snprintf(add, sizeof(add), "+##add%p", static_cast<const void*>(&widget));
    if (gui.Button(add)) {
        RequestAddChild(path);
        // Its palette searches what is typed next, afresh.
        gui.OpenForTyping(ui::TypingStart::Empty);
    }
    // The root has no remove button, since the document does not let it go.
    if (!path.empty()) {
        gui.SameLine();
        char remove[40];
        std::snprintf(remove, sizeof(remove), "X##rm%p", static_cast<const void*>(&widget));
        if (gui.Button(remove)) {
            (void)RemoveWidget(path);
            // `widget` is gone at this point, so its children must not be visited. Leaving before
            // Indent also keeps Indent and Unindent paired.
            return true;
        }
    }
    gui.Indent();
    bool changed = false;
    // `changed` is tested before each step because a removal below may have altered this very list
    // of children.
    for (size_t i = 0; i < widget.children.size() && !changed; ++i) {
        // Skipped without renumbering: the index in the path is the slot in `children`, as in
        // HitTest.
        if (!widget.children[i]) continue;
        path.push_back(static_cast<uint32_t>(i));
        changed = DrawHierarchyNode(gui, *widget.children[i], path);
        path.pop_back();
    }
    gui.Unindent();
    return changed;
}

void WidgetDesignerScreen::DrawAddChildPopup(ui::Gui& gui) {
    // The first call after a request only opens the popup; from the next frame on BeginPopup draws
    // it.
    if (m_addChildAsked) {
        gui.OpenPopup("##WidgetAddChild");
        m_addChildAsked = false;
        return;  // open from the next frame
    }
    // Sized to its rows, so it opens where it was asked for rather than as a tall box pushed up from the bottom.
    if (!gui.BeginPopup("##WidgetAddChild", 1)) {
        // The popup has been dismissed without a choice, so the request is dropped and Draw stops
        // calling here.
        m_addChildPending = false;
        return;
    }
    (void)gui.InputTextWithHint("##WidgetPaletteSearch", "Search kinds...", m_paletteFilter.data(),
                                static_cast<uint32_t>(m_paletteFilter.size()));
    gui.Separator();
    for (uint8_t kind : PaletteMatches(m_paletteFilter.data())) {
        // The first kind picked is added under the widget whose "+" was pressed, which need not be
        // the selected one.
        if (!gui.Selectable(kPaletteNames[kind], false)) continue;
        (void)AddChild(m_addChildTarget, kind);
        m_addChildPending = false;
        gui.CloseCurrentPopup();
        break;
    }
    gui.EndPopup();
}

// ---- Properties -------------------------------------------------------------

void WidgetDesignerScreen::DrawProperties(ui::Gui& gui, const Rect& rect) {
    gui.Begin("##WidgetProps", rect, 2);
    gui.Text("Properties");
    gui.Separator();
    // Nothing below adds or removes widgets, so this pointer holds until the end of the panel.
    WidgetDesc* w = FindWidget(m_selection);
    if (!w) {
        gui.TextDisabled("Select a widget");
        gui.End();
        return;
    }
    if (EditTextSized<64>(gui, "Name", w->name)) MarkDirty();
    char kind[80];
    std::snprintf(kind, sizeof(kind), "Kind: %s", ui::WidgetKindName(w->kind));
    gui.TextDisabled(kind);
    gui.Separator();
    gui.Text("Bounds");
    bool moved = gui.DragFloat("X", &w->bounds[0], 1.0f, 0.0f, 0.0f);
    // `|=` evaluates its right side every time. With `||` the remaining fields would not be drawn
    // in a frame where an earlier one changed.
    moved |= gui.DragFloat("Y", &w->bounds[1], 1.0f, 0.0f, 0.0f);
    moved |= gui.DragFloat("Width", &w->bounds[2], 1.0f, 0.0f, 0.0f);
    moved |= gui.DragFloat("Height", &w->bounds[3], 1.0f, 0.0f, 0.0f);
    if (moved) MarkDirty();
    gui.Separator();
    bool changed = false;
    // Kinds without a case have no fields of their own here and show just the name, bounds and
    // bindings.
    switch (w->kind) {
        case 3:
            changed |= EditText(gui, "Text", w->text);
            changed |= gui.DragFloat("Font Size", &w->textFontSize, 0.5f, 0.0f, 0.0f);
            break;
        case 4: changed |= gui.SliderFloat("Value", &w->progressValue, 0.0f, 1.0f); break;
        case 6:
            changed |= EditTextSized<128>(gui, "Label", w->buttonText);
            changed |= EditTextSized<128>(gui, "OnClick action", w->buttonOnClickAction);
            break;
        case 7:
            changed |= EditTextSized<128>(gui, "Label", w->checkboxLabel);
            changed |= gui.Checkbox("Checked", &w->checkboxChecked);
            break;
        case 8:
            changed |= gui.DragFloat("Min", &w->sliderMin, 0.1f, 0.0f, 0.0f);
            changed |= gui.DragFloat("Max", &w->sliderMax, 0.1f, 0.0f, 0.0f);
            // The range comes from the Min and Max fields just above, so an edit there takes
            // effect in this same frame.
            changed |= gui.SliderFloat("Value", &w->sliderValue, w->sliderMin, w->sliderMax);
            break;
        case 9:
            changed |= EditTextSized<64>(gui, "Label", w->textInputLabel);
            changed |= EditText(gui, "Default", w->textInputValue);
            break;
        default: break;
    }
    if (changed) MarkDirty();
    gui.Separator();
    gui.Text("Bindings");
    gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.style[ui::StyleColor::TextDisabled]);
    gui.TextWrapped("Use the form {{ Source.field }}");
    gui.PopStyleColor();
    const std::string_view property = BindableProperty(w->kind);
    if (property.empty()) {
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.style[ui::StyleColor::TextDisabled]);
        gui.TextWrapped("(no bindable properties on this kind)");
        gui.PopStyleColor();
    } else {
        DrawBindingField(gui, *w, property);
    }
    gui.End();
}

void WidgetDesignerScreen::DrawBindingField(ui::Gui& gui, WidgetDesc& widget, std::string_view property) {
    char label[64];
    // "%.*s" takes the length explicitly, as a string_view need not end in a zero. The address
    // keeps the field's id distinct for each widget.
    std::snprintf(label, sizeof(label), "%.*s##bind%p", static_cast<int>(property.size()), property.data(),
                  static_cast<const void*>(&widget));
    const std::string key(property);
    // Looked up with find, because operator[] would add an empty binding just by drawing the
    // panel.
    const auto found = widget.bindings.find(key);
    char buffer[160];
    Fill(buffer, found == widget.bindings.end() ? std::string() : found->second);
    if (!gui.InputText(label, buffer, sizeof(buffer))) return;
    // Clearing the field removes the binding, so the map holds no empty entries from here.
    if (buffer[0] == '\0') {
        widget.bindings.erase(key);
    } else {
        widget.bindings[key] = buffer;
    }
    MarkDirty();
}

}  // namespace zorv::editor

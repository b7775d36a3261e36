/*
 * Draws the curve editor over the whole display and turns clicks, drags and field edits into
 * changes of a CurveDocument. Each frame Draw runs the header, the curve list, the graph and the
 * key panel in that order, all working on the same document and selection. The selection is a pair
 * of indices, with -1 for no key, so code that uses it checks it against the vectors first. m_view
 * holds the visible range as first time, last time, lowest value and highest value; drawing and
 * hit testing both map through it. A key drag spans frames and restores time order only when it
 * ends.
 */
#include "editor/tools/animation/CurveEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "ui/Gui.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

json CurveEditor::Serialize() const { return m_document.ToJson(); }

bool CurveEditor::Deserialize(const json& root, std::string& why) {
    if (!m_document.Read(root, why)) return false;
    // The old indices belong to the replaced curves. After a refused read both the selection and
    // the document stay as they were.
    m_selectedCurve = 0;
    m_selectedKey = -1;
    return true;
}

void CurveEditor::NewDocument() {
    if (m_document.curves.empty()) ResetToDefaultCurve();
}

void CurveEditor::OnOpened() {
    FrameAll();
    core::Log<"Editor">(LogLevel::Info, "CurveEditor: opened '{}'", Path().empty() ? std::string("(new)") : Path());
}

// Does not mark the document dirty; that is left to the caller.
void CurveEditor::ResetToDefaultCurve() {
    m_document.ResetToDefaultCurve();
    m_selectedCurve = 0;
    m_selectedKey = -1;
}

bool CurveEditor::AddCurve() {
    if (!m_document.AddCurve()) return false;
    m_selectedCurve = static_cast<int32_t>(m_document.curves.size()) - 1;
    MarkDirty();
    return true;
}

bool CurveEditor::AddKey(size_t curve, const CurveKey& key) {
    const int32_t index = m_document.AddKey(curve, key);
    if (index < 0) return false;
    // The key may land anywhere in the curve, so the index returned by the insert is the one to
    // select.
    m_selectedKey = index;
    m_selectedCurve = static_cast<int32_t>(curve);
    MarkDirty();
    return true;
}

// Fits the view to the finite keys of all curves, hidden ones included, with a margin of 10% in
// time and 20% in value at each end. The default curve spans 0 to 1 on both axes, which gives
// times -0.1 to 1.1 and values -0.2 to 1.2.
void CurveEditor::FrameAll() {
    bool any = false;
    // In double: keys near the float limits would overflow a span in float.
    double t0 = 0.0, t1 = 1.0, v0 = -1.0, v1 = 1.0;
    for (const EditorCurve& curve : m_document.curves)
        for (const CurveKey& key : curve.keys) {
            if (!std::isfinite(key.time) || !std::isfinite(key.value)) continue;
            // The first finite key replaces the default range instead of widening it; otherwise
            // keys between times 5 and 6 would be framed from 0.
            t0 = any ? std::min<double>(t0, key.time) : key.time;
            t1 = any ? std::max<double>(t1, key.time) : key.time;
            v0 = any ? std::min<double>(v0, key.value) : key.value;
            v1 = any ? std::max<double>(v1, key.value) : key.value;
            any = true;
        }
    // Without curves the view is the bare default; curves without keys frame it with margins.
    if (m_document.curves.empty()) {
        m_view = {0.0f, 1.0f, -1.0f, 1.0f};
        return;
    }
    // Keys that share one time, or one value, leave a zero span, which CurveToScreen would divide
    // by. That axis goes back to its default range.
    if (!(t1 - t0 > 0.0)) t0 = 0.0, t1 = 1.0;
    if (!(v1 - v0 > 0.0)) v0 = -1.0, v1 = 1.0;
    const double dt = t1 - t0, dv = v1 - v0;
    // Margins beyond the float range are cut; a span too narrow for floats to tell apart gets the default.
    constexpr double kLargest = std::numeric_limits<float>::max() / 4.0;
    // With each end held to a quarter of the float maximum, the span is at most half of it, so the
    // float subtractions in CurveToScreen do not overflow.
    std::array<float, 4> view{static_cast<float>(std::max(t0 - dt * 0.1, -kLargest)), static_cast<float>(std::min(t1 + dt * 0.1, kLargest)),
                              static_cast<float>(std::max(v0 - dv * 0.2, -kLargest)), static_cast<float>(std::min(v1 + dv * 0.2, kLargest))};
    if (!(view[1] > view[0])) view[0] = 0.0f, view[1] = 1.0f;
    if (!(view[3] > view[2])) view[2] = -1.0f, view[3] = 1.0f;
    m_view = view;
}

void CurveEditor::DrawHeader(ui::Gui& gui) {
    gui.Text("Curve Editor");
    gui.SameLine();
    gui.Text(" | ");
    gui.SameLine();
    // The type list fits its longest name beside its arrow; the buttons take their captions' width.
    float widestType = 0.0f;
    for (const char* name : kCurveTypeNames) widestType = std::max(widestType, gui.CalcTextSize(name, gui.style.fontSize).x);
    gui.SetNextItemWidth(std::max(90.0f, widestType + 2.0f * gui.style.framePaddingX + 16.0f));
    int32_t type = static_cast<int32_t>(m_document.type);
    if (gui.Combo("##CurveType", &type, kCurveTypeNames, 3) && type >= 0 && type <= 2 && type != static_cast<int32_t>(m_document.type))
        SetType(static_cast<CurveType>(type));
    gui.SameLine();
    if (HeaderButton(gui, "Frame All", 80.0f, 24.0f)) FrameAll();
    gui.SameLine();
    if (HeaderButton(gui, "Add Curve", 90.0f, 24.0f)) AddCurve();
    // Never over the curve buttons before them.
    gui.SameLineAtOrAfter(FileButtonsX(gui, gui.displayWidth, gui.displayWidth - 360.0f));
    DrawFileButtons(gui);
    gui.SameLine();
    // With unsaved changes this asks first; the rest of the frame still draws.
    if (HeaderButton(gui, "Close", 60.0f, 24.0f)) (void)RequestClose();
    gui.Separator();
}

void CurveEditor::DrawCurveList(ui::Gui& gui) {
    gui.Text("Curves");
    for (size_t i = 0; i < m_document.curves.size(); ++i) {
        EditorCurve& curve = m_document.curves[i];
        // The checkbox has the same label in each row and two curves may share a name, so the
        // index is what tells the rows' widgets apart.
        gui.PushId(static_cast<int>(i));
        // A box without a caption would take the whole row and hide the name beside it.
        gui.SetNextItemWidth(22.0f);
        if (gui.Checkbox("##vis", &curve.visible)) MarkDirty();
        gui.SameLine();
        char label[80];
        std::snprintf(label, sizeof(label), "%s", std::string(curve.Name()).c_str());
        if (gui.Selectable(label, static_cast<int32_t>(i) == m_selectedCurve)) {
            m_selectedCurve = static_cast<int32_t>(i);
            // A key index means nothing on another curve, so picking a row drops the key.
            m_selectedKey = -1;
        }
        gui.PopId();
    }
}

void CurveEditor::DrawKeyPanel(ui::Gui& gui) {
    gui.Text("Selected Key");
    // Both indices are tested before either is used, because the curve or key they name may be
    // gone since they were set.
    const bool valid = m_selectedCurve >= 0 && static_cast<size_t>(m_selectedCurve) < m_document.curves.size() && m_selectedKey >= 0 &&
                       static_cast<size_t>(m_selectedKey) < m_document.curves[static_cast<size_t>(m_selectedCurve)].keys.size();
    if (!valid) {
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.style[ui::StyleColor::TextDisabled]);
        gui.TextWrapped("No key selected.");
        gui.PopStyleColor();
        gui.TextWrapped("Click a key in the graph to edit, or Ctrl+Click empty space to add.");
        return;
    }
    std::vector<CurveKey>& keys = m_document.curves[static_cast<size_t>(m_selectedCurve)].keys;
    CurveKey& key = keys[static_cast<size_t>(m_selectedKey)];
    bool changed = gui.DragFloat("Time", &key.time, 0.01f);
    // `|=` and not `||`: a short circuit would skip drawing the remaining fields in a frame where
    // an earlier one changed.
    changed |= gui.DragFloat("Value", &key.value, 0.01f);
    changed |= gui.DragFloat("In Tangent", &key.in, 0.05f);
    changed |= gui.DragFloat("Out Tangent", &key.out, 0.05f);
    int32_t interp = static_cast<int32_t>(key.interp);
    if (gui.Combo("Interp", &interp, kCurveInterpNames, 3) && interp >= 0 && interp <= 2) {
        key.interp = static_cast<CurveInterp>(interp);
        changed = true;
    }
    if (changed) MarkDirty();
    if (gui.SizedButton("Delete Key", {0.0f, 24.0f})) {
        // This ends the life of what `key` refers to, so the delete comes after all the fields
        // that use it.
        keys.erase(keys.begin() + m_selectedKey);
        m_selectedKey = -1;
        MarkDirty();
    }
}

namespace {

constexpr ui::Color kGraphBackground{0.1f, 0.1f, 0.12f, 1.0f};
constexpr ui::Color kGridMajor{0.35f, 0.35f, 0.38f, 1.0f};
constexpr ui::Color kGridMinor{0.2f, 0.2f, 0.22f, 1.0f};
constexpr ui::Color kScaleLabel{0.7f, 0.7f, 0.7f, 1.0f};
constexpr ui::Color kSelectedKey{1.0f, 1.0f, 0.2f, 1.0f};
constexpr ui::Color kHandleLine{0.85f, 0.85f, 0.35f, 0.8f};
constexpr ui::Color kHandle{0.95f, 0.95f, 0.45f, 1.0f};
// Straight pieces per visible curve, spread evenly over the visible time. Each costs one Evaluate,
// which searches the keys from the start, so drawing slows as curves gain keys.
constexpr int kCurveSegments = 200;

// A point far off the graph is drawn at a bounded distance: NaN as 0, then
// clamped, so no huge or undefined coordinate reaches the draw list.
float Bounded(float v, float lo, float hi) { return std::isnan(v) ? std::clamp(0.0f, lo, hi) : std::clamp(v, lo, hi); }

// The margin is four times the rectangle's size plus 64 pixels: for a graph 400 wide, x may lie up
// to 1664 pixels past either side. Lines that leave the graph thus still run well beyond its edge.
ui::Vec2 BoundedPoint(ui::Vec2 p, const ui::Rect& r) {
    const float mx = r.w * 4.0f + 64.0f, my = r.h * 4.0f + 64.0f;
    return {Bounded(p.x, r.x - mx, r.x + r.w + mx), Bounded(p.y, r.y - my, r.y + r.h + my)};
}

// Left squared to spare the root, so the limits it is compared with are squared too: 36 means 6
// pixels and 49 means 7.
float Distance2(ui::Vec2 a, ui::Vec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

void FillSquare(ui::Gui& gui, ui::Vec2 centre, float half, const ui::Color& color) {
    gui.drawList.FillRect({centre.x - half, centre.y - half, half * 2.0f, half * 2.0f}, color);
}

// The format has to take exactly one floating-point value. The longest label FrameAll's limits
// allow is near -8.5e37: "t=-", 38 digits and ".00" make 44 characters, which fit with the
// terminator.
std::string Label(const char* format, float value) {
    char text[48];
    std::snprintf(text, sizeof(text), format, static_cast<double>(value));
    return text;
}

}  // namespace

ui::Vec2 CurveEditor::CurveToScreen(float time, float value, const ui::Rect& r) const {
    const float t0 = m_view[0], t1 = m_view[1], v0 = m_view[2], v1 = m_view[3];
    return {r.x + (time - t0) / (t1 - t0) * r.w, r.y + r.h - (value - v0) / (v1 - v0) * r.h};
}

// The inverse of CurveToScreen for the same rectangle and view: x 300, y 40 in the example there
// gives back time 0.5 and value 1. The rectangle's width and height must not be zero.
ui::Vec2 CurveEditor::ScreenToCurve(ui::Vec2 point, const ui::Rect& r) const {
    const float t0 = m_view[0], t1 = m_view[1], v0 = m_view[2], v1 = m_view[3];
    return {(point.x - r.x) / r.w * (t1 - t0) + t0, (1.0f - (point.y - r.y) / r.h) * (v1 - v0) + v0};
}

// Null when the selection names no existing key. The pointer goes into the vector, so it must not
// be kept across an insert, an erase or a sort.
CurveKey* CurveEditor::SelectedKeyPtr() {
    if (m_selectedCurve < 0 || static_cast<size_t>(m_selectedCurve) >= m_document.curves.size() || m_selectedKey < 0) return nullptr;
    std::vector<CurveKey>& keys = m_document.curves[static_cast<size_t>(m_selectedCurve)].keys;
    return static_cast<size_t>(m_selectedKey) < keys.size() ? &keys[static_cast<size_t>(m_selectedKey)] : nullptr;
}

// True implies that SelectedKeyPtr is not null; the callers dereference it on that ground. Only
// the selected key's own interp is looked at, for both of its handles.
bool CurveEditor::HandlesShown() {
    const CurveKey* key = SelectedKeyPtr();
    return key && key->interp == CurveInterp::Cubic;
}

void CurveEditor::SortSelectedCurve() {
    if (m_selectedCurve < 0 || static_cast<size_t>(m_selectedCurve) >= m_document.curves.size()) return;
    std::vector<CurveKey>& keys = m_document.curves[static_cast<size_t>(m_selectedCurve)].keys;
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // NaN cannot enter a key, but a comparison that is not a strict order must never reach the sort.
    std::stable_sort(order.begin(), order.end(), [&keys](size_t a, size_t b) { return keys[a].time < keys[b].time; });
    std::vector<CurveKey> sorted;
    sorted.reserve(keys.size());
    int32_t selected = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        if (static_cast<int64_t>(order[i]) == m_selectedKey) selected = static_cast<int32_t>(i);
        sorted.push_back(keys[order[i]]);
    }
    std::copy(sorted.begin(), sorted.end(), keys.begin());
    m_selectedKey = selected;
}

void CurveEditor::DrawCurves(ui::Gui& gui, const ui::Rect& r) const {
    const float t0 = m_view[0], t1 = m_view[1];
    for (size_t c = 0; c < m_document.curves.size(); ++c) {
        const EditorCurve& curve = m_document.curves[c];
        if (!curve.visible || curve.keys.empty()) continue;
        const ui::Color color{curve.color[0], curve.color[1], curve.color[2], curve.color[3]};
        // Values are bounded after mapping, since a steep tangent can send the curve far outside
        // the view.
        ui::Vec2 last = BoundedPoint(CurveToScreen(t0, curve.Evaluate(t0), r), r);
        for (int s = 1; s <= kCurveSegments; ++s) {
            const float t = t0 + (t1 - t0) * static_cast<float>(s) / kCurveSegments;
            const ui::Vec2 next = BoundedPoint(CurveToScreen(t, curve.Evaluate(t), r), r);
            gui.drawList.DrawLine(last, next, color, 2.0f);
            last = next;
        }
        // The squares come after the curve's own line so that they lie on top of it.
        for (size_t k = 0; k < curve.keys.size(); ++k) {
            const ui::Vec2 p = BoundedPoint(CurveToScreen(curve.keys[k].time, curve.keys[k].value, r), r);
            const bool selected = static_cast<int64_t>(c) == m_selectedCurve && static_cast<int64_t>(k) == m_selectedKey;
            FillSquare(gui, p, selected ? 5.0f : 3.5f, selected ? kSelectedKey : color);
        }
    }
}

// A press picks what to drag: a handle of the selected key, then a key of the selected curve, then
// empty space. While the button stays down, later frames apply the mouse position to that target;
// the release ends the drag.
void CurveEditor::UpdateGraphMouse(ui::Gui& gui, const ui::Rect& r) {
    const ui::Vec2 mouse{gui.input.mouseX, gui.input.mouseY};
    const bool inside = mouse.x >= r.x && mouse.y >= r.y && mouse.x < r.x + r.w && mouse.y < r.y + r.h;
    const bool curveSelected = m_selectedCurve >= 0 && static_cast<size_t>(m_selectedCurve) < m_document.curves.size();
    // Handles sit 5% of the visible time from their key, 0.06 for a view 1.2 wide. DrawGraph
    // computes the same distance, and the two must stay equal or clicks would miss the drawn
    // handles.
    const float d = (m_view[1] - m_view[0]) * 0.05f;
    if (gui.input.mousePressed[0] && inside && curveSelected && !gui.IsMouseOverPopup(mouse.x, mouse.y)) {
        bool hit = false;
        // Handles are tried before keys, so a handle that overlaps a neighbouring key can still be
        // grabbed.
        if (HandlesShown()) {
            const CurveKey& key = *SelectedKeyPtr();
            if (Distance2(mouse, CurveToScreen(key.time - d, key.value - d * key.in, r)) < 36.0f) {
                m_dragMode = CurveDrag::InHandle;
                hit = true;
            } else if (Distance2(mouse, CurveToScreen(key.time + d, key.value + d * key.out, r)) < 36.0f) {
                m_dragMode = CurveDrag::OutHandle;
                hit = true;
            }
        }
        std::vector<CurveKey>& keys = m_document.curves[static_cast<size_t>(m_selectedCurve)].keys;
        // Searches the selected curve alone, and the first key within reach wins. To pick a key of
        // another curve, that curve has to be selected in the list first.
        for (size_t k = 0; !hit && k < keys.size(); ++k) {
            if (Distance2(mouse, CurveToScreen(keys[k].time, keys[k].value, r)) < 49.0f) {
                m_selectedKey = static_cast<int32_t>(k);
                m_dragMode = CurveDrag::Key;
                hit = true;
            }
        }
        if (!hit) {
            if (gui.input.ctrl && m_document.CanAddKey(static_cast<size_t>(m_selectedCurve))) {
                const ui::Vec2 at = ScreenToCurve(mouse, r);
                // Appended at the end, out of order, and put in its place by the sort two lines
                // on. The selection is cleared before that because its index would refer to the
                // old order.
                keys.push_back({at.x, at.y, 0.0f, 0.0f, CurveInterp::Cubic});
                m_selectedKey = -1;
                SortSelectedCurve();
                MarkDirty();
            }
            m_selectedKey = -1;
        }
    }
    // A drag that began inside the graph goes on when the mouse leaves it, since only the press is
    // tested against the rectangle.
    if (m_dragMode == CurveDrag::None) return;
    CurveKey* key = SelectedKeyPtr();
    if (gui.input.mouseDown[0] && key) {
        const ui::Vec2 at = ScreenToCurve(mouse, r);
        // The mouse may lie outside the window: the key still gets a finite place.
        constexpr float kFar = 1e30f;
        const float mt = Bounded(at.x, -kFar, kFar), mv = Bounded(at.y, -kFar, kFar);
        // Compared after the update, so holding the button without changing a value does not mark
        // the document dirty.
        const CurveKey before = *key;
        switch (m_dragMode) {
            case CurveDrag::Key:
                key->time = mt;
                key->value = mv;
                break;
            // Across or onto the key's own time the slope is undefined: left as it was.
            case CurveDrag::InHandle:
                // The slope is the rise from mouse to key over the time between them: with the key
                // at time 0.5, value 1 and the mouse at 0.4, 0.8 it is 0.2 / 0.1 = 2. The out
                // handle mirrors this on the other side.
                if (key->time - mt > 0.0001f) key->in = Bounded((key->value - mv) / (key->time - mt), -kFar, kFar);
                break;
            case CurveDrag::OutHandle:
                if (mt - key->time > 0.0001f) key->out = Bounded((mv - key->value) / (mt - key->time), -kFar, kFar);
                break;
            case CurveDrag::None: break;
        }
        if (key->time != before.time || key->value != before.value || key->in != before.in || key->out != before.out) MarkDirty();
        return;
    }
    // Reached when the button is up or the dragged key no longer exists. During the drag a key may
    // pass its neighbours without changing its index; handle drags change slopes only and need no
    // sort.
    if (m_dragMode == CurveDrag::Key) SortSelectedCurve();
    m_dragMode = CurveDrag::None;
}

void CurveEditor::DrawGraph(ui::Gui& gui, const ui::Rect& r) {
    gui.drawList.FillRect(r, kGraphBackground);
    // The grid divides the rectangle, not the units: its lines stay put on screen and stand for
    // different times and values as the view changes.
    for (int i = 0; i <= 10; ++i) {
        const float x = r.x + static_cast<float>(i) * r.w / 10.0f;
        gui.drawList.DrawLine({x, r.y}, {x, r.y + r.h}, i % 5 == 0 ? kGridMajor : kGridMinor, 1.0f);
    }
    for (int j = 0; j <= 8; ++j) {
        const float y = r.y + static_cast<float>(j) * r.h / 8.0f;
        gui.drawList.DrawLine({r.x, y}, {r.x + r.w, y}, j == 4 ? kGridMajor : kGridMinor, 1.0f);
    }
    gui.drawList.DrawText(Label("t=%.2f", m_view[0]), {r.x + 4.0f, r.y + r.h - 16.0f}, 12.0f, kScaleLabel);
    gui.drawList.DrawText(Label("t=%.2f", m_view[1]), {r.x + r.w - 52.0f, r.y + r.h - 16.0f}, 12.0f, kScaleLabel);
    // The highest value is labelled at the top because CurveToScreen flips the axis. The lowest
    // one sits 30 pixels above the bottom to clear the time label at 16.
    gui.drawList.DrawText(Label("v=%.2f", m_view[3]), {r.x + 4.0f, r.y + 2.0f}, 12.0f, kScaleLabel);
    gui.drawList.DrawText(Label("v=%.2f", m_view[2]), {r.x + 4.0f, r.y + r.h - 30.0f}, 12.0f, kScaleLabel);
    // The view is always finite with positive spans (FrameAll); a rectangle too small maps nothing.
    if (r.w < 1.0f || r.h < 1.0f || !(m_view[1] > m_view[0]) || !(m_view[3] > m_view[2])) {
        // Ends a drag here, since the mouse step that would otherwise finish it is not reached.
        m_dragMode = CurveDrag::None;
        return;
    }
    DrawCurves(gui, r);
    if (HandlesShown()) {
        const CurveKey& key = *SelectedKeyPtr();
        const float d = (m_view[1] - m_view[0]) * 0.05f;
        const ui::Vec2 at = BoundedPoint(CurveToScreen(key.time, key.value, r), r);
        const ui::Vec2 in = BoundedPoint(CurveToScreen(key.time - d, key.value - d * key.in, r), r);
        const ui::Vec2 out = BoundedPoint(CurveToScreen(key.time + d, key.value + d * key.out, r), r);
        gui.drawList.DrawLine(at, in, kHandleLine, 1.5f);
        gui.drawList.DrawLine(at, out, kHandleLine, 1.5f);
        FillSquare(gui, in, 4.0f, kHandle);
        FillSquare(gui, out, 4.0f, kHandle);
    }
    // Runs after the drawing, so the graph shows this frame's edits in the next frame.
    UpdateGraphMouse(gui, r);
}

void CurveEditor::Draw(ui::Gui& gui) {
    if (!IsOpen()) return;
    const float W = gui.displayWidth, H = gui.displayHeight;
    // No title bar, no border; its own background, so the level never shows through.
    gui.Begin("##CurveEditor", {0.0f, 0.0f, W, H}, 1 | 2);
    DrawHeader(gui);
    const float D = std::max(H - 48.0f, 1.0f);
    if (gui.BeginChild("##CE_Left", {220.0f, D}, true)) DrawCurveList(gui);
    gui.EndChild();
    gui.SameLine();
    // What the side panels of 220 and 260 leave, less 24 more: 776 on a display 1280 wide. The
    // floor of 1 keeps the size positive on a narrow one.
    const float G = std::max(W - 504.0f, 1.0f);
    if (gui.BeginChild("##CE_Graph", {G, D}, true)) {
        // Where it stands to the child at UI scale 1 (232, 44, down to 12 above the bottom), wherever a
        // larger scale moves the child: the labels keep inside its clip.
        const ui::Vec2 at = gui.GetWindowPos();
        DrawGraph(gui, {at.x - 1.0f, at.y + 3.0f, G, std::max(H - 15.0f - at.y, 1.0f)});
    }
    gui.EndChild();
    gui.SameLine();
    // Drawn after the graph, so a key clicked in this frame already shows its fields here.
    if (gui.BeginChild("##CE_Right", {260.0f, D}, true)) DrawKeyPanel(gui);
    gui.EndChild();
    gui.End();
}

}  // namespace zorv::editor

#include "editor/tools/animation/CurveEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/JsonRead.h"
#include "core/Log.h"
#include "editor/shell/console/ConsoleWords.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/EditorHeaderStrip.h"
#include "ui/Gui.h"

namespace zorv::editor {

using core::LogLevel;
using nlohmann::json;

namespace {

constexpr std::array<float, 4> kDefaultColor{0.3f, 0.8f, 0.3f, 1.0f};
const char* const kTypeNames[] = {"Float", "Vec3", "Color"};
const char* const kInterpNames[] = {"Linear", "Constant", "Cubic"};

// One curve object; false with `why` when a member has the wrong type or there are too many keys.
bool ReadCurve(const json& object, EditorCurve& curve, std::string& why) {
    if (!object.is_object()) {
        why = "a curve is not an object";
        return false;
    }
    std::string name;
    if (!core::ReadJsonString(object, "name", name, &why)) return false;
    curve.SetName(name);
    // Any colour but four numbers is the default one.
    curve.color = kDefaultColor;
    if (const json* color = core::JsonMember(object, "color"); color && color->is_array() && color->size() == 4) {
        std::array<float, 4> read{};
        bool numbers = true;
        for (size_t i = 0; i < 4 && numbers; ++i) numbers = core::ReadJsonNumberValue((*color)[i], "color", read[i], nullptr);
        if (numbers) curve.color = read;
    }
    if (!core::ReadJsonBool(object, "visible", curve.visible, &why)) return false;
    const json* keys = core::JsonMember(object, "keys");
    if (!keys) return true;
    if (!keys->is_array()) {
        why = "\"keys\" is not an array";
        return false;
    }
    if (keys->size() > CurveEditor::kMaxKeysPerCurve) {
        why = "a curve has " + std::to_string(keys->size()) + " keys, more than " + std::to_string(CurveEditor::kMaxKeysPerCurve);
        return false;
    }
    curve.keys.reserve(keys->size());
    for (const json& k : *keys) {
        if (!k.is_object()) {
            why = "a key is not an object";
            return false;
        }
        CurveKey key;
        int32_t interp = 2;
        if (!core::ReadJsonNumber(k, "time", key.time, &why) || !core::ReadJsonNumber(k, "value", key.value, &why) ||
            !core::ReadJsonNumber(k, "in", key.in, &why) || !core::ReadJsonNumber(k, "out", key.out, &why) ||
            !core::ReadJsonInteger(k, "interp", interp, &why))
            return false;
        // As the run-time reader: every other number shapes a cubic segment.
        key.interp = interp >= 0 && interp <= 2 ? static_cast<CurveInterp>(interp) : CurveInterp::Cubic;
        curve.keys.push_back(key);
    }
    return true;
}

}  // namespace

std::string_view EditorCurve::Name() const { return std::string_view(name.data(), strnlen(name.data(), name.size())); }

void EditorCurve::SetName(std::string_view text) {
    name.fill('\0');
    std::memcpy(name.data(), text.data(), std::min(text.size(), name.size() - 1));
}

float EditorCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    for (size_t k = 0; k + 1 < keys.size(); ++k) {
        const CurveKey& a = keys[k];
        const CurveKey& b = keys[k + 1];
        if (time < a.time || time > b.time) continue;
        const float span = b.time - a.time;
        if (!(span > 0.0f)) return a.value;
        const float u = (time - a.time) / span;
        switch (a.interp) {
            case CurveInterp::Constant: return a.value;
            case CurveInterp::Linear: return a.value + (b.value - a.value) * u;
            case CurveInterp::Cubic: {
                const float u2 = u * u, u3 = u2 * u;
                return (2 * u3 - 3 * u2 + 1) * a.value + (u3 - 2 * u2 + u) * span * a.out + (3 * u2 - 2 * u3) * b.value +
                       (u3 - u2) * span * b.in;
            }
        }
        return a.value;
    }
    // Keys out of time order enclose no time: the last value, as past the end.
    return keys.back().value;
}

bool CurveEditor::Deserialize(const json& root, std::string& why) {
    uint32_t type = 0;
    std::vector<EditorCurve> curves;
    bool ok = root.is_object() || (why = "the root is not an object", false);
    ok = ok && core::ReadJsonInteger(root, "type", type, &why);
    if (ok && type > 2) {
        why = "\"type\" is not 0, 1 or 2";
        ok = false;
    }
    const json* list = ok ? core::JsonMember(root, "curves") : nullptr;
    if (ok && list && !list->is_array()) {
        why = "\"curves\" is not an array";
        ok = false;
    }
    if (ok && list && list->size() > kMaxCurves) {
        why = std::to_string(list->size()) + " curves, more than " + std::to_string(kMaxCurves);
        ok = false;
    }
    if (ok && list) {
        size_t keys = 0;
        for (const json& element : *list) {
            EditorCurve curve;
            if (!(ok = ReadCurve(element, curve, why))) break;
            keys += curve.keys.size();
            if (keys > kMaxKeys) {
                why = std::to_string(keys) + " keys or more, more than " + std::to_string(kMaxKeys) + " in all";
                ok = false;
                break;
            }
            curves.push_back(std::move(curve));
        }
    }
    if (!ok) return false;
    m_type = static_cast<CurveType>(type);
    m_curves = std::move(curves);
    if (m_curves.empty()) ResetToDefaultCurve();
    m_selectedCurve = 0;
    m_selectedKey = -1;
    return true;
}

void CurveEditor::NewDocument() {
    if (m_curves.empty()) ResetToDefaultCurve();
}

void CurveEditor::OnOpened() {
    FrameAll();
    core::Log<"Editor">(LogLevel::Info, "CurveEditor: opened '{}'", Path().empty() ? std::string("(new)") : Path());
}

void CurveEditor::ResetToDefaultCurve() {
    m_curves.clear();
    EditorCurve curve;
    curve.SetName("Curve0");
    curve.color = {0.3f, 0.85f, 0.3f, 1.0f};
    curve.keys = {{0.0f, 0.0f, 0.0f, 1.0f, CurveInterp::Cubic},
                  {0.5f, 1.0f, 0.0f, 0.0f, CurveInterp::Cubic},
                  {1.0f, 0.0f, -1.0f, 0.0f, CurveInterp::Cubic}};
    m_curves.push_back(std::move(curve));
    m_selectedCurve = 0;
    m_selectedKey = -1;
}

json CurveEditor::ToJson() const {
    json curves = json::array();
    for (const EditorCurve& curve : m_curves) {
        json keys = json::array();
        for (const CurveKey& key : curve.keys)
            keys.push_back({{"time", core::FloatToJson(key.time)},
                            {"value", core::FloatToJson(key.value)},
                            {"in", core::FloatToJson(key.in)},
                            {"out", core::FloatToJson(key.out)},
                            {"interp", static_cast<unsigned>(key.interp)}});
        json color = json::array();
        for (float c : curve.color) color.push_back(core::FloatToJson(c));
        curves.push_back({{"name", std::string(curve.Name())},
                          {"color", std::move(color)},
                          {"visible", curve.visible},
                          {"keys", std::move(keys)}});
    }
    return {{"type", static_cast<unsigned>(m_type)}, {"curves", std::move(curves)}};
}

bool CurveEditor::AddCurve() {
    // The reader refuses more: a document the editor saves must open again.
    if (m_curves.size() >= kMaxCurves) return false;
    const float n = static_cast<float>(m_curves.size());
    EditorCurve curve;
    char name[48];
    std::snprintf(name, sizeof(name), "Curve%zu", m_curves.size());
    curve.SetName(name);
    curve.color = {0.3f + 0.1f * n, 0.6f, 0.9f - 0.1f * n, 1.0f};
    curve.keys = {{0.0f, 0.0f, 0.0f, 0.0f, CurveInterp::Cubic}, {1.0f, 1.0f, 0.0f, 0.0f, CurveInterp::Cubic}};
    m_curves.push_back(std::move(curve));
    m_selectedCurve = static_cast<int32_t>(m_curves.size()) - 1;
    MarkDirty();
    return true;
}

bool CurveEditor::AddKey(size_t curve, const CurveKey& key) {
    if (curve >= m_curves.size()) return false;
    std::vector<CurveKey>& keys = m_curves[curve].keys;
    if (keys.size() >= kMaxKeysPerCurve || KeyCount() >= kMaxKeys) return false;
    const auto at = std::upper_bound(keys.begin(), keys.end(), key.time, [](float t, const CurveKey& k) { return t < k.time; });
    const auto inserted = keys.insert(at, key);
    m_selectedKey = static_cast<int32_t>(inserted - keys.begin());
    m_selectedCurve = static_cast<int32_t>(curve);
    MarkDirty();
    return true;
}

void CurveEditor::FrameAll() {
    bool any = false;
    // In double: keys near the float limits would overflow a span in float.
    double t0 = 0.0, t1 = 1.0, v0 = -1.0, v1 = 1.0;
    for (const EditorCurve& curve : m_curves)
        for (const CurveKey& key : curve.keys) {
            if (!std::isfinite(key.time) || !std::isfinite(key.value)) continue;
            t0 = any ? std::min<double>(t0, key.time) : key.time;
            t1 = any ? std::max<double>(t1, key.time) : key.time;
            v0 = any ? std::min<double>(v0, key.value) : key.value;
            v1 = any ? std::max<double>(v1, key.value) : key.value;
            any = true;
        }
    // Without curves the view is the bare default; curves without keys frame it with margins.
    if (m_curves.empty()) {
        m_view = {0.0f, 1.0f, -1.0f, 1.0f};
        return;
    }
    if (!(t1 - t0 > 0.0)) t0 = 0.0, t1 = 1.0;
    if (!(v1 - v0 > 0.0)) v0 = -1.0, v1 = 1.0;
    const double dt = t1 - t0, dv = v1 - v0;
    // Margins beyond the float range are cut; a span too narrow for floats to tell apart gets the default.
    constexpr double kLargest = std::numeric_limits<float>::max() / 4.0;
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
    for (const char* name : kTypeNames) widestType = std::max(widestType, gui.CalcTextSize(name, gui.style.fontSize).x);
    gui.SetNextItemWidth(std::max(90.0f, widestType + 2.0f * gui.style.framePaddingX + 16.0f));
    int32_t type = static_cast<int32_t>(m_type);
    if (gui.Combo("##CurveType", &type, kTypeNames, 3) && type >= 0 && type <= 2 && type != static_cast<int32_t>(m_type))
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
    for (size_t i = 0; i < m_curves.size(); ++i) {
        EditorCurve& curve = m_curves[i];
        gui.PushId(static_cast<int>(i));
        // A box without a caption would take the whole row and hide the name beside it.
        gui.SetNextItemWidth(22.0f);
        if (gui.Checkbox("##vis", &curve.visible)) MarkDirty();
        gui.SameLine();
        char label[80];
        std::snprintf(label, sizeof(label), "%s", std::string(curve.Name()).c_str());
        if (gui.Selectable(label, static_cast<int32_t>(i) == m_selectedCurve)) {
            m_selectedCurve = static_cast<int32_t>(i);
            m_selectedKey = -1;
        }
        gui.PopId();
    }
}

void CurveEditor::DrawKeyPanel(ui::Gui& gui) {
    gui.Text("Selected Key");
    const bool valid = m_selectedCurve >= 0 && static_cast<size_t>(m_selectedCurve) < m_curves.size() && m_selectedKey >= 0 &&
                       static_cast<size_t>(m_selectedKey) < m_curves[static_cast<size_t>(m_selectedCurve)].keys.size();
    if (!valid) {
        gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.style[ui::StyleColor::TextDisabled]);
        gui.TextWrapped("No key selected.");
        gui.PopStyleColor();
        gui.TextWrapped("Click a key in the graph to edit, or Ctrl+Click empty space to add.");
        return;
    }
    std::vector<CurveKey>& keys = m_curves[static_cast<size_t>(m_selectedCurve)].keys;
    CurveKey& key = keys[static_cast<size_t>(m_selectedKey)];
    bool changed = gui.DragFloat("Time", &key.time, 0.01f);
    changed |= gui.DragFloat("Value", &key.value, 0.01f);
    changed |= gui.DragFloat("In Tangent", &key.in, 0.05f);
    changed |= gui.DragFloat("Out Tangent", &key.out, 0.05f);
    int32_t interp = static_cast<int32_t>(key.interp);
    if (gui.Combo("Interp", &interp, kInterpNames, 3) && interp >= 0 && interp <= 2) {
        key.interp = static_cast<CurveInterp>(interp);
        changed = true;
    }
    if (changed) MarkDirty();
    if (gui.SizedButton("Delete Key", {0.0f, 24.0f})) {
        keys.erase(keys.begin() + m_selectedKey);
        m_selectedKey = -1;
        MarkDirty();
    }
}

namespace {

constexpr ui::Color kGraphBackground{0.1f, 0.1f, 0.12f, 1.0f};
constexpr ui::Color kGridMajor{0.35f, 0.35f, 0.38f, 1.0f};
constexpr ui::Color kGridMinor{0.2f, 0.2f, 0.22f, 1.0f};
constexpr ui::Color kLabel{0.7f, 0.7f, 0.7f, 1.0f};
constexpr ui::Color kSelectedKey{1.0f, 1.0f, 0.2f, 1.0f};
constexpr ui::Color kHandleLine{0.85f, 0.85f, 0.35f, 0.8f};
constexpr ui::Color kHandle{0.95f, 0.95f, 0.45f, 1.0f};
constexpr int kCurveSegments = 200;

// A point far off the graph is drawn at a bounded distance: NaN as 0, then
// clamped, so no huge or undefined coordinate reaches the draw list.
float Bounded(float v, float lo, float hi) { return std::isnan(v) ? std::clamp(0.0f, lo, hi) : std::clamp(v, lo, hi); }

ui::Vec2 BoundedPoint(ui::Vec2 p, const ui::Rect& r) {
    const float mx = r.w * 4.0f + 64.0f, my = r.h * 4.0f + 64.0f;
    return {Bounded(p.x, r.x - mx, r.x + r.w + mx), Bounded(p.y, r.y - my, r.y + r.h + my)};
}

float Distance2(ui::Vec2 a, ui::Vec2 b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

void FillSquare(ui::Gui& gui, ui::Vec2 centre, float half, const ui::Color& color) {
    gui.drawList.FillRect({centre.x - half, centre.y - half, half * 2.0f, half * 2.0f}, color);
}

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

ui::Vec2 CurveEditor::ScreenToCurve(ui::Vec2 point, const ui::Rect& r) const {
    const float t0 = m_view[0], t1 = m_view[1], v0 = m_view[2], v1 = m_view[3];
    return {(point.x - r.x) / r.w * (t1 - t0) + t0, (1.0f - (point.y - r.y) / r.h) * (v1 - v0) + v0};
}

CurveKey* CurveEditor::SelectedKeyPtr() {
    if (m_selectedCurve < 0 || static_cast<size_t>(m_selectedCurve) >= m_curves.size() || m_selectedKey < 0) return nullptr;
    std::vector<CurveKey>& keys = m_curves[static_cast<size_t>(m_selectedCurve)].keys;
    return static_cast<size_t>(m_selectedKey) < keys.size() ? &keys[static_cast<size_t>(m_selectedKey)] : nullptr;
}

bool CurveEditor::HandlesShown() {
    const CurveKey* key = SelectedKeyPtr();
    return key && key->interp == CurveInterp::Cubic;
}

size_t CurveEditor::KeyCount() const {
    size_t count = 0;
    for (const EditorCurve& curve : m_curves) count += curve.keys.size();
    return count;
}

void CurveEditor::SortSelectedCurve() {
    if (m_selectedCurve < 0 || static_cast<size_t>(m_selectedCurve) >= m_curves.size()) return;
    std::vector<CurveKey>& keys = m_curves[static_cast<size_t>(m_selectedCurve)].keys;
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
    for (size_t c = 0; c < m_curves.size(); ++c) {
        const EditorCurve& curve = m_curves[c];
        if (!curve.visible || curve.keys.empty()) continue;
        const ui::Color color{curve.color[0], curve.color[1], curve.color[2], curve.color[3]};
        ui::Vec2 last = BoundedPoint(CurveToScreen(t0, curve.Evaluate(t0), r), r);
        for (int s = 1; s <= kCurveSegments; ++s) {
            const float t = t0 + (t1 - t0) * static_cast<float>(s) / kCurveSegments;
            const ui::Vec2 next = BoundedPoint(CurveToScreen(t, curve.Evaluate(t), r), r);
            gui.drawList.DrawLine(last, next, color, 2.0f);
            last = next;
        }
        for (size_t k = 0; k < curve.keys.size(); ++k) {
            const ui::Vec2 p = BoundedPoint(CurveToScreen(curve.keys[k].time, curve.keys[k].value, r), r);
            const bool selected = static_cast<int64_t>(c) == m_selectedCurve && static_cast<int64_t>(k) == m_selectedKey;
            FillSquare(gui, p, selected ? 5.0f : 3.5f, selected ? kSelectedKey : color);
        }
    }
}

void CurveEditor::UpdateGraphMouse(ui::Gui& gui, const ui::Rect& r) {
    const ui::Vec2 mouse{gui.input.mouseX, gui.input.mouseY};
    const bool inside = mouse.x >= r.x && mouse.y >= r.y && mouse.x < r.x + r.w && mouse.y < r.y + r.h;
    const bool curveSelected = m_selectedCurve >= 0 && static_cast<size_t>(m_selectedCurve) < m_curves.size();
    const float d = (m_view[1] - m_view[0]) * 0.05f;
    if (gui.input.mousePressed[0] && inside && curveSelected && !gui.IsMouseOverPopup(mouse.x, mouse.y)) {
        bool hit = false;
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
        std::vector<CurveKey>& keys = m_curves[static_cast<size_t>(m_selectedCurve)].keys;
        for (size_t k = 0; !hit && k < keys.size(); ++k) {
            if (Distance2(mouse, CurveToScreen(keys[k].time, keys[k].value, r)) < 49.0f) {
                m_selectedKey = static_cast<int32_t>(k);
                m_dragMode = CurveDrag::Key;
                hit = true;
            }
        }
        if (!hit) {
            if (gui.input.ctrl && keys.size() < kMaxKeysPerCurve && KeyCount() < kMaxKeys) {
                const ui::Vec2 at = ScreenToCurve(mouse, r);
                keys.push_back({at.x, at.y, 0.0f, 0.0f, CurveInterp::Cubic});
                m_selectedKey = -1;
                SortSelectedCurve();
                MarkDirty();
            }
            m_selectedKey = -1;
        }
    }
    if (m_dragMode == CurveDrag::None) return;
    CurveKey* key = SelectedKeyPtr();
    if (gui.input.mouseDown[0] && key) {
        const ui::Vec2 at = ScreenToCurve(mouse, r);
        // The mouse may lie outside the window: the key still gets a finite place.
        constexpr float kFar = 1e30f;
        const float mt = Bounded(at.x, -kFar, kFar), mv = Bounded(at.y, -kFar, kFar);
        const CurveKey before = *key;
        switch (m_dragMode) {
            case CurveDrag::Key:
                key->time = mt;
                key->value = mv;
                break;
            // Across or onto the key's own time the slope is undefined: left as it was.
            case CurveDrag::InHandle:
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
    if (m_dragMode == CurveDrag::Key) SortSelectedCurve();
    m_dragMode = CurveDrag::None;
}

void CurveEditor::DrawGraph(ui::Gui& gui, const ui::Rect& r) {
    gui.drawList.FillRect(r, kGraphBackground);
    for (int i = 0; i <= 10; ++i) {
        const float x = r.x + static_cast<float>(i) * r.w / 10.0f;
        gui.drawList.DrawLine({x, r.y}, {x, r.y + r.h}, i % 5 == 0 ? kGridMajor : kGridMinor, 1.0f);
    }
    for (int j = 0; j <= 8; ++j) {
        const float y = r.y + static_cast<float>(j) * r.h / 8.0f;
        gui.drawList.DrawLine({r.x, y}, {r.x + r.w, y}, j == 4 ? kGridMajor : kGridMinor, 1.0f);
    }
    gui.drawList.DrawText(Label("t=%.2f", m_view[0]), {r.x + 4.0f, r.y + r.h - 16.0f}, 12.0f, kLabel);
    gui.drawList.DrawText(Label("t=%.2f", m_view[1]), {r.x + r.w - 52.0f, r.y + r.h - 16.0f}, 12.0f, kLabel);
    gui.drawList.DrawText(Label("v=%.2f", m_view[3]), {r.x + 4.0f, r.y + 2.0f}, 12.0f, kLabel);
    gui.drawList.DrawText(Label("v=%.2f", m_view[2]), {r.x + 4.0f, r.y + r.h - 30.0f}, 12.0f, kLabel);
    // The view is always finite with positive spans (FrameAll); a rectangle too small maps nothing.
    if (r.w < 1.0f || r.h < 1.0f || !(m_view[1] > m_view[0]) || !(m_view[3] > m_view[2])) {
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
    const float G = std::max(W - 504.0f, 1.0f);
    if (gui.BeginChild("##CE_Graph", {G, D}, true)) {
        // Where it stands to the child at UI scale 1 (232, 44, down to 12 above the bottom), wherever a
        // larger scale moves the child: the labels keep inside its clip.
        const ui::Vec2 at = gui.GetWindowPos();
        DrawGraph(gui, {at.x - 1.0f, at.y + 3.0f, G, std::max(H - 15.0f - at.y, 1.0f)});
    }
    gui.EndChild();
    gui.SameLine();
    if (gui.BeginChild("##CE_Right", {260.0f, D}, true)) DrawKeyPanel(gui);
    gui.EndChild();
    gui.End();
}

std::vector<EditorConsoleCommand> CurveEditor::ConsoleCommands() {
    auto number = [](const std::string& text, float& out) { return ParseConsoleFloat(text, out); };
    auto curveIndex = [this, number](const std::string& text, size_t& out) {
        float f = 0.0f;
        if (!number(text, f) || f < 0.0f || f != std::floor(f) || f >= static_cast<float>(m_curves.size())) return false;
        out = static_cast<size_t>(f);
        return true;
    };
    auto type = [this](const AssetEditorVerbCall& call) -> std::string {
        if (call.args.size() != 2) return call.usage;
        for (int t = 0; t < 3; ++t)
            if (call.args[1] == kTypeNames[t]) {
                SetType(static_cast<CurveType>(t));
                return std::string("type ") + kTypeNames[t];
            }
        return "no curve type " + call.args[1];
    };
    auto add = [this](const AssetEditorVerbCall& call) -> std::string {
        if (call.args.size() != 1) return call.usage;
        if (!AddCurve()) return "too many curves";
        return "added " + std::string(m_curves.back().Name());
    };
    auto name = [this, curveIndex](const AssetEditorVerbCall& call) -> std::string {
        size_t c = 0;
        if (call.args.size() < 3) return call.usage;
        if (!curveIndex(call.args[1], c)) return "no curve " + call.args[1];
        m_curves[c].SetName(call.Rest(2));
        MarkDirty();
        return "named " + std::string(m_curves[c].Name());
    };
    auto key = [this, curveIndex, number](const AssetEditorVerbCall& call) -> std::string {
        const std::vector<std::string>& args = call.args;
        size_t c = 0;
        if (args.size() < 4 || args.size() > 7) return call.usage;
        if (!curveIndex(args[1], c)) return "no curve " + args[1];
        CurveKey key;
        if (!number(args[2], key.time) || !number(args[3], key.value)) return call.usage;
        if (args.size() >= 5) {
            const auto name = std::find(std::begin(kInterpNames), std::end(kInterpNames), args[4]);
            if (name == std::end(kInterpNames)) return "no interpolation " + args[4];
            key.interp = static_cast<CurveInterp>(name - std::begin(kInterpNames));
        }
        if ((args.size() >= 6 && !number(args[5], key.in)) || (args.size() == 7 && !number(args[6], key.out))) return call.usage;
        if (!AddKey(c, key)) return "too many keys";
        return "key " + std::to_string(m_selectedKey) + " of " + std::to_string(m_curves[c].keys.size());
    };
    auto keys = [this, curveIndex](const AssetEditorVerbCall& call) -> std::string {
        size_t c = 0;
        if (call.args.size() != 2) return call.usage;
        if (!curveIndex(call.args[1], c)) return "no curve " + call.args[1];
        // What the graph and the key panel show, for a console user or a script to check.
        std::string text = std::to_string(m_curves[c].keys.size()) + " keys";
        constexpr size_t kListed = 32;
        for (size_t k = 0; k < m_curves[c].keys.size() && k < kListed; ++k) {
            const CurveKey& key = m_curves[c].keys[k];
            char item[160];
            std::snprintf(item, sizeof(item), "%s(%.3f, %.3f, in %.3f, out %.3f, %s)", k ? " " : ": ", static_cast<double>(key.time),
                          static_cast<double>(key.value), static_cast<double>(key.in), static_cast<double>(key.out),
                          kInterpNames[static_cast<size_t>(key.interp) % 3]);
            text += item;
        }
        if (m_curves[c].keys.size() > kListed) text += " ...";
        if (static_cast<size_t>(m_selectedCurve) == c && m_selectedKey >= 0) text += "; selected " + std::to_string(m_selectedKey);
        return text;
    };
    auto eval = [this, curveIndex, number](const AssetEditorVerbCall& call) -> std::string {
        size_t c = 0;
        float a = 0.0f;
        if (call.args.size() != 3 || !curveIndex(call.args[1], c) || !number(call.args[2], a)) return call.usage;
        char text[64];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(m_curves[c].Evaluate(a)));
        return text;
    };
    AssetEditorVerb close = CloseVerb();
    close.run = [this](const AssetEditorVerbCall& call) { return call.args.size() == 1 ? RequestCloseReply() : call.usage; };
    return {VerbCommand({"editor.curve",
                         "Make and save a curve document as the Curve Editor does: editor.curve open|type|add|name|key|keys|eval|save|close.",
                         "the curve editor is not open",
                         {OpenVerb("(new)", [this] { return " (" + std::to_string(m_curves.size()) + " curves)"; }),
                          {"type", "Float|Vec3|Color", type},
                          {"add", "", add},
                          {"name", "<curve> <name>", name},
                          {"key", "<curve> <time> <value> [Linear|Constant|Cubic] [in] [out]", key},
                          {"keys", "<curve>", keys},
                          {"eval", "<curve> <time>", eval},
                          SaveVerb(),
                          std::move(close)}})};
}

}  // namespace zorv::editor

// The toolbar's buttons and the "editor.viewport" console words go through the same setters.

#include "editor/shell/viewport/ViewportChrome.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/trigonometric.hpp>

#include "core/ConsoleVerbs.h"
#include "core/NumberParse.h"
#include "editor/shell/viewport/CameraAndGizmo.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/settings/EditorSettings.h"
#include "editor/shell/scene/EntitySelection.h"
#include "editor/shell/scene/PlayInEditorState.h"
#include "editor/shell/scene/SceneEditing.h"
#include "editor/shell/viewport/ViewportInputState.h"
#include "editor/shell/viewport/ViewportState.h"
#include "ui/FrameRateMeter.h"
#include "ui/Gui.h"
#include "world/World.h"

namespace zorv::editor {

namespace {

// Draws the controls laid over the level viewport and lets console words change and report the
// same settings. Values live in the camera's gizmo settings, the editor preferences and the
// viewport state, so a button and its console word write the same fields. DrawToolbar first plans
// rows from the measured widths, then records the strip's height and the rectangles it drew.
// DrawStats needs that height, and DrawAxisGizmo needs the height, the rectangles and the button
// placed by DrawRealtimeButton, so the four run in that order. OverChrome and DescribeLayout read
// the rectangles left by the last drawing.
constexpr float kRealtimeWidth = 70.0f, kRealtimeHeight = 22.0f;
// The radius is given for a box of kAxisBox: half of 68 is 34, so a 30 px arm leaves 4 px to the
// edge. DrawAxisGizmo scales the arm with the box to keep that proportion.
constexpr float kAxisRadius = 30.0f, kAxisBox = 68.0f, kAxisMargin = 8.0f;
constexpr const char* kViewModeTip =
    "Top / Front / Right point the camera down an axis (still a perspective view).\n"
    "Right-drag to look around returns to Perspective.";

// Refers to the item drawn just before the call, so it has to follow its widget with no other item
// in between.
void Tooltip(ui::Gui& gui, const char* text) {
    if (gui.IsItemHovered()) gui.SetTooltip(text);
}

// Where each toolbar piece goes: window-relative left edge, row, and whether it is drawn.
struct ViewportToolbarPlan {
    // Entry i of the three lists belongs to piece i. A divider that is left out keeps its starting
    // values, left edge and row 0, so test `shown` before using its position.
    std::vector<float> x;
    std::vector<int32_t> row;
    std::vector<bool> shown;
    int32_t rows = 1;
};

// Pieces left to right between `left` and `right`; one that would pass `right` starts the next row.
// From `group` on the pieces stay on one row where they fit on one, moved right towards `anchor`.
// A divider is left out where it would begin a row or be its last piece.
template <size_t N, typename IsDivider>
ViewportToolbarPlan PlanViewportToolbar(const std::array<float, N>& widths, IsDivider isDivider, size_t group, float left,
                                        float right, float gap, float anchor) {
    // One pass from left to right: x is where the next piece would start, and a piece wraps when
    // its right edge would pass `right`. A piece wider than the whole strip stays at the left edge
    // and overflows, since wrapping it again would only add empty rows.
    ViewportToolbarPlan plan;
    plan.x.assign(N, left);
    plan.row.assign(N, 0);
    plan.shown.assign(N, true);
    float x = left;
    int32_t row = 0;
    const auto newRow = [&] {
        ++row;
        x = left;
    };
    for (size_t i = 0; i < N; ++i) {
        if (i == group) {
            // The span counts the dividers inside the group and the gaps between pieces, but no
            // gap after the last one.
            float span = 0.0f;
            for (size_t j = group; j < N; ++j) span += widths[j] + (j > group ? gap : 0.0f);
            // A fresh row for them only where they fit on one; else they flow on from here.
            if (x > left && x + span > right && left + span <= right) newRow();
            // Moves the group right but never left of x. With right 992, span 500 and anchor 580
            // the start is min(580, 492) = 492, so the last piece ends exactly at 992; if earlier
            // pieces already reached x = 490 it still starts at 492.
            if (x + span <= right) x = std::max(x, std::min(anchor, right - span));
        }
        if (isDivider(i)) {
            // A divider is judged together with the piece after it: if that piece would wrap, the
            // divider would end the row, so it is dropped. The last piece has no follower and
            // counts 0.
            const float next = i + 1 < N ? gap + widths[i + 1] : 0.0f;
            if (x <= left || x + widths[i] + next > right) {
                plan.shown[i] = false;
                // x stays as it was, so a dropped divider leaves no hole and the next piece takes
                // its place.
                continue;
            }
        }
        // The x > left test keeps an oversized piece at the start of a row from opening another
        // row.
        if (x > left && x + widths[i] > right) newRow();
        plan.x[i] = x;
        plan.row[i] = row;
        x += widths[i] + gap;
    }
    plan.rows = row + 1;
    return plan;
}

// The characters of the value the number field `field` just drew that lie whole inside it (its clip).
std::string ViewportFieldShownText(const ui::Gui& gui, const ui::Rect& field) {
    // Searches from the newest command back and examines just the first text command it meets.
    // Call it right after the field is drawn, before other text enters the same list.
    for (auto it = gui.drawList.commands.rbegin(); it != gui.drawList.commands.rend(); ++it) {
        if (it->Kind() != ui::DrawCommandKind::Text) continue;
        const ui::TextCmd& t = it->As<ui::TextCmd>();
        // The newest text belongs to something else, so there is no value to report for this
        // field.
        if (t.owner.x != field.x || t.owner.y != field.y || t.owner.w != field.w || t.owner.h != field.h) return {};
        const float right = field.x + field.w;
        // Drops characters from the end until the measured prefix ends within the field, allowing
        // half a pixel for rounding. Nothing left gives an empty string, which DescribeLayout
        // leaves out.
        size_t n = t.text.size();
        while (n > 0 && t.position.x + gui.CalcTextSize(std::string_view(t.text).substr(0, n), t.size).x > right + 0.5f) --n;
        return t.text.substr(0, n);
    }
    return {};
}

// `box` and `other` are at least `gap` apart on one axis.
bool ViewportAxisBoxClear(const ui::Rect& box, const ui::Rect& other, float gap) {
    // One separated axis is enough, and a distance of exactly `gap` counts as clear: a box at x 0,
    // 68 wide, with gap 8 is clear of one starting at x 76.
    return box.x + box.w + gap <= other.x || other.x + other.w + gap <= box.x || box.y + box.h + gap <= other.y ||
           other.y + other.h + gap <= box.y;
}

// Changes ASCII letters only and does not depend on the locale; other bytes pass through
// unchanged.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

// View and Prefs ask the context at each call instead of keeping a reference, so callers work on
// the live objects and a write through them takes effect at once.
CameraAndGizmo& ViewportChrome::View() const { return m_context.View(); }
EditorPreferences& ViewportChrome::Prefs() const { return m_context.Settings().prefs; }

// A copy gathered from the gizmo settings, the preferences, the viewport state and the camera.
// Changing the returned struct changes none of them.
ViewportOverlayState ViewportChrome::State() const {
    ViewportOverlayState state;
    state.gizmoMode = View().gizmoSettings.mode;
    state.snap = View().gizmoSettings.snapEnabled;
    state.worldSpace = View().gizmoSettings.worldSpace;
    state.pivotAtSelectionCentre = View().gizmoSettings.commonPivot;
    state.showGrid = Prefs().showGrid;
    state.showStats = Prefs().showStats;
    state.vizMode = Prefs().vizMode;
    state.viewMode = Prefs().viewMode;
    state.realtime = Prefs().realtime;
    state.gameView = m_viewport.gameView;
    state.cameraSpeed = Prefs().cameraSpeed;
    state.fovDegrees = View().camera.fovDegrees;
    return state;
}

// While the running game has the viewport, no press belongs to the chrome. Otherwise the whole
// band counts across the view's width, including the gaps between pieces, using the height and
// button rectangle from the last drawing.
bool ViewportChrome::OverChrome(float x, float y) const {
    if (m_context.Play().GameHasViewport()) return false;
    const ViewportRect& r = m_viewport.rect;
    if (!r.Contains(x, y)) return false;
    if (y < r.y + m_viewport.toolbarHeight) return true;
    const ui::Rect& b = m_viewport.realtimeButton;
    // The left and top edges belong to the button and the right and bottom edges do not, so a
    // button at x 920, 70 wide, takes 920 up to but not including 990.
    return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h;
}

// Builds a table of words whose handlers are made by the small factories below, then lets the
// console helper pick and run one. A handler answers with the usage text when the line has the
// wrong number of words or a bad value, and with the new state from Describe() otherwise.
std::string ViewportChrome::RunToolbarItem(const std::vector<std::string>& args) {
    using Call = core::ConsoleVerbCall;
    // A button pressed: the line names the item alone.
    const auto press = [this](std::function<void()> action) {
        // The action is moved into the returned handler, which outlives this lambda's parameter.
        // Only `this` is captured with it, so the handlers must not outlive the ViewportChrome;
        // the table is local to the call.
        return [this, action = std::move(action)](const Call& call) -> std::string {
            if (call.args.size() != 1) return call.usage;
            action();
            return Describe();
        };
    };
    // A field or list set to the line's one value; `take` false for a value it does not take.
    const auto set = [this](std::function<bool(const std::string&)> take) {
        return [this, take = std::move(take)](const Call& call) -> std::string {
            // The count is tested first, so args[1] is read only when it exists.
            if (call.args.size() != 2 || !take(call.args[1])) return call.usage;
            return Describe();
        };
    };
    // Turns a name into its index, ignoring case: "wireframe" in the visualisation list gives 2.
    // An unknown word applies nothing and returns false, which `set` answers with the usage text.
    const auto choice = [](std::span<const char* const> names, std::function<void(int32_t)> apply) {
        // The span is copied but not the names it points to. That holds because the lists passed
        // in are namespace-scope constants.
        return [names, apply = std::move(apply)](const std::string& word) {
            for (size_t i = 0; i < names.size(); ++i) {
                if (Lower(names[i]) != Lower(word)) continue;
                apply(static_cast<int32_t>(i));
                return true;
            }
            return false;
        };
    };
    const auto number = [](float lo, float hi, std::function<void(float)> apply) {
        return [lo, hi, apply = std::move(apply)](const std::string& word) {
            const std::optional<float> value = core::ParseWhole<float>(word);
            // Infinity and NaN are refused before the clamp, since clamping would turn infinity
            // into a limit and let NaN through into the setting.
            if (!value || !std::isfinite(*value)) return false;
            // A finite value outside the range is accepted and pulled in: speed 500 stores 200 and
            // speed 0.1 stores 0.5.
            apply(std::clamp(*value, lo, hi));
            return true;
        };
    };
    // Joins a list into a usage hint, such as "<Lit|Unlit|Wireframe|Normals>", so the hint follows
    // the arrays when names are added.
    const auto names = [](std::span<const char* const> list) {
        std::string text = "<";
        for (size_t i = 0; i < list.size(); ++i) text += (i ? "|" : "") + std::string(list[i]);
        return text + ">";
    };
    core::ConsoleVerbTable table;
    table.command = "editor.viewport toolbar";
    // The first entry joins the button words and has an empty handler; each of those words has its
    // own entry below it. The numbers 0, 1 and 2 for the gizmo mode must agree with the icon
    // buttons in DrawToolbar and with kModes in Describe. "view" goes through SetViewMode because
    // the camera has to be told as well, while "viz" only stores its index.
    table.verbs = {
        {"move|rotate|scale|snap|space|pivot|grid|stats|game|realtime", "", {}},
        {"move", "", press([this] { View().gizmoSettings.mode = 0; }), false, false},
        {"rotate", "", press([this] { View().gizmoSettings.mode = 1; }), false, false},
        {"scale", "", press([this] { View().gizmoSettings.mode = 2; }), false, false},
        {"snap", "", press([this] { View().gizmoSettings.snapEnabled = !View().gizmoSettings.snapEnabled; }), false, false},
        {"space", "", press([this] { View().gizmoSettings.worldSpace = !View().gizmoSettings.worldSpace; }), false, false},
        {"pivot", "", press([this] { View().gizmoSettings.commonPivot = !View().gizmoSettings.commonPivot; }), false, false},
        {"grid", "", press([this] { Prefs().showGrid = !Prefs().showGrid; }), false, false},
        {"stats", "", press([this] { Prefs().showStats = !Prefs().showStats; }), false, false},
        {"game", "", press([this] { ToggleGameView(); }), false, false},
        {"realtime", "", press([this] { Prefs().realtime = !Prefs().realtime; }), false, false},
        {"viz", names(kVisualizationModeNames), set(choice(kVisualizationModeNames, [this](int32_t i) { Prefs().vizMode = i; }))},
        {"view", names(kViewModeNames), set(choice(kViewModeNames, [this](int32_t i) { SetViewMode(i); }))},
        {"speed", "<0.5-200>", set(number(0.5f, 200.0f, [this](float v) { Prefs().cameraSpeed = v; }))},
        {"fov", "<20-120>", set(number(20.0f, 120.0f, [this](float v) { View().camera.fovDegrees = v; }))},
    };
    // The item's word in any case.
    std::vector<std::string> words = args;
    if (!words.empty()) words[0] = Lower(words[0]);
    // Only the item's word was lowered above; list values are compared without case in `choice`,
    // so the value reaches its handler as typed.
    return core::RunConsoleVerbs(table, words);
}

// One line of text built from State(), used as the reply to each toolbar word that succeeds.
std::string ViewportChrome::Describe() const {
    static constexpr const char* kModes[3] = {"translate", "rotate", "scale"};
    const ViewportOverlayState s = State();
    const auto onOff = [](bool on) { return on ? "on" : "off"; };
    char text[320];
    // The indices are bounded before the names are looked up: a gizmo mode above 2 reads as
    // "translate", and the two list modes are held to 0..3, the size of their arrays. A list that
    // grows needs its bound raised here and in the combos.
    std::snprintf(text, sizeof(text),
                  "gizmo %s, snap %s, space %s, pivot %s, grid %s, stats %s, viz %s, view %s, realtime %s, game view %s, "
                  "speed %.1f, fov %.0f",
                  kModes[s.gizmoMode <= 2 ? s.gizmoMode : 0], onOff(s.snap), s.worldSpace ? "world" : "local",
                  s.pivotAtSelectionCentre ? "selection center" : "each object", onOff(s.showGrid), onOff(s.showStats),
                  kVisualizationModeNames[static_cast<size_t>(std::clamp(s.vizMode, 0, 3))],
                  kViewModeNames[static_cast<size_t>(std::clamp(s.viewMode, 0, 3))], onOff(s.realtime), onOff(s.gameView),
                  static_cast<double>(s.cameraSpeed), static_cast<double>(s.fovDegrees));
    return text;
}

void ViewportChrome::ToggleGameView() {
    m_viewport.gameView = !m_viewport.gameView;
    // Game view hides the editor's marks, so a drag or menu begun before it ends here.
    if (m_viewport.gameView) {
        // Clears an unfinished box selection and a pending right press, so a later release cannot
        // complete either of them over the hidden marks.
        m_input.box = {};
        m_input.rightPress = {};
        m_viewport.openMenu = false;
    }
}

// Stores the choice for the combo and asks the camera for the matching viewpoint. The cast relies
// on ViewPreset counting in the same order as kViewModeNames.
void ViewportChrome::SetViewMode(int32_t mode) {
    Prefs().viewMode = std::clamp(mode, 0, 3);
    View().requests.SetViewPreset(static_cast<ViewPreset>(Prefs().viewMode));
}

// Measures the pieces, plans their rows, then draws them in the order of the Piece enum. Local
// copies of a toggle's value are taken before its button, so one frame shows a consistent icon,
// label and tooltip even when the click changes the value.
void ViewportChrome::DrawToolbar(ui::Gui& gui, const ui::Rect& rect) {
    const float s = gui.uiScale * gui.dpiScale;
    const float icon = std::round(16.0f * s), box = icon + 8.0f, gap = gui.style.sameLineSpacing;
    const float divider = gui.CalcTextSize("|").x;
    // Wide enough for either label, so toggling game view does not shift the pieces after it or
    // change the rows.
    const float gameWidth = std::max(gui.CalcTextSize("Game").x, gui.CalcTextSize("Editor").x) + 2.0f * gui.style.framePaddingX;
    // A number field is as wide as its widest value drawn (two decimals) between its paddings.
    const auto fieldWidth = [&](float widest) {
        char text[32];
        std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(widest));
        return gui.CalcTextSize(text).x + 2.0f * gui.style.framePaddingX;
    };
    const float comboWidth = 120.0f * s, speedWidth = fieldWidth(200.0f), fovWidth = fieldWidth(120.0f), buttonHeight = 22.0f * s;
    // The pieces in order; the camera pieces from "speed" on sit towards the right edge where they fit.
    enum Piece : size_t { kMove, kRotate, kScale, kBar1, kSnap, kSpace, kPivot, kGrid, kStats, kBar2, kViz, kSpeed, kFov, kBar3, kGame, kView, kCount };
    // Each width has to cover what the piece draws later, since wrapping is decided from these
    // numbers alone. A number field's piece includes its text, a gap and the field.
    const std::array<float, kCount> widths = {box, box, box, divider, box, box, box, gui.CalcTextSize("Grid").x + 20.0f,
                                              gui.CalcTextSize("Stats").x + 20.0f, divider, comboWidth,
                                              gui.CalcTextSize("Spd").x + gap + speedWidth, gui.CalcTextSize("FOV").x + gap + fovWidth,
                                              divider, gameWidth, comboWidth};
    const auto isBar = [](size_t i) { return i == kBar1 || i == kBar2 || i == kBar3; };
    // The plan works in window-relative x, so the limits are the window padding and the width less
    // that padding, without rect.x. At scale 1 in a 1400 px view the camera group aims for x 980
    // and starts further left if it would not fit from there.
    const ViewportToolbarPlan plan = PlanViewportToolbar(widths, isBar, kSpeed, gui.style.windowPaddingX,
                                                         rect.w - gui.style.windowPaddingX, gap, rect.w - 420.0f * s);
    const float pad = 4.0f * s;
    // The tallest kind of widget sets the height of all rows, so none reaches into the row below.
    const float rowHeight = std::max({gui.style.frameHeight, box, gui.style.fontSize + gui.style.itemSpacingY, buttonHeight});
    m_viewport.toolbarRows = plan.rows;
    // Each row has its padding above it. Two rows of 24 px with a 4 px pad give 56: the second
    // starts at 4 + 28 = 32 and ends at 56, the band's lower edge.
    m_viewport.toolbarHeight = static_cast<float>(plan.rows) * (rowHeight + pad);
    // Refilled by `keep` on each drawing, so pieces from the previous layout do not remain.
    m_viewport.toolbarPieces.clear();
    // Drawn before the pieces so that it lies behind them, which is why the height has to come
    // from the plan.
    gui.drawList.FillRect({rect.x, rect.y, rect.w, m_viewport.toolbarHeight}, {0.08f, 0.08f, 0.08f, 0.8f});

    // Each piece starts where the plan put it; its rectangle (all it drew) is kept for the console.
    ui::Rect first;
    const auto place = [&](size_t piece) {
        gui.SameLineAt(plan.x[piece]);
        gui.SetCursorY(pad + static_cast<float>(plan.row[piece]) * (rowHeight + pad));
    };
    // Stores the rectangle around `first` and the last item. With "Spd" at x 700 to 725 and its
    // field at 733 to 790 the piece is 700 with width 90. `first` is emptied afterwards so it
    // cannot widen the next piece; with no `first` set, the last item alone is stored.
    const auto keep = [&](const char* name) {
        const ui::Rect& last = gui.lastItemRect;
        const ui::Rect& from = first.w > 0.0f ? first : last;
        const float x0 = std::min(from.x, last.x), y0 = std::min(from.y, last.y);
        const float x1 = std::max(from.x + from.w, last.x + last.w), y1 = std::max(from.y + from.h, last.y + last.h);
        m_viewport.toolbarPieces.push_back({name, {x0, y0, x1 - x0, y1 - y0}, {}});
        first = {};
    };
    // The field alone: its "Spd" or "FOV" is the text before it, so no label share of the row is kept.
    const auto numberField = [&](const char* label, float* value, float speed, float lo, float hi, float width) {
        // Places the field by hand and therefore fills in the last-item record itself, because the
        // tooltip, the shown text and `keep` that follow all ask about the last item.
        const uint32_t id = gui.GetId(label);
        const ui::Rect field = gui.NextItemRect(width, gui.style.frameHeight);
        const bool changed = gui.DragFloatField(id, field, value, speed, lo, hi);
        gui.RegisterItemKind(id, "Drag");
        gui.lastItemId = id;
        gui.lastItemHovered = gui.IsHoveredId(id) ? 1 : 0;
        gui.lastItemClicked = 0;
        gui.ItemSize(field);
        return changed;
    };
    const auto bar = [&](size_t piece) {
        // A dropped divider is neither drawn nor stored, so it is absent from the console's layout
        // and does not block the axis gizmo.
        if (!plan.shown[piece]) return;
        place(piece);
        gui.Text("|");
        keep("|");
    };
    // A reference to the live settings, so the assignments below take effect without being written
    // back.
    GizmoSettings& g = View().gizmoSettings;
    place(kMove);
    if (gui.IconButton("##gizmo_move", 46, icon, g.mode == 0)) g.mode = 0;
    Tooltip(gui, "Translate (W)");
    keep("move");
    place(kRotate);
    if (gui.IconButton("##gizmo_rotate", 47, icon, g.mode == 1)) g.mode = 1;
    Tooltip(gui, "Rotate (E)");
    keep("rotate");
    place(kScale);
    if (gui.IconButton("##gizmo_scale", 48, icon, g.mode == 2)) g.mode = 2;
    Tooltip(gui, "Scale (R)");
    keep("scale");
    bar(kBar1);
    place(kSnap);
    if (gui.IconButton("##gizmo_snap", 51, icon, g.snapEnabled)) g.snapEnabled = !g.snapEnabled;
    Tooltip(gui, "Snap transforms to grid/rotate/scale steps");
    keep("snap");
    place(kSpace);
    const bool world = g.worldSpace;
    if (gui.IconButton("##gizmo_space", world ? 49 : 50, icon)) g.worldSpace = !g.worldSpace;
    Tooltip(gui, world ? "Gizmo space: World (click for Local)" : "Gizmo space: Local (click for World)");
    keep("space");
    place(kPivot);
    const bool centre = g.commonPivot;
    if (gui.IconButton("##gizmo_pivot", centre ? 55 : 56, icon)) g.commonPivot = !g.commonPivot;
    Tooltip(gui, centre ? "Pivot: Selection center (click for Each object)" : "Pivot: Each object (click for Selection center)");
    keep("pivot");
    place(kGrid);
    (void)gui.Checkbox("Grid", &Prefs().showGrid);
    keep("grid");
    place(kStats);
    (void)gui.Checkbox("Stats", &Prefs().showStats);
    keep("stats");
    bar(kBar2);
    place(kViz);
    gui.SetNextItemWidth(comboWidth);
    // The combo works on a clamped copy, so a stored value out of range cannot index past the four
    // names and is replaced only when the user picks one.
    int32_t viz = std::clamp(Prefs().vizMode, 0, 3);
    if (gui.Combo("##VizMode", &viz, kVisualizationModeNames.data(), 4)) Prefs().vizMode = viz;
    Tooltip(gui, "Visualization Mode");
    keep("viz");
    place(kSpeed);
    gui.Text("Spd");
    // Remembers the text's rectangle before the field becomes the last item, so `keep` can join
    // the two.
    first = gui.lastItemRect;
    gui.SameLine();
    // Uses the same 0.5 to 200 range as the console's "speed" word, so both ways in leave the
    // setting within the same limits.
    if (numberField("##CamSpeed", &Prefs().cameraSpeed, 0.5f, 0.5f, 200.0f, speedWidth))
        Prefs().cameraSpeed = std::clamp(Prefs().cameraSpeed, 0.5f, 200.0f);
    // Taken before the tooltip call, while the field's value is still the newest text drawn.
    std::string shown = ViewportFieldShownText(gui, gui.lastItemRect);
    Tooltip(gui, "Camera fly speed (WASDQE, units/sec)");
    keep("speed");
    // back() is the piece `keep` has just added, so this line must stay directly after it.
    m_viewport.toolbarPieces.back().shown = std::move(shown);
    place(kFov);
    gui.Text("FOV");
    first = gui.lastItemRect;
    gui.SameLine();
    if (numberField("##CamFov", &View().camera.fovDegrees, 1.0f, 20.0f, 120.0f, fovWidth))
        View().camera.fovDegrees = std::clamp(View().camera.fovDegrees, 20.0f, 120.0f);
    shown = ViewportFieldShownText(gui, gui.lastItemRect);
    Tooltip(gui, "Field of view (degrees)");
    keep("fov");
    m_viewport.toolbarPieces.back().shown = std::move(shown);
    bar(kBar3);
    place(kGame);
    // Held for the whole button, so the colour pushed here is popped under the same condition. The
    // toggle itself waits until the piece is stored.
    const bool game = m_viewport.gameView;
    if (game) gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Button), {0.8f, 0.5f, 0.1f, 1.0f});
    const bool pressed = gui.SizedButton(game ? "Editor##gv" : "Game##gv", {gameWidth, buttonHeight});
    if (game) gui.PopStyleColor();
    Tooltip(gui, game ? "Editor View (show overlays)" : "Game View (hide editor overlays)");
    keep("game");
    if (pressed) ToggleGameView();
    place(kView);
    // A right-drag returns the camera to Perspective; the combo follows the camera when its view changes.
    const int32_t effective = static_cast<int32_t>(View().requests.EffectiveViewPreset());
    if (effective != View().shownViewPreset) Prefs().viewMode = View().shownViewPreset = effective;
    gui.SetNextItemWidth(comboWidth);
    int32_t view = std::clamp(Prefs().viewMode, 0, 3);
    if (gui.Combo("##ViewMode", &view, kViewModeNames.data(), 4)) SetViewMode(view);
    Tooltip(gui, kViewModeTip);
    keep("view");
}

// Builds one line of parts separated by semicolons, each a name followed by x, y, width and height
// rounded to whole pixels, such as "toolbar 0 0 1400 28 rows 1". An axis gizmo or stats block that
// was not drawn reads "none".
std::string ViewportChrome::DescribeLayout() const {
    const auto rectText = [](const ui::Rect& r) {
        char text[64];
        std::snprintf(text, sizeof(text), "%.0f %.0f %.0f %.0f", static_cast<double>(r.x), static_cast<double>(r.y),
                      static_cast<double>(r.w), static_cast<double>(r.h));
        return std::string(text);
    };
    const ViewportRect& v = m_viewport.rect;
    std::string text = "toolbar " + rectText({v.x, v.y, v.width, m_viewport.toolbarHeight}) + " rows " +
                       std::to_string(m_viewport.toolbarRows);
    for (const ViewportToolbarPiece& piece : m_viewport.toolbarPieces) {
        text += "; " + piece.name + " " + rectText(piece.rect);
        if (!piece.shown.empty()) text += " shows " + piece.shown;
    }
    const ui::Rect& axis = m_viewport.axisGizmoBox;
    const ui::Rect& stats = m_viewport.statsBox;
    return text + "; realtime " + rectText(m_viewport.realtimeButton) + "; axis " +
           (axis.w > 0.0f ? rectText(axis) : std::string("none")) + "; stats " +
           (stats.h > 0.0f ? rectText(stats) : std::string("none"));
}

void ViewportChrome::DrawStats(core::World& world, ui::Gui& gui, const ui::Rect& rect) {
    // Emptied before the early return, so hidden stats do not leave an old rectangle for
    // DescribeLayout.
    m_viewport.statsBox = {};
    if (!Prefs().showStats || m_viewport.gameView) return;
    const ui::Color colour{0.3f, 0.9f, 0.3f, 0.9f};
    const float step = gui.style.fontSize + 2.0f;
    char text[160];
    std::vector<std::string> lines;
    std::snprintf(text, sizeof(text), "FPS: %.0f  (%.2f ms)", static_cast<double>(m_context.FrameRate().displayFps),
                  static_cast<double>(m_context.FrameRate().displayMs));
    lines.emplace_back(text);
    const glm::vec3& p = View().camera.position;
    std::snprintf(text, sizeof(text), "Camera: (%.1f, %.1f, %.1f)  Yaw=%.0f Pitch=%.0f", static_cast<double>(p.x),
                  static_cast<double>(p.y), static_cast<double>(p.z), static_cast<double>(glm::degrees(View().camera.yaw)),
                  static_cast<double>(glm::degrees(View().camera.pitch)));
    lines.emplace_back(text);
    const EntityID primary = m_context.Editing().selection.Primary();
    // The selection may still name an entity that has been destroyed, so it is listed only while
    // the world has it alive.
    if (primary.IsValid() && world.IsAlive(primary)) {
        std::snprintf(text, sizeof(text), "Selected: Entity %u", primary.index);
        lines.emplace_back(text);
    }
    // 70 px above the bottom, higher where a large font needs more for the lines, never over the toolbar strip;
    // where even that leaves too little room, lines go from the end until the rest fit.
    const float bottom = rect.y + rect.h - 6.0f;
    // For a view at y 0, 600 high, three lines of 16 px start at min(530, 594 - 48) = 530. At 32
    // px a line they start at 594 - 96 = 498, and a strip reaching lower than that pushes them
    // down to its edge.
    const float y0 = std::max(std::min(rect.y + rect.h - 70.0f, bottom - step * static_cast<float>(lines.size())),
                              rect.y + m_viewport.toolbarHeight);
    // The extents start inside out, x0 at the right edge and x1 at the left, so the first line
    // drawn sets both.
    float y = y0, x0 = rect.x + rect.w, x1 = rect.x;
    for (const std::string& line : lines) {
        if (y + step > bottom) break;
        // The left edge is asked for line by line, so lines may start at different x; x0 and x1
        // gather the full extent.
        const float left = m_viewport.TextLeftClearOfAxisGizmo(y, step);
        gui.drawList.DrawText(line, {left, y}, gui.style.fontSize, colour);
        x0 = std::min(x0, left);
        x1 = std::max(x1, left + gui.CalcTextSize(line).x);
        y += step;
    }
    // With no room for even one line y has not moved, and the box stays empty.
    if (y > y0) m_viewport.statsBox = {x0, y0, x1 - x0, y - y0};
}

// Drawn in game view too, as nothing here tests for it. The rectangle stored is absolute, while
// the cursor calls take window-relative positions.
void ViewportChrome::DrawRealtimeButton(ui::Gui& gui, const ui::Rect& rect) {
    // 70 px, or wider when a large font would cut the longer label; as tall as the strip's buttons at the UI
    // scale. Its right edge stays 10 px from the view's and its bottom 6 px above the view's.
    const float width =
        std::max(kRealtimeWidth, gui.CalcTextSize("RT: OFF").x + 2.0f * gui.style.framePaddingX);
    const float height = kRealtimeHeight * gui.uiScale * gui.dpiScale;
    // In a 1000 by 600 view at the origin, at scale 1 with the 70 px width, the button sits at x
    // 1000 - 10 - 70 = 920 and y 600 - 6 - 22 = 572.
    m_viewport.realtimeButton = {rect.x + rect.w - 10.0f - width, rect.y + rect.h - 6.0f - height, width, height};
    gui.SameLineAt(m_viewport.realtimeButton.x - rect.x);
    gui.SetCursorY(rect.h - 6.0f - height);
    // Read once, so the label, tooltip and colour push and pop agree although a press flips the
    // preference at the end.
    const bool on = Prefs().realtime;
    if (on) gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Button), {0.2f, 0.6f, 0.2f, 1.0f});
    const bool pressed = gui.SizedButton(on ? "RT: ON" : "RT: OFF", {width, height});
    if (on) gui.PopStyleColor();
    Tooltip(gui, on ? "Realtime rendering ON (continuous)" : "Realtime rendering OFF (on-demand)");
    if (pressed) Prefs().realtime = !Prefs().realtime;
}

// Picks a place by trying sizes and corners, then draws the three world axes as seen from the
// camera's yaw and pitch.
void ViewportChrome::DrawAxisGizmo(ui::Gui& gui, const ui::Rect& rect) {
    // An empty box means "not drawn" to the search loop below and to DescribeLayout, so it is
    // cleared before the early return.
    m_viewport.axisGizmoBox = {};
    if (m_viewport.gameView || !Prefs().showWorldAxes) return;
    // Its box hangs below the toolbar strip at the right. Where the strip leaves no room there above the
    // realtime button it takes the bottom-left corner, and where the strip's rows reach that too, the strip's
    // own top-right corner if its rows leave that free. A place must be whole inside the viewport and clear
    // of the strip's pieces and the button. Where none has room for the whole gizmo it is drawn smaller, as
    // large as one of them takes (in that order), down to half its size; below that it is not drawn.
    const auto fits = [&](const ui::Rect& box) {
        if (box.x < rect.x || box.y < rect.y || box.x + box.w > rect.x + rect.w || box.y + box.h + kAxisMargin > rect.y + rect.h)
            return false;
        if (!ViewportAxisBoxClear(box, m_viewport.realtimeButton, kAxisMargin)) return false;
        return std::all_of(m_viewport.toolbarPieces.begin(), m_viewport.toolbarPieces.end(),
                           [&](const ViewportToolbarPiece& piece) { return ViewportAxisBoxClear(box, piece.rect, kAxisMargin); });
    };
    // Sizes run 68, 66 and so on down to 34, and all three places are tried at one size before the
    // next. A full-size box in the bottom-left corner therefore wins over a 66 px one in the
    // preferred place.
    for (float size = kAxisBox; size >= kAxisBox * 0.5f && m_viewport.axisGizmoBox.w <= 0.0f; size -= 2.0f) {
        const float right = rect.x + rect.w - 16.0f - size;
        const ui::Rect places[] = {{right, rect.y + m_viewport.toolbarHeight + kAxisMargin, size, size},
                                   {rect.x + kAxisMargin, rect.y + rect.h - kAxisMargin - size, size, size},
                                   {right, rect.y + kAxisMargin, size, size}};
        for (const ui::Rect& place : places) {
            if (!fits(place)) continue;
            m_viewport.axisGizmoBox = place;
            break;
        }
    }
    const ui::Rect& box = m_viewport.axisGizmoBox;
    if (box.w <= 0.0f) return;
    const ui::Vec2 c{box.x + box.w * 0.5f, box.y + box.h * 0.5f};
    // A full box of 68 gives an arm of 30 px, and the smallest, 34, gives 15.
    const float radius = kAxisRadius * box.w / kAxisBox;
    gui.drawList.FillRect(m_viewport.axisGizmoBox, {0.08f, 0.08f, 0.08f, 0.5f});
    struct Axis {
        glm::vec3 direction;
        ui::Color colour;
    };
    static constexpr std::array<Axis, 3> kAxes = {{{{1.0f, 0.0f, 0.0f}, {0.95f, 0.35f, 0.35f, 1.0f}},
                                                   {{0.0f, 1.0f, 0.0f}, {0.35f, 0.95f, 0.35f, 1.0f}},
                                                   {{0.0f, 0.0f, 1.0f}, {0.35f, 0.55f, 0.95f, 1.0f}}}};
    // The axes are turned by yaw and then pitch, and the depth is dropped. With both at zero, X
    // ends 30 px to the right in a full box, Y ends 30 px up and Z shrinks to the centre point, as
    // it lies along the line of sight.
    const float cy = std::cos(View().camera.yaw), sy = std::sin(View().camera.yaw);
    const float cp = std::cos(View().camera.pitch), sp = std::sin(View().camera.pitch);
    for (const Axis& axis : kAxes) {
        const glm::vec3& a = axis.direction;
        // The vertical part is subtracted because screen y grows downwards while the world's up is
        // positive.
        const ui::Vec2 end{c.x + (a.x * cy - a.z * sy) * radius, c.y - ((a.x * sy + a.z * cy) * sp + a.y * cp) * radius};
        gui.drawList.DrawLine(c, end, axis.colour, 2.0f);
    }
}

}  // namespace zorv::editor

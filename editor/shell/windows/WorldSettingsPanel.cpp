/*
 * Draws the world's settings on a working copy, writes that copy back into the world on each frame
 * that changes it, and queues one undo command once nothing is held any more. Console gestures
 * take the same path: a command picks a row of the control table, and each drawn frame moves the
 * working copy before the change check, so they are recorded as mouse edits are. The gravity
 * command goes round the gesture and queues its own step at once. The limits, visibility rules and
 * words in the table have to agree with what the window draws.
 */
#include "editor/shell/windows/WorldSettingsPanel.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>

#include <glm/common.hpp>
#include <nlohmann/json.hpp>

#include "core/NumberParse.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/commands/EditRequestQueue.h"
#include "editor/shell/commands/EditWorldSettingsCommand.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/widgets/NumberFieldRow.h"
#include "editor/shell/scene/SceneEditing.h"
#include "ui/Gui.h"
#include "world/World.h"
#include "world/WorldSettings.h"

namespace zorv::editor {

// One row of the table that lets the console find a control by word and move it. Exactly one of
// flag and value is set, and the code tells a switch from a number by which one it is. Both return
// a pointer into the settings they are given, so the pointer is good only as long as that object.
struct WorldSettingsControl {
    const char* word;   // the console's name for it
    const char* label;  // the label the window draws
    bool* (*flag)(WorldSettings&);   // a checkbox; null for a value
    float* (*value)(WorldSettings&);  // a drag field or slider component; null for a checkbox
    bool (*shown)(const WorldSettings&);
    float min, max;  // the control's limits; equal: none
};

namespace {
// Holds for each component on its own, not for the vector's length, and is shared by the window,
// the console command and the scripted drags.
constexpr float kGravityLimit = 100.0f;
constexpr float kKillZLimit = 100000.0f;
// The bounds' fields hold at least this many digits before they grow with a wider bound.
constexpr float kBoundsLeastWidest = 1000.0f;
// A scripted gesture longer than this is a slip, not a drag.
constexpr int32_t kMaxGestureFrames = 3600;

// These tests repeat the conditions under which DrawControls draws each control. They look at the
// settings alone, so a control in a collapsed section still counts as shown and can be moved by a
// gesture.
bool Always(const WorldSettings&) { return true; }
bool GravityShown(const WorldSettings& s) { return s.overrideGravity; }
bool KillZShown(const WorldSettings& s) { return s.killZEnabled; }
bool AmbientShown(const WorldSettings& s) { return s.overrideAmbient; }
bool FogSwitchShown(const WorldSettings& s) { return s.overrideFog; }
// Both flags are needed, as fogEnabled keeps its value while the override is off.
bool FogValuesShown(const WorldSettings& s) { return s.overrideFog && s.fogEnabled; }

// The slider ranges here are written a second time in DrawControls, so change both together. The
// rows for the world bounds have equal limits and therefore take any number. Ambient Color has no
// row, so a scripted gesture can't reach it.
const WorldSettingsControl kControls[] = {
    {"overridegravity", "Override Gravity", [](WorldSettings& s) { return &s.overrideGravity; }, nullptr, Always, 0, 0},
    {"gravity.x", "Gravity", nullptr, [](WorldSettings& s) { return &s.gravity.x; }, GravityShown, -kGravityLimit, kGravityLimit},
    {"gravity.y", "Gravity", nullptr, [](WorldSettings& s) { return &s.gravity.y; }, GravityShown, -kGravityLimit, kGravityLimit},
    {"gravity.z", "Gravity", nullptr, [](WorldSettings& s) { return &s.gravity.z; }, GravityShown, -kGravityLimit, kGravityLimit},
    {"killz", "Kill Z", [](WorldSettings& s) { return &s.killZEnabled; }, nullptr, Always, 0, 0},
    {"killz.height", "Kill Z Height", nullptr, [](WorldSettings& s) { return &s.killZ; }, KillZShown, -kKillZLimit, kKillZLimit},
    {"min.x", "Min", nullptr, [](WorldSettings& s) { return &s.boundsMin.x; }, Always, 0, 0},
    {"min.y", "Min", nullptr, [](WorldSettings& s) { return &s.boundsMin.y; }, Always, 0, 0},
    {"min.z", "Min", nullptr, [](WorldSettings& s) { return &s.boundsMin.z; }, Always, 0, 0},
    {"max.x", "Max", nullptr, [](WorldSettings& s) { return &s.boundsMax.x; }, Always, 0, 0},
    {"max.y", "Max", nullptr, [](WorldSettings& s) { return &s.boundsMax.y; }, Always, 0, 0},
    {"max.z", "Max", nullptr, [](WorldSettings& s) { return &s.boundsMax.z; }, Always, 0, 0},
    {"overrideambient", "Override Ambient", [](WorldSettings& s) { return &s.overrideAmbient; }, nullptr, Always, 0, 0},
    {"ambient.intensity", "Ambient Intensity", nullptr, [](WorldSettings& s) { return &s.ambientIntensity; }, AmbientShown, 0.0f, 10.0f},
    {"overridefog", "Override Fog", [](WorldSettings& s) { return &s.overrideFog; }, nullptr, Always, 0, 0},
    {"fog", "Enable Fog", [](WorldSettings& s) { return &s.fogEnabled; }, nullptr, FogSwitchShown, 0, 0},
    {"fog.density", "Density", nullptr, [](WorldSettings& s) { return &s.fogDensity; }, FogValuesShown, 0.0f, 0.2f},
    {"fog.falloff", "Height Falloff", nullptr, [](WorldSettings& s) { return &s.fogHeightFalloff; }, FogValuesShown, 0.0f, 2.0f},
    {"timescale", "Time Scale", nullptr, [](WorldSettings& s) { return &s.timeScale; }, Always, 0.0f, 4.0f},
};

// The whole word has to match, so "fog" doesn't find "fog.density". The pointer leads into a
// constant table, which is why a gesture can keep it from frame to frame.
const WorldSettingsControl* FindControl(std::string_view word) {
    for (const WorldSettingsControl& c : kControls) {
        if (word == c.word) return &c;
    }
    return nullptr;
}

// Text on a single line, used to compare two states within a frame and as the reply of the "show"
// command.
std::string CompactText(const WorldSettings& settings) { return core::WorldSettingsToJson(settings).dump(); }

// A line of help under a control, wrapped at the window's edge.
void WorldSettingsHint(ui::Gui& gui, std::string_view text) {
    gui.PushStyleColor(static_cast<uint32_t>(ui::StyleColor::Text), gui.style[ui::StyleColor::TextDisabled]);
    gui.TextWrapped(text);
    gui.PopStyleColor();
}

// Edits the settings in place and drops what the widgets return, as the caller finds changes by
// comparing texts. Switching an override off only hides its values; they stay stored and come back
// when it is switched on again.
void DrawControls(ui::Gui& gui, WorldSettings& s) {
    if (gui.CollapsingHeader("Physics", 1)) {
        (void)gui.Checkbox("Override Gravity", &s.overrideGravity);
        // The row gets the address of x and a count of 3, and so reads y and z as the floats that
        // follow it in the vector.
        if (s.overrideGravity) {
            (void)DragNumberFieldRow(gui, "Gravity", &s.gravity.x, 3, 0.1f, -kGravityLimit, kGravityLimit, -kGravityLimit);
            // A typed value is not held to the drag range by the field itself.
            s.gravity = glm::clamp(s.gravity, glm::vec3(-kGravityLimit), glm::vec3(kGravityLimit));
        } else {
            WorldSettingsHint(gui, "Gravity comes from Project Settings.");
        }
        (void)gui.Checkbox("Kill Z", &s.killZEnabled);
        if (s.killZEnabled) {
            (void)DragNumberFieldRow(gui, "Kill Z Height", &s.killZ, 1, 10.0f, -kKillZLimit, kKillZLimit, -kKillZLimit);
            // Same reason as for gravity: a typed 250000 ends as 100000.
            s.killZ = std::clamp(s.killZ, -kKillZLimit, kKillZLimit);
            WorldSettingsHint(gui, "While playing, physics bodies that fall below it are removed.");
        }
    }
    if (gui.CollapsingHeader("World Bounds", 1)) {
        // Unbounded: both rows are as wide as the widest bound either holds, so they line up.
        const float bounds[6] = {s.boundsMin.x, s.boundsMin.y, s.boundsMin.z, s.boundsMax.x, s.boundsMax.y, s.boundsMax.z};
        const float widest = WidestNumber(bounds, 6, -kBoundsLeastWidest);
        (void)DragNumberFieldRow(gui, "Min", &s.boundsMin.x, 3, 10.0f, 0.0f, 0.0f, widest);
        (void)DragNumberFieldRow(gui, "Max", &s.boundsMax.x, 3, 10.0f, 0.0f, 0.0f, widest);
        WorldSettingsHint(gui, "Build Navigation stays inside these bounds.");
    }
    if (gui.CollapsingHeader("Lighting", 1)) {
        (void)gui.Checkbox("Override Ambient", &s.overrideAmbient);
        if (s.overrideAmbient) {
            (void)gui.ColorEdit3("Ambient Color", &s.ambientColor.x);
            (void)gui.SliderFloat("Ambient Intensity", &s.ambientIntensity, 0.0f, 10.0f);
        } else {
            WorldSettingsHint(gui, "Ambient light comes from the weather system.");
        }
    }
    if (gui.CollapsingHeader("Fog", 1)) {
        (void)gui.Checkbox("Override Fog", &s.overrideFog);
        if (s.overrideFog) {
            (void)gui.Checkbox("Enable Fog", &s.fogEnabled);
            if (s.fogEnabled) {
                (void)gui.SliderFloat("Density", &s.fogDensity, 0.0f, 0.2f);
                (void)gui.SliderFloat("Height Falloff", &s.fogHeightFalloff, 0.0f, 2.0f);
            }
        } else {
            WorldSettingsHint(gui, "Fog uses the renderer settings (r.fog, r.fog.density).");
        }
    }
    if (gui.CollapsingHeader("Time", 1)) {
        (void)gui.SliderFloat("Time Scale", &s.timeScale, 0.0f, 4.0f);
        WorldSettingsHint(gui, "Game speed while playing (1 = real time).");
    }
}
}  // namespace

// Takes the settings' text before and after the change and compares the two. The value is clamped
// first, so asking for y = -250 stores -100, and asking again finds no difference and returns
// false.
bool SetGravityOverride(core::World& world, EditRequestQueue& requests, bool enabled, const glm::vec3& gravity) {
    const std::string before = WorldSettingsText(world);
    WorldSettings settings = GetWorldSettingsOrDefault(world);
    settings.overrideGravity = enabled;
    // With the override going off, the argument is ignored and the stored gravity stays for the
    // next time it is switched on.
    if (enabled) settings.gravity = glm::clamp(gravity, glm::vec3(-kGravityLimit), glm::vec3(kGravityLimit));
    world.SetResource(settings);
    std::string after = WorldSettingsText(world);
    // Without this, a repeated command would leave an undo step that does nothing.
    if (after == before) return false;
    // The world already holds the new state here; the command carries both texts so that the step
    // can go either way.
    requests.PushCommand(MakeEditWorldSettingsCommand(world, before, std::move(after)));
    return true;
}

void WorldSettingsPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    core::World* world = context.World();
    if (world) Draw(*world, gui, context.Editing().requests);
}

// An edit is opened, continued and closed only in here. Gesture frames are therefore drawn frames
// of this window, not time.
void WorldSettingsPanel::Draw(core::World& world, ui::Gui& gui, EditRequestQueue& requests) {
    WorldSettings working = GetWorldSettingsOrDefault(world);
    // Has to be taken before the controls run, as they write straight into the working copy.
    const std::string frameBefore = CompactText(working);
    DrawControls(gui, working);
    // Runs after the controls and before the second text is taken, so a scripted move is caught by
    // the same comparison as a dragged one.
    const bool scriptedHeld = StepScriptedGesture(working);
    // Whole texts are compared, so any field counts, however small the change.
    const std::string frameAfter = CompactText(working);
    if (frameAfter != frameBefore) {
        // Only the first changed frame stores the old state. In a drag of 30 frames the other 29
        // leave it alone, so undo returns to where the drag began and not to the frame before.
        if (!m_editInProgress) {
            m_editInProgress = true;
            m_settingsBeforeEdit = frameBefore;
        }
        world.SetResource(working);  // live at once
    }
    // A gesture is one edit: it is recorded once nothing is held or being typed into.
    const bool widgetActive = gui.input.mouseDown[0] || gui.activeId != 0 || gui.editTargetId != 0 || scriptedHeld;
    // The mouse button and the active ids belong to the whole GUI, so an edit stays open while
    // another widget is held too.
    if (m_editInProgress && !widgetActive) {
        m_editInProgress = false;
        std::string current = WorldSettingsText(world);
        if (current != m_settingsBeforeEdit)
            requests.PushCommand(MakeEditWorldSettingsCommand(world, std::move(m_settingsBeforeEdit), std::move(current)));
        // The string may have been moved from above, which leaves its content unspecified;
        // clearing gives it a known state.
        m_settingsBeforeEdit.clear();
    }
}

// Only checks and stores the gesture. The world is untouched until the next Draw takes the first
// step.
bool WorldSettingsPanel::BeginScriptedGesture(core::World& world, std::string_view word, float to, int32_t frames,
                                              std::string& why) {
    const WorldSettingsControl* control = FindControl(word);
    if (!control) {
        why = "unknown control " + std::string(word);
        return false;
    }
    WorldSettings settings = GetWorldSettingsOrDefault(world);
    // Judged by the settings at this moment; StepScriptedGesture asks again on each frame, as a
    // switch may change in between.
    if (!control->shown(settings)) {
        why = std::string(control->label) + " is not shown";
        return false;
    }
    if (IsScriptedGestureRunning()) {
        why = "a gesture is still running";
        return false;
    }
    // Also sets the count of finished frames back to zero.
    m_gesture = {};
    m_gesture.control = control;
    if (control->value) {
        m_gesture.from = *control->value(settings);
        // Equal limits mean none: a drag of "timescale" to 9 is aimed at 4, while "min.x" to 5000
        // keeps 5000.
        m_gesture.to = control->min < control->max ? std::clamp(to, control->min, control->max) : to;
        // At least 1, as StepScriptedGesture divides by it.
        m_gesture.frames = std::clamp(frames, 1, kMaxGestureFrames);
    } else {
        // A switch flips once, so the target and frame count passed in are not used.
        m_gesture.frames = 1;
    }
    return true;
}

// Called once per Draw. It returns true on the last moving frame as well, which keeps the edit
// open until the next frame lets go and the undo step is recorded.
bool WorldSettingsPanel::StepScriptedGesture(WorldSettings& working) {
    if (!m_gesture.control) return false;
    const WorldSettingsControl& control = *m_gesture.control;
    // The control vanished under the gesture (its switch went off): let go.
    if (m_gesture.done >= m_gesture.frames || !control.shown(working)) {
        // Clearing the control is what ends the gesture and lets a new one start.
        m_gesture = {};
        return false;
    }
    // Counted before the move, so the first frame already moves the value and the last one reaches
    // the target.
    ++m_gesture.done;
    if (control.flag) {
        bool* flag = control.flag(working);
        *flag = !*flag;
    } else {
        // Measured from the fixed start, not from the current value, so rounding doesn't add up.
        // From 0 to 10 in 4 frames gives 2.5, 5, 7.5 and 10.
        const float t = static_cast<float>(m_gesture.done) / static_cast<float>(m_gesture.frames);
        *control.value(working) = m_gesture.from + (m_gesture.to - m_gesture.from) * t;
    }
    return true;
}

namespace {
// The format may use one, two or three floating-point values; printf ignores arguments left over.
// Text beyond 159 characters is cut.
std::string FormatValue(const char* format, float a, float b = 0.0f, float c = 0.0f) {
    char text[160];
    std::snprintf(text, sizeof(text), format, static_cast<double>(a), static_cast<double>(b), static_cast<double>(c));
    return text;
}
}  // namespace

std::vector<EditorConsoleCommand> WorldSettingsPanel::ConsoleCommands() {
    using Call = AssetEditorVerbCall;
    // The handlers below use World() without a check of their own and lean on this one.
    const auto guard = [](const Call& call) { return call.context.World() ? std::string() : std::string("no editor"); };
    AssetEditorVerbTable gravity;
    gravity.command = "editor.gravity";
    gravity.guard = guard;
    const auto setGravity = [](const Call& call) -> std::string {
        core::World& w = *call.context.World();
        // The arguments start after the command's name, so "editor.gravity 0 -5 0" has three and
        // "editor.gravity off" has one.
        if (call.args.size() != 3) return call.usage;
        glm::vec3 g(0.0f);
        for (int i = 0; i < 3; ++i) {
            const std::optional<float> value = core::ParseWhole<float>(call.args[i]);
            // One bad number refuses the whole line before the world is touched.
            if (!value) return call.usage;
            g[i] = *value;
        }
        if (!SetGravityOverride(w, call.context.Editing().requests, true, g)) return "unchanged";
        // Read back from the world so that the reply shows the clamped value: a typed -250 is
        // answered with -100.00.
        const glm::vec3 applied = w.GetOrAddResource<WorldSettings>().gravity;
        return FormatValue("gravity %.2f %.2f %.2f", applied.x, applied.y, applied.z);
    };
    // The three numbers are no word of the table: a line that names none of its words is one.
    gravity.unknownReply = setGravity;
    // The row for the three numbers has no handler, as setGravity answers them through
    // unknownReply.
    gravity.verbs = {
        {"<x> <y> <z>", "", {}},
        {"off", "",
         [](const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             return SetGravityOverride(*call.context.World(), call.context.Editing().requests, false, glm::vec3(0.0f))
                        ? "gravity from project settings"
                        : "unchanged";
         }},
    };
    // The controls a word takes: the switches for tick, the values for drag.
    const auto controls = [](bool switches) {
        std::string words;
        for (const WorldSettingsControl& c : kControls) {
            // Keeps the rows whose kind matches the argument. For switches this gives
            // "overridegravity|killz|overrideambient|overridefog|fog", so a new table row appears
            // in the usage text by itself.
            if ((c.flag != nullptr) == switches) words += std::string(words.empty() ? "" : "|") + c.word;
        }
        return words;
    };
    AssetEditorVerbTable window;
    window.command = "editor.worldsettings";
    window.guard = guard;
    window.verbs = {
        {"show", "",
         [this](const Call& call) -> std::string {
             if (call.args.size() != 1) return call.usage;
             // Mid-gesture this shows the live values, and the suffix tells a script that the undo
             // step is still to come.
             return CompactText(GetWorldSettingsOrDefault(*call.context.World())) + (m_editInProgress ? " (edit in progress)" : "");
         }},
        {"tick", "<switch>",
         [this, controls](const Call& call) -> std::string {
             if (call.args.size() != 2) return call.usage;
             const WorldSettingsControl* c = FindControl(call.args[1]);
             // A known word of the wrong kind, such as "timescale", gets the usage line too.
             if (!c || !c->flag) return "usage: editor.worldsettings tick <" + controls(true) + ">";
             std::string why;
             if (!BeginScriptedGesture(*call.context.World(), call.args[1], 0.0f, 1, why)) return why;
             return std::string("ticking ") + c->label;
         }},
        {"drag", "<control> <to> <frames>",
         [this, controls](const Call& call) -> std::string {
             if (call.args.size() != 4) return call.usage;
             const WorldSettingsControl* c = FindControl(call.args[1]);
             const std::optional<float> to = core::ParseWhole<float>(call.args[2]);
             const std::optional<int32_t> frames = core::ParseWhole<int32_t>(call.args[3], 1, kMaxGestureFrames);
             // Requiring a value control also makes sure that the gesture has the start and target
             // printed below.
             if (!c || !c->value || !to || !frames)
                 return "usage: editor.worldsettings drag <" + controls(false) + "> <to> <frames 1-3600>";
             std::string why;
             if (!BeginScriptedGesture(*call.context.World(), call.args[1], *to, *frames, why)) return why;
             // The numbers come from the stored gesture, so they show the clamped target: from 1,
             // "drag timescale 9 30" reports "from 1 to 4".
             return std::string("dragging ") + c->label + " (" + c->word + ")" +
                    FormatValue(" from %g to %g", m_gesture.from, m_gesture.to) + " over " + call.args[3] + " frames";
         }},
    };
    // The handlers of the second table hold this panel's address, so the panel must outlive the
    // commands.
    return {WindowVerbCommand(std::move(gravity), "Override the world's gravity (World Settings)"),
            WindowVerbCommand(std::move(window), "World Settings window")};
}

}  // namespace zorv::editor

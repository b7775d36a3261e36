#pragma once
// The "World Settings" dock window: the world's settings resource (gravity,
// kill height, bounds, ambient, fog, time scale), live in the world while a
// control moves and one undo step per finished gesture; the "editor.gravity"
// and "editor.worldsettings" console commands.

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv {
struct WorldSettings;
}
namespace zorv::core {
class World;
}

namespace zorv::editor {

class EditRequestQueue;

// Applies a gravity override to the world's settings and hands the edit to
// `requests` (one undo step); false when nothing changed.
bool SetGravityOverride(core::World& world, EditRequestQueue& requests, bool enabled, const glm::vec3& gravity);

// A control of the window that the console can move as a mouse gesture would.
struct WorldSettingsControl;

class WorldSettingsPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "World Settings"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // One frame of the window over `world`; finished gestures go to `requests`.
    void Draw(core::World& world, ui::Gui& gui, EditRequestQueue& requests);
    bool IsEditInProgress() const { return m_editInProgress; }

    // Starts a scripted gesture on a shown control: a switch is ticked for one
    // frame and let go on the next; a value moves from where it stands to `to`
    // over `frames` frames and is let go on the frame after. False (and `why`)
    // for an unknown or hidden control.
    bool BeginScriptedGesture(core::World& world, std::string_view word, float to, int32_t frames, std::string& why);
    bool IsScriptedGestureRunning() const { return m_gesture.control != nullptr; }

private:
    // Moves the working copy as the held control would this frame; true while it is held.
    bool StepScriptedGesture(WorldSettings& working);

    bool m_editInProgress = false;
    std::string m_settingsBeforeEdit;

    struct Gesture {
        const WorldSettingsControl* control = nullptr;
        float from = 0.0f;
        float to = 0.0f;
        int32_t frames = 0;
        int32_t done = 0;
    };
    Gesture m_gesture;
};

}  // namespace zorv::editor

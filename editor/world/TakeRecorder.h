#pragma once
// The Take Recorder window: captures the Transform of every entity of the
// edited world once per editor frame while recording, replays the take by
// scrubbing or playing it, saves and loads it as a ".take" document and
// exports it as a level sequence. Transforms only: nothing else is captured.

#include <cstdint>
#include <string>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"
#include "world/EntityID.h"
#include "world/Transform.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

struct TakeFrame {
    double t = 0.0;  // seconds since Record was pressed
    std::vector<EntityID> entities;
    std::vector<Transform> transforms;  // same length and order as entities
};

class TakeRecorder final : public EditorPanel {
public:
    static constexpr uint32_t kMaxFrames = 3600;  // a minute at 60 frames per second

    std::string_view Name() const override { return "Take Recorder"; }
    void Update(EditorContext& context) override;
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // Sums the time steps; appends one frame while recording, up to kMaxFrames.
    void Tick(core::World& world, double dt);
    // Each captured entity still alive with a Transform gets the captured one;
    // no undo entry, the scene is not marked modified.
    static void ApplyFrame(core::World& world, const TakeFrame& frame);
    void Draw(core::World& world, ui::Gui& gui);

    void StartRecording();
    void StopRecording() { recording = false; }
    // Play on a non-empty take, or Pause.
    void TogglePlay();
    void Clear();
    // Moves the scrub position (clamped to the take), stops playback and applies that frame.
    void Scrub(core::World& world, int32_t index);

    // An empty path asks with the save dialog (false when cancelled). The
    // document is built whole and replaces the file atomically.
    bool SaveTake(const std::string& path);
    // The take is replaced only by a document that reads as a take; anything
    // else leaves it as it was and says why.
    bool LoadTake(const std::string& path);
    // The take as a sequence written to `path` (empty: asks); false when
    // there is no take, the dialog was cancelled or the file was not written.
    bool ExportLevelSequence(core::World& world, const std::string& path);

    bool recording = false;
    bool playing = false;
    double recordStart = 0.0;
    double time = 0.0;
    std::vector<TakeFrame> frames;
    int32_t scrubIndex = 0;

private:
    std::string Describe() const;
};

}  // namespace zorv::editor

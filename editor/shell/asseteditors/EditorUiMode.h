#pragma once
// The editor's UI mode byte: which full-window screen is in front (0 = the
// level's workspace). The numbers are the editor's screen numbers.

#include <cstdint>

namespace zorv::editor {

enum class EditorUiMode : uint8_t {
    Level = 0,
    Material = 1,
    Blueprint = 2,
    TextViewer = 3,
    ProjectBrowser = 4,
    ProjectSettings = 5,
    BuildSettings = 6,
    AudioMixer = 7,
    StaticMesh = 8,
    Curve = 9,
    Texture = 10,
    MaterialInstance = 11,
    Skeleton = 12,
    Blackboard = 13,
    DataTable = 14,
    BehaviorTree = 15,
    WidgetDesigner = 16,
    AnimBlueprint = 17,
    Sequencer = 18,
    MaterialFunction = 19,
    SoundCue = 20,
    SynthSounds = 21,
    VfxModule = 22,
    VfxEmitter = 23,
    VfxSystem = 24,
    MeshModeling = 25,
    PhysicalMaterial = 26,
    Preferences = 27,
};

}  // namespace zorv::editor

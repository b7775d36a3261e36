#pragma once
// Which editor opens a file, decided from its name (plain ".json" files are
// read to see whether they hold a scene). The shell's open goes through it and
// every asset editor registers for one of these kinds; which file kinds each
// opens is said by the editor domains' bindings (AssetKindBindings).

#include <cstdint>
#include <string>

namespace zorv::editor {

enum class AssetEditorKind : uint8_t {
    None = 0,
    Scene = 1,
    Text = 2,
    Texture = 3,
    StaticMesh = 4,
    MaterialInstance = 5,
    Curve = 6,
    Skeleton = 7,
    Blackboard = 8,
    DataTable = 9,
    BehaviorTree = 10,
    Widget = 11,
    AnimBlueprint = 12,
    Sequence = 13,
    MaterialFunction = 14,
    SoundCue = 15,
    SynthSound = 16,
    VfxModule = 17,
    VfxEmitter = 18,
    VfxSystem = 19,
    PhysicalMaterial = 20,
    EditableMesh = 21,
    Material = 22,
    Blueprint = 23,
};

struct AssetEditorChoice {
    uint8_t kind = 0;     // an AssetEditorKind
    std::string message;  // why no editor opens the file; empty when one does
};

// Never fails: unreadable or malformed ".json" files are text, and a type
// without an editor gets kind None and a message for the user.
AssetEditorChoice GetAssetEditorKind(const std::string& path);
// True when the file's root is an object whose "entities" is an array.
bool IsSceneDocument(const std::string& path);

}  // namespace zorv::editor

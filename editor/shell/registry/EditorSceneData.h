#pragma once
// Level data a tool keeps beside a scene (in the scene's side document): read
// after the scene loaded, written with its save. Registered by the tool's
// subsystem; main thread only.

#include <string>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::core {
class World;
}
namespace zorv::rhi {
class Heightmap;
}

namespace zorv::editor {

class EditorSceneData {
public:
    virtual ~EditorSceneData() = default;

    // After the scene at `scenePath` loaded into `world`.
    virtual void Load(EditorContext& context, core::World& world, const std::string& scenePath) = 0;
    // Part of the scene's save: false fails the save (the side document is put back).
    virtual bool Save(EditorContext& context, const std::string& scenePath) = 0;
    // Whether the level holds more of this data than a new level has: a level with none of any
    // kind is saved without a side document.
    virtual bool HasLevelData() const = 0;
    virtual std::vector<EditorConsoleCommand> ConsoleCommands() { return {}; }
    // The landscape this data lays in the level as it stands now, unsaved edits
    // included (the navigation build walks on it); null: none.
    virtual const rhi::Heightmap* Landscape() const { return nullptr; }
};

}  // namespace zorv::editor

#pragma once
// The edited scene's working state: the edit history, the selection, the
// queue windows hand their edits over in, the layers and the entity
// clipboard. Main thread only.

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/commands/EditRequestQueue.h"
#include "editor/shell/scene/EditorLayers.h"
#include "editor/shell/scene/EntityClipboard.h"
#include "editor/shell/scene/EntitySelection.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class EditorContext;

class SceneEditing {
public:
    explicit SceneEditing(EditorContext& context) : clipboard(context) {}
    SceneEditing(const SceneEditing&) = delete;
    SceneEditing& operator=(const SceneEditing&) = delete;

    // Edit > Select All by Type: 0 lights, 1 meshes, 2 cameras, 3 audio.
    void SelectAllByType(core::World& world, int type);
    void InvertSelection(core::World& world);

    CommandHistory history;  // the scene's
    EntitySelection selection;
    EditRequestQueue requests;  // drained at the start of each frame
    EditorLayers layers;  // reset per scene, then read from its sidecar
    EntityClipboard clipboard;
};

}  // namespace zorv::editor

#pragma once
// What a new editor scene starts with: a sun, a ground plane and a cube
// resting on it, enough to see lighting and shadows at once.

namespace zorv::core {
class World;
}

namespace zorv::editor {

void FillNewEditorScene(core::World& world);

}  // namespace zorv::editor

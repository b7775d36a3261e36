#pragma once
// Registers the VFX tools: the VFX debugger window, the module, emitter and system editors and the .zorvvfx thumbnails.

namespace zorv::editor {

class EditorRegistry;

void RegisterEffectsEditors(EditorRegistry& registry);

}  // namespace zorv::editor

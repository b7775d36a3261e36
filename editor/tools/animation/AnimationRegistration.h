#pragma once
// Registers the animation tools: the Motion Matching window, the skeleton, curve and anim blueprint editors.

namespace zorv::editor {

class EditorRegistry;

void RegisterAnimationEditors(EditorRegistry& registry);

}  // namespace zorv::editor

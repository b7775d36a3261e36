#pragma once
// Registers the world tools: the level's foliage and its console commands,
// Merge Meshes and the World Streaming window.

namespace zorv::editor {

class EditorRegistry;

void RegisterWorldTools(EditorRegistry& registry);

}  // namespace zorv::editor

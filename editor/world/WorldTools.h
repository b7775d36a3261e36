#pragma once
// Registers the world tools: the level's foliage and its console commands,
// Merge Meshes, the World Streaming window and the procedural placement graph.

namespace zorv::editor {

class EditorRegistry;

void RegisterWorldTools(EditorRegistry& registry);

}  // namespace zorv::editor

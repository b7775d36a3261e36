#pragma once
// The `geometry` Lua table and editable-mesh handles of the editor's own Lua
// state: primitives, the modelling edits and placing a mesh in the world. Main thread only.

struct lua_State;

namespace zorv::geometry {

// Counts a script passes are clamped to these; a negative count is a Lua error.
inline constexpr int kMaxLuaSmoothIterations = 16;

// Nothing for a null state.
void RegisterEditMeshLua(lua_State* L);

}  // namespace zorv::geometry

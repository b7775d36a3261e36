#pragma once
// What a script may touch: the allowlisted libraries of the main state, one
// fresh environment per script (its own copies of the libraries and its own
// read-only view of `zorv`), source-text-only loading and the instruction budget.

#include <cstddef>
#include <cstdint>
#include <string_view>

struct lua_State;

namespace zorv::scripting::sandbox {

struct Budget {
    uint64_t used = 0;
    uint64_t limit = 0;
    bool exhausted = false;
};

// Opens the allowlisted libraries, purges the rest, turns the JIT off and
// installs the count hook. `budget` must outlive the state.
void Prepare(lua_State* L, Budget* budget);
// Stores the table on top of the stack (popped) as the API every environment sees.
void SetApiTable(lua_State* L);
// Pushes a new script environment.
void PushNewEnvironment(lua_State* L);
// Starts a fresh budget for one call from the engine (no-op for an unprepared state).
void BeginCall(lua_State* L);
// Compiles source text under the chunk name; bytecode is refused. Lua's status code.
int LoadText(lua_State* L, std::string_view source, const char* chunkName);
// The text of the error value on top of the stack ("error" when it has none).
const char* ErrorText(lua_State* L);

}  // namespace zorv::scripting::sandbox

#pragma once
// A Lua value held from C++ (menu and widget callbacks). It knows whether its
// state still lives: once the state is closed the reference is inert, and
// calling or dropping it never touches freed memory. Main thread only.

#include <cstdint>
#include <memory>

struct lua_State;

namespace zorv::scripting {

// The main states of initialised script engines, each with a generation that
// is never reused, so a new state at an old address is told apart.
namespace lua_state_registry {
void Add(lua_State* L);
void Remove(lua_State* L);
// 0 when the state is not registered.
uint64_t GenerationOf(lua_State* L);
}  // namespace lua_state_registry

struct LuaRef {
    LuaRef(lua_State* state, int ref);
    ~LuaRef();
    LuaRef(const LuaRef&) = delete;
    LuaRef& operator=(const LuaRef&) = delete;

    bool IsValid() const;
    // Pushes the value and the integer arguments and calls it protected; on
    // success the results stay on the stack for the caller to pop. A callback
    // whose calls ran past their bounds as often as a script may is not called again.
    bool Call(const int* args, int count, int results) const;

    lua_State* state = nullptr;
    int ref = -2;
    uint64_t generation = 0;
    mutable int boundStrikes = 0;
    // The source of content whose call made it: its calls are charged there,
    // and none runs once that source is stopped.
    uint32_t source = 0xFFFFFFFFu;
};

// The state a coroutine belongs to (L itself for a main state).
lua_State* GetMainState(lua_State* L);
// A reference to the function at index, bound to the main state; null for any other value.
std::shared_ptr<LuaRef> MakeLuaRef(lua_State* L, int index);

}  // namespace zorv::scripting

#pragma once
// A menu as a Lua script describes it: title, texts, rows and their callbacks.
// Callbacks that wrap Lua functions go inert once their Lua state is closed.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct lua_State;

namespace zorv::scripting {

struct LuaRef;

// A script's menu is drawn every frame: rows, info lines and texts are bounded.
inline constexpr int kMaxMenuRows = 64;
inline constexpr int kMaxMenuInfoLines = 32;
inline constexpr size_t kMaxMenuTextBytes = 256;

struct MenuSpecItem {
    std::string label;
    std::function<void()> action;
    std::function<std::string()> value;
    std::function<void(int)> adjust;
};

struct MenuSpec {
    std::string title;
    float backdrop = 0.6f;
    std::function<std::string()> status;
    std::vector<std::string> info;
    std::vector<MenuSpecItem> items;
    std::function<void()> back;
    std::function<void()> moveSound;
    std::function<void()> selectSound;
};

// Reads the table at the absolute stack index; raises a Lua error naming
// `context` for an item that is not a table. The stack is left as found.
// Rows and info lines past their bounds are dropped and texts cut, with one
// warning naming `context`.
void ParseMenuSpec(lua_State* L, int index, const char* context, MenuSpec& spec);

std::function<void()> VoidCallback(std::shared_ptr<LuaRef> ref);
std::function<std::string()> TextCallback(lua_State* L, int index);
std::function<void()> SoundCallback(const std::string& path, float volume);

}  // namespace zorv::scripting

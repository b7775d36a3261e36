/*
 * Turns a Lua table into a MenuSpec whose texts are copied and bounded and whose functions become
 * std::function wrappers around a shared LuaRef. ParseMenuSpec reads one field at a time, pushing
 * it and popping it again, and hands rows to ParseItem. A missing or unsuitable callback becomes
 * an empty std::function, so test one before calling it. Bad numbers and rows that are not tables
 * raise a Lua error; excess rows, lines and text are trimmed and warned about at the end.
 */
#include "scripting/MenuSpec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "audio/AudioTypes.h"
#include "core/Log.h"
#include "scripting/LuaRef.h"
#include "scripting/private/LuaApi.h"

namespace zorv::scripting {
namespace {

using core::LogLevel;

// Cuts before kMaxMenuTextBytes without splitting a UTF-8 sequence; true when it cut.
bool BoundText(std::string& text) {
    if (text.size() <= kMaxMenuTextBytes) return false;
    // text[end] is the first byte to drop; while it continues a character, the cut moves back to
    // that character's lead byte. With a three-byte character at bytes 255 to 257, end goes from
    // 256 to 255 and the whole character is dropped.
    size_t end = kMaxMenuTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return true;
}

// The text of a string or number value, bounded; false for anything else.
bool TextOf(lua_State* L, int index, std::string& out, bool* cut = nullptr) {
    const int type = lua_type(L, index);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return false;
    size_t length = 0;
    lua_pushvalue(L, index);  // tolstring would turn a number slot into a string
    const char* text = lua_tolstring(L, -1, &length);
    // Copies a few bytes past the limit at most: enough for BoundText to see that the text is too
    // long, without copying a huge string.
    out.assign(text, std::min(length, kMaxMenuTextBytes + 4));
    lua_pop(L, 1);
    // The flag is only ever set, so one variable can gather cuts over many texts.
    if (BoundText(out) && cut) *cut = true;
    return true;
}

std::function<void(int)> AdjustCallback(std::shared_ptr<LuaRef> ref) {
    if (!ref) return {};
    // Copies of the function share one LuaRef, and so its strikes; the registry slot is released
    // with the last copy.
    return [ref](int step) { (void)ref->Call(&step, 1, 0); };
}

void ParseItem(lua_State* L, int item, MenuSpec& spec, bool& cut) {
    MenuSpecItem entry;
    lua_rawgeti(L, item, 1);
    (void)TextOf(L, -1, entry.label, &cut);
    lua_pop(L, 1);
    // Named fields are read after the positional ones and win over them. TextOf leaves its output
    // alone for nil, so a row {"Play", fn} keeps its first element as label.
    lua_getfield(L, item, "label");
    (void)TextOf(L, -1, entry.label, &cut);
    lua_pop(L, 1);
    lua_rawgeti(L, item, 2);
    if (lua_isfunction(L, -1)) entry.action = VoidCallback(MakeLuaRef(L, lua_gettop(L)));
    lua_pop(L, 1);
    lua_getfield(L, item, "action");
    // Tested first, so that an absent "action" does not wipe the function taken from slot 2.
    if (lua_isfunction(L, -1)) entry.action = VoidCallback(MakeLuaRef(L, lua_gettop(L)));
    lua_pop(L, 1);
    lua_getfield(L, item, "value");
    entry.value = TextCallback(L, lua_gettop(L));
    lua_pop(L, 1);
    lua_getfield(L, item, "adjust");
    entry.adjust = AdjustCallback(MakeLuaRef(L, lua_gettop(L)));
    lua_pop(L, 1);
    spec.items.push_back(std::move(entry));
}

}  // namespace

std::function<void()> VoidCallback(std::shared_ptr<LuaRef> ref) {
    if (!ref) return {};
    return [ref] { (void)ref->Call(nullptr, 0, 0); };
}

std::function<std::string()> TextCallback(lua_State* L, int index) {
    if (lua_type(L, index) == LUA_TSTRING && !lua_isnumber(L, index)) {
        const char* fixed = lua_tostring(L, index);  // up to the first zero byte
        // Fixed text is captured by value and needs no Lua call when the menu asks for it.
        std::string text(fixed, strnlen(fixed, kMaxMenuTextBytes + 4));
        (void)BoundText(text);
        return [text] { return text; };
    }
    std::shared_ptr<LuaRef> ref = MakeLuaRef(L, index);
    if (!ref) return {};
    return [ref]() -> std::string {
        // A failed call leaves nothing on the stack, so only the success path pops a result.
        if (!ref->Call(nullptr, 0, 1)) return {};
        std::string text;
        (void)TextOf(ref->state, -1, text);  // cut like the menu's own texts
        lua_pop(ref->state, 1);
        return text;
    };
}

std::function<void()> SoundCallback(const std::string& path, float volume) {
    if (path.empty()) return {};
    return [path, volume] {
        audio::AudioPlayParams params;
        params.bus = 1;
        params.attenuation = 1;
        params.volume = volume;
        (void)PlaySoundFile(path, params);
    };
}

// The number on top of the stack; NaN, infinities and values past the float range raise.
static float FiniteField(lua_State* L, const char* context, const char* field) {
    const double value = lua_tonumber(L, -1);
    // Checked as a double, before narrowing: 1e39 is finite here but does not fit a float.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        luaL_error(L, "%s: '%s' must be a finite number, got %s", context, field, lua_tostring(L, -1));
    return static_cast<float>(value);
}

void ParseMenuSpec(lua_State* L, int index, const char* context, MenuSpec& spec) {
    bool cut = false;
    int rowsGiven = 0, infoGiven = 0;
    lua_getfield(L, index, "title");
    (void)TextOf(L, -1, spec.title, &cut);
    lua_pop(L, 1);
    lua_getfield(L, index, "backdrop");
    if (lua_isnumber(L, -1)) spec.backdrop = FiniteField(L, context, "backdrop");
    lua_pop(L, 1);
    lua_getfield(L, index, "status");
    spec.status = TextCallback(L, lua_gettop(L));
    lua_pop(L, 1);
    lua_getfield(L, index, "back");
    spec.back = VoidCallback(MakeLuaRef(L, lua_gettop(L)));
    lua_pop(L, 1);

    lua_getfield(L, index, "info");
    if (lua_istable(L, -1)) {
        const int info = lua_gettop(L);
        // Clamped before the cast so a huge length cannot turn negative. With 40 lines given, 32
        // are read and the 40 is kept for the warning.
        infoGiven = static_cast<int>(std::min<size_t>(lua_objlen(L, info), INT32_MAX));
        const int count = std::min(infoGiven, kMaxMenuInfoLines);
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, info, i);
            std::string line;
            (void)TextOf(L, -1, line, &cut);
            // An entry that is not text still adds an empty line, which keeps the later lines in
            // place.
            spec.info.push_back(std::move(line));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);

    lua_getfield(L, index, "sounds");
    if (lua_istable(L, -1)) {
        const int sounds = lua_gettop(L);
        lua_getfield(L, sounds, "volume");
        // Anything but a real number, a numeric string included, means full volume 1.0.
        const float volume = lua_type(L, -1) == LUA_TNUMBER ? FiniteField(L, context, "sounds.volume") : 1.0f;
        lua_pop(L, 1);
        std::string path;
        lua_getfield(L, sounds, "move");
        if (TextOf(L, -1, path)) spec.moveSound = SoundCallback(path, volume);
        lua_pop(L, 1);
        path.clear();
        lua_getfield(L, sounds, "select");
        if (TextOf(L, -1, path)) spec.selectSound = SoundCallback(path, volume);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);

    lua_getfield(L, index, "items");
    if (lua_istable(L, -1)) {
        const int items = lua_gettop(L);
        rowsGiven = static_cast<int>(std::min<size_t>(lua_objlen(L, items), INT32_MAX));
        const int count = std::min(rowsGiven, kMaxMenuRows);
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(L, items, i);
            if (!lua_istable(L, -1)) {
                // luaL_error does not return here; spec already holds the fields and rows read so
                // far.
                luaL_error(L, "%s: items[%d] must be a table", context, i);
                return;
            }
            ParseItem(L, lua_gettop(L), spec, cut);
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    // Warnings wait until the table is read, so each kind is logged once per menu and none for a
    // menu that raised an error.
    if (rowsGiven > kMaxMenuRows)
        core::Log<"Scripting">(LogLevel::Warning, "{}: {} items, only the first {} are kept", context, rowsGiven,
                               kMaxMenuRows);
    if (infoGiven > kMaxMenuInfoLines)
        core::Log<"Scripting">(LogLevel::Warning, "{}: {} info lines, only the first {} are kept", context, infoGiven,
                               kMaxMenuInfoLines);
    if (cut)
        core::Log<"Scripting">(LogLevel::Warning, "{}: texts longer than {} bytes are cut", context,
                               kMaxMenuTextBytes);
}

}  // namespace zorv::scripting

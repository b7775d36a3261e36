/*
 * Maps the text after a path's last dot to a language by exact, case-sensitive comparison: "a.lua"
 * gives Lua, "a.LUA" gives Plain.
 */
#include "editor/content/TextLanguage.h"

namespace zorv::editor {

TextLanguage DetectTextLanguage(std::string_view path) {
    const size_t dot = path.find_last_of('.');
    const std::string_view ext = dot == std::string_view::npos ? path : path.substr(dot + 1);
    if (ext == "lua") return TextLanguage::Lua;
    if (ext == "hlsl" || ext == "glsl" || ext == "vert" || ext == "frag" || ext == "comp") return TextLanguage::Shader;
    if (ext == "json") return TextLanguage::Json;
    return TextLanguage::Plain;
}

}  // namespace zorv::editor

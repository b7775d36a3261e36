#pragma once
// The language of a file the text viewer opens, from its extension alone:
// it picks the keywords and comment marks the viewer colours lines with.

#include <cstdint>
#include <string_view>

namespace zorv::editor {

enum class TextLanguage : uint8_t { Plain = 0, Lua = 1, Shader = 2, Json = 3 };

// The text after the path's last '.', the whole path without one, compared exactly.
TextLanguage DetectTextLanguage(std::string_view path);

}  // namespace zorv::editor

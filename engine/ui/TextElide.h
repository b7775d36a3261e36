#pragma once
// A line cut to a width: in its middle, a title before a file's path keeps its
// words and the path's end, the file's name, around "..."; at its end, a label
// given less room than it needs ends in an ellipsis.

#include <cstddef>
#include <string>
#include <string_view>

namespace zorv::ui {

class Gui;
class Font;

// `text` whole where it fits in `maxWidth` at the style's font size; else its first
// `keep` bytes, "..." and the longest end that fits. Where not even that fits, the
// text's start with "...".
std::string ElideMiddle(const Gui& gui, std::string_view text, size_t keep, float maxWidth);

// `text` whole where it fits in `maxWidth` at `size`; else its longest start of whole
// characters followed by "\u2026" that fits; "\u2026" alone, or nothing, where no start does.
std::string ElideEnd(const Font& font, std::string_view text, float size, float maxWidth);

}  // namespace zorv::ui

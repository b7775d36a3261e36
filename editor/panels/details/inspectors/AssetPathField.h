#pragma once
// The text field of a component's asset path: typed, or filled by dropping an
// asset dragged from the content browser, stored relative to the current folder.

#include <cstdint>
#include <string_view>

namespace zorv::ui {
class Gui;
}

namespace zorv::editor {

// The drag payload type of an asset path: its text with the terminating zero.
inline constexpr std::string_view kAssetPayloadType = "ASSET";

// Draws the field over `buffer` (`capacity` bytes with the zero); true on the
// frame the path was typed into or replaced by a drop, so the caller can reset
// what the old path had set up.
bool EditAssetPath(ui::Gui& gui, std::string_view label, std::string_view hint, char* buffer, uint32_t capacity);

// The drop half alone, for the text field drawn just before: true when an
// "ASSET" payload was dropped on it and its path stored.
bool AcceptAssetPathDrop(ui::Gui& gui, char* buffer, uint32_t capacity);

// The same field for paths whose change needs nothing reset.
void AssetPathField(ui::Gui& gui, std::string_view label, std::string_view hint, char* buffer, uint32_t capacity);

}  // namespace zorv::editor

#pragma once
// Start-up choice of the UI font: the font built into the program first, then
// fonts installed on the host, then no text at all.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ui/Font.h"

namespace zorv::ui {

// Smallest power-of-two atlas (256..4096) that fits the 95 glyph cells at this pixel size.
uint32_t ChooseAtlasSize(float pixelSize);

// The font compiled into the program: its file name and bytes.
std::string_view GetBuiltinFontName();
const uint8_t* GetBuiltinFontData();
size_t GetBuiltinFontSize();

// Bakes the UI font at 64 x displayScale into `font`; false (and a warning) when nothing loaded.
bool LoadUIFont(Font& font, float displayScale, bool systemFontOnly);

}  // namespace zorv::ui

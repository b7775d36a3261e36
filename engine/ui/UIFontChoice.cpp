/*
 * Derives a bake size and an atlas size from the display scale, then tries fonts in a fixed order
 * until one bakes into the caller's Font. The same two sizes serve each attempt, so a fallback
 * font is baked just like the bundled one.
 */
#include "ui/UIFontChoice.h"

#include <array>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/Log.h"

namespace zorv::ui {

using core::Log;
using core::LogLevel;

// For 64 px the cell is 66: a 512 atlas holds 7 per row, needing 14 rows or 924 px, so it is too
// small; 1024 holds 15 per row in 7 rows, 462 px, and is chosen. 4096 is the ceiling and is
// returned without a fit test.
uint32_t ChooseAtlasSize(float pixelSize) {
    const int cell = static_cast<int>(pixelSize + 2.0f);
    uint32_t atlas = 256;
    while (atlas < 4096) {
        const int perRow = cell > 0 ? static_cast<int>(atlas) / cell : 0;
        if (perRow > 0) {
            // Rounds up, so a partly filled last row counts.
            const int rows = (Font::kCharCount + perRow - 1) / perRow;
            if (static_cast<int64_t>(rows) * cell <= static_cast<int64_t>(atlas)) break;
        }
        atlas *= 2;
    }
    return atlas;
}

bool LoadUIFont(Font& font, float displayScale, bool systemFontOnly) {
    // A zero, negative or NaN scale counts as 1.
    const float px = 64.0f * (displayScale > 0.0f ? displayScale : 1.0f);
    const uint32_t atlas = ChooseAtlasSize(px);
    if (!systemFontOnly) {
        if (font.LoadFromMemory(GetBuiltinFontData(), GetBuiltinFontSize(), px, atlas)) {
            Log<"Rendering">(LogLevel::Info, "UI font: bundled {} ({} KB, {}px bake, {} atlas)", GetBuiltinFontName(),
                             GetBuiltinFontSize() >> 10, static_cast<int>(px), atlas);
            return true;
        }
        Log<"Rendering">(LogLevel::Warning, "Bundled UI font failed to bake; trying system fonts");
    }
    // Where Debian and most Linux hosts keep DejaVu Sans.
    static constexpr std::array<const char*, 3> kSystemFonts = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
    };
    for (const char* path : kSystemFonts) {
        std::error_code ec;
        // With the error_code overload a missing or unreadable path gives false and the next one
        // is tried, where the other overload could throw.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        if (font.LoadFromFile(path, px, atlas)) {
            // The size serves the log only; if it can't be read, 0 KB is printed and the font
            // still counts as loaded.
            const auto bytes = std::filesystem::file_size(path, ec);
            Log<"Rendering">(LogLevel::Info, "UI font: system {} ({} KB, {}px bake, {} atlas)",
                             std::filesystem::path(path).filename().string(), ec ? 0 : (bytes >> 10),
                             static_cast<int>(px), atlas);
            return true;
        }
    }
    Log<"Rendering">(LogLevel::Warning, "No font could be loaded; UI text will not render on this host");
    return false;
}

}  // namespace zorv::ui

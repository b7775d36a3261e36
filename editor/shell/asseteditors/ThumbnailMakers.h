#pragma once
// Tile pictures that tools above the content browser know how to make: a tool
// registers a maker for the file names ending in its suffix at start-up, and
// the content browser asks here before its own image and model pictures.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zorv::editor {

// side x side x 4 bytes (RGBA8, rows from the top); empty: no picture.
using ThumbnailMaker = std::function<std::vector<uint8_t>(const std::string& path, uint32_t side)>;

// Case-sensitive suffix; a later maker for the same suffix replaces the earlier one.
void RegisterThumbnailMaker(const std::string& suffix, ThumbnailMaker maker);
// True when a registered suffix ends the path (longer than the suffix).
bool HasThumbnailMaker(const std::string& path);
// The registered maker's picture; empty when none takes the path.
std::vector<uint8_t> MakeRegisteredThumbnail(const std::string& path, uint32_t side);

}  // namespace zorv::editor

#pragma once
// Packs image files into one RGBA atlas: the images sorted tallest first, on
// shelves, each with a border that repeats its edge pixels; written as a PNG
// with an ".atlas.json" document naming each image as a sprite.

#include <cstdint>
#include <string>
#include <vector>

#include "asset/TextureAtlas.h"

namespace zorv::editor {

struct AtlasSourceImage {
    std::string name;  // the file name without its folders and its last extension
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;  // RGBA, rows from the top
    uint32_t x = 0, y = 0;        // inside the atlas, the padding outside it
};

// The taller first; equal heights by name, byte by byte.
bool AtlasImageOrder(const AtlasSourceImage& a, const AtlasSourceImage& b);
// Places the sorted images on shelves of the given size; false when they do not fit.
bool FitAtlasShelves(std::vector<AtlasSourceImage>& images, uint32_t width, uint32_t height, uint32_t padding);
// Writes `outputBase` + ".png" and + ".atlas.json"; every problem is a line in
// `messages` (when given) and a false result.
bool PackTextureAtlas(const std::vector<std::string>& imagePaths, const std::string& outputBase, asset::TextureAtlas& atlas,
                      std::vector<std::string>* messages, uint32_t padding, uint32_t maximumSize);

}  // namespace zorv::editor

#pragma once
// Small pictures of models and image files without the GPU: a software
// rasteriser draws a model from a fixed three-quarter view, fitted to a
// square RGBA8 image with flat light, base colours, albedo textures and a
// depth buffer over a dark gradient. Runs on the calling thread, any thread
// (ThumbnailQueue makes the content browser's off the frame).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::rhi {
struct ModelData;
}

namespace zorv::editor {

// A decoded picture; a width or height below 1 means absent.
struct ThumbnailImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows top to bottom
};

// size x size x 4 bytes: a vertical gradient, or 8-pixel checks behind transparent pictures.
void FillThumbnailBackground(std::vector<uint8_t>& image, uint32_t size, bool checkerboard);
// Empty when the model has no triangles, its box is empty or the size is 0.
std::vector<uint8_t> RenderModelThumbnail(const rhi::ModelData& model, uint32_t size);
// Reads the model first, sharing the read of the load under way (ReadModelOfLoad),
// and its own images from that read; empty when the level refuses it.
std::vector<uint8_t> RenderModelFileThumbnail(const std::string& path, uint32_t size);
ThumbnailImage LoadThumbnailImage(const std::string& path);
// The extension of the path's file name with its dot, lower-cased; empty when none.
std::string LowerExtension(std::string_view path);
// An image or a model file, by its extension: the files a tile shows a picture of.
bool IsImageFile(std::string_view path);
// What the content browser shows for a file: an image's picture scaled into
// the square over the checks, a model's rendering, else nothing.
std::vector<uint8_t> MakeFileThumbnail(const std::string& path, uint32_t size);

}  // namespace zorv::editor

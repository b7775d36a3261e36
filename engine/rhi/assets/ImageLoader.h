#pragma once
// Every source image reaches the engine as 8-bit RGBA through this loader:
// the virtual file system first, then the plain disk path.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zorv::rhi {

// Null on failure (one error line, and the cause in `reason` when given); the
// out values are then left unchanged. `channels` always receives 4. Release
// the pixels with FreeImage.
uint8_t* LoadImageRGBA8(const std::string& path, int& width, int& height, int& channels,
                        std::string* reason = nullptr);
// The size an image file's header states, from the file's first bytes alone
// (nothing is decoded); false when those bytes do not tell.
bool ReadImageSize(const std::string& path, int& width, int& height);
void FreeImage(uint8_t* pixels);
// Encodes 8-bit pixels (`channels` 1 to 4, rows from the top, `stride` bytes
// apart) as a PNG and replaces the file whole; false when either step fails.
bool SaveImagePNG(const std::string& path, uint32_t width, uint32_t height, int channels, const uint8_t* pixels,
                  size_t stride);

// Whether encoded image bytes decode (the whole image, not only the header);
// on failure the reason says why. Logs nothing.
bool ProbeImage(std::string_view bytes, int& width, int& height, std::string* reason);

// Images embedded in a model file (GLB buffers, FBX blobs) are named
// "<model path>#*<index>"; LoadImageRGBA8 decodes them from the model.
std::string MakeEmbeddedTextureReference(const std::string& modelPath, uint32_t index);
bool ParseEmbeddedTextureReference(std::string_view reference, std::string& modelPath, uint32_t& index);

struct ModelEmbeddedImage;
// One of a loaded model's own images, decoded from what the load kept of it
// (nothing is read again). Null on failure, with the cause in `reason`; logs
// nothing. Release the pixels with FreeImage.
uint8_t* DecodeEmbeddedImage(const ModelEmbeddedImage& image, int& width, int& height, std::string* reason = nullptr);

}  // namespace zorv::rhi

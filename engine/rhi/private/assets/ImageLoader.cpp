/*
 * Decodes images into 8-bit RGBA buffers, whether they come from a file, from memory or from
 * inside a model, and writes PNG files. LoadImageRGBA8 tries the path as a file first and then as
 * a model reference with an image index, which leads through DecodeEmbedded to DecodeImage.
 * Compressed data ends in DecodeMemory, where the pixel limit is checked before decoding. Failures
 * travel as a null pixel pointer with a reason, and returned buffers belong to the caller until
 * passed to FreeImage.
 */
#include "rhi/assets/ImageLoader.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "asset/VirtualFileSystem.h"
#include "core/Log.h"
#include "platform/FileSystem.h"
#include "rhi/assets/ModelLoadReads.h"
#include "rhi/private/assets/ModelImportLibrary.h"

namespace zorv::rhi {

namespace {

// Decoded images never exceed this many pixels (64 Mi, a 8192 x 8192 picture);
// sizes are multiplied in 64 bits.
constexpr uint64_t kMaxImagePixels = 64ull * 1024 * 1024;
// An image file is read whole before its header is looked at: none larger is read.
constexpr uint64_t kMaxImageFileBytes = 256ull << 20;

// Null pixels mean failure, with the cause in why; width and height may be set even then. Nothing
// here frees the buffer, so whoever takes the result must release it.
struct Decoded {
    uint8_t* pixels = nullptr;
    int width = 0, height = 0, fileChannels = 0;
    std::string why;
};

Decoded DecodeMemory(const uint8_t* bytes, size_t size) {
    Decoded d;
    // stb_image takes its length as an int, so a larger size could not be passed on intact.
    if (size > static_cast<size_t>(INT32_MAX)) {
        d.why = "file too large";
        return d;
    }
    const int len = static_cast<int>(size);
    // Reads just the header, so an oversized picture is turned away before memory is allocated for
    // its pixels. If the header cannot be read, the decode below fails and supplies the reason.
    if (stbi_info_from_memory(bytes, len, &d.width, &d.height, &d.fileChannels) &&
        static_cast<uint64_t>(d.width) * static_cast<uint64_t>(d.height) > kMaxImagePixels) {
        d.why = "image too large";
        return d;
    }
    // The final 4 asks for RGBA whatever the file holds, while fileChannels still receives the
    // file's own count.
    d.pixels = stbi_load_from_memory(bytes, len, &d.width, &d.height, &d.fileChannels, 4);
    if (!d.pixels) d.why = stbi_failure_reason() ? stbi_failure_reason() : "decode failed";
    return d;
}

// Image `index` inside the model file: compressed blobs go through stb_image,
// raw texels (BGRA) are reordered.
Decoded DecodeImage(uint32_t width, uint32_t height, const std::vector<uint8_t>& bytes) {
    Decoded d;
    // A height of 0 marks a compressed blob; the width is then not used, and the real size comes
    // from the blob's header.
    if (height == 0) return DecodeMemory(bytes.data(), bytes.size());
    const uint64_t count = static_cast<uint64_t>(width) * height;
    if (count > kMaxImagePixels) {
        d.why = "image too large";
        return d;
    }
    // The loop below reads exactly four bytes per pixel, so the size must match in full: 16 x 16
    // needs 1024 bytes.
    if (bytes.size() != count * 4) {
        d.why = "embedded image is truncated";
        return d;
    }
    // stb_image frees with free by default, so a malloc buffer can go through FreeImage just like
    // a decoded one.
    d.pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(count) * 4));
    if (!d.pixels) {
        d.why = "out of memory";
        return d;
    }
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* t = &bytes[i * 4];
        // Swaps blue and red: stored bytes 10, 20, 30, 255 come out as 30, 20, 10, 255.
        d.pixels[i * 4 + 0] = t[2];
        d.pixels[i * 4 + 1] = t[1];
        d.pixels[i * 4 + 2] = t[0];
        d.pixels[i * 4 + 3] = t[3];
    }
    d.width = static_cast<int>(width);
    d.height = static_cast<int>(height);
    d.fileChannels = 4;
    return d;
}

Decoded DecodeEmbedded(const std::string& modelPath, uint32_t index) {
    Decoded d;
    // The load that read the model for its mesh holds its images: the file is not read again.
    if (const std::shared_ptr<const ModelData> read = FindModelReadOfLoad(modelPath); read && read->loaded) {
        if (index >= read->embeddedImages.size()) {
            d.why = "no embedded image with that index";
            return d;
        }
        const ModelEmbeddedImage& image = read->embeddedImages[index];
        return DecodeImage(image.width, image.height, image.bytes);
    }
    // No loaded read of this model is at hand, so the single image is imported from the model
    // file. Exceptions from that become a reason instead of leaving the function.
    ImportedImage tex;
    try {
        std::string message;
        switch (ImportEmbeddedImage(modelPath, index, tex, message)) {
            case ModelImportStatus::Imported: break;
            case ModelImportStatus::NotRead: d.why = "model did not load: " + message; return d;
            case ModelImportStatus::NoSuchImage: d.why = "no embedded image with that index"; return d;
            default: d.why = message; return d;
        }
    } catch (const std::exception& e) {
        d.why = e.what();
        return d;
    }
    return DecodeImage(tex.width, tex.height, tex.bytes);
}

}  // namespace

// Width and height are written only on success, and reason may be null.
uint8_t* DecodeEmbeddedImage(const ModelEmbeddedImage& image, int& width, int& height, std::string* reason) {
    Decoded d = DecodeImage(image.width, image.height, image.bytes);
    if (!d.pixels) {
        if (reason) *reason = d.why;
        return nullptr;
    }
    width = d.width;
    height = d.height;
    return d.pixels;
}

// Image 3 of models/tree.glb becomes models/tree.glb#*3, the form ParseEmbeddedTextureReference
// takes apart.
std::string MakeEmbeddedTextureReference(const std::string& modelPath, uint32_t index) {
    return modelPath + "#*" + std::to_string(index);
}

bool ParseEmbeddedTextureReference(std::string_view reference, std::string& modelPath, uint32_t& index) {
    // The last marker counts, so a model path may itself contain one: a#*1#*2 is image 2 of a#*1.
    const size_t pos = reference.rfind("#*");
    if (pos == std::string_view::npos || pos == 0) return false;
    const std::string_view digits = reference.substr(pos + 2);
    // Nine digits reach at most 999999999, which fits in uint32_t, so the sum below cannot
    // overflow.
    if (digits.empty() || digits.size() > 9) return false;
    uint32_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    // The outputs are assigned after the last check, so a rejected reference leaves them as they
    // were.
    modelPath.assign(reference.substr(0, pos));
    index = value;
    return true;
}

uint8_t* LoadImageRGBA8(const std::string& path, int& width, int& height, int& channels, std::string* reason) {
    Decoded d;
    const asset::VirtualFileSystem& vfs = asset::VirtualFileSystem::Get();
    // Every image is read through the file system's one view, never opened by
    // its name: what it refuses (outside the project, too large) stays unread.
    std::string refusal;
    // An image whose header states more pixels than any may hold is refused
    // from its head, before the file is read whole.
    int statedWidth = 0, statedHeight = 0;
    // A header that cannot be read is no refusal here; the full read and decode then decide.
    // Exactly 8192 x 8192 still passes.
    if (vfs.ReadsInParts(path) && ReadImageSize(path, statedWidth, statedHeight) &&
        static_cast<uint64_t>(statedWidth) * static_cast<uint64_t>(statedHeight) > kMaxImagePixels) {
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to load image: {} ({})", path, "image too large");
        if (reason) *reason = "image too large";
        return nullptr;
    }
    std::optional<asset::ByteVector> bytes = vfs.ReadFile(path, kMaxImageFileBytes, &refusal);
    std::string modelPath;
    uint32_t embeddedIndex = 0;
    // The order matters: a real file wins even if its name looks like a model reference, and a
    // stated refusal is reported before the path is tried as one.
    if (bytes && !bytes->empty()) {
        d = DecodeMemory(bytes->data(), bytes->size());
    } else if (!refusal.empty()) {
        d.why = refusal;
    } else if (ParseEmbeddedTextureReference(path, modelPath, embeddedIndex) && vfs.Exists(modelPath)) {
        d = DecodeEmbedded(modelPath, embeddedIndex);
    } else {
        // An engaged but empty result means the file was read and held nothing; no result means
        // there was no file to read.
        d.why = bytes ? "the file is empty" : "not found";
    }
    if (!d.pixels) {
        core::Log<"Rendering">(core::LogLevel::Error, "Failed to load image: {} ({})", path, d.why);
        if (reason) *reason = d.why;
        return nullptr;
    }
    core::Log<"Rendering">(core::LogLevel::Debug, "Loaded image: {} ({}x{}, {} ch)", path, d.width, d.height,
                           d.fileChannels);
    width = d.width;
    height = d.height;
    // Describes the returned buffer, not the file, whose own channel count goes to the log alone.
    channels = 4;
    return d.pixels;
}

// Gets the size without decoding. It returns false, with the outputs untouched, when the header
// does not fit in the head that is read, so false does not prove the image is bad.
bool ReadImageSize(const std::string& path, int& width, int& height) {
    // Every format's header sits in its first bytes; a JPEG's frame header follows its metadata segments.
    constexpr uint64_t kHeadBytes = 64 * 1024;
    std::optional<asset::ByteVector> head =
        asset::VirtualFileSystem::Get().ReadFileHead(path, kHeadBytes, kMaxImageFileBytes, nullptr);
    if (!head || head->empty() || head->size() > static_cast<size_t>(INT32_MAX)) return false;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(head->data(), static_cast<int>(head->size()), &w, &h, &channels) || w <= 0 || h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}

void FreeImage(uint8_t* pixels) {
    if (pixels) stbi_image_free(pixels);
}

// Runs the whole decode and throws the pixels away, so success means the content decodes, not
// merely that its header is readable.
bool ProbeImage(std::string_view bytes, int& width, int& height, std::string* reason) {
    Decoded d = DecodeMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!d.pixels) {
        if (reason) *reason = d.why;
        return false;
    }
    stbi_image_free(d.pixels);
    width = d.width;
    height = d.height;
    return true;
}

bool SaveImagePNG(const std::string& path, uint32_t width, uint32_t height, int channels, const uint8_t* pixels,
                  size_t stride) {
    // Sides up to 32768 are accepted, which keeps the casts to int below in range.
    if (!pixels || width == 0 || height == 0 || channels < 1 || channels > 4 || width > 1u << 15 || height > 1u << 15)
        return false;
    std::string encoded;
    // The encoder hands its output to the callback, which appends it to a string. The file is
    // written only once encoding has succeeded, so a failed encode leaves an existing file alone.
    const int ok = stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
        },
        &encoded, static_cast<int>(width), static_cast<int>(height), channels, pixels, static_cast<int>(stride));
    return ok && platform::WriteFileAtomic(path, encoded);
}

}  // namespace zorv::rhi

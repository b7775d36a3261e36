/*
 * Turns the largest image of an .ico file into a PNG next to an executable. SetExecutableIcon
 * checks the header and directory, picks an entry, then copies it if it is PNG already or converts
 * it through DibToPng. File offsets are tested against the file's size before the image bytes are
 * read.
 */
#include "asset/ExecutableIcon.h"

#include <stb_image_write.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/FileSystem.h"

namespace zorv::asset {
namespace {

// The largest .ico holds a few 256-pixel images.
constexpr std::uint64_t kMaxIconFileBytes = 16ull << 20;

// Built byte by byte, so the little-endian fields read the same at any alignment and on any host.
uint32_t U16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// Sink for stb_image_write; `context` must point to the vector that gathers the output.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// A 24- or 32-bit icon bitmap (bottom-up BGR(A) rows, height doubled for the
// AND mask) as PNG bytes; empty when the bitmap is of another kind.
std::vector<uint8_t> DibToPng(const uint8_t* dib, uint64_t size) {
    std::vector<uint8_t> png;
    // The fields read below end at byte 20, so this check must come before them.
    if (size < 40 || U32(dib) < 40) return png;
    const int32_t width = static_cast<int32_t>(U32(dib + 4));
    // A stored height of 64 means 32 rows of colour. A negative one, for top-down rows, is refused
    // below.
    const int32_t height = static_cast<int32_t>(U32(dib + 8)) / 2;
    const uint32_t bits = U16(dib + 14);
    if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || (bits != 24 && bits != 32) || U32(dib + 16) != 0)
        return png;
    // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, and (120 + 31) / 32 * 4
    // gives 16.
    const uint64_t stride = ((uint64_t(width) * bits + 31) / 32) * 4;
    const uint64_t header = U32(dib);
    if (header + stride * height > size) return png;
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* row = dib + header + stride * (height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t* px = row + x * (bits / 8);
            uint8_t* o = &rgba[(size_t(y) * width + x) * 4];
            o[0] = px[2];
            o[1] = px[1];
            o[2] = px[0];
            o[3] = bits == 32 ? px[3] : 255;
        }
    }
    // If nothing is written, `png` stays empty and the caller reports an unsupported image.
    stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4);
    return png;
}

}  // namespace

// Only the last extension is replaced: "out/Game.v2.exe" becomes "out/Game.v2.png".
std::string PackagedIconPath(const std::string& executablePath) {
    const std::filesystem::path exe(executablePath);
    return (exe.parent_path() / (exe.stem().string() + ".png")).string();
}

bool SetExecutableIcon(const std::string& executablePath, const std::string& icoPath, std::string& error,
                       std::string* pngPath) {
    const std::optional<std::string> text = platform::ReadRegularFile(icoPath, kMaxIconFileBytes);
    // A failed read becomes empty text, which the size check below turns into the "not an .ico
    // file" error.
    const std::string bytes = text.value_or(std::string());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (bytes.size() < 6 || U16(data) != 0 || U16(data + 2) != 1 || U16(data + 4) == 0) {
        error = "not an .ico file: " + icoPath;
        return false;
    }
    const uint32_t count = U16(data + 4);
    if (bytes.size() < 6 + 16ull * count) {
        error = "truncated .ico: " + icoPath;
        return false;
    }
    uint64_t bestArea = 0;
    const uint8_t* best = nullptr;
    uint64_t bestSize = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = data + 6 + 16 * i;
        // Held in 64 bits so that the sum of two 32-bit values cannot wrap past the bounds check.
        const uint64_t size = U32(entry + 8), offset = U32(entry + 12);
        if (size == 0 || offset + size > bytes.size()) {
            error = "corrupt .ico entry in " + icoPath;
            return false;
        }
        // One byte cannot hold 256, so the format stores it as 0.
        const uint64_t w = entry[0] ? entry[0] : 256, h = entry[1] ? entry[1] : 256;
        // Strictly larger, so among equal sizes the first entry wins, whatever its bit depth.
        if (w * h > bestArea) {
            bestArea = w * h;
            best = data + offset;
            bestSize = size;
        }
    }
    static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> png;
    if (bestSize >= 8 && std::memcmp(best, kPngSignature, 8) == 0) png.assign(best, best + bestSize);
    else png = DibToPng(best, bestSize);
    if (png.empty()) {
        error = "unsupported image in " + icoPath + " (PNG, 24- or 32-bit bitmaps only)";
        return false;
    }
    const std::string out = PackagedIconPath(executablePath);
    if (!platform::WriteFileAtomic(out, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()))) {
        error = "cannot write " + out;
        return false;
    }
    if (pngPath) *pngPath = out;
    return true;
}

}  // namespace zorv::asset

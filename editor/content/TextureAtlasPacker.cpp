/*
 * Decodes the source images, places them on horizontal shelves in the smallest size tried that
 * holds them, and writes the PNG and its JSON document. PackTextureAtlas drives it all: SourceFits
 * limits what is kept in memory, AtlasImageOrder sorts, and FitAtlasShelves is retried on growing
 * sizes until it has set the x and y of every image. The pixel copy and the sprite table then rely
 * on those positions. An unusable source is noted and skipped, while a failed fit or write ends
 * the pack.
 */
#include "editor/content/TextureAtlasPacker.h"

#include <algorithm>
#include <filesystem>

#include "platform/FileSystem.h"
#include "rhi/assets/ImageLoader.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// The last extension off; a name whose only dot leads it is kept whole.
std::string Stem(const std::string& path) {
    // Both separators count, whatever the platform.
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    // "ui/icon.big.png" gives "icon.big"; ".png" has its dot at 0 and stays ".png".
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

void Note(std::vector<std::string>* messages, std::string line) {
    if (messages) messages->push_back(std::move(line));
}

// No more pixels than the largest atlas holds are kept, however many sources are named.
bool SourceFits(const std::string& path, int width, int height, uint64_t pixelsKept, uint32_t maximumSize,
                std::vector<std::string>* messages) {
    // Widened before multiplying: 65536 x 65536 already overflows 32 bits.
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    // A negative size turns into a huge unsigned one and is refused here. With a maximumSize of
    // 4096 the sum may reach 16777216 pixels, which a single 4096 x 4096 source uses up.
    if (uint32_t(width) <= maximumSize && uint32_t(height) <= maximumSize &&
        pixelsKept + pixels <= uint64_t{maximumSize} * maximumSize)
        return true;
    const std::string largest = std::to_string(maximumSize) + " x " + std::to_string(maximumSize);
    Note(messages, path + ": left out: " +
                       (uint32_t(width) > maximumSize || uint32_t(height) > maximumSize
                            ? "its " + std::to_string(width) + " x " + std::to_string(height) + " pixels would not fit"
                            : std::string("the sources would not fit")) +
                       " in the largest atlas (" + largest + ")");
    return false;
}

}  // namespace

bool AtlasImageOrder(const AtlasSourceImage& a, const AtlasSourceImage& b) {
    if (a.height != b.height) return a.height > b.height;
    return a.name < b.name;
}

bool FitAtlasShelves(std::vector<AtlasSourceImage>& images, uint32_t width, uint32_t height, uint32_t padding) {
    // 64-bit sums, so large sizes and padding cannot wrap round and seem to fit. Every call starts
    // from zero and overwrites the positions a failed attempt left.
    uint64_t cursorX = 0, shelfTop = 0, shelfHeight = 0;
    for (AtlasSourceImage& image : images) {
        const uint64_t pw = uint64_t(image.width) + 2ull * padding, ph = uint64_t(image.height) + 2ull * padding;
        if (pw > width || ph > height) return false;
        // The shelf is full, so a new one starts below it. With width 128 and padding 2, images of
        // 60 x 60, 60 x 40 and 30 x 30 take 64, 64 and 34 across: the first two land at (2, 2) and
        // (66, 2), the third at (2, 66).
        if (cursorX + pw > width) {
            shelfTop += shelfHeight;
            cursorX = 0;
            shelfHeight = 0;
        }
        if (shelfTop + ph > height) return false;
        image.x = static_cast<uint32_t>(cursorX + padding);
        image.y = static_cast<uint32_t>(shelfTop + padding);
        cursorX += pw;
        // With the tallest image first, the first one on a shelf already sets its height.
        shelfHeight = std::max(shelfHeight, ph);
    }
    return true;
}

bool PackTextureAtlas(const std::vector<std::string>& imagePaths, const std::string& outputBase, asset::TextureAtlas& atlas,
                      std::vector<std::string>* messages, uint32_t padding, uint32_t maximumSize) {
    atlas = asset::TextureAtlas{};
    std::vector<AtlasSourceImage> images;
    uint64_t pixelsKept = 0;
    for (const std::string& path : imagePaths) {
        // A source its header shows too large is left out before it is decoded.
        int w = 0, h = 0, channels = 0;
        // When the header cannot be read the image is still decoded, and the loader then gives the
        // reason.
        if (rhi::ReadImageSize(path, w, h) && !SourceFits(path, w, h, pixelsKept, maximumSize, messages)) continue;
        std::string why;
        uint8_t* data = rhi::LoadImageRGBA8(path, w, h, channels, &why);
        if (!data || w <= 0 || h <= 0) {
            if (data) rhi::FreeImage(data);
            Note(messages, path + ": not a readable image" + (why.empty() ? std::string() : " (" + why + ")"));
            continue;
        }
        // Checked again with the decoded size, since the header check may not have run.
        if (!SourceFits(path, w, h, pixelsKept, maximumSize, messages)) {
            rhi::FreeImage(data);
            continue;
        }
        const uint64_t pixels = uint64_t(w) * uint64_t(h);
        pixelsKept += pixels;
        AtlasSourceImage image;
        image.name = Stem(path);
        image.width = static_cast<uint32_t>(w);
        image.height = static_cast<uint32_t>(h);
        image.pixels.assign(data, data + size_t(w) * size_t(h) * 4);
        rhi::FreeImage(data);
        images.push_back(std::move(image));
    }
    if (images.empty()) {
        Note(messages, "no images to pack");
        return false;
    }
    // Stable, so images equal in height and name keep the order of imagePaths.
    std::stable_sort(images.begin(), images.end(), AtlasImageOrder);

    uint32_t width = 64, height = 64;
    // Doubles one side at a time, width first: 64 x 64, 128 x 64, 128 x 128, 256 x 128. The loop
    // ends because a side passing maximumSize gives up.
    while (!FitAtlasShelves(images, width, height, padding)) {
        if (height < width) height *= 2;
        else width *= 2;
        if (width > maximumSize || height > maximumSize) {
            Note(messages, "the images do not fit in " + std::to_string(maximumSize) + " x " + std::to_string(maximumSize));
            return false;
        }
    }

    std::vector<uint8_t> pixels(size_t(width) * height * 4, 0);
    const int64_t pad = padding;
    for (const AtlasSourceImage& image : images) {
        const int64_t w = image.width, h = image.height;
        // Runs over the image and its border. Clamping makes the border repeat the nearest edge
        // pixel: with a padding of 2, rows -2 and -1 both read row 0. The writes stay inside the
        // atlas because FitAtlasShelves reserved the padding on all four sides.
        for (int64_t i = -pad; i < h + pad; ++i) {
            const int64_t row = std::clamp<int64_t>(i, 0, h - 1);
            for (int64_t j = -pad; j < w + pad; ++j) {
                const int64_t column = std::clamp<int64_t>(j, 0, w - 1);
                const size_t from = (size_t(row) * size_t(w) + size_t(column)) * 4;
                const size_t to = (size_t(int64_t(image.y) + i) * width + size_t(int64_t(image.x) + j)) * 4;
                std::copy_n(image.pixels.data() + from, 4, pixels.data() + to);
            }
        }
    }

    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    for (const AtlasSourceImage& image : images) {
        // The later image in sorted order wins the name, so of two called "icon" the shorter is
        // kept as the sprite. The pixels of the first stay in the atlas without a sprite.
        if (atlas.sprites.count(image.name)) Note(messages, image.name + ": a second image with this name replaced the first");
        asset::AtlasSprite sprite;
        sprite.x = image.x;
        sprite.y = image.y;
        sprite.w = image.width;
        sprite.h = image.height;
        // Left, top, right and bottom as fractions of the atlas, without the border: x 2 and width
        // 60 in an atlas 128 wide give 0.015625 and 0.484375.
        sprite.uv = {static_cast<float>(image.x) / fw, static_cast<float>(image.y) / fh,
                     static_cast<float>(image.x + image.width) / fw, static_cast<float>(image.y + image.height) / fh};
        atlas.sprites[image.name] = sprite;
    }
    atlas.width = width;
    atlas.height = height;

    const std::string imagePath = outputBase + ".png";
    std::error_code ec;
    // The error code only prevents a throw; a folder that could not be made shows up as the failed
    // PNG write.
    if (const fs::path parent = fs::path(imagePath).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
    if (!rhi::SaveImagePNG(imagePath, width, height, 4, pixels.data(), size_t(width) * 4)) {
        Note(messages, "could not write " + imagePath);
        return false;
    }
    atlas.imagePath = imagePath;
    const std::string jsonPath = outputBase + ".atlas.json";
    // Written after the PNG, so a failed image write leaves an existing document untouched. The
    // document names the PNG without its folder.
    if (!platform::WriteFileAtomic(jsonPath, atlas.ToJson(fs::path(imagePath).filename().string()) + "\n")) {
        Note(messages, "could not write " + jsonPath);
        return false;
    }
    asset::UnloadTextureAtlas(jsonPath);
    return true;
}

}  // namespace zorv::editor

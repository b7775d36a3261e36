/*
 * Turns texture settings into a JSON sidecar file and back, and shrinks four-byte pixels to fit a
 * largest side. Choices are held as small numbers that index the text tables below, which the
 * reader and the writer share. Loading starts from the defaults and overwrites only the values it
 * understands. The size functions touch no files; the downscale takes its number of steps from
 * CountMaxSizeHalvings.
 */
#include "rhi/assets/TextureSettings.h"

#include <algorithm>
#include <cstring>

#include <nlohmann/json.hpp>

#include "asset/VirtualFileSystem.h"
#include "core/JsonRead.h"
#include "platform/FileSystem.h"
#include "rhi/private/assets/JsonRead.h"

namespace zorv::rhi {

namespace {

using nlohmann::json;

// The position in each table is the stored number, so "on" is 1 here. Reordering a table changes
// what existing values mean, and entry 0 is also what TextOf falls back to.
const char* const kSrgbTexts[] = {"auto", "on", "off"};
const char* const kFilterTexts[] = {"nearest", "bilinear", "trilinear"};
const char* const kWrapTexts[] = {"repeat", "clamp", "mirror"};
const char* const kCompressionTexts[] = {"default", "uncompressed"};

// A sidecar of a few settings.
constexpr core::DocumentBounds kTextureSettingsBounds{.maxBytes = 64u << 10, .maxDepth = 8, .maxValues = 4096};

template <size_t N>
const char* TextOf(const char* const (&table)[N], uint8_t value) {
    return value < N ? table[value] : table[0];
}

// The text must match exactly. A missing key, a value that is not a string or an unknown word
// leaves the field as it was.
template <size_t N>
void ReadEnum(const json& doc, const char* key, const char* const (&table)[N], uint8_t& field) {
    const json* v = json_read::Member(doc, key);
    if (!v || !v->is_string()) return;
    const std::string& text = v->get_ref<const std::string&>();
    for (size_t i = 0; i < N; ++i) {
        if (text == table[i]) {
            field = static_cast<uint8_t>(i);
            return;
        }
    }
}

}  // namespace

std::string GetTextureSettingsPath(const std::string& texturePath) { return texturePath + ".texsettings"; }

// False means the text is not a JSON object within the bounds, and out then holds the defaults. A
// single bad value does not fail the parse.
bool ParseTextureSettings(const std::string& text, TextureSettings& out) {
    out = TextureSettings{};
    const std::optional<json> parsed = core::ParseJsonDocument(text, kTextureSettingsBounds);
    if (!parsed || !parsed->is_object()) return false;
    const json& doc = *parsed;
    ReadEnum(doc, "srgb", kSrgbTexts, out.srgb);
    ReadEnum(doc, "filter", kFilterTexts, out.filter);
    ReadEnum(doc, "wrap", kWrapTexts, out.wrap);
    ReadEnum(doc, "compression", kCompressionTexts, out.compression);
    if (const json* v = json_read::Member(doc, "generateMips"); v && v->is_boolean()) out.generateMips = v->get<bool>();
    if (const json* v = json_read::Member(doc, "maxSize")) {
        if (v->is_number_unsigned()) {
            const uint64_t n = v->get<uint64_t>();
            // Checked before the cast, since 4294967296 would otherwise turn into 0, which means
            // no limit.
            if (n <= UINT32_MAX) out.maxSize = static_cast<uint32_t>(n);
        } else if (v->is_number_integer() && v->get<int64_t>() >= 0 && v->get<int64_t>() <= UINT32_MAX) {
            out.maxSize = static_cast<uint32_t>(v->get<int64_t>());
        }
    }
    return true;
}

// A missing sidecar and an empty one both give false, with out at its defaults.
bool LoadTextureSettings(const std::string& texturePath, TextureSettings& out) {
    out = TextureSettings{};
    std::optional<asset::ByteVector> bytes =
        asset::VirtualFileSystem::Get().ReadFile(GetTextureSettingsPath(texturePath), kTextureSettingsBounds.maxBytes);
    if (!bytes || bytes->empty()) return false;
    return ParseTextureSettings(std::string(bytes->begin(), bytes->end()), out);
}

std::string TextureSettingsToJson(const TextureSettings& s) {
    json doc = json::object();
    doc["type"] = "texsettings";
    doc["srgb"] = TextOf(kSrgbTexts, s.srgb);
    doc["filter"] = TextOf(kFilterTexts, s.filter);
    doc["wrap"] = TextOf(kWrapTexts, s.wrap);
    doc["compression"] = TextOf(kCompressionTexts, s.compression);
    doc["generateMips"] = s.generateMips;
    doc["maxSize"] = s.maxSize;
    return json_read::Dump(doc);
}

bool SaveTextureSettings(const std::string& texturePath, const TextureSettings& settings) {
    return platform::WriteFileAtomic(GetTextureSettingsPath(texturePath), TextureSettingsToJson(settings) + "\n");
}

// For 1000 x 300 and a limit of 256 the sides go 500 x 150, then 250 x 75, so the result is 2. A
// limit of 0 asks for no halving.
uint32_t CountMaxSizeHalvings(uint32_t width, uint32_t height, uint32_t maxSize) {
    if (maxSize == 0) return 0;
    uint32_t n = 0;
    while (std::max(width, height) > maxSize && (width > 1 || height > 1)) {
        width = std::max(width / 2, 1u);
        height = std::max(height / 2, 1u);
        ++n;
    }
    return n;
}

// Halves the image in place, each new texel averaging a 2 x 2 block. Returns the steps taken; 0
// means pixels and sides are unchanged.
uint32_t DownscaleToMaxSize(std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height, uint32_t maxSize) {
    const uint32_t n = CountMaxSizeHalvings(width, height, maxSize);
    if (n == 0) return 0;
    // A buffer that does not hold the stated size is left alone rather than read past its end.
    if (pixels.size() < static_cast<size_t>(width) * height * 4) return 0;
    for (uint32_t step = 0; step < n; ++step) {
        const uint32_t nw = std::max(width / 2, 1u), nh = std::max(height / 2, 1u);
        std::vector<uint8_t> next(static_cast<size_t>(nw) * nh * 4);
        for (uint32_t y = 0; y < nh; ++y) {
            // The clamp matters once a side has reached 1: in a 4 x 1 image both rows are row 0,
            // so the average is taken over the same row twice.
            const uint32_t y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
            for (uint32_t x = 0; x < nw; ++x) {
                const uint32_t x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
                const uint8_t* a = &pixels[(static_cast<size_t>(y0) * width + x0) * 4];
                const uint8_t* b = &pixels[(static_cast<size_t>(y0) * width + x1) * 4];
                const uint8_t* c = &pixels[(static_cast<size_t>(y1) * width + x0) * 4];
                const uint8_t* d = &pixels[(static_cast<size_t>(y1) * width + x1) * 4];
                uint8_t* o = &next[(static_cast<size_t>(y) * nw + x) * 4];
                // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7 and give 2, where plain division
                // would give 1.
                for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
        // Pixels and sides move on together, because the next step uses the sides to index the
        // buffer.
        pixels.swap(next);
        width = nw;
        height = nh;
    }
    return n;
}

}  // namespace zorv::rhi

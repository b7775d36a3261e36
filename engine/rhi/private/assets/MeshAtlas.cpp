/*
 * Packs a model's distinct albedo textures into one grid image and merges its meshes into a single
 * mesh that samples that image. BuildTextureAtlas gathers the meshes, turns down models that gain
 * nothing or cannot be packed, loads each texture once, has ResampleCell scale it into its square,
 * then moves the texture coordinates to match. A texture's position in the load order is its cell
 * number, and both the image and the merge step rely on it. The results are written only at the
 * end, so a false return leaves both outputs untouched.
 */
#include "rhi/assets/MeshAtlas.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "rhi/assets/ImageLoader.h"

namespace zorv::rhi::MeshAsset {

namespace {

// The mesh pointer is borrowed from the model, so a Gathered must not outlive it.
struct Gathered {
    const ModelMesh* mesh;
    std::string texture;
    glm::vec4 colour;
};

// Null pixels mark the cell for untextured parts, which stays white. Copying a Cell copies only
// the pointer, so FreeCells must run once on the list that holds it.
struct Cell {
    uint8_t* pixels = nullptr;
    uint32_t width = 0, height = 0;
};

constexpr uint32_t kAtlasMaxSide = 2048;
constexpr uint32_t kCellBorder = 8;

void FreeCells(std::vector<Cell>& cells) {
    for (Cell& c : cells) FreeImage(c.pixels);
    cells.clear();
}

// Scales bilinearly into the inner square and repeats its edge texels across the border, so
// filtering at a cell's rim doesn't pick up the neighbouring texture. With cell 528 the inner side
// is 512: rows 0 to 8 all read inner row 0, and rows 519 to 527 read row 511.
void ResampleCell(const Cell& src, uint32_t cell, uint32_t originX, uint32_t originY, MeshAtlasImage& atlas) {
    const uint32_t inner = cell - 2 * kCellBorder;
    const float sw = static_cast<float>(src.width), sh = static_cast<float>(src.height);
    for (uint32_t y = 0; y < cell; ++y) {
        // The max comes before the subtraction because these are unsigned: row 3 minus 8 would
        // wrap to a huge number.
        const uint32_t cy = std::min(std::max(y, kCellBorder) - kCellBorder, inner - 1);
        // Maps texel centre to texel centre. With 4 inner rows over 8 source rows, row 0 gives 0.5
        // / 4 * 8 - 0.5 = 0.5, an even mix of source rows 0 and 1.
        float sy = (static_cast<float>(cy) + 0.5f) / static_cast<float>(inner) * sh - 0.5f;
        sy = std::clamp(sy, 0.0f, sh - 1.0f);
        const uint32_t y0 = static_cast<uint32_t>(sy);
        const uint32_t y1 = std::min(y0 + 1, src.height - 1);
        const float fy = sy - static_cast<float>(y0);
        for (uint32_t x = 0; x < cell; ++x) {
            const uint32_t cx = std::min(std::max(x, kCellBorder) - kCellBorder, inner - 1);
            float sx = (static_cast<float>(cx) + 0.5f) / static_cast<float>(inner) * sw - 0.5f;
            sx = std::clamp(sx, 0.0f, sw - 1.0f);
            const uint32_t x0 = static_cast<uint32_t>(sx);
            const uint32_t x1 = std::min(x0 + 1, src.width - 1);
            const float fx = sx - static_cast<float>(x0);
            const uint8_t* p00 = src.pixels + (static_cast<size_t>(y0) * src.width + x0) * 4;
            const uint8_t* p01 = src.pixels + (static_cast<size_t>(y0) * src.width + x1) * 4;
            const uint8_t* p10 = src.pixels + (static_cast<size_t>(y1) * src.width + x0) * 4;
            const uint8_t* p11 = src.pixels + (static_cast<size_t>(y1) * src.width + x1) * 4;
            uint8_t* dst = atlas.pixels.data() + ((static_cast<size_t>(originY) + y) * atlas.width + originX + x) * 4;
            for (int c = 0; c < 4; ++c) {
                float v = (p00[c] * (1.0f - fx) + p01[c] * fx) * (1.0f - fy) + (p10[c] * (1.0f - fx) + p11[c] * fx) * fy + 0.5f;
                v = std::clamp(v, 0.0f, 255.0f);
                dst[c] = static_cast<uint8_t>(v);
            }
        }
    }
}

}  // namespace

bool BuildTextureAtlas(const ModelData& model, bool skinnedOnly, MeshData& out, MeshAtlasImage& atlas) {
    std::vector<Gathered> gathered;
    std::vector<std::string> unique;
    bool untextured = false;
    for (const ModelMesh& mm : model.meshes) {
        if (skinnedOnly && !mm.skinned) continue;
        if (mm.mesh.vertices.empty()) continue;
        const bool hasMaterial = mm.materialIndex < model.materials.size();
        Gathered g{&mm, hasMaterial ? model.materials[mm.materialIndex].albedoTexture : std::string(),
                   hasMaterial ? model.materials[mm.materialIndex].baseColor : glm::vec4(1.0f)};
        if (g.texture.empty()) untextured = true;
        else if (std::find(unique.begin(), unique.end(), g.texture) == unique.end()) unique.push_back(g.texture);
        gathered.push_back(std::move(g));
    }
    // A single texture still needs an atlas when untextured parts exist, since those need a white
    // cell beside it.
    if (unique.empty() || (unique.size() == 1 && !untextured)) return false;

    for (const Gathered& g : gathered) {
        if (g.texture.empty()) continue;
        for (const Vertex& v : g.mesh->mesh.vertices) {
            // A repeating texture can't repeat inside a cell, so one coordinate outside the range
            // rejects the model. The 0.01 slack admits rounding noise, which the merge clamps
            // away.
            if (v.texCoord.x < -0.01f || v.texCoord.x > 1.01f || v.texCoord.y < -0.01f || v.texCoord.y > 1.01f) {
                core::Log<"Rendering">(core::LogLevel::Info,
                                       "MeshAsset: '{}' tiles a texture: one texture for the model",
                                       core::LoggedName(model.sourcePath));
                return false;
            }
        }
    }

    std::vector<Cell> cells;
    std::unordered_map<std::string, uint32_t> cellOf;
    uint32_t largest = 1;
    for (const std::string& path : unique) {
        int w = 0, h = 0, ch = 0;
        uint8_t* px = LoadImageRGBA8(path, w, h, ch);
        if (!px) {
            FreeCells(cells);
            return false;
        }
        cellOf.emplace(path, static_cast<uint32_t>(cells.size()));
        cells.push_back({px, static_cast<uint32_t>(w), static_cast<uint32_t>(h)});
        largest = std::max({largest, static_cast<uint32_t>(w), static_cast<uint32_t>(h)});
    }
    const uint32_t whiteCell = static_cast<uint32_t>(cells.size());
    if (untextured) cells.push_back({});

    const uint32_t n = static_cast<uint32_t>(cells.size());
    // Five cells give 3 columns and (5 + 2) / 3 = 2 rows.
    const uint32_t cols = static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(n))));
    const uint32_t rows = (n + cols - 1) / cols;
    // From 128 cells per side on a cell would leave no inner square.
    if (std::max(cols, rows) >= 128) {
        FreeCells(cells);
        return false;
    }
    // With 3 columns and a largest side of 512 this is min(682, 528) = 528, making a 1584 pixel
    // wide atlas.
    const uint32_t cell = std::min(kAtlasMaxSide / std::max(cols, rows), std::min(largest, 1024u) + 2 * kCellBorder);
    const uint32_t inner = cell - 2 * kCellBorder;

    MeshAtlasImage image;
    image.width = cols * cell;
    image.height = rows * cell;
    // Filling with 255 is what makes the untextured cell, and any unused grid place, opaque white.
    image.pixels.assign(static_cast<size_t>(image.width) * image.height * 4, 255);
    for (uint32_t i = 0; i < n; ++i) {
        if (!cells[i].pixels) continue;
        ResampleCell(cells[i], cell, (i % cols) * cell, (i / cols) * cell, image);
    }
    FreeCells(cells);

    MeshData merged;
    for (const Gathered& g : gathered) {
        const uint32_t e = g.texture.empty() ? whiteCell : cellOf[g.texture];
        const float x0 = static_cast<float>((e % cols) * cell + kCellBorder);
        const float y0 = static_cast<float>((e / cols) * cell + kCellBorder);
        const uint32_t base = static_cast<uint32_t>(merged.vertices.size());
        for (Vertex v : g.mesh->mesh.vertices) {
            // Untextured vertices all sample the middle of the white cell, so only their colour
            // shows.
            glm::vec2 uv = g.texture.empty() ? glm::vec2(0.5f) : glm::clamp(v.texCoord, glm::vec2(0.0f), glm::vec2(1.0f));
            v.texCoord = glm::vec2((static_cast<float>(inner) * uv.x + x0) / static_cast<float>(image.width),
                                   (static_cast<float>(inner) * uv.y + y0) / static_cast<float>(image.height));
            // The material colour moves into the vertices because the merged parts can no longer
            // be told apart by material.
            v.color *= g.colour;
            merged.vertices.push_back(v);
        }
        for (uint32_t idx : g.mesh->mesh.indices) merged.indices.push_back(idx + base);
    }
    core::Log<"Rendering">(core::LogLevel::Info, "MeshAsset: '{}' has {} textures{}: one {}x{} atlas", model.sourcePath,
                           unique.size(), untextured ? " and untextured parts" : "", image.width, image.height);
    out = std::move(merged);
    atlas = std::move(image);
    return true;
}

}  // namespace zorv::rhi::MeshAsset

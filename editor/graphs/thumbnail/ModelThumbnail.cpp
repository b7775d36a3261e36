/*
 * Makes square RGBA8 pictures of files on the CPU. MakeFileThumbnail picks a path by extension: an
 * image is decoded and scaled over a checkerboard, while a model is read and rasterised over a
 * gradient. An empty vector means there is no picture, so callers have to test for it. Nothing is
 * kept here between calls; the depth buffer and the decoded textures belong to a single rendering.
 */
#include "editor/graphs/thumbnail/ModelThumbnail.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <glm/glm.hpp>

#include "rhi/assets/ImageLoader.h"
#include "rhi/assets/ModelData.h"
#include "rhi/assets/ModelLoadReads.h"

namespace zorv::editor {

namespace {

// A hostile model must not stall the editor's UI pass: past these the picture is what was drawn so far.
constexpr uint64_t kMaxTriangles = 4'000'000;
// Counts every pixel visited in a triangle's bounding box, covered or not. It is compared between
// triangles, so the last one may run past the limit by up to size x size tests.
constexpr uint64_t kMaxPixelTests = 64'000'000;

// Converts a stored channel to linear light with a 2.2 power curve, so that multiplying by colours
// and lighting works on light amounts. 255 gives 1.0 and 128 gives about 0.22. Encode is the
// inverse.
float Decode(uint8_t value) { return std::pow(static_cast<float>(value) / 255.0f, 2.2f); }

// A material's picture: one of the model's own images from what its load kept
// (the model file is not read again), else the file it names.
ThumbnailImage MaterialImage(const rhi::ModelData& model, const std::string& texture) {
    std::string owner;
    uint32_t index = 0;
    // A reference counts as embedded only if it names this very model and an index the model has.
    // Anything else is treated as a file path.
    if (!rhi::ParseEmbeddedTextureReference(texture, owner, index) || owner != model.sourcePath ||
        index >= model.embeddedImages.size())
        return LoadThumbnailImage(texture);
    ThumbnailImage image;
    int width = 0, height = 0;
    uint8_t* pixels = rhi::DecodeEmbeddedImage(model.embeddedImages[index], width, height);
    if (!pixels) return image;
    image.width = width;
    image.height = height;
    // The pixels are copied out, four bytes each, before the decoder's buffer is released. A
    // failed decode has already returned an image of width 0, which callers take as absent.
    image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    rhi::FreeImage(pixels);
    return image;
}
// The clamp keeps the result within a byte however bright the lighting gets, and adding 0.5 rounds
// to nearest: 0.5 becomes 186.
uint8_t Encode(float value) {
    return static_cast<uint8_t>(std::pow(std::clamp(value, 0.0f, 1.0f), 1.0f / 2.2f) * 255.0f + 0.5f);
}

}  // namespace

void FillThumbnailBackground(std::vector<uint8_t>& image, uint32_t size, bool checkerboard) {
    image.assign(static_cast<size_t>(size) * size * 4, 255);
    for (uint32_t i = 0; i < size; ++i) {
        // Multiplying before dividing keeps the integer gradient from collapsing to 0. At size 128
        // the top row adds 0 and the bottom row 17, so red and green run from 30 to 47.
        const uint8_t b = static_cast<uint8_t>(i * 18 / std::max(size, 1u));
        for (uint32_t j = 0; j < size; ++j) {
            uint8_t* p = &image[(static_cast<size_t>(i) * size + j) * 4];
            if (!checkerboard) {
                p[0] = p[1] = static_cast<uint8_t>(b + 30);
                p[2] = static_cast<uint8_t>(b + 36);
            } else {
                // The shift by 3 turns a pixel into its 8-pixel cell, and a cell is light when
                // just one of its two coordinates is odd. Row 0, column 8 is light; row 8, column
                // 8 is dark.
                const bool light = ((i >> 3) & 1) != ((j >> 3) & 1);
                p[0] = p[1] = light ? 46 : 36;
                p[2] = light ? 52 : 42;
            }
            p[3] = 255;
        }
    }
}

ThumbnailImage LoadThumbnailImage(const std::string& path) {
    ThumbnailImage image;
    int width = 0, height = 0, channels = 0;
    uint8_t* pixels = rhi::LoadImageRGBA8(path, width, height, channels);
    if (!pixels) return image;
    // The dimensions are checked before the copy, but the buffer is freed below in either case.
    if (width > 0 && height > 0) {
        image.width = width;
        image.height = height;
        image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    }
    rhi::FreeImage(pixels);
    return image;
}

std::vector<uint8_t> RenderModelThumbnail(const rhi::ModelData& model, uint32_t size) {
    if (size == 0) return {};
    // The box starts inside out, so the first vertex sets both corners. With no vertices it stays
    // that way and is refused below.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    uint64_t triangles = 0;
    for (const rhi::ModelMesh& mesh : model.meshes) {
        for (const rhi::Vertex& v : mesh.mesh.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        triangles += mesh.mesh.indices.size() / 3;
    }
    // Written as a negated "all in order" test so that a NaN, which fails every comparison, is
    // refused too.
    if (triangles == 0 || !(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z)) return {};
    // One infinite or NaN coordinate makes the whole sum non-finite, so a single test covers all
    // six.
    if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) return {};

    // A fixed viewing direction, looking down at the model. Right and up are built perpendicular
    // to it; up needs no normalising because it is the cross product of two perpendicular unit
    // vectors.
    const glm::vec3 forward = glm::normalize(glm::vec3(-0.62f, -0.45f, -0.64f));
    const glm::vec3 right = glm::normalize(glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f)));
    const glm::vec3 up = glm::cross(right, forward);
    const glm::vec3 light = glm::normalize(glm::vec3(0.4f, 0.85f, 0.35f));
    const glm::vec3 centre = (lo + hi) * 0.5f;

    float minX = std::numeric_limits<float>::max(), maxX = std::numeric_limits<float>::lowest();
    float minY = minX, maxY = maxX;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose low or high on each axis, which visits all eight corners. For
        // i = 5 that is high x, low y, high z.
        const glm::vec3 d = glm::vec3(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z) - centre;
        // Up is negated because image rows grow downwards.
        const float sx = glm::dot(right, d), sy = -glm::dot(up, d);
        minX = std::min(minX, sx);
        maxX = std::max(maxX, sx);
        minY = std::min(minY, sy);
        maxY = std::max(maxY, sy);
    }
    const float half = static_cast<float>(size) * 0.5f;
    // The longer side of the projected box fills 84% of the picture. At size 100, a box 2 wide and
    // 1 high gets scale 42, so it is 84 pixels wide with 8 to spare on either side. The tiny
    // minimum avoids dividing by zero when the box is a single point.
    const float scale = static_cast<float>(size) * 0.84f / std::max({maxX - minX, maxY - minY, 0.000001f});
    const float midX = (minX + maxX) * 0.5f, midY = (minY + maxY) * 0.5f;
    struct Projected {
        float x, y, depth;
    };
    // The projection has no perspective: depth does not affect x or y. It grows along the viewing
    // direction, so smaller means nearer.
    auto project = [&](const glm::vec3& p) {
        const glm::vec3 d = p - centre;
        return Projected{half + (glm::dot(right, d) - midX) * scale, half + (-glm::dot(up, d) - midY) * scale,
                         glm::dot(forward, d)};
    };

    std::vector<uint8_t> image;
    FillThumbnailBackground(image, size, false);
    std::vector<float> depth(static_cast<size_t>(size) * size, std::numeric_limits<float>::max());
    std::unordered_map<std::string, ThumbnailImage> textures;  // decoded once per call; failures stay absent
    uint64_t drawn = 0, tests = 0;
    const float last = static_cast<float>(size - 1);

    for (const rhi::ModelMesh& mesh : model.meshes) {
        glm::vec3 base(1.0f);
        const ThumbnailImage* texture = nullptr;
        // A mesh whose material index is out of range is drawn untextured with a white base
        // colour.
        if (mesh.materialIndex < model.materials.size()) {
            const rhi::ModelMaterial& material = model.materials[mesh.materialIndex];
            base = glm::vec3(material.baseColor);
            if (!material.albedoTexture.empty()) {
                auto it = textures.find(material.albedoTexture);
                if (it == textures.end()) it = textures.emplace(material.albedoTexture, MaterialImage(model, material.albedoTexture)).first;
                // Keeping a pointer into the map is valid because std::unordered_map does not move
                // its elements when later textures are inserted.
                if (it->second.width > 0 && it->second.height > 0) texture = &it->second;
            }
        }
        const std::vector<rhi::Vertex>& vertices = mesh.mesh.vertices;
        const std::vector<uint32_t>& indices = mesh.mesh.indices;
        for (size_t t = 0; t + 2 < indices.size(); t += 3) {
            if (++drawn > kMaxTriangles || tests > kMaxPixelTests) return image;
            const uint32_t ia = indices[t], ib = indices[t + 1], ic = indices[t + 2];
            // Indices come from the model, so each is checked before it reads a vertex; a bad one
            // costs only its own triangle.
            if (ia >= vertices.size() || ib >= vertices.size() || ic >= vertices.size()) continue;
            const rhi::Vertex &a = vertices[ia], &b = vertices[ib], &c = vertices[ic];
            const Projected pa = project(a.position), pb = project(b.position), pc = project(c.position);
            // Twice the signed area, with the sign depending on winding. The weights below are
            // divided by it, so they come out positive inside for both windings and no side is
            // culled.
            const float area = (pb.x - pa.x) * (pc.y - pa.y) - (pb.y - pa.y) * (pc.x - pa.x);
            // Skips triangles seen edge-on, which would divide by almost zero, and also those
            // whose area is NaN.
            if (!(std::fabs(area) >= 0.00000001f)) continue;
            // Clamped while still floating point, because converting a float beyond the range of
            // int is undefined. This also keeps the loops inside the image.
            const float x0 = std::clamp(std::floor(std::min({pa.x, pb.x, pc.x})), 0.0f, last);
            const float y0 = std::clamp(std::floor(std::min({pa.y, pb.y, pc.y})), 0.0f, last);
            const float x1 = std::clamp(std::ceil(std::max({pa.x, pb.x, pc.x})), 0.0f, last);
            const float y1 = std::clamp(std::ceil(std::max({pa.y, pb.y, pc.y})), 0.0f, last);
            for (int y = static_cast<int>(y0); y <= static_cast<int>(y1); ++y) {
                for (int x = static_cast<int>(x0); x <= static_cast<int>(x1); ++x) {
                    ++tests;
                    // Pixels are sampled at their centres. For corners (0,0), (4,0) and (0,4) the
                    // area is 16, and pixel (1,1), sampled at (1.5,1.5), gets weights 0.25, 0.375
                    // and 0.375. A negative weight means the sample lies outside.
                    const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                    const float wa = ((pb.x - px) * (pc.y - py) - (pb.y - py) * (pc.x - px)) / area;
                    const float wb = ((pc.x - px) * (pa.y - py) - (pc.y - py) * (pa.x - px)) / area;
                    const float wc = 1.0f - wa - wb;
                    if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
                    const float z = wa * pa.depth + wb * pb.depth + wc * pc.depth;
                    float& stored = depth[static_cast<size_t>(y) * size + x];
                    // At equal depth the triangle drawn first stays, and a NaN depth is rejected
                    // as well.
                    if (!(z < stored)) continue;
                    stored = z;
                    glm::vec3 normal = wa * a.normal + wb * b.normal + wc * c.normal;
                    // Opposed or zero normals can blend to nothing; straight up stands in, which
                    // avoids a division by zero.
                    const float length = glm::length(normal);
                    normal = length > 0.0f ? normal / length : glm::vec3(0.0f, 1.0f, 0.0f);
                    if (glm::dot(normal, forward) > 0.0f) normal = -normal;  // back sides lit like front sides
                    // A surface turned away from the light keeps 0.32 of its colour, and one
                    // facing it directly gets the full 1.0.
                    const float lit = 0.32f + 0.68f * std::max(glm::dot(normal, light), 0.0f);
                    glm::vec3 colour = (wa * glm::vec3(a.color) + wb * glm::vec3(b.color) + wc * glm::vec3(c.color)) * base;
                    if (texture) {
                        const glm::vec2 uv = wa * a.texCoord + wb * b.texCoord + wc * c.texCoord;
                        // Subtracting the floor repeats the texture: 1.25 becomes 0.25 and -0.25
                        // becomes 0.75. A tiny negative coordinate can round to exactly 1.0, which
                        // the clamps below bring back to the last texel.
                        const float u = uv.x - std::floor(uv.x), v = uv.y - std::floor(uv.y);
                        const int tx = std::clamp(static_cast<int>(static_cast<float>(texture->width) * u), 0, texture->width - 1);
                        const int ty = std::clamp(static_cast<int>(static_cast<float>(texture->height) * v), 0, texture->height - 1);
                        const uint8_t* texel = &texture->pixels[(static_cast<size_t>(ty) * texture->width + tx) * 4];
                        colour *= glm::vec3(Decode(texel[0]), Decode(texel[1]), Decode(texel[2]));
                    }
                    uint8_t* p = &image[(static_cast<size_t>(y) * size + x) * 4];
                    p[0] = Encode(colour.r * lit);
                    p[1] = Encode(colour.g * lit);
                    p[2] = Encode(colour.b * lit);
                    p[3] = 255;
                }
            }
        }
    }
    return image;
}

std::vector<uint8_t> RenderModelFileThumbnail(const std::string& path, uint32_t size) {
    // The level's load and the picture share one read of the model.
    const std::shared_ptr<const rhi::ModelData> model = rhi::ReadModelOfLoad(path);
    if (!model->loaded) return {};
    // The local shared pointer keeps the model alive until the rendering is done.
    return RenderModelThumbnail(*model, size);
}

// Works on the last path component alone, so a dot in a folder name does not count.
// "art/Rock.Albedo.PNG" gives ".png".
std::string LowerExtension(std::string_view path) {
    const size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // An alternate stream name is not part of the file name.
    if (const size_t colon = name.find(':'); colon != std::string_view::npos) name = name.substr(0, colon);
    if (name.size() <= 1 || name == "..") return {};
    const size_t dot = name.rfind('.');
    // A name whose only dot comes first, such as ".gitignore", has no extension.
    if (dot == std::string_view::npos || dot == 0) return {};
    std::string extension(name.substr(dot));
    // Lower-cases ASCII letters by hand, so the result does not depend on the locale.
    for (char& ch : extension)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return extension;
}

bool IsImageFile(std::string_view path) {
    // Must stay in step with the extensions MakeFileThumbnail handles; one listed only here would
    // pass this test and yet get an empty picture.
    static constexpr std::string_view kExtensions[] = {".png", ".jpg", ".jpeg", ".tga", ".bmp", ".hdr",
                                                       ".gltf", ".glb", ".obj", ".fbx"};
    const std::string extension = LowerExtension(path);
    return std::find(std::begin(kExtensions), std::end(kExtensions), extension) != std::end(kExtensions);
}

std::vector<uint8_t> MakeFileThumbnail(const std::string& path, uint32_t size) {
    const std::string extension = LowerExtension(path);
    if (extension == ".gltf" || extension == ".glb" || extension == ".obj" || extension == ".fbx")
        return RenderModelFileThumbnail(path, size);
    if (extension != ".png" && extension != ".jpg" && extension != ".jpeg" && extension != ".tga" && extension != ".bmp" &&
        extension != ".hdr")
        return {};
    const ThumbnailImage picture = LoadThumbnailImage(path);
    if (size == 0 || picture.width < 1 || picture.height < 1) return {};
    // The picture fitted into the square (nearest texel), blended over the checks by its alpha.
    std::vector<uint8_t> image;
    FillThumbnailBackground(image, size, true);
    // The longer side fills the square, and smaller pictures are enlarged. A 400 x 200 picture at
    // size 100 has fit 0.25, giving 100 x 50 placed at oy = 25.
    const float fit = static_cast<float>(size) / static_cast<float>(std::max(picture.width, picture.height));
    // At least one pixel is kept, so a 1000 x 1 strip still shows up as a line.
    const int w = std::max(1, static_cast<int>(static_cast<float>(picture.width) * fit));
    const int h = std::max(1, static_cast<int>(static_cast<float>(picture.height) * fit));
    const int ox = (static_cast<int>(size) - w) / 2, oy = (static_cast<int>(size) - h) / 2;
    for (int y = 0; y < h; ++y) {
        // Steps back from the thumbnail to the source: at fit 0.25, row 10 reads source row 40.
        // The minimum guards against rounding past the last row.
        const int sy = std::min(picture.height - 1, static_cast<int>(static_cast<float>(y) / fit));
        for (int x = 0; x < w; ++x) {
            const int sx = std::min(picture.width - 1, static_cast<int>(static_cast<float>(x) / fit));
            const uint8_t* src = &picture.pixels[(static_cast<size_t>(sy) * picture.width + sx) * 4];
            uint8_t* dst = &image[(static_cast<size_t>(oy + y) * size + (ox + x)) * 4];
            const unsigned alpha = src[3];
            // Integer blend by the picture's alpha. A source of 200 with alpha 128 over 46 gives
            // (25600 + 5842) / 255 = 123. The fourth byte is left at the background's 255, so the
            // thumbnail is opaque.
            for (int k = 0; k < 3; ++k) dst[k] = static_cast<uint8_t>((src[k] * alpha + dst[k] * (255u - alpha)) / 255u);
        }
    }
    return image;
}

}  // namespace zorv::editor

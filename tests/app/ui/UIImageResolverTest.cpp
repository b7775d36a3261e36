// Widget image references to textures: plain paths and atlas sprites, each
// image loaded once, failures remembered, nothing before a renderer exists.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "app/ui/UIImageResolver.h"
#include "asset/TextureAtlas.h"

namespace zorv::app {
namespace {

namespace fs = std::filesystem;

class UIImageResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zorv_ui_images_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        std::ofstream(dir / "icons.atlas.json") << R"({"image": "icons.png", "width": 64, "height": 32,
            "sprites": {"heart": {"x": 16, "y": 0, "w": 16, "h": 16}}})";
        atlas = (dir / "icons.atlas.json").generic_string();
        image = (dir / "icons.png").generic_string();
        UIImageResolver::Host host;
        host.available = [this] { return rendererUp; };
        host.loadTexture = [this](const std::string& path) {
            ++loads[path];
            return path == image || path == "logo.png" ? static_cast<uint32_t>(loads.size() + 6) : 0u;
        };
        host.textureHandle = [](uint32_t id) { return 0x1000u + id; };
        resolver = std::make_unique<UIImageResolver>(std::move(host));
    }
    void TearDown() override {
        asset::UnloadTextureAtlas("");
        fs::remove_all(dir);
    }

    fs::path dir;
    std::string atlas, image;
    bool rendererUp = true;
    std::map<std::string, int> loads;
    std::unique_ptr<UIImageResolver> resolver;
};

TEST_F(UIImageResolverTest, ReferencesResolveToTexturesAndRectangles) {
    using Rect = std::array<float, 4>;
    const Rect full{0.0f, 0.0f, 1.0f, 1.0f};
    const struct {
        std::string reference;
        bool found;
        Rect uv;
    } cases[] = {
        {"logo.png", true, full},
        {"logo.png", true, full},  // again: cached
        {atlas + "#heart", true, {0.25f, 0.0f, 0.5f, 0.5f}},
        {atlas + "#spade", false, full},
        {(dir / "missing.atlas.json").generic_string() + "#heart", false, full},
        // Not sprite references: a plain texture path, never an atlas lookup.
        {atlas + "#", false, full},
        {"logo.png#heart", false, full},
        {"broken.png", false, full},
        {"broken.png", false, full},  // not tried again
        {"", false, full},
    };
    for (const auto& c : cases) {
        Rect uv{9.0f, 9.0f, 9.0f, 9.0f};
        const uint64_t handle = resolver->Resolve(c.reference, uv);
        EXPECT_EQ(handle != 0, c.found) << c.reference;
        EXPECT_EQ(uv, c.uv) << c.reference;
    }
    // One load per image: the sprite shares the atlas image's entry.
    EXPECT_EQ(loads, (std::map<std::string, int>{
                         {"logo.png", 1}, {image, 1}, {"broken.png", 1}, {"", 1}, {atlas + "#", 1}, {"logo.png#heart", 1}}));
    Rect uv{};
    EXPECT_EQ(resolver->Resolve(image, uv), resolver->Resolve(atlas + "#heart", uv));
}

TEST_F(UIImageResolverTest, NothingLoadsOrIsRememberedWithoutARenderer) {
    rendererUp = false;
    std::array<float, 4> uv{9.0f, 9.0f, 9.0f, 9.0f};
    EXPECT_EQ(resolver->Resolve("logo.png", uv), 0u);
    EXPECT_TRUE(loads.empty());
    // The miss was not remembered: once the renderer is up the image loads.
    rendererUp = true;
    EXPECT_NE(resolver->Resolve("logo.png", uv), 0u);
    EXPECT_EQ(uv, (std::array<float, 4>{0.0f, 0.0f, 1.0f, 1.0f}));
    EXPECT_EQ(loads["logo.png"], 1);
}

}  // namespace
}  // namespace zorv::app

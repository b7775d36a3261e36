// The content browser's picture of a VFX system: the canvas's splat and line
// rules, a bake that is the same every time and shows the effect over the
// preview's grid, files that give no picture with one warning, and a hostile
// particle count that is clamped before its pool is made.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "editor/tools/effects/VFXThumbnail.h"
#include "effects/VFXAsset.h"
#include "tests/core/CapturedLog.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

// Reads a tightly packed, row-by-row image of four bytes per pixel. The channels come back as 0 to
// 255 and alpha is dropped. The index is not checked, so x and y must be below side.
glm::vec3 Pixel(const std::vector<uint8_t>& rgba, uint32_t side, uint32_t x, uint32_t y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
    return {p[0], p[1], p[2]};
}

TEST(ThumbnailCanvas, DiscsAreAntiAliasedOverOnePixelAndLinesAndPixelsStayInside) {
    ThumbnailCanvas canvas(16, glm::vec3(0.0f));
    // 8.5 is the centre of pixel 8, which puts the neighbours at whole distances. Coverage falls
    // from 1 to 0 between half a pixel inside the radius and half a pixel outside: at distance 3
    // with radius 3 it is 0.5.
    canvas.SplatDisc(8.5f, 8.5f, 3.0f, {1.0f, 0.5f, 0.0f}, 1.0f);
    // Pixel centres at 0, 2, 3 and 4 pixels from the disc's: full, full, half, none.
    EXPECT_EQ(canvas.pixels[8 * 16 + 8], glm::vec3(1.0f, 0.5f, 0.0f));
    EXPECT_FLOAT_EQ(canvas.pixels[8 * 16 + 10].r, 1.0f);
    EXPECT_FLOAT_EQ(canvas.pixels[8 * 16 + 11].r, 0.5f);
    EXPECT_FLOAT_EQ(canvas.pixels[8 * 16 + 12].r, 0.0f);
    canvas.SplatDisc(0.0f, 8.0f, 2.0f, glm::vec3(1.0f), 0.5f);  // half alpha, half of it off the canvas
    EXPECT_FLOAT_EQ(canvas.pixels[8 * 16 + 0].g, 0.5f);

    ThumbnailCanvas lines(8, glm::vec3(0.0f));
    // Both ends lie far outside, yet the part that crosses the canvas must fill the whole row.
    lines.DrawLine(-20.0f, 3.0f, 40.0f, 3.0f, glm::vec3(1.0f), 1.0f);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(lines.pixels[3 * 8 + x], glm::vec3(1.0f)) << x;
    lines.DrawLine(0.0f, 5.0f, 7.0f, 5.0f, glm::vec3(1.0f), 0.0f);  // blend 0: nothing
    EXPECT_EQ(lines.pixels[5 * 8 + 2], glm::vec3(0.0f));
    lines.BlendPixel(9, 9, glm::vec3(1.0f), 1.0f);  // outside: nothing, no crash
    // Converting NaN or 1e30 to an int is undefined, and stepping towards such an end might never
    // finish. Returning from this call is what is tested.
    lines.DrawLine(0.0f, 0.0f, std::nanf(""), 1.0e30f, glm::vec3(1.0f), 1.0f);
    EXPECT_EQ(lines.ToRGBA8().size(), 8u * 8u * 4u);
}

TEST(VFXThumbnail, TheSameSystemBakesTheSamePictureOfItsParticlesOverTheGrid) {
    const rhi::VFXSystemAsset sparks = rhi::MakeDefaultVFXSystem();
    const std::vector<uint8_t> a = BakeVFXThumbnail(sparks, 128, 1.5f);
    // An exact match needs every random choice in the simulation to repeat from bake to bake.
    const std::vector<uint8_t> b = BakeVFXThumbnail(sparks, 128, 1.5f);
    ASSERT_EQ(a.size(), 128u * 128u * 4u);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(BakeVFXThumbnail(sparks, 0, 1.5f).empty());

    // With no emitters only the background and the grid remain, a baseline to compare the sparks
    // with.
    rhi::VFXSystemAsset empty;
    const std::vector<uint8_t> grid = BakeVFXThumbnail(empty, 128, 1.5f);
    // A corner shows the background, round(0.07 x 255) = 18 and round(0.09 x 255) = 23.
    EXPECT_EQ(Pixel(grid, 128, 0, 0), glm::vec3(18.0f, 18.0f, 23.0f));
    size_t warm = 0, differing = 0;
    for (size_t i = 0; i < a.size(); i += 4) {
        // The sum with 60 is done in int, so a blue near 255 does not wrap round.
        warm += a[i] > 150 && a[i] > a[i + 2] + 60;
        differing += a[i] != grid[i] || a[i + 1] != grid[i + 1] || a[i + 2] != grid[i + 2];
    }
    EXPECT_GT(warm, 20u) << "gold and red sparks";
    EXPECT_GT(differing, 100u);
    size_t lines = 0;
    // 0.18 x 255 rounds to 46 and 0.22 x 255 to 56.
    for (size_t i = 0; i < grid.size(); i += 4) lines += grid[i] == 46 && grid[i + 2] == 56;  // (0.18, 0.18, 0.22)
    EXPECT_GT(lines, 100u) << "the ground grid";
}

class VFXThumbnailFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folder.
        root = fs::temp_directory_path() / ("zorv_vfx_thumbnail_" + std::to_string(::getpid()));
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    std::string Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before its path is returned.
        std::ofstream((root / name).string(), std::ios::binary) << text;
        return (root / name).string();
    }
    fs::path root;
    test::CapturedLog log;
};

TEST_F(VFXThumbnailFiles, FilesThatAreNotSystemsGiveNoPictureAndOneWarning) {
    struct Case {
        std::string path;
        std::string warning;
    };
    const std::string missing = (root / "missing.zorvvfx").string();
    // Cut off after the colon, so parsing itself fails. The next file is valid JSON with a string
    // where a number belongs, and must reach the later check.
    const std::string broken = Write("broken.zorvvfx", "{ \"emitters\": ");
    const std::string typed = Write("typed.zorvvfx", R"({"emitters": [{"maxParticles": "many"}]})");
    // On Linux a directory can be opened for reading and fails only when read, so a successful
    // open does not prove there is a file.
    const std::string folder = (root / "folder.zorvvfx").string();
    fs::create_directories(folder);
    const Case cases[] = {
        {missing, "BakeVFXThumbnailFromFile: cannot open '" + missing + "'"},
        {broken, "BakeVFXThumbnailFromFile: JSON parse failed for '" + broken + "'"},
        {typed, "BakeVFXThumbnailFromFile: '" + typed + "' is not a VFX system"},
        {folder, "BakeVFXThumbnailFromFile: cannot open '" + folder + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each row counts its own warnings: exactly one, neither silence nor a repeat.
        log.Clear();
        EXPECT_TRUE(BakeVFXThumbnailFromFile(c.path, 128).empty());
        EXPECT_EQ(log.Count(c.warning), 1u) << log.Dump();
    }
}

TEST_F(VFXThumbnailFiles, AHugeParticleCountIsClampedBeforeTheBakeMakesItsPool) {
    // The count is the largest 32-bit unsigned value, and the burst is far larger than the 65536
    // the pool is cut to, so both limits are put to use.
    const std::string huge = Write("flood.zorvvfx", R"({"emitters": [{"name": "Flood", "maxParticles": 4294967295,
        "spawnBurst": 100000000, "defaultLifetime": 5}]})");
    const std::vector<uint8_t> picture = BakeVFXThumbnailFromFile(huge, 64);
    // The file is clamped and not refused, so a full 64 x 64 picture still comes back.
    EXPECT_EQ(picture.size(), 64u * 64u * 4u);
    EXPECT_TRUE(log.Has("maxParticles 4294967295 is above the ceiling 65536; clamped")) << log.Dump();
}

}  // namespace
}  // namespace zorv::editor

// A material's tiling as a person sets it in the Material Editor: the level's
// plane repeats the texture as often as the preview's sphere does, whichever
// path the device draws the level with (the meshlet path where there are mesh
// shaders, the vertex path on the system device, ZORV_TEST_VK_DEVICE=system).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

std::string TilingDevice() {
    const char* device = std::getenv("ZORV_TEST_VK_DEVICE");
    return device ? device : "";
}

// A 4 x 4 texture of 2 x 2 squares, yellow and white: one repeat is two squares each way.
void WriteTilingChecker(const fs::path& path) {
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool yellow = ((x / 2) + (y / 2)) % 2 == 0;
            pixels.insert(pixels.end(), {255, 255, static_cast<unsigned char>(yellow ? 0 : 255), 255});
        }
    ASSERT_TRUE(stbi_write_png(path.c_str(), 4, 4, 4, pixels.data(), 4 * 4));
}

// A lit square of the checker: warm (red and green alike and bright); white has blue, yellow none.
enum class Square { None, Yellow, White };
Square SquareAt(const Image& image, int x, int y) {
    const unsigned char* p = &image.rgba[(size_t(y) * image.width + x) * 4];
    const int r = p[0], g = p[1], b = p[2];
    if (r < 60 || std::abs(r - g) > r / 4) return Square::None;
    if (b * 2 < r) return Square::Yellow;
    if (b * 4 > r * 3) return Square::White;
    return Square::None;
}

// Squares met along a row of pixels: each change of colour starts one; a pixel of neither
// colour (a blurred edge, the background) is skipped. `yellow` counts the yellow ones alone,
// which the light sky behind the level's plane cannot add to.
struct RowSquares {
    int all = 0, yellow = 0;
};
RowSquares SquaresAlongRow(const Image& image, int y, int width) {
    RowSquares count;
    Square last = Square::None;
    for (int x = 0; x < width; ++x) {
        const Square s = SquareAt(image, x, y);
        if (s == Square::None || s == last) continue;
        ++count.all;
        count.yellow += s == Square::Yellow;
        last = s;
    }
    return count;
}

TEST(CliMaterialTiling, ATilingOfFourSetInTheMaterialEditorRepeatsTheTextureFourTimesInTheLevelAsInThePreview) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Mats");
    fs::create_directories(ws.root / "Textures");
    WriteTilingChecker(ws.root / "Textures" / "Check.png");
    std::ofstream(ws.root / "Mats" / "Floor.zorvmat")
        << R"({"type": "material", "version": 1, "compiled": {"baseColor": [0, 0, 1, 1], "textures": {}}})";
    // A flat plane, texture coordinates 0..1 across it, framed by the editor camera; a centimetre
    // above the renderer's own ground plane, as the Sample's ground is, so the two never meet in depth.
    std::ofstream(ws.root / "Level.json") << R"({"version": 2, "entities": [
      {"id": 1, "Name": "Floor", "Transform": {"position": [0, 0.01, 0], "rotation": [1, 0, 0, 0], "scale": [4, 1, 4]},
       "MeshComponent": {"meshID": 1, "materialID": 0, "visible": true, "useLightmap": false},
       "Material": "Mats/Floor.zorvmat"}]})";
    const fs::path shot = ws.root / "level.png";
    const fs::path preview = ws.root / "preview.png";
    // The Texture node (3) takes the checker and a tiling of 4 and feeds the base colour.
    const std::string exec =
        "wait 3;editor.open Level.json;editor.select Floor;editor.frame;wait 3;input.mouse 480 300 wheel 1;wait 2;"
        "editor.open Mats/Floor.zorvmat;wait 1;editor.material remove 2;editor.material palette Texture;"
        "editor.material set 3 texture Textures/Check.png;editor.material set 3 tiling 4 4;"
        "editor.material link 3 Color 1 BaseColor;wait 2;editor.material preview " + preview.string() + ";"
        "editor.material save;wait 1;editor.material close;editor.select;wait 6";
    const std::vector<std::string> log =
        RunForLog(ws, program, {"--window=0,0,1280,720", "--frames=60", "--screenshot=" + shot.string(), "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.material set 3 tiling 4 4"), "node 3 tiling set") << ExecTrail(log, {"Material"});
    EXPECT_EQ(ExecReply(log, "editor.material save"), "saved Mats/Floor.zorvmat");

    // The preview's sphere: its texture coordinates go once round it, so the half facing the
    // camera spans half of them: 4 of the 8 squares a tiling of 4 lays round it, and a part of
    // one at each side (a tiling of 1 shows 2 at most).
    Image picture;
    ASSERT_TRUE(LoadImage(preview, picture)) << preview;
    ASSERT_EQ(picture.width, 160);
    const RowSquares previewRow = SquaresAlongRow(picture, picture.height / 2, picture.width);
    EXPECT_GE(previewRow.all, 5) << "the preview shows the tiling";
    EXPECT_LE(previewRow.all, 6);

    // The level's plane, seen from the framed camera, spans the texture coordinates once: each
    // row of squares across it holds the 8 squares the preview's density gives, 4 of them yellow.
    // The scene is drawn in the viewport window (x 0..973, y 102..447 of the 1280 x 720 window).
    Image image;
    ASSERT_TRUE(LoadImage(shot, image)) << shot;
    int most = 0, rowsOfFour = 0;
    std::string counts;
    for (int y = 140; y < 440; ++y) {
        const int yellow = SquaresAlongRow(image, y, 973).yellow;
        most = std::max(most, yellow);
        rowsOfFour += yellow == 4;
        if (yellow > 0) counts += std::to_string(yellow);
    }
    EXPECT_EQ(most, 4) << "yellow squares across the plane's rows on the " << TilingDevice() << " device: " << counts
                       << " (the preview: " << previewRow.all << " squares round its half turn)";
    EXPECT_GE(rowsOfFour, 8) << counts;
}

}  // namespace

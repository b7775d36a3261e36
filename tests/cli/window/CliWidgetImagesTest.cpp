// A project script shows a widget file whose image widgets name a plain image,
// an atlas sprite, a missing image and a missing sprite: with a renderer the
// first two get their textures and only the others are reported.

#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// The project is written to disk, run for five frames, and then judged only by its log. The six
// widgets cover two paths that load and four that do not, so each kind of failure has its own
// expected line.
TEST(CliWidgetImages, ImageWidgetsGetTexturesFromFilesAndAtlasSprites) {
    Workspace ws;
    // getenv returns null for an unset variable, and a string cannot be assigned from null, so
    // each variable is copied only when it is present.
    if (const char* display = std::getenv("DISPLAY")) ws.extraEnv["DISPLAY"] = display;
    if (const char* auth = std::getenv("XAUTHORITY")) ws.extraEnv["XAUTHORITY"] = auth;
    for (const char* name : {"VK_DRIVER_FILES", "VK_ICD_FILENAMES"}) {
        if (const char* value = std::getenv(name)) ws.extraEnv[name] = value;
    }
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "Pictures";
    // An ofstream does not create folders, so these must exist before the first write. Each
    // temporary stream below closes its file at the end of its statement, well before the program
    // starts.
    for (const char* sub : {"Scenes", "Scripts", "UI"}) fs::create_directories(folder / sub);
    std::ofstream(folder / "Pictures.zorvproj", std::ios::binary)
        << R"({"name": "Pictures", "settings": {"startupScene": "Scenes/Main.json"}})";
    std::ofstream(folder / "Scenes" / "Main.json", std::ios::binary) << R"({"version": 2, "entities": [
      {"id": 0, "Name": "Menus",
       "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Menus.lua"}}]})";
    // Eight by four pixels of four channels make 128 bytes, and one row is 8 * 4 = 32 bytes, the
    // stride passed to stb. Both PNGs share this picture, as only loading matters.
    const std::vector<unsigned char> pixels(8 * 4 * 4, 200);
    for (const char* png : {"logo.png", "icons.png"}) {
        ASSERT_TRUE(stbi_write_png((folder / "UI" / png).string().c_str(), 8, 4, 4, pixels.data(), 8 * 4));
    }
    // The sprite covers columns 4 to 7 and rows 0 to 3, the right half of the 8x4 image. It is the
    // only name in the atlas, so "spade" has nothing to find.
    std::ofstream(folder / "UI" / "icons.atlas.json", std::ios::binary)
        << R"({"image": "icons.png", "width": 8, "height": 4, "sprites": {"heart": {"x": 4, "y": 0, "w": 4, "h": 4}}})";
    std::ofstream(folder / "UI" / "Hud.zorvwidget", std::ios::binary)
        << R"({"type": "widget", "root": {"name": "Root", "kind": 0, "bounds": [0, 0, 1920, 1080], "children": [
              {"name": "Logo", "kind": 5, "imageTexturePath": "UI/logo.png", "bounds": [0, 0, 64, 32]},
              {"name": "Heart", "kind": 5, "imageTexturePath": "UI/icons.atlas.json#heart", "bounds": [64, 0, 32, 32]},
              {"name": "Gone", "kind": 5, "imageTexturePath": "UI/absent.png", "bounds": [96, 0, 32, 32]},
              {"name": "Spade", "kind": 5, "imageTexturePath": "UI/icons.atlas.json#spade", "bounds": [128, 0, 32, 32]},
              {"name": "NoSprite", "kind": 5, "imageTexturePath": "UI/icons.atlas.json#", "bounds": [160, 0, 32, 32]},
              {"name": "NotAtlas", "kind": 5, "imageTexturePath": "UI/icons.png#heart", "bounds": [192, 0, 32, 32]}
            ]}})";
    std::ofstream(folder / "Scripts" / "Menus.lua", std::ios::binary) << R"(return {
  OnCreate = function(e)
    zorv.log('hud ' .. tostring(zorv.showWidget('UI/Hud.zorvwidget')))
  end,
})";
    const RunResult result =
        RunProgram(program, {"--game", "--window=0,0,320,240", "--frames=5", "--project=projects/Pictures/Pictures.zorvproj"},
                   ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    // This line proves that the script ran and the widget was shown. Without it, the checks for
    // absent messages below would also pass on an empty log.
    EXPECT_TRUE(ContainsAny(log, "[Scripting] [Lua] hud true"));
    EXPECT_TRUE(ContainsAny(log, "Widget image UI/absent.png did not load"));
    // A missing sprite gives two lines: one from the atlas lookup naming the sprite, and one from
    // the widget naming the whole path.
    EXPECT_TRUE(ContainsAny(log, "Resolve UI image UI/icons.atlas.json#spade: atlas has no sprite 'spade'"));
    EXPECT_TRUE(ContainsAny(log, "Widget image UI/icons.atlas.json#spade did not load"));
    // Without a sprite name, or before a file that is not an atlas, the "#" is part of a plain texture path.
    EXPECT_TRUE(ContainsAny(log, "Widget image UI/icons.atlas.json# did not load"));
    EXPECT_TRUE(ContainsAny(log, "Widget image UI/icons.png#heart did not load"));
    EXPECT_FALSE(ContainsAny(log, "atlas has no sprite ''"));
    EXPECT_FALSE(ContainsAny(log, "Texture atlas UI/icons.png:"));
    // The two good images leave no line of their own to look for, so their success is checked as
    // the absence of the failure line.
    EXPECT_FALSE(ContainsAny(log, "Widget image UI/logo.png did not load"));
    EXPECT_FALSE(ContainsAny(log, "Widget image UI/icons.atlas.json#heart did not load"));
}

}  // namespace

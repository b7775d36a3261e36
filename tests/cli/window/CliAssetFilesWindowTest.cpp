// A model and a texture moved, renamed, migrated, duplicated and deleted in the
// running editor take their settings and side files along: reopened, the
// model keeps its import scale and the texture its size limit; settings
// already under the new name are never replaced.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliGameProject.h"

namespace {

using namespace zorv::test;

// The temporary stream is closed at the end of its statement, so the text is on disk before the
// editor starts. Binary mode keeps the bytes as given, which the exact comparisons at the end of
// the test rely on.
void WriteAssetFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Writes a 16 x 16 RGBA image with every byte 200. Its sides are longer than the 4-pixel limit set
// below, so a lost limit shows in the reported size. The ASSERT needs a void function and returns
// from this helper alone.
void WriteImage(const fs::path& path) {
    fs::create_directories(path.parent_path());
    const std::vector<unsigned char> pixels(16 * 16 * 4, 200);
    ASSERT_NE(stbi_write_png(path.c_str(), 16, 16, 4, pixels.data(), 16 * 4), 0);
}

TEST(CliAssetFilesWindow, AModelAndATextureKeepTheirSettingsThroughMoveRenameMigrateDuplicateAndDelete) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    UseGameProject(ws);
    const fs::path game = ws.root / "projects" / "Game" / "Assets";
    const std::string scale = R"({"type": "meshsettings", "importScale": 0.01})";
    const std::string limit = R"({"type": "texsettings", "maxSize": 4, "generateMips": false})";
    // The model names crate.mtl, which names crate.png, which has a settings file of its own: a
    // move has to follow the whole chain, not just the files named after the model.
    WriteAssetFile(game / "Models" / "crate.obj", "mtllib crate.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl wood\nf 1 2 3\n");
    WriteAssetFile(game / "Models" / "crate.mtl", "newmtl wood\nmap_Kd crate.png\n");
    WriteImage(game / "Models" / "crate.png");
    WriteAssetFile(game / "Models" / "crate.png.texsettings", limit);
    WriteAssetFile(game / "Models" / "crate.obj.meshsettings", scale);
    WriteImage(game / "Textures" / "wall.png");
    WriteAssetFile(game / "Textures" / "wall.png.texsettings", limit);
    // Settings left by another model under the name a move asks for: never replaced.
    WriteAssetFile(game / "Props" / "taken.obj.meshsettings", R"({"importScale": 3})");

    const std::string p = "projects/Game/Assets/";
    // Order matters, since each step uses the names left by the one before: crate.obj moves to
    // Props, then becomes box.obj; wall.png moves, then becomes brick.png. The Content Browser
    // must show Props before it can select there. The move onto taken.obj has to be refused, or
    // the migration after it would find no box.obj.
    const std::string exec =
        "wait 2;editor.move " + p + "Models/crate.obj " + p + "Props/crate.obj;editor.staticmesh open " + p +
        "Props/crate.obj;editor.staticmesh close;editor.move " + p + "Textures/wall.png " + p +
        "Props/wall.png;editor.panel Content Browser;wait 2;editor.content open Assets;editor.content open Props;"
        "editor.content select crate.obj;editor.content do Rename...;editor.content rename box.obj;wait 1;"
        "editor.staticmesh open " + p + "Props/box.obj;editor.staticmesh close;"
        "editor.content select wall.png;editor.content do Rename...;editor.content rename brick.png;wait 1;"
        "editor.open " + p + "Props/brick.png;editor.texture info;editor.texture close;"
        "editor.move " + p + "Props/box.obj " + p + "Props/taken.obj;"
        "editor.migrate open " + p + "Props/box.obj;editor.migrate next;editor.migrate dest projects/Other;"
        "editor.migrate next;editor.migrate copy;editor.migrate done;"
        "editor.content select brick.png;editor.content do Duplicate;wait 1;"
        "editor.open " + p + "Props/brick_copy.png;editor.texture info;editor.texture close;"
        "editor.content select brick_copy.png;editor.content do Delete...;editor.content confirm";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=40", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::string trail = ExecTrail(log, {"Content Browser", "Moved", "Migrate", "refused"});

    // Reopened after the move and the rename, the model keeps its scale; the texture its 4-pixel limit and single mip.
    for (const char* model : {"Props/crate.obj", "Props/box.obj"}) {
        const std::string reply = ExecReply(log, "editor.staticmesh open " + p + model);
        // The closing bracket belongs to the match: a scale of 0.015 would otherwise pass as 0.01.
        EXPECT_NE(reply.find("scale 0.01)"), std::string::npos) << model << ": " << reply << "\n" << trail;
    }
    // The same command runs twice, so the index picks the reply: 0 is the renamed brick.png, 1 its
    // duplicate brick_copy.png. A 16 x 16 image held to 4 gives 4 x 4, and with generateMips off
    // it has 1 mip instead of the 3 of a full chain (4, 2, 1).
    for (size_t run = 0; run < 2; ++run)
        EXPECT_NE(ExecReply(log, "editor.texture info", run).find("In game: 4 x 4, 1 mip;"), std::string::npos)
            << run << ": " << ExecReply(log, "editor.texture info", run) << "\n" << trail;
    // The one file of its own is the settings file that the duplicate received, so this reply also
    // shows that Duplicate copied it.
    EXPECT_EQ(ExecReply(log, "editor.content confirm"), "deleted " + p + "Props/brick_copy.png with 1 file(s) of its own");
    // No taken.obj exists, only settings under that name, and those alone are enough to refuse the
    // move.
    EXPECT_EQ(ExecReply(log, "editor.move " + p + "Props/box.obj " + p + "Props/taken.obj"), "not moved") << trail;
    EXPECT_TRUE(ContainsAny(log, "Already exists: " + p + "Props/taken.obj.meshsettings")) << trail;
    EXPECT_EQ(ReadWholeFile(game / "Props" / "taken.obj.meshsettings"), R"({"importScale": 3})");
    EXPECT_TRUE(fs::exists(game / "Props" / "box.obj")) << "the refused move left the model where it was";

    const fs::path props = game / "Props";
    // The material and its image keep the name crate after the model becomes box.obj, because the
    // model's text still refers to crate.mtl.
    for (const char* name : {"box.obj", "box.obj.meshsettings", "crate.mtl", "crate.png", "crate.png.texsettings", "brick.png",
                             "brick.png.texsettings"})
        EXPECT_TRUE(fs::exists(props / name)) << name << " in Props\n" << trail;
    // Covers three kinds of leftovers: side files in the folders moved from, settings under the
    // name before the rename, and the deleted duplicate with its settings.
    for (const char* name : {"Models/crate.obj.meshsettings", "Models/crate.mtl", "Models/crate.png",
                             "Models/crate.png.texsettings", "Textures/wall.png.texsettings", "Props/crate.obj.meshsettings",
                             "Props/brick_copy.png", "Props/brick_copy.png.texsettings"})
        EXPECT_FALSE(fs::exists(game / name)) << name << " left behind\n" << trail;
    const fs::path other = ws.root / "projects" / "Other" / "Assets" / "Props";
    // Migrating copies: the same five files were found in Props of the open project above, and
    // appear here under the same folder below Assets.
    for (const char* name : {"box.obj", "box.obj.meshsettings", "crate.mtl", "crate.png", "crate.png.texsettings"})
        EXPECT_TRUE(fs::exists(other / name)) << name << " migrated\n" << trail;
    // The other project is not open here: its copy of the settings is read as the file.
    EXPECT_EQ(ReadWholeFile(other / "box.obj.meshsettings"), scale);
    EXPECT_EQ(ReadWholeFile(other / "crate.png.texsettings"), limit);
}

}  // namespace

// The side files a model names: only plain relative names inside its folder,
// decoded and normalised once each; a hostile or unreadable model names none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/content/ModelDependencies.h"
#include "tests/editor/content/MoveFolder.h"

namespace zorv::editor {
namespace {

using Names = std::vector<std::string>;

// Names the suite and inherits the temporary current folder, against which the relative model
// paths below resolve.
class ModelDependenciesTest : public test::MoveFolder {};

TEST_F(ModelDependenciesTest, ListsOnlyRelativeNamesInsideTheModelFolder) {
    struct Case {
        const char* file;
        std::string text;
        Names expected;
    };
    // In the first case "./tex/../a.bin" reduces to "a.bin", which is already listed, so it is not
    // repeated; "tex\\b.png" is JSON for a backslash and comes out with a slash. Entries that are
    // no object or have no text uri are passed over. The .fbx case holds valid glTF text and still
    // gives nothing, so the extension decides how a file is read.
    const std::vector<Case> cases = {
        {"m/a.gltf",
         R"({"buffers": [{"uri": "a.bin"}, {"uri": "data:application/octet-stream;base64,AA"}, {"byteLength": 4}],
             "images": [{"uri": "tex/My%20Wood.png"}, {"uri": "tex\\b.png"}, {"uri": "./tex/../a.bin"},
                        {"uri": "https://x.test/y.png"}, {"uri": "/etc/passwd"}, {"uri": "../up.png"}, {"uri": ""},
                        {"uri": 7}, "junk"]})",
         {"a.bin", "tex/My Wood.png", "tex/b.png"}},
        {"m/b.GLTF", R"({"images": [{"uri": "x.png"}]})", {"x.png"}},
        {"m/c.gltf", R"({"buffers": [{"uri": "c.bin"}], "images": )", {}},  // cut short
        {"m/d.gltf", R"(["not", "an", "object"])", {}},
        {"m/e.fbx", R"({"buffers": [{"uri": "e.bin"}]})", {}},
        // Texture maps come after the options of their statement.
        {"m/f.obj", "v 0 0 0\nmtllib f.mtl ../up.mtl\nmtllibx g.mtl\n", {"f.mtl", "tex/diffuse.png", "normal.png"}},
    };
    // Must exist before the loop, as the OBJ case lists the textures found in it. "-bm 1" is an
    // option and its value, not a file name, and the indented bump line counts too.
    test::MoveFolder::Write("m/f.mtl", "newmtl a\nmap_Kd -bm 1 tex/diffuse.png\n  bump normal.png\nmap_Ks ../out.png\nKd 1 1 1\n");
    for (const Case& c : cases) {
        test::MoveFolder::Write(c.file, c.text);
        EXPECT_EQ(ListModelDependencies(c.file), c.expected) << c.file;
    }
    EXPECT_TRUE(ListModelDependencies("m/missing.gltf").empty());
    // A folder named like a model must give an empty list, just as a missing file does.
    std::filesystem::create_directories("m/folder.gltf");
    EXPECT_TRUE(ListModelDependencies("m/folder.gltf").empty());
}

TEST_F(ModelDependenciesTest, AModelNamingThousandsOfFilesIsCut) {
    std::string text = R"({"images": [)";
    // The names t0.png, t1.png and so on are all different, so removing duplicates cannot explain
    // the shorter list; the limit does.
    for (size_t i = 0; i < kMaxModelDependencies + 10; ++i) text += (i ? "," : "") + std::string(R"({"uri": "t)") + std::to_string(i) + R"(.png"})";
    text += "]}";
    test::MoveFolder::Write("big.gltf", text);
    EXPECT_EQ(ListModelDependencies("big.gltf").size(), kMaxModelDependencies);
}

}  // namespace
}  // namespace zorv::editor

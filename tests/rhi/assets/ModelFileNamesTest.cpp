// How models name the files beside them: a glTF URI is decoded once (UTF-8
// and spaces by their escapes, a lone '%' kept), and a material map's name is
// the rest of its line after the options, spaces and all.

#include <gtest/gtest.h>

#include <string>

#include "rhi/assets/ModelFileNames.h"

namespace zorv::rhi {
namespace {

TEST(ModelFileNamesTest, UrisAreDecodedOnceAndMapNamesReadWhole) {
    const struct {
        const char* uri;
        const char* name;
    } uris[] = {{"red%20brick.png", "red brick.png"}, {"h%C3%B6lz.png", "h\xC3\xB6lz.png"}, {"100%25.png", "100%.png"},
                {"a%2520b.png", "a%20b.png"},         {"a%zz+b%4", "a%zz+b%4"},             {"%41%2fB.png", "A/B.png"}};
    for (const auto& c : uris) EXPECT_EQ(DecodeModelUri(c.uri), c.name) << c.uri;

    const struct {
        const char* rest;
        const char* name;
    } maps[] = {{" textures/red brick.png", "textures/red brick.png"},
                {" -s 1 1 1 textures/wood.png", "textures/wood.png"},
                {" -s 2 tex/a b.png  \r", "tex/a b.png"},
                {" -bm 0.5 -clamp on -o 0 0 bump.png", "bump.png"},
                {" -mm 0 1 -imfchan r h\xC3\xB6lz.png", "h\xC3\xB6lz.png"},
                {" -unknown.png", "-unknown.png"},
                {"   ", ""},
                {" -blendu on", ""}};
    for (const auto& c : maps) EXPECT_EQ(MaterialMapFileName(c.rest), c.name) << c.rest;

    EXPECT_TRUE(NamesFilesAsUris("Models/a.GLTF"));
    EXPECT_TRUE(NamesFilesAsUris("a.glb"));
    EXPECT_FALSE(NamesFilesAsUris("a.gltf/b.obj"));
    EXPECT_FALSE(NamesFilesAsUris("a.fbx"));
}

}  // namespace
}  // namespace zorv::rhi

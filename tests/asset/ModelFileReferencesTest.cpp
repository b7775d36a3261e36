// The files each model and material format names, as the packager's search
// for what a kept model uses reads them.

#include "asset/ModelFileReferences.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using zorv::asset::FilesNamedByModel;
using Names = std::vector<std::string>;

// Each turn shifts down eight more bits and the cast keeps the lowest eight, so the low byte comes
// first on any host: 7400 (0x1CE8) becomes E8 1C 00 00.
std::string Le32(std::uint32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
    return out;
}

// A binary FBX node whose first property is the string `value`.
std::string FbxStringNode(const std::string& name, const std::string& value) {
    // The property length is 5 more than the value, for the type letter S and the four-byte string
    // length: "Texture::wood" has 13 bytes and gives 18. The name's length gets a single byte, so
    // a name must stay under 256 bytes.
    return Le32(0) + Le32(1) + Le32(static_cast<std::uint32_t>(5 + value.size())) + static_cast<char>(name.size()) + name +
           "S" + Le32(static_cast<std::uint32_t>(value.size())) + value;
}

TEST(ModelFileReferences, EachFormatNamesItsMaterialsTexturesAndBuffers) {
    // An embedded data URI, a web address and an image held in a buffer view name no file on disk,
    // so just two names are expected, with %20 decoded to a space.
    const std::string json = R"({"buffers": [{"uri": "box0.bin"}, {"uri": "data:application/octet-stream;base64,AAAA"}],
        "images": [{"uri": "tex/my%20logo.png"}, {"uri": "https://example.com/x.png"}, {"bufferView": 0}]})";
    const std::string glbJson = R"({"buffers": [{}], "images": [{"uri": "outside.png"}]})";
    // The chunk length is real but the header's total length is 0, so the name must be found
    // without relying on that total.
    const std::string glb = "glTF" + Le32(2) + Le32(0) + Le32(static_cast<std::uint32_t>(glbJson.size())) + "JSON" + glbJson;
    // The count of 23 keeps the signature's zero bytes, where a plain literal would end at the
    // first one. The last node has "FileName" as its value, which must not be taken for a node of
    // that name.
    const std::string binaryFbx = std::string("Kaydara FBX Binary  \0\x1a\0", 23) + Le32(7400) +
                                  FbxStringNode("Texture", "Texture::wood") +
                                  FbxStringNode("RelativeFilename", "..\\Textures\\wood.png") +
                                  FbxStringNode("FileName", "D:\\art\\wood.png") + FbxStringNode("Name", "FileName");
    struct Case {
        const char* file;
        std::string bytes;
        Names names;
    };
    // A file name may hold spaces, so an mtllib line gives its whole rest first and then each
    // word. Backslashes come back as slashes, and cut-off files give an empty list.
    const Case cases[] = {
        {"rock.obj", "# mtllib commented.mtl\nmtllib materials.mtl\r\nusemtl stone\nv 0 0 0\nMTLLIB two words.mtl\n",
         {"materials.mtl", "two words.mtl", "two", "words.mtl"}},
        {"materials.mtl",
         "newmtl stone\nmap_Kd stone_albedo.png\n\tmap_Bump -bm 0.5 -s 1 1 1 normals\\stone n.png\nbump h.png\n"
         "disp -mm 0 1 d.png\nKd 1 1 1\nmap_Ks\n",
         {"stone_albedo.png", "normals/stone n.png", "n.png", "h.png", "d.png"}},
        {"box.gltf", json, {"box0.bin", "tex/my logo.png"}},
        {"box.GLB", glb, {"outside.png"}},
        {"crate.fbx", "; FBX 7.4.0 project file\nTexture: {\n RelativeFilename: \"Textures\\albedo.png\"\n"
                      " FileName: \"C:\\art\\albedo.png\"\n Name: \"FileName: x\"\n}\n",
         {"Textures/albedo.png", "C:/art/albedo.png"}},
        {"spider.fbx", binaryFbx, {"../Textures/wood.png", "D:/art/wood.png"}},
        {"broken.gltf", "{\"images\": [", {}},
        {"short.glb", "glTF", {}},
        {"scene.json", R"({"mesh": "rock.obj"})", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(FilesNamedByModel(c.file, c.bytes), c.names) << c.file;
}

}  // namespace

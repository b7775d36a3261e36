// What a glTF states of itself is checked before the importer allocates from
// it: a container or buffer stating more bytes than the file holds, or more
// vertices or elements than a model may have, is refused with the cause,
// and every glTF of the import library's own corpus that it reads still reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "AssetTestSupport.h"
#include "GltfTestModel.h"
#include "rhi/assets/ModelLoader.h"
#include "rhi/private/assets/ModelFileStatements.h"
#include "rhi/private/assets/ModelImportLibrary.h"

namespace zorv::rhi {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

// The stream is a temporary, so the file is flushed and closed when the statement ends and a
// reader on the next line finds the whole content. Opening it truncates an existing file, which
// lets the first test replace its short "quad.bin" with the full one.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Lays the value out low byte first, as binary glTF stores its lengths: U32(2) gives the bytes 02
// 00 00 00. The braces build the string from four chars, so zero bytes are kept.
std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// A binary glTF of `json` and `bin`, its lengths as given (0: the true ones).
std::string Glb(const std::string& json, const std::string& bin, uint32_t statedJson = 0, uint32_t statedTotal = 0) {
    // The total length is not known yet, so four zero bytes hold its place at offset 8.
    std::string out = "glTF" + U32(2) + U32(0);
    // A chunk's length counts its payload without the eight bytes of length and type before it. A
    // 27-byte JSON text so makes a file of 12 + 8 + 27 = 47 bytes, the size the "long.glb" case
    // expects in its message.
    out += U32(statedJson ? statedJson : uint32_t(json.size())) + U32(0x4E4F534A) + json;
    if (!bin.empty()) out += U32(uint32_t(bin.size())) + U32(0x004E4942) + bin;
    const std::string total = U32(statedTotal ? statedTotal : uint32_t(out.size()));
    // Four bytes replace four bytes, so nothing behind the header moves.
    out.replace(8, 4, total);
    return out;
}

// Changes the first match. A pattern that is not in the text fails the test, because the case
// would otherwise run on an undamaged file and mislead whoever reads the result.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(ModelFileStatementsTest, WhatAFileStatesBeyondItsBytesOrTheBoundsIsRefusedWithTheCause) {
    ZORV_REQUIRE_TEST_MODELS();
    ScratchDir dir;
    const std::string quad = test::MarkerGltf();
    const std::string beside = test::MarkerGltf("quad.bin");
    const std::vector<uint8_t> buffer = test::MarkerQuadBuffer();
    // Writes 60 of the buffer's 108 bytes, so the glTF that names this file states more than it
    // holds. The end of the test writes it again in full.
    Write(dir.Path() / "quad.bin", std::string(buffer.begin(), buffer.begin() + 60));
    // The accessor names no buffer view, which glTF allows, so no stated byte length contradicts
    // its count and a bound on counts has to refuse it. COUNT stands bare in the text, which
    // becomes valid JSON once a number replaces it.
    const std::string unbacked = R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
 "accessors": [{"componentType": 5126, "count": COUNT, "type": "VEC3"}]})";
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        std::string cause;
    };
    // The last two cases hit different bounds: 17000000 vertices are over 16777216 but under the
    // 50331648 allowed for an accessor's elements, while 4000000000 is over both and is reported
    // as the accessor's.
    const Case cases[] = {
        {"a JSON chunk longer than the file", "lying.glb", Glb(R"({"asset":{"version":"2.0"}})", "", 0xFFFFFFF8u),
         "a chunk at byte 12 states 4294967288 bytes, but only 27 follow it in the file"},
        {"a header longer than the file", "long.glb", Glb(R"({"asset":{"version":"2.0"}})", "", 0, 1u << 30),
         "its binary glTF header states 1073741824 bytes, but the file holds 47"},
        {"a body shorter than its buffer", "short.glb",
         Glb(R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":999999}]})", std::string(8, '\0')),
         "buffer 0 states 999999 bytes, but the file holds 8 for it"},
        {"a data URI shorter than its buffer", "data.gltf", Replace(quad, R"("byteLength": 108)", R"("byteLength": 1080)"),
         "buffer 0 states 1080 bytes, but the file holds 108 for it"},
        {"a buffer file shorter than stated", "beside.gltf", beside, "buffer 'quad.bin' states 108 bytes, but its file holds 60"},
        {"more vertices than a model may have", "many.gltf", Replace(unbacked, "COUNT", "17000000"),
         "it states 17000000 vertices, over the bound of 16777216 for a model"},
        {"an accessor over the element bound", "huge.gltf", Replace(unbacked, "COUNT", "4000000000"),
         "accessor 0 states 4000000000 elements, over the bound of 50331648 for a model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.Path() / c.file;
        Write(path, c.bytes);
        ImportedScene scene;
        std::string message;
        EXPECT_EQ(ImportModelScene(path.string(), scene, message), ModelImportStatus::NotRead);
        // The whole message is compared, so a change to the wording, a number or the buffer's name
        // in a refusal has to be made here as well.
        EXPECT_EQ(message, c.cause);
    }
    // The same quad, its lengths true, reads.
    Write(dir.Path() / "quad.bin", std::string(buffer.begin(), buffer.end()));
    // "beside.gltf" is still the file the loop above wrote and saw refused; its buffer file alone
    // has changed, so the length must have been the cause.
    for (const char* file : {"beside.gltf", "good.gltf"}) {
        if (std::string(file) == "good.gltf") Write(dir.Path() / file, quad);
        ImportedScene scene;
        std::string message;
        EXPECT_EQ(ImportModelScene((dir.Path() / file).string(), scene, message), ModelImportStatus::Imported) << file << message;
    }
}

TEST(ModelFileStatementsTest, EveryGltfOfTheImportLibrarysCorpusItReadsStatesNoMoreThanItHolds) {
    ZORV_REQUIRE_TEST_MODELS();
    size_t checked = 0, heads = 0;
    for (const char* root : {"/usr/share/assimp/models/glTF2", "/usr/share/assimp/models/glTF"}) {
        // With an error code, a missing corpus folder gives the end iterator instead of throwing,
        // and its loop body does not run. The counts at the end of the test keep that from passing
        // as success.
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path path = it->path();
            const std::string extension = path.extension().string();
            if (extension != ".gltf" && extension != ".glb") continue;
            std::ifstream in(path, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const ModelStatements statements =
                CheckModelStatements(path.string(), {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
            ++checked;
            EXPECT_EQ(statements.refusal, "") << path;
            if (extension != ".glb") continue;
            // Judged from its head alone, a binary one passes too.
            const ModelStatements head = CheckBinaryModelHead(text.size(), [&](uint64_t offset, uint64_t length) {
                const std::string part = text.substr(std::min<size_t>(offset, text.size()), length);
                return std::optional<asset::ByteVector>(asset::ByteVector(part.begin(), part.end()));
            });
            EXPECT_EQ(head.refusal, "") << path;
            EXPECT_EQ(head.externalBuffers, statements.externalBuffers) << path;
            ++heads;
        }
    }
    // These floors make the test fail when the folders are absent or the extension filter stops
    // matching.
    EXPECT_GT(checked, 50u);
    EXPECT_GE(heads, 5u);
}

}  // namespace
}  // namespace zorv::rhi

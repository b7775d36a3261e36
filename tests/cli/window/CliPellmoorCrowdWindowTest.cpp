// The city's people with a renderer: without a rigged "ped.glb" the player
// keeps its capsule and the crowd the six-box stand-in; with one (a small
// skinned glTF file repacked as a binary container) the player and every crowd
// slot become skinned characters.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// A character's position is its six-bit value, 'A' 0, 'a' 26, '/' 63, and DecodeBase64 reads it as
// a pointer difference, so the order must not change.
constexpr const char* kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gathers six bits per character and emits a byte as soon as eight are pending: "TWFu" gives 19,
// 22, 5, 46 and comes out as "Man". Fewer than eight bits left at the end are dropped, which is
// what padded input needs.
std::string DecodeBase64(const std::string& text) {
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char ch : text) {
        const char* at = std::strchr(kBase64, ch);
        // strchr also finds the terminating zero, which would count as value 64, so a zero
        // character is skipped along with padding and line breaks.
        if (ch == '=' || !at || ch == 0) continue;
        // At most 12 bits are pending at a time, so old bits shifted off the top of the 32 are
        // already written out.
        bits = (bits << 6) | static_cast<uint32_t>(at - kBase64);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFFu));
        }
    }
    return out;
}

// The glTF text as a binary container: its data-URI buffers joined into the one BIN chunk.
void WriteGlb(const fs::path& path, const std::string& text) {
    nlohmann::json doc = nlohmann::json::parse(text);
    std::string bin;
    // Where each source buffer begins in bin, by its old index; the views are moved with it below.
    std::vector<size_t> starts;
    for (const nlohmann::json& buffer : doc["buffers"]) {
        const std::string uri = buffer["uri"];
        starts.push_back(bin.size());
        // The payload follows the data URI's first comma. Zero padding then keeps the next buffer,
        // and the finished chunk, on a four-byte boundary.
        bin += DecodeBase64(uri.substr(uri.find(',') + 1));
        while (bin.size() % 4 != 0) bin.push_back('\0');
    }
    for (nlohmann::json& view : doc["bufferViews"]) {
        // Read before the index is overwritten. With buffers of 10 and 20 bytes the second starts
        // at 12, so its view at offset 4 moves to 16. An index past the buffers throws.
        const size_t from = starts.at(view.value("buffer", 0));
        view["buffer"] = 0;
        view["byteOffset"] = from + view.value("byteOffset", size_t{0});
    }
    // A first buffer without a uri means the BIN chunk in a binary container.
    doc["buffers"] = nlohmann::json::array({{{"byteLength", bin.size()}}});
    std::string json = doc.dump();
    while (json.size() % 4 != 0) json.push_back(' ');
    // Four bytes, lowest first, whatever the host's byte order: 300 becomes 2C 01 00 00.
    const auto u32 = [](std::string& out, size_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFFu));
    };
    std::string out = "glTF";
    u32(out, 2);
    // The total counts the 12-byte header and 8 bytes before each chunk: 100 of JSON and 40 of
    // binary make 168.
    u32(out, 12 + 8 + json.size() + 8 + bin.size());
    u32(out, json.size());
    out += "JSON" + json;
    u32(out, bin.size());
    // The explicit length keeps the type's fourth byte, a zero that would otherwise end the
    // string.
    out += std::string("BIN\0", 4) + bin;
    std::ofstream(path, std::ios::binary) << out;
}

TEST(CliPellmoorCrowdWindow, PeopleAreStandInsWithoutARiggedModelAndSkinnedWithOne) {
    // Expected log text in order; entries such as "runtime id " stop before a value the test does
    // not pin.
    const struct {
        const char* name;
        bool rigged;
        std::vector<std::string> lines;
    } cases[] = {
        {"stand-ins",
         false,
         {"[App] Player: ped.glb not rigged/animated — keeping capsule", "[App] Building mesh: runtime id ",
          "[App] Pedestrian mesh: runtime id ", "[App]   4 pedestrians spawned (4 building obstacles)"}},
        {"skinned",
         true,
         {"[App] Wave layer: gesture clip '(none)', 0 upper-body bones masked",
          "[App] Player: skinned character from ped.glb (2 bones, 1 clips, walk='Animation_0', 10 verts, ",
          "[App] Building mesh: runtime id ", "[App] Pedestrian LODs: ", "[App] Crowd: 500 per-ped skinned meshes (",
          "[App]   4 pedestrians spawned (4 building obstacles)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        const fs::path folder = ws.root / "projects" / "PellmoorSlice";
        fs::create_directories(folder);
        fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Without the model the build writes into the project: the stand-in case.
        fs::remove(folder / "assets" / "ped.glb");
        if (c.rigged) {
            fs::create_directories(folder / "assets");
            std::ifstream in("/usr/share/assimp/models/glTF2/simple_skin/simple_skin.gltf");
            ASSERT_TRUE(in) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
            WriteGlb(folder / "assets" / "ped.glb", std::string(std::istreambuf_iterator<char>(in), {}));
        }
        const fs::path program = ws.Install(ZORV_ENGINE_EXE);
        // Variables that are unset here stay unset for the engine.
        for (const char* name : {"DISPLAY", "XAUTHORITY", "VK_ICD_FILENAMES", "VK_DRIVER_FILES", "VK_LOADER_LAYERS_ENABLE"})
            if (const char* value = std::getenv(name)) ws.extraEnv[name] = value;
        fs::create_directories(ws.root / "runtime");
        fs::permissions(ws.root / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        ws.extraEnv["XDG_RUNTIME_DIR"] = (ws.root / "runtime").string();

        const RunResult r = RunProgram(program,
                                       {"--project=projects/PellmoorSlice/PellmoorSlice.zorvproj",
                                        "--window=0,0,320,240", "--peds=4", "--frames=20"},
                                       ws, ws.root, std::chrono::seconds(240));
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log, c.lines, &missing)) << missing;
        EXPECT_EQ(ContainsAny(log, "(144 verts)"), !c.rigged);  // the six-box pedestrian
        EXPECT_FALSE(ContainsAny(log, "Player: runtime mesh alloc failed"));
    }
}

}  // namespace

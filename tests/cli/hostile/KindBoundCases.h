#pragma once
// Hostile-input rows for readers with a bound of their own kind: a Lua
// script of gigabytes (a bound in megabytes, checked before the read), a
// cooked texture beside its source that holds more than its header states,
// a texture atlas of gigabytes and a model just under its bound that states
// more vertices than any model may hold.
// Each file is sparse: it claims gigabytes and takes no disk, so the peak
// memory shows whether a byte of it was read.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/cli/SparseGlb.h"
#include "tests/cli/hostile/HostileCase.h"
#include "tests/cli/hostile/ScriptCases.h"

namespace zorv::test {

namespace kind_bound_cases {

// A file that claims `bytes` and holds only `start`.
inline void Sparse(const fs::path& path, const std::string& start, std::uintmax_t bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << start;
    fs::resize_file(path, bytes);
}

// The header of a one-level BC7 texture of `side` x `side` texels, DX10 form.
inline std::string DdsHeader(std::uint32_t side) {
    std::string h(148, '\0');
    auto put = [&h](size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) h[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    h.replace(0, 4, "DDS ");
    put(4, 124);
    put(8, 0x1 | 0x2 | 0x4 | 0x1000 | 0x20000);
    put(12, side);
    put(16, side);
    put(28, 1);
    put(76, 32);
    put(80, 0x4);
    h.replace(84, 4, "DX10");
    put(128, 98);  // BC7 UNORM
    put(132, 3);   // a 2D texture
    put(140, 1);
    return h;
}

inline constexpr std::uintmax_t kTwoGigabytes = 2000000000ull;

}  // namespace kind_bound_cases

inline std::vector<HostileCase> KindBoundHostileCases() {
    using namespace kind_bound_cases;
    std::vector<HostileCase> rows;
    const std::pair<const char*, std::string> programs[] = {
        {"Server", ZORV_SERVER_EXE}, {"Runtime", ZORV_RUNTIME_EXE}, {"Engine", ZORV_ENGINE_EXE}};
    // Scripts of 2 GB and of 200 MB: refused by their size, before a byte is
    // read.
    const std::pair<const char*, std::uintmax_t> sizes[] = {{"TwoGigabyte", kTwoGigabytes},
                                                            {"TwoHundredMegabyte", 200000000}};
    for (const auto& [label, program] : programs) {
        for (const auto& [size, bytes] : sizes) {
            HostileCase c = script_cases::Case(std::string(size) + "LuaScript" + label, program, {"Big.lua", "Ok.lua"},
                                               {{"Ok.lua", script_cases::Survivor(5)}}, 10,
                                               {"[Scripting] Refusing script 'Scripts/Big.lua': larger than 8388608 bytes",
                                                "[Lua] still running after 5 steps"});
            c.prepare = [bytes = bytes](Workspace& ws) {
                Sparse(ws.root / "projects/Hostile/Scripts/Big.lua", "zorv.log('big script ran') return {}", bytes);
            };
            c.logAbsent.push_back("big script ran");
            c.peakMemoryMB = 400;
            rows.push_back(std::move(c));
        }
    }
    // A model just under the model bound, its binary chunk sparse, whose
    // accessor states 83 million vertices: the collider of its entity loads it
    // in every program, and it is refused from its head, before it is read whole.
    for (const auto& [label, program] : programs) {
        HostileCase c{.name = std::string("SparseModelOfMillionsOfVertices") + label,
                      .program = program,
                      .files = ProjectFiles("Crowd", R"({"version": 2, "entities": [{"id": 0, "Name": "Crowd",
                        "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
                        "MeshAsset": "Models/crowd.glb", "RigidBody": {"motionType": 0, "shape": {"type": 3}}}]})"),
                      .args = {"--headless", "--frames=5", ProjectOption("Crowd")},
                      .logInOrder = {"[Rendering] Assimp failed to load 'Models/crowd.glb': " +
                                         std::string(kCrowdGlbRefusal),
                                     "[App] Engine shutdown complete"},
                      .serverPort = program == ZORV_SERVER_EXE,
                      .peakMemoryMB = 400};
        c.prepare = [](Workspace& ws) { WriteCrowdGlb(ws.root / "projects/Crowd/Models/crowd.glb"); };
        rows.push_back(std::move(c));
    }
    return rows;
}

// The renderer reads textures: these rows need a window (tests/cli/window).
inline std::vector<HostileCase> KindBoundWindowedHostileCases() {
    using namespace kind_bound_cases;
    std::vector<HostileCase> rows;
    const std::pair<const char*, std::string> programs[] = {{"Runtime", ZORV_RUNTIME_EXE}, {"Engine", ZORV_ENGINE_EXE}};
    // A material's albedo with a cooked sibling whose header states a 64 x 64
    // texture (4,244 bytes): of 2 GB, past what any cooked texture holds; of
    // 100 MB, past what its header states. Refused before it is read.
    struct Claim {
        const char* name;
        std::uintmax_t bytes;
        std::string line;
    };
    const Claim claims[] = {{"CookedTextureLargerThanAnyTexture", kTwoGigabytes,
                             "[Rendering] Refusing cooked texture 'Textures/paint.png.dds': larger "
                             "than 357918037 bytes, the most a cooked "
                             "texture holds; falling back"},
                            {"CookedTextureLargerThanItsHeaderStates", 100000000,
                             "[Rendering] Refusing cooked texture 'Textures/paint.png.dds': "
                             "100000000 bytes, more than the 4244 bytes its "
                             "header states; falling back"}};
    for (const auto& [label, program] : programs) {
        for (const Claim& claim : claims) {
            const std::string entity =
                R"({"id": 0, "Name": "Painted", "Transform": {"position": [0, 0, 0],
          "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}, "MeshComponent": {"meshID": 0, "materialID": 0,
          "visible": true}, "Material": "Materials/painted.zorvmat"})";
            HostileCase c{.name = claim.name + std::string(label),
                          .program = program,
                          .files = ProjectFiles("Paint", R"({"version": 2, "entities": [)" + entity + "]}"),
                          .args = {ProjectOption("Paint"), "--window=0,0,320,240", "--frames=8"},
                          .logInOrder = {claim.line, "[App] --frames limit reached (8); requesting shutdown"},
                          .logAbsent = {"Loaded cooked texture"},
                          .peakMemoryMB = 1200};
            if (program == ZORV_ENGINE_EXE) c.args.insert(c.args.begin(), "--game");
            c.files.emplace_back("projects/Paint/Materials/painted.zorvmat",
                                 R"({"type": "material", "version": 1, "compiled": {"baseColor": [1, 1, 1, 1],
                               "textures": {"albedo": "Textures/paint.png"}}})");
            c.files.emplace_back("projects/Paint/Textures/paint.png", "not decoded: the cooked sibling is tried first");
            c.prepare = [bytes = claim.bytes](Workspace& ws) {
                Sparse(ws.root / "projects/Paint/Textures/paint.png.dds", DdsHeader(64), bytes);
            };
            rows.push_back(std::move(c));
        }
    }
    // A widget's image from a sprite of an atlas file that claims 2 GB: refused by its size.
    for (const auto& [label, program] : programs) {
        HostileCase c{.name = std::string("TextureAtlasOfGigabytes") + label,
                      .program = program,
                      .files = ProjectFiles("Atlas", R"({"version": 2, "entities": [{"id": 0, "Name": "Menus",
                        "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
                        "Script": {"path": "Scripts/Menus.lua"}}]})"),
                      .args = {ProjectOption("Atlas"), "--window=0,0,320,240", "--frames=5"},
                      .logInOrder = {"[Asset] Texture atlas UI/big.atlas.json: larger than 16777216 bytes",
                                     "[App] --frames limit reached (5); requesting shutdown"},
                      .peakMemoryMB = 1200};
        if (program == ZORV_ENGINE_EXE) c.args.insert(c.args.begin(), "--game");
        c.files.emplace_back("projects/Atlas/Scripts/Menus.lua",
                             "return { OnCreate = function() zorv.showWidget('UI/Hud.zorvwidget') end }");
        c.files.emplace_back("projects/Atlas/UI/Hud.zorvwidget",
                             R"({"type": "widget", "root": {"name": "Root", "kind": 0, "bounds": [0, 0, 1920, 1080],
                               "children": [{"name": "Heart", "kind": 5, "imageTexturePath": "UI/big.atlas.json#heart",
                               "bounds": [0, 0, 32, 32]}]}})");
        c.prepare = [](Workspace& ws) {
            Sparse(ws.root / "projects/Atlas/UI/big.atlas.json", R"({"image": "icons.png", "sprites": {)", kTwoGigabytes);
        };
        rows.push_back(std::move(c));
    }
    return rows;
}

}  // namespace zorv::test

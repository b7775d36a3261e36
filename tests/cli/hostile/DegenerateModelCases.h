#pragma once
// Models that state little and would cost much: every position zero (its
// bounds stated as they are, or as a cube), and one triangle named over and
// over by its index list, at 2 and 16 million corners; and the same in every
// format the level draws (glTF, binary glTF, FBX in text and binary, OBJ):
// corners on one line, at one point, points with no triangle, and one triangle
// repeated, at 2 and 8 million corners. Each is refused before it is read
// whole, and each program reaches its "--frames" limit (counted frames, not
// time) within its peak memory bound.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/cli/DegenerateModelFiles.h"
#include "tests/cli/SparseGlb.h"
#include "tests/cli/hostile/HostileCase.h"

namespace zorv::test {

struct DegenerateModel {
    std::string name;
    std::uint64_t corners;
    std::function<void(const fs::path&)> write;
    std::vector<std::string> lines;  // what the level says of it, in order
    size_t serverMB;    // the bounds of peak resident memory: the dedicated server's,
    size_t windowedMB;  // and the editor's and the game's, which hold a device besides
    std::string file = "m.glb";  // in the project's Models folder
    bool windowed = true;        // run in the editor and the game too
};

// Each format and kind of model that draws nothing at `corners` corners.
inline std::vector<DegenerateModel> DegenerateFormatModels(uint64_t corners, const std::string& size) {
    std::vector<DegenerateModel> rows;
    for (const ModelFormat format : {ModelFormat::Gltf, ModelFormat::Glb, ModelFormat::FbxText, ModelFormat::FbxBinary, ModelFormat::Obj})
        for (const DegenerateKind kind : {DegenerateKind::NoArea, DegenerateKind::OnePoint, DegenerateKind::NoTriangles,
                                          DegenerateKind::RepeatedTriangle}) {
            const std::string file = ModelFileName(format);
            rows.push_back({std::string(ModelFormatName(format)) + DegenerateKindName(kind) + size, corners,
                            [format, kind, corners](const fs::path& p) { WriteDegenerateModel(p, format, kind, corners); },
                            {"[Rendering] Assimp failed to load 'Models/" + file + "': " + DegenerateRefusal(format, kind, corners)},
                            150, 700, file,
                            // Past 2 M corners the editor and the game meet one kind of each format.
                            corners <= 2000000 || kind == DegenerateKind::OnePoint});
        }
    return rows;
}

inline std::vector<DegenerateModel> DegenerateModels() {
    const std::string model = "'Models/m.glb'";
    const auto noArea = [](const char* triangles) {
        return std::string("its ") + triangles +
               " triangles have no area: its positions' stated bounds (min and max) lie on one point or one line, "
               "so there is nothing to draw";
    };
    const auto positionsNoArea = [](const char* triangles) {
        return std::string("its ") + triangles +
               " triangles have no area: its positions lie on one point or one line, whatever its stated bounds (min "
               "and max) say, so there is nothing to draw";
    };
    const auto repeated = [](const char* triangles) {
        return std::string("its ") + triangles +
               " triangles name only 1 different one(s) over and over: the level would read them all to draw those";
    };
    std::vector<DegenerateModel> rows = {
        {"AllZeroPositions2M", 2000000, [](const fs::path& p) { WritePointGlb(p, 2000000); },
         {"[Rendering] Assimp failed to load " + model + ": " + noArea("666666")}, 200, 800},
        {"AllZeroPositions16M", 16000000, [](const fs::path& p) { WritePointGlb(p, 16000000); },
         {"[Rendering] Assimp failed to load " + model + ": " + noArea("5333333")}, 200, 800},
        // Its positions are looked at from the file's parts before it is read whole.
        {"AllZeroPositionsStatingACube2M", 2000000, [](const fs::path& p) { WritePointGlb(p, 2000000, 1); },
         {"[Rendering] Assimp failed to load " + model + ": " + positionsNoArea("666666")}, 200, 800},
        {"AllZeroPositionsStatingACube16M", 16000000, [](const fs::path& p) { WritePointGlb(p, 16000000, 1); },
         {"[Rendering] Assimp failed to load " + model + ": " + positionsNoArea("5333333")}, 200, 800},
        // So are its indices: it would draw one triangle.
        {"OneTriangleRepeated2M", 2000000, [](const fs::path& p) { WriteRepeatedTriangleGlb(p, 2000000); },
         {"[Rendering] Assimp failed to load " + model + ": " + repeated("666666")}, 200, 800},
        {"OneTriangleRepeated16M", 16000000, [](const fs::path& p) { WriteRepeatedTriangleGlb(p, 16000000); },
         {"[Rendering] Assimp failed to load " + model + ": " + repeated("5333333")}, 200, 800},
    };
    for (std::vector<DegenerateModel> more : {DegenerateFormatModels(2000000, "2M"), DegenerateFormatModels(8000000, "8M")})
        rows.insert(rows.end(), more.begin(), more.end());
    return rows;
}

// The model as a scene's one entity, drawn and with a collider made of its triangles.
inline HostileCase DegenerateModelCase(const DegenerateModel& m, const std::string& label, const std::string& program,
                                       std::vector<std::string> args, const std::string& lastLine) {
    HostileCase c{.name = m.name + label,
                  .program = program,
                  .files = ProjectFiles("Degenerate", R"({"version": 2, "entities": [{"id": 0, "Name": "Model",
                        "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
                        "MeshAsset": "Models/)" + m.file + R"(", "RigidBody": {"motionType": 0, "shape": {"type": 3}}}]})"),
                  .args = std::move(args),
                  .logInOrder = m.lines,
                  .serverPort = program == ZORV_SERVER_EXE,
                  .peakMemoryMB = program == ZORV_SERVER_EXE ? m.serverMB : m.windowedMB,
                  .timeoutSeconds = 150};
    c.logInOrder.push_back(lastLine);
    c.prepare = [write = m.write, file = m.file](Workspace& ws) { write(ws.root / "projects/Degenerate/Models" / file); };
    return c;
}

inline std::vector<HostileCase> DegenerateModelServerCases() {
    std::vector<HostileCase> rows;
    for (const DegenerateModel& m : DegenerateModels())
        rows.push_back(DegenerateModelCase(m, "Server", ZORV_SERVER_EXE,
                                           {"--headless", "--frames=5", ProjectOption("Degenerate")},
                                           "[App] --frames limit reached (5); requesting shutdown"));
    return rows;
}

// The editor and the game draw it: the mesh upload, its meshlets and the collider.
inline std::vector<HostileCase> DegenerateModelWindowedCases() {
    std::vector<HostileCase> rows;
    for (const DegenerateModel& m : DegenerateModels()) {
        if (!m.windowed) continue;
        rows.push_back(DegenerateModelCase(m, "Editor", ZORV_ENGINE_EXE,
                                           {ProjectOption("Degenerate"), "--window=0,0,320,240", "--frames=8"},
                                           "[App] --frames limit reached (8); requesting shutdown"));
        rows.push_back(DegenerateModelCase(m, "Game", ZORV_ENGINE_EXE,
                                           {"--game", ProjectOption("Degenerate"), "--window=0,0,320,240", "--frames=8"},
                                           "[App] --frames limit reached (8); requesting shutdown"));
    }
    return rows;
}

}  // namespace zorv::test

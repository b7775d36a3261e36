// Asset import through the running editor: a glTF test model, an OBJ with its
// material library and texture, and a PNG go in through the Import Assets
// dialog with the files they name, registered and recorded; a later run
// reimports them after the sources changed; the Asset Inspector lists the
// project's files, filters and sorts its size map, leaves a size it cannot
// read out of the total and shows it "?", and lists the open project's files
// when the editor was started from another folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/SparseGlb.h"
#include "tests/rhi/assets/GltfTestModel.h"
#include "tests/editor/content/UnreadableSizeFile.h"

namespace {

using namespace zorv::test;

const fs::path kBoxFolder = "/usr/share/assimp/models/glTF2/BoxTextured-glTF";

void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(CliAssetImportWindow, ImportReimportAndTheInspectorsSizeMap) {
    ASSERT_TRUE(fs::exists(kBoxFolder)) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path incoming = ws.root / "incoming";
    fs::create_directories(incoming);
    fs::copy(kBoxFolder, incoming / "box", fs::copy_options::recursive);
    Put(incoming / "crate" / "crate.obj", "mtllib crate.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl wood\nf 1 2 3\n");
    Put(incoming / "crate" / "crate.mtl", "newmtl wood\nmap_Kd -s 1 1 1 tex/wood.png\nbump tex/missing.png\n");
    fs::create_directories(incoming / "crate" / "tex");
    fs::copy_file(kBoxFolder / "CesiumLogoFlat.png", incoming / "crate" / "tex" / "wood.png");
    fs::copy_file(kBoxFolder / "CesiumLogoFlat.png", incoming / "logo.png");

    const std::string importExec =
        "wait 3;editor.import incoming/box/BoxTextured.gltf incoming/crate/crate.obj incoming/logo.png to Assets/Imported;"
        "wait 2;editor.import.dialog show;editor.import.dialog select 1;editor.import.dialog name Crate's.obj;"
        "editor.import.dialog import;wait 2;editor.import incoming/logo.png to Assets/Imported;editor.import.dialog import;"
        "wait 2";
    const std::vector<std::string> first = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=20", "--exec=" + importExec});
    ASSERT_FALSE(first.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        first,
        {"[App] --exec: editor.import incoming/box/BoxTextured.gltf incoming/crate/crate.obj incoming/logo.png to "
         "Assets/Imported -> Import Assets: 3 file(s) to Assets/Imported",
         "[App] --exec: editor.import.dialog show -> *BoxTextured.gltf, crate.obj, logo.png | Source: "
         "incoming/box/BoxTextured.gltf | Also copies 2 referenced file(s): |   BoxTextured0.bin |   CesiumLogoFlat.png",
         "[Editor] Imported incoming/box/BoxTextured.gltf -> Assets/Imported/BoxTextured.gltf (3 file(s))",
         "[Asset] Registered asset: BoxTextured.gltf",
         "[Editor] Imported incoming/crate/crate.obj -> Assets/Imported/Crate's.obj (3 file(s), 1 referenced file(s) missing)",
         "[Asset] Registered asset: Crate's.obj", "[Editor] Imported incoming/logo.png -> Assets/Imported/logo.png (1 file(s))",
         "[App] --exec: editor.import.dialog import -> BoxTextured.gltf: imported with 2 referenced file(s) | Crate's.obj: "
         "imported with 2 referenced file(s); missing: tex/missing.png | logo.png: imported",
         "[Editor] Import of 'incoming/logo.png' failed: Already exists: Assets/Imported/logo.png",
         "[App] --exec: editor.import.dialog import -> logo.png: Already exists: Assets/Imported/logo.png"},
        &missing))
        << missing << "\n" << ExecTrail(first, {"Imported", "Import of"});
    const fs::path imported = ws.root / "Assets" / "Imported";
    for (const char* file : {"BoxTextured.gltf", "BoxTextured0.bin", "CesiumLogoFlat.png", "Crate's.obj", "crate.mtl",
                             "tex/wood.png", "logo.png"})
        EXPECT_TRUE(fs::is_regular_file(imported / file)) << file;
    EXPECT_EQ(ReadWholeFile(imported / "tex" / "wood.png"), ReadWholeFile(kBoxFolder / "CesiumLogoFlat.png"));
    const nlohmann::json records = nlohmann::json::parse(ReadWholeFile(ws.root / "Saved" / "ImportSources.json"), nullptr, false);
    ASSERT_TRUE(records.is_object());
    EXPECT_EQ(records.size(), 3u) << records.dump();
    EXPECT_EQ(records.value("Assets/Imported/Crate's.obj", ""), (incoming / "crate" / "crate.obj").generic_string());

    // The sources change; the next run imports them again, and the inspector lists the project's files.
    Put(incoming / "crate" / "crate.obj", "mtllib crate.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n# second version\n");
    fs::copy_file(incoming / "logo.png", incoming / "crate" / "tex" / "missing.png");
    fs::remove(incoming / "box" / "CesiumLogoFlat.png");
    Put(ws.root / "Assets" / "notes", "twelve bytes");
    const UnreadableSizeFile deep(ws.root, "Assets", ".bin");
    ASSERT_TRUE(deep.Made());
    const std::string secondExec =
        "wait 3;editor.reimport Assets/Imported/Crate's.obj;editor.reimport Assets/Imported/BoxTextured.gltf;"
        "editor.reimport Assets/Imported/unknown.png;editor.content.folders open Assets/Imported;"
        "editor.content select logo.png;editor.content do Reimport;"
        "editor.panel Asset Inspector;wait 2;editor.inspector sizemap;"
        "editor.inspector filter CRATE;editor.inspector sort path;editor.inspector sizemap;editor.inspector tab Audit;"
        "wait 2;editor.inspector audit;editor.reimport.all;wait 1";
    const std::vector<std::string> second = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=20", "--exec=" + secondExec});
    ASSERT_FALSE(second.empty());
    const auto crateSize = fs::file_size(imported / "Crate's.obj");
    EXPECT_TRUE(ContainsInOrder(
        second,
        {"[Editor] Imported " + (incoming / "crate" / "crate.obj").generic_string() +
             " -> Assets/Imported/Crate's.obj (4 file(s))",
         "[App] --exec: editor.reimport Assets/Imported/Crate's.obj -> Reimported Crate's.obj",
         "[App] --exec: editor.reimport Assets/Imported/BoxTextured.gltf -> Reimported BoxTextured.gltf (some referenced "
         "files are missing)",
         "[App] --exec: editor.reimport Assets/Imported/unknown.png -> No recorded source for Assets/Imported/unknown.png "
         "(it was not imported on this machine)",
         // The content browser's Reimport goes the same way.
         "[App] --exec: editor.content do Reimport -> Reimported logo.png",
         "[App] --exec: editor.panel Asset Inspector -> shown Asset Inspector", "[Editor] Asset Inspector: cached 10 entries",
         "[App] --exec: editor.inspector filter CRATE -> filter 'CRATE'",
         "[App] --exec: editor.inspector sort path -> sorted by path descending",
         "[App] --exec: editor.inspector sizemap -> Total: " + std::to_string(crateSize + fs::file_size(imported / "crate.mtl")) +
             ".0 B | Assets/Imported/crate.mtl .mtl ",
         "[App] --exec: editor.inspector tab Audit -> showing Audit",
         "[App] --exec: editor.inspector audit -> Total files: 10 | (none) 1 | .bin 2 | .gltf 1 | .mtl 1 | .obj 1 | .png 4",
         "[App] --exec: editor.reimport.all -> Reimported 3 asset(s)"},
        &missing))
        << missing << "\n" << ExecTrail(second, {"Imported", "Asset Inspector"});
    EXPECT_EQ(ReadWholeFile(imported / "Crate's.obj"), "mtllib crate.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n# second version\n");
    EXPECT_EQ(ReadWholeFile(imported / "tex" / "missing.png"), ReadWholeFile(incoming / "logo.png"));
    EXPECT_TRUE(fs::exists(imported / "CesiumLogoFlat.png")) << "a reimport removes nothing";

    // The whole size map: the unreadable file shown "?" and left out of the total.
    const std::string map = ExecReply(second, "editor.inspector sizemap", 0);
    EXPECT_NE(map.find(" | " + deep.RelativePath() + " .bin ?"), std::string::npos) << map.substr(0, 400);
    EXPECT_EQ(map.find(" | " + deep.RelativePath() + " .bin ?"), map.find(" | ")) << "the unknown size sorts first";
    uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(ws.root / "Assets")) {
        std::error_code ec;
        if (entry.is_regular_file(ec)) {
            const auto size = entry.file_size(ec);
            if (!ec) total += size;
        }
    }
    char expected[64];
    std::snprintf(expected, sizeof(expected), "Total: %.1f KB | ", static_cast<double>(total) / 1024.0);
    EXPECT_EQ(map.rfind(expected, 0), 0u) << map.substr(0, 200);
}

}  // namespace

namespace {

// Every file below `root`, relative, so a test can see that nothing else appeared.
std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> files;
    if (!fs::exists(root)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).generic_string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(CliAssetImportWindow, ReferencesOutsideTheSourceFolderAreNeverCopiedAndADamagedRecordFileIsKept) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path incoming = ws.root / "incoming";
    // Real files sit at every place the hostile names could reach.
    const fs::path secret = ws.root / "outside" / "secret.png";
    Put(secret, "secret");
    Put(incoming / "outside" / "secret.png", "near");
    const std::string absolute = secret.generic_string();
    // One triangle the level can read, whose images lead everywhere.
    Put(incoming / "models" / "evil.gltf",
        R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0]}], "nodes": [{"mesh": 0}],
            "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
            "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
                           "min": [0, 0, 0], "max": [1, 1, 0]}],
            "bufferViews": [{"buffer": 0, "byteLength": 36}],
            "buffers": [{"byteLength": 36,
                         "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA"}],
            "images": [{"uri": ")" + absolute + R"("}, {"uri": "../outside/secret.png"},
                       {"uri": "C:\\outside\\secret.png"}, {"uri": "\\\\host\\share\\secret.png"},
                       {"uri": "%2E%2E/outside/secret.png"}, {"uri": "\\outside\\secret.png"}, {"uri": 5}]})");
    Put(incoming / "models" / "evil.obj",
        "mtllib ../outside/secret.png " + absolute + "\nmtllib evil.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    // A binary glTF of nothing but its magic: the level cannot read it, so it is not imported.
    Put(incoming / "models" / "ship.glb", "glTF");
    Put(incoming / "models" / "evil.mtl", "map_Kd " + absolute + "\nmap_Ks ..\\outside\\secret.png\nbump C:\\x\\secret.png\n");
    // A record file that is not JSON: it must survive the imports whole.
    Put(ws.root / "Saved" / "ImportSources.json", "{\"Assets/Old/a.png\": ");

    const std::string exec =
        "wait 3;editor.import incoming/models/evil.gltf incoming/models/evil.obj incoming/models/ship.glb to Assets/Evil;wait 2;"
        "editor.import.dialog show;editor.import.dialog import;wait 2;editor.reimport Assets/Evil/evil.gltf;wait 1;"
        "editor.content.folders open Assets/Evil;editor.content types;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=16", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.import.dialog show -> *evil.gltf, evil.obj, ship.glb | Source: incoming/models/evil.gltf",
         "[Editor] RecordImportSource: '" + (ws.root / "Saved" / "ImportSources.json").generic_string() +
             "' was not JSON; kept as '" + (ws.root / "Saved" / "ImportSources.damaged.json").generic_string() + "'",
         "[Editor] Imported incoming/models/evil.gltf -> Assets/Evil/evil.gltf (1 file(s))",
         "[Editor] Imported incoming/models/evil.obj -> Assets/Evil/evil.obj (2 file(s))",
         "[Editor] Import of 'incoming/models/ship.glb' failed: The level cannot read ship.glb: ",
         // Each line names the first file refused and counts the others.
         "[App] --exec: editor.import.dialog import -> evil.gltf: imported; refused: " + absolute +
             " (the path is absolute) and 4 more | evil.obj: imported with 1 referenced file(s); refused: "
             "../outside/secret.png (it leads out of the model's folder (\"..\")) and 3 more | ship.glb: The level "
             "cannot read ship.glb: ",
         "[Editor] Imported " + (incoming / "models" / "evil.gltf").generic_string() +
             " -> Assets/Evil/evil.gltf (1 file(s))",
         "[App] --exec: editor.reimport Assets/Evil/evil.gltf -> Reimported evil.gltf",
         // The browser names what landed by the display-type table.
         "[App] --exec: editor.content types -> types in " + (ws.root / "Assets" / "Evil").generic_string() + "/: evil.gltf Mesh 1, evil.mtl File 0, evil.obj Mesh 1"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Imported", "Import", "ImportSources"});
    for (const std::string& line : log) EXPECT_EQ(line.find("Also copies"), std::string::npos) << line;

    EXPECT_EQ(FilesBelow(ws.root / "Assets" / "Evil"), (std::vector<std::string>{"evil.gltf", "evil.mtl", "evil.obj"}));
    EXPECT_EQ(FilesBelow(ws.root / "outside"), std::vector<std::string>{"secret.png"});
    EXPECT_EQ(ReadWholeFile(secret), "secret");
    EXPECT_EQ(ReadWholeFile(ws.root / "Saved" / "ImportSources.damaged.json"), "{\"Assets/Old/a.png\": ");
    const nlohmann::json records = nlohmann::json::parse(ReadWholeFile(ws.root / "Saved" / "ImportSources.json"), nullptr, false);
    ASSERT_TRUE(records.is_object());
    EXPECT_EQ(records.size(), 2u) << records.dump();
    EXPECT_EQ(records.value("Assets/Evil/evil.gltf", ""), (incoming / "models" / "evil.gltf").generic_string());
}

namespace {

// Started from another folder (a desktop launcher's, a shell's), the editor's
// inspector lists the open project's Assets, not those of the folder it was started in.
TEST(CliAssetImportWindow, TheInspectorListsTheOpenProjectsAssetsWhereverTheEditorStarted) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path game = ws.root / "games" / "Yard";
    Put(game / "Yard.zorvproj", R"({"name": "Yard", "settings": {}})");
    Put(game / "Assets" / "rock.obj", "v 0 0 0\n");
    Put(game / "Assets" / "Textures" / "moss.PNG", "twelve bytes");
    const fs::path started = ws.root / "elsewhere";
    Put(started / "Assets" / "decoy.txt", "not the project's");
    // The size map's default order: largest first.
    const std::string exec = "wait 2;editor.panel Asset Inspector;wait 2;editor.inspector sizemap;editor.inspector audit";
    const RunResult r = RunProgram(program,
                                   {"--window=0,0,960,540", "--frames=12", "--project=" + (game / "Yard.zorvproj").string(),
                                    "--exec=" + exec},
                                   ws, started, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const std::string assets = fs::canonical(game / "Assets").generic_string();
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[Editor] Asset Inspector: cached 2 entries",
                                 "[App] --exec: editor.inspector sizemap -> Total: 20.0 B | " + assets +
                                     "/Textures/moss.PNG .png 12.0 B | " + assets + "/rock.obj .obj 8.0 B",
                                 "[App] --exec: editor.inspector audit -> Total files: 2 | .obj 1 | .png 1"},
                                &missing))
        << missing << "\n" << ExecTrail(log, {"Asset Inspector", "roject"});
    EXPECT_FALSE(ContainsAny(log, "decoy.txt"));
}

}  // namespace

namespace {

// What the level's model reader cannot read is refused at import with its cause,
// before anything says "imported": a binary glTF 1.0, a model the
// reader rejects, and one that would replace a readable asset, which stays.
TEST(CliAssetImportWindow, AModelTheLevelCannotReadIsRefusedAtImportWithItsCause) {
    const fs::path gltf1 = "/usr/share/assimp/models/glTF/BoxTextured-glTF";
    const fs::path glb1 = "/usr/share/assimp/models/glTF/BoxTextured-glTF-Binary/BoxTextured.glb";
    ASSERT_TRUE(fs::exists(gltf1) && fs::exists(glb1) && fs::exists(kBoxFolder)) << "assimp-testmodels is not installed";
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path incoming = ws.root / "incoming";
    fs::create_directories(incoming / "v1bin");
    fs::copy(gltf1, incoming / "v1", fs::copy_options::recursive);
    fs::copy_file(glb1, incoming / "v1bin" / "BoxTextured.glb");
    fs::copy(kBoxFolder, incoming / "v2", fs::copy_options::recursive);
    Put(incoming / "broken" / "box.obj", "v 0 0 0\n");
    Put(incoming / "damaged" / "BoxTextured.gltf", "{\"asset\": {\"version\": \"2.0\"}, \"meshes\": [");

    const std::string exec =
        "wait 3;editor.import incoming/v1/BoxTextured.gltf to Assets/Old;editor.import.dialog import;wait 1;"
        "editor.import incoming/v1bin/BoxTextured.glb incoming/broken/box.obj "
        "incoming/v2/BoxTextured.gltf to Assets/Models;editor.import.dialog import;wait 1;"
        "editor.import incoming/damaged/BoxTextured.gltf to Assets/Models;editor.import.dialog replace on;"
        "editor.import.dialog import;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=12", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // The level reads glTF 1.0 text, which comes in with its buffer and image; not its binary form.
    const std::string old = "Cannot read binary glTF 1.0 (.glb): the level reads binary glTF 2.0 (export it again as glTF 2.0)";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] Imported incoming/v1/BoxTextured.gltf -> Assets/Old/BoxTextured.gltf (3 file(s))",
         "[App] --exec: editor.import.dialog import -> BoxTextured.gltf: imported with 2 referenced file(s)",
         "[Editor] Import of 'incoming/v1bin/BoxTextured.glb' failed: " + old,
         "[Editor] Import of 'incoming/broken/box.obj' failed: The level cannot read box.obj: ",
         "[Editor] Imported incoming/v2/BoxTextured.gltf -> Assets/Models/BoxTextured.gltf (3 file(s))",
         "[App] --exec: editor.import.dialog import -> BoxTextured.glb: " + old + " | box.obj: The level cannot read box.obj: ",
         "[Editor] Import of 'incoming/damaged/BoxTextured.gltf' failed: The level cannot read BoxTextured.gltf: ",
         "[App] --exec: editor.import.dialog import -> BoxTextured.gltf: The level cannot read BoxTextured.gltf: "},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Imported", "Import of"});
    const std::vector<std::string> replies = ExecReplies(log, "editor.import.dialog import");
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_NE(replies[1].find(" | BoxTextured.gltf: imported with 2 referenced file(s)"), std::string::npos) << replies[1];
    // The readable asset stays as it was, and no file of a refused import is left behind.
    const fs::path models = ws.root / "Assets" / "Models";
    EXPECT_EQ(ReadWholeFile(models / "BoxTextured.gltf"), ReadWholeFile(kBoxFolder / "BoxTextured.gltf"));
    EXPECT_EQ(FilesBelow(models), (std::vector<std::string>{"BoxTextured.gltf", "BoxTextured0.bin", "CesiumLogoFlat.png"}));
    const nlohmann::json records = nlohmann::json::parse(ReadWholeFile(ws.root / "Saved" / "ImportSources.json"), nullptr, false);
    ASSERT_TRUE(records.is_object());
    EXPECT_EQ(records.size(), 2u) << records.dump();
    EXPECT_EQ(records.value("Assets/Models/BoxTextured.gltf", ""), (incoming / "v2" / "BoxTextured.gltf").generic_string());
    EXPECT_EQ(FilesBelow(ws.root / "Assets" / "Old"),
              (std::vector<std::string>{"BoxTextured.bin", "BoxTextured.gltf", "CesiumLogoFlat.png"}));
}

}  // namespace

namespace {

// Models whose headers lie, through the running editor's import and its Static
// Mesh Editor: a 444-byte binary glTF whose JSON chunk states 4 GiB, a sparse
// one just under the model bound that states 83 million vertices, and one over
// the bound, refused before it is copied, and a Collada file the level does not
// draw. Each is refused with its cause, and none costs the memory it states;
// a glTF text past 64 MB comes in with the image it names.
TEST(CliAssetImportWindow, ModelsWhoseHeadersStateMoreThanTheyHoldAreRefusedWithoutTheMemoryTheyState) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const fs::path incoming = ws.root / "incoming";
    const std::string asset = R"({"asset":{"version":"2.0"}})";
    WriteGlb(incoming / "lying.glb", asset, 0xFFFFFFF8u, 0, 444);
    WriteCrowdGlb(incoming / "crowd.glb");
    WriteCrowdGlb(ws.root / "Models" / "crowd.glb");
    WriteGlb(incoming / "huge.glb", asset, 0, 0, 1100000000ull);
    ASSERT_LT(fs::file_size(incoming / "crowd.glb"), 1ull << 30);
    WriteGlb(ws.root / "Models" / "lying.glb", asset, 0xFFFFFFF8u, 0, 444);
    fs::copy_file("/usr/share/assimp/models/Collada/COLLADA.dae", incoming / "scene.dae");
    // A glTF text past 64 MB (its JSON padded) still brings its image along.
    Put(incoming / "large" / "big.gltf", MarkerGltf("", "big.png") + std::string(70u << 20, ' '));
    fs::copy_file(kBoxFolder / "CesiumLogoFlat.png", incoming / "large" / "big.png");

    // The 444-byte file at import and in the Static Mesh Editor, in a run of its own to weigh it; then the others.
    const auto run = [&](const std::string& exec) {
        const RunResult result = RunProgram(program, {"--window=0,0,960,540", "--frames=12", "--exec=" + exec}, ws, ws.root,
                                            std::chrono::seconds(240));
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result.peakMemoryBytes >> 20;
    };
    const size_t lyingPeak = run("wait 2;editor.import incoming/lying.glb to Assets/Hostile;editor.import.dialog import;wait 2;"
                                 "editor.open Models/lying.glb;wait 3");
    // The sparse one the same way, alone: judged from its head, it is never read whole.
    const size_t crowdPeak = run("wait 2;editor.import incoming/crowd.glb to Assets/Hostile;editor.import.dialog import;wait 2;"
                                 "editor.open Models/crowd.glb;wait 3");
    const size_t othersPeak =
        run("wait 2;editor.import incoming/huge.glb incoming/scene.dae to Assets/Hostile;"
            "editor.import.dialog import;wait 2;editor.import incoming/large/big.gltf to Assets/Large;editor.import.dialog import;"
            "wait 2");
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    const std::string lie = "a chunk at byte 12 states 4294967288 bytes, but only 424 follow it in the file";
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[Editor] Import of 'incoming/lying.glb' failed: The level cannot read lying.glb: " + lie,
         "[Rendering] Assimp failed to load 'Models/lying.glb': " + lie,
         "[Editor] Import of 'incoming/crowd.glb' failed: The level cannot read crowd.glb: " + std::string(kCrowdGlbRefusal),
         "[Rendering] Assimp failed to load 'Models/crowd.glb': " + std::string(kCrowdGlbRefusal),
         "[Editor] Import of 'incoming/huge.glb' failed: The level cannot read huge.glb: it is 1100000000 bytes, over the "
         "bound of 1073741824 bytes (1 GiB) for a model file",
         "[Editor] Import of 'incoming/scene.dae' failed: The level cannot draw .dae models: it reads glTF (.gltf, .glb), "
         "FBX (.fbx) and OBJ (.obj); export it as one of those",
         "[Editor] Imported incoming/large/big.gltf -> Assets/Large/big.gltf (2 file(s))"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"Import", "Assimp", "Model"});
    EXPECT_FALSE(fs::exists(ws.root / "Assets" / "Hostile"));
    EXPECT_TRUE(fs::is_regular_file(ws.root / "Assets" / "Large" / "big.png"));
    // Nothing is made of what the files state: the 444 bytes cost what an editor run costs, and the
    // sparse 996 MB file, refused from its head, little more: it is not read whole.
    EXPECT_LT(lyingPeak, PeakMegabytesAllowed(1200)) << lyingPeak << " MiB";
    EXPECT_LT(crowdPeak, PeakMegabytesAllowed(1200)) << crowdPeak << " MiB";
    EXPECT_LT(crowdPeak, lyingPeak + PeakMegabytesAllowed(400)) << crowdPeak << " MiB against " << lyingPeak;
    EXPECT_LT(othersPeak, PeakMegabytesAllowed(2800)) << othersPeak << " MiB";
    std::printf("peak resident: %zu MiB with the 444-byte file, %zu MiB with the sparse one, %zu MiB with the others\n",
                lyingPeak, crowdPeak, othersPeak);
}

// editor.save with a path saves the open scene there, as Save As does, and
// leaves the open file as it was; one it cannot save says why.
TEST(CliAssetImportWindow, EditorSaveWithAPathSavesThereOrSaysWhyNot) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::create_directories(ws.root / "Scenes");
    Put(ws.root / "Scenes" / "Main.json", R"({"version": 2, "entities": [{"id": 1, "Name": "Crate",
       "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}}]})");
    const std::string before = ReadWholeFile(ws.root / "Scenes" / "Main.json");
    const std::string exec = "wait 2;editor.open Scenes/Main.json;wait 1;editor.save Scenes/Drop.json;editor.save Nowhere/X.json;"
                             "editor.save Scenes/Drop.txt;wait 1";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,960,540", "--frames=8", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    const std::vector<std::string> replies = ExecReplies(log, "editor.save Scenes/Drop.json");
    ASSERT_EQ(replies.size(), 1u) << ExecTrail(log);
    EXPECT_EQ(replies[0], "saved Scenes/Drop.json");
    const std::string saved = ReadWholeFile(ws.root / "Scenes" / "Drop.json");
    EXPECT_NE(saved.find("Crate"), std::string::npos) << saved;
    EXPECT_EQ(ReadWholeFile(ws.root / "Scenes" / "Main.json"), before);
    EXPECT_EQ(ExecReply(log, "editor.save Nowhere/X.json"), "not saved: Nowhere/X.json (Scene not saved to Nowhere/X.json)");
    EXPECT_EQ(ExecReply(log, "editor.save Scenes/Drop.txt"), "not saved: Scenes/Drop.txt (a scene is a .json file)");
    EXPECT_FALSE(fs::exists(ws.root / "Nowhere"));
}

}  // namespace

// The cook commandlet of the built engine on a folder of real source files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Runs the installed engine with "--cook" on folders the tests fill themselves and judges the run
// from outside, by its exit code, its log lines and the files in the output folder. Each run gets
// its own Workspace holding program, source, output and log, so no result can come from an earlier
// run. The inputs are real sample models and pictures under kModels, plus small files written on
// the spot, some of them broken on purpose. An ASSERT guards what later checks depend on, while an
// EXPECT lets the remaining checks still report.
const fs::path kModels = "/usr/share/assimp/models";

TEST(CliCook, CooksAFolderOfRealFilesAndReportsTheCounts) {
    ASSERT_TRUE(fs::exists(kModels / "OBJ" / "box.obj")) << "assimp-testmodels is not installed (tools/bootstrap.sh installs it)";
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path src = ws.root / "src";
    fs::create_directories(src / "models");
    const std::vector<fs::path> files = {kModels / "OBJ" / "box.obj", kModels / "OBJ" / "SpiderTex.jpg",
                                         kModels / "OBJ" / "concave_polygon.mtl"};
    for (const fs::path& f : files) fs::copy_file(f, src / "models" / f.filename());
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the engine starts.
    std::ofstream(src / "notes.json") << R"({"kind": "notes"})";

    const RunResult result =
        RunProgram(program, {"--cook=" + src.string(), "--cook-out=" + (ws.root / "out").string()}, ws, ws.root);
    ASSERT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.root / "Saved" / "Logs" / "Engine.log");
    // Every file counts as cooked, whether or not it has a cooked form: the picture, the model,
    // its .mtl and notes.json make 4.
    EXPECT_TRUE(ContainsAny(messages, "[App] Cook commandlet: 4 cooked, 0 failed -> '" + (ws.root / "out").string()))
        << result.out;
    for (const fs::path& f : files) EXPECT_TRUE(fs::exists(ws.root / "out" / "models" / f.filename())) << f;
}

// Models get their cooked form beside the copy (images inside a model are read
// from it); textures and other files do not.
TEST(CliCook, ModelsGetTheirZmeshBesideTheCopy) {
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path src = ws.root / "src";
    fs::create_directories(src);
    fs::copy_file(kModels / "OBJ" / "box.obj", src / "box.obj");
    fs::copy_file(kModels / "FBX" / "box.fbx", src / "box.fbx");
    fs::copy_file(kModels / "OBJ" / "SpiderTex.jpg", src / "SpiderTex.jpg");
    // Text under a model's extension gets picked up as a model and then fails to import, which is
    // the one failure this run needs.
    std::ofstream(src / "broken.glb") << "this is not a model";

    const RunResult result =
        RunProgram(program, {"--cook=" + src.string(), "--cook-out=" + (ws.root / "out").string()}, ws, ws.root);
    ASSERT_FALSE(result.timedOut);
    // The good files beside the broken one are still cooked, as the checks below show; the failure
    // only turns the exit code to 1.
    EXPECT_EQ(result.exitCode, 1) << "the broken model fails the cook" << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.root / "Saved" / "Logs" / "Engine.log");
    EXPECT_TRUE(ContainsAny(messages, "[Asset] Production cookers registered (textures: BC7 DDS,ASTC KTX2, models: ZMSH)"));
    EXPECT_TRUE(ContainsAny(messages, "[Asset] CookMesh: '" + (src / "box.obj").string() + "' -> ZMSH (1 meshes, 0 clips, "));
    EXPECT_TRUE(ContainsAny(messages, "[Asset] CookMesh: failed to import '" + (src / "broken.glb").string() + "'"));
    for (const char* name : {"box.obj", "box.fbx"}) {
        // The suffix is added to the whole name, so box.obj gives box.obj.zmesh and box.fbx gives
        // box.fbx.zmesh. Replacing the extension instead would make both models write one
        // box.zmesh.
        const fs::path cooked = ws.root / "out" / (std::string(name) + ".zmesh");
        EXPECT_TRUE(fs::exists(ws.root / "out" / name)) << name;
        ASSERT_TRUE(fs::exists(cooked)) << cooked;
        // The first four bytes are the format's tag, which tells a cooked mesh from a renamed copy
        // of the source.
        EXPECT_EQ(ReadWholeFile(cooked).substr(0, 4), "ZMSH") << cooked;
    }
    EXPECT_FALSE(fs::exists(ws.root / "out" / "SpiderTex.jpg.zmesh"));
    // A failed import must leave no cooked file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(ws.root / "out" / "broken.glb.zmesh"));
}

// One failed file or many, the cook answers 1; a source that is no folder fails it too.
TEST(CliCook, ExitCodeSaysWhetherAnyFileFailed) {
    // brokenModels is both the number of bad files written and the number of failures the log has
    // to report.
    struct Case {
        const char* name;
        int brokenModels;
        bool sourceExists;
        int exitCode;
    };
    const Case cases[] = {
        {"all cooked", 0, true, 0},
        {"one broken model", 1, true, 1},
        {"two broken models", 2, true, 1},
        {"no source folder", 0, false, 1},
    };
    for (const Case& c : cases) {
        // A fresh workspace for each case keeps one case's log and output from satisfying the next
        // one's checks.
        Workspace ws;
        const fs::path program = ws.Install(ZORV_ENGINE_EXE);
        const fs::path src = ws.root / "src";
        if (c.sourceExists) {
            fs::create_directories(src);
            fs::copy_file(kModels / "OBJ" / "box.obj", src / "box.obj");
            for (int i = 0; i < c.brokenModels; ++i)
                std::ofstream(src / ("broken" + std::to_string(i) + ".glb")) << "this is not a model";
        }
        const RunResult result =
            RunProgram(program, {"--cook=" + src.string(), "--cook-out=" + (ws.root / "out").string()}, ws, ws.root);
        ASSERT_FALSE(result.timedOut) << c.name;
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << result.out << result.err;
        const std::vector<std::string> messages = ws.LogMessages(ws.root / "Saved" / "Logs" / "Engine.log");
        // box.obj is the only good file, so two broken models give "1 cooked, 2 failed". A missing
        // folder gives "0 cooked, 0 failed" and still exit code 1, so the counts alone don't tell
        // whether the cook succeeded.
        const int cooked = c.sourceExists ? 1 : 0;
        EXPECT_TRUE(ContainsAny(messages, "[App] Cook commandlet: " + std::to_string(cooked) + " cooked, " +
                                              std::to_string(c.brokenModels) + " failed"))
            << c.name;
    }
}

}  // namespace

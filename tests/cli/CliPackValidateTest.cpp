// "--validate-pack" through ZorvEngine with the engine's real loaders: a pack
// of files they read passes, broken files fail with the loaders' reasons, and
// the staging copy is gone when the program exits.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace zorv::test {
namespace {

// Parent folders are made first, so callers can name nested paths in a pack that does not exist
// yet. Binary mode and the string's own length keep zero bytes and line endings as given. The
// temporary stream closes at the end of its statement, so the file is complete before a program
// reads it.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every byte, alpha included, is 200, as only the size matters to the tests. The ASSERT needs a
// void function and ends only this helper, not the calling test.
void WritePng(const fs::path& path, int width, int height) {
    fs::create_directories(path.parent_path());
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 200);
    ASSERT_TRUE(stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4));
}

// 16-bit mono PCM, 64 frames of silence.
std::string Wav() {
    // Shifts put the low byte first, as WAV wants, whatever the host's byte order: 22050 is 0x5622
    // and becomes 22 56 00 00.
    auto u32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    const std::string data(128, '\0');
    // The RIFF size leaves out its own first 8 bytes: 36 + 128 = 164 for a file of 172. At 2 bytes
    // a frame, 22050 frames a second give the 44100 byte rate.
    return "RIFF" + u32(36 + std::uint32_t(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
           u32(44100) + u16(2) + u16(16) + "data" + u32(std::uint32_t(data.size())) + data;
}

// Both tests build on these seven files, and the counts they expect depend on them. The script and
// the prefab each name the model by the pack's id, which makes the two checked paths; README.md is
// counted but not loaded.
void WriteGoodPack(const fs::path& pack) {
    Write(pack / "pack.json", R"({"format": 1, "id": "forestKit", "title": "Forest Kit", "version": "1.0.0",
        "kind": "kit", "category": "nature", "summary": "Trees", "license": "cc0-1.0", "minEngineVersion": "0.1.0",
        "previews": ["previews/cover.png"],
        "credits": [{"files": "*", "author": "A. Maker", "source": "own work"}]})");
    // Smaller than 1280x720 on purpose: this cover is the single warning in both tests' totals.
    WritePng(pack / "previews" / "cover.png", 320, 180);
    Write(pack / "models" / "tri.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    Write(pack / "sounds" / "tick.wav", Wav());
    Write(pack / "scripts" / "tree.lua", "local model = 'packs/forestKit/models/tri.obj'\nreturn model\n");
    Write(pack / "items" / "tree.prefab", R"({"entities": [{"mesh": "packs/forestKit/models/tri.obj"}]})");
    Write(pack / "README.md", "notes");
}

struct ValidateRun {
    RunResult result;
    std::vector<std::string> messages;
};

ValidateRun Validate(Workspace& ws, const std::string& pack) {
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "tmp");
    // Points temporary files into the workspace, where the tests can look for leftovers. It must
    // be set before the run, and the folder must exist for the later is_empty checks, which throw
    // on a missing path.
    ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
    ValidateRun run{RunProgram(program, {"--validate-pack=" + pack}, ws, ws.root), {}};
    run.messages = ws.LogMessages(ws.root / "Saved" / "Logs" / "Engine.log");
    return run;
}

TEST(CliPackValidate, EngineLoadersPassAGoodPack) {
    Workspace ws;
    WriteGoodPack(ws.root / "forestKit");
    const ValidateRun run = Validate(ws, "forestKit");
    ASSERT_FALSE(run.result.timedOut);
    EXPECT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
    // Loaded: cover, model, sound, script, prefab; two references checked.
    EXPECT_TRUE(ContainsAny(run.messages, "[App] Pack 'forestKit' 1.0.0 (forestKit): 7 files, 0.0 MB, 5 loaded by the "
                                          "engine, 2 paths checked -> PASSED (0 errors, 1 warnings)"))
        << run.result.err;
    EXPECT_TRUE(ContainsAny(run.messages,
                            "[App] pack: previews/cover.png: the cover is 320x180; 1280x720 or larger shows best"));
    EXPECT_TRUE(fs::is_empty(ws.root / "tmp")) << "the staging copy outlived the program";
}

TEST(CliPackValidate, BrokenFilesFailWithTheLoadersReasons) {
    Workspace ws;
    const fs::path pack = ws.root / "forestKit";
    WriteGoodPack(pack);
    // The explicit length keeps the zeros; without it the string would end after "OggS".
    Write(pack / "sounds" / "wind.ogg", std::string("OggS\0\0\0\0", 8));
    Write(pack / "models" / "broken.obj", "this is not a model\n");
    Write(pack / "textures" / "bad.png", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    Write(pack / "scripts" / "bad.lua", "local = 1\n");
    Write(pack / "scripts" / "compiled.lua", std::string("\x1bLJ\x02\x00", 5));
    Write(pack / "tools" / "setup.sh", "#!/bin/sh\n");
    // One file with two faults, a missing target and an absolute path, so seven bad files add up
    // to eight errors.
    Write(pack / "data" / "refs.json", R"({"a": "packs/forestKit/models/gone.obj", "b": "/home/me/tree.png"})");
    const ValidateRun run = Validate(ws, "forestKit");
    ASSERT_FALSE(run.result.timedOut);
    EXPECT_EQ(run.result.exitCode, 1) << run.result.out << run.result.err;
    // The entries are fragments: those ending in a colon leave the rest of the reason open. EXPECT
    // lets the loop go on, so one run shows every missing line.
    for (const char* line :
         {"[App] pack: sounds/wind.ogg: audio does not decode: ", "[App] pack: models/broken.obj: the model loader found no meshes in it",
          "[App] pack: textures/bad.png: image does not decode: ",
          "[App] pack: scripts/bad.lua: Lua does not compile: packs/forestKit/scripts/bad.lua:1:",
          "[App] pack: scripts/compiled.lua: Lua does not compile: ",
          "[App] pack: tools/setup.sh: packs cannot carry programs or scripts other than Lua (.sh)",
          "[App] pack: data/refs.json: names 'packs/forestKit/models/gone.obj', which is not in the pack",
          "[App] pack: data/refs.json: names the absolute path '/home/me/tree.png'", "-> FAILED (8 errors, 1 warnings)"})
        EXPECT_TRUE(ContainsAny(run.messages, line)) << line << "\n" << run.result.err;
    EXPECT_TRUE(fs::is_empty(ws.root / "tmp")) << "the staging copy outlived the program";
}

}  // namespace
}  // namespace zorv::test

// The Texture Streaming window in the running editor: it shows the engine's
// texture streamer, with nothing registered at first and the texture the
// streaming check makes once it is resident; "editor.texstream cap" changes
// the streamer's budget cap and refuses what is not a byte count; the window
// looks like its committed picture. A texture streamed by name streams from
// the project and from nowhere else, in the editor and in the game.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/hostile/NamedFileCases.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;

// The rectangle (x, y, w, h) of an image.
Image Crop(const Image& image, int x, int y, int w, int h) {
    Image out;
    out.width = w;
    out.height = h;
    for (int row = y; row < y + h; ++row) {
        const auto* start = image.rgba.data() + (std::size_t(row) * image.width + x) * 4;
        out.rgba.insert(out.rgba.end(), start, start + std::size_t(w) * 4);
    }
    return out;
}

TEST(CliTextureStreamingWindow, ItShowsTheStreamersBudgetAndResidentTexturesAndTheCapCommandSetsTheBudget) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    const fs::path shot = ws.root / "texstream.png";
    const std::string exec =
        "wait 3;editor.panel Texture Streaming;editor.texstream;r.texstream.test;wait 2;editor.texstream;"
        "editor.texstream cap 2048;editor.texstream;editor.texstream cap 99999999999999999999999;"
        "editor.texstream cap 12abc;editor.texstream cap;editor.texstream pump 0;editor.texstream;"
        "editor.texstream clear;editor.texstream cap 1048576;editor.texstream;"
        // The console's lines carry the time: hidden, the picture stays the same.
        "editor.console show Info off;editor.console show Warn off;editor.console show Error off";
    const RunResult r = RunProgram(program,
                                   {"--window=0,0,1280,720", "--scene=Main.json", "--frames=30",
                                    "--screenshot=" + shot.string(), "--exec=" + exec},
                                   ws, ws.root, std::chrono::seconds(240));
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.panel Texture Streaming -> shown Texture Streaming",
         "[App] --exec: editor.texstream -> registered 0; resident 0 bytes, cap 0 (Resident: 0 B / unlimited); LRU "
         "empty; queued 0",
         "[App] --exec: r.texstream.test -> streamed mip 0 (32x32) -> GPU texture ",
         "[App] --exec: editor.texstream -> registered 1; resident 4096 bytes, cap 0 (Resident: 4 KB / unlimited); "
         "LRU 13828097 4 KB; queued 0",
         "[App] --exec: editor.texstream cap 2048 -> cap set to 2048 bytes (2 KB)",
         "[App] --exec: editor.texstream -> registered 1; resident 4096 bytes, cap 2048 (Resident: 4 KB / 2 KB); "
         "LRU 13828097 4 KB; queued 0",
         "[App] --exec: editor.texstream cap 99999999999999999999999 -> invalid cap '99999999999999999999999': a "
         "whole number of bytes from 0 to 18446744073709551615",
         "[App] --exec: editor.texstream cap 12abc -> invalid cap '12abc'",
         "[App] --exec: editor.texstream cap -> usage: editor.texstream",
         "[App] --exec: editor.texstream pump 0 -> invalid count '0': 1 to 4096",
         "[App] --exec: editor.texstream -> registered 1; resident 4096 bytes, cap 2048 ",
         "[App] --exec: editor.texstream clear -> queue cleared (0 dropped)",
         "[App] --exec: editor.texstream cap 1048576 -> cap set to 1048576 bytes (1 MB)",
         "[App] --exec: editor.texstream -> registered 1; resident 4096 bytes, cap 1048576 (Resident: 4 KB / 1 MB); "
         "LRU 13828097 4 KB; queued 0",
         "[App] --screenshot: wrote", "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log);

    // The window docked at the right under the outliner, both sections open.
    Image image, baseline;
    ASSERT_TRUE(LoadImage(shot, image));
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    const Image panel = Crop(image, 976, 380, 304, 310);
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "texture_streaming_panel.png", baseline));
    ASSERT_EQ(panel.width, baseline.width);
    ASSERT_EQ(panel.height, baseline.height);
    EXPECT_LT(DifferingShare(panel, baseline, 24), 0.005);
}

std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// A 4 x 4 streamable texture with its three levels, each of one byte value.
std::string SmallZtex() {
    std::string file = "ZTEX" + U32(1) + U32(4) + U32(4) + U32(3) + U32(1) + U32(0) + U32(84);
    // Smallest level first in the pixel data: 1 x 1 at 0, 2 x 2 at 4, 4 x 4 at 20.
    file += U32(4) + U32(4) + U32(20) + U32(64);
    file += U32(2) + U32(2) + U32(4) + U32(16);
    file += U32(1) + U32(1) + U32(0) + U32(4);
    return file + std::string(4, '\x03') + std::string(16, '\x02') + std::string(64, '\x01');
}

struct StreamingProgram {
    const char* label;
    std::string path;
};

void PrintTo(const StreamingProgram& p, std::ostream* os) { *os << p.label; }

class CliTextureStreamingByName : public ::testing::TestWithParam<StreamingProgram> {};

// The levels are read in parts, through the same rule as every content read: a
// file outside the project (through "..", by its full path, or through a link)
// is refused and never opened; the project's own streams, and so does the
// check's own baked file under Saved.
TEST_P(CliTextureStreamingByName, StreamsTheProjectsOwnTextureAndNoneOutsideIt) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, GetParam().path);
    const fs::path project = ws.root / "projects" / "Stream";
    fs::create_directories(project / "Textures");
    fs::create_directories(ws.root / "outside");
    std::ofstream(project / "Stream.zorvproj") << R"({"name": "Stream", "settings": {}})";
    std::ofstream(project / "Textures" / "own.zorvtex", std::ios::binary) << SmallZtex();
    const fs::path secret = ws.root / "outside" / "o.zorvtex";
    std::ofstream(secret, std::ios::binary) << SmallZtex();
    fs::create_directory_symlink(ws.root / "outside", project / "Linked");
    named_file_cases::BackdateAccess(secret);

    struct Row {
        std::string file, refusal;
    };
    const std::vector<Row> outside = {
        {"../../outside/o.zorvtex", "the path leaves its folder (\"..\")"},
        {secret.string(), "the path is absolute"},
        {"Linked/o.zorvtex", "it leads outside '" + project.string() + "'"},
    };
    std::string exec = "wait 3;r.texstream.test Textures/own.zorvtex;";
    for (const Row& r : outside) exec += "r.texstream.test " + r.file + ";";
    exec += "r.texstream.test";
    const std::vector<std::string> log =
        RunForLog(ws, program,
                  {"--project=projects/Stream/Stream.zorvproj", "--window=0,0,640,360", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());

    const std::vector<std::string> own = ExecReplies(log, "r.texstream.test Textures/own.zorvtex");
    ASSERT_EQ(own.size(), 1u) << ExecTrail(log);
    EXPECT_TRUE(own[0].starts_with("streamed mip 0 (4x4) -> GPU texture ")) << own[0];
    EXPECT_TRUE(own[0].ends_with(", resident bytes 64")) << own[0];
    for (const Row& r : outside) {
        EXPECT_EQ(ExecReplies(log, "r.texstream.test " + r.file), std::vector<std::string>{"register failed"})
            << r.file << "\n" << ExecTrail(log);
        EXPECT_TRUE(ContainsAny(log, "[Asset] VFS: refusing to read '" + r.file + "': " + r.refusal)) << r.file;
        EXPECT_TRUE(ContainsAny(log, "[Rendering] Streamable texture register failed (bad header): " + r.file))
            << r.file;
    }
    named_file_cases::ExpectUnread(secret);
    // The check's own texture lies outside the project, in the engine's Saved folder, and still streams.
    const std::vector<std::string> demo = ExecReplies(log, "r.texstream.test");
    ASSERT_EQ(demo.size(), 1u) << ExecTrail(log);
    EXPECT_TRUE(demo[0].starts_with("streamed mip 0 (32x32) -> GPU texture ")) << demo[0];
}

INSTANTIATE_TEST_SUITE_P(Programs, CliTextureStreamingByName,
                         ::testing::Values(StreamingProgram{"Editor", ZORV_ENGINE_EXE},
                                           StreamingProgram{"Runtime", ZORV_RUNTIME_EXE}),
                         [](const ::testing::TestParamInfo<StreamingProgram>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace

// The city's motion library at start-up: the project ships one over the
// optional "ped.glb"; a run without the model, with bones the model lacks,
// with a broken document or one whose model leaves the project says why and
// keeps the state machine, and with a rigged biped both programs start the
// player's controller and list it in the motion debug registry until they stop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/cli/BipedFixture.h"
#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

struct LibraryRun {
    const char* name;
    const char* program;
    bool model;
    const char* document;  // null: the project's own
    std::vector<std::string> lines;
};

TEST(CliMotionMatchedPlayer, TheProjectsMotionLibraryStartsThePlayerOrSaysWhyNot) {
    const std::string doc = "projects/PellmoorSlice/assets/ped.motionlib.json";
    const std::vector<std::string> started = {
        "[Animation] Traversal clip 'vault': step_over height 0.28 m, takeoff 0.93 cross 1.20 land 1.65 s, obstacle "
        "at 1.32 m, approach 1.10 m/s",
        "[Animation] Player: motion matching from " + doc +
            " (3 clips, 123 entries, 1 traversal clips), starting on 'idle'",
        "[Animation] Player: locomotion adjustment plants both legs",
        "[Animation] Motion debug registry: 'Player' registered as id 1 (1 running)",
        "[App] PellmoorSlice ready. ",
        // The title screen never plays headless: the controller was started but not yet stepped.
        "[Animation] Motion debug registry: 'Player' (id 1) on 'idle': 0 searches, 0 switches, 0 clip changes, rate "
        "1.00, stride 1.00, 0 traversal probes, 0 moves",
        "[Animation] Motion debug registry: 'Player' unregistered (0 running)"};
    const LibraryRun runs[] = {
        {"engine, rigged", ZORV_ENGINE_EXE, true, nullptr, started},
        {"runtime, rigged", ZORV_RUNTIME_EXE, true, nullptr, started},
        {"no model", ZORV_ENGINE_EXE, false, nullptr,
         {"[App] Player: no motion matching (model not found: projects/PellmoorSlice/assets/ped.glb)"}},
        {"bones the model lacks", ZORV_ENGINE_EXE, true, R"({"model": "ped.glb", "bones": {"hip": "hips"}})",
         {"[App] Player: no motion matching (bones not found in the skeleton (foot_l, foot_r, hips))"}},
        {"broken document", ZORV_RUNTIME_EXE, true, R"({"model": )", {"[App] Player: no motion matching (" + doc + ": "}},
        {"model outside the project", ZORV_ENGINE_EXE, true, R"({"model": "../../ped.glb"})",
         {"[App] Player: no motion matching (" + doc + ": \"model\" must stay inside the project"}},
    };
    for (const LibraryRun& c : runs) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        const fs::path folder = ws.root / "projects" / "PellmoorSlice";
        fs::create_directories(folder);
        fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const fs::path assets = folder / "assets";
        ASSERT_TRUE(fs::exists(assets / "ped.motionlib.json")) << "the project ships its motion library";
        fs::remove(assets / "ped.glb");  // the project's own, which the build writes
        if (c.model) {
            biped::WriteBipedModel(assets / "ped.glb");
            biped::WriteBipedClipLibrary(assets / "ped.clips.json");
        }
        if (c.document) biped::WriteText(assets / "ped.motionlib.json", c.document);

        const RunResult r = RunProgram(ws.Install(c.program),
                                       {"--headless", "--project=projects/PellmoorSlice/PellmoorSlice.zorvproj",
                                        "--peds=0", "--frames=3"},
                                       ws, ws.root);
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        std::string missing;
        std::string shown;
        for (const std::string& line : log)
            if (line.find("Player") != std::string::npos || line.find("[Animation]") != std::string::npos)
                shown += line + "\n";
        EXPECT_TRUE(ContainsInOrder(log, c.lines, &missing)) << missing << "\n" << shown;
        EXPECT_EQ(ContainsAny(log, "Motion debug registry: 'Player' registered"), c.lines == started);
        EXPECT_TRUE(ContainsAny(log, "[App] --frames limit reached (3)"));
    }
}

// The game reads its assets only inside its project: a motion library that
// is a link to a file elsewhere is refused, with the cause, before it is read.
TEST(CliMotionMatchedPlayer, AMotionLibraryLinkedFromOutsideTheProjectIsRefused) {
    Workspace ws;
    const fs::path folder = ws.root / "projects" / "PellmoorSlice";
    fs::create_directories(folder);
    fs::copy(ZORV_PELLMOOR_PROJECT_DIR, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    const fs::path assets = folder / "assets";
    fs::create_directories(ws.root / "outside");
    fs::copy_file(assets / "ped.motionlib.json", ws.root / "outside" / "ped.motionlib.json");
    fs::copy_file(assets / "ped.glb", ws.root / "outside" / "ped.glb");
    fs::remove(assets / "ped.motionlib.json");
    fs::create_symlink(ws.root / "outside" / "ped.motionlib.json", assets / "ped.motionlib.json");

    const RunResult r = RunProgram(ws.Install(ZORV_ENGINE_EXE),
                                   {"--headless", "--project=projects/PellmoorSlice/PellmoorSlice.zorvproj", "--peds=0",
                                    "--frames=3"},
                                   ws, ws.root);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log, {"[App] Player: no motion matching (it leads outside '", "[App] PellmoorSlice ready. "},
                                &missing))
        << missing;
    EXPECT_FALSE(ContainsAny(log, "Motion debug registry: 'Player' registered"));
}

}  // namespace

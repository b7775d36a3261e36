// The World Settings window, the Save / Don't Save / Cancel question and the
// About box of the running editor, driven from --exec: a drag over many frames
// is live in the physics world and undoes as one step; an asset editor closed
// with changes acts on each answer of the question.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// One run serves all the checks. The log is first matched as an ordered list of replies, then
// single replies are picked out by their command text for the checks on numbers.
TEST(CliWorldSettingsWindow, ADragIsLiveInPhysicsAndUndoesAsOneStep) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
    // The drag runs over 20 frames, so the query after "wait 10" lands inside it and the one after
    // a further "wait 15" lands past its end. Shortening the second wait below the rest of the
    // drag would make the settled checks read a moving value.
    const std::string exec =
        "wait 3;editor.open Main.json;editor.panel World Settings;wait 2;editor.gravity 0 -2 0;wait 2;physics.gravity;"
        "editor.worldsettings drag gravity.y -20 20;wait 10;physics.gravity;editor.worldsettings show;wait 15;"
        "physics.gravity;editor.worldsettings show;editor.undo;wait 2;physics.gravity;editor.undo;wait 2;physics.gravity;"
        "editor.worldsettings drag killz.height 5 4";
    // The waits in the script add up to 36, which leaves room inside the 60 frames for the
    // commands themselves. A longer script needs a larger frame count, or its last commands get no
    // reply.
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=60", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    // The mid-drag entry stops at the minus sign because its value depends on the frame it is read
    // in. The first undo must go from -20 straight to -2, the value before the drag; a step
    // recorded per frame would stop somewhere between. The second undo takes back the
    // editor.gravity command and returns to -9.81.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.gravity 0 -2 0 -> gravity 0.00 -2.00 0.00",
         "[App] --exec: physics.gravity -> physics gravity 0.00 -2.00 0.00",
         "[App] --exec: editor.worldsettings drag gravity.y -20 20 -> dragging Gravity (gravity.y) from -2 to -20 over 20 frames",
         "[App] --exec: physics.gravity -> physics gravity 0.00 -",
         "[App] --exec: physics.gravity -> physics gravity 0.00 -20.00 0.00",
         "[App] --exec: editor.undo -> undone Edit World Settings",
         "[App] --exec: physics.gravity -> physics gravity 0.00 -2.00 0.00",
         "[App] --exec: editor.undo -> undone Edit World Settings",
         "[App] --exec: physics.gravity -> physics gravity 0.00 -9.81 0.00",
         "[App] --exec: editor.worldsettings drag killz.height 5 4 -> Kill Z Height is not shown"},
        &missing))
        << missing << "\n" << ExecTrail(log);

    // Halfway through, the world already moved and the gesture is still one open edit.
    const std::vector<std::string> gravity = ExecReplies(log, "physics.gravity");
    // The script asks for physics.gravity five times: before the drag, during it, after it, and
    // after each undo. Index 1 is therefore the mid-drag reply, and the assertion keeps the
    // indexing below in range.
    ASSERT_EQ(gravity.size(), 5u) << ExecTrail(log);
    // Cutting the fixed start leaves text such as "-11.00 0.00", and stof stops at the space, so
    // only the y value is read.
    const float halfway = std::stof(gravity[1].substr(std::string("physics gravity 0.00 ").size()));
    // The drag goes from -2 to -20, and the bounds sit half a unit inside both ends. Passing means
    // it has begun and not finished, without fixing which frame was read.
    EXPECT_LT(halfway, -2.5f) << gravity[1];
    EXPECT_GT(halfway, -19.5f) << gravity[1];
    const std::vector<std::string> shown = ExecReplies(log, "editor.worldsettings show");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].find(" (edit in progress)"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[1].find(" (edit in progress)"), std::string::npos) << shown[1];
    // Parsing with exceptions turned off gives a discarded value for bad text, which the is_object
    // check then reports. The settled reply can be parsed whole because it lacks the progress
    // suffix.
    const nlohmann::json settled = nlohmann::json::parse(shown[1], nullptr, false);
    ASSERT_TRUE(settled.is_object()) << shown[1];
    EXPECT_DOUBLE_EQ(settled["gravity"][1].get<double>(), -20.0);
}

// Four rounds answer the same question with close, Cancel, Don't Save and Save. Each new edit uses
// its own friction (0.2, 0.4, 0.6), so the value found in the file tells which round wrote it.
TEST(CliConfirmDialogWindow, AnAssetEditorClosedWithChangesActsOnEachAnswer) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    const std::string question =
        "Unsaved Changes: 'Ice.zorvphysm' has unsaved changes. Save them before closing? [Save | Don't Save | Cancel]";
    const std::string asks = "unsaved changes: answer with editor.confirm <1 Save|2 Don't Save|3 Cancel|close>";
    // The second round closes again without a new edit, so the question can only come back if the
    // 0.2 from the first round was kept. After Don't Save and Save the editor is gone; "tag none"
    // is sent just for its reply that the editor is not open, and the material has to be opened
    // again before the next edit.
    const std::string exec =
        "wait 3;editor.physmat open Ice.zorvphysm;editor.physmat friction 0.2;editor.physmat close;wait 2;editor.confirm;"
        "editor.confirm close;wait 3;editor.confirm;editor.physmat close;wait 2;editor.confirm 3;wait 3;"
        "editor.physmat friction 0.4;editor.physmat close;wait 2;editor.confirm 2;wait 3;editor.physmat tag none;"
        "editor.physmat open Ice.zorvphysm;editor.physmat friction 0.6;editor.physmat close;wait 2;editor.confirm 1;wait 3;"
        "editor.physmat tag none";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=60", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.physmat close -> " + asks, "[App] --exec: editor.confirm -> " + question,
         "[App] --exec: editor.confirm close -> closing the question",
         "[Editor] Physical Material: close cancelled; the changes stay",
         "[App] --exec: editor.confirm -> no question is open",
         "[App] --exec: editor.physmat close -> " + asks, "[App] --exec: editor.confirm 3 -> pressing Cancel",
         "[Editor] Physical Material: close cancelled; the changes stay",
         "[App] --exec: editor.physmat friction 0.4 -> friction set",
         "[App] --exec: editor.physmat close -> " + asks, "[App] --exec: editor.confirm 2 -> pressing Don't Save",
         "[Editor] Physical Material: closed without saving; changes discarded",
         "[App] --exec: editor.physmat tag none -> the physical material editor is not open",
         "[App] --exec: editor.physmat close -> " + asks, "[App] --exec: editor.confirm 1 -> pressing Save",
         "[Editor] Physical Material saved: Ice.zorvphysm", "[Editor] Physical Material: saved and closed",
         "[App] --exec: editor.physmat tag none -> the physical material editor is not open"},
        &missing))
        << missing << "\n" << ExecTrail(log);
    // Only the answer Save wrote the file, with the value of that round.
    const nlohmann::json saved = nlohmann::json::parse(std::ifstream(ws.root / "Ice.zorvphysm"), nullptr, false);
    // A file that is absent or not valid JSON also ends up here as a non-object, since parsing
    // does not throw.
    ASSERT_TRUE(saved.is_object()) << ExecTrail(log);
    // A missing key yields 0.0, which fails the comparison. The tolerance absorbs storage as a
    // float: 0.6 becomes about 0.60000002.
    EXPECT_NEAR(saved.value("friction", 0.0), 0.6, 1e-6) << saved.dump();
}

// Help > About in the running editor: its lines, and both texts opened as text
// files, which carry the repository's licence and each component's own terms.
TEST(CliAboutWindow, ShowsItsLinesAndOpensBothTextsFromTheFilesTheyComeFrom) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    ReopenWorkspaceProject(ws);
    // Each opening appends its address, so both are kept whatever order the launches finish in.
    const fs::path opened = ws.root / "opened.txt";
    fs::create_directories(ws.root / "stubs");
    std::ofstream(ws.root / "stubs" / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << opened.string() << "'\n";
    // Without the execute permission a search of PATH would pass over the script.
    fs::permissions(ws.root / "stubs" / "xdg-open", fs::perms::owner_all);
    ws.extraEnv["PATH"] = ws.PathWith(ws.root / "stubs");
    // Nothing here creates a socket at this path, so a connection to the session bus finds no
    // listener.
    ws.extraEnv["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (ws.root / "no-bus").string();
    // The temporary folder is moved into the workspace so that the location of the opened texts
    // can be checked exactly below.
    fs::create_directories(ws.root / "tmp");
    ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
    // editor.about.file is asked before any text is opened, after the notices and after the
    // licence. These become replies 0, 1 and 2.
    const std::string exec =
        "wait 2;editor.about.file;editor.about notices;wait 2;editor.about.lines;editor.about.file;editor.about license;"
        "wait 2;editor.about.file";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,1024,576", "--frames=20", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(ExecReply(log, "editor.about.file"), "no text is shown") << ExecTrail(log);
    const std::string lines = ExecReply(log, "editor.about.lines");
    // rfind with position 0 tests only the start of the string. The version and build values
    // themselves are left open.
    EXPECT_EQ(lines.rfind("ZorvEngine | Version: ", 0), 0u) << lines;
    EXPECT_NE(lines.find(" | Build: "), std::string::npos) << lines;
    EXPECT_NE(lines.find(" | C++20, Vulkan 1.3, SDL3 | Built on: Vulkan 1.3, SDL3, Bullet Physics, LuaJIT, miniaudio, "
                         "CPython (editor scripting) | and the other open-source components listed in the notices."),
              std::string::npos)
        << lines;

    const std::vector<std::string> files = ExecReplies(log, "editor.about.file");
    ASSERT_EQ(files.size(), 3u) << ExecTrail(log);
    const std::string prefix = "opened ";
    // The prefix is asserted before it is cut off, because substr would otherwise turn some other
    // reply into a meaningless path.
    ASSERT_EQ(files[1].rfind(prefix, 0), 0u) << files[1];
    ASSERT_EQ(files[2].rfind(prefix, 0), 0u) << files[2];
    const fs::path notices = files[1].substr(prefix.size());
    const fs::path licence = files[2].substr(prefix.size());
    EXPECT_EQ(notices.filename(), "ZorvEngine-THIRD_PARTY_NOTICES.txt");
    EXPECT_EQ(licence.filename(), "ZorvEngine-LICENSE.txt");
    EXPECT_EQ(notices.parent_path().parent_path(), ws.root / "tmp") << "a private folder in the temporary folder";
    // The mask drops special bits such as set-group-ID, leaving the nine ordinary permission bits,
    // which must be exactly 0700.
    EXPECT_EQ(fs::status(notices.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
    const fs::path source = fs::path(ZORV_SAMPLE_PROJECT_DIR).parent_path().parent_path();
    EXPECT_EQ(ReadWholeFile(licence), ReadWholeFile(source / "LICENSE.md"));
    const std::string noticesText = ReadWholeFile(notices);
    // The expected terms are read from the installed package. An empty text would reduce the
    // search below to the heading alone, hence the assertion first.
    const std::string bullet = ReadWholeFile("/usr/share/doc/libbullet-dev/copyright");
    ASSERT_FALSE(bullet.empty());
    EXPECT_NE(noticesText.find("## Bullet Physics\n\nUsed for physics. Terms from /usr/share/doc/libbullet-dev/copyright:\n\n" +
                               bullet),
              std::string::npos);
    EXPECT_EQ(noticesText.find("Jolt"), std::string::npos);

    // Both were handed to the system's opener as file addresses.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<std::string> addresses;
    // The opener runs as its own process and may write after the engine's run has ended, so the
    // file is polled until two lines are there or 60 seconds have passed. On a timeout the
    // comparison below fails with whatever was collected.
    while (std::chrono::steady_clock::now() < deadline) {
        addresses = SplitLines(ReadWholeFile(opened));
        if (addresses.size() >= 2) break;
        std::this_thread::yield();
    }
    std::vector<std::string> expected = {"file://" + notices.string(), "file://" + licence.string()};
    // With both sides sorted, the comparison ignores order but still fails on a missing, extra or
    // repeated address.
    std::sort(addresses.begin(), addresses.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(addresses, expected);
}

}  // namespace

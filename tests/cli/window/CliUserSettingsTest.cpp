// The engine with a window, from a fresh workspace: the player's user.ini is
// read at start-up and values a variable cannot hold are refused.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Writes a user.ini with four values before the engine starts, then reads each one back through
// the console. Three must be refused with a logged reason and leave the default of 1 in place; the
// fourth must still load, so one bad line does not discard the rest of the file.
TEST(CliUserSettings, ValuesThatAreNotFiniteOrOutOfRangeKeepTheDefault) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    fs::create_directories(ws.root / "bin" / "Saved" / "Config");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // program launches. Music=0.5 is the control: it differs from the default of 1, so its reply
    // shows that the file was really read. The others cover both kinds of refusal: -5 is a finite
    // number outside 0 to 1, while inf and NaN are not finite.
    std::ofstream(ws.root / "bin" / "Saved" / "Config" / "user.ini")
        << "[audio]\nMaster=-5\nMusic=0.5\nEffects=inf\n[input]\nLookSensitivity=NaN\n";
    const RunResult result = RunProgram(
        program, {"--frames=3", "--exec=get audio.Master;get audio.Music;get audio.Effects;get input.LookSensitivity"},
        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
    // The refusals are searched for one by one, each anywhere in the log, while the ordered check
    // further down covers only lines whose sequence is fixed.
    std::string missing;
    // The file's entries come in no particular order.
    for (const char* refused : {"[Config] User settings: audio.Effects=inf refused (not a finite number); keeping 1",
                                "[Config] User settings: audio.Master=-5 refused (outside 0 - 1); keeping 1",
                                "[Config] User settings: input.LookSensitivity=NaN refused (not a finite number); "
                                "keeping 1"}) {
        EXPECT_TRUE(ContainsAny(messages, refused)) << refused;
    }
    // The count is 1 because only Music survives out of four entries. The replies after it follow
    // the order of the --exec commands, so they can be matched in sequence.
    EXPECT_TRUE(ContainsInOrder(messages,
                                {"[Config] User settings: 1 value(s) from ",
                                 "[App] --exec: get audio.Master -> audio.Master = 1",
                                 "[App] --exec: get audio.Music -> audio.Music = 0.5",
                                 "[App] --exec: get audio.Effects -> audio.Effects = 1",
                                 "[App] --exec: get input.LookSensitivity -> input.LookSensitivity = 1"},
                                &missing))
        << "missing or out of order: " << missing;
}

// Puts something other than a regular file at the path of user.ini and expects start-up to finish
// with defaults. Both cases could hang a plain read: /dev/zero never reaches an end, and opening a
// pipe for reading normally blocks until a writer appears, which never happens here.
TEST(CliUserSettings, ADeviceOrAPipeInPlaceOfTheFileIsReadAsAbsent) {
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "fifo" : "/dev/zero");
        // Each case gets its own workspace, since mkfifo and create_symlink both fail when the
        // path already exists.
        Workspace ws;
        ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
        const fs::path program = ws.Install(ZORV_ENGINE_EXE);
        const fs::path ini = ws.root / "bin" / "Saved" / "Config" / "user.ini";
        fs::create_directories(ini.parent_path());
        // The device is reached through a symlink, so the path itself is an ordinary name and the
        // refusal depends on what the link points to.
        if (fifo)
            ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", ini);
        const RunResult result = RunProgram(program, {"--frames=3", "--exec=get audio.Master"}, ws, ws.root);
        ASSERT_FALSE(result.timedOut) << "start-up waits on no pipe\n" << result.out;
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        std::string missing;
        // The last expected line shows that the engine went on to run its three frames after
        // refusing the file.
        EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                    {"Saved/Config/user.ini' refused (not a regular file); read as absent",
                                     "[App] --exec: get audio.Master -> audio.Master = 1",
                                     "[App] --frames limit reached (3)"},
                                    &missing))
            << "missing or out of order: " << missing;
    }
}

// A setting changed in a game is written to its user.ini, read back by the
// next run, and a run that changes nothing leaves the file as it was.
TEST(CliUserSettings, AChangedSettingIsSavedAndReadByTheNextRun) {
    // One workspace serves all three runs, because the file written by the second is the input of
    // the third. Their order matters: default without a file, change, then read back.
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = ws.Install(ZORV_RUNTIME_EXE);
    const fs::path ini = ws.root / "bin" / "Saved" / "Config" / "user.ini";
    struct Run {
        const char* exec;
        const char* reply;
    };
    for (const Run& run : {Run{"get audio.Music", "[App] --exec: get audio.Music -> audio.Music = 1"},
                           Run{"set audio.Music 0.25", "[App] --exec: set audio.Music 0.25 -> audio.Music = 0.25"},
                           Run{"get audio.Music", "[App] --exec: get audio.Music -> audio.Music = 0.25"}}) {
        SCOPED_TRACE(run.exec);
        // The file's state is taken before the launch to compare with afterwards. The empty text
        // and zero time used when there is no file are never compared, as that case takes the
        // branch that only checks for absence.
        const bool existed = fs::exists(ini);
        const std::string before = existed ? ReadWholeFile(ini) : "";
        const fs::file_time_type written = existed ? fs::last_write_time(ini) : fs::file_time_type{};
        const RunResult result = RunProgram(program, {"--frames=3", std::string("--exec=") + run.exec}, ws, ws.root);
        ASSERT_FALSE(result.timedOut) << result.out;
        ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
        const std::vector<std::string> messages = ws.LogMessages(ws.EngineLog());
        EXPECT_TRUE(ContainsAny(messages, run.reply)) << ExecTrail(messages, {"User settings"});
        if (std::string(run.exec).starts_with("set")) {
            ASSERT_TRUE(fs::exists(ini));
            const std::string text = ReadWholeFile(ini);
            EXPECT_NE(text.find("[audio]"), std::string::npos) << text;
            EXPECT_NE(text.find("Music=0.25"), std::string::npos) << text;
        } else if (!existed) {
            EXPECT_FALSE(fs::exists(ini)) << "nothing changed, nothing written";
        } else {
            EXPECT_EQ(ReadWholeFile(ini), before);
            // Equal text alone would miss a rewrite with the same bytes, so the modification time
            // must also be unchanged.
            EXPECT_EQ(fs::last_write_time(ini), written) << "nothing changed, nothing written";
        }
    }
}

}  // namespace

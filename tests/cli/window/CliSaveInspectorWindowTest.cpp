// The Save Inspector window in the running editor, driven from "--exec": a
// slot saved, listed, loaded and deleted while the game plays, a script value
// set that the game's script then reads, slot names that would leave the save
// folder refused, and damaged values and save files refused without a crash.

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// A project whose one entity's script logs the stored number "best" when it starts.
void WriteValuesProject(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "Values";
    fs::create_directories(folder / "Scenes");
    // The streams below are temporaries that close at the end of their statement, so each file is
    // complete before the editor starts.
    fs::create_directories(folder / "Scripts");
    std::ofstream(folder / "Values.zorvproj", std::ios::binary)
        << R"({"name": "Values", "settings": {"startupScene": "Scenes/Main.json"}})";
    std::ofstream(folder / "Scenes" / "Main.json", std::ios::binary) << R"({"version": 2, "entities": [
      {"id": 0, "Name": "Keeper", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
       "Script": {"path": "Scripts/Keep.lua"}}]})";
    // The fallback of -1 tells a missing value from a stored one: the log reads "best -1" when
    // nothing was saved and "best 7" once 7 was.
    std::ofstream(folder / "Scripts" / "Keep.lua", std::ios::binary) << R"(return {
  OnCreate = function(e)
    zorv.log('best ' .. tostring(zorv.loadNumber('best', -1)))
  end,
})";
}

// Shared by both tests; each copies it and appends its own --exec, so the constant stays the same
// for the next.
const std::vector<std::string> kProjectRun = {"--window=0,0,1024,576", "--frames=60",
                                              "--project=projects/Values/Values.zorvproj"};

// All steps run in one editor session, because later ones rest on earlier ones: the value is added
// before play so that OnCreate finds it, and the slot is saved before it is listed, loaded and
// deleted. The log proves the order of replies, and the disk is then checked for what the session
// left behind.
TEST(CliSaveInspector, ExecSavesLoadsAndDeletesASlotAndSetsAValueTheScriptReads) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    WriteValuesProject(ws);
    const fs::path saves = ws.root / "bin" / "Saved" / "SaveGames";
    const fs::path values = ws.root / "bin" / "Saved" / "Values" / "script_values.json";
    // The first save comes before editor.play and must be turned away. Deleting takes two
    // identical commands: the first only asks "Sure?", the second removes the slot.
    const std::string exec =
        "wait 2;editor.panel Save Inspector;editor.saves values;editor.saves save s1;editor.saves add best 7;"
        "editor.play;wait 2;editor.saves save s1;editor.saves list;editor.saves load s1;"
        "editor.saves save ../x;savedel ../x;savedel /etc/passwd;editor.saves delete s1;editor.saves delete s1;"
        "editor.saves list;editor.stop;editor.saves set best 9.5;editor.saves values;wait 1";
    std::vector<std::string> args = kProjectRun;
    args.push_back("--exec=" + exec);
    const std::vector<std::string> log = RunForLog(ws, program, args);
    ASSERT_FALSE(log.empty());
    std::string missing;
    // A refused name gives two lines, the save system's reason and then the command's reply, so
    // both are listed in that order.
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.panel Save Inspector -> shown Save Inspector",
         "[App] --exec: editor.saves values -> Nothing saved yet.",
         "[App] --exec: editor.saves save s1 -> Play the game to save or load it from here.",
         "[App] --exec: editor.saves add best 7 -> added best", "[App] --exec: editor.play -> playing",
         "[Scripting] [Lua] best 7", "[Gameplay] Game saved to slot 's1'", "[App] --exec: editor.saves save s1 -> Saved s1",
         "[App] --exec: editor.saves list -> 1 slot: s1 ", "[Gameplay] Game loaded from slot 's1'",
         "[App] --exec: editor.saves load s1 -> Loaded s1",
         "[Gameplay] SaveToSlot: refused save slot name '../x': contains a path separator",
         "[App] --exec: editor.saves save ../x -> Could not save ../x",
         "[Gameplay] DeleteSlot: refused save slot name '../x': contains a path separator",
         "[App] --exec: savedel ../x -> no such save: ../x",
         "[Gameplay] DeleteSlot: refused save slot name '/etc/passwd': contains a path separator",
         "[App] --exec: savedel /etc/passwd -> no such save: /etc/passwd",
         "[App] --exec: editor.saves delete s1 -> Sure? s1", "[Gameplay] Save 's1' deleted",
         "[App] --exec: editor.saves delete s1 -> Deleted s1", "[App] --exec: editor.saves list -> No save games yet.",
         "[App] --exec: editor.stop -> stopped", "[App] --exec: editor.saves set best 9.5 -> best = 9.500",
         "[App] --exec: editor.saves values -> best = 9.500"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"[Lua]"});
    EXPECT_FALSE(ContainsAny(log, "[Scripting] [Lua] best -1")) << "the script ran after the value was set";
    EXPECT_FALSE(fs::exists(saves / "s1.sav")) << "the slot file is gone";
    EXPECT_TRUE(fs::is_directory(saves));
    EXPECT_TRUE(fs::is_empty(saves));
    // Where ../x would land: SaveGames/../x.sav is Saved/x.sav. The next line looks one folder
    // higher.
    EXPECT_FALSE(fs::exists(ws.root / "bin" / "Saved" / "x.sav"));
    EXPECT_FALSE(fs::exists(ws.root / "bin" / "x.sav"));
    // With exceptions off, a missing or malformed file gives a discarded value, which fails the
    // is_object check instead of throwing.
    const nlohmann::json file = nlohmann::json::parse(std::ifstream(values), nullptr, false);
    ASSERT_TRUE(file.is_object()) << "the values file is the open project's";
    // The whole object is compared, so a leftover key fails as well as a wrong number: 9.5 must
    // have replaced the 7.
    EXPECT_EQ(file, nlohmann::json({{"best", 9.5}}));
}

// A damaged values file is listed as empty and left as it is; damaged save
// files are not listed; the editor goes on and shuts down normally.
struct DamagedValues {
    // Also used as the test's name suffix, so it may hold only letters, digits and underscores and
    // must be unique.
    const char* name;
    std::string values;
    // The exact text expected between the brackets of both refusal lines, the one for listing and
    // the one for writing.
    const char* why;
};

// Found by argument-dependent lookup, so it must stay in the same namespace as DamagedValues. It
// keeps test output to the short name.
void PrintTo(const DamagedValues& c, std::ostream* os) { *os << c.name; }

class CliSaveInspectorDamage : public ::testing::TestWithParam<DamagedValues> {};

// The damaged files are planted before the editor starts, so it meets them as it would after a bad
// shutdown or a hand edit. Each case changes only the values file; the three bad saves are the
// same every time.
TEST_P(CliSaveInspectorDamage, DamagedValuesAndSaveFilesAreRefusedWithAReason) {
    const DamagedValues& c = GetParam();
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    WriteValuesProject(ws);
    const fs::path values = ws.root / "bin" / "Saved" / "Values" / "script_values.json";
    const fs::path saves = ws.root / "bin" / "Saved" / "SaveGames";
    fs::create_directories(values.parent_path());
    fs::create_directories(saves);
    std::ofstream(values, std::ios::binary) << c.values;
    std::ofstream(saves / "truncated.sav", std::ios::binary) << R"({"version": 2, "entities": [{"id": 0, )";
    // The brackets balance, so only the depth of 200000 is wrong; a parser that recurses for each
    // level could run out of stack here.
    std::ofstream(saves / "nested.sav", std::ios::binary) << std::string(200000, '[') + std::string(200000, ']');
    {
        // The inner scope closes the stream, so the text is written out before the file is
        // resized.
        std::ofstream huge(saves / "huge.sav", std::ios::binary);
        huge << R"({"version": 2, "entities": []})";
    }
    // 64 x 1048576 + 1 = 67108865 bytes, one more than the limit named in the log.
    fs::resize_file(saves / "huge.sav", (64ull << 20) + 1);  // sparse: past the save system's limit
    const std::string exec =
        "wait 2;editor.panel Save Inspector;wait 1;editor.saves list;editor.saves values;editor.saves add laps 2;"
        "editor.saves load truncated;wait 1";
    std::vector<std::string> args = kProjectRun;
    args.push_back("--exec=" + exec);
    const std::vector<std::string> log = RunForLog(ws, program, args);
    ASSERT_FALSE(log.empty());
    const std::string valuesPath = values.string();
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(
        log,
        {"[App] --exec: editor.panel Save Inspector -> shown Save Inspector",
         "[App] --exec: editor.saves list -> No save games yet.",
         "[App] --exec: editor.saves values -> Nothing saved yet.",
         "[Editor] SetScriptValue: script values file '" + valuesPath + "' refused (" + c.why + "); left unchanged",
         "[App] --exec: editor.saves add laps 2 -> Could not write " + valuesPath,
         "[App] --exec: editor.saves load truncated -> Play the game to save or load it from here.",
         "[Editor] EditorApp shut down"},
        &missing))
        << missing << "\n" << ExecTrail(log, {"[Lua]"});
    // Kept out of the ordered list, so the panel may log this at any point in the run.
    EXPECT_TRUE(ContainsAny(log, "[Editor] Save Inspector: script values file '" + valuesPath + "' refused (" +
                                     c.why + "); nothing listed"));
    // Only the refusal itself is required for all three; the reason after the colon is checked for
    // the huge file alone.
    for (const char* slot : {"truncated", "nested", "huge"}) {
        EXPECT_TRUE(ContainsAny(log, "[Gameplay] ListSlots: '" + (saves / slot).string() + ".sav' is not a loadable save: "))
            << slot;
    }
    EXPECT_TRUE(ContainsAny(log, "huge.sav' is not a loadable save: larger than 67108864 bytes"));
    EXPECT_EQ(ReadWholeFile(values), c.values) << "left as it was";
    // 38 is the length of the text written above, so a save rewritten with other content would
    // normally show here.
    EXPECT_EQ(fs::file_size(saves / "truncated.sav"), 38u) << "not replaced";
}

// Each case must reach its own reason. The nested file is about 400 KB, below the 1048576-byte
// limit, so depth refuses it and not size; the huge one is well-formed JSON with a string of
// 2097152 characters, so only size can.
INSTANTIATE_TEST_SUITE_P(
    Files, CliSaveInspectorDamage,
    ::testing::Values(DamagedValues{"Truncated", R"({"best": 3, "laps": )", "not JSON"},
                      DamagedValues{"DeeplyNested",
                                    "{\"best\": " + std::string(200000, '[') + std::string(200000, ']') + "}",
                                    "nested deeper than 64 levels"},
                      DamagedValues{"Huge", "{\"best\": \"" + std::string(2u << 20, 'x') + "\"}",
                                    "larger than 1048576 bytes"}),
    [](const ::testing::TestParamInfo<DamagedValues>& info) { return std::string(info.param.name); });

}  // namespace

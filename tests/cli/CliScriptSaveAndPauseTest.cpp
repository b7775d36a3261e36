// A project's script in the headless game: the numbers it saves are in the
// values file once the program has ended, refused keys and arguments are
// script errors the script can catch, and a pause holds the simulation (no
// fixed step, so no script update) until it is lifted.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

const char* kProject = R"({"name": "Keeper", "settings": {"startupScene": "Scenes/Main.json"}})";

const char* kScene = R"({"version": 2, "entities": [
  {"id": 0, "Name": "Mover",
   "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
   "Script": {"path": "Scripts/Keeper.lua"}}]})";

// Saves, tries what must be refused, moves 1 m/s and pauses itself at step 5;
// its next update is the step after the pause is lifted.
const char* kKeeper = R"(local steps = 0
local function try(name, f, ...)
  local ok, err = pcall(f, ...)
  zorv.log(name .. ' ' .. (ok and 'accepted' or ('refused: ' .. tostring(err))))
end
return {
  OnCreate = function(e)
    try('best', zorv.saveNumber, 'best', 7.5)
    try('spelled', zorv.saveNumber, 'spelled', '42')
    try('word', zorv.saveNumber, 'word', 'fast')
    try('long', zorv.saveNumber, string.rep('k', 100000), 1)
    try('pause without a flag', zorv.setPaused)
  end,
  OnUpdate = function(e, dt)
    steps = steps + 1
    local x, y, z = zorv.getPosition(e)
    zorv.setPosition(e, x + dt, y, z)
    if steps == 5 then zorv.setPaused(0) end
    if steps == 6 then zorv.log(string.format('step 6: paused %s at %.4f', tostring(zorv.isPaused()), select(1, zorv.getPosition(e)))) end
  end,
})";

// The script clock in fixed steps of 1/60 s, and the pause flag, as the console reads them.
constexpr const char* kClock = "lua return math.floor(zorv.getTime() * 60 + 0.5)";
constexpr const char* kAsked = "lua return tostring(zorv.isPaused())";

struct SaveCase {
    const char* name;
    size_t keptKeys;  // keys the values file holds before the run ("best" among them); 0: no file
    std::vector<std::string> logInOrder;
    json saved;  // the members checked afterwards; null: absent
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class CliScriptSaveAndPause : public ::testing::TestWithParam<SaveCase> {};

TEST_P(CliScriptSaveAndPause, SavedNumbersReachTheFileAndThePauseHoldsTheWorld) {
    const SaveCase& c = GetParam();
    Workspace ws;
    const fs::path program = ws.Install(ZORV_ENGINE_EXE);
    const fs::path folder = ws.root / "projects" / "Keeper";
    fs::create_directories(folder / "Scenes");
    fs::create_directories(folder / "Scripts");
    std::ofstream(folder / "Keeper.zorvproj", std::ios::binary) << kProject;
    std::ofstream(folder / "Scenes" / "Main.json", std::ios::binary) << kScene;
    std::ofstream(folder / "Scripts" / "Keeper.lua", std::ios::binary) << kKeeper;
    const fs::path values = ws.root / "bin" / "Saved" / "Keeper" / "script_values.json";
    if (c.keptKeys > 0) {
        json kept = {{"best", -1}};
        for (size_t i = 1; i < c.keptKeys; ++i) kept["kept" + std::to_string(i)] = i;
        fs::create_directories(values.parent_path());
        std::ofstream(values, std::ios::binary) << kept.dump();
    }
    // One step per frame: paused from frame 5, the clock holds while frames go on, then the console lifts the pause.
    const std::string exec = std::string("wait 15;") + kClock + ";" + kAsked + ";wait 5;" + kClock + ";lua zorv.setPaused(false)";
    const RunResult result = RunProgram(program,
                                        {"--headless", "--fixed-frame-time", "--frames=30",
                                         "--project=projects/Keeper/Keeper.zorvproj", "--exec=" + exec},
                                        ws, ws.root);
    ASSERT_FALSE(result.timedOut) << result.out;
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()), c.logInOrder, &missing)) << "missing or out of order: " << missing;

    std::ifstream in(values, std::ios::binary);
    const json document = json::parse(in, nullptr, false);
    ASSERT_TRUE(document.is_object()) << values;
    for (const auto& [key, value] : c.saved.items()) {
        if (value.is_null()) EXPECT_FALSE(document.contains(key)) << key;
        else EXPECT_EQ(document.value(key, json()), value) << key;
    }
    EXPECT_LE(document.size(), std::max<size_t>(c.keptKeys, 2));
}

// Five steps of 1/60 s, then none for ten frames and more; the sixth runs only once the pause is lifted.
const std::vector<std::string> kPausedLines = {
    std::string("[App] --exec: ") + kClock + " -> 5", std::string("[App] --exec: ") + kAsked + " -> true",
    std::string("[App] --exec: ") + kClock + " -> 5", "[App] --exec: lua zorv.setPaused(false)",
    "[Scripting] [Lua] step 6: paused false at 0.1000"};

std::vector<std::string> WithPause(std::vector<std::string> lines) {
    lines.insert(lines.end(), kPausedLines.begin(), kPausedLines.end());
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliScriptSaveAndPause,
    ::testing::Values(
        SaveCase{"NewFile",
                 0,
                 WithPause({"[Scripting] [Lua] best accepted", "[Scripting] [Lua] spelled accepted",
                            "[Scripting] [Lua] word refused: ",
                            "[Scripting] zorv.saveNumber: a key of 100000 bytes refused (at most 256)",
                            "[Scripting] [Lua] long refused: ", "[Scripting] [Lua] pause without a flag refused: "}),
                 {{"best", 7.5}, {"spelled", 42}, {"word", nullptr}}},
        // A file at its limit takes new values for its keys and refuses new keys.
        SaveCase{"FullFile",
                 1024,
                 WithPause({"[Scripting] [Lua] best accepted", "[Scripting] zorv.saveNumber: 'spelled' refused: '",
                            "[Scripting] [Lua] spelled refused: ", "[Scripting] [Lua] word refused: "}),
                 {{"best", 7.5}, {"spelled", nullptr}, {"kept1023", 1023}}}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

}  // namespace

// Every dock window the editor lists, and the Keyboard Shortcuts window, opened in
// the running editor at UI scale 1 and 2: no word of the drawn frame lies over
// another, leaves the widget that drew it or runs past the window's edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

constexpr const char* kReply = "[App] --exec: ";

// The reply the log holds for `command`, or empty.
std::string ReplyTo(const std::vector<std::string>& log, const std::string& command) {
    const std::string prefix = kReply + command + " -> ";
    for (const std::string& line : log) {
        if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
    }
    return {};
}

struct EditorRun {
    RunResult result;
    std::vector<std::string> log;  // this run's lines only
};

class CliTextClashWindow : public ::testing::TestWithParam<float> {
protected:
    Workspace ws;
    fs::path program;

    void SetUp() override {
        program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
        fs::create_directories(ws.root / "tmp");
        ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
        std::ofstream(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json") << "{\"uiScale\": " << GetParam() << "}";
    }

    EditorRun Run(const std::string& exec) {
        const size_t before = fs::exists(ws.EngineLog()) ? ws.LogMessages(ws.EngineLog()).size() : 0;
        EditorRun run;
        run.result = RunProgram(program, {"--window=0,0,1280,720", "--frames=4000", "--exec=" + exec}, ws, ws.root,
                                kSlowDeviceRun);
        const std::vector<std::string> all = ws.LogMessages(ws.EngineLog());
        run.log.assign(all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())), all.end());
        return run;
    }
};

TEST_P(CliTextClashWindow, NoWindowDrawsTextOverTextOrOutsideItsWidget) {
    const float scale = GetParam();
    // The windows the editor lists: every window a subsystem registers joins this list.
    const EditorRun listed = Run("wait 2;editor.panel list;quit");
    ASSERT_FALSE(listed.result.timedOut);
    ASSERT_EQ(listed.result.exitCode, 0) << listed.result.out << listed.result.err;
    std::vector<std::string> windows;
    std::stringstream names(ReplyTo(listed.log, "editor.panel list"));
    for (std::string name; std::getline(names, name, ',');) {
        while (!name.empty() && name.front() == ' ') name.erase(0, 1);
        if (!name.empty() && name.back() == '*') name.pop_back();
        if (!name.empty()) windows.push_back(name);
    }
    ASSERT_GE(windows.size(), 40u) << ReplyTo(listed.log, "editor.panel list");

    // Each window is shown as its Window menu entry shows it, and given frames to lay out before its frame is read.
    std::string exec = "wait 3;editor.open Main.json;wait 2";
    for (const std::string& window : windows) exec += ";editor.panel " + window + " show;wait 2;editor.textclash";
    // Then the shell's own floating window, over them all, as Help > Keyboard Shortcuts opens it.
    exec += ";editor.shortcuts;wait 3;editor.textclash;quit";
    windows.push_back("Keyboard Shortcuts");
    const EditorRun run = Run(exec);
    ASSERT_FALSE(run.result.timedOut);
    ASSERT_EQ(run.result.exitCode, 0) << run.result.out << run.result.err;
    std::vector<std::string> replies;
    const std::string check = std::string(kReply) + "editor.textclash -> ";
    for (const std::string& line : run.log) {
        if (line.compare(0, check.size(), check) == 0) replies.push_back(line.substr(check.size()));
    }
    ASSERT_EQ(replies.size(), windows.size());
    EXPECT_EQ(ReplyTo(run.log, "editor.shortcuts"), "Keyboard Shortcuts open");
    for (size_t i = 0; i < windows.size(); ++i) {
        if (i + 1 < windows.size())
            EXPECT_EQ(ReplyTo(run.log, "editor.panel " + windows[i] + " show"), "shown " + windows[i]);
        EXPECT_EQ(replies[i], "no text clashes") << windows[i] << " at UI scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(UiScale, CliTextClashWindow, ::testing::Values(1.0f, 2.0f),
                         [](const ::testing::TestParamInfo<float>& info) { return info.param == 1.0f ? "One" : "Two"; });

}  // namespace

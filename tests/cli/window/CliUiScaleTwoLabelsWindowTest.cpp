// At UI scale 2 the editor's labels are drawn whole: an asset editor's header
// buttons read their full words on a strip tall enough for them, and the status
// bar's version stays inside the window, however narrow.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

bool Holds(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(CliUiScaleTwoLabels, HeaderButtonsReadWholeAndTheVersionStaysInsideTheWindow) {
    const std::regex version(R"((^|; )ZorvEngine [0-9]+\.[0-9]+\.[0-9]+ Linux x64(;|$))");
    // A wide window holds every piece of the status bar and an asset editor's header; a narrow one gives up the
    // status bar's other pieces before the version.
    const struct {
        const char* window;
        bool assetEditor;
    } runs[] = {{"0,0,1280,720", true}, {"0,0,560,480", false}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.window);
        Workspace ws;
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        ReopenWorkspaceProject(ws);
        fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", ws.root / "Main.json");
        fs::create_directories(ws.root / "tmp");
        ws.extraEnv["TMPDIR"] = (ws.root / "tmp").string();
        std::ofstream(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json") << R"({"uiScale": 2.0, "showFPS": true})";
        std::string exec = "wait 3;editor.open Main.json;wait 3;editor.drawn ZorvEngine;editor.textclash";
        if (run.assetEditor)
            exec += ";editor.assets create Physical Material;wait 3;editor.drawn Save;editor.drawn Open;editor.drawn Close;editor.textclash";
        const std::vector<std::string> log =
            RunForLog(ws, program, {std::string("--window=") + run.window, "--frames=600", "--exec=" + exec + ";quit"}, kSlowDeviceRun);
        ASSERT_FALSE(log.empty());

        // The level's status bar: the version whole, and nothing of it cut by the window's edge.
        const std::string drawnVersion = ExecReply(log, "editor.drawn ZorvEngine");
        EXPECT_TRUE(std::regex_search(drawnVersion, version)) << drawnVersion;
        const std::string levelClashes = ExecReply(log, "editor.textclash", 0);
        EXPECT_FALSE(levelClashes.empty());
        EXPECT_EQ(levelClashes.find("\"ZorvEngine"), std::string::npos) << levelClashes;
        if (!run.assetEditor) continue;

        // The Physical Material editor's header: each button's full label, and no word cut or over another.
        std::vector<std::string> header = EditorDrawnTexts(ExecReply(log, "editor.drawn Save"));
        for (const std::string& more : {ExecReply(log, "editor.drawn Open"), ExecReply(log, "editor.drawn Close")})
            for (const std::string& text : EditorDrawnTexts(more)) header.push_back(text);
        for (const char* label : {"Save", "Save As...", "Open...", "Close"})
            EXPECT_TRUE(Holds(header, label)) << label << " in " << ::testing::PrintToString(header);
        EXPECT_EQ(ExecReply(log, "editor.textclash", 1), "no text clashes");
    }
}

}  // namespace

// The Mobile Preview window in the running editor, driven from "--exec": a
// tier's preview turns the renderer's console variables down to its profile,
// the command reports the tier's memory estimate, and stopping puts every
// variable back to what it was before.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

// Drives one editor run through a preview of the Low tier and back, then compares the replies that
// the same commands gave at three moments. The renderer variables are asked before the preview,
// during it and after the stop, so the n-th reply to a name belongs to the n-th moment. Preview
// and stop are each sent twice, to show that a repeat neither saves the lowered values nor
// restores again.
TEST(CliMobilePreviewWindow, ATiersPreviewSetsTheRendererVariablesAndStoppingRestoresThem) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const std::string probe = "r.renderScale;r.upscale;r.bloom;r.taa;r.ssr;r.aerial;";
    // The probe is put in three times, and this fixes the reply counts checked below. The second
    // preview comes while the first is active, the second stop when nothing is previewed, and the
    // unknown tier last, where its refusal cannot disturb the other steps.
    const std::string exec = "wait 2;editor.panel Mobile Preview;wait 1;" + probe +
                             "editor.mobile tier Low;editor.mobile preview;editor.mobile preview;wait 1;editor.drawn checks pass;" + probe +
                             "editor.mobile stop;wait 1;" + probe + "editor.mobile stop;editor.mobile tier Ultra";
    const std::vector<std::string> log = RunForLog(ws, program, {"--window=0,0,800,450", "--frames=14", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] --exec: editor.panel Mobile Preview -> shown Mobile Preview",
                                 "[App] --exec: editor.mobile tier Low -> Tier: Low    Preview: 1920x1080    VRAM est: 10.93 MB",
                                 "[App] --exec: editor.mobile preview -> previewing Low, ",
                                 "[App] --exec: editor.mobile preview -> previewing Low, ",
                                 "[App] --exec: editor.mobile stop -> restored ",
                                 "[App] --exec: editor.mobile stop -> not previewing",
                                 "[App] --exec: editor.mobile tier Ultra -> no tier Ultra", "[Editor] EditorApp shut down"},
                                &missing))
        << missing;
    // The tier's own profile fits every budget, and the window says so.
    EXPECT_NE(ExecReply(log, "editor.drawn checks pass").find("all checks pass"), std::string::npos)
        << ExecReply(log, "editor.drawn checks pass");
    const std::vector<std::string> previews = ExecReplies(log, "editor.mobile preview");
    // Ends the test before the replies are indexed, should one be missing.
    ASSERT_EQ(previews.size(), 2u);
    EXPECT_EQ(previews[0], previews[1]) << "re-applying keeps one set of saved values";
    const std::vector<std::string> stops = ExecReplies(log, "editor.mobile stop");
    ASSERT_EQ(stops.size(), 2u);
    // Takes what follows the first comma: "previewing Low, 9 values saved" would give "9 values
    // saved". Cutting that at " saved" leaves "9 values", so the stop must answer "restored 9
    // values". The count itself is not fixed here.
    const std::string saved = previews[0].substr(previews[0].find(", ") + 2);  // "<n> values saved"
    EXPECT_EQ("restored " + saved.substr(0, saved.find(" saved")), stops[0]) << "every saved value is put back";

    // Before, while previewing Low, and after stopping.
    const struct {
        const char* name;
        // Expected twice, as the first reply and again as the third, after the stop.
        const char* before;
        const char* during;
    } variables[] = {
        {"r.renderScale", "r.renderScale = 1.000000", "r.renderScale = 0.500000"},
        {"r.upscale", "r.upscale = 1", "r.upscale = 0"},
        {"r.bloom", "r.bloom = 1", "r.bloom = 0"},
        {"r.taa", "r.taa = 1", "r.taa = 0"},
        {"r.aerial", "r.aerial = 1", "r.aerial = 0"},
    };
    for (const auto& v : variables) {
        // Compares the whole list, so a lost or additional reply fails as well as a wrong value.
        EXPECT_EQ(ExecReplies(log, v.name), (std::vector<std::string>{v.before, v.during, v.before})) << v.name;
    }
    // Kept out of the table because its starting value is not assumed: only the 0 during the
    // preview is fixed, and the last reply must equal the first.
    const std::vector<std::string> ssr = ExecReplies(log, "r.ssr");
    ASSERT_EQ(ssr.size(), 3u);
    EXPECT_EQ(ssr[1], "r.ssr = 0");
    EXPECT_EQ(ssr[2], ssr[0]) << "stopping restores the value it had, whatever it was";
}

}  // namespace

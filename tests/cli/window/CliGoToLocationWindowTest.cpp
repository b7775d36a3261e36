// View > Go to Location... in the running editor (1280 x 720, a project open):
// the dialog starts at the point the camera looks at as it opens, Cancel leaves
// the camera be, and a dragged X with Go turns the camera to the new point.
//
// Where things stand at that size: the menu bar's View (121, 15) and its Go to
// Location... (183, 327); the dialog's X field (635, 367), Cancel (696, 402)
// and Go (791, 402).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"

namespace {

using namespace zorv::test;

std::string Click(int x, int y) {
    const std::string at = std::to_string(x) + " " + std::to_string(y);
    return "input.mouse " + at + ";wait 1;input.mouse " + at + " left down;wait 1;input.mouse " + at + " left up;wait 2";
}

TEST(CliGoToLocationWindow, TheDialogStartsAtTheLookAtPointAndGoTurnsTheCameraToTheDraggedPoint) {
    Workspace ws;
    ASSERT_TRUE(ws.PassDisplay()) << "the windowed tests run under the test command's X server";
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = ws.root / "projects" / "Crates";
    fs::create_directories(project / "Assets");
    std::ofstream(project / "Crates.zorvproj") << R"({"name": "Crates", "settings": {}})";
    fs::copy_file(fs::path(ZORV_SAMPLE_PROJECT_DIR) / "Scenes" / "Main.json", project / "Main.json");
    const std::string openDialog = Click(121, 15) + ";" + Click(183, 327);
    // The X field's drag moves half a metre a pixel: 20 pixels right is 10 m.
    const std::string dragX = "input.mouse 635 367;wait 1;input.mouse 635 367 left down;wait 1;input.mouse 655 367 left;wait 1;"
                              "input.mouse 655 367 left up;wait 2";
    const std::string exec = "wait 2;editor.open Main.json;editor.goto 12 0 -7;wait 2;editor.drawn Camera:;" + openDialog +
                             ";editor.drawn .00;" + Click(696, 402) + ";editor.drawn Camera:;editor.goto -5 0 3;wait 2;" +
                             openDialog + ";editor.drawn .00;" + dragX + ";editor.drawn .00;" + Click(791, 402) +
                             ";wait 2;editor.drawn Camera:;editor.drawn World position";
    const std::vector<std::string> log =
        RunForLog(ws, program,
                  {"--window=0,0,1280,720", "--frames=50", "--project=projects/Crates/Crates.zorvproj", "--exec=" + exec});
    ASSERT_FALSE(log.empty());
    // The viewport's own fields (speed 10, field of view 60) come first, then the dialog's X, Y and Z;
    // only the fields' texts are kept, as the frame readout ("94.00 ms") and the Output Log's time
    // stamps match the query too.
    const std::regex field(R"(^-?[0-9]+\.[0-9]{2}$)");
    std::vector<std::string> fields;
    for (const std::string& reply : ExecReplies(log, "editor.drawn .00")) {
        std::string values;
        for (const std::string& text : EditorDrawnTexts(reply))
            if (std::regex_match(text, field)) values += (values.empty() ? "" : "; ") + text;
        fields.push_back(values);
    }
    ASSERT_EQ(fields.size(), 3u) << ExecTrail(log);
    EXPECT_EQ(fields[0], "10.00; 60.00; 12.00; 0.00; -7.00");
    EXPECT_EQ(fields[1], "10.00; 60.00; -5.00; 0.00; 3.00") << "opened again, it shows where the camera looks now";
    EXPECT_EQ(fields[2], "10.00; 60.00; 5.00; 0.00; 3.00");
    std::vector<std::string> camera;
    for (const std::string& reply : ExecReplies(log, "editor.drawn Camera:")) camera.push_back(EditorDrawnOutsideTheLog(reply));
    ASSERT_EQ(camera.size(), 3u) << ExecTrail(log);
    EXPECT_EQ(camera[1], camera[0]) << "Cancel leaves the camera where it was";
    EXPECT_EQ(camera[2].rfind("Camera: (5.0, ", 0), 0u) << "Go looks at the dragged point: " << camera[2];
    EXPECT_EQ(ExecReply(log, "editor.drawn World position"), "no drawn text contains World position") << "Go closed the dialog";
}

}  // namespace

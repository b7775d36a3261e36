#pragma once
// The editor on the shipped Sample project as the windowed tests run it: the
// program installed with the test's display, the project under
// projects/Sample and preferences that skip the project browser; each run
// starts from the same layout and leaves its last frame as a picture.

#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace zorv::test {

inline fs::path InstallSampleEditor(Workspace& ws) {
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = ws.root / "projects" / "Sample";
    fs::create_directories(project.parent_path());
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, project, fs::copy_options::recursive);
    const fs::path prefs = ws.root / "userdata" / "Quarnel";
    fs::create_directories(prefs);
    std::ofstream(prefs / "editor_prefs.json") << R"({"showLauncherOnStartup": false})";
    return program;
}

// One run of the editor on the Sample in a 1280 x 720 window with `args`: its
// last frame drawn, and the log. The last run's view mode and camera are not kept.
inline Image RunSampleEditor(Workspace& ws, const fs::path& program, const std::string& name, const std::vector<std::string>& args,
                             std::vector<std::string>& log) {
    fs::remove(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json");
    fs::remove(ws.EngineLog());
    const fs::path shot = ws.root / (name + ".png");
    std::vector<std::string> all = {"--project=projects/Sample/Sample.zorvproj", "--window=0,0,1280,720",
                                    "--screenshot=" + shot.string()};
    all.insert(all.end(), args.begin(), args.end());
    const RunResult r = RunProgram(program, all, ws, ws.root, kSlowDeviceRun);
    EXPECT_FALSE(r.timedOut) << name;
    EXPECT_EQ(r.exitCode, 0) << name << "\n" << r.out << r.err;
    log = ws.LogMessages(ws.EngineLog());
    Image image;
    EXPECT_TRUE(LoadImage(shot, image)) << shot;
    if (image.width != 1280 || image.height != 720) ADD_FAILURE() << name << ": no 1280 x 720 picture";
    return image;
}

}  // namespace zorv::test

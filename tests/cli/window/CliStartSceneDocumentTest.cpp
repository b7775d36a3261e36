// The editor started on a project: the scene the project opens with is the
// editor's document, so an edit and "editor.save" write it back into the
// project, and the status bar names the project ("No Project" without one).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/cli/CliSupport.h"
#include "tests/cli/window/CliImage.h"

namespace {

using namespace zorv::test;
using nlohmann::json;

constexpr int kWidth = 1024, kHeight = 576;

fs::path CopySample(Workspace& ws) {
    const fs::path folder = ws.root / "projects" / "Sample";
    fs::create_directories(folder.parent_path());
    fs::copy(ZORV_SAMPLE_PROJECT_DIR, folder, fs::copy_options::recursive);
    return folder;
}

RunResult RunEditor(Workspace& ws, const fs::path& program, std::vector<std::string> args) {
    args.insert(args.begin(), {"--window=0,0,1024,576", "--frames=24"});
    return RunProgram(program, args, ws, ws.root, std::chrono::seconds(240));
}

double Height(const fs::path& scene, const std::string& name) {
    const json document = json::parse(std::ifstream(scene), nullptr, false);
    if (!document.is_object() || !document.contains("entities")) return -1000.0;
    for (const json& entity : document["entities"]) {
        if (entity.value("Name", "") == name) return entity["Transform"]["position"][1].get<double>();
    }
    return -1000.0;
}

// Share of differing pixels (by more than 24 in a channel) in the status bar
// between 0.4 of the width, where the project's name is drawn, and the version text.
double ProjectNameDifference(const Image& a, const Image& b) {
    size_t differing = 0, total = 0;
    for (int y = kHeight - 20; y < kHeight; ++y) {
        for (int x = kWidth * 2 / 5 - 4; x < kWidth - 360; ++x) {
            const size_t i = (size_t(y) * kWidth + x) * 4;
            ++total;
            for (int c = 0; c < 3; ++c) {
                if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > 24) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return double(differing) / double(total);
}

TEST(CliStartSceneDocument, TheProjectsStartSceneIsTheDocumentAndSaveWritesTheEditBack) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path project = CopySample(ws);
    const fs::path scene = project / "Scenes" / "Main.json";
    ASSERT_DOUBLE_EQ(Height(scene, "Crate"), 0.5);
    const fs::path shot = ws.root / "project.png";
    const RunResult r = RunEditor(ws, program,
                                  {"--project=projects/Sample/Sample.zorvproj", "--screenshot=" + shot.string(),
                                   "--exec=wait 3;editor.select Crate;editor.translate 0 2 0;editor.save"});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(log,
                                {"[App] Project 'Sample' opened (no gameModule set).",
                                 "[App] Scene 'projects/Sample/Scenes/Main.json' loaded",
                                 "[Editor] Scene loaded from projects/Sample/Scenes/Main.json",
                                 "[App] --exec: editor.translate 0 2 0 -> moved",
                                 "[Editor] Scene saved to projects/Sample/Scenes/Main.json", "[App] --exec: editor.save -> saved"},
                                &missing))
        << missing;
    // Saved into the project, where the next run opens it.
    EXPECT_DOUBLE_EQ(Height(scene, "Crate"), 2.5);
    EXPECT_FALSE(fs::exists(ws.root / "scene.json"));
    const json prefs = json::parse(std::ifstream(ws.root / "userdata" / "Quarnel" / "editor_layout_prefs.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_EQ(prefs["recentScenes"], json({"projects/Sample/Scenes/Main.json"}));
    // The project names the scene as it did: relative to its folder, first.
    const json file = json::parse(std::ifstream(project / "Sample.zorvproj"), nullptr, false);
    ASSERT_TRUE(file.is_object());
    EXPECT_EQ(file.value("lastOpenScene", ""), "Scenes/Main.json");
    EXPECT_EQ(file["recentScenes"], json({"Scenes/Main.json"}));

    // Another project's name stands in the same place: the committed editor
    // workspace is a run of the "Workspace" project.
    ReopenWorkspaceProject(ws);
    const fs::path other = ws.root / "other.png";
    const RunResult reopened = RunEditor(ws, program, {"--screenshot=" + other.string()});
    ASSERT_EQ(reopened.exitCode, 0) << reopened.out << reopened.err;
    EXPECT_TRUE(ContainsAny(ws.LogMessages(ws.EngineLog()), "[App] Reopening the last project '"));
    Image withProject, withWorkspace, baseline;
    ASSERT_TRUE(LoadImage(shot, withProject));
    ASSERT_TRUE(LoadImage(other, withWorkspace));
    ASSERT_TRUE(LoadImage(fs::path(ZORV_TEST_FIXTURES) / "editor" / "editor_workspace.png", baseline));
    for (const Image* image : {&withProject, &withWorkspace, &baseline}) {
        ASSERT_EQ(image->width, kWidth);
        ASSERT_EQ(image->height, kHeight);
    }
    EXPECT_LT(ProjectNameDifference(withWorkspace, baseline), 0.01);
    EXPECT_GT(ProjectNameDifference(withProject, baseline), 0.03) << "the open project's own name is drawn";
}

// In the editor the project comes back to the scene it was last saved with,
// while that scene is there; a missing one gives the start scene.
TEST(CliStartSceneDocument, TheEditorReopensTheProjectsLastSceneWhileItExists) {
    struct Case {
        const char* lastOpenScene;
        const char* opened;
        const char* lastAfterSave;
    };
    const Case cases[] = {
        {"Scenes/Other.json", "projects/Sample/Scenes/Other.json", "Scenes/Other.json"},
        {"Scenes/Gone.json", "projects/Sample/Scenes/Main.json", "Scenes/Main.json"},
        {"../Outside.json", "projects/Sample/Scenes/Main.json", "Scenes/Main.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastOpenScene);
        Workspace ws;
        const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
        const fs::path project = CopySample(ws);
        fs::copy_file(project / "Scenes" / "Main.json", project / "Scenes" / "Other.json");
        fs::copy_file(project / "Scenes" / "Main.json", ws.root / "projects" / "Outside.json");
        json file = json::parse(std::ifstream(project / "Sample.zorvproj"));
        file["lastOpenScene"] = c.lastOpenScene;
        std::ofstream(project / "Sample.zorvproj", std::ios::trunc) << file.dump(2);
        const RunResult r = RunEditor(ws, program, {"--project=projects/Sample/Sample.zorvproj", "--exec=wait 3;editor.save"});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        const std::vector<std::string> log = ws.LogMessages(ws.EngineLog());
        std::string missing;
        EXPECT_TRUE(ContainsInOrder(log,
                                    {std::string("[App] Scene '") + c.opened + "' loaded",
                                     std::string("[Editor] Scene loaded from ") + c.opened,
                                     std::string("[Editor] Scene saved to ") + c.opened, "[App] --exec: editor.save -> saved"},
                                    &missing))
            << missing;
        const json saved = json::parse(std::ifstream(project / "Sample.zorvproj"), nullptr, false);
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ(saved.value("lastOpenScene", ""), c.lastAfterSave);
    }
}

// A project opened while the editor runs (the launcher's and the File menu's
// way, here "editor.sample") gives its start scene as the document too.
TEST(CliStartSceneDocument, AProjectOpenedInTheRunningEditorGivesItsStartScene) {
    Workspace ws;
    const fs::path program = InstallWindowed(ws, ZORV_ENGINE_EXE);
    const fs::path scene = CopySample(ws) / "Scenes" / "Main.json";
    const RunResult r = RunEditor(
        ws, program, {"--exec=wait 2;editor.sample Sample;wait 2;editor.select Crate;editor.translate 0 2 0;editor.save"});
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    std::string missing;
    EXPECT_TRUE(ContainsInOrder(ws.LogMessages(ws.EngineLog()),
                                {"[App] --exec: editor.sample Sample -> opening Sample",
                                 "[Editor] Opening project: projects/Sample/Sample.zorvproj",
                                 "[Editor] Scene loaded from projects/Sample/Scenes/Main.json",
                                 "[Editor] Scene saved to projects/Sample/Scenes/Main.json", "[App] --exec: editor.save -> saved"},
                                &missing))
        << missing;
    EXPECT_DOUBLE_EQ(Height(scene, "Crate"), 2.5);
}

}  // namespace

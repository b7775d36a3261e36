// The editor shell driven frame by frame with scripted input: start-up and
// its files, the undo baseline, the unsaved-changes prompt, the outliner,
// picking in the viewport, deleting, play-in-editor and the console commands.

#include <gtest/gtest.h>

#include <chrono>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/ConsoleSystem.h"
#include "diagnostics/CrashReporter.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/viewport/CameraAndGizmo.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/shell/settings/EditorPreferences.h"
#include "editor/shell/settings/EditorSettings.h"
#include "editor/shell/registry/EditorToasts.h"
#include "editor/shell/scene/PlayInEditorState.h"
#include "editor/shell/scene/SceneEditing.h"
#include "project/ProjectManager.h"
#include "platform/InputCodes.h"
#include "tests/core/CapturedLog.h"
#include "tests/editor/EditorFramesFixture.h"
#include "tests/ui/GuiTestFixture.h"
#include "world/Components.h"
#include "world/SceneFile.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;
using platform::KeyCode;
namespace fs = std::filesystem;

TEST_F(EditorFrames, StartUpRefusesASecondInitializeAndKeepsItsFilesBetweenRuns) {
    test::CapturedLog log;
    EXPECT_FALSE(app->Initialize(&world, {}));
    EXPECT_TRUE(log.Has("EditorApp::Initialize called twice"));
    EXPECT_EQ(Console("stat.fps"), "stat fps ON");
    EXPECT_EQ(Console("stat.fps"), "stat fps OFF");
    EXPECT_EQ(Console("stat.none"), "stat none");
    EXPECT_EQ(Console("stat.game"), "stat game");
    EXPECT_EQ(Console("editor.mp"), "multiplayer: 0 running");
    EXPECT_EQ(Console("editor.mp bogus"), "unknown mode bogus");
    EXPECT_EQ(Console("editor.mp stop"), "stopped");
    EXPECT_EQ(Console("editor.panel Undo History"), "shown Undo History");
    EXPECT_EQ(Console("editor.panel Nope"), "no panel named 'Nope'");

    Step();
    ASSERT_TRUE(app->ShowPanel("Foliage", "Details"));
    EXPECT_FALSE(app->ShowPanel("No Such Panel", "Details"));
    app->Preferences().theme = "Light";
    app->Shutdown();
    EXPECT_TRUE(log.Has("EditorApp shut down"));
    EXPECT_EQ(Console("editor.play"), "Unknown command: editor.play") << "commands leave with the editor";
    const fs::path folder = root / "Quarnel";
    ASSERT_TRUE(fs::exists(folder / "editor_layout_prefs.json"));
    ASSERT_TRUE(fs::exists(folder / "editor_dock_layout.json"));

    log.Clear();
    StartEditor();
    Step();
    EXPECT_TRUE(log.Has("Editor preferences loaded from " + (folder / "editor_layout_prefs.json").string()));
    EXPECT_FALSE(log.Has("DockSpace: default layout created"));
    EXPECT_EQ(app->Preferences().theme, "Light");
    EXPECT_TRUE(app->Dock().HasPanel("Foliage"));
}

TEST_F(EditorFrames, LoadingAndSavingSetTheUndoBaselineToTheChangeCounter) {
    // Edits before the load leave history behind; the load must not count as a change.
    Console("editor.new");
    for (int i = 0; i < 3; ++i) ClickText("Create Entity");
    Step();
    ASSERT_TRUE(app->Documents().IsModified());
    EXPECT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    Step();
    EXPECT_FALSE(app->Documents().IsModified());
    EXPECT_EQ(app->Documents().Path(), scenePath);
    EXPECT_EQ(app->Context().Settings().prefs.recentScenes.front(), scenePath);

    EXPECT_EQ(Console("editor.select Crate"), "selected 1");
    EXPECT_EQ(Console("editor.translate 0 3 0"), "moved");
    Step();
    EXPECT_TRUE(app->Documents().IsModified());
    EXPECT_EQ(Console("editor.save"), "saved");
    Step();
    EXPECT_FALSE(app->Documents().IsModified());
    // The saved file holds the moved crate.
    core::World check;
    ASSERT_TRUE(core::LoadScene(check, scenePath));
    check.Each<NameComponent, Transform>([](EntityID, NameComponent& n, Transform& t) {
        if (std::string(n.name) == "Crate") EXPECT_FLOAT_EQ(t.position.y, 3.5f);
    });
    // Undoing back to the saved state still counts as a change.
    Chord(KeyCode::Z, true);
    EXPECT_FLOAT_EQ(world.GetComponent<Transform>(Find("Crate")).position.y, 0.5f);
    Step();
    EXPECT_TRUE(app->Documents().IsModified());
}

TEST_F(EditorFrames, TheUnsavedChangesPromptGuardsANewScene) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Console("editor.select Crate");
    Console("editor.translate 1 0 0");
    Step();
    ASSERT_TRUE(app->Documents().IsModified());

    Chord(KeyCode::N, true);
    EXPECT_EQ(app->Documents().Pending(), PendingSceneAction::NewScene);
    Step();  // the question takes its measured height before it is clicked
    ASSERT_TRUE(ClickText("Cancel"));
    EXPECT_EQ(app->Documents().Pending(), PendingSceneAction::None);
    EXPECT_TRUE(app->Documents().IsModified());
    EXPECT_TRUE(Find("Crate").IsValid());

    Chord(KeyCode::N, true);
    Step();  // the question takes its measured height before it is clicked
    ASSERT_TRUE(ClickText("Don't Save"));
    EXPECT_FALSE(app->Documents().IsModified());
    EXPECT_FALSE(Find("Crate").IsValid());
    EXPECT_EQ(world.GetEntityCount(), 1u);  // the default new scene
    EXPECT_TRUE(app->Documents().Path().empty());
    EXPECT_EQ(app->History().UndoCount(), 0u);
}

TEST_F(EditorFrames, ASaveAnswerThatCannotSaveKeepsTheScene) {
    Console("editor.new");
    ClickText("Create Entity");
    Step();
    ASSERT_TRUE(app->Documents().IsModified());
    Chord(KeyCode::N, true);
    dialogAnswer.clear();  // the save dialog is cancelled
    Step();  // the question takes its measured height before it is clicked
    ASSERT_TRUE(ClickText("Save"));
    EXPECT_EQ(app->StatusText(), "The scene was not saved, so nothing was discarded");
    EXPECT_EQ(app->Documents().Pending(), PendingSceneAction::None);
    EXPECT_TRUE(app->Documents().IsModified());
    EXPECT_EQ(world.GetEntityCount(), 2u);
}

TEST_F(EditorFrames, TheOutlinerCreatesAndTheViewportPicksAndDeleteUndoes) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    ASSERT_TRUE(ClickText("Create Entity"));
    const EntityID created = app->Selection().Primary();
    ASSERT_TRUE(world.IsAlive(created));
    EXPECT_EQ(app->History().GetUndoNames().front(), "Create Entity");
    Chord(KeyCode::Z, true);
    EXPECT_FALSE(world.IsAlive(created));

    // A click on the crate in the viewport selects it; one on the sky clears.
    app->Camera().position = {0.0f, 3.0f, -10.0f};
    const ViewportRect display = app->ViewportRectangle();
    glm::vec2 pixel;
    ASSERT_TRUE(ProjectToScreen({0, 0.5f, 0}, app->Camera().ViewProjection(display.width / display.height), display, pixel));
    ASSERT_TRUE(app->ViewportRectangle().Contains(pixel.x, pixel.y));
    ClickAt(pixel);
    const EntityID crate = Find("Crate");
    EXPECT_EQ(app->Selection().Primary(), crate);
    // Below the viewport's toolbar band, whose clicks are its buttons'.
    ClickAt({app->ViewportRectangle().x + 20.0f, app->ViewportRectangle().y + 40.0f});
    EXPECT_TRUE(app->Selection().Empty());

    Console("editor.select Crate");
    Chord(KeyCode::Delete, false);
    EXPECT_FALSE(Find("Crate").IsValid());
    Chord(KeyCode::Z, true);
    EXPECT_TRUE(Find("Crate").IsValid());
    Chord(KeyCode::Y, true);
    EXPECT_FALSE(Find("Crate").IsValid());
}

// Each switch draws its own line in the viewport; the presets set all four at once.
TEST_F(EditorFrames, StatOverlaysDrawTheLinesTheirSwitchesAsk) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    struct Case {
        const char* lines;
        bool fps, unit, scene, ecs;
    };
    const Case cases[] = {
        {"stat.none", false, false, false, false},
        {"stat.fps", true, false, false, false},
        {"stat.scenerendering", true, false, true, false},
        {"stat.ecs", true, false, true, true},
        {"stat.game", true, true, false, false},
        {"stat.fps;stat.unit;stat.ecs", false, false, false, true},
        {"stat.none", false, false, false, false},
    };
    const auto drawn = [this](std::string_view prefix, std::string_view also = {}) {
        for (const ui::TextCmd* t : Texts()) {
            const std::string_view text(t->text);
            if (text.starts_with(prefix) && text.find(also) != std::string_view::npos) return true;
        }
        return false;
    };
    // The engine hands over the renderer's counts and the frame's times.
    app->SetFrameStatistics(12, 3456, 1.5f, 2.25f, 7.25f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        for (size_t start = 0; start <= std::string_view(c.lines).size();) {
            const std::string_view all(c.lines);
            const size_t end = std::min(all.find(';', start), all.size());
            (void)Console(std::string(all.substr(start, end - start)));
            start = end + 1;
        }
        Step();
        EXPECT_EQ(drawn("FPS  ", " ms"), c.fps);
        EXPECT_EQ(drawn("Frame ", "  Game  1.50  Draw  2.25  GPU  7.25"), c.unit);
        EXPECT_EQ(drawn("Draws    12   Tris    3456"), c.scene);
        EXPECT_EQ(drawn("Entities ", "   Archetypes "), c.ecs);
    }
}

TEST_F(EditorFrames, PlayInEditorReturnsToTheEditedSceneAndIsNoEdit) {
    test::CapturedLog log;
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    EXPECT_FALSE(app->Play().AllowsSimulation()) << "editing does not simulate";
    Chord(KeyCode::F5, false);
    ASSERT_TRUE(app->Play().IsPlaying());
    EXPECT_TRUE(app->Play().AllowsSimulation());
    Chord(KeyCode::F6, false);  // pause
    EXPECT_FALSE(app->Play().AllowsSimulation());
    Chord(KeyCode::F6, false);
    EXPECT_TRUE(app->Play().AllowsSimulation());
    EXPECT_FALSE(app->Documents().SaveSceneTo(world, scenePath));  // refused while playing
    world.GetComponent<Transform>(Find("Crate")).position.x = 40.0f;
    Console("editor.select Crate");
    Console("editor.translate 1 0 0");  // an edit while playing is not the scene's
    EXPECT_EQ(app->History().UndoCount(), 0u);
    EXPECT_EQ(Console("editor.undo"), "undone Transform Entity");
    Chord(KeyCode::F5, false, true);
    EXPECT_FALSE(app->Play().IsPlaying());
    EXPECT_TRUE(log.Has("Play mode snapshot restored"));
    EXPECT_FALSE(app->Play().AllowsSimulation());
    EXPECT_FLOAT_EQ(world.GetComponent<Transform>(Find("Crate")).position.x, 0.0f);
    Step();
    EXPECT_FALSE(app->Documents().IsModified());
    EXPECT_EQ(app->StatusText(), "Stopped");
    EXPECT_EQ(Console("editor.undo"), "nothing to undo");
    EXPECT_EQ(Console("editor.stop"), "stopped");
}

// Step Frame from the toolbar or the Play menu is one step of a paused session:
// taken once by the frame that runs it, refused while the session runs.
TEST_F(EditorFrames, StepFrameFromTheToolbarAndThePlayMenuIsTakenOncePerClick) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    Chord(KeyCode::F5, false);
    ASSERT_TRUE(app->Play().IsPlaying());
    // The toolbar's step button, found where the last frame drew it.
    const auto clickStep = [&] {
        Step();
        for (const ToolbarItem& item : app->Toolbar().Items()) {
            if (item.id != "##tb_step") continue;
            ClickAt({item.rect.x + item.rect.w * 0.5f, item.rect.y + item.rect.h * 0.5f});
            return true;
        }
        return false;
    };
    ASSERT_TRUE(clickStep());  // disabled while running
    EXPECT_FALSE(app->TakeStepRequest());
    Chord(KeyCode::F6, false);
    ASSERT_TRUE(app->Play().IsPaused());
    EXPECT_FALSE(app->Play().AllowsSimulation());
    EXPECT_FALSE(app->TakeStepRequest());
    ASSERT_TRUE(clickStep());
    EXPECT_FALSE(app->Play().AllowsSimulation()) << "a step does not unpause";
    EXPECT_TRUE(app->TakeStepRequest());
    EXPECT_FALSE(app->TakeStepRequest());
    ASSERT_TRUE(ClickText("Play"));
    ASSERT_TRUE(ClickText("Step Frame"));
    EXPECT_TRUE(app->TakeStepRequest());
    // Resuming drops a step that was not taken.
    app->Play().session.StepFrame();
    Chord(KeyCode::F6, false);
    EXPECT_TRUE(app->Play().AllowsSimulation());
    EXPECT_FALSE(app->TakeStepRequest());
    Chord(KeyCode::F5, false, true);
}

// A toast lasts its seconds on the clock, however many frames draw it: quick
// frames age it by no more than the time they took, and it goes once that has passed.
TEST_F(EditorFrames, ToastsKeepTheNewestFiveAndAgeByTheClock) {
    for (int i = 0; i < 6; ++i) app->Context().Toasts().PushToast("toast " + std::to_string(i), i % 4, 1.0f);
    ASSERT_EQ(app->Toasts().size(), 5u);
    EXPECT_EQ(app->Toasts().front().text, "toast 1");
    // The frames after this one age it by the clock's time since this one's count.
    const auto start = std::chrono::steady_clock::now();
    Step();
    const float left = app->Toasts().back().secondsLeft;
    for (int i = 0; i < 10; ++i) Step();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_FALSE(app->Toasts().empty());
    EXPECT_GE(app->Toasts().back().secondsLeft, left - took - 1e-4) << "aged by the clock, not by 1/60 s a frame";
    EXPECT_LT(app->Toasts().back().secondsLeft, left);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!app->Toasts().empty() && std::chrono::steady_clock::now() < deadline) Step();
    EXPECT_TRUE(app->Toasts().empty());
}

// What a panel reaches through its context is the editor's own state, not a copy:
// each service changed one way is what the editor draws, lists and replies the other.
TEST_F(EditorFrames, TheContextHandsOutTheServicesTheEditorRunsOn) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    EditorContext& context = app->Context();
    context.Toasts().PushToast("Baked 4 probes", 1, 4.0f);
    context.Toasts().SetStatusMessage("Lighting built");
    Step();
    EXPECT_EQ(Console("editor.drawn Baked 4 probes"), "Baked 4 probes");
    EXPECT_EQ(Console("editor.drawn Lighting built"), "Lighting built");
    EXPECT_EQ(app->StatusText(), "Lighting built");

    context.Editing().selection.Select(Find("Crate"));
    EXPECT_EQ(Console("editor.selection"), "Crate*");

    context.View().gizmoSettings.mode = 2;
    context.View().camera.fovDegrees = 75.0f;
    context.Settings().prefs.showGrid = false;
    const std::string state = Console("editor.viewport state");
    EXPECT_EQ(state.rfind("gizmo scale, ", 0), 0u) << state;
    EXPECT_NE(state.find("grid off"), std::string::npos) << state;
    EXPECT_NE(state.find("fov 75"), std::string::npos) << state;

    context.AssetEditors().requestedWindow = static_cast<uint8_t>(EditorUiMode::Preferences);
    Step();
    EXPECT_EQ(context.AssetEditors().uiMode, static_cast<uint8_t>(EditorUiMode::Preferences));
    context.AssetEditors().uiMode = static_cast<uint8_t>(EditorUiMode::Level);
    Step();

    ASSERT_EQ(Console("editor.play"), "playing");
    EXPECT_TRUE(context.Play().IsPlaying());
    EXPECT_EQ(&context.Edits(), &context.Play().history) << "edits while playing are the session's";
    EXPECT_EQ(Console("editor.eject"), "ejected");
    EXPECT_TRUE(context.Play().IsEjected());
    EXPECT_EQ(Console("editor.stop"), "stopped");
    EXPECT_FALSE(context.Play().IsPlaying());
    EXPECT_EQ(&context.Edits(), &context.Editing().history);
}

TEST_F(EditorFrames, CameraBookmarksFollowTheCtrlDigitChords) {
    app->Camera().position = {7, 8, 9};
    Chord(KeyCode::Num3, true, true);
    EXPECT_EQ(app->Toasts().back().text, "Camera bookmark 3 stored");
    app->Camera().position = {0, 0, 0};
    const size_t toasts = app->Toasts().size();
    Chord(KeyCode::Num4, true);  // empty slot: nothing
    EXPECT_EQ(app->Toasts().size(), toasts);
    Chord(KeyCode::Num3, true);
    EXPECT_EQ(app->Camera().position, glm::vec3(7, 8, 9));
    EXPECT_TRUE(fs::exists(root / "Quarnel" / "camera_bookmarks.json"));
}

TEST_F(EditorFrames, TheCommandPaletteListsMatchesAndRunsThem) {
    Chord(KeyCode::P, true, true);
    Step();  // the palette opens and its field takes the keyboard
    next.text = "stat.f";
    Step();
    bool listed = false;
    for (const ui::TextCmd* t : Texts()) listed |= t->text == "stat.fps";
    EXPECT_TRUE(listed);
    ASSERT_TRUE(ClickText("stat.fps"));
    EXPECT_EQ(app->StatusText(), "Ran: stat.fps");
    EXPECT_EQ(Console("stat.fps"), "stat fps OFF") << "the click ran the toggle once";

    // Enter runs the typed line as it stands.
    Chord(KeyCode::P, true, true);
    Step();
    next.text = "stat.none";
    Step();
    Chord(KeyCode::Enter, false);
    EXPECT_EQ(app->StatusText(), "Ran: stat.none");
}

TEST_F(EditorFrames, TheNewestCrashIsNoticedOnceAndDismissed) {
    const std::string previous = core::CrashReporter::GetCrashDirectory();
    fs::create_directories(root / "crashes");
    core::CrashReporter::SetCrashDirectory((root / "crashes").string());
    std::ofstream(root / "crashes" / "crash_2026-01-01_10-00-00.dmp") << "x";
    std::ofstream(root / "crashes" / "crash_2026-01-02_09-00-00.dmp") << "x";
    app->NoticeLastCrash();
    EXPECT_EQ(app->CrashNotice(), "crash_2026-01-02_09-00-00");
    Step();
    Step();  // the popup opens in the frame after its request
    bool shown = false;
    for (const ui::TextCmd* t : Texts()) shown |= t->text == "The last session ended in a crash.";
    EXPECT_TRUE(shown);
    ASSERT_TRUE(ClickText("Dismiss"));
    EXPECT_TRUE(app->CrashNotice().empty());

    // The next start has seen this report already.
    StartEditor();
    app->NoticeLastCrash();
    EXPECT_TRUE(app->CrashNotice().empty());
    core::CrashReporter::SetCrashDirectory(previous);
}

// The notice names the report's files that are there, and no other.
TEST_F(EditorFrames, TheCrashNoticeNamesOnlyTheFilesThatExist) {
    const std::string previous = core::CrashReporter::GetCrashDirectory();
    struct Case {
        std::vector<const char*> extensions;
        const char* shown;
    };
    const std::vector<Case> cases = {
        {{".json"}, "crash_2026-03-01_08-00-00.json"},
        {{".dmp", ".log"}, "crash_2026-03-01_08-00-00.dmp / .log"},
        {{".dmp", ".json", ".log"}, "crash_2026-03-01_08-00-00.dmp / .json / .log"},
        {{".dmp"}, "crash_2026-03-01_08-00-00.dmp"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].shown);
        const fs::path folder = root / ("crashes" + std::to_string(i));
        fs::create_directories(folder);
        core::CrashReporter::SetCrashDirectory(folder.string());
        for (const char* extension : cases[i].extensions)
            std::ofstream(folder / (std::string("crash_2026-03-01_08-00-00") + extension)) << "{}";
        StartEditor();
        app->NoticeLastCrash();
        Step();
        Step();
        int named = 0;
        for (const ui::TextCmd* t : Texts()) {
            if (t->text.find("crash_2026-03-01_08-00-00") == std::string::npos) continue;
            EXPECT_EQ(t->text, cases[i].shown);
            ++named;
        }
        EXPECT_EQ(named, 1);
    }
    core::CrashReporter::SetCrashDirectory(previous);
}

TEST_F(EditorFrames, SwitchingProjectsLoadsTheStartSceneAndAsksFirstWhenUnsaved) {
    fs::create_directories(root / "Other" / "Scenes");
    fs::copy_file(scenePath, root / "Other" / "Scenes" / "Start.json");
    const std::string project = (root / "Other" / "Other.zorvproj").string();
    std::ofstream(project) << R"({"name": "Other", "settings": {"startupScene": "Scenes/Start.json"}})";

    Console("editor.new");
    ClickText("Create Entity");
    Step();
    ASSERT_TRUE(app->Documents().IsModified());
    app->Documents().RequestOpenProject(world, project);
    EXPECT_EQ(app->Documents().Pending(), PendingSceneAction::OpenProject);
    Step();
    Step();  // the question takes its measured height before it is clicked
    ASSERT_TRUE(ClickText("Don't Save"));
    EXPECT_EQ(app->StatusText(), "Opened project: " + project);
    EXPECT_TRUE(Find("Crate").IsValid());
    Step();
    EXPECT_FALSE(app->Documents().IsModified());
    EXPECT_EQ(app->History().UndoCount(), 0u);

    // The application's opener takes over when installed; its refusal changes nothing.
    app->Documents().SetProjectOpenCallback([](const std::string&) { return false; });
    EXPECT_FALSE(app->Documents().SwitchProject(world, "elsewhere.zorvproj"));
    EXPECT_EQ(app->StatusText(), "Could not open project: elsewhere.zorvproj");
    ProjectManager::Get().Close();
}

TEST_F(EditorFrames, PlayInNewWindowSaysLaunchedOnlyWhenTheProcessStarted) {
    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    EXPECT_TRUE(app->PlayInNewWindow(world));
    EXPECT_EQ(app->StatusText(), "Launched standalone player");
    EXPECT_TRUE(fs::exists(root / "Saved" / "play_in_window.json"));

    executable = (root / "no_such_program").string();
    StartEditor();
    EXPECT_FALSE(app->PlayInNewWindow(world));
    EXPECT_NE(app->StatusText(), "Launched standalone player");
    EXPECT_EQ(app->Toasts().back().text, "Could not start the standalone player");
}

TEST_F(EditorFrames, ClosingTheWindowWithUnsavedChangesAsksOnce) {
    EXPECT_TRUE(app->QuitCheck());
    ClickText("Create Entity");
    Step();
    ASSERT_TRUE(app->Documents().IsModified());
    EXPECT_FALSE(app->QuitCheck());
    EXPECT_EQ(app->Documents().Pending(), PendingSceneAction::CloseEditor);
    EXPECT_FALSE(app->QuitCheck());  // a second close while it asks opens nothing new
    Step();
    Step();  // the question takes its measured height before it is clicked
    ASSERT_TRUE(ClickText("Don't Save"));
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(app->Documents().IsModified());
}

}  // namespace
}  // namespace zorv::editor

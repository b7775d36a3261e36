#pragma once
// The editor shell driven frame by frame with scripted input, over a small
// scene of a ground and a crate, with its files under a temporary folder.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "core/ConsoleSystem.h"
#include "editor/shell/asseteditors/AssetEditorKind.h"
#include "editor/shell/app/EditorApp.h"
#include "editor/EditorSubsystems.h"
#include "platform/InputCodes.h"
#include "tests/ui/GuiTestFixture.h"
#include "world/Components.h"
#include "world/World.h"
#include "tests/editor/FakeEngineServices.h"

namespace zorv::editor::frames {

namespace fs = std::filesystem;
using platform::KeyCode;

inline std::string Console(const std::string& line) { return core::ConsoleSystem::Instance().Execute(line); }

constexpr const char* kScene = R"({"version": 2, "entities": [
  {"id": 0, "Name": "Ground", "Transform": {"position": [0, 0, 0], "rotation": [1, 0, 0, 0], "scale": [20, 1, 20]}},
  {"id": 1, "Name": "Crate", "Transform": {"position": [0, 0.5, 0], "rotation": [1, 0, 0, 0], "scale": [2, 2, 2]},
   "MeshComponent": {"meshID": 0, "materialID": 0, "visible": true, "useLightmap": true}}]})";

class EditorFrames : public ui::test::GuiFrames {
protected:
    // The temporary folder is the one the editor works in, as the program
    // works in its own: the files console commands name lie in it. Made
    // before a test's own members, so a fixture that moves to another folder
    // of its own works there instead.
    EditorFrames()
        : root(fs::temp_directory_path() / ("zorv_editor_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name())),
          previousFolder(fs::current_path()) {
        fs::create_directories(root);
        fs::current_path(root);
    }
    ~EditorFrames() override {
        std::error_code ec;
        fs::current_path(previousFolder, ec);
        fs::remove_all(root, ec);
    }
    void SetUp() override {
        GuiFrames::SetUp();
        width = 1280.0f;
        height = 720.0f;
        ::setenv("ZORV_USER_DATA_ROOT", root.c_str(), 1);
        // Deleted assets go to the Recycle Bin: this test's own.
        if (const char* data = std::getenv("XDG_DATA_HOME")) previousDataHome = data;
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        scenePath = (root / "level.json").string();
        std::ofstream(scenePath) << kScene;
        StartEditor();
    }
    void TearDown() override {
        app.reset();
        ::unsetenv("ZORV_USER_DATA_ROOT");
        if (previousDataHome) ::setenv("XDG_DATA_HOME", previousDataHome->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }
    void StartEditor() {
        app = std::make_unique<EditorApp>();
        EditorHost host;
        host.fileDialog = [this](const FileDialogRequest& request) -> std::optional<std::string> {
            // The scene's dialogs and the shell's folder pickers answer from the test's fields;
            // the rest as the program's would, unless the test gives its own.
            static const std::set<std::string> kShellTitles = {"Save Scene", "Save Scene As", "Open File", "Move to Folder",
                                                               "Select Output Directory", "Select Project Location"};
            if (kShellTitles.contains(request.title)) {
                dialogTitles.push_back(request.title);
                return request.pickFolder ? folderAnswer : request.save ? dialogAnswer : openAnswer;
            }
            if (assetDialog) return assetDialog(request);
            return DesktopFileDialog(request);
        };
        host.pluginPath = (root / "libZorvEditorPlugin.so").string();
        host.fillNewScene = [](core::World& w) {
            const EntityID e = w.CreateEntity();
            w.AddComponent(e, Transform{});
        };
        host.requestExit = [this] { ++exits; };
        host.savedDirectory = (root / "Saved").string();
        host.scriptValuesPath = [this] { return scriptValuesPath; };
        host.executablePath = executable;
        host.engine = engineServices;
        if (vfxSource) host.engine.effects = std::make_shared<zorv::test::FakeEffects>(vfxSource);
        host.registerTools = [this](EditorRegistry& registry) {
            if (firstTools) firstTools(registry);
            RegisterEditorSubsystems(registry);
            if (extraTools) extraTools(registry);
        };
        ASSERT_TRUE(app->Initialize(&world, std::move(host)));
    }
    void Step() {
        Frame([&] { app->UpdateAndDraw(world, gui); });
    }
    void Chord(KeyCode key, bool ctrl, bool shift = false) {
        next.ctrl = ctrl;
        next.shift = shift;
        next.keyPressed[static_cast<int>(key)] = 1;
        next.keyDown[static_cast<int>(key)] = 1;
        Step();
        next.ctrl = next.shift = 0;
        next.keyDown[static_cast<int>(key)] = 0;
    }
    // Hover, press and release on the drawn text `label` (a button's caption);
    // the last one drawn, which is the topmost (a modal's over the toolbar's).
    bool ClickText(const std::string& label) {
        return ClickLastText(label, [this] { Step(); });
    }
    // An asset editor's header line: "<title>   <path><mark>", or, where the path
    // is too long for the room beside the header's buttons, the title, "..." for
    // the middle it gave up, and the path's end with the mark.
    const ui::TextCmd* FindHeader(std::string_view title, std::string_view path, std::string_view mark = "") const {
        const std::string head = std::string(title) + "   ";
        const std::string whole = head + std::string(path) + std::string(mark);
        const size_t endSize = mark.size() + 1;
        for (const ui::TextCmd* t : Texts()) {
            const std::string& s = t->text;
            if (s == whole) return t;
            const size_t dots = s.find("...", head.size());
            if (s.compare(0, head.size(), head) != 0 || dots == std::string::npos) continue;
            const std::string end = s.substr(dots + 3);
            if (end.size() >= endSize && whole.size() > end.size() &&
                whole.compare(whole.size() - end.size(), end.size(), end) == 0)
                return t;
        }
        return nullptr;
    }
    // A click on the first text drawn reading `text`, without a frame before it.
    bool ClickFirstText(std::string_view text) {
        const ui::TextCmd* t = FindText(text);
        if (!t) return false;
        ClickAt({t->position.x + 3.0f, t->position.y + t->size * 0.5f});
        return true;
    }
    // A press at `from`, a frame with the mouse moved by `by` while held, and the release.
    void Drag(glm::vec2 from, glm::vec2 by) {
        MoveMouse(from.x, from.y);
        Step();
        Press();
        Step();
        MoveMouse(from.x + by.x, from.y + by.y);
        next.mouseDeltaX = by.x;
        next.mouseDeltaY = by.y;
        Step();
        next.mouseDeltaX = next.mouseDeltaY = 0.0f;
        Release();
        Step();
    }
    void ClickAt(glm::vec2 p) {
        MoveMouse(p.x, p.y);
        Step();
        Press();
        Step();
        Release();
        Step();
    }
    // The asset editor registered for `kind`, as the editor's open finds it.
    template <class T>
    T& AssetEditor(AssetEditorKind kind) {
        T* editor = app->Registry().FindAssetEditorAs<T>(static_cast<uint8_t>(kind));
        EXPECT_NE(editor, nullptr);
        return *editor;
    }
    EntityID Find(const char* name) {
        EntityID found;
        world.Each<NameComponent>([&](EntityID e, NameComponent& n) {
            if (std::string(n.name) == name) found = e;
        });
        return found;
    }

    fs::path root;
    fs::path previousFolder;
    std::optional<std::string> previousDataHome;
    std::string scenePath;
    std::string dialogAnswer;
    std::string openAnswer;
    std::string folderAnswer;
    std::vector<std::string> dialogTitles;
    std::string executable = "/bin/true";
    // What the program names as the script values file; empty: none.
    std::string scriptValuesPath;
    int exits = 0;
    // The effects manager a dropped effect file loads into; empty: none, as headless.
    std::function<rhi::VFXManager*()> vfxSource;
    // What the running engine offers the windows; empty: nothing, as headless.
    EditorEngineServices engineServices;
    // The host's dialogs for the asset editors; empty: the desktop's.
    FileDialog assetDialog;
    // Tools a test adds after the editor's own, as a subsystem outside the shell would.
    std::function<void(EditorRegistry&)> extraTools;
    // Tools a test registers before the editor's own, taking the place of the editor's window of that name.
    std::function<void(EditorRegistry&)> firstTools;
    core::World world;
    std::unique_ptr<EditorApp> app;
};

}  // namespace zorv::editor::frames

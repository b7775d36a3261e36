// A window that shows as a full-window page says so in its registration: its
// UI mode and whether the level stays drawn behind it. The shell draws such a
// page without naming it, as it does for Project Settings and Build Settings.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "editor/shell/app/EditorApp.h"
#include "editor/shell/asseteditors/AssetEditorHost.h"
#include "editor/shell/registry/EditorContext.h"
#include "editor/shell/registry/EditorWindow.h"
#include "tests/editor/EditorFramesFixture.h"
#include "ui/Gui.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

constexpr uint8_t kPageMode = 200;  // no screen of the editor's own has it

// A newcomer's page: opened by its console command, closed by its button.
class NewcomerPage final : public EditorWindow {
public:
    explicit NewcomerPage(bool overWorkspace) : m_overWorkspace(overWorkspace) {}
    uint8_t UiMode() const override { return kPageMode; }
    bool DrawsOverWorkspace() const override { return m_overWorkspace; }
    std::vector<EditorConsoleCommand> ConsoleCommands() override {
        return {{"test.page", "Shows the newcomer page", [this](EditorContext& context, const std::vector<std::string>&) {
                     context.AssetEditors().uiMode = kPageMode;
                     m_open = true;
                     return std::string("shown");
                 }}};
    }
    void Draw(EditorContext& context, ui::Gui& gui) override {
        if (!m_open) return;
        gui.Begin("Newcomer Page", ui::Rect{200.0f, 200.0f, 300.0f, 120.0f});
        gui.Text("Newcomer page body");
        if (gui.Button("Close Page")) {
            m_open = false;
            context.AssetEditors().uiMode = 0;
        }
        gui.End();
    }

private:
    bool m_overWorkspace;
    bool m_open = false;
};

class WindowPages : public EditorFrames, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        extraTools = [](EditorRegistry& registry) { registry.AddWindow(std::make_unique<NewcomerPage>(GetParam())); };
        EditorFrames::SetUp();
    }
};

TEST_P(WindowPages, APageIsDrawnOverTheWorkspaceOrInItsPlaceAsItsRegistrationSays) {
    const bool overWorkspace = GetParam();
    Step();
    ASSERT_NE(FindText("World Outliner"), nullptr) << "the level's workspace is drawn first";
    ASSERT_EQ(Console("test.page"), "shown");
    Step();
    EXPECT_EQ(app->UiMode(), kPageMode);
    EXPECT_NE(FindText("Newcomer page body"), nullptr);
    EXPECT_EQ(FindText("World Outliner") != nullptr, overWorkspace);
    // The page stays until its own button closes it, then the workspace is back.
    Step();
    EXPECT_EQ(app->UiMode(), kPageMode);
    ASSERT_TRUE(ClickText("Close Page"));
    Step();
    EXPECT_EQ(app->UiMode(), 0);
    EXPECT_EQ(FindText("Newcomer page body"), nullptr);
    EXPECT_NE(FindText("World Outliner"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(OverOrInPlace, WindowPages, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "OverTheWorkspace" : "InItsPlace"; });

}  // namespace
}  // namespace zorv::editor

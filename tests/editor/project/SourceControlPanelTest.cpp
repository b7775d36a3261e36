// The Source Control window drawn frame by frame over a service whose git is
// a stand-in: its four views, the rows and their staging, the commit button's
// rules and tooltip, the message emptied at once, and the controls disabled
// while a job runs (the stand-in holds its status answer behind a gate file).

#include "editor/project/SourceControlPanel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "project/ProjectManager.h"
#include "editor/shell/app/EditorApp.h"
#include "tests/ui/GuiTestFixture.h"
#include "tests/core/TempFolder.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;

using test::ReadTextFile;
using test::WriteTextFile;

class SourceControlWindow : public ui::test::GuiFrames {
protected:
    void SetUp() override {
        GuiFrames::SetUp();
        std::string pattern = (fs::temp_directory_path() / "zorv_scm_panel_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // Opening a project saves the recent-projects list: it goes to the test's folder.
        if (const char* old = std::getenv("ZORV_USER_DATA_ROOT")) m_oldUserData = old;
        ::setenv("ZORV_USER_DATA_ROOT", (root / "user").c_str(), 1);
        ProjectManager::Get().Close();  // no project: git works in the working directory
        fake = root / "git";
        gate = root / "gate";
        WriteTextFile(root / "status.txt", "## main\n");
        WriteTextFile(fake, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + (root / "calls.log").string() + "'\n" +
                            "case \" $* \" in\n"
                            "  *\" --version \"*) while [ -e '" + gate.string() + "' ]; do sleep 0.01; done; echo git version 2 ;;\n"
                            "  *\" rev-parse --show-toplevel \"*) [ -e '" + (root / "norepo").string() +
                            "' ] && { echo 'fatal: not a git repository'; exit 128; }; [ -e '" + (root / "foreign").string() +
                            "' ] && { echo \"fatal: detected dubious ownership in repository at '/srv/x'\"; exit 128; }; echo /top ;;\n"
                            "  *\" status \"*) while [ -e '" + gate.string() + ".status' ]; do sleep 0.01; done; cat '" +
                            (root / "status.txt").string() + "' ;;\n"
                            "  *\" rev-parse HEAD \"*|*\" --verify HEAD \"*) echo 0123456789abcdef0123456789abcdef01234567 ;;\n"
                            "esac\nexit 0\n");
        fs::permissions(fake, fs::perms::owner_all);
    }
    void TearDown() override {
        panel.reset();
        service.reset();
        ProjectManager::Get().Close();
        for (const std::string& path : std::vector<std::string>(ProjectManager::Get().GetRecentProjects())) {
            if (path.starts_with(root.string())) ProjectManager::Get().RemoveRecentProject(path);
        }
        if (m_oldUserData) ::setenv("ZORV_USER_DATA_ROOT", m_oldUserData->c_str(), 1);
        else ::unsetenv("ZORV_USER_DATA_ROOT");
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Open(const std::string& program) {
        service = std::make_unique<SourceControl>(SourceControlOptions{program});
        panel = std::make_unique<SourceControlPanel>(*service);
    }
    void Draw() {
        Frame([&] {
            const ui::Rect rect{0.0f, 0.0f, width, height};
            gui.Begin("Source Control", rect);
            panel->Draw(editor.Context(), gui, rect);
            gui.End();
        });
    }
    // Frames until the service has published everything queued (bounded).
    void Settle() {
        Draw();  // a frame in which the window queues what it wants
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (service->IsBusy() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        Draw();
        Draw();
    }
    bool Shows(const std::string& text) const { return FindText(text) != nullptr; }
    std::string Calls() const { return ReadTextFile(root / "calls.log"); }
    void ClickText(const std::string& text) {
        const ui::TextCmd* t = FindText(text);
        ASSERT_TRUE(t) << text;
        ClickOn(*t, [this] { Draw(); });
    }

    fs::path root, fake, gate;
    EditorApp editor;
    std::unique_ptr<SourceControl> service;
    std::unique_ptr<SourceControlPanel> panel;

private:
    std::optional<std::string> m_oldUserData;
};

TEST_F(SourceControlWindow, ViewsBeforePublishingWithoutGitAndOutsideARepository) {
    // Nothing published while the version check is held.
    WriteTextFile(gate, "");
    Open(fake.string());
    Draw();
    EXPECT_TRUE(Shows("Reading the repository..."));
    fs::remove(gate);
    Settle();
    EXPECT_TRUE(Shows("Branch: main   HEAD: 0123456")) << "no changes: no mark";
    EXPECT_TRUE(Shows("No changes."));
    EXPECT_TRUE(Shows("Repository: /top"));
    EXPECT_TRUE(Shows("No commits on this branch yet."));

    WriteTextFile(root / "norepo", "");
    ClickText("Refresh");
    Settle();
    EXPECT_TRUE(Shows("This project is not in a git repository."));
    EXPECT_TRUE(Shows("the working directory"));
    EXPECT_EQ(service->GetSnapshot().lastError, "fatal: not a git repository");
    // Another user's repository reads as none too, with git's refusal said plainly.
    fs::remove(root / "norepo");
    WriteTextFile(root / "foreign", "");
    // No Refresh button in this view: the window's console command refreshes and reports it.
    const std::string reply = panel->ConsoleCommands().front().run(editor.Context(), {"status"});
    EXPECT_TRUE(reply.starts_with("This project is not in a git repository. | the working directory | git refuses the repository at '/srv/x'"))
        << reply;
    Settle();
    const ui::TextCmd* refusal = nullptr;
    for (const ui::TextCmd* t : Texts()) {
        if (IsForeignRepositoryRefusal(t->text)) refusal = t;
    }
    ASSERT_NE(refusal, nullptr);
    EXPECT_NE(refusal->text.find("at '/srv/x'"), std::string::npos) << refusal->text;
    EXPECT_TRUE(Shows("This project is not in a git repository."));
    ClickText("Initialize Repository");
    Settle();
    EXPECT_NE(Calls().find("init -q"), std::string::npos) << Calls();
    EXPECT_TRUE(Shows("Initialized a git repository in ."));

    Open((root / "absent-git").string());
    Settle();
    EXPECT_TRUE(Shows("Source Control: git was not found."));
    EXPECT_TRUE(Shows(SourceControl::kStartFailure));
    ClickText("Retry");
    Settle();
    EXPECT_EQ(service->GetGeneration(), 2u) << "Retry detects again";
}

TEST_F(SourceControlWindow, AnotherProjectIsHandedOverAtOnce) {
    for (const char* name : {"First", "Second"}) {
        WriteTextFile(root / name / (std::string(name) + ".zorvproj"), std::string(R"({"name": ")") + name + R"(", "settings": {}})");
    }
    ASSERT_TRUE(ProjectManager::Get().OpenProject((root / "First" / "First.zorvproj").string()));
    Open(fake.string());
    Settle();
    const std::string first = ProjectManager::Get().GetProject().rootDir;
    EXPECT_NE(Calls().find("-C " + first + " status"), std::string::npos) << Calls();
    const std::uint64_t before = service->GetGeneration();

    // The switch is queued in the next frame, held at its version check; until it is published the old state shows.
    WriteTextFile(gate, "");
    ASSERT_TRUE(ProjectManager::Get().OpenProject((root / "Second" / "Second.zorvproj").string()));
    Draw();
    EXPECT_TRUE(service->IsBusy());
    EXPECT_EQ(service->GetGeneration(), before);
    EXPECT_TRUE(Shows("Repository: /top"));
    EXPECT_TRUE(Shows("working..."));
    fs::remove(gate);
    Settle();
    const std::string second = ProjectManager::Get().GetProject().rootDir;
    EXPECT_NE(second, first);
    EXPECT_NE(Calls().find("-C " + second + " status"), std::string::npos) << Calls();
    ProjectManager::Get().Close();
}

TEST_F(SourceControlWindow, RowsStagingAndTheCommitButton) {
    WriteTextFile(root / "status.txt", "## main...origin/main\n?? new file.txt\n M edited.txt\n");
    Open(fake.string());
    Settle();
    EXPECT_TRUE(Shows("Branch: main   HEAD: 0123456   *"));
    EXPECT_TRUE(Shows("Changes (2)"));
    EXPECT_TRUE(Shows("[??] new file.txt"));
    EXPECT_TRUE(Shows("[ M] edited.txt"));

    // Nothing staged: the button is off and says why, whatever the message.
    MoveMouse(FindText("Commit Staged")->position.x + 3.0f, FindText("Commit Staged")->position.y + 4.0f);
    Draw();
    Draw();
    EXPECT_TRUE(Shows("Stage some changes first"));

    // Ticking an untracked row stages it.
    ClickText("[??] new file.txt");
    Settle();
    EXPECT_NE(Calls().find("add -A -- :(top,literal)new file.txt"), std::string::npos) << Calls();
    EXPECT_TRUE(Shows("Staged new file.txt"));

    // A staged rename is one row; unticking it unstages both paths.
    WriteTextFile(root / "status.txt", "## main\nR  old.txt -> new.txt\n");
    ClickText("Refresh");
    Settle();
    ASSERT_TRUE(Shows("[R ] old.txt -> new.txt"));
    MoveMouse(FindText("Commit Staged")->position.x + 3.0f, FindText("Commit Staged")->position.y + 4.0f);
    Draw();
    Draw();
    EXPECT_TRUE(Shows("Write a commit message"));
    ClickText("[R ] old.txt -> new.txt");
    Settle();
    EXPECT_NE(Calls().find("reset -q HEAD -- :(top,literal)new.txt :(top,literal)old.txt"), std::string::npos) << Calls();

    // With a message, Commit Staged queues the commit and the field is empty at once.
    const ui::TextCmd* label = FindText("Commit message");
    ASSERT_TRUE(label);
    MoveMouse(label->position.x + 20.0f, label->position.y + label->size + 20.0f);
    Draw();
    Press();
    Draw();
    Release();
    Draw();
    next.text = "Rename the level";
    Draw();
    EXPECT_STREQ(panel->MessageBuffer(), "Rename the level");
    WriteTextFile(gate.string() + ".status", "");  // the commit's refresh waits here
    ClickText("Commit Staged");
    EXPECT_STREQ(panel->MessageBuffer(), "") << "emptied before the job finished";
    EXPECT_TRUE(service->IsBusy());
    Draw();
    EXPECT_TRUE(Shows("working..."));
    // Every control is off while git works: a click on Stage All queues nothing.
    const size_t callsBefore = Calls().size();
    ClickText("Stage All");
    ClickText("Refresh");
    fs::remove(gate.string() + ".status");
    Settle();
    const std::string later = Calls().substr(callsBefore);
    EXPECT_EQ(later.find("add -A"), std::string::npos) << later;
    EXPECT_NE(Calls().find("commit -q --no-verify --cleanup=strip -F "), std::string::npos) << Calls();
    EXPECT_TRUE(Shows("Committed 0123456: Rename the level"));
    EXPECT_FALSE(Shows("working..."));
}

}  // namespace
}  // namespace zorv::editor

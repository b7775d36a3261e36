// The Help menu's crash folder and update check entries, clicked in the
// drawn menu: the crash folder is made and handed to the desktop's opener (a
// recorder stands in for it), and the update check asks the feed and shows
// the Software Update window.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "diagnostics/CrashReporter.h"
#include "editor/project/UpdateChecker.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor::frames {
namespace {

std::optional<std::string> Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) ::setenv(name, value->c_str(), 1);
    else ::unsetenv(name);
}

class HelpMenu : public EditorFrames {
protected:
    void SetUp() override {
        m_path = Env("PATH");
        m_bus = Env("DBUS_SESSION_BUS_ADDRESS");
        m_feed = Env("ZORVENGINE_UPDATE_FEED");
        m_crashes = core::CrashReporter::GetCrashDirectory();
        // No file manager on a bus: the opener is the one on PATH.
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Nothing listens on port 1: a check fails at once, never reaching a real feed.
        ::setenv("ZORVENGINE_UPDATE_FEED", "https://127.0.0.1:1/updates/editor/stable/latest.json", 1);
        EditorFrames::SetUp();
        fs::create_directories(root / "stubs");
        std::ofstream(root / "stubs/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << (root / "opened.part").string()
                                               << "'\n/bin/mv '" << (root / "opened.part").string() << "' '"
                                               << (root / "opened.txt").string() << "'\n";
        fs::permissions(root / "stubs/xdg-open", fs::perms::owner_all);
        ::setenv("PATH", ((root / "stubs").string() + ":/usr/bin:/bin").c_str(), 1);
        core::CrashReporter::SetCrashDirectory((root / "Saved/Crashes").string());
    }
    void TearDown() override {
        core::CrashReporter::SetCrashDirectory(m_crashes);
        Restore("PATH", m_path);
        Restore("DBUS_SESSION_BUS_ADDRESS", m_bus);
        Restore("ZORVENGINE_UPDATE_FEED", m_feed);
        EditorFrames::TearDown();
    }
    // What the opener was given, once it has run (empty after a minute without it).
    std::string Opened() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(root / "opened.txt") && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        std::ifstream in(root / "opened.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void ClickHelp(const char* item) {
        Step();
        ASSERT_TRUE(ClickText("Help"));
        ASSERT_TRUE(ClickText(item)) << item;
        Step();
    }

private:
    std::optional<std::string> m_path, m_bus, m_feed;
    std::string m_crashes;
};

TEST_F(HelpMenu, OpenCrashReportsFolderMakesTheFolderAndHandsItToTheOpener) {
    const fs::path crashes = root / "Saved/Crashes";
    ASSERT_FALSE(fs::exists(crashes));
    ClickHelp("Open Crash Reports Folder");
    EXPECT_TRUE(fs::is_directory(crashes)) << "with no crash recorded the folder is made, and shown empty";
    EXPECT_TRUE(fs::is_empty(crashes));
    EXPECT_EQ(Opened(), crashes.generic_string() + "\n");
    EXPECT_EQ(app->StatusText().find("Could not open"), std::string::npos) << app->StatusText();

    // Without an opener the status bar names the folder it could not open.
    ::setenv("PATH", (root / "Saved").c_str(), 1);
    EXPECT_EQ(Console("editor.crashfolder"), "Could not open " + crashes.generic_string());
    EXPECT_EQ(app->StatusText(), "Could not open " + crashes.generic_string());
}

TEST_F(HelpMenu, TheCrashNoticeOpensTheCrashFolderToo) {
    const fs::path crashes = root / "Saved/Crashes";
    fs::create_directories(crashes);
    std::ofstream(crashes / "crash_2026-01-02_09-00-00.dmp") << "x";
    app->NoticeLastCrash();
    Step();
    Step();  // the notice opens in the frame after its request
    ASSERT_TRUE(ClickText("Open Crash Folder"));
    EXPECT_EQ(Opened(), crashes.generic_string() + "\n");
}

TEST_F(HelpMenu, ARelativeCrashFolderIsShownByItsAbsolutePath) {
    const fs::path previous = fs::current_path();
    fs::current_path(root);
    core::CrashReporter::SetCrashDirectory("Saved/Crashes/");
    EXPECT_EQ(Console("editor.crashfolder"), "opened " + (root / "Saved/Crashes").generic_string());
    EXPECT_EQ(Opened(), (root / "Saved/Crashes").generic_string() + "\n");
    fs::current_path(previous);
}

TEST_F(HelpMenu, CheckForUpdatesAsksTheFeedAndShowsTheSoftwareUpdateWindow) {
    UpdateChecker* updates = app->Registry().FindWindowAs<UpdateChecker>();
    ASSERT_NE(updates, nullptr);
    EXPECT_FALSE(updates->Dialog().IsShown());
    ClickHelp("Check for Updates...");
    EXPECT_TRUE(updates->Dialog().IsOpen());
    Step();  // the modal opens in the frame after its request
    EXPECT_TRUE(updates->Dialog().IsShown());
    ASSERT_TRUE(updates->Service().WaitForWorkers(60));
    Step();
    EXPECT_EQ(updates->Service().GetStatus(), update::UpdateStatus::CheckFailed);
    EXPECT_EQ(app->StatusText().rfind("Couldn't contact the update server (", 0), 0u) << app->StatusText();
}

}  // namespace
}  // namespace zorv::editor::frames

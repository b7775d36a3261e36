/*
 * Drives a ScreenManager with small fake screens and checks the order of lifecycle calls, the
 * resulting screen states and the messages logged on misuse. The probes append to one journal
 * owned by the fixture, so a test can compare a call sequence that spans several screens. Tests
 * clear the journal after their setup when only the later calls matter. The last test uses a
 * screen that pops itself from within its own input handler, which pins down how long a released
 * widget tree has to live.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "screens/ControlWidgets.h"
#include "screens/ScreenManager.h"
#include "tests/core/CapturedLog.h"

namespace zorv::screens {
namespace {

// Records every call into a shared journal as "<event> <id>".
class ProbeScreen : public Screen {
public:
    // Keeps a reference to the journal, so the journal must outlive the probe.
    ProbeScreen(uint8_t id, std::vector<std::string>& journal, bool opaque = false)
        : Screen(id), m_journal(journal), m_opaque(opaque) {}
    // The base runs first here and in OnExit, so the journal line appears once the base has done
    // its part.
    void OnEnter() override {
        Screen::OnEnter();
        Note("enter");
    }
    void OnExit() override {
        Screen::OnExit();
        Note("exit");
    }
    void OnResume() override { Note("resume"); }
    void Update(double) override { Note("update"); }
    void Draw(ui::UIDrawContext&) override { Note("draw"); }
    bool IsOpaque() const override { return m_opaque; }

private:
    // The id is written as a number: Note("enter") on screen 5 adds "enter 5".
    void Note(const char* what) { m_journal.push_back(std::string(what) + " " + std::to_string(id)); }
    std::vector<std::string>& m_journal;
    bool m_opaque;
};

class ScreenManagerTest : public ::testing::Test {
protected:
    void Add(uint8_t id, bool opaque = false) {
        // An ASSERT in a helper returns from the helper only; the failure is recorded, but the
        // calling test goes on.
        ASSERT_TRUE(manager.Register(std::make_unique<ProbeScreen>(id, journal, opaque)));
    }
    // Compares the whole message, so a reworded log line fails these tests even if it still
    // contains the text.
    bool Logged(const std::string& text) {
        for (const auto& line : log.Lines()) {
            if (line.message == text) return true;
        }
        return false;
    }

    test::CapturedLog log;
    // Members are destroyed in reverse order, so the manager and the probes it owns go before the
    // journal they write to.
    std::vector<std::string> journal;
    ScreenManager manager;
};

TEST_F(ScreenManagerTest, MisuseIsReportedAndLeavesTheStackAlone) {
    Add(5);
    manager.PopScreen();
    EXPECT_TRUE(Logged("ScreenManager::PopScreen: stack is empty"));
    manager.PushScreen(42);
    EXPECT_TRUE(Logged("ScreenManager::PushScreen: screen id=42 not registered"));
    manager.PushScreen(5);
    manager.PushScreen(5);
    EXPECT_TRUE(Logged("ScreenManager::PushScreen: screen id=5 already on stack"));
    // Of the two pushes of screen 5 only the first counted; the duplicate was refused, not stacked
    // again.
    EXPECT_EQ(manager.StackDepth(), 1u);
    // Drops "enter 5". An empty journal after SwitchTo(42) then proves that the unknown id is
    // refused before screen 5 is exited.
    journal.clear();
    manager.SwitchTo(42);
    EXPECT_TRUE(Logged("ScreenManager::SwitchTo: screen id=42 not registered"));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(manager.GetTopScreen()->state, kScreenActive);
    EXPECT_FALSE(manager.Register(nullptr));
    EXPECT_EQ(manager.ScreenCount(), 1u);
}

TEST_F(ScreenManagerTest, PushPopAndSwitchDriveTheScreenStates) {
    Add(5);
    Add(9);
    manager.PushScreen(5);
    manager.PushScreen(9);
    manager.PopScreen();
    // Pushing 9 over 5 does not exit 5, and popping 9 resumes 5 instead of entering it again.
    EXPECT_EQ(journal, (std::vector<std::string>{"enter 5", "enter 9", "exit 9", "resume 5"}));
    EXPECT_EQ(manager.GetScreen(9)->state, kScreenInactive);
    journal.clear();
    manager.PopScreen();  // the last one: nobody to resume
    EXPECT_EQ(journal, (std::vector<std::string>{"exit 5"}));
    EXPECT_EQ(manager.GetTopScreen(), nullptr);

    manager.PushScreen(5);
    manager.PushScreen(9);
    journal.clear();
    manager.SwitchTo(9);  // already stacked: exits, then enters again
    // The stack is emptied from the top down, and 5 gets no resume although 9 leaves before it.
    EXPECT_EQ(journal, (std::vector<std::string>{"exit 9", "exit 5", "enter 9"}));
    EXPECT_EQ(manager.StackDepth(), 1u);
    EXPECT_EQ(manager.GetTopScreen()->state, kScreenActive);
}

TEST_F(ScreenManagerTest, OpaqueScreensHideTheOnesBelowButAllAreUpdated) {
    Add(5);
    Add(20, true);
    Add(21);
    for (uint8_t id : {5, 20, 21}) manager.PushScreen(id);
    journal.clear();
    ui::UIDrawContext ctx;
    manager.Draw(ctx);
    manager.Update(0.016);
    // Drawing starts at opaque screen 20 and goes up, so 5 is skipped. Updating goes from the top
    // down and does reach 5.
    EXPECT_EQ(journal, (std::vector<std::string>{"draw 20", "draw 21", "update 21", "update 20", "update 5"}));
}

TEST_F(ScreenManagerTest, AScreenOnTheStackIsNotReplaced) {
    Add(5);
    manager.PushScreen(5);
    // Kept to show that the refused registration leaves the very same object in place.
    Screen* stacked = manager.GetScreen(5);
    EXPECT_FALSE(manager.Register(std::make_unique<ProbeScreen>(5, journal)));
    EXPECT_TRUE(Logged("ScreenManager::Register: screen id=5 is on the stack; pop or switch away from it first"));
    EXPECT_EQ(manager.GetScreen(5), stacked);
    manager.PopScreen();
    EXPECT_TRUE(manager.Register(std::make_unique<ProbeScreen>(5, journal)));
    EXPECT_NE(manager.GetScreen(5), nullptr);
}

// A menu whose button pops it: the click runs inside the tree the pop releases.
class ClosingMenu : public Screen {
public:
    ClosingMenu(ScreenManager& manager) : Screen(30), m_manager(manager) {}
    void OnEnter() override {
        Screen::OnEnter();
        auto button = std::make_unique<ui::ButtonWidget>("Close", "close");
        // The raw pointer is taken before ownership moves into the tree; it is valid only as long
        // as that tree exists.
        m_button = button.get();
        // The callback is stored in the button it destroys. PopScreen leads to OnExit and
        // ReleaseTree while the lambda is still running, so freeing the tree at once would take
        // away both m_button's target and the lambda's own captures.
        m_button->onClick = [this] {
            m_manager.PopScreen();
            // Still alive: the tree is destroyed after the input call returns.
            m_labelAfterPop = m_button->buttonText;
        };
        ReplaceRoot(std::move(button));
    }
    void OnExit() override {
        Screen::OnExit();
        ReleaseTree();
    }
    // Clicks on each call, whatever the input says. OnEnter must have run before, as m_button is
    // null until then.
    bool HandleInput(const platform::Input&) override {
        m_button->Click();
        return true;
    }
    std::string m_labelAfterPop;

private:
    ScreenManager& m_manager;
    ui::ButtonWidget* m_button = nullptr;
};

TEST_F(ScreenManagerTest, TreesReleasedDuringInputOutliveTheInputCall) {
    ASSERT_TRUE(manager.Register(std::make_unique<ClosingMenu>(manager)));
    manager.PushScreen(30);
    // The pointer stays usable after the pop because a popped screen remains registered; only its
    // tree goes away.
    auto* menu = static_cast<ClosingMenu*>(manager.GetScreen(30));
    EXPECT_TRUE(manager.HandleInput(platform::Input::Instance()));
    EXPECT_EQ(menu->m_labelAfterPop, "Close");
    EXPECT_EQ(manager.StackDepth(), 0u);
    EXPECT_EQ(menu->tree.root, nullptr);
    EXPECT_FALSE(manager.HandleInput(platform::Input::Instance()));  // empty stack
}

}  // namespace
}  // namespace zorv::screens

/*
 * Drives a SaveLoadScreen through a ScreenManager and checks which slot callbacks it fires, what
 * its rows say and what it logs. The callbacks only note their calls, so nothing is really saved
 * or deleted; a slotProvider set by the test plays the part of the storage. After a save or a
 * delete the screen asks that provider for the rows again, which is why tests change its answer
 * before they click. The screen must have been opened and drawn once before a click, since clicks
 * are aimed at the laid-out bounds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/SaveLoadScreen.h"
#include "screens/ScreenManager.h"
#include "tests/core/CapturedLog.h"

namespace zorv::screens {
namespace {

class SaveLoadScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<SaveLoadScreen>();
        // Kept for the tests to reach the screen directly; the manager becomes the owner a few
        // lines below and must outlive each use.
        screen = owned.get();
        screen->onSave = [this](int32_t i) { calls.push_back("save " + std::to_string(i)); };
        screen->onLoad = [this](int32_t i) { calls.push_back("load " + std::to_string(i)); };
        screen->onDelete = [this](int32_t i) { calls.push_back("delete " + std::to_string(i)); };
        // Back really pops the screen, unlike the other callbacks, so it takes the tree away while
        // the screen's own handler is running.
        screen->onBack = [this] {
            calls.push_back("back");
            manager.PopScreen();
        };
        // A fatal failure in SetUp keeps the test body from running with a screen the manager did
        // not accept.
        ASSERT_TRUE(manager.Register(std::move(owned)));
    }
    void Open() {
        manager.PushScreen(kSaveLoadScreenId);
        Frame();
    }
    // One frame: input with the current state, then draw (which lays the tree out).
    void Frame() {
        (void)manager.HandleInput(input);
        manager.Update(1.0 / 60.0);
        ui::UIDrawContext ctx;
        // Widget bounds are valid only after this draw; the input of the next frame is tested
        // against them.
        manager.Draw(ctx);
    }
    ui::Widget* Node(const std::string& name) const { return Find(screen->tree.root.get(), name); }
    // Goes down into each child before its next sibling and stops at the first match, so a name
    // used in several rows finds the topmost one.
    static ui::Widget* Find(ui::Widget* w, const std::string& name) {
        if (!w) return nullptr;
        if (w->name == name) return w;
        for (const auto& c : w->children) {
            if (ui::Widget* hit = Find(c.get(), name)) return hit;
        }
        return nullptr;
    }
    // Gives the texts of a row's children in order, which must all be text widgets. A row that
    // does not exist gives an empty list, so a comparison fails instead of crashing.
    std::vector<std::string> Texts(const std::string& row) const {
        std::vector<std::string> out;
        ui::Widget* box = Node(row);
        if (!box) return out;
        for (const auto& c : box->children) out.push_back(dynamic_cast<ui::TextWidget*>(c.get())->text);
        return out;
    }
    // Presses and releases the left button over a node, a frame each.
    void ClickOn(const std::string& name) {
        ui::Widget* w = Node(name);
        // The assertion leaves only this helper, not the calling test, but it keeps the lines
        // below from using a null widget.
        ASSERT_TRUE(w) << name;
        // The point is copied out before the first frame, because the press may remove the widget,
        // as the back button does; w must not be used after it.
        const float x = w->bounds.x + w->bounds.w / 2, y = w->bounds.y + w->bounds.h / 2;
        input.SetMouseButton(platform::MouseButton::Left, true, x, y, true);
        Frame();
        input.SetMouseButton(platform::MouseButton::Left, false, x, y, true);
        Frame();
    }
    bool Logged(const std::string& text) {
        for (const auto& line : log.Lines()) {
            if (line.message == text) return true;
        }
        return false;
    }

    // Declared first and so destroyed last, after the manager and its screen.
    test::CapturedLog log;
    platform::Input input;
    ScreenManager manager;
    SaveLoadScreen* screen = nullptr;
    std::vector<std::string> calls;
};

TEST_F(SaveLoadScreenTest, AFreshScreenListsEightEmptySlotsInLoadMode) {
    Open();
    EXPECT_TRUE(Logged("SaveLoadScreen: entered (mode=Load)"));
    EXPECT_EQ(dynamic_cast<ui::TextWidget*>(Node("SaveLoadTitle"))->text, "LOAD GAME");
    EXPECT_EQ(Node("ActionButton")->AsButton()->buttonText, "Load");
    EXPECT_EQ(Node("DeleteButton")->AsButton()->buttonText, "Delete");
    EXPECT_EQ(Node("BackButton")->AsButton()->buttonText, "Back");
    ASSERT_EQ(Node("SlotList")->children.size(), 8u);
    // Rows count from 0 and labels from 1: SlotRow0 says "Slot 1" and SlotRow7 says "Slot 8".
    EXPECT_EQ(Texts("SlotRow0"), (std::vector<std::string>{"Slot 1", "(empty)"}));
    EXPECT_EQ(Texts("SlotRow7"), (std::vector<std::string>{"Slot 8", "(empty)"}));
    // The backdrop is drawn first, over the whole canvas.
    ui::UIDrawContext ctx;
    // Draws once more into a context of the test's own, since Frame throws its commands away.
    manager.Draw(ctx);
    ASSERT_FALSE(ctx.commands.empty());
    ASSERT_EQ(ctx.commands[0].Kind(), ui::DrawCommandKind::FillRect);
    const ui::FillRectCmd& backdrop = ctx.commands[0].As<ui::FillRectCmd>();
    EXPECT_FLOAT_EQ(backdrop.rect.w, 1920.0f);
    EXPECT_FLOAT_EQ(backdrop.rect.h, 1080.0f);
    EXPECT_FLOAT_EQ(backdrop.color.a, 0.95f);
    // The title, list and buttons share the column; rows share the list.
    EXPECT_NEAR(Node("Slot0")->bounds.h, Node("Slot1")->bounds.h, 0.01);

    // Nothing selected: the buttons do nothing and log nothing.
    for (const char* b : {"ActionButton", "DeleteButton"}) Node(b)->AsButton()->Click();
    // The buttons were clicked directly with no slot selected, and neither may reach its callback.
    EXPECT_TRUE(calls.empty());
    manager.PopScreen();
    screen->mode = 2;
    manager.PushScreen(kSaveLoadScreenId);
    EXPECT_TRUE(Logged("SaveLoadScreen: entered (mode=Load)"));
}

TEST_F(SaveLoadScreenTest, LoadingAndDeletingActOnOccupiedSlotsOnly) {
    std::vector<SaveSlotInfo> stored(3);
    for (size_t i = 0; i < stored.size(); ++i) stored[i].label = "Slot " + std::to_string(i + 1);
    stored[1] = {true, "Slot 2", "2026-12-27 10:00", "1:02", "Saved game"};
    // Captures the vector by reference and returns a copy, so later changes to stored appear when
    // the screen next asks.
    screen->slotProvider = [&stored] { return stored; };
    Open();
    // The description, last in the initialiser, is shown second, ahead of the time stamp and the
    // play time.
    EXPECT_EQ(Texts("SlotRow1"), (std::vector<std::string>{"Slot 2", "Saved game", "2026-12-27 10:00", "1:02"}));

    // A click on a row selects it; loading an empty one does nothing.
    ClickOn("SlotRow0");
    EXPECT_EQ(screen->selectedSlot, 0);
    ClickOn("ActionButton");
    EXPECT_TRUE(calls.empty());
    // Clicking the text inside a row must count for the row, so the selection stays at 0.
    ClickOn("SlotLabel");  // the first row's label: still the first row
    EXPECT_EQ(screen->selectedSlot, 0);
    ClickOn("Slot1");
    EXPECT_EQ(screen->selectedSlot, 1);
    ClickOn("ActionButton");
    // Comparing the whole list also proves that the earlier load of the empty slot 0 added
    // nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"load 1"}));
    EXPECT_TRUE(Logged("SaveLoad: loading from slot 1"));

    // Delete asks the provider again and clears the selection.
    stored[1] = {false, "Slot 2", "", "", ""};
    // onDelete only records, so the slot was emptied in stored beforehand; the row can say
    // "(empty)" only if the provider is asked again.
    ClickOn("DeleteButton");
    EXPECT_EQ(calls.back(), "delete 1");
    EXPECT_TRUE(Logged("SaveLoad: deleting slot 1"));
    EXPECT_EQ(screen->selectedSlot, -1);
    EXPECT_EQ(Texts("SlotRow1"), (std::vector<std::string>{"Slot 2", "(empty)"}));
}

TEST_F(SaveLoadScreenTest, SavingRefreshesTheRowsAndDeleteWithoutProviderEmptiesTheRow) {
    // Set before Open, so the title and the buttons are made for saving from the first frame.
    screen->mode = kSaveMode;
    Open();
    EXPECT_EQ(dynamic_cast<ui::TextWidget*>(Node("SaveLoadTitle"))->text, "SAVE GAME");
    // Selects without the pointer. Slot 2 is empty, which stops a load but not a save.
    screen->SelectSlot(2);
    Frame();
    ClickOn("ActionButton");
    EXPECT_EQ(calls, (std::vector<std::string>{"save 2"}));
    // Without a provider the row keeps its old texts.
    EXPECT_EQ(Texts("SlotRow2"), (std::vector<std::string>{"Slot 3", "(empty)"}));
    screen->slotProvider = [] {
        std::vector<SaveSlotInfo> rows(8);
        rows[2] = {true, "Slot 3", "now", "", "Saved game"};
        return rows;
    };
    ClickOn("ActionButton");
    // The empty play time still has its text widget, so the row has four entries, the last one "".
    EXPECT_EQ(Texts("SlotRow2"), (std::vector<std::string>{"Slot 3", "Saved game", "now", ""}));
    // A save keeps the selection, so the delete below acts on slot 2 without selecting it again; a
    // delete clears it.
    EXPECT_EQ(screen->selectedSlot, 2);

    // With no provider to ask, the screen has to empty the row by itself and keep its label "Slot
    // 3".
    screen->slotProvider = nullptr;
    ClickOn("DeleteButton");
    EXPECT_EQ(calls.back(), "delete 2");
    EXPECT_EQ(Texts("SlotRow2"), (std::vector<std::string>{"Slot 3", "(empty)"}));
    EXPECT_EQ(screen->slots[2].label, "Slot 3");
}

// A held button or key acts once; Escape goes back without the button's log line.
TEST_F(SaveLoadScreenTest, HeldInputActsOnceAndEscapeGoesBack) {
    screen->mode = kSaveMode;
    Open();
    screen->SelectSlot(0);
    Frame();
    ui::Widget* save = Node("ActionButton");
    input.SetMouseButton(platform::MouseButton::Left, true, save->bounds.x + 5, save->bounds.y + 5, true);
    // The button stays down for five frames, yet one save is expected: the press acts, not the
    // held state.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"save 0"}));
    // Released at the corner, away from the button, so that the release cannot count as anything
    // on it.
    input.SetMouseButton(platform::MouseButton::Left, false, 0, 0, true);
    Frame();

    input.SetKeyDown(platform::KeyCode::Escape, true);
    // The first frame goes back and pops the screen; the second runs with Escape still held and no
    // screen on the stack.
    Frame();
    Frame();
    EXPECT_EQ(calls.back(), "back");
    // Only a click on the button writes this line, so its absence shows that Escape took the other
    // path.
    EXPECT_FALSE(Logged("SaveLoad: back"));
    EXPECT_FALSE(manager.IsOnStack(kSaveLoadScreenId));
    EXPECT_FALSE(screen->tree.root);
    EXPECT_TRUE(Logged("SaveLoadScreen: exited"));
    // Let go before the screen is opened again, so that the next part tests the button alone.
    input.SetKeyDown(platform::KeyCode::Escape, false);

    // Back pops the screen from inside its own click.
    Open();
    // The press already pops the screen, so the release frame inside ClickOn runs without its
    // tree.
    ClickOn("BackButton");
    EXPECT_TRUE(Logged("SaveLoad: back"));
    EXPECT_FALSE(manager.IsOnStack(kSaveLoadScreenId));
}

// The pointer arrives in window pixels and is mapped into the design space.
TEST_F(SaveLoadScreenTest, ThePointerIsMappedIntoTheDesignSpace) {
    Open();
    ui::Widget* row = Node("Slot3");
    const float cx = row->bounds.x + row->bounds.w / 2, cy = row->bounds.y + row->bounds.h / 2;
    // Scales come first, then offsets: 1280 * 1.5 = 1920 and 720 * 1.5 = 1080. A design x of 960
    // is therefore sent as 640 and mapped back to 960.
    manager.SetPointerMapping({1.5f, 1.5f, 0.0f, 0.0f});  // a 1280 x 720 window
    input.SetMouseButton(platform::MouseButton::Left, true, cx / 1.5f, cy / 1.5f, true);
    Frame();
    // Without the mapping, the divided point would be taken as design units and would lie up and
    // to the left of the row's centre.
    EXPECT_EQ(screen->selectedSlot, 3);
}

}  // namespace
}  // namespace zorv::screens

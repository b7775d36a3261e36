/*
 * Runs an InventoryScreen inside a ScreenManager on made-up mouse and key states, then compares
 * the widget tree, the bag, the recorded callbacks and the log with what is expected. Input is set
 * first and a frame is run after it, because the screen reacts only when the manager passes the
 * input on. Drawing comes last in a frame and gives the widgets their bounds, so a test opens the
 * screen before it reads a slot's centre. The screen works on the fixture's bag through pointers,
 * so swaps made by dragging are read straight from the bag.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/Inventory.h"
#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/InventoryScreen.h"
#include "screens/LayoutWidgets.h"
#include "screens/ScreenManager.h"
#include "tests/core/CapturedLog.h"

namespace zorv::screens {
namespace {

class InventoryScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<InventoryScreen>();
        // The raw pointer is taken before ownership moves to the manager, and stays usable as long
        // as the manager keeps the screen, even while it is popped.
        screen = owned.get();
        screen->RegisterItem(1, {0, "Sword", "Sharp.", "Weapon", 3.5f, 120});
        screen->RegisterItem(2, {0, "Potion", "Heals.", "Consumable", 0.25f, 15});
        // The second definition for id 2 must lose to the first: the details of slot 3 are later
        // expected to say "Potion".
        screen->RegisterItem(2, {0, "Shadowed", "never found", "Material", 0, 0});
        screen->onClose = [this] { events.push_back("close"); };
        screen->onUseItem = [this](int32_t i) { events.push_back("use " + std::to_string(i)); };
        screen->onDropItem = [this](int32_t i) { events.push_back("drop " + std::to_string(i)); };
        ASSERT_TRUE(manager.Register(std::move(owned)));
        // The grid draws 32 slots but the bag has 20, so indices 20 to 31 exist on screen only;
        // tests use 22 and 25 for this.
        bag.slotCount = 20;
        bag.slots[0] = {1, 1, 1};
        // The fields are item id, count and maximum stack: item 2, five of at most ten.
        bag.slots[3] = {2, 5, 10};
        bag.slots[4] = {99, 1, 1};  // no definition
        // Both pointers name one bag, so a swap shows up in the drawn slots. They are separate so
        // that a test can take away editing and keep the display.
        screen->displayedInventory = &bag;
        screen->editableInventory = &bag;
    }
    void Open() {
        manager.PushScreen(kInventoryScreenId);
        Frame();
    }
    // Each look comes after a step of the input, as the engine's do.
    void Frame() {
        input.BeginFrame();
        (void)manager.HandleInput(input);
        manager.Update(1.0 / 60.0);
        ui::UIDrawContext ctx;
        manager.Draw(ctx);
    }
    ui::Widget* Node(const std::string& name) const { return Find(screen->tree.root.get(), name); }
    // Searches depth first with the parent before its children, so the first of several equal
    // names wins. A null root, as after a pop, gives null.
    static ui::Widget* Find(ui::Widget* w, const std::string& name) {
        if (!w) return nullptr;
        if (w->name == name) return w;
        for (const auto& c : w->children) {
            if (ui::Widget* hit = Find(c.get(), name)) return hit;
        }
        return nullptr;
    }
    ui::PanelWidget* Slot(int i) const { return dynamic_cast<ui::PanelWidget*>(Node("InvSlot" + std::to_string(i))); }
    // Reads the slot's first child, which must be a text widget. A missing slot and a slot without
    // children both give "".
    std::string Label(int i) const {
        ui::PanelWidget* s = Slot(i);
        return s && !s->children.empty() ? dynamic_cast<ui::TextWidget*>(s->children[0].get())->text : "";
    }
    std::string Text(const std::string& name) const { return dynamic_cast<ui::TextWidget*>(Node(name))->text; }
    void Centre(ui::Widget* w, float& x, float& y) const {
        x = w->bounds.x + w->bounds.w / 2;
        y = w->bounds.y + w->bounds.h / 2;
    }
    // Sets a button state, not an event: a second call with down still true at another point is a
    // move with the button held, which is how drags are made.
    void Mouse(bool down, float x, float y) {
        input.SetMouseButton(platform::MouseButton::Left, down, x, y, true);
        Frame();
    }
    // The centre is worked out once before the press, so the release lands on the same point even
    // if the press changes the tree.
    void ClickOn(ui::Widget* w) {
        float x, y;
        Centre(w, x, y);
        Mouse(true, x, y);
        Mouse(false, x, y);
    }
    // Matches a whole message against everything captured since the fixture was built, so a line
    // from an earlier step also counts.
    bool Logged(const std::string& text) {
        for (const auto& line : log.Lines()) {
            if (line.message == text) return true;
        }
        return false;
    }

    // Members are destroyed in reverse order, so the log and the input outlive the manager and the
    // screen it owns.
    test::CapturedLog log;
    platform::Input input;
    ScreenManager manager;
    InventoryScreen* screen = nullptr;
    gameplay::Inventory bag;
    std::vector<std::string> events;
};

TEST_F(InventoryScreenTest, SlotsAreColouredAndLabelledByTheirItems) {
    Open();
    EXPECT_TRUE(Logged("InventoryScreen: entered"));
    ASSERT_EQ(Node("InvGrid")->children.size(), 4u);
    EXPECT_EQ(Node("InvRow3")->children.size(), 8u);
    EXPECT_FLOAT_EQ(Slot(3)->panelBg.g, 0.5f);  // a consumable: green
    EXPECT_FLOAT_EQ(Slot(3)->panelBg.r, 0.2f);
    // A stack shows its count, while the single Sword in slot 0 shows the first three letters of
    // its name, "Swo".
    EXPECT_EQ(Label(3), "x5");
    EXPECT_FLOAT_EQ(Slot(0)->panelBg.r, 0.5f);  // a weapon: red
    EXPECT_EQ(Label(0), "Swo");
    EXPECT_FLOAT_EQ(Slot(4)->panelBg.r, 0.3f);  // unknown item: grey, no label
    EXPECT_FLOAT_EQ(Slot(4)->panelBg.b, 0.3f);
    EXPECT_TRUE(Slot(4)->children.empty());
    EXPECT_FLOAT_EQ(Slot(1)->panelBg.b, 0.2f);  // empty
    // Past slotCount every slot is drawn empty, whatever it holds.
    bag.slots[25] = {1, 1, 1};
    // Popping drops the widget tree, so opening again builds the slots from the changed bag.
    manager.PopScreen();
    Open();
    EXPECT_FLOAT_EQ(Slot(25)->panelBg.r, 0.15f);
    EXPECT_FALSE(screen->tree.root == nullptr);
    // Laid out as 4 x 8 inside the left card, slots of one size.
    EXPECT_NEAR(Slot(0)->bounds.w, Slot(31)->bounds.w, 0.01);
    // Slot 7 ends the first row of eight, so its right edge is the grid's limit towards the detail
    // panel.
    EXPECT_LT(Slot(7)->bounds.x + Slot(7)->bounds.w, Node("InvDetailPanel")->bounds.x);
}

TEST_F(InventoryScreenTest, SelectingShowsTheDetailsAndTheButtonsReportTheSlot) {
    Open();
    // Click is called on the button directly, so this checks the button's own handling of
    // selection -1 without any pointer position.
    Node("UseItemButton")->AsButton()->Click();  // nothing selected: nothing at all
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(Logged("Inventory: use item in slot -1"));
    ClickOn(Slot(3));
    EXPECT_EQ(screen->SelectedSlot(), 3);
    EXPECT_EQ(Text("ItemName"), "Potion");
    // The weight has one decimal: 0.25 is exact in binary and lies halfway, and rounding to the
    // even digit gives 0.2.
    EXPECT_EQ(Text("ItemDesc"), "Consumable\nHeals.\nWeight: 0.2  Value: 15  x5");
    // The selection border shows at once, also for a plain click.
    EXPECT_FLOAT_EQ(Slot(3)->panelBorder.r, 0.9f);
    // Slot 22 lies past slotCount and can still be selected; it reads as an empty slot.
    ClickOn(Slot(22));
    EXPECT_EQ(screen->SelectedSlot(), 22);
    EXPECT_EQ(Text("ItemName"), "");
    EXPECT_EQ(Text("ItemDesc"), "(empty slot)");
    EXPECT_FLOAT_EQ(Slot(22)->panelBorderThickness, 2.0f);
    ClickOn(Node("UseItemButton"));
    ClickOn(Node("DropItemButton"));
    // The whole list is compared, so it also proves that selecting slots added no event. Use and
    // drop report the index even for an empty slot.
    EXPECT_EQ(events, (std::vector<std::string>{"use 22", "drop 22"}));
    EXPECT_TRUE(Logged("Inventory: use item in slot 22"));
    EXPECT_TRUE(Logged("Inventory: drop item in slot 22"));
    // This onClose only records the call and pops nothing, so the screen stays open here.
    ClickOn(Node("InvCloseButton"));
    EXPECT_EQ(events.back(), "close");
    EXPECT_TRUE(Logged("Inventory: close"));
}

TEST_F(InventoryScreenTest, DraggingSwapsSlotsOfTheEditableInventory) {
    Open();
    float x, y, tx, ty;
    Centre(Slot(3), x, y);
    Centre(Slot(12), tx, ty);
    Mouse(true, x, y);
    // The press alone starts the drag; no movement is needed first.
    EXPECT_EQ(screen->DragSlot(), 3);
    ui::TextWidget* ghost = dynamic_cast<ui::TextWidget*>(Node("InvDragGhost"));
    EXPECT_EQ(ghost->visibility, ui::kVisible);
    EXPECT_EQ(ghost->text, "Potion x5");
    Mouse(true, tx, ty);
    // The ghost sits 8 units to the right of the pointer and follows it while the button is down.
    EXPECT_FLOAT_EQ(ghost->bounds.x, tx + 8);
    Mouse(false, tx, ty);
    EXPECT_EQ(screen->DragSlot(), -1);
    EXPECT_EQ(screen->SelectedSlot(), 12);
    EXPECT_TRUE(Logged("Inventory: swap slot 3 <-> 12"));
    // The swap moves the whole slot: id, count and maximum arrive in slot 12, and slot 3 gets the
    // empty contents that were there.
    EXPECT_EQ(bag.slots[12].itemId, 2u);
    EXPECT_EQ(bag.slots[12].count, 5u);
    EXPECT_EQ(bag.slots[12].maxStack, 10u);
    EXPECT_EQ(bag.slots[3].itemId, 0u);
    EXPECT_EQ(Label(12), "x5");
    EXPECT_EQ(ghost->visibility, ui::kHidden);

    // The unknown item drags as "Item"; dropped outside any slot nothing moves.
    Centre(Slot(4), x, y);
    Mouse(true, x, y);
    EXPECT_EQ(ghost->text, "Item");
    Mouse(false, 5, 5);
    EXPECT_EQ(bag.slots[4].itemId, 99u);
    // Onto a slot past slotCount the swap is refused.
    Centre(Slot(25), tx, ty);
    // x and y still hold the centre of slot 4. The press selects it, and a refused drop leaves the
    // selection there instead of moving it to 25.
    Mouse(true, x, y);
    Mouse(false, tx, ty);
    EXPECT_EQ(bag.slots[4].itemId, 99u);
    EXPECT_EQ(screen->SelectedSlot(), 4);
    // Empty slots and slots past slotCount start no drag.
    Centre(Slot(25), x, y);
    Mouse(true, x, y);
    EXPECT_EQ(screen->DragSlot(), -1);
    EXPECT_EQ(screen->SelectedSlot(), 25);
    Mouse(false, x, y);

    // Without an editable inventory the drop swaps nothing.
    screen->editableInventory = nullptr;
    Centre(Slot(0), x, y);
    Centre(Slot(1), tx, ty);
    Mouse(true, x, y);
    Mouse(false, tx, ty);
    EXPECT_EQ(bag.slots[0].itemId, 1u);
}

TEST_F(InventoryScreenTest, EscapeOrICancelsTheDragAndClosesOncePerPress) {
    // Replaces the callback from SetUp with one that pops the screen, so closing happens while the
    // screen is still handling its input.
    screen->onClose = [this] {
        events.push_back("close");
        manager.PopScreen();
    };
    // The I that opened the screen is still held: it does not close it.
    input.SetKeyDown(platform::KeyCode::I, true);
    // The key is already down when the screen is pushed, so neither this frame nor the next may
    // take it for a new press.
    Open();
    Frame();
    EXPECT_TRUE(events.empty());
    // The release gets a frame of its own, and the drag then starts with no closing key held.
    input.SetKeyDown(platform::KeyCode::I, false);
    Frame();
    float x, y;
    Centre(Slot(0), x, y);
    Mouse(true, x, y);
    EXPECT_EQ(screen->DragSlot(), 0);
    input.SetKeyDown(platform::KeyCode::Escape, true);
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"close"}));
    EXPECT_FALSE(manager.IsOnStack(kInventoryScreenId));
    // The screen object can still be asked after the pop because the manager keeps it registered;
    // only its tree is gone.
    EXPECT_EQ(screen->DragSlot(), -1);
    EXPECT_FALSE(screen->tree.root);
    EXPECT_TRUE(Logged("InventoryScreen: exited"));
    EXPECT_EQ(bag.slots[0].itemId, 1u);
}

}  // namespace
}  // namespace zorv::screens

// Popups, context popups, modals and menus driven by scripted frames: when
// they open, where they are drawn, and every rule that closes them.

#include "tests/ui/GuiTestFixture.h"
#include "ui/TextOverlapCheck.h"

namespace zorv::ui::test {
namespace {

class GuiPopups : public GuiFrames {
protected:
    // One frame with a plain popup; returns whether it was drawn.
    bool PopupFrame(const char* name, const std::function<void()>& before = {}) {
        bool shown = false;
        Frame([&] {
            if (before) before();
            if (gui.BeginPopup(name)) {
                shown = true;
                gui.EndPopup();
            }
        });
        return shown;
    }
    Rect StateOf(const char* name) { return gui.popupState[gui.GetId(name)]; }
    void Escape() { Key(GuiKey::Escape); }
};

TEST_F(GuiPopups, AnOpenedPopupAppearsNextFrameClampedToTheDisplayAndAboveEverythingElse) {
    MoveMouse(790, 590);
    Frame([&] {
        gui.OpenPopup("pick");
        gui.OpenPopup("pick");  // twice in a frame: one request
        EXPECT_FALSE(gui.BeginPopup("pick")) << "drawn from the next frame on";
    });
    EXPECT_EQ(gui.pendingPopups.size(), 1u);
    bool drawn = false;
    Frame([&] {
        if (gui.BeginPopup("pick")) {
            drawn = true;
            gui.Text("inside");
            gui.EndPopup();
        }
        gui.drawList.FillRect({0, 0, 10, 10}, {});
    });
    ASSERT_TRUE(drawn);
    const Rect r = StateOf("pick");
    EXPECT_FLOAT_EQ(r.x, 600.0f);
    EXPECT_FLOAT_EQ(r.y, 300.0f);
    EXPECT_FLOAT_EQ(r.w, 200.0f);
    EXPECT_FLOAT_EQ(r.h, 300.0f);
    // The popup's commands were moved behind the ones drawn after it: the last is its clip pop.
    ASSERT_FALSE(gui.drawList.commands.empty());
    EXPECT_EQ(gui.drawList.commands.back().Kind(), DrawCommandKind::PopClip);
    // Opening an open popup changes nothing.
    Frame([&] { gui.OpenPopup("pick"); });
    EXPECT_TRUE(gui.pendingPopups.empty());
}

TEST_F(GuiPopups, ClickOutsideCloseRequestsAndEscapeCloseAndItemsUnderAPopupAreNotHovered) {
    MoveMouse(100, 100);
    Frame([&] { gui.OpenPopup("p"); });
    ASSERT_TRUE(PopupFrame("p"));
    // A button drawn after the popup, under it, is not hovered.
    bool hovered = true;
    MoveMouse(150, 150);
    Frame([&] {
        if (gui.BeginPopup("p")) gui.EndPopup();
        gui.Begin("W", {0, 0, 400, 400}, 1);
        gui.SetNextItemWidth(300);
        (void)gui.SizedButton("under", {300, 200});
        hovered = gui.IsItemHovered();
        gui.End();
    });
    EXPECT_FALSE(hovered);
    // A click inside keeps it open; a click outside closes it.
    Press();
    EXPECT_TRUE(PopupFrame("p"));
    EXPECT_TRUE(PopupFrame("p"));
    MoveMouse(700, 50);
    Press();
    EXPECT_TRUE(PopupFrame("p")) << "still drawn in the frame of the click";
    EXPECT_FALSE(PopupFrame("p"));

    // CloseCurrentPopup: drawn in its frame, closed at its end.
    Frame([&] { gui.OpenPopup("p"); });
    bool drawnWhileClosing = false;
    Frame([&] {
        if (gui.BeginPopup("p")) {
            drawnWhileClosing = true;
            gui.CloseCurrentPopup();
            gui.EndPopup();
        }
    });
    EXPECT_TRUE(drawnWhileClosing);
    EXPECT_FALSE(PopupFrame("p"));

    // Escape closes the topmost popup, but only a keyboard focus when there is one.
    Frame([&] { gui.OpenPopup("p"); });
    gui.focusedId = 42;
    Escape();
    EXPECT_TRUE(PopupFrame("p"));
    EXPECT_EQ(gui.focusedId, 0u);
    Escape();
    EXPECT_TRUE(PopupFrame("p"));
    EXPECT_FALSE(PopupFrame("p"));
}

// A window drawn before the popup in the frame (a window's own popup comes
// after its items): its items under the open popup take no hover and no
// press; once the popup has closed they do again.
TEST_F(GuiPopups, ItemsDrawnBeforeAnOpenPopupUnderItAreNotHoveredOrPressed) {
    MoveMouse(100, 100);
    Frame([&] { gui.OpenPopup("p"); });
    bool hovered = true;
    bool pressed = true;
    const auto frame = [&](bool popup) {
        Frame([&] {
            gui.Begin("W", {0, 0, 400, 400}, 1);
            (void)gui.SizedButton("under", {300, 200});
            hovered = gui.IsItemHovered();
            pressed = gui.activeId != 0 && gui.activeId == gui.lastItemId;
            gui.End();
            if (popup && gui.BeginPopup("p")) gui.EndPopup();
        });
    };
    frame(true);  // the popup's first frame: drawn after the button
    MoveMouse(150, 150);
    Press();
    frame(true);
    EXPECT_FALSE(hovered);
    EXPECT_FALSE(pressed);
    Release();
    frame(true);
    MoveMouse(700, 50);
    Press();
    frame(true);  // a click outside closes it at the frame's end
    Release();
    MoveMouse(150, 150);
    frame(true);
    EXPECT_TRUE(hovered) << "the closed popup covers nothing from the next frame on";
}

TEST_F(GuiPopups, ARightClickOnAnItemOpensItsContextPopupInTheSameFrame) {
    MoveMouse(30, 20);
    next.mousePressed[1] = 1;
    bool shown = false;
    uint32_t itemId = 0;
    Frame([&] {
        gui.Begin("W", {0, 0, 400, 400}, 1);
        (void)gui.Button("Item");
        itemId = gui.lastItemId;
        if (gui.BeginPopupContextItem()) {
            shown = true;
            gui.EndPopup();
        }
        gui.End();
    });
    EXPECT_TRUE(shown);
    const uint32_t id = gui.GetId("##ctx_" + std::to_string(itemId));
    EXPECT_TRUE(gui.openPopups.count(id));
    const Rect r = gui.popupState[id];
    EXPECT_FLOAT_EQ(r.x, 30.0f);
    EXPECT_FLOAT_EQ(r.y, 20.0f);
    EXPECT_FLOAT_EQ(r.w, 150.0f);
    EXPECT_FLOAT_EQ(r.h, 200.0f);
}

// A fitted context popup takes its items' size from the next frame on, and
// its submenu, with no room on the right, opens on its left where a click
// reaches the submenu's item alone.
TEST_F(GuiPopups, AFittedContextPopupTakesItsItemsSizeAndItsSubmenuOpensLeftAtTheEdge) {
    std::string clicked;
    Rect popup, submenu;
    const auto frame = [&] {
        Frame([&] {
            gui.Begin("W", {0, 0, 800, 600}, 1);
            gui.SetCursorY(100.0f);
            (void)gui.SizedButton("Item", {780.0f, 26.0f});
            if (gui.BeginPopupContextItem("##menu", 1)) {
                popup = gui.popupRectMap[gui.GetId("##menu")];
                for (const char* label : {"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"}) {
                    if (gui.MenuItem(label)) clicked = label;
                }
                if (gui.BeginMenu("More")) {
                    submenu = gui.popupRectMap[gui.GetId("More")];
                    if (gui.MenuItem("Deep")) clicked = "Deep";
                    gui.EndMenu();
                }
                gui.EndPopup();
            }
            gui.End();
        });
    };
    MoveMouse(20, 110);
    frame();
    next.mousePressed[1] = 1;
    frame();
    EXPECT_FLOAT_EQ(popup.h, 200.0f) << "first frame: the default size";
    frame();
    const float row = gui.style.frameHeight + gui.style.itemSpacingY;
    EXPECT_NEAR(popup.h, gui.style.windowPaddingY + 9.0f * row + 4.0f, 0.01f) << "nine rows, taller than the default";

    // Opened again near the right edge: the popup is pushed in and the submenu goes left.
    MoveMouse(20, 110);
    Press();
    frame();
    Release();
    frame();
    MoveMouse(700, 110);
    frame();
    next.mousePressed[1] = 1;
    frame();
    frame();
    ASSERT_LT(popup.x, 700.0f);
    const float moreY = popup.y + gui.style.windowPaddingY + 8.0f * row + gui.style.frameHeight / 2.0f;
    MoveMouse(popup.x + 20.0f, moreY);
    frame();
    frame();
    ASSERT_GT(submenu.w, 0.0f) << "hovering More opens it";
    EXPECT_FLOAT_EQ(submenu.x + submenu.w, popup.x);
    MoveMouse(submenu.x + 20.0f, submenu.y + 4.0f + gui.style.frameHeight / 2.0f);
    frame();
    Press();
    frame();
    Release();
    frame();
    EXPECT_EQ(clicked, "Deep");
}

TEST_F(GuiPopups, AModalIsCentredMovesOnlyWithinTheDisplayAndResizesDownToItsMinimum) {
    bool open = true;
    auto modal = [&] {
        if (gui.BeginPopupModal("Confirm", &open)) gui.EndPopup();
    };
    Frame([&] { gui.OpenPopup("Confirm"); });
    Frame(modal);
    Rect r = StateOf("Confirm");
    EXPECT_FLOAT_EQ(r.x, 200.0f);
    EXPECT_FLOAT_EQ(r.y, 175.0f);
    EXPECT_FLOAT_EQ(r.w, 400.0f);
    EXPECT_FLOAT_EQ(r.h, 250.0f);

    // Drag the title bar far past the top-left corner: it stops at (0, 0).
    MoveMouse(210, 185);
    Press();
    Frame(modal);
    MoveMouse(-500, -500);
    Frame(modal);
    r = StateOf("Confirm");
    EXPECT_FLOAT_EQ(r.x, 0.0f);
    EXPECT_FLOAT_EQ(r.y, 0.0f);
    Release();
    Frame(modal);
    EXPECT_FALSE(gui.modalDragging);

    // Resize from the bottom-right grip well past the minimum.
    MoveMouse(395, 245);
    Press();
    Frame(modal);
    EXPECT_TRUE(gui.modalResizing);
    MoveMouse(-200, -200);
    Frame(modal);
    r = StateOf("Confirm");
    EXPECT_FLOAT_EQ(r.w, 150.0f);
    EXPECT_FLOAT_EQ(r.h, 100.0f);
    Release();
    Frame(modal);

    // The close cross: the bool is false in that frame, the modal still drawn, then gone.
    bool drawn = false;
    MoveMouse(r.x + r.w - 14.0f, r.y + 15.0f);
    Press();
    Frame([&] {
        if (gui.BeginPopupModal("Confirm", &open)) {
            drawn = true;
            gui.EndPopup();
        }
    });
    EXPECT_TRUE(drawn);
    EXPECT_FALSE(open);
    EXPECT_FALSE(gui.openPopups.count(gui.GetId("Confirm")));
}

TEST_F(GuiPopups, AnAutoHeightModalTakesItsContentHeightRecentredFromTheNextFrame) {
    auto modal = [&] {
        if (gui.BeginPopupModal("Info", nullptr, 1)) {
            gui.Dummy({10.0f, 180.0f - 30.0f - gui.style.windowPaddingY - gui.style.itemSpacingY});
            gui.EndPopup();
        }
    };
    Frame([&] { gui.OpenPopup("Info"); });
    Frame(modal);
    Rect r = StateOf("Info");
    EXPECT_NEAR(r.h, 185.0f, 0.01f);
    EXPECT_NEAR(r.y, 175.0f + (250.0f - 185.0f) / 2.0f, 0.01f);
    Frame(modal);
    EXPECT_NEAR(StateOf("Info").h, 185.0f, 0.01f);
    // Never taller than the display less 20.
    Frame([&] {
        if (gui.BeginPopupModal("Info", nullptr, 1)) {
            gui.Dummy({10.0f, 5000.0f});
            gui.EndPopup();
        }
    });
    EXPECT_NEAR(StateOf("Info").h, 580.0f, 0.01f);
}

class GuiMenus : public GuiPopups {
protected:
    // A window with a menu bar: File (New, Recent > [a, b], Quit) and Edit (Undo).
    void Menus() {
        gui.Begin("Main", {0, 0, 800, 30}, 1);
        gui.BeginMenuBar();
        fileOpen = editOpen = recentOpen = false;
        if (gui.BeginMenu("File")) {
            fileOpen = true;
            if (gui.MenuItem("New", "Ctrl+N")) clicked = "New";
            if (gui.BeginMenu("Recent")) {
                recentOpen = true;
                if (gui.MenuItem("a")) clicked = "a";
                gui.EndMenu();
            }
            if (gui.MenuItem("Quit")) clicked = "Quit";
            gui.EndMenu();
        }
        if (gui.BeginMenu("Edit")) {
            editOpen = true;
            if (gui.MenuItem("Undo", {}, false, false)) clicked = "Undo";
            gui.EndMenu();
        }
        gui.EndMenuBar();
        gui.End();
    }
    void MenuFrame() { Frame([&] { Menus(); }); }
    void ClickAt(float x, float y) {
        MoveMouse(x, y);
        Press();
        MenuFrame();
        Release();
        MenuFrame();
    }
    // Screen position of the n-th item row of a menu popup at (x, y).
    float Row(float menuY, int n) const {
        return menuY + 4.0f + gui.style.frameHeight / 2.0f + n * (gui.style.frameHeight + gui.style.itemSpacingY);
    }
    bool fileOpen = false, editOpen = false, recentOpen = false;
    std::string clicked;
};

TEST_F(GuiMenus, BarMenusOpenOnClickSwitchOnHoverAndAMenuItemClosesTheWholeTree) {
    ClickAt(15, 15);
    EXPECT_TRUE(fileOpen);
    const Rect file = gui.popupRectMap[gui.GetId("File")];
    EXPECT_FLOAT_EQ(file.y, 30.0f);
    EXPECT_FLOAT_EQ(file.w, 160.0f);
    EXPECT_FLOAT_EQ(file.h, 300.0f) << "first frame: the default size";
    MenuFrame();
    const Rect measured = gui.popupRectMap[gui.GetId("File")];
    EXPECT_LT(measured.h, 300.0f) << "from the second frame: the content's height";
    EXPECT_NEAR(measured.h, 3.0f * (gui.style.frameHeight + gui.style.itemSpacingY) + 8.0f, 0.01f);

    // Hovering the other bar menu switches to it without a click.
    const float editX = gui.style.windowPaddingX + gui.CalcTextSize("File", gui.style.fontSize).x +
                        2.0f * gui.style.framePaddingX + 4.0f + 5.0f;
    MoveMouse(editX, 15);
    MenuFrame();
    MenuFrame();
    EXPECT_TRUE(editOpen);
    EXPECT_FALSE(fileOpen);

    // Back to File; hover Recent to open it, then a plain item closes it again.
    MoveMouse(15, 15);
    MenuFrame();
    MenuFrame();
    ASSERT_TRUE(fileOpen);
    MoveMouse(40, Row(30.0f, 1));
    MenuFrame();
    MenuFrame();
    EXPECT_TRUE(recentOpen);
    MoveMouse(40, Row(30.0f, 2));
    MenuFrame();
    MenuFrame();
    EXPECT_FALSE(recentOpen);

    // Clicking an item returns true once and closes everything.
    MoveMouse(40, Row(30.0f, 0));
    Press();
    MenuFrame();
    Release();
    MenuFrame();
    EXPECT_EQ(clicked, "New");
    MenuFrame();
    EXPECT_FALSE(fileOpen);
    EXPECT_EQ(gui.openBarMenu, 0u);
    EXPECT_TRUE(gui.openPopups.empty());
}

TEST_F(GuiMenus, EscapeClosesTheInnermostMenuFirstAndDisabledItemsDoNotFire) {
    ClickAt(15, 15);
    MenuFrame();
    MoveMouse(40, Row(30.0f, 1));
    MenuFrame();
    MenuFrame();
    ASSERT_TRUE(recentOpen);
    MoveMouse(700, 500);  // away from the menus, so hovering reopens nothing
    MenuFrame();
    Escape();
    MenuFrame();
    MenuFrame();
    EXPECT_FALSE(recentOpen);
    EXPECT_TRUE(fileOpen);
    Escape();
    MenuFrame();
    MenuFrame();
    EXPECT_FALSE(fileOpen);
    EXPECT_EQ(gui.openBarMenu, 0u);

    // A disabled item under the mouse is clicked without effect.
    const float editX = gui.style.windowPaddingX + gui.CalcTextSize("File", gui.style.fontSize).x +
                        2.0f * gui.style.framePaddingX + 4.0f + 5.0f;
    ClickAt(editX, 15);
    ASSERT_TRUE(editOpen);
    MoveMouse(editX + 10.0f, Row(30.0f, 0));
    Press();
    MenuFrame();
    Release();
    MenuFrame();
    EXPECT_TRUE(clicked.empty());
    EXPECT_TRUE(editOpen);
}

// An Edit menu of long labels with shortcuts, taller than the guessed size: the first frame that
// shows any of it shows it whole, every label apart from its shortcut and every row inside.
TEST_F(GuiMenus, AMenuIsMeasuredBeforeItIsFirstShown) {
    const char* rows[] = {"Undo", "Redo", "Cut", "Copy", "Paste", "Duplicate", "Delete", "Select All",
                          "Deselect All", "Invert Selection", "Group", "Ungroup", "Editor Preferences..."};
    const auto frame = [&] {
        Frame([&] {
            gui.Begin("Main", {0, 0, 800, 30}, 1);
            gui.BeginMenuBar();
            if (gui.BeginMenu("Edit")) {
                for (const char* row : rows) (void)gui.MenuItem(row, "Ctrl+Shift+Alt+D");
                gui.EndMenu();
            }
            gui.EndMenuBar();
            gui.End();
        });
    };
    const auto drawn = [&](std::string_view text) {
        for (const DrawCommand& c : gui.drawList.commands)
            if (c.Kind() == DrawCommandKind::Text && c.As<TextCmd>().text == text) return true;
        return false;
    };
    MoveMouse(15, 15);
    Press();
    frame();
    Release();
    int shownAt = -1;
    for (int i = 0; i < 3 && shownAt < 0; ++i) {
        frame();
        if (drawn("Deselect All")) shownAt = i;
    }
    ASSERT_GE(shownAt, 0) << "the menu is shown";
    EXPECT_LE(shownAt, 1) << "at most one frame unseen";
    const std::vector<TextClashFinding> clashes =
        FindTextClashes(gui.drawList, TestFont(), {0.0f, 0.0f, width, height});
    for (const TextClashFinding& f : clashes) ADD_FAILURE() << DescribeTextClash(f);
    for (const char* row : rows) EXPECT_TRUE(drawn(row)) << row;
    const Rect menu = gui.popupRectMap[gui.GetId("Edit")];
    const float row = gui.style.frameHeight + gui.style.itemSpacingY;
    EXPECT_GE(menu.h, 13.0f * row) << "no row is cut";
    EXPECT_GT(menu.w, 160.0f) << "wide enough for a label and its shortcut";
}

// Every kind of popup opened by an opener at the display's bottom edge: it stays whole on the
// display and its last entry is drawn inside it and takes a click; one taller than the display
// fills it and scrolls to that entry under the wheel.
class GuiPopupsAtTheEdge : public GuiFrames, public ::testing::WithParamInterface<int> {
protected:
    struct Kind {
        const char* name;
        int rows;
        // Opens it with the mouse on its opener near the bottom edge.
        std::function<void(GuiPopupsAtTheEdge&)> open;
        // One frame of the opener and its popup; the label of an entry that acted goes to `hit`.
        std::function<void(GuiPopupsAtTheEdge&, std::string&)> draw;
    };
    static std::string Row(int i) { return "Entry " + std::to_string(i); }
    static void MenuRows(Gui& gui, int rows, std::string& hit) {
        for (int i = 0; i < rows; ++i)
            if (gui.MenuItem(Row(i))) hit = Row(i);
    }
    static void SelectRows(Gui& gui, int rows, std::string& hit) {
        for (int i = 0; i < rows; ++i) {
            if (!gui.Selectable(Row(i), false)) continue;
            hit = Row(i);
            gui.CloseCurrentPopup();
        }
    }
    // The popup drawn last this frame.
    Rect TopPopup() const {
        return gui.popupRects.empty() ? Rect{} : gui.popupRects.back();
    }
    static std::vector<Kind> Kinds(int rows) {
        const auto opener = [](Gui& gui) {
            gui.Begin("Panel", {0, 548, 800, 52}, 1);
            (void)gui.Button("Opener");
        };
        return {
            {"context menu of an item", rows,
             [](GuiPopupsAtTheEdge& t) {
                 t.MoveMouse(20, 560);
                 t.next.mousePressed[1] = 1;
             },
             [opener, rows](GuiPopupsAtTheEdge& t, std::string& hit) {
                 opener(t.gui);
                 if (t.gui.BeginPopupContextItem()) {
                     MenuRows(t.gui, rows, hit);
                     t.gui.EndPopup();
                 }
                 t.gui.End();
             }},
            {"fitted context menu", rows,
             [](GuiPopupsAtTheEdge& t) {
                 t.MoveMouse(20, 560);
                 t.next.mousePressed[1] = 1;
             },
             [opener, rows](GuiPopupsAtTheEdge& t, std::string& hit) {
                 opener(t.gui);
                 if (t.gui.BeginPopupContextItem({}, 1)) {
                     MenuRows(t.gui, rows, hit);
                     t.gui.EndPopup();
                 }
                 t.gui.End();
             }},
            {"picker opened by name", rows,
             [](GuiPopupsAtTheEdge& t) {
                 t.MoveMouse(20, 560);
                 t.Press();
             },
             [opener, rows](GuiPopupsAtTheEdge& t, std::string& hit) {
                 opener(t.gui);
                 if (t.gui.IsItemClicked()) t.gui.OpenPopup("##picker");
                 if (t.gui.BeginPopup("##picker")) {
                     SelectRows(t.gui, rows, hit);
                     t.gui.EndPopup();
                 }
                 t.gui.End();
             }},
            {"menu of a bar along the bottom", rows,
             [](GuiPopupsAtTheEdge& t) {
                 t.MoveMouse(15, 585);
                 t.Press();
             },
             [rows](GuiPopupsAtTheEdge& t, std::string& hit) {
                 t.gui.Begin("Bar", {0, 574, 800, 26}, 1);
                 t.gui.BeginMenuBar();
                 if (t.gui.BeginMenu("File")) {
                     MenuRows(t.gui, rows, hit);
                     t.gui.EndMenu();
                 }
                 t.gui.EndMenuBar();
                 t.gui.End();
             }},
        };
    }
    // A combo's list holds a few rows: it is never taller than the display.
    static Kind Combo() {
        return {"combo list", 6,
                [](GuiPopupsAtTheEdge& t) {
                    t.MoveMouse(400, 560);
                    t.Press();
                },
                [](GuiPopupsAtTheEdge& t, std::string& hit) {
                    t.gui.Begin("Panel", {0, 548, 800, 52}, 1);
                    if (t.gui.BeginCombo("Pick", "Entry 0")) {
                        SelectRows(t.gui, 6, hit);
                        t.gui.EndCombo();
                    }
                    t.gui.End();
                }};
    }
    // Opens the kind and runs frames until its popup has its measured size.
    void OpenAndSettle(const Kind& k, std::string& hit) {
        const auto step = [&] { Frame([&] { k.draw(*this, hit); }); };
        k.open(*this);
        step();
        next.mouseDown[0] = 0;
        next.mouseReleased[0] = 1;
        for (int i = 0; i < 3; ++i) step();
    }
    // The entry's text when drawn whole inside the topmost popup and the display.
    const TextCmd* Visible(const std::string& label) const {
        const Rect p = TopPopup();
        for (const TextCmd* t : Texts()) {
            if (t->text != label) continue;
            const float top = t->position.y, bottom = t->position.y + t->size;
            if (top >= std::max(p.y, 0.0f) && bottom <= std::min(p.y + p.h, height)) return t;
        }
        return nullptr;
    }
};

// The kinds by number: the combo's list last, as it is never taller than the display.
constexpr int kKindsThatGrow = 4;

TEST_P(GuiPopupsAtTheEdge, OpenedAtTheBottomItShowsAndReachesItsLastEntry) {
    std::vector<Kind> kinds = Kinds(14);
    kinds.push_back(Combo());
    {
        const Kind& k = kinds.at(GetParam());
        SCOPED_TRACE(k.name);
        std::string hit;
        const auto step = [&] { Frame([&] { k.draw(*this, hit); }); };
        OpenAndSettle(k, hit);
        ASSERT_FALSE(gui.popupRects.empty()) << "it is open";
        const Rect p = TopPopup();
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y + p.h, height + 0.5f) << "whole on the display";
        const std::string last = Row(k.rows - 1);
        const TextCmd* t = Visible(last);
        ASSERT_NE(t, nullptr) << last << " drawn inside the popup and the display";
        EXPECT_NE(Visible(Row(0)), nullptr) << "and so is its first entry";
        ClickOn(*t, step);
        EXPECT_EQ(hit, last) << "a click on the last entry acts";
    }
}

TEST_P(GuiPopupsAtTheEdge, TallerThanTheDisplayItFillsItAndScrollsToItsLastEntry) {
    if (GetParam() >= kKindsThatGrow) GTEST_SKIP() << "a combo's list is never taller than the display";
    {
        const std::vector<Kind> kinds = Kinds(40);
        const Kind& k = kinds.at(GetParam());
        SCOPED_TRACE(k.name);
        std::string hit;
        const auto step = [&] { Frame([&] { k.draw(*this, hit); }); };
        OpenAndSettle(k, hit);
        ASSERT_FALSE(gui.popupRects.empty()) << "it is open";
        const Rect p = TopPopup();
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y + p.h, height + 0.5f) << "whole on the display";
        const std::string last = Row(k.rows - 1);
        EXPECT_EQ(Visible(last), nullptr) << "out of view before it scrolls";
        // Under the wheel, a fixed number of frames: the scroll eases to its end.
        MoveMouse(p.x + p.w / 2.0f, p.y + p.h / 2.0f);
        for (int i = 0; i < 80 && !Visible(last); ++i) {
            next.mouseWheel = i < 10 ? -10.0f : 0.0f;
            step();
        }
        next.mouseWheel = 0.0f;
        step();
        const TextCmd* t = Visible(last);
        ASSERT_NE(t, nullptr) << last << " scrolled into view";
        const Rect after = TopPopup();
        EXPECT_FLOAT_EQ(after.y, p.y) << "the frame keeps still";
        EXPECT_EQ(Visible(Row(0)), nullptr) << "the first rows moved out";
        ClickOn(*t, step);
        EXPECT_EQ(hit, last) << "a click on the last entry acts";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GuiPopupsAtTheEdge, ::testing::Range(0, kKindsThatGrow + 1));

}  // namespace
}  // namespace zorv::ui::test

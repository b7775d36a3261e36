/*
 * Checks the in-game overlay at two levels: the whole HUD inside a ScreenManager, and single
 * widgets drawn straight into a draw context. The HUD tests call setters, step time with
 * manager.Update and read the named widgets of the current tree. Entering builds a fresh tree with
 * default contents, while an element's hidden state carries over. The widget tests set bounds by
 * hand and compute the expected pixel positions from them.
 */
#include <gtest/gtest.h>

#include "screens/ContentWidgets.h"
#include "screens/HUDScreen.h"
#include "screens/HudWidgets.h"
#include "screens/ScreenManager.h"

namespace zorv::screens {
namespace {

// Depth-first search by name under the HUD's root.
ui::Widget* Find(ui::Widget* node, const std::string& name) {
    if (!node) return nullptr;
    if (node->name == name) return node;
    for (auto& c : node->children)
        if (ui::Widget* hit = Find(c.get(), name)) return hit;
    return nullptr;
}

class HUDScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registered but not shown, so that a test can call setters before the first entry; Enter
        // shows it.
        ASSERT_TRUE(manager.Register(std::make_unique<HUDScreen>()));
        hud = static_cast<HUDScreen*>(manager.GetScreen(kHudScreenId));
    }
    void Enter() { manager.PushScreen(kHudScreenId); }
    // The cast is unchecked, so the name must belong to a text widget. Pointers from here are good
    // for the current entry only, as leaving drops the tree.
    ui::TextWidget* Text(const std::string& name) {
        return static_cast<ui::TextWidget*>(Find(hud->tree.root.get(), name));
    }

    ScreenManager manager;
    HUDScreen* hud = nullptr;
};

TEST_F(HUDScreenTest, SettersBeforeEnteringOnlyStoreState) {
    hud->AddMinimapMarker(1, 2, {1, 0, 0, 1});
    hud->ShowNotification("early", 5);
    hud->SetObjective("Find the key");
    hud->SetHealth(1.5f);
    hud->SetBanner("lost", 0);
    // Health is a share from 0 to 1, so the 1.5 set above is held at 1.
    EXPECT_FLOAT_EQ(hud->Health(), 1.0f);
    EXPECT_EQ(hud->GetElementWidget(0), nullptr);
    Enter();
    auto* minimap = static_cast<ui::MinimapWidget*>(Find(hud->tree.root.get(), "MinimapPanel"));
    ASSERT_NE(minimap, nullptr);
    // Markers, notifications, objective and banner set before entry do not appear afterwards.
    EXPECT_TRUE(minimap->markers.empty());
    EXPECT_EQ(hud->GetNotificationCount(), 0u);
    EXPECT_EQ(Text("ObjectiveText")->visibility, ui::kHidden);
    EXPECT_EQ(Text("BannerText")->visibility, ui::kHidden);
    EXPECT_EQ(hud->tree.root->children.size(), 20u);  // 26 nodes: the root, 20 on it, 5 in panels
}

TEST_F(HUDScreenTest, ScoreHeadingAndDialogueTexts) {
    Enter();
    EXPECT_EQ(Text("GoldText")->text, "Gold: 0");
    hud->SetScore(7);
    hud->SetScoreLabel("Coins");
    EXPECT_EQ(Text("GoldText")->text, "Coins: 7");
    manager.PopScreen();
    EXPECT_EQ(hud->tree.root, nullptr);
    Enter();
    // Both the score and its "Coins" label are back at their defaults after re-entry.
    EXPECT_EQ(Text("GoldText")->text, "Gold: 0");

    // The bytes C2 B0 are the degree sign in UTF-8. The number is cut, not rounded (359.9 gives
    // 359), and a negative heading keeps its sign, although its letter is still the nearest
    // direction: -10 is N.
    const struct { float heading; const char* text; } headings[] = {
        {45.0f, "NE  45\xC2\xB0"}, {359.9f, "N  359\xC2\xB0"}, {-10.0f, "N  -10\xC2\xB0"}, {180.0f, "S  180\xC2\xB0"}};
    for (const auto& h : headings) {
        hud->SetHeading(h.heading);
        EXPECT_EQ(Text("CompassText")->text, h.text) << h.heading;
    }

    hud->SetDialogue("Guide", "Hello", {});
    ASSERT_NE(Find(hud->tree.root.get(), "DialoguePanel"), nullptr);
    EXPECT_EQ(Find(hud->tree.root.get(), "DialoguePanel")->visibility, ui::kVisible);
    EXPECT_EQ(Text("DialogueChoices")->text, "[Press E to continue]");
    hud->SetDialogue("Guide", "Well?", {"Yes", "No"});
    EXPECT_EQ(Text("DialogueChoices")->text, "[1] Yes  [2] No");
    // An empty speaker and body close the panel. The choices passed along are ignored and the old
    // body text stays in the hidden widget.
    hud->SetDialogue("", "", {"ignored"});
    EXPECT_EQ(Find(hud->tree.root.get(), "DialoguePanel")->visibility, ui::kHidden);
    EXPECT_EQ(Text("DialogueBody")->text, "Well?");
}

TEST_F(HUDScreenTest, QueuesAndTimersRunDownInUpdate) {
    Enter();
    for (int i = 0; i < 8; ++i) hud->AddKillfeedEntry("kill " + std::to_string(i), {1, 1, 1, 1});
    hud->ShowNotification("older", 5);
    hud->ShowNotification("newer", 1);
    hud->StartScreenFlash(0, {1, 0, 0, 1});
    manager.Update(0.5);
    auto* feed = static_cast<ui::KillfeedWidget*>(Find(hud->tree.root.get(), "Killfeed"));
    ASSERT_EQ(feed->rows.size(), 6u);
    // Newest first, six rows at most: of kills 0 to 7 the two oldest are gone.
    EXPECT_EQ(feed->rows.front().text, "kill 7");
    EXPECT_EQ(feed->rows.back().text, "kill 2");
    // A flash of zero duration leaves nothing visible.
    EXPECT_FLOAT_EQ(static_cast<ui::ScreenFlashWidget*>(Find(hud->tree.root.get(), "ScreenFlash"))->alpha, 0.0f);
    // The latest notification is shown while earlier ones keep counting down behind it.
    EXPECT_EQ(Text("NotificationText")->text, "newer");
    manager.Update(0.75);  // the newer one expires; the feed has 4.75 s left
    // 1.25 s have passed: the newer one had 1 s, the older still has 3.75 s.
    EXPECT_EQ(Text("NotificationText")->text, "older");
    manager.Update(4.0);  // 0.75 s left: fade 0.5
    EXPECT_NEAR(feed->rows.front().fade, 0.5f, 1e-4f);
    manager.Update(1.0);
    EXPECT_TRUE(feed->rows.empty());
    // The older notification's 5 s ran out during the 4 s step, at 5.25 s in total.
    EXPECT_EQ(Text("NotificationText")->visibility, ui::kHidden);

    // Here 0 means that the banner stays until replaced, unlike the flash, where 0 means nothing
    // is shown. An empty text hides it at once, whatever its duration.
    hud->SetBanner("Wave 2", 0);  // no expiry
    manager.Update(100.0);
    EXPECT_EQ(Text("BannerText")->visibility, ui::kVisible);
    hud->SetBanner("", 1);
    EXPECT_EQ(Text("BannerText")->visibility, ui::kHidden);
}

TEST_F(HUDScreenTest, ElementsHideByExactNameAndStayHiddenAcrossEntries) {
    Enter();
    // Element names are case-sensitive; an unknown one is refused with false.
    EXPECT_FALSE(hud->SetElementVisible("Health", false));
    EXPECT_TRUE(hud->SetElementVisible("voice", false));
    hud->SetVoiceText("Ann is talking");
    // New text does not bring back an element that was switched off.
    EXPECT_EQ(Text("VoiceText")->visibility, ui::kHidden);
    EXPECT_TRUE(hud->SetElementVisible("health", false));
    manager.PopScreen();
    Enter();
    // Fetched anew because the widget from the first entry went with its tree.
    EXPECT_EQ(hud->GetElementWidget(0)->visibility, ui::kHidden);
    EXPECT_EQ(hud->GetElementWidget(0)->name, "HealthPanel");
    // An index past the last element gives null.
    EXPECT_EQ(hud->GetElementWidget(8), nullptr);

    // Drawn: the hidden health panel adds nothing, the mana bar does.
    ui::UIDrawContext ctx;
    manager.Draw(ctx);
    EXPECT_FALSE(ctx.commands.empty());
    // Bounds are filled in by the layout that drawing performs, so this is read after Draw.
    EXPECT_FLOAT_EQ(hud->GetElementWidget(1)->children[0]->bounds.w, 290.0f);
}

TEST(HudWidgets, MinimapPinsFarMarkersToTheRimAndCompassSkipsFarTicks) {
    ui::MinimapWidget map("m");
    map.bounds = {0, 0, 204, 204};  // r = 100, markers within 96
    map.SetRange(0.2f);
    // The range has a floor of 1, which keeps the scale from dividing by a tiny or zero value.
    EXPECT_FLOAT_EQ(map.range, 1.0f);
    map.SetRange(100);
    map.AddMarker({250, 0, 1, 0, 0, 1});
    map.AddMarker({0, 50, 0, 1, 0, 1});
    ui::UIDrawContext ctx;
    map.Draw(ctx);
    std::vector<ui::Rect> dots;
    for (const auto& c : ctx.commands)
        if (c.Kind() == ui::DrawCommandKind::FillRoundedRect && c.As<ui::FillRoundedRectCmd>().radius == 3.0f)
            dots.push_back(c.As<ui::FillRoundedRectCmd>().rect);
    ASSERT_EQ(dots.size(), 2u);
    // Unpinned, 250 / 100 x 96 = 240 pixels from the centre; the marker is held at 96. The
    // rectangle starts 3 pixels before the dot's centre: 102 + 96 - 3 = 195.
    EXPECT_FLOAT_EQ(dots[0].x, 102 + 96 - 3);
    EXPECT_FLOAT_EQ(dots[0].y, 102 - 3);
    // 50 / 100 x 96 = 48 pixels. A positive second coordinate points up, so it is subtracted from
    // the screen's y.
    EXPECT_FLOAT_EQ(dots[1].y, 102 - 48 - 3);

    ui::CompassStripWidget strip("c");
    strip.bounds = {0, 0, 900, 20};
    strip.heading = 350;
    ui::UIDrawContext labels;
    strip.Draw(labels);
    std::vector<std::string> texts;
    for (const auto& c : labels.commands)
        if (c.Kind() == ui::DrawCommandKind::Text) texts.push_back(c.As<ui::TextCmd>().text);
    // North lies across the wrap from 350 to 360 and must still be found 10 degrees away. West, 80
    // degrees off, would fall at 450 - 800, outside the strip.
    EXPECT_EQ(texts, (std::vector<std::string>{"N", "350\xC2\xB0"}));
    for (const auto& c : labels.commands)
        if (c.Kind() == ui::DrawCommandKind::Text && c.As<ui::TextCmd>().text == "N")
            EXPECT_FLOAT_EQ(c.As<ui::TextCmd>().position.x, 450 + 10 * 10 - 5);  // 10 degrees right

    ui::SquadStatusWidget squad("s");
    squad.bounds = {0, 0, 250, 180};
    squad.SetEnabled(1);
    // A's 1.7 is above a full share: the bar must stop at 160 pixels and not reach 1.7 x 160 =
    // 272.
    squad.SetRows({{"A", 1, 1, 1, 1, 1.7f, 0}, {"B", 1, 1, 1, 1, 1, 2}});
    ui::UIDrawContext rows;
    squad.Draw(rows);
    bool out = false, fullBar = false;
    for (const auto& c : rows.commands) {
        if (c.Kind() == ui::DrawCommandKind::Text && c.As<ui::TextCmd>().text == "OUT") out = true;
        // Matches width and green value exactly, so changing the widget's bar size or colour means
        // changing these numbers too.
        if (c.Kind() == ui::DrawCommandKind::FillRect && c.As<ui::FillRectCmd>().rect.w == 160.0f &&
            c.As<ui::FillRectCmd>().color.g == 0.85f)
            fullBar = true;
    }
    EXPECT_TRUE(out);
    EXPECT_TRUE(fullBar);
}

}  // namespace
}  // namespace zorv::screens

/*
 * Runs a dialogue screen inside a real ScreenManager and checks how a line is revealed, completed,
 * advanced or answered. Frame passes input, time and drawing through the manager in that order,
 * and Press builds a click from two frames. The screen reports back only through its onAdvance and
 * onChoice callables, which the fixture records as strings in events. Tests look widgets up by
 * name in the screen's tree, which exists only between entry and exit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gameplay/DialogueTree.h"
#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/DialogueScreen.h"
#include "screens/ScreenManager.h"
#include "tests/core/CapturedLog.h"

namespace zorv::screens {
namespace {

class DialogueScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<DialogueScreen>();
        // The manager takes ownership below, so this plain pointer is valid only as long as the
        // manager holds the screen.
        screen = owned.get();
        screen->onAdvance = [this] { events.push_back("advance"); };
        screen->onChoice = [this](int32_t i) { events.push_back("choice " + std::to_string(i)); };
        ASSERT_TRUE(manager.Register(std::move(owned)));
    }
    // Input is handled before the time step, so a click acts on the text as the previous frame
    // left it. Tests that read widget bounds run a frame first.
    void Frame(double dt = 1.0 / 60.0) {
        (void)manager.HandleInput(input);
        manager.Update(dt);
        ui::UIDrawContext ctx;
        manager.Draw(ctx);
    }
    // Null if the name is missing or belongs to another kind of widget. Callers here dereference
    // it at once, so they must ask only for text the current tree contains.
    ui::TextWidget* Text(const std::string& name) const {
        return dynamic_cast<ui::TextWidget*>(Find(screen->tree.root.get(), name));
    }
    static ui::Widget* Find(ui::Widget* w, const std::string& name) {
        if (!w) return nullptr;
        if (w->name == name) return w;
        for (const auto& c : w->children) {
            if (ui::Widget* hit = Find(c.get(), name)) return hit;
        }
        return nullptr;
    }
    // The release gets a frame of its own, so that the next Press is seen as a new one. The
    // coordinates are copied, which lets a click rebuild the tree they were read from.
    void Press(float x = 10, float y = 10) {
        input.SetMouseButton(platform::MouseButton::Left, true, x, y, true);
        Frame();
        input.SetMouseButton(platform::MouseButton::Left, false, x, y, true);
        Frame();
    }
    // Compares the whole message, not a part of it.
    bool Logged(const std::string& text) {
        for (const auto& line : log.Lines()) {
            if (line.message == text) return true;
        }
        return false;
    }

    test::CapturedLog log;
    platform::Input input;
    ScreenManager manager;
    DialogueScreen* screen = nullptr;
    std::vector<std::string> events;
};

gameplay::DialogueNode Line(std::string speaker, std::string text, std::vector<std::string> choices = {}) {
    gameplay::DialogueNode node;
    node.speaker = std::move(speaker);
    node.text = std::move(text);
    for (std::string& c : choices) node.choices.push_back({std::move(c), -1, {}});
    return node;
}

TEST_F(DialogueScreenTest, TheLineIsRevealedOverTimeAndThenInvitesAClick) {
    // Stored while not shown; built on entry.
    screen->SetDialogue(Line("", std::string(200, 'a')));
    EXPECT_FALSE(screen->tree.root);
    manager.PushScreen(kDialogueScreenId);
    EXPECT_TRUE(Logged("DialogueScreen: entered"));
    EXPECT_EQ(Text("SpeakerLabel")->text, "???");
    Frame();
    EXPECT_EQ(Text("DialogueText")->text, "");  // 0.67 characters: none yet
    // Starts at 1 because a frame has already run. The limit of 1000 ends the loop if the text
    // never completes.
    int frames = 1;
    while (!screen->IsTextComplete() && frames < 1000) {
        Frame();
        ++frames;
    }
    // 200 characters / 40 per second = 5 seconds, and 5 x 60 frames = 300. The tolerance allows
    // for rounding in the summed time steps.
    EXPECT_NEAR(frames, 300, 2);  // 5 seconds at 40 characters a second
    EXPECT_EQ(Text("DialogueText")->text.size(), 200u);
    EXPECT_EQ(Text("ContinueHint")->text, "[Click to continue]");
    Press();
    // Press spans two frames, yet the line advances once.
    EXPECT_EQ(events, (std::vector<std::string>{"advance"}));
    EXPECT_TRUE(Logged("Dialogue: advance (no choices)"));

    // A long frame completes the line without overflowing the count.
    screen->SetDialogue(Line("Guide", "Welcome"));
    Frame(1e30);
    EXPECT_TRUE(screen->IsTextComplete());
    EXPECT_EQ(Text("DialogueText")->text, "Welcome");
}

TEST_F(DialogueScreenTest, AClickDuringTheRevealShowsTheWholeLineButNotTheHint) {
    manager.PushScreen(kDialogueScreenId);
    screen->SetDialogue(Line("Guide", "Hello there, traveller."));
    Frame();
    // The button held over several frames completes the line and does not advance it.
    input.SetMouseButton(platform::MouseButton::Left, true, 10, 10, true);
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(screen->IsTextComplete());
    EXPECT_EQ(Text("DialogueText")->text, "Hello there, traveller.");
    // The hint stays empty after a click completes the line, unlike after a reveal that ran to its
    // end.
    EXPECT_EQ(Text("ContinueHint")->text, "");
    EXPECT_TRUE(events.empty());
    input.SetMouseButton(platform::MouseButton::Left, false, 10, 10, true);
    Frame();
    // Escape on a complete line advances.
    input.SetKeyDown(platform::KeyCode::Escape, true);
    // The key stays down for both frames and still gives a single advance.
    Frame();
    Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"advance"}));
}

TEST_F(DialogueScreenTest, ChoicesAreNumberedButtonsThatReportTheirIndex) {
    manager.PushScreen(kDialogueScreenId);
    screen->SetDialogue(Line("Guide", "Which way?", {"North", "East", "Back"}));
    Frame();
    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i) {
        ui::Widget* b = Find(screen->tree.root.get(), "ChoiceBtn" + std::to_string(i));
        ASSERT_TRUE(b && b->AsButton());
        labels.push_back(b->AsButton()->buttonText);
    }
    // Labels count from 1 while widget names and reported indices count from 0: "2. East" is
    // ChoiceBtn1 and reports 1.
    EXPECT_EQ(labels, (std::vector<std::string>{"1. North", "2. East", "3. Back"}));
    Press();  // completes the text
    ASSERT_TRUE(screen->IsTextComplete());
    EXPECT_EQ(Text("ContinueHint")->text, "");
    // With choices on offer, a click elsewhere must not advance the line, even though the text is
    // complete.
    Press(1, 1);  // outside the box: nothing
    EXPECT_TRUE(events.empty());
    ui::Widget* second = Find(screen->tree.root.get(), "ChoiceBtn1");
    // The choice sets the next line, rebuilding the tree from inside the click.
    screen->onChoice = [this](int32_t i) {
        events.push_back("choice " + std::to_string(i));
        screen->SetDialogue(Line("Guide", "Off we go."));
    };
    // The bounds are read before the click runs. The callback replaces the tree, so second must
    // not be used after this call.
    Press(second->bounds.x + 4, second->bounds.y + 4);
    EXPECT_EQ(events, (std::vector<std::string>{"choice 1"}));
    EXPECT_TRUE(Logged("Dialogue: chose 1"));
    EXPECT_FALSE(Find(screen->tree.root.get(), "ChoiceBox"));
    manager.PopScreen();
    EXPECT_FALSE(screen->tree.root);
    EXPECT_TRUE(Logged("DialogueScreen: exited"));
}

// The screen walks a gameplay dialogue tree through its owner's callables.
TEST_F(DialogueScreenTest, ARunnerFeedsTheScreenNodeByNode) {
    gameplay::DialogueTree conversation;
    gameplay::DialogueNode first = Line("Guide", "Hi.");
    // Nodes are linked by the order they are added: the one added next has index 1.
    first.next = 1;
    conversation.AddNode(first);
    conversation.AddNode(Line("Guide", "Ready?", {"Yes", "No"}));
    gameplay::DialogueRunner runner;
    // Set before Start, which enters the first node and so hands its line to the screen.
    runner.onNodeEntered = [this](const gameplay::DialogueNode& node) { screen->SetDialogue(node); };
    // These callables refer to a runner local to this test, while the screen lives on in the
    // fixture, so no frame may run after the test body ends.
    screen->onAdvance = [&runner] { runner.Advance(); };
    screen->onChoice = [&runner](int32_t i) { runner.Choose(static_cast<uint32_t>(i)); };
    manager.PushScreen(kDialogueScreenId);
    runner.Start(conversation);
    // Start set a new line, so the reveal begins again from nothing.
    EXPECT_EQ(Text("DialogueText")->text, "");
    Frame();
    Press();
    // The first press only completes "Hi."; this one advances the runner, which feeds the second
    // node back into the screen during the click.
    Press();
    EXPECT_EQ(Text("SpeakerLabel")->text, "Guide");
    // The screen's own text is the full line, whatever part of it the DialogueText widget shows so
    // far.
    EXPECT_EQ(screen->text, "Ready?");
    EXPECT_TRUE(Find(screen->tree.root.get(), "ChoiceBtn1"));
}

}  // namespace
}  // namespace zorv::screens

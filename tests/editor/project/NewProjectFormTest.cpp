// The New Project form: its dim, indented hints under each starter, which
// samples it offers, and creating a blank project from typed entries.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "editor/project/NewProjectForm.h"
#include "editor/project/OptionHint.h"
#include "project/ProjectManager.h"
#include "tests/editor/ProjectScratchFolder.h"
#include "tests/ui/GuiTestFixture.h"

namespace zorv::editor {
namespace {

namespace fs = std::filesystem;
using ui::StyleColor;

// Draws the widgets into recorded frames and checks the text commands left behind, by position,
// colour and wording. The first fixture draws a hint between two plain lines; the second builds on
// its text search, adding a form inside a full-window page and a scratch folder for the projects
// it creates. Clicks and typing run over several frames, as each change of mouse or text input
// needs a frame of its own to be seen. The form reports through a status string and an open
// request, which the tests read after those frames.
class OptionHintFrames : public ui::test::GuiFrames {
protected:
    // Takes the first text that matches exactly and returns null when none was drawn, so callers
    // check the result before reading a position or colour.
    const ui::TextCmd* Find(const std::string& text) const {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == text) return t;
        }
        return nullptr;
    }
    // Every drawn text joined by blanks, so wrapped paragraphs read whole.
    std::string AllText() const {
        std::string all;
        for (const ui::TextCmd* t : Texts()) all += t->text + " ";
        return all;
    }
    // The plain lines are the references: "before" gives the normal indent and colour, and "after"
    // shows whether the hint put both back.
    void DrawAround(std::string_view hint) {
        Frame([&] {
            gui.Begin("##hint", {0.0f, 0.0f, 400.0f, 300.0f});
            gui.Text("before");
            DrawOptionHint(gui, hint);
            gui.Text("after");
            gui.End();
        });
    }
};

TEST_F(OptionHintFrames, TheHintIsIndentedAndDimAndLeavesBothAsTheyWere) {
    DrawAround("Script-only sample.");
    const ui::TextCmd* before = Find("before");
    const ui::TextCmd* hint = Find("Script-only sample.");
    const ui::TextCmd* after = Find("after");
    ASSERT_TRUE(before && hint && after);
    // Measured from the line above, so the window's own padding does not matter.
    EXPECT_FLOAT_EQ(hint->position.x, before->position.x + 18.0f);
    EXPECT_FLOAT_EQ(after->position.x, before->position.x);
    // Read from the style, so the test holds for any theme.
    const ui::Color dim = gui.StyleColorOf(StyleColor::TextDisabled);
    EXPECT_FLOAT_EQ(hint->color.r, dim.r);
    EXPECT_FLOAT_EQ(hint->color.g, dim.g);
    EXPECT_FLOAT_EQ(hint->color.b, dim.b);
    EXPECT_FLOAT_EQ(after->color.r, before->color.r);
    EXPECT_FLOAT_EQ(after->color.a, before->color.a);
}

TEST_F(OptionHintFrames, AnEmptyHintDrawsNothingAndAChangedDimColourIsFollowed) {
    DrawAround("");
    const ui::TextCmd* before = Find("before");
    const ui::TextCmd* after = Find("after");
    ASSERT_TRUE(before && after);
    EXPECT_FLOAT_EQ(after->position.x, before->position.x);
    EXPECT_FLOAT_EQ(after->color.g, before->color.g);

    Frame([&] {
        gui.Begin("##hint", {0.0f, 0.0f, 400.0f, 300.0f});
        // This colour lasts only until the pop below, so the hint has to look the dim colour up
        // while it draws.
        gui.PushStyleColor(static_cast<uint32_t>(StyleColor::TextDisabled), {0.9f, 0.1f, 0.2f, 1.0f});
        DrawOptionHint(gui, "red");
        gui.PopStyleColor();
        gui.End();
    });
    const ui::TextCmd* red = Find("red");
    ASSERT_TRUE(red);
    EXPECT_FLOAT_EQ(red->color.r, 0.9f);
    EXPECT_FLOAT_EQ(red->color.g, 0.1f);
}

class NewProjectFormFrames : public OptionHintFrames {
protected:
    void SetUp() override {
        OptionHintFrames::SetUp();
        width = 1280.0f;
        height = 720.0f;
        // The form creates projects relative to the working folder, so the scratch folder has to
        // be entered before a test draws it.
        scratch.Enter("zorv_newproject_");
        root = scratch.root;
    }
    void TearDown() override {
        scratch.Leave();
    }
    // Draws one frame of the page. The picker callback answers at once with pickAnswer and keeps
    // the title it was asked with.
    void Step() {
        Frame([&] {
            gui.Begin("##page", {0.0f, 0.0f, width, height});
            form.Draw(
                gui,
                [this](const std::string& title, const std::function<void(const std::string&)>& use) {
                    picked.push_back(title);
                    use(pickAnswer);
                },
                status);
            gui.End();
        });
    }
    // The first frame gives the label's current place; moving, pressing and releasing then get one
    // frame each. True means only that the label was found, not that anything reacted to the
    // click.
    bool Click(const std::string& label) {
        Step();
        const ui::TextCmd* t = Find(label);
        if (!t) return false;
        MoveMouse(t->position.x + 3.0f, t->position.y + t->size * 0.5f);
        Step();
        Press();
        Step();
        Release();
        Step();
        return true;
    }
    // Clicks into the field right of... the field below the label, then types.
    void TypeBelow(const std::string& label, const std::string& text) {
        Step();
        const ui::TextCmd* t = Find(label);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(t) << label;
        // Aims at the middle of the field. With text size 14, spacing 4 and frame height 20, that
        // is 14 + 4 + 10 = 28 below the label's top.
        MoveMouse(t->position.x + 20.0f, t->position.y + t->size + gui.style.frameHeight * 0.5f + gui.style.itemSpacingY);
        Step();
        Press();
        Step();
        Release();
        Step();
        // Given only after the click's frames, when the field can already have the focus.
        next.text = text;
        Step();
    }

    test::ProjectScratchFolder scratch;
    fs::path root;
    NewProjectForm form;
    std::vector<std::string> picked;
    std::string pickAnswer;
    std::string status;
};

TEST_F(NewProjectFormFrames, EverySampleIsOfferedEachWithItsHint) {
    // Alpha has no hint of its own and so gets the stock "Script-only sample." line.
    form.SetSamples({{"Alpha", "a", "", ""}, {"Bravo", "b", "Has a module.", "BravoGame"}, {"Charlie", "c", "Cee.", ""}});
    Step();
    EXPECT_TRUE(Find("Blank"));
    EXPECT_NE(AllText().find("A starter scene (sun, ground, a cube), the default input bindings, and empty folders."),
              std::string::npos);
    EXPECT_TRUE(Find("Copy of Alpha"));
    EXPECT_TRUE(Find("Script-only sample."));
    EXPECT_TRUE(Find("Copy of Charlie"));
    EXPECT_TRUE(Find("Cee."));
    // A sample with a game module is one too: its copy runs the same compiled module.
    EXPECT_TRUE(Find("Copy of Bravo"));
    EXPECT_TRUE(Find("Has a module."));
}

TEST_F(NewProjectFormFrames, ABadNameIsReportedAndAGoodOneCreatesAndRequestsTheProject) {
    Step();
    TypeBelow("Project name", "2nd");
    ASSERT_TRUE(Click("Create Project"));
    EXPECT_EQ(status, "Project names use letters, digits, _ and -, and start with a letter");
    EXPECT_TRUE(form.TakeOpenRequest().empty());

    status.clear();
    form.SetName("MyGame");  // as the Samples page's Copy as New Project fills it
    Step();
    EXPECT_TRUE(Find("Creates MyGame/"));
    ASSERT_TRUE(Click("Create Project"));
    EXPECT_EQ(form.TakeOpenRequest(), "MyGame/MyGame.zorvproj") << status;
    EXPECT_TRUE(fs::exists(root / "MyGame" / "MyGame.zorvproj"));
    // Taking the request empties it, so one creation opens one project.
    EXPECT_TRUE(form.TakeOpenRequest().empty());

    // The same name again: the folder exists.
    Step();
    ASSERT_TRUE(Click("Create Project"));
    EXPECT_EQ(status, "A folder named MyGame already exists");
}

}  // namespace
}  // namespace zorv::editor

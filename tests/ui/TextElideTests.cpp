#include <gtest/gtest.h>

#include <string>

#include "tests/ui/GuiTestFixture.h"
#include "ui/TextElide.h"

using namespace zorv::ui;

namespace {

class TextElide : public zorv::ui::test::GuiFrames {};

TEST_F(TextElide, KeepsTheTitleAndThePathsEndWithinTheWidth) {
    const std::string title = "Sound Cue   ";
    const std::string line = title + "/tmp/work/projects/Game/Assets/Audio/Footsteps/NewSoundCue.zorvcue *";
    const float whole = gui.CalcTextSize(line, gui.style.fontSize).x;
    struct Case {
        const char* name;
        size_t keep;
        float width;
        std::string expected;  // empty: only the width and the ends are checked
    } const cases[] = {
        {"fits whole", title.size(), whole + 1.0f, line},
        {"no room given", title.size(), 0.0f, line},
        {"the middle gives way", title.size(), whole * 0.6f, ""},
        {"a path alone keeps its end", 0, whole * 0.5f, ""},
        {"not even the title fits", title.size(), gui.CalcTextSize("Sou...", gui.style.fontSize).x + 1.0f, "Sou..."},
    };
    for (const Case& c : cases) {
        const std::string shown = ElideMiddle(gui, line, c.keep, c.width);
        if (!c.expected.empty()) {
            EXPECT_EQ(shown, c.expected) << c.name;
            continue;
        }
        EXPECT_LE(gui.CalcTextSize(shown, gui.style.fontSize).x, c.width + 0.5f) << c.name << ": " << shown;
        EXPECT_EQ(shown.compare(0, c.keep + 3, line.substr(0, c.keep) + "..."), 0) << c.name << ": " << shown;
        EXPECT_TRUE(shown.ends_with("NewSoundCue.zorvcue *")) << c.name << ": " << shown;
    }
    // A path as long as a file system allows keeps the same shape.
    std::string deep = title;
    while (deep.size() < 4000) deep += "nested/";
    deep += "NewSoundCue.zorvcue";
    const std::string shown = ElideMiddle(gui, deep, title.size(), 300.0f);
    EXPECT_LE(gui.CalcTextSize(shown, gui.style.fontSize).x, 300.5f) << shown;
    EXPECT_EQ(shown.compare(0, title.size() + 3, title + "..."), 0) << shown;
    EXPECT_TRUE(shown.ends_with("NewSoundCue.zorvcue")) << shown;
}

TEST_F(TextElide, NeverCutsInsideACharacter) {
    const std::string line = "Blend Tree \xE2\x80\x94 \xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9\xC3\xA9t\xC3\xA9";
    const float whole = gui.CalcTextSize(line, gui.style.fontSize).x;
    for (float part = 0.3f; part < 1.0f; part += 0.05f) {
        const std::string shown = ElideMiddle(gui, line, 12, whole * part);
        const size_t dots = shown.find("...");
        ASSERT_NE(dots, std::string::npos) << part;
        // What follows the dots starts a character, and what precedes them ends one.
        if (dots + 3 < shown.size()) {
            EXPECT_NE(static_cast<uint8_t>(shown[dots + 3]) & 0xC0, 0x80) << shown;
        }
        EXPECT_EQ(line.compare(0, dots, shown, 0, dots), 0) << shown;
    }
}

}  // namespace

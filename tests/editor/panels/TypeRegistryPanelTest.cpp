// The Class Viewer window in the running editor: the type list with its
// filters and the selected type's details (enum values, properties with
// unregistered value types dimmed).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editor/panels/TypeRegistryPanel.h"
#include "editor/shell/TypeRegistry.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

class ClassViewerWindow : public frames::EditorFrames {
protected:
    // Compares the whole text, so "zzMotion" does not match "[E] zzMotion". Returns null when the
    // last frame did not draw it.
    const ui::TextCmd* Drawn(std::string_view text) const {
        for (const ui::TextCmd* t : Texts())
            if (t->text == text) return t;
        return nullptr;
    }
    // Aims three pixels inside the text's left edge at half its height. Returns false without
    // clicking when the text is not drawn.
    bool Click(std::string_view text) {
        const ui::TextCmd* t = Drawn(text);
        if (!t) return false;
        ClickAt({t->position.x + 3.0f, t->position.y + t->size * 0.5f});
        return true;
    }
};

TEST_F(ClassViewerWindow, TheClassViewerListsFiltersAndDescribesTheSelectedType) {
    // The registry is shared with the editor, so the test's types use names and ids of their own,
    // and the expected total is read from it instead of being written out.
    TypeRegistry& registry = TypeRegistry::Instance();
    TypeRecord motion{"zzMotion", 900001, 1, 1, {}, true, {{"Static", 0}, {"Dynamic", 2}, {"Below", -3}}};
    ASSERT_TRUE(registry.Register(motion));
    TypeRecord thing{"zzThing", 900002, 16, 4, {}, false, {}};
    // The first property's value type is the enum registered above and is shown by name; 777777 is
    // not registered, so the second shows the bare id.
    thing.properties.push_back({"mode", "", 900001, 0, 1});
    thing.properties.push_back({"mystery", "", 777777, 4, 4});
    ASSERT_TRUE(registry.Register(thing));
    ASSERT_TRUE(registry.Register(TypeRecord{"zzEmpty", 900003, 4, 4, {}, false, {}}));
    ASSERT_TRUE(app->ShowPanel("Class Viewer", "Details"));
    Step();
    Step();
    EXPECT_NE(Drawn(std::to_string(registry.Types().size()) + " types registered"), nullptr);
    EXPECT_NE(Drawn("[T] ParticleEmitter"), nullptr) << "the editor's reflected kinds are listed";
    EXPECT_NE(Drawn("Select a type from the list"), nullptr);

    ASSERT_TRUE(Click("[E] zzMotion"));
    Step();
    EXPECT_NE(Drawn("enum zzMotion"), nullptr);
    EXPECT_NE(Drawn("TypeID = 900001   size = 1   align = 1"), nullptr);
    EXPECT_NE(Drawn("  Dynamic = 2"), nullptr);
    EXPECT_NE(Drawn("  Below = -3"), nullptr);

    // At most one click happens: the second label is tried only if the first is not drawn, so the
    // checkbox cannot be toggled twice.
    ASSERT_TRUE(Click("Enums only##cv") || Click("Enums only"));
    Step();
    EXPECT_EQ(Drawn("[T] ParticleEmitter"), nullptr) << "enums only hides the other types";
    EXPECT_NE(Drawn("[E] zzMotion"), nullptr);
    // Switched off again, since zzThing is no enum and would stay hidden.
    ASSERT_TRUE(Click("Enums only"));
    Step();

    ASSERT_TRUE(Click("[T] zzThing"));
    Step();
    EXPECT_NE(Drawn("type zzThing"), nullptr);
    EXPECT_NE(Drawn("Properties:"), nullptr);
    EXPECT_NE(Drawn("zzMotion"), nullptr) << "a registered value type is named";
    EXPECT_NE(Drawn("TypeID=777777"), nullptr) << "an unregistered one shows its id";
    // Filtered out of the list, the selection stays shown.
    std::snprintf(app->Registry().FindPanelAs<TypeRegistryPanel>("Class Viewer")->filter, 160, "%s", "zzEmp");
    Step();
    EXPECT_EQ(Drawn("[T] zzThing"), nullptr);
    EXPECT_NE(Drawn("type zzThing"), nullptr);
    // The filter "zzEmp" still matches this row, so it can be clicked; a type without properties
    // gets a line saying so.
    ASSERT_TRUE(Click("[T] zzEmpty"));
    Step();
    EXPECT_NE(Drawn("(no reflected properties)"), nullptr);
}

}  // namespace
}  // namespace zorv::editor

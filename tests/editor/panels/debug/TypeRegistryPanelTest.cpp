// The Class Viewer window in the running editor: the type list with its
// filters and the selected type's details (enum values, properties with
// unregistered value types dimmed).

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "editor/panels/debug/TypeRegistryPanel.h"
#include "editor/shell/registry/TypeRegistry.h"
#include "tests/editor/EditorFramesFixture.h"

namespace zorv::editor {
namespace {

// Works through the running editor one frame at a time. The test registers types of its own in the
// shared registry, opens the window, clicks rows by their drawn text and searches the text of the
// next frame. A Step follows each click or filter change, so that the searches read what was drawn
// from the new state.
class ClassViewerWindow : public frames::EditorFrames {};

TEST_F(ClassViewerWindow, TheClassViewerListsFiltersAndDescribesTheSelectedType) {
    TypeRegistry& registry = TypeRegistry::Instance();
    // The values have a gap and a negative number, so the details must print the stored value and
    // not the position: Dynamic is at index 1 but reads 2.
    TypeInfo motion{"zzMotion", 900001, 1, 1, {}, true, {{"Static", 0}, {"Dynamic", 2}, {"Below", -3}}};
    ASSERT_TRUE(registry.Register(motion));
    TypeInfo thing{"zzThing", 900002, 16, 4, {}, false, {}};
    // 900001 is the id given to zzMotion above, so this value type can be shown by name. The test
    // registers nothing under the next property's 777777.
    thing.properties.push_back({"mode", "", 900001, 0, 1});
    thing.properties.push_back({"mystery", "", 777777, 4, 4});
    ASSERT_TRUE(registry.Register(thing));
    ASSERT_TRUE(registry.Register(TypeInfo{"zzEmpty", 900003, 4, 4, {}, false, {}}));
    ASSERT_TRUE(app->ShowPanel("Class Viewer", "Details"));
    Step();
    Step();
    EXPECT_NE(FindText(std::to_string(registry.Types().size()) + " types registered"), nullptr);
    EXPECT_NE(FindText("[T] ParticleEmitter"), nullptr) << "the editor's reflected kinds are listed";
    EXPECT_NE(FindText("Select a type from the list"), nullptr);

    ASSERT_TRUE(ClickFirstText("[E] zzMotion"));
    Step();
    EXPECT_NE(FindText("enum zzMotion"), nullptr);
    EXPECT_NE(FindText("TypeID = 900001   size = 1   align = 1"), nullptr);
    EXPECT_NE(FindText("  Dynamic = 2"), nullptr);
    EXPECT_NE(FindText("  Below = -3"), nullptr);

    ASSERT_TRUE(ClickFirstText("Enums only"));
    Step();
    EXPECT_EQ(FindText("[T] ParticleEmitter"), nullptr) << "enums only hides the other types";
    EXPECT_NE(FindText("[E] zzMotion"), nullptr);
    // The second click switches the filter off again; with it on, the [T] row clicked next would
    // be missing.
    ASSERT_TRUE(ClickFirstText("Enums only"));
    Step();

    ASSERT_TRUE(ClickFirstText("[T] zzThing"));
    Step();
    EXPECT_NE(FindText("type zzThing"), nullptr);
    EXPECT_NE(FindText("Properties:"), nullptr);
    EXPECT_NE(FindText("zzMotion"), nullptr) << "a registered value type is named";
    EXPECT_NE(FindText("TypeID=777777"), nullptr) << "an unregistered one shows its id";
    // Filtered out of the list, the selection stays shown.
    std::snprintf(app->Registry().FindPanelAs<TypeRegistryPanel>("Class Viewer")->filter, 160, "%s", "zzEmp");
    Step();
    // The text zzEmp matches zzEmpty but not zzThing, so the row goes while the heading in the
    // details, which has no [T], stays.
    EXPECT_EQ(FindText("[T] zzThing"), nullptr);
    EXPECT_NE(FindText("type zzThing"), nullptr);
    ASSERT_TRUE(ClickFirstText("[T] zzEmpty"));
    Step();
    EXPECT_NE(FindText("(no reflected properties)"), nullptr);
}

}  // namespace
}  // namespace zorv::editor

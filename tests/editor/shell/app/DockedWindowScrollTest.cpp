// A docked window whose body is longer than its dock area scrolls with the
// wheel over it, and only then: the wheel over the viewport leaves it still.

#include <gtest/gtest.h>

#include <string>

#include "tests/editor/EditorFramesFixture.h"
#include "world/Components.h"

namespace zorv::editor {
namespace {

using namespace zorv::editor::frames;

class DockedScroll : public EditorFrames {
protected:
    // The y of the first "Transform" drawn inside the Details dock area.
    float HeaderY(const ui::Rect& area) const {
        for (const ui::TextCmd* t : Texts()) {
            if (t->text == "Transform" && t->position.x >= area.x && t->position.x < area.x + area.w) return t->position.y;
        }
        return -1.0f;
    }
    void Wheel(float amount) {
        next.mouseWheel = amount;
        Step();
        next.mouseWheel = 0.0f;
        for (int i = 0; i < 60; ++i) Step();
    }
};

TEST_F(DockedScroll, TheDetailsOfAManyPartEntityScrollWithTheWheelOverThem) {
    ASSERT_EQ(Console("editor.open " + scenePath).rfind("opened", 0), 0u);
    ASSERT_EQ(Console("editor.select Crate"), "selected 1");
    const EntityID crate = Find("Crate");
    world.AddComponent(crate, PointLightComponent{});
    world.AddComponent(crate, RigidBodyComponent{});
    world.AddComponent(crate, CharacterComponent{});
    world.AddComponent(crate, AudioSourceComponent{});
    world.AddComponent(crate, CameraComponent{});
    world.AddComponent(crate, DecalComponent{});
    ASSERT_TRUE(app->ShowPanel("Details", "World Outliner"));
    Step();
    const ui::DockPanelRect details = app->Dock().GetPanelRect("Details");
    ASSERT_TRUE(details.found && details.active);
    const float top = HeaderY(details.rect);
    ASSERT_GE(top, details.rect.y);

    // Over the viewport the wheel is the camera's, not the window's.
    const ViewportRect& viewport = app->ViewportRectangle();
    MoveMouse(viewport.x + viewport.width * 0.5f, viewport.y + viewport.height * 0.5f);
    Wheel(-3.0f);
    EXPECT_FLOAT_EQ(HeaderY(details.rect), top);

    MoveMouse(details.rect.x + details.rect.w * 0.5f, details.rect.y + details.rect.h * 0.5f);
    Wheel(-3.0f);
    const float scrolled = HeaderY(details.rect);
    EXPECT_LT(scrolled, top - 60.0f) << "three notches move the body up";
    Wheel(10.0f);
    EXPECT_FLOAT_EQ(HeaderY(details.rect), top) << "back to the top and no further";
}

}  // namespace
}  // namespace zorv::editor

// Window pixels onto the menus' 16:9 canvas: bars on the long side, the
// identity without a window size.

#include <gtest/gtest.h>

#include "game/pellmoor/MenuPointerMapping.h"

namespace zorv::game::test {
namespace {

TEST(MenuPointerMapping, LetterboxesTheCanvasIntoAnyWindowShape) {
    const struct {
        const char* name;
        int32_t w, h;
        MenuPointerMapping expected;
    } cases[] = {
        {"exact 16:9", 1280, 720, {1.5f, 1.5f, 0.0f, 0.0f}},
        {"wide: bars left and right", 2560, 720, {1.5f, 1.5f, 640.0f, 0.0f}},
        {"tall: bars above and below", 320, 240, {6.0f, 6.0f, 0.0f, 30.0f}},
        {"no window", 0, 0, {1.0f, 1.0f, 0.0f, 0.0f}},
        {"zero height", 800, 0, {1.0f, 1.0f, 0.0f, 0.0f}},
        {"negative width", -5, 600, {1.0f, 1.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MenuPointerMapping m = MenuPointerMappingFor(c.w, c.h);
        EXPECT_FLOAT_EQ(m.scaleX, c.expected.scaleX);
        EXPECT_FLOAT_EQ(m.scaleY, c.expected.scaleY);
        EXPECT_FLOAT_EQ(m.offsetX, c.expected.offsetX);
        EXPECT_FLOAT_EQ(m.offsetY, c.expected.offsetY);
    }
    // The window's centre is the canvas's centre whatever the shape.
    for (const auto& [w, h] : {std::pair{2560, 720}, std::pair{320, 240}, std::pair{1000, 1000}}) {
        const MenuPointerMapping m = MenuPointerMappingFor(w, h);
        EXPECT_NEAR((w / 2.0f - m.offsetX) * m.scaleX, 960.0f, 1e-3f);
        EXPECT_NEAR((h / 2.0f - m.offsetY) * m.scaleY, 540.0f, 1e-3f);
    }
}

// In the editor the menus are drawn into the level viewport, not the window.
TEST(MenuPointerMapping, AViewportInsideTheWindowMovesTheCanvasWithIt) {
    const MenuPointerMapping m = MenuPointerMappingFor(640, 360, 200.0f, 60.0f);
    EXPECT_FLOAT_EQ(m.scaleX, 3.0f);
    EXPECT_FLOAT_EQ(m.offsetX, 200.0f);
    EXPECT_FLOAT_EQ(m.offsetY, 60.0f);
    // The viewport's corners are the canvas's corners.
    EXPECT_NEAR((200.0f - m.offsetX) * m.scaleX, 0.0f, 1e-3f);
    EXPECT_NEAR((840.0f - m.offsetX) * m.scaleX, 1920.0f, 1e-3f);
    EXPECT_NEAR((420.0f - m.offsetY) * m.scaleY, 1080.0f, 1e-3f);
    // A tall viewport keeps its bars inside it.
    const MenuPointerMapping tall = MenuPointerMappingFor(320, 240, 10.0f, 20.0f);
    EXPECT_FLOAT_EQ(tall.offsetX, 10.0f);
    EXPECT_FLOAT_EQ(tall.offsetY, 50.0f);
    // Without a size the origin is not applied either: the identity.
    const MenuPointerMapping none = MenuPointerMappingFor(0, 0, 200.0f, 60.0f);
    EXPECT_FLOAT_EQ(none.offsetX, 0.0f);
}

}  // namespace
}  // namespace zorv::game::test

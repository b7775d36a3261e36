// Themes and scale: exact theme names, clamped scales, and rebuilds that
// start from the defaults every time.

#include <gtest/gtest.h>

#include "ui/Gui.h"

namespace zorv::ui {
namespace {

TEST(GuiTheme, OnlyTheExactWordLightSelectsTheLightTheme) {
    Gui gui;
    gui.SetTheme("Light");
    EXPECT_EQ(gui.themeName, "Light");
    EXPECT_FLOAT_EQ(gui.style[StyleColor::WindowBg].r, 1.0f);
    EXPECT_FLOAT_EQ(gui.style[StyleColor::Accent].g, 120.0f / 255.0f);
    for (const char* other : {"light", "LIGHT", "", "Solarized"}) {
        // Back to Light before each name, so the Dark result has to come from the call under test
        // and not from the name before it.
        gui.SetTheme("Light");
        gui.SetTheme(other);
        EXPECT_EQ(gui.themeName, "Dark") << other;
        EXPECT_FLOAT_EQ(gui.style[StyleColor::WindowBg].r, 37.0f / 255.0f) << other;
    }
    for (const char* theme : {"Dark", "Light"}) {
        gui.SetTheme(theme);
        // Zero alpha makes a plain button's fill invisible in both themes.
        EXPECT_EQ(gui.style[StyleColor::Button].a, 0.0f) << theme;
        EXPECT_EQ(gui.style[StyleColor::Spare48].a, 0.0f) << theme;
    }
}

TEST(GuiTheme, ScalesAreClampedMultiplyTheMetricsOnceAndSurviveThemeChanges) {
    Gui gui;
    // The dpi scale is held between 0.5 and 4, and the ui scale to at most 2.
    gui.SetDpiScale(8.0f);
    EXPECT_FLOAT_EQ(gui.dpiScale, 4.0f);
    gui.SetDpiScale(0.25f);
    EXPECT_FLOAT_EQ(gui.dpiScale, 0.5f);
    gui.SetUiScale(3.0f);
    EXPECT_FLOAT_EQ(gui.uiScale, 2.0f);

    gui.SetDpiScale(1.5f);
    gui.SetUiScale(2.0f);
    const Style defaults;
    // The scales multiply: 1.5 * 2 = 3, and the default height of 26 becomes 78.
    EXPECT_FLOAT_EQ(gui.style.frameHeight, 78.0f);
    EXPECT_FLOAT_EQ(gui.style.fontSize, defaults.fontSize * 3.0f);
    EXPECT_FLOAT_EQ(gui.style.borderWidth, defaults.borderWidth * 3.0f);
    gui.SetTheme("Light");
    EXPECT_FLOAT_EQ(gui.style.frameHeight, 78.0f);
    // Set twice on purpose. Each rebuild starts from the defaults, giving 26 * 1.5 = 39, where
    // scaling the current style again would make it grow.
    gui.SetUiScale(1.0f);
    gui.SetUiScale(1.0f);
    EXPECT_FLOAT_EQ(gui.style.frameHeight, 39.0f) << "dpi scale alone, never applied twice";
    // A colour set outside a push goes with the rebuild; pushed colours come back on pop.
    gui.PushStyleColor(static_cast<uint32_t>(StyleColor::Text), {1, 0, 0, 1});
    // The rebuild runs while red is pushed. The pop then has to bring back the Light theme's text
    // colour, 26 / 255, and not leave the red in place.
    gui.ApplyStyle();
    gui.PopStyleColor();
    EXPECT_FLOAT_EQ(gui.style[StyleColor::Text].r, 26.0f / 255.0f);
}

}  // namespace
}  // namespace zorv::ui

// Themes and scale: the style is rebuilt from its defaults whenever the theme,
// the display scale or the user's scale changes, so scales never compound.
#include <algorithm>

#include "ui/Gui.h"

namespace zorv::ui {

void Gui::SetTheme(std::string_view name) {
    themeName = name == "Light" ? "Light" : "Dark";
    ApplyStyle();
}

void Gui::SetDpiScale(float scale) {
    dpiScale = std::clamp(scale, 0.5f, 4.0f);
    ApplyStyle();
}

void Gui::SetUiScale(float scale) {
    uiScale = std::clamp(scale, 0.5f, 2.0f);
    ApplyStyle();
}

void Gui::ApplyStyle() {
    Style fresh;
    if (themeName == "Light") {
        ApplyLightColors(fresh);
    } else {
        ApplyDarkColors(fresh);
    }
    const float f = dpiScale * uiScale;
    if (f > 0.0f && f != 1.0f) ScaleMetrics(fresh, f);
    style = fresh;
}

}  // namespace zorv::ui

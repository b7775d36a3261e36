#pragma once
// Container nodes: a panel that keeps explicit placements, and the equal-share box and grid.

#include "screens/Widget.h"

namespace zorv::ui {

class PanelWidget : public Widget {
public:
    explicit PanelWidget(std::string name);
    void Layout(const Rect& rect) override;
    void Draw(UIDrawContext& ctx) override;

    Color panelBg{0.0f, 0.0f, 0.0f, 0.0f};
    Color panelBorder{1.0f, 1.0f, 1.0f, 1.0f};
    float panelBorderThickness = 0.0f;
};

class BoxWidget : public Widget {
public:
    // direction 0 = row, anything else = column.
    BoxWidget(uint8_t direction, std::string name);
    void Layout(const Rect& rect) override;

    uint8_t boxDirection;
    float boxSpacing = 0.0f;
};

class GridWidget : public Widget {
public:
    // 0 columns means 1.
    GridWidget(uint32_t columns, std::string name);
    void Layout(const Rect& rect) override;
    void SetSpacing(float horizontal, float vertical) {
        gridHSpacing = horizontal;
        gridVSpacing = vertical;
    }

    uint32_t gridColumns;
    float gridHSpacing = 0.0f;
    float gridVSpacing = 0.0f;
};

}  // namespace zorv::ui

/*
 * Places children inside a container's content rectangle and draws the panel's fill and border.
 * The panel respects bounds that are already set, while the box and the grid divide the rectangle
 * they are given into equal cells, and each child then lays out its own content in turn. Collapsed
 * children get neither a cell nor a gap, but hidden ones keep their place.
 */
#include "screens/LayoutWidgets.h"

namespace zorv::ui {

namespace {
uint32_t CountPlaced(const std::vector<std::unique_ptr<Widget>>& children) {
    uint32_t n = 0;
    for (const std::unique_ptr<Widget>& c : children) n += c->visibility != kCollapsed ? 1 : 0;
    return n;
}
}  // namespace

PanelWidget::PanelWidget(std::string name) : Widget(std::move(name)) {}

void PanelWidget::Layout(const Rect& rect) {
    // Bounds with a positive width and height are kept and rect is ignored. The negated form also
    // treats NaN as unplaced, which a test for <= 0 would miss.
    if (!(bounds.w > 0.0f) || !(bounds.h > 0.0f)) LayoutBounds(rect);
    const Rect content = ContentRect();
    for (const std::unique_ptr<Widget>& c : children) {
        if (c->visibility == kCollapsed) continue;
        const bool placed = c->bounds.w > 0.0f && c->bounds.h > 0.0f;
        // Passes a copy because Layout takes a reference and may write the child's bounds while
        // still reading its argument.
        c->Layout(placed ? Rect(c->bounds) : content);
    }
}

void PanelWidget::Draw(UIDrawContext& ctx) {
    // Returning here skips the children too, so hiding a panel hides all it contains.
    if (visibility != kVisible) return;
    if (panelBg.a > 0.0f) ctx.FillRect(bounds, panelBg);
    if (panelBorderThickness > 0.0f) {
        const float x = bounds.x, y = bounds.y, w = bounds.w, h = bounds.h;
        ctx.DrawLine({x, y}, {x + w, y}, panelBorder, panelBorderThickness);
        ctx.DrawLine({x + w, y}, {x + w, y + h}, panelBorder, panelBorderThickness);
        ctx.DrawLine({x + w, y + h}, {x, y + h}, panelBorder, panelBorderThickness);
        ctx.DrawLine({x, y + h}, {x, y}, panelBorder, panelBorderThickness);
    }
    DrawChildren(ctx);
}

BoxWidget::BoxWidget(uint8_t direction, std::string name) : Widget(std::move(name)), boxDirection(direction) {}

void BoxWidget::Layout(const Rect& rect) {
    LayoutBounds(rect);
    const Rect content = ContentRect();
    const uint32_t n = CountPlaced(children);
    if (n == 0) return;
    // With a content width of 320, three children and a spacing of 10, the gaps take 20 and each
    // child gets 100, at offsets 0, 110 and 220.
    const float gaps = n > 1 ? static_cast<float>(n - 1) * boxSpacing : 0.0f;
    uint32_t i = 0;
    for (const std::unique_ptr<Widget>& c : children) {
        if (c->visibility == kCollapsed) continue;
        const float k = static_cast<float>(i++);
        if (boxDirection == 0) {
            const float cw = (content.w - gaps) / static_cast<float>(n);
            c->Layout({content.x + k * (cw + boxSpacing), content.y, cw, content.h});
        } else {
            const float ch = (content.h - gaps) / static_cast<float>(n);
            c->Layout({content.x, content.y + k * (ch + boxSpacing), content.w, ch});
        }
    }
}

GridWidget::GridWidget(uint32_t columns, std::string name)
    : Widget(std::move(name)), gridColumns(columns == 0 ? 1 : columns) {}

void GridWidget::Layout(const Rect& rect) {
    LayoutBounds(rect);
    const Rect content = ContentRect();
    const uint32_t n = CountPlaced(children);
    if (n == 0) return;
    // A column count zeroed after construction would divide by zero.
    const uint32_t cols = gridColumns == 0 ? 1 : gridColumns;
    // Rounds up so that a part-filled last row counts: 7 children in 3 columns give (7 + 2) / 3 =
    // 3 rows.
    const uint32_t rows = (n + cols - 1) / cols;
    const float cellW = (content.w - (cols > 1 ? static_cast<float>(cols - 1) * gridHSpacing : 0.0f)) / cols;
    const float cellH = (content.h - (rows > 1 ? static_cast<float>(rows - 1) * gridVSpacing : 0.0f)) / rows;
    uint32_t k = 0;
    for (const std::unique_ptr<Widget>& c : children) {
        if (c->visibility == kCollapsed) continue;
        // Cells fill row by row: in 3 columns, k = 5 lands in column 2 of row 1.
        const float column = static_cast<float>(k % cols), row = static_cast<float>(k / cols);
        ++k;
        c->Layout({content.x + column * (cellW + gridHSpacing), content.y + row * (cellH + gridVSpacing), cellW, cellH});
    }
}

}  // namespace zorv::ui

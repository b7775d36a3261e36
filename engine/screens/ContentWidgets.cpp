/*
 * Paints text, a progress bar and an image through the draw context. A widget that is not visible
 * returns before drawing, which hides its children as well; otherwise children are drawn last, on
 * top of it.
 */
#include "screens/ContentWidgets.h"

#include <algorithm>

namespace zorv::ui {

TextWidget::TextWidget(std::string initialText, std::string name)
    : Widget(std::move(name)), text(std::move(initialText)) {}

void TextWidget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible) return;
    if (centered) {
        ctx.DrawTextCentered(text, {bounds.x + bounds.w / 2.0f, bounds.y}, textFontSize, textColor);
    } else {
        ctx.DrawText(text, {bounds.x, bounds.y}, textFontSize, textColor);
    }
    DrawChildren(ctx);
}

ProgressBarWidget::ProgressBarWidget(std::string name) : Widget(std::move(name)) {}

// Out-of-range input is pulled to the nearest end, so 1.7 is stored as 1.
void ProgressBarWidget::SetValue(float v) { progressValue = std::clamp(v, 0.0f, 1.0f); }

void ProgressBarWidget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible) return;
    ctx.FillRect(bounds, progressBgColor);
    // Drawn over the background: a value of 0.25 in a 200-wide bar fills 50.
    ctx.FillRect({bounds.x, bounds.y, progressValue * bounds.w, bounds.h}, progressBarColor);
    DrawChildren(ctx);
}

ImageWidget::ImageWidget(std::string name) : Widget(std::move(name)) {}

void ImageWidget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible) return;
    // Corners 0.25 and 0.75 become origin 0.25 and extent 0.5.
    if (texture != 0) {
        // The draw list's uv rectangle is origin plus extent.
        ctx.DrawImage(bounds, texture, {uvRect[0], uvRect[1], uvRect[2] - uvRect[0], uvRect[3] - uvRect[1]}, imageTint);
    } else {
        ctx.FillRect(bounds, {1.0f, 0.0f, 1.0f, 1.0f});
    }
    DrawChildren(ctx);
}

}  // namespace zorv::ui

/*
 * Declares the widgets as plain public state that Draw reads directly, so a changed field shows
 * the next time the widget is drawn.
 */
#pragma once
// Display nodes: text, a progress bar and an image.

#include <array>

#include "screens/Widget.h"

namespace zorv::ui {

class TextWidget : public Widget {
public:
    TextWidget(std::string text, std::string name);
    void Draw(UIDrawContext& ctx) override;

    std::string text;
    float textFontSize = 16.0f;
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool centered = false;
};

class ProgressBarWidget : public Widget {
public:
    explicit ProgressBarWidget(std::string name);
    void Draw(UIDrawContext& ctx) override;
    // Kept in 0..1.
    void SetValue(float v);

    // Change it through SetValue: Draw multiplies it by the width without clamping again.
    float progressValue = 0.0f;
    Color progressBarColor{0.0f, 1.0f, 0.0f, 1.0f};
    Color progressBgColor{0.2f, 0.2f, 0.2f, 1.0f};
};

class ImageWidget : public Widget {
public:
    explicit ImageWidget(std::string name);
    void Draw(UIDrawContext& ctx) override;
    ImageWidget* AsImage() override { return this; }
    // Stores the path and leaves the texture handle alone, so the picture changes once texture
    // itself is set.
    void SetTexturePath(std::string path) { imageTexturePath = std::move(path); }
    void SetTint(const Color& tint) { imageTint = tint; }

    uint64_t texture = 0;  // 0 = none: drawn as a magenta block
    std::string imageTexturePath;
    Color imageTint{1.0f, 1.0f, 1.0f, 1.0f};
    // Two corners, not origin and size; the default covers the whole texture.
    std::array<float, 4> uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // u0, v0, u1, v1
};

}  // namespace zorv::ui

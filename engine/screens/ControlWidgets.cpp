/*
 * Holds the state and drawing of a button, checkbox, slider and text field. The checkbox and
 * slider setters store a new value first and then call onChanged, and they skip both when nothing
 * changes. Draw reads that state, and an invisible widget hides its children too.
 */
#include "screens/ControlWidgets.h"

namespace zorv::ui {

namespace {
constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
}

ButtonWidget::ButtonWidget(std::string label, std::string name)
    : Widget(std::move(name)), buttonText(std::move(label)) {}

void ButtonWidget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible) return;
    // Pressed wins over hovered, so a held button looks darker even under the pointer.
    const float g = pressed ? 0.15f : hovered ? 0.4f : 0.3f;
    ctx.FillRect(bounds, {g, g, g, 1.0f});
    ctx.DrawTextCentered(buttonText, {bounds.x + bounds.w / 2.0f, bounds.y + bounds.h / 2.0f}, 14.0f, kWhite);
    DrawChildren(ctx);
}

CheckboxWidget::CheckboxWidget(std::string label, std::string name)
    : Widget(std::move(name)), checkboxLabel(std::move(label)) {}

void CheckboxWidget::SetChecked(bool checked) {
    // Keeps a callback that sets the same value again from recursing.
    if (checked == checkboxChecked) return;
    checkboxChecked = checked;
    if (onChanged) onChanged(checked);
}

void CheckboxWidget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible) return;
    ctx.FillRect({bounds.x, bounds.y, 16.0f, 16.0f}, {0.2f, 0.2f, 0.2f, 1.0f});
    // The mark is inset by 3 on each side of the box: 3 + 10 + 3 = 16.
    if (checkboxChecked) ctx.FillRect({bounds.x + 3.0f, bounds.y + 3.0f, 10.0f, 10.0f}, kWhite);
    ctx.DrawText(checkboxLabel, {bounds.x + 20.0f, bounds.y + 8.0f}, 14.0f, kWhite);
    DrawChildren(ctx);
}

// The value starts at the minimum.
SliderWidget::SliderWidget(std::string label, float minimum, float maximum, std::string name)
    : Widget(std::move(name)), sliderLabel(std::move(label)), sliderValue(minimum), sliderMin(minimum),
      sliderMax(maximum) {}

float SliderWidget::Clamp(float v) const {
    if (v < sliderMin) return sliderMin;
    if (v > sliderMax) return sliderMax;
    return v;
}

void SliderWidget::SetValue(float v) {
    const float clamped = Clamp(v);
    // Compares after clamping: at 10 in a range of 0 to 10, setting 15 changes nothing and calls
    // nobody.
    if (clamped == sliderValue) return;
    sliderValue = clamped;
    if (onChanged) onChanged(clamped);
}

void SliderWidget::SetRange(float minimum, float maximum) {
    sliderMin = minimum;
    sliderMax = maximum;
    // Pulls the value into the new range without calling onChanged: 8 becomes 5 when the range
    // shrinks to 0 to 5.
    sliderValue = Clamp(sliderValue);
}

void SliderWidget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible) return;
    const float x = bounds.x, y = bounds.y, w = bounds.w;
    ctx.DrawText(sliderLabel, {x, y}, 14.0f, kWhite);
    ctx.FillRect({x, y + 20.0f, w, 4.0f}, {0.3f, 0.3f, 0.3f, 1.0f});
    const float span = sliderMax - sliderMin;
    // An empty range would divide by zero, so it draws no fill. For 15 in 10 to 20, t is 0.5 and
    // half the track is filled.
    const float t = span > 0.0f ? (sliderValue - sliderMin) / span : 0.0f;
    ctx.FillRect({x, y + 20.0f, t * w, 4.0f}, {0.0f, 0.0f, 1.0f, 1.0f});
    DrawChildren(ctx);
}

TextInputWidget::TextInputWidget(std::string label, std::string name)
    : Widget(std::move(name)), textInputLabel(std::move(label)) {}

void TextInputWidget::SetText(std::string s) {
    // The limit counts bytes of the string, and longer text is cut rather than refused.
    if (s.size() > textInputMaxLength) s.resize(textInputMaxLength);
    textInputValue = std::move(s);
}

void TextInputWidget::Draw(UIDrawContext& ctx) {
    if (visibility != kVisible) return;
    const float x = bounds.x, y = bounds.y;
    ctx.DrawText(textInputLabel, {x, y}, 14.0f, kWhite);
    ctx.FillRect({x, y + 18.0f, bounds.w, 24.0f}, {0.15f, 0.15f, 0.15f, 1.0f});
    ctx.DrawText(textInputValue, {x + 4.0f, y + 30.0f}, 14.0f, kWhite);
    DrawChildren(ctx);
}

}  // namespace zorv::ui

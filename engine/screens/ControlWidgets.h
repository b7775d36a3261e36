#pragma once
// Input nodes. The tree keeps no focus or pointer state: owners decide what a hit means.

#include <cstdint>
#include <functional>

#include "screens/Widget.h"

namespace zorv::ui {

class ButtonWidget : public Widget {
public:
    ButtonWidget(std::string label, std::string name);
    void Draw(UIDrawContext& ctx) override;
    ButtonWidget* AsButton() override { return this; }
    void Click() {
        if (onClick) onClick();
    }

    std::string buttonText;
    std::function<void()> onClick;
    bool hovered = false;
    bool pressed = false;
};

class CheckboxWidget : public Widget {
public:
    CheckboxWidget(std::string label, std::string name);
    void Draw(UIDrawContext& ctx) override;
    // Fires onChanged only on a change.
    void SetChecked(bool checked);
    void Toggle() { SetChecked(!checkboxChecked); }

    std::string checkboxLabel;
    bool checkboxChecked = false;
    std::function<void(bool)> onChanged;
};

class SliderWidget : public Widget {
public:
    SliderWidget(std::string label, float minimum, float maximum, std::string name);
    void Draw(UIDrawContext& ctx) override;
    // Clamps to the range; fires onChanged only on a change.
    void SetValue(float v);
    // Re-clamps without firing.
    void SetRange(float minimum, float maximum);

    std::string sliderLabel;
    float sliderValue;
    float sliderMin;
    float sliderMax;
    std::function<void(float)> onChanged;

private:
    float Clamp(float v) const;
};

class TextInputWidget : public Widget {
public:
    TextInputWidget(std::string label, std::string name);
    void Draw(UIDrawContext& ctx) override;
    // Cut to textInputMaxLength bytes.
    void SetText(std::string s);

    std::string textInputLabel;
    std::string textInputValue;
    uint32_t textInputMaxLength = 256;
};

}  // namespace zorv::ui

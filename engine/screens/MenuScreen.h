#pragma once
// A full-screen menu drawn straight into the draw list: a title, a status
// line, info lines and a column of rows chosen with keys, a gamepad or the
// mouse. Owners fill the rows and feed input through HandleMenuInput.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screens/Screen.h"

namespace zorv::screens {

class MenuScreen : public Screen {
public:
    struct Item {
        std::string label;
        std::function<void()> action;
        std::function<void(int32_t)> adjust;
        std::function<std::string()> value;
    };

    // The rows' placement on the 1920 x 1080 canvas, shared by drawing and hit tests.
    struct RowLayout {
        float first = 0.0f;
        float height = 64.0f;
        float gap = 16.0f;
        float RowTop(size_t i) const { return first + static_cast<float>(i) * (height + gap); }
    };

    MenuScreen(uint8_t screenId, std::string menuTitle, float backdrop);

    void AddItem(std::string label, std::function<void()> action);
    void AddValueItem(std::string label, std::function<std::string()> value, std::function<void(int32_t)> adjust);
    void SetStatus(std::function<std::string()> provider) { status = std::move(provider); }
    void SetOnBack(std::function<void()> back) { onBack = std::move(back); }
    void SetSoundCallbacks(std::function<void()> move, std::function<void()> select) {
        onMove = std::move(move);
        onSelect = std::move(select);
    }
    void SetInfoLines(std::vector<std::string> lines) { infoLines = std::move(lines); }

    void OnEnter() override;
    void OnResume() override { m_inputPrimed = false; }
    void Draw(ui::UIDrawContext& ctx) override;
    bool IsOpaque() const override { return backdropAlpha >= 0.8f; }

    // One input frame. Window pixels map to the canvas as (pixel - offset) x scale;
    // backPressed is true on the frame Escape or gamepad Start went down.
    void HandleMenuInput(const platform::Input& input, float scaleX, float scaleY, float offsetX, float offsetY,
                         bool backPressed);

    RowLayout Layout() const;
    // The hint line under the rows, built from what the menu offers.
    std::string HintText() const;

    std::string title;
    float backdropAlpha;
    std::vector<Item> items;
    std::vector<std::string> infoLines;
    std::function<std::string()> status;
    std::function<void()> onBack;
    std::function<void()> onMove;
    std::function<void()> onSelect;
    int32_t selectedIndex = 0;

private:
    int32_t HitRow(float x, float y) const;

    bool m_prevUp = false, m_prevDown = false, m_prevConfirm = false, m_prevPointer = false;
    bool m_prevLeft = false, m_prevRight = false, m_prevPadBack = false;
    bool m_inputPrimed = false;
    bool m_pointerKnown = false;
    float m_lastPointerX = 0.0f, m_lastPointerY = 0.0f;
};

}  // namespace zorv::screens

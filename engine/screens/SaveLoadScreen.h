#pragma once
// The save and load screen (id 9): a list of slot rows given by a provider, a
// selected row and Save/Load, Delete and Back. It owns no save data; the
// chosen operation and slot go to the owner's callables.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screens/Screen.h"

namespace zorv::ui {
class ButtonWidget;
class TextWidget;
}  // namespace zorv::ui

namespace zorv::screens {

inline constexpr uint8_t kSaveLoadScreenId = 9;
inline constexpr uint8_t kSaveMode = 0;
inline constexpr uint8_t kLoadMode = 1;

// One row; the texts are shown as they stand.
struct SaveSlotInfo {
    bool occupied = false;
    std::string label;
    std::string timestamp;
    std::string playTime;
    std::string scene;
};

class SaveLoadScreen final : public Screen {
public:
    SaveLoadScreen() : Screen(kSaveLoadScreenId) {}

    void OnEnter() override;
    void OnExit() override;
    void Draw(ui::UIDrawContext& ctx) override;
    // Acts on presses: a held button or key acts once, not every frame.
    bool HandleInput(const platform::Input& input) override;

    // Selecting a row rebuilds the list with the row highlighted.
    void SelectSlot(int32_t index);
    // While shown the title and action button follow at once.
    void SetMode(uint8_t newMode);

    uint8_t mode = kLoadMode;  // 0 save, anything else load
    std::function<void(int32_t)> onLoad;
    std::function<void(int32_t)> onSave;
    std::function<void(int32_t)> onDelete;
    std::function<std::vector<SaveSlotInfo>()> slotProvider;
    std::function<void()> onBack;
    std::vector<SaveSlotInfo> slots;
    int32_t selectedSlot = -1;

private:
    void BuildWidgetTree();
    void OnAction();
    void OnDeleteSlot();
    void OnBackClicked();

    ui::Widget* m_background = nullptr;
    ui::TextWidget* m_title = nullptr;
    ui::Widget* m_slotList = nullptr;
    ui::ButtonWidget* m_actionButton = nullptr;
    ui::ButtonWidget* m_deleteButton = nullptr;
    ui::ButtonWidget* m_backButton = nullptr;
    std::vector<ui::Widget*> m_rows;  // row panels, by slot index
    bool m_inputPrimed = false;
    bool m_mouseWasDown = false;
    bool m_escapeWasDown = false;
};

}  // namespace zorv::screens

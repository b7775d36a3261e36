#pragma once
// The inventory screen (id 10): a 4 x 8 grid of an inventory's slots beside
// the selected item's details, with Use, Drop and Close. Items move between
// slots by dragging; use, drop and close go to the owner's callables.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "screens/Screen.h"

namespace zorv::gameplay {
struct Inventory;
}
namespace zorv::ui {
class ButtonWidget;
class PanelWidget;
class TextWidget;
}  // namespace zorv::ui

namespace zorv::screens {

inline constexpr uint8_t kInventoryScreenId = 10;
inline constexpr int32_t kInventoryGridSlots = 32;

struct InventoryItemDef {
    uint32_t id = 0;
    std::string name;
    std::string description;
    std::string kind;  // "Weapon", "Consumable", "Material" or other: the slot colour
    float weight = 0.0f;
    uint32_t value = 0;
};

class InventoryScreen final : public Screen {
public:
    InventoryScreen() : Screen(kInventoryScreenId) {}

    // The first definition of an id is the one used.
    void RegisterItem(uint32_t id, InventoryItemDef def);

    void OnEnter() override;
    void OnExit() override;
    // Refreshes the details of the selected slot.
    void Update(double dt) override;
    void Draw(ui::UIDrawContext& ctx) override;
    bool HandleInput(const platform::Input& input) override;

    int32_t SelectedSlot() const { return selectedSlot; }
    int32_t DragSlot() const { return dragSlot; }

    std::function<void()> onClose;
    std::function<void(int32_t)> onUseItem;
    std::function<void(int32_t)> onDropItem;
    const gameplay::Inventory* displayedInventory = nullptr;
    gameplay::Inventory* editableInventory = nullptr;

private:
    const InventoryItemDef* FindItem(uint32_t id) const;
    void BuildWidgetTree();
    void RebuildGrid();
    void RefreshGhost();
    int32_t SlotAt(float x, float y) const;
    bool SlotHoldsItem(int32_t slot) const;
    void Close();

    int32_t selectedSlot = -1;
    std::vector<InventoryItemDef> itemDefs;
    int32_t dragSlot = -1;
    bool mouseWasDown = false;
    bool m_keysWereDown = false;
    bool m_inputPrimed = false;
    float m_pointerX = 0.0f, m_pointerY = 0.0f;

    ui::Widget* m_background = nullptr;
    ui::TextWidget* m_title = nullptr;
    ui::Widget* m_grid = nullptr;
    ui::Widget* m_detailPanel = nullptr;
    ui::TextWidget* m_itemName = nullptr;
    ui::TextWidget* m_itemDesc = nullptr;
    ui::ButtonWidget* m_useButton = nullptr;
    ui::ButtonWidget* m_dropButton = nullptr;
    ui::ButtonWidget* m_closeButton = nullptr;
    std::vector<ui::PanelWidget*> m_slotWidgets;
    ui::TextWidget* m_dragGhost = nullptr;
};

}  // namespace zorv::screens

/*
 * Shows an inventory as a grid of slots beside a detail pane and turns clicks and drags into
 * selections, swaps and owner callbacks. OnEnter resets the interaction state and builds the
 * widget tree, keeping raw pointers to the nodes that later calls touch; OnExit drops them before
 * releasing the tree. HandleInput changes the selected and dragged slots and then rebuilds the
 * cells, because a cell's fill and border are fixed when it is built, while Update rewrites the
 * detail text. Reads go through displayedInventory and swaps through editableInventory, so without
 * the second the grid can be browsed but not rearranged.
 */
#include "screens/InventoryScreen.h"

#include <cstdio>

#include "core/Log.h"
#include "gameplay/Inventory.h"
#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/LayoutWidgets.h"

namespace zorv::screens {

using core::LogLevel;

namespace {

// Placed by the screen, not by its parent's layout.
class GhostTextWidget final : public ui::TextWidget {
public:
    using ui::TextWidget::TextWidget;
    // A hidden ghost is still visited by the panel's layout pass, which would offer it the whole
    // content area while its bounds are empty. Ignoring the call leaves the bounds as HandleInput
    // last wrote them.
    void Layout(const ui::Rect&) override {}
};

void CardStyle(ui::PanelWidget& panel) {
    panel.panelBg = {0.08f, 0.08f, 0.12f, 0.95f};
    panel.panelBorder = {0.3f, 0.3f, 0.45f, 1.0f};
    panel.panelBorderThickness = 1.0f;
    panel.padding = {20.0f, 20.0f, 20.0f, 20.0f};
}

std::unique_ptr<ui::TextWidget> Text(const std::string& text, const char* name, float size, const ui::Color& color) {
    auto t = std::make_unique<ui::TextWidget>(text, name);
    t->textFontSize = size;
    t->textColor = color;
    return t;
}

}  // namespace

// The id argument overrides whatever def.id carried in. Appending may reallocate itemDefs, so
// pointers obtained from FindItem must not be kept across this call.
void InventoryScreen::RegisterItem(uint32_t id, InventoryItemDef def) {
    def.id = id;
    itemDefs.push_back(std::move(def));
}

// Scans in registration order. Null means the id has no definition, which is different from an
// empty slot: the grid and the ghost still show such an item.
const InventoryItemDef* InventoryScreen::FindItem(uint32_t id) const {
    for (const InventoryItemDef& def : itemDefs) {
        if (def.id == id) return &def;
    }
    return nullptr;
}

// Item id 0 marks an empty slot. A negative index, a missing inventory and a null from GetSlot
// count as empty too, so callers can pass -1 unchecked, and a true result is what entitles them to
// index the slots directly.
bool InventoryScreen::SlotHoldsItem(int32_t slot) const {
    const gameplay::InventorySlot* held =
        displayedInventory && slot >= 0 ? displayedInventory->GetSlot(static_cast<uint32_t>(slot)) : nullptr;
    return held && held->itemId != 0;
}

// The selection and drag are reset before the tree is built because RebuildGrid reads both to
// choose borders. Clearing m_inputPrimed makes the next HandleInput take its starting mouse state
// from the step before.
void InventoryScreen::OnEnter() {
    Screen::OnEnter();
    selectedSlot = -1;
    dragSlot = -1;
    mouseWasDown = false;
    m_inputPrimed = false;
    BuildWidgetTree();
    core::Log<"App">(LogLevel::Info, "InventoryScreen: entered");
}

// The widget pointers do not own anything, so they are cleared before ReleaseTree could leave them
// dangling; the null checks in the other methods then turn into early exits. The selected slot is
// kept until the next OnEnter.
void InventoryScreen::OnExit() {
    Screen::OnExit();
    m_background = m_grid = m_detailPanel = nullptr;
    m_title = m_itemName = m_itemDesc = m_dragGhost = nullptr;
    m_useButton = m_dropButton = m_closeButton = nullptr;
    m_slotWidgets.clear();
    mouseWasDown = false;
    dragSlot = -1;
    ReleaseTree();
    core::Log<"App">(LogLevel::Info, "InventoryScreen: exited");
}

// Changes no state of its own; leaving the screen is up to the owner's callable. That callable may
// do so at once, so HandleInput returns straight after it.
void InventoryScreen::Close() {
    core::Log<"App">(LogLevel::Info, "Inventory: close");
    if (onClose) onClose();
}

void InventoryScreen::BuildWidgetTree() {
    auto bg = std::make_unique<ui::PanelWidget>("InventoryBG");
    bg->panelBg = {0.0f, 0.0f, 0.0f, 0.7f};
    bg->padding = {80.0f, 160.0f, 80.0f, 160.0f};
    auto main = std::make_unique<ui::BoxWidget>(1, "InvMainVBox");
    main->boxSpacing = 10.0f;

    auto top = std::make_unique<ui::BoxWidget>(0, "InvTopBar");
    auto close = std::make_unique<ui::ButtonWidget>("Close [ESC]", "InvCloseButton");
    close->onClick = [this] { Close(); };
    // AddChild takes ownership and hands back the node, so this raw pointer is good for as long as
    // the node stays in the tree.
    m_closeButton = static_cast<ui::ButtonWidget*>(top->AddChild(std::move(close)));
    // The column shares its height equally between its children, so the top bar gets as much as
    // the two panels below it.
    main->AddChild(std::move(top));

    auto columns = std::make_unique<ui::BoxWidget>(0, "InvHBox");
    columns->boxSpacing = 20.0f;
    auto left = std::make_unique<ui::PanelWidget>("InvLeftPanel");
    CardStyle(*left);
    auto leftColumn = std::make_unique<ui::BoxWidget>(1, "InvLeftVBox");
    leftColumn->boxSpacing = 10.0f;
    m_title = static_cast<ui::TextWidget*>(
        leftColumn->AddChild(Text("INVENTORY", "InvTitle", 28.0f, {1.0f, 1.0f, 1.0f, 1.0f})));
    auto grid = std::make_unique<ui::BoxWidget>(1, "InvGrid");
    grid->boxSpacing = 4.0f;
    m_grid = leftColumn->AddChild(std::move(grid));
    left->AddChild(std::move(leftColumn));
    columns->AddChild(std::move(left));

    auto details = std::make_unique<ui::PanelWidget>("InvDetailPanel");
    CardStyle(*details);
    auto detailColumn = std::make_unique<ui::BoxWidget>(1, "InvDetailVBox");
    detailColumn->boxSpacing = 12.0f;
    m_itemName = static_cast<ui::TextWidget*>(
        detailColumn->AddChild(Text("Select an item", "ItemName", 24.0f, {1.0f, 1.0f, 1.0f, 1.0f})));
    m_itemDesc = static_cast<ui::TextWidget*>(
        detailColumn->AddChild(Text("", "ItemDesc", 14.0f, {0.7f, 0.7f, 0.75f, 1.0f})));
    // An empty text still takes an equal share of the column, here one fifth of the height left
    // after the gaps, and so pushes the two buttons down.
    detailColumn->AddChild(std::make_unique<ui::TextWidget>("", "DetailSpacer"));
    auto use = std::make_unique<ui::ButtonWidget>("Use", "UseItemButton");
    // A negative slot means nothing was selected yet. A selected but empty slot does pass this
    // test, so the owner's callable has to cope with it.
    use->onClick = [this] {
        if (selectedSlot < 0) return;
        core::Log<"App">(LogLevel::Info, "Inventory: use item in slot {}", selectedSlot);
        if (onUseItem) onUseItem(selectedSlot);
    };
    m_useButton = static_cast<ui::ButtonWidget*>(detailColumn->AddChild(std::move(use)));
    auto drop = std::make_unique<ui::ButtonWidget>("Drop", "DropItemButton");
    drop->onClick = [this] {
        if (selectedSlot < 0) return;
        core::Log<"App">(LogLevel::Info, "Inventory: drop item in slot {}", selectedSlot);
        if (onDropItem) onDropItem(selectedSlot);
    };
    m_dropButton = static_cast<ui::ButtonWidget*>(detailColumn->AddChild(std::move(drop)));
    details->AddChild(std::move(detailColumn));
    m_detailPanel = columns->AddChild(std::move(details));
    main->AddChild(std::move(columns));
    bg->AddChild(std::move(main));

    auto ghost = std::make_unique<GhostTextWidget>("", "InvDragGhost");
    ghost->textFontSize = 14.0f;
    ghost->textColor = {1.0f, 0.95f, 0.5f, 1.0f};
    ghost->visibility = ui::kHidden;
    m_dragGhost = static_cast<ui::TextWidget*>(bg->AddChild(std::move(ghost)));

    // Read before the move leaves bg empty. RebuildGrid comes last because it needs m_grid, set
    // further up.
    m_background = bg.get();
    ReplaceRoot(std::move(bg));
    RebuildGrid();
}

// Replaces every cell, so cell pointers from before this call are dead and m_slotWidgets is
// refilled along with them. New cells get their place from the layout pass in the next Draw.
void InventoryScreen::RebuildGrid() {
    if (!m_grid) return;
    while (!m_grid->children.empty()) (void)m_grid->RemoveChild(m_grid->children.back()->id);
    m_slotWidgets.assign(kInventoryGridSlots, nullptr);
    // Rows times columns must equal kInventoryGridSlots, since m_slotWidgets has that size and is
    // indexed unchecked. Row 2, column 3 is slot 2 * 8 + 3 = 19.
    for (int32_t r = 0; r < 4; ++r) {
        auto row = std::make_unique<ui::BoxWidget>(0, "InvRow" + std::to_string(r));
        row->boxSpacing = 4.0f;
        for (int32_t c = 0; c < 8; ++c) {
            const int32_t i = r * 8 + c;
            auto slot = std::make_unique<ui::PanelWidget>("InvSlot" + std::to_string(i));
            slot->padding = {8.0f, 8.0f, 8.0f, 8.0f};
            const bool holds = SlotHoldsItem(i);
            const gameplay::InventorySlot* content = holds ? &displayedInventory->slots[i] : nullptr;
            const InventoryItemDef* def = content ? FindItem(content->itemId) : nullptr;
            // The starting fill is for an empty slot. An item without a definition turns plain
            // grey, and a definition of an unlisted kind gets the last colour of the chain.
            ui::Color fill{0.15f, 0.15f, 0.2f, 1.0f};
            if (content) {
                fill = {0.3f, 0.3f, 0.3f, 1.0f};
                if (def) {
                    if (def->kind == "Weapon") fill = {0.5f, 0.2f, 0.2f, 1.0f};
                    else if (def->kind == "Consumable") fill = {0.2f, 0.5f, 0.2f, 1.0f};
                    else if (def->kind == "Material") fill = {0.3f, 0.3f, 0.5f, 1.0f};
                    else fill = {0.3f, 0.35f, 0.4f, 1.0f};
                }
            }
            // Tested before the selection because pressing a filled slot makes it both selected
            // and dragged; the other order would hide the drag look.
            if (i == dragSlot) {
                slot->panelBorder = {0.5f, 0.85f, 1.0f, 1.0f};
                slot->panelBorderThickness = 2.0f;
                fill.a = 0.5f;
            } else if (i == selectedSlot) {
                slot->panelBorder = {0.9f, 0.8f, 0.3f, 1.0f};
                slot->panelBorderThickness = 2.0f;
            } else {
                slot->panelBorder = {0.25f, 0.25f, 0.3f, 0.5f};
                slot->panelBorderThickness = 1.0f;
            }
            slot->panelBg = fill;
            if (content) {
                // A stack's count replaces the name: one "Bandage" reads "Ban", five read "x5". A
                // single item without a definition gets no label at all.
                std::string label = def ? def->name.substr(0, 3) : std::string();
                if (content->count > 1) {
                    char count[16];
                    std::snprintf(count, sizeof(count), "x%u", content->count);
                    label = std::string(count).substr(0, 7);
                }
                if (!label.empty()) slot->AddChild(Text(label, "SlotLbl", 11.0f, {1.0f, 1.0f, 1.0f, 1.0f}));
            }
            m_slotWidgets[static_cast<size_t>(i)] = static_cast<ui::PanelWidget*>(row->AddChild(std::move(slot)));
        }
        m_grid->AddChild(std::move(row));
    }
}

// Sets the text and visibility from dragSlot, so it has to run after each change of that field;
// the position is set in HandleInput. Three of an undefined item read "Item x3".
void InventoryScreen::RefreshGhost() {
    if (!m_dragGhost) return;
    if (dragSlot >= 0 && SlotHoldsItem(dragSlot)) {
        const gameplay::InventorySlot& slot = displayedInventory->slots[dragSlot];
        const InventoryItemDef* def = FindItem(slot.itemId);
        std::string text = def ? def->name : "Item";
        if (slot.count > 1) text += " x" + std::to_string(slot.count);
        m_dragGhost->text = std::move(text);
        m_dragGhost->visibility = ui::kVisible;
    } else {
        m_dragGhost->text.clear();
        m_dragGhost->visibility = ui::kHidden;
    }
}

// Reads the slot afresh on each call, so changes to the inventory show without a new click. Until
// a slot is selected it returns early, which keeps the "Select an item" text.
void InventoryScreen::Update(double) {
    if (!displayedInventory || selectedSlot < 0 || !m_itemName || !m_itemDesc) return;
    if (SlotHoldsItem(selectedSlot)) {
        const gameplay::InventorySlot& slot = *displayedInventory->GetSlot(static_cast<uint32_t>(selectedSlot));
        if (const InventoryItemDef* def = FindItem(slot.itemId)) {
            m_itemName->text = def->name;
            char details[256];
            // The size limit cuts the text at 255 characters, so after a very long description the
            // weight, value and count are what gets lost.
            std::snprintf(details, sizeof(details), "%s\n%s\nWeight: %.1f  Value: %u  x%u", def->kind.c_str(),
                          def->description.c_str(), static_cast<double>(def->weight), def->value, slot.count);
            m_itemDesc->text = details;
        }
        return;
    }
    m_itemName->text.clear();
    m_itemDesc->text = "(empty slot)";
}

// The layout pass must come before drawing, as it places cells that RebuildGrid has just made.
// SlotAt later tests against these bounds, so its coordinates are in the same 1920 by 1080 space.
void InventoryScreen::Draw(ui::UIDrawContext& ctx) {
    tree.Layout(1920.0f, 1080.0f);
    Screen::Draw(ctx);
}

// Edges count as inside, and a point in the gap between cells gives -1.
int32_t InventoryScreen::SlotAt(float x, float y) const {
    for (size_t i = 0; i < m_slotWidgets.size(); ++i) {
        const ui::Widget* w = m_slotWidgets[i];
        if (!w) continue;
        const ui::Rect& b = w->bounds;
        if (b.x <= x && x <= b.x + b.w && b.y <= y && y <= b.y + b.h) return static_cast<int32_t>(i);
    }
    return -1;
}

// Works through the close keys, then a press, then a release. Every path returns true, even when
// nothing was done with the input.
bool InventoryScreen::HandleInput(const platform::Input& input) {
    const bool keys = input.IsKeyDown(platform::KeyCode::Escape) || input.IsKeyDown(platform::KeyCode::I);
    const bool keysBefore = input.WasKeyDown(platform::KeyCode::Escape) || input.WasKeyDown(platform::KeyCode::I);
    // I opens the screen in a game; the same press must not close it again.
    const bool keysPressed = Pressed(m_inputPrimed, keys, m_keysWereDown, keysBefore);
    m_keysWereDown = keys;
    if (!m_inputPrimed) {
        // The click that opened the screen is no press of its own; one after the opening is.
        m_inputPrimed = true;
        mouseWasDown = input.WasMouseButtonDown(platform::MouseButton::Left);
    }
    if (keysPressed) {
        // Closing in the middle of a drag abandons it without a swap.
        if (dragSlot >= 0) {
            dragSlot = -1;
            RefreshGhost();
        }
        Close();
        return true;
    }
    float x = 0.0f, y = 0.0f;
    CanvasPointer(input, x, y);
    m_pointerX = x;
    m_pointerY = y;
    const bool down = input.IsMouseButtonDown(platform::MouseButton::Left);
    const bool pressed = down && !mouseWasDown;
    const bool released = !down && mouseWasDown;
    // A press is judged where it happened.
    if (pressed) CanvasPress(input, x, y);
    if (pressed) {
        if (ui::Widget* hit = tree.HitTest(x, y)) {
            for (ui::ButtonWidget* button : {m_closeButton, m_useButton, m_dropButton}) {
                if (button && hit->id == button->id) {
                    // Stored before Click because the handler may leave the screen, and OnExit
                    // resets this flag; a write afterwards would undo that. The early return also
                    // skips the store at the end, without which the held button would look like a
                    // new press.
                    mouseWasDown = down;
                    button->Click();
                    return true;
                }
            }
        }
        const int32_t slot = SlotAt(x, y);
        if (slot >= 0) {
            selectedSlot = slot;
            // An empty slot can be selected but starts no drag.
            if (SlotHoldsItem(slot)) {
                dragSlot = slot;
                RefreshGhost();
            }
            // The new selection's border shows now, not only after the next drag.
            RebuildGrid();
        }
    }
    // Keeps the ghost 8 units right of and below the pointer: at (500, 300) it starts at (508,
    // 308).
    if (dragSlot >= 0 && m_dragGhost) m_dragGhost->bounds = {x + 8.0f, y + 8.0f, 80.0f, 24.0f};
    if (released && dragSlot >= 0) {
        const int32_t target = SlotAt(x, y);
        // Releasing on the source slot or outside the grid swaps nothing. After a successful swap
        // the selection follows the item: dragging slot 3 to slot 10 selects 10, while a refused
        // swap leaves it on 3.
        if (target >= 0 && target != dragSlot && editableInventory &&
            editableInventory->SwapSlots(static_cast<uint32_t>(dragSlot), static_cast<uint32_t>(target))) {
            core::Log<"App">(LogLevel::Info, "Inventory: swap slot {} <-> {}", dragSlot, target);
            selectedSlot = target;
        }
        // Cleared before the two refreshes because both read it; otherwise the ghost and the drag
        // border would stay.
        dragSlot = -1;
        RefreshGhost();
        RebuildGrid();
    }
    mouseWasDown = down;
    return true;
}

}  // namespace zorv::screens

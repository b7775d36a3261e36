#include "screens/SaveLoadScreen.h"

#include <cstdio>

#include "core/Log.h"
#include "platform/Input.h"
#include "screens/ContentWidgets.h"
#include "screens/ControlWidgets.h"
#include "screens/LayoutWidgets.h"

namespace zorv::screens {

using core::LogLevel;

namespace {

std::unique_ptr<ui::TextWidget> Label(const std::string& text, const char* name, float size, float r, float g,
                                      float b) {
    auto t = std::make_unique<ui::TextWidget>(text, name);
    t->textFontSize = size;
    t->textColor = {r, g, b, 1.0f};
    return t;
}

}  // namespace

void SaveLoadScreen::OnEnter() {
    Screen::OnEnter();
    selectedSlot = -1;
    if (slotProvider) slots = slotProvider();
    if (slots.empty()) {
        slots.resize(8);
        for (size_t i = 0; i < slots.size(); ++i) {
            char label[32];
            std::snprintf(label, sizeof(label), "Slot %u", static_cast<unsigned>(i + 1));
            slots[i].label = label;
        }
    }
    m_inputPrimed = false;
    BuildWidgetTree();
    core::Log<"App">(LogLevel::Info, "SaveLoadScreen: entered (mode={})", mode == kSaveMode ? "Save" : "Load");
}

void SaveLoadScreen::OnExit() {
    Screen::OnExit();
    m_background = m_slotList = nullptr;
    m_title = nullptr;
    m_actionButton = m_deleteButton = m_backButton = nullptr;
    m_rows.clear();
    ReleaseTree();
    core::Log<"App">(LogLevel::Info, "SaveLoadScreen: exited");
}

void SaveLoadScreen::BuildWidgetTree() {
    const bool saving = mode == kSaveMode;
    auto bg = std::make_unique<ui::PanelWidget>("SaveLoadBG");
    bg->panelBg = {0.05f, 0.05f, 0.08f, 0.95f};
    bg->padding = {60.0f, 200.0f, 60.0f, 200.0f};
    auto card = std::make_unique<ui::PanelWidget>("SaveLoadCard");
    card->panelBg = {0.1f, 0.1f, 0.14f, 1.0f};
    card->panelBorder = {0.35f, 0.35f, 0.5f, 1.0f};
    card->panelBorderThickness = 1.0f;
    card->padding = {30.0f, 30.0f, 30.0f, 30.0f};
    auto column = std::make_unique<ui::BoxWidget>(1, "SaveLoadVBox");
    column->boxSpacing = 15.0f;

    m_title = static_cast<ui::TextWidget*>(
        column->AddChild(Label(saving ? "SAVE GAME" : "LOAD GAME", "SaveLoadTitle", 36.0f, 1.0f, 1.0f, 1.0f)));

    auto list = std::make_unique<ui::BoxWidget>(1, "SlotList");
    list->boxSpacing = 6.0f;
    m_rows.assign(slots.size(), nullptr);
    for (size_t i = 0; i < slots.size(); ++i) {
        const SaveSlotInfo& slot = slots[i];
        const std::string index = std::to_string(i);
        auto row = std::make_unique<ui::PanelWidget>("Slot" + index);
        row->panelBg = static_cast<int32_t>(i) == selectedSlot ? ui::Color{0.2f, 0.25f, 0.4f, 1.0f}
                                                               : ui::Color{0.12f, 0.12f, 0.16f, 1.0f};
        row->panelBorder = {0.3f, 0.3f, 0.4f, 0.5f};
        row->panelBorderThickness = 1.0f;
        row->padding = {12.0f, 12.0f, 12.0f, 12.0f};
        auto line = std::make_unique<ui::BoxWidget>(0, "SlotRow" + index);
        line->boxSpacing = 20.0f;
        line->AddChild(Label(slot.label, "SlotLabel", 20.0f, 1.0f, 1.0f, 1.0f));
        if (slot.occupied) {
            line->AddChild(Label(slot.scene, "SlotScene", 16.0f, 0.7f, 0.8f, 0.9f));
            line->AddChild(Label(slot.timestamp, "SlotTime", 14.0f, 0.5f, 0.5f, 0.6f));
            line->AddChild(Label(slot.playTime, "SlotPlayTime", 14.0f, 0.5f, 0.5f, 0.6f));
        } else {
            line->AddChild(Label("(empty)", "SlotEmpty", 16.0f, 0.4f, 0.4f, 0.45f));
        }
        row->AddChild(std::move(line));
        m_rows[i] = list->AddChild(std::move(row));
    }
    m_slotList = column->AddChild(std::move(list));

    auto buttons = std::make_unique<ui::BoxWidget>(0, "ButtonRow");
    buttons->boxSpacing = 15.0f;
    auto action = std::make_unique<ui::ButtonWidget>(saving ? "Save" : "Load", "ActionButton");
    action->onClick = [this] { OnAction(); };
    auto remove = std::make_unique<ui::ButtonWidget>("Delete", "DeleteButton");
    remove->onClick = [this] { OnDeleteSlot(); };
    auto back = std::make_unique<ui::ButtonWidget>("Back", "BackButton");
    back->onClick = [this] { OnBackClicked(); };
    m_actionButton = static_cast<ui::ButtonWidget*>(buttons->AddChild(std::move(action)));
    m_deleteButton = static_cast<ui::ButtonWidget*>(buttons->AddChild(std::move(remove)));
    m_backButton = static_cast<ui::ButtonWidget*>(buttons->AddChild(std::move(back)));
    column->AddChild(std::move(buttons));

    card->AddChild(std::move(column));
    bg->AddChild(std::move(card));
    m_background = bg.get();
    // The old tree may hold the button whose click is running: it lives until the input call returns.
    ReplaceRoot(std::move(bg));
}

void SaveLoadScreen::OnAction() {
    const int32_t i = selectedSlot;
    if (i < 0) return;
    if (mode == kSaveMode) {
        core::Log<"App">(LogLevel::Info, "SaveLoad: saving to slot {}", i);
        if (onSave) onSave(i);
        if (slotProvider) {
            slots = slotProvider();
            BuildWidgetTree();
        }
        return;
    }
    if (static_cast<size_t>(i) >= slots.size() || !slots[static_cast<size_t>(i)].occupied) return;
    core::Log<"App">(LogLevel::Info, "SaveLoad: loading from slot {}", i);
    if (onLoad) onLoad(i);
}

void SaveLoadScreen::OnDeleteSlot() {
    const int32_t i = selectedSlot;
    if (i < 0 || static_cast<size_t>(i) >= slots.size() || !slots[static_cast<size_t>(i)].occupied) return;
    core::Log<"App">(LogLevel::Info, "SaveLoad: deleting slot {}", i);
    if (onDelete) onDelete(i);
    if (slotProvider) {
        slots = slotProvider();
    } else {
        SaveSlotInfo& slot = slots[static_cast<size_t>(i)];
        slot.occupied = false;
        slot.scene.clear();
        slot.timestamp.clear();
        slot.playTime.clear();
    }
    selectedSlot = -1;
    BuildWidgetTree();
}

void SaveLoadScreen::OnBackClicked() {
    core::Log<"App">(LogLevel::Info, "SaveLoad: back");
    if (onBack) onBack();
}

void SaveLoadScreen::SelectSlot(int32_t index) {
    selectedSlot = index >= 0 && static_cast<size_t>(index) < slots.size() ? index : -1;
    if (state == kScreenActive) BuildWidgetTree();
}

void SaveLoadScreen::SetMode(uint8_t newMode) {
    mode = newMode;
    if (state == kScreenActive) BuildWidgetTree();
}

void SaveLoadScreen::Draw(ui::UIDrawContext& ctx) {
    tree.Layout(1920.0f, 1080.0f);
    Screen::Draw(ctx);
}

bool SaveLoadScreen::HandleInput(const platform::Input& input) {
    const bool escape = input.IsKeyDown(platform::KeyCode::Escape);
    const bool down = input.IsMouseButtonDown(platform::MouseButton::Left);
    // The press that opened the screen is not one of its own.
    const bool escapePressed = Pressed(m_inputPrimed, escape, m_escapeWasDown, input.WasKeyDown(platform::KeyCode::Escape));
    const bool mousePressed =
        Pressed(m_inputPrimed, down, m_mouseWasDown, input.WasMouseButtonDown(platform::MouseButton::Left));
    m_inputPrimed = true;
    m_escapeWasDown = escape;
    m_mouseWasDown = down;
    if (escapePressed) {
        if (onBack) onBack();
        return true;
    }
    if (!mousePressed) return true;
    float x = 0.0f, y = 0.0f;
    CanvasPress(input, x, y);
    ui::Widget* hit = tree.HitTest(x, y);
    if (!hit) return true;
    for (ui::ButtonWidget* button : {m_backButton, m_actionButton, m_deleteButton}) {
        if (button && hit->id == button->id) {
            button->Click();
            return true;
        }
    }
    // A click anywhere on a row selects it.
    for (ui::Widget* w = hit; w; w = w->parent) {
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i] == w) {
                SelectSlot(static_cast<int32_t>(i));
                return true;
            }
        }
    }
    return true;
}

}  // namespace zorv::screens

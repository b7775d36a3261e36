#pragma once
// The "Details" dock window: the primary selected entity's name, layer and
// transform, then one section per component kind it carries (reset, copy,
// paste and remove from each section's menu) and an add-component menu.
// Each gesture that changed the entity is handed over as one undoable
// "Edit Properties" step.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/shell/registry/EditorPanel.h"
#include "world/EntityID.h"

namespace zorv::core {
class World;
}

namespace zorv::editor {

class EditorLayers;

// The kind last copied in the Details window, read again from its source entity when pasted.
struct ComponentClipboard {
    int32_t row = -1;  // into kComponentTypes; -1: empty
    EntityID entity;
};

class DetailsPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Details"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    std::vector<EditorConsoleCommand> ConsoleCommands() override;

    // The window's body for `entity` (the selection's primary one); the layer combo only with a table.
    void DrawEntity(const EditorLayers* layers, core::World& world, EntityID entity, ui::Gui& gui);

    // What the section menus do.
    void ResetComponent(core::World& world, EntityID entity, size_t row);
    void CopyComponent(EntityID entity, size_t row);
    // True when the clipboard's kind was pasted onto `entity`.
    bool PasteComponent(core::World& world, EntityID entity);
    const ComponentClipboard& Clipboard() const { return m_clipboard; }

private:
    // The open edit: opened on the first change, committed when the mouse is up and no field is active.
    struct PendingEdit {
        bool pending = false;
        EntityID entity;
        std::string before;
    };
    void FinishEdit(EditorContext& context, ui::Gui& gui, EntityID shown);
    void DrawTransform(core::World& world, EntityID entity, ui::Gui& gui);
    void DrawSections(core::World& world, EntityID entity, ui::Gui& gui);
    void DrawAddComponent(core::World& world, EntityID entity, ui::Gui& gui);
    void DrawDescriptorSections(core::World& world, EntityID entity, ui::Gui& gui);

    PendingEdit m_edit;
    bool m_typing = false;  // one of this window's fields holds the keyboard
    // The name field follows the selection: refilled only when another entity is shown.
    char m_nameBuffer[128] = {};
    std::array<char, 64> m_addComponentSearch{};
    EntityID m_nameEntity;
    ComponentClipboard m_clipboard;
};

}  // namespace zorv::editor

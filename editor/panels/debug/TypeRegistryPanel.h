#pragma once
// The "Class Viewer" dock window: the types of the editor's type registry,
// filtered by name or to enums, and the selected type's id, size, alignment
// and its enum values or reflected properties. Read-only.

#include <cstdint>
#include <string_view>

#include "editor/shell/registry/EditorPanel.h"

namespace zorv::editor {

class TypeRegistry;

class TypeRegistryPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Class Viewer"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;
    // The same, over any registry.
    void DrawRegistry(const TypeRegistry& registry, ui::Gui& gui);

    char filter[160] = {};
    int32_t selected = -1;
    bool enumsOnly = false;
};

}  // namespace zorv::editor

#pragma once
// The "Details" dock window: the primary selected entity's components, each
// drag or typed change handed over as one undoable "Edit Properties" step.

#include <string>

#include "editor/shell/EditorPanel.h"
#include "world/EntityID.h"

namespace zorv::editor {

class DetailsPanel : public EditorPanel {
public:
    std::string_view Name() const override { return "Details"; }
    void Draw(EditorContext& context, ui::Gui& gui, const ui::Rect& rect) override;

private:
    // The open edit: opened on the first change, committed when the mouse is up and no field is active.
    struct PendingEdit {
        bool pending = false;
        EntityID entity;
        std::string before;
    };
    PendingEdit m_edit;
};

}  // namespace zorv::editor

/*
 * Shows the primary selected entity and folds a whole drag or typing run into one undo step. Each
 * frame the entity's state text is taken before the widgets run; the first change keeps that text
 * in m_edit, and later frames leave it alone until the edit closes.
 */
#include "editor/panels/DetailsPanel.h"

#include <memory>

#include "editor/shell/EditRequestQueue.h"
#include "editor/shell/EditorContext.h"
#include "editor/panels/EntityDetails.h"
#include "editor/shell/EntityEditCommand.h"
#include "editor/shell/EntitySelection.h"
#include "ui/Gui.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {

void DetailsPanel::Draw(EditorContext& context, ui::Gui& gui, const ui::Rect&) {
    core::World* world = context.World();
    if (!world) return;
    const EntityID e = context.Selection().Primary();
    if (!world->IsAlive(e) || !world->HasComponent<Transform>(e)) {
        gui.TextDisabled("Select an entity to see its details");
        return;
    }
    const std::string before = EntityStateText(*world, e);
    const bool changed = DrawEntityDetails(gui, *world, e);
    if (changed && !m_edit.pending) m_edit = {true, e, before};
    // Dragging x from 1 to 5 over forty frames pushes one command, holding the texts for 1 and 5;
    // equal texts push none.
    if (m_edit.pending && (m_edit.entity != e || (!gui.input.mouseDown[0] && gui.activeId == 0 && gui.editTargetId == 0))) {
        if (world->IsAlive(m_edit.entity)) {
            const std::string after = EntityStateText(*world, m_edit.entity);
            if (after != m_edit.before) {
                context.EditRequests().PushCommand(
                    std::make_unique<EntityEditCommand>(*world, m_edit.entity, "Edit Properties", m_edit.before, after));
            }
        }
        m_edit = {};
    }
}

}  // namespace zorv::editor

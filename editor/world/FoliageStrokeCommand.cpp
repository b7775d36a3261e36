/*
 * An undoable foliage stroke that stores the whole instance list before and after, so Execute and
 * Undo each simply put one of them back.
 */
#include "editor/world/FoliageStrokeCommand.h"

#include <utility>

#include "editor/world/EditorFoliage.h"

namespace zorv::editor {

FoliageStrokeCommand::FoliageStrokeCommand(std::shared_ptr<EditorFoliage> foliage, Instances before, Instances after,
                                           std::function<void()> changed, std::string name)
    : m_foliage(std::move(foliage)),
      m_before(std::move(before)),
      m_after(std::move(after)),
      m_changed(std::move(changed)),
      m_name(std::move(name)) {}

void FoliageStrokeCommand::Execute() { Apply(m_after); }
void FoliageStrokeCommand::Undo() { Apply(m_before); }

void FoliageStrokeCommand::Apply(const Instances& instances) {
    m_foliage->Database().instances = instances;
    // The index must follow the replaced list before m_changed runs, so the callback sees both in
    // agreement.
    m_foliage->Database().RebuildCellIndex();
    if (m_changed) m_changed();
}

}  // namespace zorv::editor

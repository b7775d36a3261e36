/*
 * Undoes and redoes a landscape edit by restoring one of two complete stored states. Both stay in
 * the command unchanged, so it can go back and forth repeatedly. The callback may be empty, and
 * runs after the restore so that it sees the new state.
 */
#include "editor/world/LandscapeStrokeCommand.h"

#include <utility>

#include "editor/world/EditorLandscape.h"

namespace zorv::editor {

LandscapeStrokeCommand::LandscapeStrokeCommand(std::shared_ptr<EditorLandscape> landscape, State before, State after,
                                               std::function<void()> changed, std::string name)
    : m_landscape(std::move(landscape)),
      m_before(std::move(before)),
      m_after(std::move(after)),
      m_changed(std::move(changed)),
      m_name(std::move(name)) {}

void LandscapeStrokeCommand::Execute() { Apply(m_after); }
void LandscapeStrokeCommand::Undo() { Apply(m_before); }

void LandscapeStrokeCommand::Apply(const State& state) {
    m_landscape->Restore(state.heightmap, state.inUse);
    if (m_changed) m_changed();
}

}  // namespace zorv::editor

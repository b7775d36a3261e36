// PlayInEditorState: what the play session's state says of the editor's frame.

#include "editor/shell/scene/PlayInEditorState.h"

namespace zorv::editor {

bool PlayInEditorState::IsPlaying() const { return session.playing; }
bool PlayInEditorState::IsEjected() const { return session.playing && ejected; }
bool PlayInEditorState::IsPaused() const { return session.playing && session.paused; }
bool PlayInEditorState::AllowsSimulation() const { return session.playing && !session.paused; }
bool PlayInEditorState::GameHasViewport() const { return session.playing && !ejected; }
CommandHistory& PlayInEditorState::Edits(CommandHistory& sceneHistory) { return session.playing ? history : sceneHistory; }

}  // namespace zorv::editor

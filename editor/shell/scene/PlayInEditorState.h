#pragma once
// The play session as the editor runs it: play-in-editor with its snapshot,
// pause and step, the edits made while playing, the player's eject, and
// multiplayer play's settings and processes. Main thread only.

#include "editor/shell/commands/CommandHistory.h"
#include "editor/shell/scene/MultiplayerPlay.h"
#include "editor/shell/scene/PlaySession.h"

namespace zorv::editor {

class PlayInEditorState {
public:
    bool IsPlaying() const;
    // Play runs with the player ejected: the viewport camera flies free of the game.
    bool IsEjected() const;
    bool IsPaused() const;
    // Only in play, and not while paused, so what is edited (and saved) is what the user put there.
    bool AllowsSimulation() const;
    // A play session that is not ejected has the viewport: no editor marks over it.
    bool GameHasViewport() const;
    // The history edits go to: a session's own while playing, as they name entities of the played world.
    CommandHistory& Edits(CommandHistory& sceneHistory);

    PlaySession session;
    CommandHistory history;  // the edits made while playing; ends with the session
    MultiplayerPlaySettings multiplayerSettings;
    MultiplayerPlay multiplayer;
    bool ejected = false;
};

}  // namespace zorv::editor

// EditorApp: the play session's console commands (play, stop, eject, multiplayer play).

#include "editor/shell/app/EditorApp.h"

#include <algorithm>

#include "core/NumberParse.h"
#include "editor/shell/asseteditors/AssetEditorVerbs.h"
#include "editor/shell/console/WorldConsoleCommand.h"

namespace zorv::editor {

namespace {
using Args = std::vector<std::string>;
}

// The handlers capture this and run long after the method has returned, so the commands must not
// outlive the EditorApp.
std::vector<EditorConsoleCommand> EditorApp::PlayCommands() {
    std::vector<EditorConsoleCommand> commands;
    commands.push_back(WorldConsoleCommand("editor.play", "Enter play-in-editor (F5).", [this](core::World& w, const Args&) {
        StartPlayInEditor(w);
        // The reply reads the state after the call, because the call may not enter play: with a
        // multiplayer mode set it starts or keeps that session, and the answer is "not playing".
        return std::string(m_play.session.playing ? "playing" : "not playing");
    }));
    commands.push_back(WorldConsoleCommand("editor.stop", "Stop play-in-editor (Shift+F5).", [this](core::World& w, const Args&) {
        StopPlayInEditor(w);
        return std::string("stopped");
    }));
    commands.push_back({"editor.eject", "Toggle Play > Eject / Possess (F8).", [this](EditorContext&, const Args&) -> std::string {
                            // Ejecting has a meaning only during play, so the flag is left alone
                            // outside it; StopPlayInEditor clears it again.
                            if (!m_play.session.playing) return "not playing";
                            m_play.ejected = !m_play.ejected;
                            return m_play.ejected ? "ejected" : "possessed";
                        }});
    using Call = AssetEditorVerbCall;
    // Listen or dedicated, and what the line's further words set of the session's settings.
    const auto start = [this](uint8_t mode) {
        // The mode is copied into the handler, since start is a local that is gone when the verb
        // runs.
        return [this, mode](const Call& call) {
            const Args& args = call.args;
            // The mode stays in the settings after this command, so a later editor.play starts
            // multiplayer as well.
            m_play.multiplayerSettings.mode = mode;
            // The verb itself is args[0]. In "listen 9 lan" the players are args[1], lowered to 4,
            // and the network is args[2]. A word left out keeps the setting from before.
            if (args.size() > 1) {
                // A word that is not a number counts as 0 players, raised to one.
                m_play.multiplayerSettings.players = static_cast<uint32_t>(std::clamp<long>(core::ParseWhole<long>(args[1]).value_or(0), 1, 4));
            }
            if (args.size() > 2) {
                // The position in this table is the stored preset, so "lan" gives 1 and "mobile"
                // 3; reordering it changes what the names mean. A name not in the table leaves the
                // preset as it was.
                static constexpr const char* kProfiles[4] = {"none", "lan", "broadband", "mobile"};
                for (uint8_t i = 0; i < 4; ++i) {
                    if (args[2] == kProfiles[i]) m_play.multiplayerSettings.networkPreset = i;
                }
            }
            return std::string(StartMultiplayerPlay(*call.context.World()) ? "started" : "failed");
        };
    };
    AssetEditorVerbTable multiplayer;
    multiplayer.command = "editor.mp";
    // An empty reply lets the verb go on. The start handler dereferences World() without a check
    // of its own and relies on this guard.
    multiplayer.guard = [](const Call& call) { return call.context.World() ? std::string() : std::string("no editor"); };
    multiplayer.bareWord = "status";
    multiplayer.unknownReply = [](const Call& call) { return "unknown mode " + call.args[0]; };
    multiplayer.verbs = {
        {"<listen|dedicated>", "[players 1-4] [none|lan|broadband|mobile]", {}},
        {"listen", "", start(1), false, false},
        {"dedicated", "", start(2), false, false},
        {"stop", "",
         [this](const Call&) {
             StopMultiplayerSession();
             return std::string("stopped");
         }},
        {"status", "",
         [this](const Call&) {
             std::string reply = "multiplayer: " + std::to_string(m_play.multiplayer.GetRunningCount()) + " running";
             for (const std::string& line : m_play.multiplayer.GetStatusLines()) reply += "; " + line;
             return reply;
         }},
    };
    commands.push_back(WindowVerbCommand(std::move(multiplayer), "Multiplayer Play"));
    return commands;
}

}  // namespace zorv::editor

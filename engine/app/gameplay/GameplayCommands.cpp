/*
 * Implements the save and sequence console commands and registers them. A handler looks up the
 * world, the save system or a sequence player at the moment it runs, and answers with text for
 * success and failure alike. The sequence commands serve two players: given a file, seq.play and
 * seq.stop go to the sequence runtime, while without one they act on the console player that
 * seq.test fills, as seq.pause, seq.scrub and seq.info do.
 */
#include "app/gameplay/GameplayCommands.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/engine/Engine.h"
#include "app/gameplay/GameplayModule.h"
#include "core/ConsoleSystem.h"
#include "core/NumberParse.h"
#include "diagnostics/Telemetry.h"
#include "gameplay/LevelSequence.h"
#include "gameplay/SaveSystem.h"
#include "gameplay/SequencePlayer.h"
#include "gameplay/SequenceRuntime.h"
#include "world/World.h"

namespace zorv::app {
namespace {

using Args = std::vector<std::string>;

std::string Save(const Engine& engine, const Args& args) {
    core::World* world = engine.GetWorld();
    if (!world) return "no ECS world";
    if (args.empty()) return "usage: save <slot>";
    gameplay::SaveSystem& saves = gameplay::SaveSystem::Get();
    // Content may save the game, but only into slots it made itself.
    const gameplay::SaveWriter writer =
        core::ConsoleSystem::Instance().IsRunningContent() ? gameplay::SaveWriter::Content : gameplay::SaveWriter::User;
    // Asked before the write, so that the answer describes the slot as it was. It only picks the
    // failure text: SaveToSlot is called either way and is told who is writing.
    const bool refused = writer == gameplay::SaveWriter::Content && !saves.ContentMayWrite(args[0]);
    if (!saves.SaveToSlot(*world, args[0], writer)) {
        return refused ? "save refused: slot '" + args[0] + "' holds the player's save; content writes only the slots it made "
                                                           "in this run"
                       : "save failed: " + args[0];
    }
    (void)core::Telemetry::RecordSaveCommit("named", args[0]);
    return "saved '" + args[0] + "' (" + std::to_string(world->GetEntityCount()) + " entities)";
}

std::string Load(const Engine& engine, const Args& args) {
    core::World* world = engine.GetWorld();
    if (!world) return "no ECS world";
    if (args.empty()) return "usage: load <slot>";
    if (!gameplay::SaveSystem::Get().LoadFromSlot(*world, args[0])) return "load failed (no such save?): " + args[0];
    // Counted after the load, so the number describes the world as the save left it.
    return "loaded '" + args[0] + "' (" + std::to_string(world->GetEntityCount()) + " entities)";
}

std::string Saves() {
    const std::vector<gameplay::SaveSlotInfo> slots = gameplay::SaveSystem::Get().ListSlots();
    if (slots.empty()) return "no saves";
    std::string out = "save slots:";
    // Each name brings its own leading space, so slots "a" and "b" give "save slots: a b".
    for (const gameplay::SaveSlotInfo& slot : slots) out += " " + std::string(slot.name);
    return out;
}

std::string SaveDelete(const Args& args) {
    if (args.empty()) return "usage: savedel <slot>";
    if (!gameplay::SaveSystem::Get().DeleteSlot(args[0])) return "no such save: " + args[0];
    return "deleted '" + args[0] + "'";
}

std::string SequencePlay(const Engine& engine, const Args& args) {
    // Resuming the console player needs no sequence runtime.
    if (args.empty()) {
        gameplay::SequencePlayer* player = engine.FindVia(&GameplayModule::GetConsolePlayer);
        // A player without a sequence is treated like no player at all, since there would be
        // nothing to advance.
        if (!player || !player->sequence) return "no active sequence (seq.test first)";
        // Only the flag changes. After seq.pause the sequence goes on from where it stood, and
        // after seq.stop from the beginning, because that command set the time to 0.
        player->playing = true;
        return "playing";
    }
    gameplay::SequenceRuntime* runtime = engine.FindVia(&GameplayModule::GetSequenceRuntime);
    if (!runtime) return "no sequence runtime";
    // Only "loop" or "1" as the second word makes the file loop; another word is ignored and the
    // file plays once.
    const bool loop = args.size() > 1 && (args[1] == "loop" || args[1] == "1");
    if (!runtime->Play(args[0], loop)) return "cannot load " + args[0];
    return "playing " + args[0];
}

std::string SequenceStop(const Engine& engine, const Args& args) {
    if (!args.empty()) {
        // The reply names the file whether or not it was playing; without a runtime there is
        // nothing to stop.
        if (gameplay::SequenceRuntime* runtime = engine.FindVia(&GameplayModule::GetSequenceRuntime)) runtime->Stop(args[0]);
        return "stopped " + args[0];
    }
    gameplay::SequencePlayer* player = engine.FindVia(&GameplayModule::GetConsolePlayer);
    if (!player || !player->sequence) return "no sequence player";
    // Unlike seq.pause, this also rewinds and resets the playback state. The sequence itself stays
    // set, so a plain seq.play starts it again without another seq.test.
    player->playing = false;
    player->time = 0.0f;
    player->ResetPlaybackState();
    return "stopped";
}

std::string SequenceTest(const Engine& engine) {
    core::World* world = engine.GetWorld();
    if (!world || !engine.FindVia(&GameplayModule::GetConsolePlayer)) return "no world / sequence player";
    // The console player found above belongs to this module, so the module is known to exist and
    // Find is not checked again.
    return engine.Find<GameplayModule>()->PlayDemoCinematic(*world);
}

std::string SequencePause(const Engine& engine) {
    gameplay::SequencePlayer* player = engine.FindVia(&GameplayModule::GetConsolePlayer);
    if (!player || !player->sequence) return "no sequence player";
    // The time is left alone, so that seq.play can go on from the same place.
    player->playing = false;
    return "paused";
}

std::string SequenceScrub(const Engine& engine, const Args& args) {
    gameplay::SequencePlayer* player = engine.FindVia(&GameplayModule::GetConsolePlayer);
    if (!player || !player->sequence) return "no active sequence";
    if (args.empty()) return "usage: seq.scrub <seconds>";
    std::string refusal;
    // Every finite float passes this range, so a time before the start or past the end is left for
    // Seek to deal with.
    const std::optional<float> seconds = core::ParseArgument<float>(
        "seq.scrub: seconds", args[0], std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max(), refusal);
    if (!seconds) return refusal;
    // The seek has to come before the tick below, which would otherwise apply the sequence at the
    // old time.
    player->Seek(*seconds);
    // Applies the sequence at the new time without advancing it.
    if (core::World* world = engine.GetWorld()) player->Tick(0.0f, *world);
    // Echoes the argument as it was typed, not the time the player ended up at.
    return "scrubbed to " + args[0] + "s";
}

std::string SequenceInfo(const Engine& engine) {
    const gameplay::SequencePlayer* player = engine.FindVia(&GameplayModule::GetConsolePlayer);
    if (!player || !player->sequence) return "no active sequence (seq.test first)";
    // snprintf cuts a longer text to this size and still terminates it, so the buffer cannot
    // overflow.
    char text[160];
    std::snprintf(text, sizeof(text), "sequence: %.2f/%.2fs, %zu tracks, %s%s", static_cast<double>(player->time),
                  static_cast<double>(player->sequence->duration), player->sequence->tracks.size(),
                  player->playing ? "playing" : "stopped", player->loop ? ", looping" : "");
    return text;
}

}  // namespace

void RegisterSaveCommands(Engine& engine) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    // The handlers keep this pointer for as long as they are registered, so the engine must
    // outlive them. The world is not captured, since it is fetched anew for each command.
    Engine* e = &engine;
    console.RegisterCommand("save", "Save the current world to a slot. Usage: save <slot>",
                            [e](const Args& args) { return Save(*e, args); }, core::ConsoleAccess::Content);
    console.RegisterCommand("load", "Load a save slot, replacing the current world. Usage: load <slot>",
                            [e](const Args& args) { return Load(*e, args); }, core::ConsoleAccess::Content);
    console.RegisterCommand("saves", "List save slots.", [](const Args&) { return Saves(); },
                            core::ConsoleAccess::Content);
    // The three commands above ask for Content access; deleting a slot is registered without it.
    console.RegisterCommand("savedel", "Delete a save slot. Usage: savedel <slot>",
                            [](const Args& args) { return SaveDelete(args); });
}

// These commands are all registered without the Content access that save, load and saves ask for.
// As with those, the captured engine pointer must stay valid while the commands exist.
void RegisterSequenceCommands(Engine& engine) {
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    Engine* e = &engine;
    console.RegisterCommand("seq.test", "Build + play a demo cinematic (a named cube slides 0->6 on X over 3s).",
                            [e](const Args&) { return SequenceTest(*e); });
    console.RegisterCommand("seq.play", "Play a .zorvseq (seq.play <file> [loop]); no file resumes seq.test.",
                            [e](const Args& args) { return SequencePlay(*e, args); });
    console.RegisterCommand("seq.pause", "Pause the active cinematic.",
                            [e](const Args&) { return SequencePause(*e); });
    console.RegisterCommand("seq.stop", "Stop a playing .zorvseq (seq.stop <file>); no file stops seq.test.",
                            [e](const Args& args) { return SequenceStop(*e, args); });
    console.RegisterCommand("seq.scrub", "Scrub to a time. Usage: seq.scrub <seconds>",
                            [e](const Args& args) { return SequenceScrub(*e, args); });
    console.RegisterCommand("seq.info", "Show cinematic state.", [e](const Args&) { return SequenceInfo(*e); });
}

}  // namespace zorv::app

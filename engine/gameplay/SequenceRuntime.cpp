/*
 * Loads each sequence once, keeps it by path and advances the players that run it. Players hold
 * plain pointers into that cache, so a sequence may leave it only after its players are gone. Tick
 * starts what entities ask for, advances named players and then entity players, and finally
 * removes those that ended. Each running entry also records whether its player holds the camera,
 * which ReleasePlayer reads to hand it back.
 */
#include "gameplay/SequenceRuntime.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "asset/DocumentRead.h"
#include "asset/VirtualFileSystem.h"
#include "core/JsonRead.h"
#include "core/Log.h"
#include "world/Components.h"
#include "world/FixedText.h"
#include "world/World.h"

namespace zorv::gameplay {

using core::LogLevel;

namespace {
// A long take of many tracks: some hundred thousand keys of a dozen values each.
constexpr core::DocumentBounds kSequenceDocumentBounds{.maxBytes = 64ull << 20, .maxDepth = 64, .maxValues = 8u << 20};
}  // namespace

// The result stays valid until InvalidateSequence drops the path. Both outcomes are remembered, so
// callers may ask every tick without the document being read again.
const LevelSequence* SequenceRuntime::LoadSequence(const std::string& path, bool sceneNamed) {
    if (const auto it = sequences.find(path); it != sequences.end()) return it->second.get();
    if (failedPaths.count(path)) return nullptr;
    if (sceneNamed && !asset::VirtualFileSystem::Get().AllowsScenePath("sequence", path)) {
        failedPaths.insert(path);
        return nullptr;
    }
    // A sequence from a mod is hostile: its size, nesting and value count are bounded before it is built.
    std::string cause;
    if (const std::optional<nlohmann::json> doc = asset::ReadJsonDocument(path, kSequenceDocumentBounds, &cause)) {
        // A document with members of the wrong type is as unusable as one that is not JSON.
        cause = "not a sequence file";
        if (doc->is_object()) {
            if (std::optional<LevelSequence> sequence = LevelSequence::FromJson(*doc, nullptr, path)) {
                // Held by pointer so that its address survives when the map grows; players keep
                // that address.
                auto owned = std::make_unique<LevelSequence>(std::move(*sequence));
                const LevelSequence* result = owned.get();
                sequences.emplace(path, std::move(owned));
                return result;
            }
        }
    } else if (core::IsJsonSyntaxError(cause)) {
        // The parser's own message is replaced by a plain one; other causes, such as a size limit,
        // reach the log as they are.
        cause = "not a sequence file";
    }
    core::Log<"Gameplay">(LogLevel::Warning, "Sequence {}: {}", path, cause);
    failedPaths.insert(path);
    return nullptr;
}

// The hooks are copied, so a hook set on the runtime later reaches only players made after that.
// The flag is captured by reference and must outlive the player: it lives in the map entry that
// owns the player, and unordered_map does not move its elements.
std::unique_ptr<SequencePlayer> SequenceRuntime::MakePlayer(const LevelSequence* sequence, bool loop,
                                                            bool& cameraHeld) {
    auto player = std::make_unique<SequencePlayer>();
    player->SetSequence(sequence);
    player->loop = loop;
    if (onEvent) player->onEvent = onEvent;
    if (onAudioCue) player->onAudioCue = onAudioCue;
    if (onProperty) player->onProperty = onProperty;
    if (onCameraCut)
        player->onCameraCut = [hook = onCameraCut, &cameraHeld](EntityID e) {
            cameraHeld = e.IsValid();
            hook(e);
        };
    // Nested paths come from sequence content, so they take the same project check as paths named
    // by a scene.
    player->resolveSequence = [this](const std::string& path) { return LoadSequence(path, true); };
    // Must follow SetSequence, which clears this flag.
    player->playing = true;
    return player;
}

// The null id goes out only if the last cut led to an entity, so a sequence that never took the
// camera does not disturb it. The entry itself stays in its map; callers erase it.
void SequenceRuntime::ReleasePlayer(RunningSequence& entry) {
    if (entry.cameraHeld && onCameraCut) onCameraCut(EntityID{});
    entry.cameraHeld = false;
    entry.player.reset();
}

bool SequenceRuntime::Play(const std::string& path, bool loop) {
    const LevelSequence* sequence = LoadSequence(path);
    if (!sequence) return false;
    // Playing a path that already runs restarts it from the beginning, and the old player gives
    // the camera back before the new one exists.
    if (const auto it = namedPlayers.find(path); it != namedPlayers.end()) {
        ReleasePlayer(it->second);
        namedPlayers.erase(it);
    }
    // The entry has to be in the map before MakePlayer, whose camera hook refers to the flag
    // inside it.
    RunningSequence& entry = namedPlayers[path];
    entry.path = path;
    entry.player = MakePlayer(sequence, loop, entry.cameraHeld);
    core::Log<"Gameplay">(LogLevel::Info, "Sequence {} playing{}", path, loop ? " (looping)" : "");
    return true;
}

// Affects named playback only; an entity that auto-plays the same path continues, and an unknown
// path is ignored.
void SequenceRuntime::Stop(const std::string& path) {
    if (const auto it = namedPlayers.find(path); it != namedPlayers.end()) {
        ReleasePlayer(it->second);
        namedPlayers.erase(it);
    }
}

// Forgetting the finished entities lets those that still ask for auto-play start again at the next
// Tick. Loaded sequences are kept.
void SequenceRuntime::StopAll() {
    for (auto& [name, entry] : namedPlayers) ReleasePlayer(entry);
    for (auto& [entity, entry] : entityPlayers) ReleasePlayer(entry);
    namedPlayers.clear();
    entityPlayers.clear();
    finishedEntities.clear();
}

// Looks at named playback alone: false for a path that only an entity is playing.
bool SequenceRuntime::IsPlaying(const std::string& path) const {
    const auto it = namedPlayers.find(path);
    return it != namedPlayers.end() && it->second.player && it->second.player->playing;
}

// Players go first because they point into the cache cleared below. An entity that still asks for
// auto-play gets a new player at the next Tick, and a running parent that nests this path looks it
// up again at each evaluation, so both see the reloaded document.
void SequenceRuntime::InvalidateSequence(const std::string& path) {
    for (auto it = namedPlayers.begin(); it != namedPlayers.end();) {
        if (path.empty() || it->first == path) {
            ReleasePlayer(it->second);
            it = namedPlayers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = entityPlayers.begin(); it != entityPlayers.end();) {
        if (path.empty() || it->second.path == path) {
            ReleasePlayer(it->second);
            it = entityPlayers.erase(it);
        } else {
            ++it;
        }
    }
    if (path.empty()) {
        sequences.clear();
        failedPaths.clear();
    } else {
        sequences.erase(path);
        failedPaths.erase(path);
    }
}

void SequenceRuntime::Tick(core::World& world, float dt) {
    // Copied out so that loading documents and calling hooks happen outside the walk over the
    // components.
    std::vector<std::pair<EntityID, SequenceComponent>> requests;
    world.Each<SequenceComponent>([&](EntityID e, SequenceComponent& c) {
        if (c.autoPlay && c.path[0] != '\0') requests.emplace_back(e, c);
    });
    for (const auto& [entity, component] : requests) {
        const std::string path(core::TextOf(component.path));
        const auto it = entityPlayers.find(entity);
        if (it != entityPlayers.end()) {
            // The same path keeps its player; a changed one replaces it. An entity whose sequence
            // ran to its end is not started again until StopAll clears that record.
            if (it->second.path == path) continue;
            ReleasePlayer(it->second);
            entityPlayers.erase(it);
        } else if (finishedEntities.count(entity)) {
            continue;
        }
        const LevelSequence* sequence = LoadSequence(path, true);
        if (!sequence) continue;
        RunningSequence& entry = entityPlayers[entity];
        entry.path = path;
        entry.player = MakePlayer(sequence, component.loop, entry.cameraHeld);
    }

    // Players started above advance in this same tick. Entity players come second, so their writes
    // win over those of named players.
    for (auto& [name, entry] : namedPlayers)
        if (entry.player) entry.player->Tick(dt, world);
    for (auto& [entity, entry] : entityPlayers)
        if (entry.player) entry.player->Tick(dt, world);

    // Removal waits until all players have advanced, since erasing inside the loops above would
    // break their iteration. A one-shot is removed in the tick it ends.
    for (auto it = namedPlayers.begin(); it != namedPlayers.end();) {
        if (!it->second.player || !it->second.player->playing) {
            ReleasePlayer(it->second);
            it = namedPlayers.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = entityPlayers.begin(); it != entityPlayers.end();) {
        const EntityID e = it->first;
        const bool gone = !world.IsAlive(e) || !world.HasComponent<SequenceComponent>(e);
        const bool finished = it->second.player && !it->second.player->playing;
        if (!gone && !finished) {
            ++it;
            continue;
        }
        // Only a sequence that ended on a living entity is recorded. If the component was removed
        // midway, adding it back plays the sequence again.
        if (!gone) finishedEntities.insert(e);
        ReleasePlayer(it->second);
        it = entityPlayers.erase(it);
    }
}

}  // namespace zorv::gameplay

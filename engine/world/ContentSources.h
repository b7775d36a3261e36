#pragma once
// Who made what content made. Every entity content makes while it runs (a
// script's spawn, a blueprint's, and what the entities made so make in turn,
// whichever host runs them) carries the source at the root of that chain,
// so whatever its behaviour costs a step is charged there, a hundred small
// spawners are judged together as one large one is, and stopping a source
// removes all it made. Sources are process-wide ids; the marks live in each
// world. Main thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "world/EntityID.h"

namespace zorv::core {

class World;

inline constexpr uint32_t kNoContentSource = 0xFFFFFFFFu;

// On every entity content made: the source charged for it.
struct ContentMadeBy {
    uint32_t source = kNoContentSource;
};

// Time content spent for an entity and who is charged for it: a source, as
// what it made spent (`made`) or as its own work; kNoContentSource for the level's own.
struct ContentCost {
    EntityID entity;
    uint32_t source = kNoContentSource;
    double seconds = 0.0;
    bool made = false;
};

namespace content_sources {

// A new source. `name` is how log lines say it ("Script 'Scripts/a.lua'"),
// `ends` what its stop means for it ("its callbacks no longer run"); `halt`
// stops it for good (no more calls, chains or spawns) and returns how many
// entities its host removed on its own.
uint32_t Add(std::string name, std::string ends, std::function<size_t(World&)> halt);
// Its host is gone: what it made is charged to no one from now on.
void Forget(uint32_t source);
bool Known(uint32_t source);
// Halted: nothing of its content runs any more (its entities' callbacks,
// chains and spawns), even for what it made that is still to be removed.
bool Stopped(uint32_t source);
void MarkStopped(uint32_t source);
// Empty for an unknown source.
std::string NameOf(uint32_t source);
std::string EndsOf(uint32_t source);

// The source charged for what content running for `host` makes: the one that
// made `host`, else `own`.
uint32_t ChargedFor(const World& world, EntityID host, uint32_t own);
// The source that made `entity`; kNoContentSource for the level's own.
uint32_t Of(const World& world, EntityID entity);

// Each known source with entities alive in `world`, and how many of them
// have a behaviour (a script, an agent, a blueprint): what waits for its turn costs too.
struct Census {
    uint32_t source = kNoContentSource;
    size_t behaviours = 0;
};
std::vector<Census> TakeCensus(World& world);
// How many living entities of `world` each known source made.
std::unordered_map<uint32_t, size_t> Holdings(World& world);
// How many living entities of `world` content made, whoever made them; as cheap as a look at each archetype.
size_t LivingMade(const World& world);
// Halts each of `sources` and removes every entity of `world` any of them
// made; for each, how many went (its host's removals and the world's).
std::vector<size_t> Stop(World& world, const std::vector<uint32_t>& sources);

}  // namespace content_sources

// While one lives, every entity made in its world (World::CreateEntity, so
// every prefab, spawn and node that makes one) carries its source: the one
// ChargedFor `host` and `own`. Scopes nest.
class ContentSourceScope {
public:
    ContentSourceScope(World& world, EntityID host, uint32_t own);
    ~ContentSourceScope();
    ContentSourceScope(const ContentSourceScope&) = delete;
    ContentSourceScope& operator=(const ContentSourceScope&) = delete;

    // The source of the innermost scope open on `world`; kNoContentSource without one.
    static uint32_t Active(const World& world);

private:
    const World* m_world;
    uint32_t m_source;
    const ContentSourceScope* m_outer;
};

}  // namespace zorv::core

/*
 * Keeps a process-wide table of content sources and uses the ContentMadeBy mark on an entity to
 * tell which source pays for it. Add hands out an id, entities in each world carry it as their
 * mark, and Stop relies on both: it flags the sources, runs their halt callbacks, then destroys
 * the marked entities still left. Open ContentSourceScope objects form a linked list through
 * g_innermostSource, which Active searches from the innermost outwards. The table has no lock of
 * its own.
 */
#include "world/ContentSources.h"

#include <unordered_map>
#include <utility>

#include "world/Archetype.h"
#include "world/ComponentTypeId.h"
#include "world/Components.h"
#include "world/World.h"

namespace zorv::core {
namespace {

struct Source {
    std::string name;
    std::string ends;
    std::function<size_t(World&)> halt;
    bool stopped = false;
};

struct Registry {
    // Only grows, so a mark left behind by a forgotten source can never match a later one.
    uint32_t next = 0;
    std::unordered_map<uint32_t, Source> sources;
};

Registry& Sources() {
    static Registry registry;
    return registry;
}

thread_local const ContentSourceScope* g_innermostSource = nullptr;

}  // namespace

namespace content_sources {

uint32_t Add(std::string name, std::string ends, std::function<size_t(World&)> halt) {
    Registry& registry = Sources();
    if (registry.next == kNoContentSource) return kNoContentSource;  // ids are never reused
    const uint32_t id = registry.next++;
    registry.sources.emplace(id, Source{std::move(name), std::move(ends), std::move(halt)});
    return id;
}

void Forget(uint32_t source) { Sources().sources.erase(source); }

bool Known(uint32_t source) { return Sources().sources.contains(source); }

// An id that is unknown or already forgotten answers false, the same as a running source.
bool Stopped(uint32_t source) {
    const auto it = Sources().sources.find(source);
    return it != Sources().sources.end() && it->second.stopped;
}

void MarkStopped(uint32_t source) {
    if (const auto it = Sources().sources.find(source); it != Sources().sources.end()) it->second.stopped = true;
}

std::string NameOf(uint32_t source) {
    const auto it = Sources().sources.find(source);
    return it == Sources().sources.end() ? std::string() : it->second.name;
}

std::string EndsOf(uint32_t source) {
    const auto it = Sources().sources.find(source);
    return it == Sources().sources.end() ? std::string() : it->second.ends;
}

uint32_t Of(const World& world, EntityID entity) {
    if (!entity.IsValid() || !world.HasComponent<ContentMadeBy>(entity)) return kNoContentSource;
    return world.GetComponent<ContentMadeBy>(entity).source;
}

// Keeps the charge at the root of a chain. If source 3 made `host` and the script on it is source
// 7, what that script spawns is charged to 3; once 3 is forgotten, the same spawn is charged to 7.
uint32_t ChargedFor(const World& world, EntityID host, uint32_t own) {
    const uint32_t maker = Of(world, host);
    return maker != kNoContentSource && Known(maker) ? maker : own;
}

std::vector<Census> TakeCensus(World& world) {
    std::vector<Census> census;
    std::unordered_map<uint32_t, size_t> index;
    world.Each<ContentMadeBy>([&](EntityID e, ContentMadeBy& made) {
        auto it = index.find(made.source);
        // The entry is added before behaviours are looked at, so a source whose entities have none
        // is still listed, with 0. An entity with both a script and a blueprint counts once.
        if (it == index.end()) {
            if (!Known(made.source)) return;
            it = index.emplace(made.source, census.size()).first;
            census.push_back({made.source, 0});
        }
        if (world.HasComponent<ScriptComponent>(e) || world.HasComponent<AIControllerComponent>(e) ||
            world.HasComponent<BlueprintComponent>(e))
            ++census[it->second].behaviours;
    });
    return census;
}

std::unordered_map<uint32_t, size_t> Holdings(World& world) {
    std::unordered_map<uint32_t, size_t> held;
    world.Each<ContentMadeBy>([&](EntityID, ContentMadeBy& made) {
        if (Known(made.source)) ++held[made.source];
    });
    return held;
}

// Adds up whole archetypes that have the mark's column, without visiting entities. Unlike
// Holdings, it also counts entities whose source was forgotten.
size_t LivingMade(const World& world) {
    const uint32_t type = ComponentTypeId<ContentMadeBy>();
    size_t living = 0;
    for (const auto& archetype : world.GetArchetypes())
        if (archetype->FindColumn(type) >= 0) living += archetype->GetEntityCount();
    return living;
}

std::vector<size_t> Stop(World& world, const std::vector<uint32_t>& sources) {
    std::vector<size_t> removed(sources.size(), 0);
    std::unordered_map<uint32_t, size_t> index;
    // All are flagged before the first halt runs, so a listed source cannot get a spawn admitted
    // while another one is being halted.
    for (const uint32_t source : sources) MarkStopped(source);
    for (size_t i = 0; i < sources.size(); ++i) {
        index.emplace(sources[i], i);
        // Copied out: a host's halt may forget sources of its own.
        auto it = Sources().sources.find(sources[i]);
        if (it == Sources().sources.end() || !it->second.halt) continue;
        const std::function<size_t(World&)> halt = it->second.halt;
        removed[i] += halt(world);
    }
    // What the hosts do not track (another host's spawns on their entities) goes in one pass.
    std::vector<std::pair<EntityID, size_t>> marked;
    // Collected first and destroyed afterwards, because destroying inside Each would change the
    // storage being walked.
    world.Each<ContentMadeBy>([&](EntityID e, ContentMadeBy& made) {
        if (const auto it = index.find(made.source); it != index.end()) marked.emplace_back(e, it->second);
    });
    for (const auto& [e, i] : marked) {
        if (!world.IsAlive(e)) continue;
        world.DestroyEntity(e);
        ++removed[i];
    }
    return removed;
}

}  // namespace content_sources

ContentSourceScope::ContentSourceScope(World& world, EntityID host, uint32_t own)
    : m_world(&world), m_source(content_sources::ChargedFor(world, host, own)), m_outer(g_innermostSource) {
    g_innermostSource = this;
}

ContentSourceScope::~ContentSourceScope() { g_innermostSource = m_outer; }

// Scopes on other worlds are passed over. The first match decides, even if its source is
// kNoContentSource.
uint32_t ContentSourceScope::Active(const World& world) {
    for (const ContentSourceScope* s = g_innermostSource; s; s = s->m_outer)
        if (s->m_world == &world) return s->m_source;
    return kNoContentSource;
}

}  // namespace zorv::core

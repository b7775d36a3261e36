#include "world/ContentSpawnLedger.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "world/ContentSources.h"
#include "world/World.h"

namespace zorv::core {
namespace {

thread_local const ContentSpawnScope* g_innermost = nullptr;

size_t DestroyLiving(World& world, std::vector<EntityID>& entities) {
    size_t removed = 0;
    for (const EntityID e : entities) {
        if (!world.IsAlive(e)) continue;
        world.DestroyEntity(e);
        ++removed;
    }
    entities.clear();
    return removed;
}

}  // namespace

ContentSpawnLedger::~ContentSpawnLedger() {
    if (m_source != kNoContentSource) content_sources::Forget(m_source);
}

void ContentSpawnLedger::JoinSources() {
    if (m_source != kNoContentSource) return;
    m_source = content_sources::Add(content, "it no longer runs", [this](World& world) {
        m_stopped = true;
        m_runStopped = true;
        return RemoveAll(world);
    });
}

void ContentSpawnLedger::BeginRun() {
    m_kept.insert(m_kept.end(), m_run.begin(), m_run.end());
    m_run.clear();
    m_runStopped = false;
}

bool ContentSpawnLedger::Admit(World& world, uint32_t count, std::string_view what) {
    if (m_stopped || m_runStopped) return false;
    std::string passed;
    bool shared = false;
    if (m_run.size() + count > bounds.perRun) {
        passed = fmt::format("its bound of {} entities a run", bounds.perRun);
    } else if (step && step->made + uint64_t{count} > step->limit) {
        // Other content filled the step: this run is cut, but it is not held against it.
        passed = fmt::format("the bound of {} entities a step for {}", step->limit, step->sharedBy);
        shared = true;
    } else {
        const auto living = [&] { return m_kept.size() + m_run.size() + count; };
        if (living() > bounds.living) ForgetDead(world);
        if (living() > bounds.living) passed = fmt::format("its bound of {} living entities", bounds.living);
    }
    if (passed.empty()) {
        if (step) step->made += count;
        return true;
    }
    const std::string made = count == 1 ? std::string("it") : fmt::format("its {} entities", count);
    if (!shared || !step->refusalLogged)
        Log<"Core">(LogLevel::Error, "{}: refusing {}: {} would pass {}; nothing of it was made{}", content,
                    LoggedName(what), made, passed, shared ? " (the step's other spawns are refused quietly)" : "");
    if (shared) step->refusalLogged = true;
    StopRun(world);
    if (!shared && ++m_refusals >= kRefusalsToStop) {
        m_stopped = true;
        Log<"Core">(LogLevel::Warning,
                    "{} stopped: {} of its runs passed its entity bounds; it no longer runs, and the {} entities it "
                    "made are removed",
                    content, m_refusals, RemoveAll(world));
    }
    return false;
}

void ContentSpawnLedger::Record(const std::vector<EntityID>& made) { m_run.insert(m_run.end(), made.begin(), made.end()); }

void ContentSpawnLedger::StopRun(World& world) {
    m_runStopped = true;
    if (m_run.empty()) return;
    Log<"Core">(LogLevel::Warning, "{}: the run was stopped, and the {} entities it made are removed", content,
                DestroyLiving(world, m_run));
}

size_t ContentSpawnLedger::RemoveAll(World& world) { return DestroyLiving(world, m_kept) + DestroyLiving(world, m_run); }

void ContentSpawnLedger::ForgetDead(const World& world) {
    std::erase_if(m_kept, [&](EntityID e) { return !world.IsAlive(e); });
}

ContentSpawnScope::ContentSpawnScope(World& world, ContentSpawnLedger& ledger)
    : m_world(&world), m_ledger(&ledger), m_outer(g_innermost) {
    g_innermost = this;
}

ContentSpawnScope::~ContentSpawnScope() { g_innermost = m_outer; }

ContentSpawnLedger* ContentSpawnScope::Active(const World& world) {
    for (const ContentSpawnScope* s = g_innermost; s; s = s->m_outer)
        if (s->m_world == &world) return s->m_ledger;
    return nullptr;
}

EntityID CreateContentEntity(World& world, std::string_view what) {
    ContentSpawnLedger* ledger = ContentSpawnScope::Active(world);
    if (ledger && !ledger->Admit(world, 1, what)) return EntityID{};
    const EntityID e = world.CreateEntity();
    if (ledger) ledger->Record({e});
    return e;
}

}  // namespace zorv::core

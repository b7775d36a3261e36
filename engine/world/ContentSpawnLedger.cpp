/*
 * Counts what a piece of content spawns against three bounds: per run, per step shared with other
 * ledgers, and living in total. A spawn goes through AdmitContentSpawn, which checks the charged
 * source first and then the ledger of the innermost ContentSpawnScope on that world; once the
 * entities exist, Record adds them to the current run. BeginRun moves the last run's entities to
 * the kept list, so a refusal removes only the current run, while stopping the content removes
 * both lists. Hosts call ContentSpawnStep::Begin between steps to reset the shared count.
 */
#include "world/ContentSpawnLedger.h"

#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/LoggedName.h"
#include "world/ContentSources.h"
#include "world/World.h"

namespace zorv::core {
namespace {

thread_local const ContentSpawnScope* g_innermost = nullptr;

// Counts only entities it destroyed itself; those already dead are skipped. The list is empty
// afterwards, so a second call returns 0.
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

// A refusal's line, unless the step told its share of them already.
void Tell(ContentSpawnStep* step, LogLevel level, const std::string& line) {
    if (step && step->told >= kRefusalLinesPerStep) {
        ++step->untold;
        return;
    }
    if (step) ++step->told;
    Log<"Core">(level, "{}", line);
}

void TellWait(ContentSpawnStep& step) {
    // Begin does not reset this flag, so a step object logs its first wait and no later ones.
    if (step.waitTold) return;
    step.waitTold = true;
    Log<"Core">(LogLevel::Warning,
                "The spawns of {} in one step reached their bound of {} entities; the rest wait for the next step",
                step.sharedBy, step.limit);
}

// Sources told about a refusal of theirs since the program started: each once,
// and only so many of them; what that leaves out is said once.
constexpr size_t kToldSources = 16;

// Source ids are not reused, so an id in `told` never silences a different source. A 17th source
// gets the general line instead of its own.
void TellOnce(uint32_t source, const std::string& line) {
    static std::unordered_set<uint32_t> told;
    static bool untoldSaid = false;
    if (told.contains(source)) return;
    if (told.size() >= kToldSources) {
        if (!untoldSaid)
            Log<"Core">(LogLevel::Error, "Further sources of content have their spawns refused without a line each");
        untoldSaid = true;
        return;
    }
    told.insert(source);
    Log<"Core">(LogLevel::Error, "{}", line);
}

// A stopped source's content asks for nothing more: refused before anything is read.
bool StoppedSourceRefuses(uint32_t source, std::string_view what) {
    if (source == kNoContentSource || !content_sources::Stopped(source)) return false;
    TellOnce(source, fmt::format("{}: refusing {}: it was stopped, and nothing it or what it made asks for is made",
                                 content_sources::NameOf(source), LoggedName(what)));
    return true;
}

}  // namespace

void ContentSpawnStep::Begin() {
    if (untold > 0)
        Log<"Core">(LogLevel::Error, "{} more refused spawns of {} in the last step were not told one by one", untold,
                    sharedBy);
    made = 0;
    told = 0;
    untold = 0;
}

ContentSpawnLedger::~ContentSpawnLedger() {
    if (m_source != kNoContentSource) content_sources::Forget(m_source);
}

// The callback captures `this`, which is why the ledger may not move and why its destructor calls
// Forget. Calling this again once a source is held does nothing.
void ContentSpawnLedger::JoinSources() {
    if (m_source != kNoContentSource) return;
    m_source = content_sources::Add(content, "it no longer runs", [this](World& world) {
        m_stopped = true;
        m_runStopped = true;
        return RemoveAll(world);
    });
}

// Clears the stop of the last run but not m_stopped, which is permanent.
void ContentSpawnLedger::BeginRun() {
    m_kept.insert(m_kept.end(), m_run.begin(), m_run.end());
    m_run.clear();
    m_runStopped = false;
}

bool ContentSpawnLedger::MayAsk() {
    m_waiting = false;
    if (m_stopped || m_runStopped) return false;
    if (step && step->waits && step->made >= step->limit) {
        m_waiting = true;
        TellWait(*step);
        return false;
    }
    // A bound of its own is judged against the spawn's whole count, once it is read: at
    // most kRefusalsToStop reads are refused before nothing more is read at all.
    return true;
}

bool ContentSpawnLedger::Admit(World& world, uint32_t count, std::string_view what) {
    // Reset on each call, so Waiting describes only the latest request.
    m_waiting = false;
    if (m_stopped || m_runStopped) return false;
    std::string passed;
    bool shared = false;
    if (m_run.size() + count > bounds.perRun) {
        // Widened to 64 bits so that a huge `count` cannot wrap around and slip under the limit.
        passed = fmt::format("its bound of {} entities a run", bounds.perRun);
    } else if (step && step->made + uint64_t{count} > step->limit) {
        // Waiting helps only if the spawn fits an empty step. With a limit of 100 and 90 made, 20
        // more wait for the next step, but 120 could never fit and are refused.
        if (step->waits && count <= step->limit) {
            m_waiting = true;
            TellWait(*step);
            return false;
        }
        // Other content filled the step: this run is cut, but it is not held against it.
        passed = fmt::format("the bound of {} entities a step for {}", step->limit, step->sharedBy);
        shared = true;
    } else {
        const auto living = [&] { return m_kept.size() + m_run.size() + count; };
        // Dead entities are dropped from m_kept only when the bound seems passed, which spares
        // most calls the scan. With a bound of 65536, 65000 kept, 500 in the run and 100 asked
        // for, the sum is 65600; if 200 of the kept are dead it falls to 65400 and the spawn is
        // admitted.
        if (living() > bounds.living) ForgetDead(world);
        if (living() > bounds.living) passed = fmt::format("its bound of {} living entities", bounds.living);
    }
    if (passed.empty()) {
        // Charged on admission and not given back if the run is stopped later in the step.
        if (step) step->made += count;
        return true;
    }
    const std::string made = count == 1 ? std::string("it") : fmt::format("its {} entities", count);
    Tell(step, LogLevel::Error,
         fmt::format("{}: refusing {}: {} would pass {}; nothing of it was made", content, LoggedName(what), made, passed));
    StopRun(world);
    if (!shared && ++m_refusals >= kRefusalsToStop) {
        m_stopped = true;
        if (m_source != kNoContentSource) content_sources::MarkStopped(m_source);
        // RemoveAll runs as an argument of this log call, so dropping the line would leave the
        // entities alive. StopRun has already emptied m_run, so the number covers earlier runs
        // only.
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
    // The removal happens in this call's argument too, so it must stay even if the message goes.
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

// An inner scope on another world does not hide an outer one on this world.
ContentSpawnLedger* ContentSpawnScope::Active(const World& world) {
    for (const ContentSpawnScope* s = g_innermost; s; s = s->m_outer)
        if (s->m_world == &world) return s->m_ledger;
    return nullptr;
}

// Admission records nothing: a caller that then makes entities has to pass them to Record, or the
// ledger can neither count nor remove them. With no scope open, the spawn is admitted.
bool AdmitContentSpawn(World& world, uint32_t count, std::string_view what) {
    if (StoppedSourceRefuses(ContentSourceScope::Active(world), what)) return false;
    ContentSpawnLedger* ledger = ContentSpawnScope::Active(world);
    return !ledger || ledger->Admit(world, count, what);
}

bool ContentMayAsk(World& world, std::string_view what) {
    if (StoppedSourceRefuses(ContentSourceScope::Active(world), what)) return false;
    ContentSpawnLedger* ledger = ContentSpawnScope::Active(world);
    return !ledger || ledger->MayAsk();
}

EntityID CreateContentEntity(World& world, std::string_view what) {
    if (!AdmitContentSpawn(world, 1, what)) return EntityID{};
    const EntityID e = world.CreateEntity();
    // Recorded at once, so a later refusal in the same run removes this entity as well.
    if (ContentSpawnLedger* ledger = ContentSpawnScope::Active(world)) ledger->Record({e});
    return e;
}

}  // namespace zorv::core

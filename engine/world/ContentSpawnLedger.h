#pragma once
// What one piece of content (a blueprint's instance, a verse call) has made in
// a world, and what it may still make. While a ContentSpawnScope is open on a
// world, every prefab instantiated there and every entity made with
// CreateContentEntity is counted against its ledger before anything is made:
// a spawn that would pass a bound is refused whole, the run it belongs to is
// stopped and what that run made is removed. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/ContentSources.h"
#include "world/EntityID.h"

namespace zorv::core {

class World;

// What all the content of one host makes in one step, shared by its ledgers.
struct ContentSpawnStep {
    uint32_t limit = 0;
    const char* sharedBy = "content";  // who shares it, as log lines say it ("all blueprints")
    uint32_t made = 0;
    bool refusalLogged = false;  // the step's bound is told once a step

    void Begin() {
        made = 0;
        refusalLogged = false;
    }
};

struct ContentSpawnBounds {
    uint32_t perRun = 8192;   // one chain or call
    uint32_t living = 65536;  // what the content made that is still alive
};

class ContentSpawnLedger {
public:
    // Runs that passed a bound before the content is stopped for good.
    static constexpr uint32_t kRefusalsToStop = 3;

    ContentSpawnLedger() = default;
    ~ContentSpawnLedger();
    ContentSpawnLedger(const ContentSpawnLedger&) = delete;
    ContentSpawnLedger& operator=(const ContentSpawnLedger&) = delete;

    // `content` names it in log lines ("Blueprint 'Blueprints/a.zorvbp'").
    std::string content = "content";
    ContentSpawnBounds bounds;
    ContentSpawnStep* step = nullptr;  // not owned; may be null

    // A new run (chain, call) begins: what the last one made is kept.
    void BeginRun();
    // Whether `count` more entities (`what` names them) may be made now; when
    // not, logs the refusal, stops the run and removes what the run made.
    bool Admit(World& world, uint32_t count, std::string_view what);
    void Record(const std::vector<EntityID>& made);
    // Ends the running run as stopped (a refusal, or the host's own bound):
    // what it made is removed, with a line saying how much.
    void StopRun(World& world);
    // The running run was refused: the host skips the rest of it.
    bool RunStopped() const { return m_runStopped; }
    // Refused often enough, or stopped as a source, so nothing of this content runs any more.
    bool Stopped() const { return m_stopped; }
    // Makes the ledger a source of content (named by `content`): what its
    // content's entities cost is charged to it, and its stop ends it for good
    // with all it made. The ledger must stay where it is from now on.
    void JoinSources();
    uint32_t Source() const { return m_source; }

private:
    size_t RemoveAll(World& world);
    void ForgetDead(const World& world);

    std::vector<EntityID> m_run;
    std::vector<EntityID> m_kept;
    uint32_t m_refusals = 0;
    bool m_runStopped = false;
    bool m_stopped = false;
    uint32_t m_source = kNoContentSource;
};

// Opens `ledger` on `world` for as long as it lives; scopes nest.
class ContentSpawnScope {
public:
    ContentSpawnScope(World& world, ContentSpawnLedger& ledger);
    ~ContentSpawnScope();
    ContentSpawnScope(const ContentSpawnScope&) = delete;
    ContentSpawnScope& operator=(const ContentSpawnScope&) = delete;

    // The ledger open on `world`, or null.
    static ContentSpawnLedger* Active(const World& world);

private:
    const World* m_world;
    ContentSpawnLedger* m_ledger;
    const ContentSpawnScope* m_outer;
};

// One bare entity for content: the null id when the open
// ledger refuses it (`what` names what asked for it in the refusal).
EntityID CreateContentEntity(World& world, std::string_view what);

}  // namespace zorv::core

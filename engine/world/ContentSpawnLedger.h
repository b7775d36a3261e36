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
    // The host can hold a spawn back and ask again next step (a blueprint's
    // chain waits at its node): what would pass the step's bound waits
    // instead of being refused, up to the content's other bounds.
    bool waits = false;
    uint32_t made = 0;
    // Refusal lines told this step, and those past the limit, counted and said once.
    uint32_t told = 0;
    uint32_t untold = 0;
    bool waitTold = false;  // the first wait is told, once

    // A new step: what the last one left untold is said in one line.
    void Begin();
};

// Refusal lines one step tells one by one; the rest are counted.
inline constexpr uint32_t kRefusalLinesPerStep = 8;
// The most entities content may have made in one world that are alive at a
// frame's end, all its hosts and sources together: the total beside each
// host's bounds (a Lua state's memory holds as many), which the judge of
// content's cost keeps.
inline constexpr size_t kContentLivingTotal = 262144;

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
    // not, logs the refusal, stops the run and removes what the run made,
    // unless the spawn is only held back for the next step (Waiting).
    bool Admit(World& world, uint32_t count, std::string_view what);
    // Whether anything at all may be asked for now, before what is asked for
    // (a prefab) is even read: false once the run or the content is stopped,
    // or, for a host that waits, while the step's bound is full.
    bool MayAsk();
    // The last Admit or MayAsk held the spawn back for the next step: the host asks again then.
    bool Waiting() const { return m_waiting; }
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
    bool m_waiting = false;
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

// Every spawn content asks for, by any host, passes here before anything is
// made: refused when the source charged for it is stopped, or when the open
// ledger refuses it.
bool AdmitContentSpawn(World& world, uint32_t count, std::string_view what);
// Before what is asked for is read (a prefab's file): false when nothing
// content asks for in `world` could be made now, whatever its size.
bool ContentMayAsk(World& world, std::string_view what);

// One bare entity for content: the null id when the spawn is refused (`what`
// names what asked for it in the refusal).
EntityID CreateContentEntity(World& world, std::string_view what);

}  // namespace zorv::core

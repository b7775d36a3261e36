// Systems run in (phase, priority) order; resources hold one record per type.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorldTestSupport.h"
#include "world/World.h"

using zorv::core::SystemDescriptor;
using zorv::core::World;

namespace {

// Builds a system that appends its own name to the log when it runs. The name is captured by value
// because the parameter is gone once this returns. The log is captured by reference, so it must
// still exist whenever the system runs.
SystemDescriptor Recorder(std::vector<std::string>& log, std::string name, uint8_t phase, int32_t priority) {
    SystemDescriptor d;
    d.name = name;
    d.phase = phase;
    d.priority = priority;
    d.update = [&log, name](World&, double) { log.push_back(name); };
    return d;
}

TEST(Systems, RunInPhaseThenPriorityOrder) {
    World w;
    std::vector<std::string> log;
    w.AddSystem(Recorder(log, "1/0", 1, 0));
    w.AddSystem(Recorder(log, "0/5", 0, 5));
    w.AddSystem(Recorder(log, "0/-5", 0, -5));
    w.AddSystem(Recorder(log, "2/-100", 2, -100));
    // The largest phase with the smallest priority must still run last: priority only decides
    // within a phase. INT32_MIN also catches a comparison done by subtraction, which could
    // overflow.
    w.AddSystem(Recorder(log, "255/-2147483648", 255, INT32_MIN));
    w.RunSystems(1.0 / 60.0);
    EXPECT_EQ(log, (std::vector<std::string>{"0/-5", "0/5", "1/0", "2/-100", "255/-2147483648"}));
}

TEST(Systems, DescriptorDefaultsAndStepArePassed) {
    SystemDescriptor d;
    EXPECT_EQ(d.phase, 1);
    EXPECT_EQ(d.priority, 0);
    World w;
    double seen = 0;
    World* seenWorld = nullptr;
    d.update = [&](World& world, double step) {
        seen = step;
        seenWorld = &world;
    };
    // The descriptor is moved away here, so its defaults are checked before this point.
    w.AddSystem(std::move(d));
    w.RunSystems(0.25);
    // Exact equality is fine: 0.25 has an exact binary form and is handed through without
    // arithmetic.
    EXPECT_EQ(seen, 0.25);
    EXPECT_EQ(seenWorld, &w);
}

TEST(Systems, LateAdditionTakesItsSortedPlaceOnTheNextRun) {
    World w;
    std::vector<std::string> log;
    w.AddSystem(Recorder(log, "b", 1, 10));
    // This run happens before the late addition, so the list has already been used in its old
    // order when "a" arrives.
    w.RunSystems(0);
    w.AddSystem(Recorder(log, "a", 1, -10));
    // Drops the "b" of the first run, leaving only the second run to compare.
    log.clear();
    w.RunSystems(0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(Systems, RunWithNoSystemsDoesNothing) {
    World w;
    w.RunSystems(1.0);
    EXPECT_TRUE(w.GetSystems().empty());
}

TEST(Systems, ASystemWithoutAnUpdateIsRefused) {
    zorv::test::CapturedLog log;
    World w;
    SystemDescriptor empty;
    empty.name = "Empty";
    w.AddSystem(std::move(empty));
    // The refusal happens when the system is added, so a run never meets an empty callable.
    EXPECT_TRUE(w.GetSystems().empty());
    EXPECT_TRUE(log.Contains("AddSystem: system 'Empty' has no update callable")) << log.Dump();
    w.RunSystems(1.0);  // nothing to throw
}

TEST(Systems, TransformSystemIsRegisteredAtPhaseZeroPriorityZero) {
    World w;
    w.RegisterTransformSystem();
    ASSERT_EQ(w.GetSystems().size(), 1u);
    EXPECT_EQ(w.GetSystems()[0].name, "TransformSystem");
    // Phase 0 lies before the default phase of 1, so transforms are updated ahead of systems that
    // keep the default.
    EXPECT_EQ(w.GetSystems()[0].phase, 0);
    EXPECT_EQ(w.GetSystems()[0].priority, 0);
}

// The defaults are not zero, so a record that was merely zero-filled would be noticed.
struct Settings {
    float gravity = -9.81f;
    int level = 3;
};
struct Other {
    int x = 1;
};

TEST(Resources, SetHasAndGetOrAdd) {
    World w;
    // Asking must not create the record; only the calls below do.
    EXPECT_FALSE(w.HasResource<Settings>());
    Settings& s = w.GetOrAddResource<Settings>();
    EXPECT_TRUE(w.HasResource<Settings>());
    EXPECT_EQ(s.gravity, -9.81f);
    EXPECT_EQ(s.level, 3);
    s.level = 4;
    EXPECT_EQ(w.GetOrAddResource<Settings>().level, 4);  // the stored record, not a new one

    w.SetResource(Settings{1.0f, 7});
    // The second call replaces the first record whole. From here on the values are read through
    // GetOrAddResource again, so nothing is promised about the earlier reference s.
    w.SetResource(Settings{2.0f, 8});
    EXPECT_EQ(w.GetOrAddResource<Settings>().level, 8);
    EXPECT_EQ(w.GetOrAddResource<Settings>().gravity, 2.0f);
    EXPECT_FALSE(w.HasResource<Other>());  // types do not share records
}

// A module removes its systems by name, also from inside a running system;
// the removed ones never run again and the rest keep their order.
TEST(Systems, RemoveSystemByNameAlsoWhileTheListRuns) {
    World w;
    std::vector<std::string> log;
    w.AddSystem(Recorder(log, "a", 1, 0));
    w.AddSystem(Recorder(log, "game", 1, 1));
    w.AddSystem(Recorder(log, "game", 1, 2));
    SystemDescriptor remover;
    remover.name = "remover";
    // With the default phase shared by all four systems, -1 puts the remover first, so both "game"
    // systems are still waiting to run when they are removed.
    remover.priority = -1;
    remover.update = [&log](World& world, double) {
        log.push_back("remover");
        // The result counts the systems removed: both of that name go in one call.
        EXPECT_EQ(world.RemoveSystem("game"), 2u);
        // The system removes itself while its own callable is still executing, so the list has to
        // cope with that as well as with later entries vanishing.
        EXPECT_EQ(world.RemoveSystem("remover"), 1u);
    };
    w.AddSystem(remover);
    w.RunSystems(0.0);
    EXPECT_EQ(log, (std::vector<std::string>{"remover", "a"}));
    ASSERT_EQ(w.GetSystems().size(), 1u);
    EXPECT_EQ(w.GetSystems()[0].name, "a");
    EXPECT_EQ(w.RemoveSystem("missing"), 0u);
    EXPECT_EQ(w.RemoveSystem("a"), 1u);
    EXPECT_TRUE(w.GetSystems().empty());
    w.RunSystems(0.0);
    // Still two entries: running the emptied list called nothing.
    EXPECT_EQ(log.size(), 2u);
}

}  // namespace

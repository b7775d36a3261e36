// The script systems inside a real world's step: loading, OnCreate and
// OnUpdate, ending scripts, retrying failed files, hot reload and triggers.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "asset/VirtualFileSystem.h"
#include "scripting/ScriptSystem.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "world/Components.h"

namespace zorv::test {
namespace {

namespace fs = std::filesystem;

class ScriptSystemTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        scripting::script_system::Register(world, scripts);
    }
    void TearDown() override {
        scripting::script_system::Shutdown();
        ScriptFixture::TearDown();
    }

    EntityID Scripted(const std::string& path, bool enabled = true) {
        const EntityID e = world.CreateEntity();
        world.AddComponent(e, Transform{});
        ScriptComponent s;
        std::snprintf(s.path, sizeof(s.path), "%s", path.c_str());
        s.enabled = enabled;
        world.AddComponent(e, s);
        return e;
    }

    void Steps(int n, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) world.RunSystems(dt);
    }

    // A later write time than the file has now, whatever the clock's resolution.
    void Touch(const std::string& path, const std::string& text) {
        const fs::file_time_type before = fs::last_write_time(path);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        fs::last_write_time(path, before + std::chrono::seconds(2));
    }

    const char* kLogger = R"(return {
        OnCreate = function(e) zorv.log('create') end,
        OnUpdate = function(e, dt) zorv.log('update') end,
        OnDestroy = function(e) zorv.log('destroy') end })";
};

TEST_F(ScriptSystemTest, LifeOfAScriptComponent) {
    const std::string path = Write("life.lua", kLogger);
    const EntityID e = Scripted(path);
    Scripted("");              // no script attached
    Scripted(path, false);     // disabled from the start
    Steps(1);
    EXPECT_EQ(Count("[Lua] create"), 1u);
    EXPECT_EQ(Count("[Lua] update"), 1u) << "OnCreate and the first OnUpdate share a step";
    EXPECT_TRUE(world.GetComponent<ScriptComponent>(e).runtimeFlag);

    world.GetComponent<ScriptComponent>(e).enabled = false;
    Steps(2);
    EXPECT_EQ(Count("[Lua] update"), 1u);
    EXPECT_EQ(Count("[Lua] destroy"), 0u);
    world.GetComponent<ScriptComponent>(e).enabled = true;
    Steps(1);
    EXPECT_EQ(Count("[Lua] update"), 2u);
    EXPECT_EQ(Count("[Lua] create"), 1u) << "enabling again resumes without OnCreate";

    world.DestroyEntity(e);
    Steps(1);
    EXPECT_EQ(Count("[Lua] destroy"), 1u);
    EXPECT_TRUE(scripts.GetLoadedScriptIds().empty());
}

TEST_F(ScriptSystemTest, FailedScriptsAreRetriedOnlyWhenTheirFileChanges) {
    const std::string path = Write("late.lua", "error('not yet')");
    Scripted(path);
    Steps(3);
    EXPECT_EQ(Count("Script error in '"), 1u);
    // Top-level code that failed is compiled again from the changed file.
    Touch(path, kLogger);
    Steps(1);
    EXPECT_EQ(Count("[Lua] create"), 1u);
}

TEST_F(ScriptSystemTest, ChangedFilesAreReloadedWithinHalfASecond) {
    const std::string path = Write("hot.lua", kLogger);
    Scripted(path);
    Scripted(path);
    Steps(1);
    Touch(path, "return { OnCreate = function(e) zorv.log('second version') end }");
    Steps(31);  // just over 0.5 s of steps
    EXPECT_EQ(Count("Reloaded '"), 2u) << "every entity running the file reloads";
    EXPECT_EQ(Count("[Lua] second version"), 2u);
}

TEST_F(ScriptSystemTest, ProjectRelativeScriptsAreReloadedToo) {
    // Scenes name scripts relative to the project; the file's time is read there.
    asset::VirtualFileSystem::Get().SetLooseRoot(folder.Path().string());
    fs::create_directories(folder.Path() / "Scripts");
    const std::string absolute = Write("Scripts/Door.lua", kLogger);
    Scripted("Scripts/Door.lua");
    Steps(1);
    EXPECT_EQ(Count("[Lua] create"), 1u);
    Touch(absolute, "return { OnCreate = function(e) zorv.log('door v2') end }");
    Steps(31);
    asset::VirtualFileSystem::Get().SetLooseRoot({});
    EXPECT_EQ(Count("Reloaded 'Scripts/Door.lua'"), 1u);
    EXPECT_EQ(Count("[Lua] door v2"), 1u);
}

TEST_F(ScriptSystemTest, TriggersReportEnterOnceAndExitOnce) {
    const std::string path = Write("trigger.lua", R"(return {
        OnTriggerEnter = function(t, o) zorv.log('enter') end,
        OnTriggerExit = function(t, o) zorv.log('exit') end })");
    const EntityID trigger = Scripted(path);
    RigidBodyComponent zone;
    zone.isTrigger = true;
    zone.shape.type = shape_type::Box;
    zone.shape.half = {1, 1, 1};
    world.AddComponent(trigger, zone);

    const EntityID ball = world.CreateEntity();
    world.AddComponent(ball, Transform{});
    world.GetComponent<Transform>(ball).position = {5, 0, 0};
    world.AddComponent(ball, RigidBodyComponent{});  // a sphere of radius 0.5

    Steps(1);
    EXPECT_EQ(Count("[Lua] enter"), 0u);
    world.GetComponent<Transform>(ball).position = {1.5f, 0, 0};  // touching faces overlap
    Steps(3);
    EXPECT_EQ(Count("[Lua] enter"), 1u);
    world.GetComponent<Transform>(ball).position = {9, 0, 0};
    Steps(2);
    EXPECT_EQ(Count("[Lua] exit"), 1u);

    world.GetComponent<Transform>(ball).position = {0, 0, 0};
    Steps(1);
    world.DestroyEntity(ball);
    Steps(1);
    EXPECT_EQ(Count("[Lua] enter"), 2u);
    EXPECT_EQ(Count("[Lua] exit"), 1u) << "a body destroyed inside gives no exit";
}

TEST_F(ScriptSystemTest, ScriptsMayDestroyEntitiesWhileTheyRun) {
    const std::string path = Write("reaper.lua", R"(return {
        OnUpdate = function(e, dt)
            for _, other in ipairs(zorv.findEntities('victim')) do zorv.destroyEntity(other) end
            zorv.destroyEntity(e)
        end })");
    for (int i = 0; i < 3; ++i) {
        const EntityID v = Scripted(path);
        NameComponent name;
        std::snprintf(name.name, sizeof(name.name), "victim");
        world.AddComponent(v, name);
    }
    Steps(3);
    EXPECT_EQ(world.GetEntityCount(), 0u);
    EXPECT_TRUE(scripts.GetLoadedScriptIds().empty());
}

TEST_F(ScriptSystemTest, LoopingScriptsShareOneStepBudgetAndAreStoppedOnceEach) {
    const std::string loop = Write("loop.lua", "return { OnUpdate = function() while true do end end }");
    const std::string hog = Write("hog.lua", "return { OnUpdate = function() local s = string.rep('x', 1e9) end }");
    const std::string counter = Write("count.lua", "n = 0 return { OnUpdate = function() n = n + 1 "
                                                    "zorv.log('count ' .. n) end }");
    for (int i = 0; i < 4; ++i) Scripted(loop);
    Scripted(hog);
    Scripted(counter);
    // Two looping calls spend a step; each bad instance is stopped after three such calls.
    Steps(20);
    EXPECT_EQ(Count("Script '" + loop + "' stopped: 3 of its calls ran past its bounds"), 4u);
    EXPECT_EQ(Count("Script '" + hog + "' stopped: 3 of its calls ran past its bounds"), 1u);
    EXPECT_EQ(Count("ran past its memory limit of 256 MB"), 1u) << "one error line per instance, not per call";
    EXPECT_EQ(Count("the remaining script calls wait for the next step"), 1u);
    const size_t counted = Count("[Lua] count ");
    Steps(5);
    EXPECT_EQ(Count("[Lua] count "), counted + 5) << "the good script runs every step once the others are stopped";
    EXPECT_EQ(Eval("#string.rep('x', 1e8)"), "100000000") << "the stopped hog's memory is free again";
}

// However its overruns are spread among calls within bounds, a script is
// stopped at its third, and the step goes on for the others meanwhile.
TEST_F(ScriptSystemTest, OverrunsAddUpWhateverComesBetweenThem) {
    struct Pattern {
        const char* name;
        const char* when;  // of the call count n
        const char* work;
    };
    const Pattern patterns[] = {
        {"alternate", "n % 2 == 0", "while true do end"},
        {"two of three", "n % 3 ~= 0", "while true do end"},
        {"every fifth", "n % 5 == 0", "while true do end"},
        {"memory", "n % 2 == 1", "local s = string.rep('x', 2^29)"},
    };
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.name);
        const std::string name(p.name);
        // Files of their own: the engine keeps each path's compiled chunk.
        const std::string flaky = Write(name + " flaky.lua", std::string("local n = 0 return { OnUpdate = function() n = n + 1 "
                                                                 "if ") + p.when + " then zorv.log('overrun " + name +
                                                         "') " + p.work + " end end }");
        const std::string counter = Write(name + " counter.lua", "return { OnUpdate = function() zorv.log('count " + name + "') end }");
        const EntityID bad = Scripted(flaky);
        const EntityID good = Scripted(counter);
        Steps(30);
        EXPECT_EQ(Count("[Lua] overrun " + name), 3u);
        EXPECT_EQ(Count("Script '" + flaky + "' stopped: 3 of its calls ran past its bounds"), 1u);
        EXPECT_EQ(Count("[Lua] count " + name), 30u);
        world.DestroyEntity(bad);
        world.DestroyEntity(good);
        Steps(1);
        lines.clear();
    }
}

// A call that finds its step all but spent by others before it begins is cut
// short, but that is not its overrun: a script that needs a little more than
// such a remainder is never stopped for it.
TEST_F(ScriptSystemTest, ACallTheStepLeftLittleForIsNotCountedAgainstItsScript) {
    const std::string hog = Write("hog.lua", "return { OnUpdate = function() while true do end end }");
    // About 40 and 20 million instructions: within a call's budget, not within what the step has left.
    const std::string big = Write("big.lua", "return { OnUpdate = function() for i = 1, 4e7 do end end }");
    const std::string medium = Write("medium.lua", "n = 0 return { OnUpdate = function() for i = 1, 2e7 do end "
                                                   "n = n + 1 zorv.log('medium ' .. n) end }");
    Scripted(hog);
    Scripted(big);
    Scripted(medium);
    Steps(6);
    EXPECT_EQ(Count("Script '" + hog + "' stopped"), 1u);
    EXPECT_EQ(Count("the scripts of this step ran past their budget"), 1u) << "medium was cut short";
    EXPECT_EQ(Count("Script '" + medium + "' stopped"), 0u);
    EXPECT_EQ(Count("[Lua] medium "), 3u) << "it runs whole once the hog is stopped";
}

// Entities a script makes are charged against the state's memory limit while
// they live: one that makes them on most calls is refused at the limit and
// stopped, and what it made goes with it. Entities that go give their bytes back.
// Each call makes no more than its instruction budget allows, so what the
// finished calls made adds up to the limit.
TEST_F(ScriptSystemTest, EntitiesAScriptMakesCountAgainstTheMemoryLimit) {
    const std::string flood = Write("flood.lua", "local n = 0 return { OnUpdate = function() n = n + 1 "
                                                 "if n % 4 ~= 0 then for i = 1, 1e5 do zorv.createEntity() end end end }");
    const std::string counter = Write("count.lua", "return { OnUpdate = function() zorv.log('count') end }");
    std::vector<EntityID> scripted = {Scripted(flood), Scripted(counter)};
    constexpr uint32_t kMost = scripting::kLuaMemoryLimit / 1024 + 2;
    for (int i = 0; i < 8; ++i) {
        Steps(1);
        EXPECT_LE(world.GetEntityCount(), kMost) << "step " << i;
    }
    EXPECT_EQ(Count("ran past its memory limit of 256 MB"), 1u);
    EXPECT_EQ(Count("Script '" + flood + "' stopped: 3 of its calls ran past its bounds; its callbacks no longer run, "
                    "and the "),
              1u);
    EXPECT_EQ(world.GetEntityCount(), 2u) << "the two scripted entities are left";
    EXPECT_EQ(Count("[Lua] count"), 8u);
    EXPECT_EQ(Eval("#string.rep('x', 1e8)"), "100000000") << "the limit is free again";

    // 450 thousand entities made one after the other, each gone before the next:
    // by the script itself, or by the world between its calls.
    const std::string churn = Write("churn.lua", "return { OnUpdate = function() for i = 1, 1.5e5 do "
                                                 "zorv.destroyEntity(zorv.createEntity()) end zorv.log('churned') end }");
    const std::string keep = Write("keep.lua", "return { OnUpdate = function() for i = 1, 1.5e5 do zorv.createEntity() "
                                               "end zorv.log('kept') end }");
    for (const std::string& path : {churn, keep}) {
        SCOPED_TRACE(path);
        scripted.push_back(Scripted(path));
        for (int i = 0; i < 3; ++i) {
            Steps(1);
            std::vector<EntityID> made;
            world.Each<Transform>([&](EntityID x, Transform&) {
                if (std::find(scripted.begin(), scripted.end(), x) == scripted.end()) made.push_back(x);
            });
            for (EntityID x : made) world.DestroyEntity(x);
        }
        EXPECT_EQ(Count("[Lua] churned") + Count("[Lua] kept"), path == churn ? 3u : 6u);
        world.DestroyEntity(scripted.back());
        Steps(1);
    }
    EXPECT_EQ(Count("memory limit"), 1u) << "only the flood's";
}

}  // namespace
}  // namespace zorv::test

// Real Lua scripts against a real world, physics world, input system and
// (silent) audio engine, one table row per behaviour. The host hooks are
// recorded, as the application's would be called.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "audio/AudioEngine.h"
#include "core/ConsoleSystem.h"
#include "physics/PhysicsWorld.h"
#include "platform/Input.h"
#include "platform/InputMappingContext.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "world/Components.h"

namespace zorv::test {
namespace {

// Each test passes a Lua body to Run, lets it act on the services below, and then checks what came
// out: log lines through Count, which matches part of a line, or the state of the world, physics
// and sound. The scripts, world, folder and lines come from ScriptFixture.
class LuaApiTest : public ScriptFixture {
public:
    // The base goes first because it prepares the script system and folder used here. Each service
    // is initialised before scripts gets a pointer to it, so a script can't reach one that is half
    // set up.
    void SetUp() override {
        ScriptFixture::SetUp();
        ASSERT_TRUE(physics.Initialize(physics::PhysicsWorldSettings{}));
        scripts.SetPhysics(&physics);
        // The one action the input test relies on: "Jump", bound to the space key. Names outside
        // this context, such as 'Fly', stay unknown to scripts.
        auto context = std::make_shared<platform::InputMappingContext>("Game", false);
        platform::InputBinding space;
        space.kind = platform::BindingKind::Key;
        space.key = platform::KeyCode::Space;
        context->AddAction(platform::InputAction{"Jump", {space}});
        input.AddMappingContext(context);
        scripts.SetInput(&input);
        audio::AudioEngineConfig config;
        // Runs the engine without an output device, so the sound tests don't depend on the
        // machine's audio hardware.
        config.noDevice = true;
        ASSERT_TRUE(sound.Initialize(config));
        scripts.SetAudio(&sound);
        WriteSineWav(folder / "beep.wav", 0.5f, 440.0f, 4410);
    }
    void TearDown() override {
        scripts.Shutdown();  // before the services it points at
        sound.Shutdown();
        physics.Shutdown();
        ScriptFixture::TearDown();
    }

    // Runs the body as a script's OnCreate(e) for the entity.
    void Run(const std::string& body, EntityID e = kNullEntity) {
        // One file per run: a path's chunk is compiled once and then cached.
        const uint32_t id = Load("case" + std::to_string(runs++) + ".lua", "return { OnCreate = function(e) " + body + " end }");
        // An ASSERT in a helper returns from the helper alone. If the script fails to load,
        // nothing runs, but the calling test carries on to its own checks.
        ASSERT_NE(id, scripting::kInvalidScriptId);
        scripts.CallOnCreate(id, e);
        // The script is unloaded before Run returns, so anything a test calls later, such as a
        // menu callback, has to work without its script being loaded.
        scripts.UnloadScript(id);
    }

    // The entity gets a default Transform as well as its name, so position calls have something to
    // act on. snprintf cuts a name that is too long for the fixed buffer and still terminates it.
    EntityID Named(const char* name) {
        const EntityID e = world.CreateEntity();
        NameComponent n;
        std::snprintf(n.name, sizeof(n.name), "%s", name);
        world.AddComponent(e, n);
        world.AddComponent(e, Transform{});
        return e;
    }

    // Creates the physics body and the entity that refers to it. The body id must be stored in the
    // component before it is attached, since tests and scripts find the body through it, and the
    // Transform is set to the same place so that both start in agreement. The glm quaternion
    // constructor takes w first, so (1, 0, 0, 0) is no rotation.
    EntityID Body(uint8_t motion, const glm::vec3& at) {
        const EntityID e = Named("body");
        RigidBodyComponent rb;
        rb.motionType = motion;
        rb.shape.type = shape_type::Box;
        rb.bodyId = physics.AddBody(rb, at, glm::quat(1, 0, 0, 0));
        world.AddComponent(e, rb);
        world.GetComponent<Transform>(e).position = at;
        return e;
    }

    int runs = 0;
    // These members are destroyed before those of the base class, so the script system would
    // outlive the services it points at. That is why TearDown shuts it down explicitly.
    physics::PhysicsWorld physics;
    platform::Input input;
    audio::AudioEngine sound;
};

TEST_F(LuaApiTest, EntitiesAndTransforms) {
    // setup builds the entity that the body sees as e; a null setup passes kNullEntity instead.
    // logged is the text that must appear in exactly one captured line, whether the script logged
    // it or an error did.
    struct Case {
        const char* name;
        std::function<EntityID(LuaApiTest&)> setup;
        const char* body;
        const char* logged;
    };
    // Rotation is stored as given: (0, 2, 0, 2) reads back 2 and 2, and with scale 3 the line is
    // "223". Without a Transform the getters give the identity, so x 0, w 1 and scale 1 make
    // "011". The last row passes three arguments, so the missing z is reported as #4, the entity
    // being #1.
    const Case cases[] = {
        {"create, move and read back", nullptr,
         "local n = zorv.createEntity() zorv.setPosition(n, 1, 2, 3) local x, y, z = zorv.getPosition(n) "
         "zorv.log(string.format('%g %g %g %s', x, y, z, tostring(zorv.isAlive(n))))",
         "[Lua] 1 2 3 true"},
        {"destroy", nullptr,
         "local n = zorv.createEntity() zorv.setPosition(n, 4, 4, 4) zorv.destroyEntity(n) "
         "local x = zorv.getPosition(n) zorv.log('gone ' .. x .. ' ' .. tostring(zorv.isAlive(n)))",
         "[Lua] gone 0 false"},
        {"rotation unnormalised and scale", nullptr,
         "local n = zorv.createEntity() zorv.setRotation(n, 0, 2, 0, 2) zorv.setScale(n, 3, 3, 3) "
         "local x, y, z, w = zorv.getRotation(n) local sx = zorv.getScale(n) zorv.log(y .. w .. sx)",
         "[Lua] 223"},
        {"identity for a missing transform",
         [](LuaApiTest& t) { return t.world.CreateEntity(); },
         "local x, y, z, w = zorv.getRotation(e) local sx = zorv.getScale(e) zorv.log('id ' .. x .. w .. sx)",
         "[Lua] id 011"},
        {"ids below 2^32, negatives and non-finite numbers are no entity", nullptr,
         "zorv.log(tostring(zorv.isAlive(0)) .. tostring(zorv.isAlive(-3)) .. tostring(zorv.isAlive(2^53)) .. "
         "tostring(zorv.isAlive(0/0)) .. tostring(zorv.isAlive(1/0)) .. tostring(zorv.isAlive(-1/0)))",
         "[Lua] falsefalsefalsefalsefalsefalse"},
        {"find by name and prefix",
         [](LuaApiTest& t) {
             // The two guards give the prefix count of 2, and with the door there are three named
             // entities, which is the 3 in the expected line.
             t.Named("Guard_1");
             t.Named("Guard_2");
             return t.Named("Door");
         },
         "local d = zorv.findEntity('Door') local g = zorv.findEntities('Guard_') "
         "zorv.log(zorv.getName(d) .. ' ' .. #g .. ' ' .. #zorv.findEntities('') .. ' ' .. "
         "tostring(zorv.findEntity('nobody')))",
         "[Lua] Door 2 3 nil"},
        {"script parameters",
         [](LuaApiTest& t) {
             const EntityID e = t.Named("npc");
             ScriptComponent s;
             // Spaces around keys and values are trimmed, and the entry without "=" doesn't
             // disturb the others. The speed comes back usable as a number, since 4.5 x 2 logs 9,
             // and a key that isn't there gives the caller's default of 1.
             std::snprintf(s.params, sizeof(s.params), "speed = 4.5; name=Guard ;flag=true;bad");
             t.world.AddComponent(e, s);
             return e;
         },
         "zorv.log(string.format('%s %s %s %s', zorv.getParam(e, 'speed', 1) * 2, zorv.getParam(e, 'name'), "
         "tostring(zorv.getParam(e, 'flag')), zorv.getParam(e, 'missing', 1)))",
         "[Lua] 9 Guard true 1"},
        {"a set with a missing coordinate is an argument error", nullptr, "zorv.setPosition(0, 1, 2)",
         "bad argument #4 to 'setPosition'"},
    };
    // Only the captured lines are reset between rows; the world is shared. A named entity left
    // behind by an earlier row could therefore change the counts in the row that searches by name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        Run(c.body, c.setup ? c.setup(*this) : kNullEntity);
        EXPECT_EQ(Count(c.logged), 1u) << (lines.empty() ? "" : lines.back().message);
    }
}

// Each call runs inside pcall, so the script survives the refusal and can read the transform back.
// The error text and the values then arrive in one log line, which both checks below examine.
TEST_F(LuaApiTest, NonFiniteNumbersAreRefusedAndLeaveTheWorldAsItWas) {
    struct Refusal {
        const char* call;   // after `local n = zorv.createEntity() zorv.setPosition(n, 1, 2, 3)`
        const char* error;  // part of the Lua error
    };
    // Argument numbers count the entity first, so x is #2 and z is #4. 1e39 is finite as a Lua
    // number but beyond the largest float, about 3.4e38, so it needs a range check of its own and
    // not just a test for infinity.
    const Refusal refusals[] = {
        {"zorv.setPosition(n, 0/0, 1/0, -1/0)", "bad argument #2 to 'setPosition' (finite number expected, got nan)"},
        {"zorv.setPosition(n, 0, 0, -1/0)", "bad argument #4 to 'setPosition' (finite number expected, got -inf)"},
        {"zorv.setPosition(n, 1e39, 0, 0)", "bad argument #2 to 'setPosition' (number within the float range"},
        {"zorv.setScale(n, 1, 0/0, 1)", "bad argument #3 to 'setScale' (finite number expected"},
        {"zorv.setRotation(n, 0, 0, 0, 1/0)", "bad argument #5 to 'setRotation' (finite number expected, got inf)"},
        {"zorv.setVolume('music', 0/0)", "bad argument #2 to 'setVolume' (finite number expected, got nan)"},
        {"zorv.hudHealth(0/0)", "bad argument #1 to 'hudHealth' (finite number expected"},
        {"zorv.getVelocity(1/0)", "bad argument #1 to 'getVelocity' (finite number expected"},
        {"zorv.lerp(0, 1, 0/0)", "bad argument #3 to 'lerp' (finite number expected"},
        {"zorv.defineMenu('m', { backdrop = 0/0 })", "zorv.defineMenu: 'backdrop' must be a finite number, got nan"},
    };
    // Volumes live in the audio engine, outside the transform each row reads back, so they need
    // their own comparison. It is exact because a refused call must not write at all.
    const float before = sound.GetBusVolume(2);
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.call);
        lines.clear();
        Run(std::string("local n = zorv.createEntity() zorv.setPosition(n, 1, 2, 3) zorv.setScale(n, 1, 1, 1) "
                        "local ok, err = pcall(function() ") + r.call + " end) "
                        "local x, y, z = zorv.getPosition(n) local _, sy = zorv.getScale(n) local _, _, _, w = zorv.getRotation(n) "
                        "zorv.log(string.format('%s %g %g %g %g %g', tostring(err), x, y, z, sy, w))");
        EXPECT_EQ(Count(r.error), 1u) << (lines.empty() ? "" : lines.back().message);
        EXPECT_EQ(Count(" 1 2 3 1 1"), 1u) << "the transform keeps its values";
    }
    EXPECT_EQ(sound.GetBusVolume(2), before);
}

// The second setPosition on the same dead entity adds no line, while destroyEntity still gets its
// own: reports are held back per function, not per entity alone. The last log line shows that none
// of these calls aborts the script.
TEST_F(LuaApiTest, DeadEntitiesDoNothingAndAreReportedOnce) {
    const EntityID e = Named("doomed");
    world.DestroyEntity(e);
    Run("zorv.setPosition(e, 1, 1, 1) zorv.setPosition(e, 2, 2, 2) zorv.destroyEntity(e) zorv.log('still here')", e);
    EXPECT_EQ(Count("[Lua] zorv.setPosition: entity"), 1u);
    EXPECT_EQ(Count("[Lua] zorv.destroyEntity: entity"), 1u);
    EXPECT_EQ(Count("[Lua] still here"), 1u);
}

TEST_F(LuaApiTest, PhysicsBodiesFollowScripts) {
    const EntityID dynamic = Body(motion_type::Dynamic, {0, 5, 0});
    physics.SetLinearVelocity(world.GetComponent<RigidBodyComponent>(dynamic).bodyId, {3, 0, 0});
    // The body starts with velocity 3 along x, so reading 0 after setPosition proves the reset.
    // The impulse with a NaN is wrapped in pcall because it raises an error, which would otherwise
    // end the script before its log line.
    Run("local b = zorv.getBody(e) zorv.setPosition(e, 0, 8, 0) local vx = zorv.getVelocity(b) "
        "zorv.addImpulse(b, 0, 10, 0) local _, vy = zorv.getVelocity(b) pcall(zorv.addImpulse, b, 0/0, 0, 0) "
        "zorv.log(string.format('vx=%g up=%s', vx, tostring(vy > 0)))",
        dynamic);
    EXPECT_EQ(Count("[Lua] vx=0 up=true"), 1u) << "setPosition zeroes the velocity; the impulse pushes up";
    glm::vec3 p;
    glm::quat q;
    physics.GetBodyTransform(world.GetComponent<RigidBodyComponent>(dynamic).bodyId, p, q);
    // No physics step has run yet, so the body is exactly where setPosition put it, despite the
    // upward velocity from the impulse.
    EXPECT_NEAR(p.y, 8.0f, 1e-4f);
    // A NaN that slipped through from the refused impulse would show up here in the velocity.
    EXPECT_TRUE(std::isfinite(physics.GetLinearVelocity(world.GetComponent<RigidBodyComponent>(dynamic).bodyId).x));

    RigidBodyComponent floor;
    floor.shape.type = shape_type::Box;
    // A half height of 0.5 centred at y = -0.5 puts the top of the floor at y = 0, which the ray
    // distance below depends on.
    floor.shape.half = {50.0f, 0.5f, 50.0f};
    (void)physics.AddBody(floor, {0, -0.5f, 0}, glm::quat(1, 0, 0, 0));
    physics.Step(1.0 / 60.0);
    // The ray starts at x = 20, away from the dynamic body at x = 0, and falls from y = 10 to the
    // floor at 0. Its direction has length 2, yet the distance is 10.0 and not 5, so it is
    // measured in world units. A direction of zero length is a miss.
    Run("local hit, x, y, z, d = zorv.raycast(20, 10, 0, 0, -2, 0) local miss = zorv.raycast(0, 1, 0, 0, 0, 0) "
        "zorv.log(string.format('%s %.1f %s', tostring(hit), d, tostring(miss)))");
    EXPECT_EQ(Count("[Lua] true 10.0 false"), 1u);

    // This component was attached without a call to AddBody, so there is no physics body behind it
    // and getBody must return nil.
    const EntityID noBody = Named("plain");
    world.AddComponent(noBody, RigidBodyComponent{});
    Run("zorv.log('body ' .. tostring(zorv.getBody(e)))", noBody);
    EXPECT_EQ(Count("[Lua] body nil"), 1u);
}

TEST_F(LuaApiTest, InputActionsAndMaths) {
    // The key goes down between BeginFrame and EndFrame, so it counts both as held and as pressed
    // in this frame. An action with no binding reads as not down, and an unknown axis as 0.
    input.BeginFrame();
    input.SetKeyDown(platform::KeyCode::Space, true);
    input.EndFrame();
    Run("zorv.log(tostring(zorv.isKeyDown('Jump')) .. tostring(zorv.isActionPressed('Jump')) .. "
        "tostring(zorv.isKeyDown('Fly')) .. zorv.getAxis('None'))");
    EXPECT_EQ(Count("[Lua] truetruefalse0"), 1u);
    // (3, 0, 4) has length 5, giving 0.6 and 0.8, while a zero vector stays zero instead of being
    // divided by its length. lerp doesn't clamp its factor: 1.5 between 0 and 10 gives 15. An
    // empty random range returns its one value, 5.
    Run("local x, y, z = zorv.normalize(3, 0, 4) local a, b, c = zorv.normalize(0, 0, 0) "
        "zorv.log(string.format('%.1f %.1f %g %g %g %g', x, z, a, zorv.lerp(0, 10, 1.5), zorv.randomRange(5, 5), "
        "zorv.distance(0, 0, 0, 3, 4, 0)))");
    EXPECT_EQ(Count("[Lua] 0.6 0.8 0 15 5 5"), 1u);
    // The test feeds in no mouse position, and scripts then see -1, -1.
    Run("local x, y = zorv.mousePosition() zorv.log('mouse ' .. x .. ' ' .. y)");
    EXPECT_EQ(Count("[Lua] mouse -1 -1"), 1u);
}

TEST_F(LuaApiTest, HudAndMenusReachTheirHooks) {
    // The hooks capture these locals by reference and stay installed in scripts, so no script may
    // run after the test body returns.
    std::vector<std::string> calls;
    scripting::MenuSpec defined;
    scripting::ScriptHostHooks hooks;
    hooks.hudText = [&](int32_t line, const std::string& text) { calls.push_back(std::to_string(line) + ":" + text); };
    hooks.hudHealth = [&](float v) { calls.push_back("health " + std::to_string(v)); };
    hooks.hudScore = [&](int32_t s) { calls.push_back("score " + std::to_string(s)); };
    // The boolean result tells the API whether the element exists; false for any other name is
    // what leads to the "unknown HUD element" line. Nothing is recorded here, so hudShow adds no
    // entry to calls.
    hooks.hudShow = [](const std::string& element, bool) { return element == "minimap"; };
    hooks.setWidgetValue = [&](const std::string& name, const std::string& v) { calls.push_back(name + "=" + v); };
    hooks.defineMenu = [&](const std::string& name, scripting::MenuSpec spec) {
        calls.push_back("menu " + name);
        defined = std::move(spec);
    };
    // Returning false means that no such menu is known, which the script side turns into its "no
    // menu named" message.
    hooks.showMenu = [&](const std::string& name, bool push) { return name == "pause"; };
    scripts.SetHostHooks(std::move(hooks));

    Run("zorv.hudText('Find the key') zorv.hudStatus('') zorv.hudHealth(7) zorv.hudScore(12.9) "
        "zorv.hudShow('minimap', false) zorv.setWidgetValue('a', 3) zorv.setWidgetValue('b', 2.5) "
        "zorv.setWidgetValue('c', true) zorv.setWidgetValue('d', nil) zorv.hudScore(1e300) pcall(zorv.hudScore, 0/0)");
    const std::vector<std::string> expected = {"0:Find the key", "1:", "health 1.000000", "score 12", "a=3", "b=2.5",
                                               "c=true", "d=", "score 2147483647"};
    EXPECT_EQ(calls, expected);

    Run("zorv.hudShow('radar', true)");
    EXPECT_EQ(Count("zorv.hudShow: unknown HUD element 'radar'"), 1u);

    // What the engine keeps or writes of a script's text is cut: a HUD line, a log line.
    calls.clear();
    Run("local s = string.rep('x', 1e6) zorv.hudText(s) zorv.log(s)");
    ASSERT_EQ(calls.size(), 1u);
    // The first 4096 characters are kept and the marker is added after them, so the result is
    // slightly longer than the limit. The marker gives the full length, not the number of bytes
    // dropped.
    EXPECT_EQ(calls[0], "0:" + std::string(4096, 'x') + "... (1000000 bytes)");
    EXPECT_EQ(Count("[Lua] " + std::string(4096, 'x') + "... (1000000 bytes)"), 1u);

    calls.clear();
    // volume is a global so that the value and adjust callbacks share it after OnCreate has
    // returned. The info list accepts text and numbers; the boolean becomes an empty string but
    // keeps its place.
    Run(R"(volume = 5
        zorv.defineMenu('pause', { title = 'Paused', info = { 'a', 3, true },
            items = { { 'Resume', function() zorv.log('resumed') end },
                      { label = 'Volume', value = function() return 'v' .. volume end,
                        adjust = function(step) volume = volume + step end } } })
        zorv.showMenu('pause'))");
    ASSERT_EQ(calls, std::vector<std::string>{"menu pause"});
    EXPECT_EQ(defined.title, "Paused");
    EXPECT_EQ(defined.info, (std::vector<std::string>{"a", "3", ""}));
    ASSERT_EQ(defined.items.size(), 2u);
    // Run has already unloaded the script that defined this menu, so the callbacks must keep their
    // Lua functions alive on their own.
    defined.items[0].action();
    EXPECT_EQ(Count("[Lua] resumed"), 1u);
    // Takes volume from 5 to 4, which the value callback must then report as "v4".
    defined.items[1].adjust(-1);
    EXPECT_EQ(defined.items[1].value(), "v4");

    Run("zorv.pushMenu('inventory')");
    EXPECT_EQ(Count("zorv.pushMenu: no menu named 'inventory'"), 1u);
    Run("zorv.defineMenu('bad', { items = { 1 } })");
    EXPECT_EQ(Count("zorv.defineMenu: items[1] must be a table"), 1u);

    // Once the state has gone, the menu's callbacks do nothing.
    scripts.Shutdown();
    // The menu still holds its callbacks although the Lua state they refer to is gone. The action
    // must add no second "resumed" line, and value falls back to an empty string instead of "v4".
    defined.items[0].action();
    EXPECT_EQ(defined.items[1].value(), "");
    EXPECT_EQ(Count("[Lua] resumed"), 1u);
}

TEST_F(LuaApiTest, SaveNumberAndSetPausedCheckTheirArgumentsBeforeTheirHooks) {
    std::vector<std::string> calls;
    scripting::ScriptHostHooks hooks;
    hooks.saveNumber = [&](const std::string& key, double value) {
        calls.push_back("save " + key + "=" + std::to_string(value));
        // A false result makes saveNumber raise an error in the script. In that row the hook has
        // been called and the call still fails, unlike the argument errors, which stop before the
        // hook.
        return key != "full";  // the store's refusal
    };
    hooks.setPaused = [&](bool paused) { calls.push_back(paused ? "paused" : "running"); };
    scripts.SetHostHooks(std::move(hooks));
    // calls lists what the hooks must have received. For a bad argument it is empty, which proves
    // that the check comes before the hook.
    struct Case {
        const char* call;
        const char* error;  // empty: the call succeeds
        std::vector<std::string> calls;
    };
    // setPaused follows Lua's truth rules: 0 and an empty string count as true, nil and false as
    // false. Leaving the argument out is different from passing nil and is an error.
    const Case cases[] = {
        {"zorv.saveNumber('best', 12.5)", "", {"save best=12.500000"}},
        {"zorv.saveNumber('spelled', '42')", "", {"save spelled=42.000000"}},  // Lua's own conversion
        {"zorv.saveNumber('best', 'fast')", "bad argument #2 to 'saveNumber'", {}},
        {"zorv.saveNumber(3, 1)", "", {"save 3=1.000000"}},  // a number is a string to Lua
        {"zorv.saveNumber({}, 1)", "bad argument #1 to 'saveNumber'", {}},
        {"zorv.saveNumber('best')", "bad argument #2 to 'saveNumber'", {}},
        {"zorv.saveNumber('best', 1/0)", "finite number expected", {}},
        {"zorv.saveNumber('full', 1)", "zorv.saveNumber: 'full' refused (see the log)", {"save full=1.000000"}},
        {"zorv.setPaused(0)", "", {"paused"}},
        {"zorv.setPaused('')", "", {"paused"}},
        {"zorv.setPaused(false)", "", {"running"}},
        {"zorv.setPaused(nil)", "", {"running"}},
        {"zorv.setPaused()", "bad argument #1 to 'setPaused'", {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        lines.clear();
        // pcall turns the outcome into one line, either "ok" or the error text, so that success
        // and failure can both be checked through the log.
        Run(std::string("local ok, err = pcall(function() ") + c.call + " end) zorv.log(ok and 'ok' or ('error ' .. tostring(err)))");
        EXPECT_EQ(calls, c.calls) << c.call;
        if (*c.error) EXPECT_EQ(Count(c.error), 1u) << c.call;
        else EXPECT_EQ(Count("[Lua] ok"), 1u) << c.call;
    }
    // Both return nothing.
    lines.clear();
    // select('#', ...) counts the returned values, so it tells a function that returns nothing
    // from one that returns nil.
    Run("zorv.log(select('#', zorv.saveNumber('n', 1)) .. ' ' .. select('#', zorv.setPaused(true)))");
    EXPECT_EQ(Count("[Lua] 0 0"), 1u);
}

TEST_F(LuaApiTest, SaveNumberAndSetPausedWithoutHooksDoNothing) {
    // The final log line is the proof: had either call raised an error without its hook, the
    // script would have stopped before reaching it.
    Run("zorv.saveNumber('best', 1) zorv.setPaused(true) zorv.log('still running')");
    EXPECT_EQ(Count("[Lua] still running"), 1u);
}

TEST_F(LuaApiTest, SoundsAndMusicPlayOnTheSilentDevice) {
    const std::string beep = folder / "beep.wav";
    // Both failed plays return false, but only the first writes a warning, so a script that
    // retries a missing sound doesn't flood the log.
    Run("zorv.log(tostring(zorv.playSound('" + beep + "', 0.5)) .. tostring(zorv.playSound3D('" + beep +
        "', 1, 2, 3)) .. tostring(zorv.playSound('missing.wav')) .. tostring(zorv.playSound('missing.wav')))");
    EXPECT_EQ(Count("[Lua] truetruefalsefalse"), 1u);
    EXPECT_EQ(Count("[Lua] playSound: cannot load 'missing.wav'"), 1u) << "a missing sound is warned about once";

    Run("zorv.log('music ' .. tostring(zorv.playMusic('" + beep + "')) .. tostring(zorv.playMusic('" + beep + "')))");
    EXPECT_EQ(Count("[Lua] music truetrue"), 1u);
    // The handle of the current music is kept in the script context, where 0 means none. Starting
    // music a second time must still leave a handle that is playing, and stopMusic must set it
    // back to 0.
    const uint32_t music = scripting::GetScriptContext().musicHandle;
    EXPECT_NE(music, 0u);
    EXPECT_TRUE(sound.IsSoundPlaying(music));
    // A finite volume above the range is clamped, so 1.5 reads back as 1, whereas NaN is refused
    // with an error.
    Run("zorv.stopMusic() zorv.setVolume('music', 1.5) zorv.log('vol ' .. zorv.getVolume('music'))");
    EXPECT_EQ(scripting::GetScriptContext().musicHandle, 0u);
    EXPECT_EQ(Count("[Lua] vol 1"), 1u);
    // Bus names are case-sensitive: 'music' worked above, but 'Music' is unknown.
    Run("zorv.setVolume('Music', 1)");
    EXPECT_EQ(Count("zorv.setVolume: unknown bus 'Music'"), 1u);
}

TEST_F(LuaApiTest, FunctionsWithoutTheirServiceGiveTheirNeutralResults) {
    const EntityID e = Named("rig");
    struct Case {
        const char* body;
        const char* logged;
    };
    // Queries fall back to a neutral value: the caller's default, nil, false or empty text, with
    // canQuit being true. Arguments are still checked when the service is absent, so team 256 and
    // a missing animation value raise their errors just as they would with it.
    const Case cases[] = {
        {"zorv.log('v=' .. zorv.experimentVariant('no-such-experiment', 'control'))", "[Lua] v=control"},
        {"zorv.log(tostring(zorv.loadNumber('k')) .. ' ' .. zorv.loadNumber('k', 'dflt'))", "[Lua] nil dflt"},
        {"zorv.log(tostring(zorv.setAnimBool(e, 'run')) .. tostring(zorv.getSocket(e, 'hand')) .. '[' .. "
         "zorv.getAnimState(e) .. ']')",
         "[Lua] falsenil[]"},
        {"zorv.log(tostring(zorv.showWidget(42)) .. tostring(zorv.loadScene('x.json')) .. tostring(zorv.spawn('p', 0, "
         "0, 0)) .. tostring(zorv.canQuit()) .. tostring(zorv.isPaused()))",
         "[Lua] falsefalseniltruefalse"},
        {"zorv.setAnimFloat(e, 'speed')", "bad argument #3 to 'setAnimFloat'"},
        {"zorv.voicePlayer(1, 2, 256)", "zorv.voicePlayer: team must be 0-255"},
        {"zorv.log('talking ' .. #zorv.voiceTalking() .. tostring(zorv.voiceTalking(3)))", "[Lua] talking 0false"},
        {"zorv.setCamera(0, 0, 0, 1, 1, 1) zorv.releaseCamera() zorv.stopSequence('intro.zorvseq') "
         "zorv.log('seq ' .. tostring(zorv.playSequence('intro.zorvseq', true)))",
         "[Lua] seq false"},
        // Every camera argument is read, even with no camera to hand it to.
        {"zorv.setCamera(0, 0, 0, 1, 1, 'far')", "bad argument #6 to 'setCamera'"},
    };
    for (const Case& c : cases) {
        lines.clear();
        Run(c.body, e);
        EXPECT_EQ(Count(c.logged), 1u) << c.body << " -> " << (lines.empty() ? "" : lines.back().message);
    }
}

TEST_F(LuaApiTest, CameraAndSequencesReachTheirHooks) {
    std::vector<std::string> calls;
    scripting::ScriptHostHooks hooks;
    hooks.setCamera = [&](const glm::vec3& p, const glm::vec3& t, float fov) {
        char text[96];
        std::snprintf(text, sizeof(text), "camera %g,%g,%g -> %g,%g,%g fov %g", p.x, p.y, p.z, t.x, t.y, t.z, fov);
        calls.push_back(text);
    };
    hooks.releaseCamera = [&] { calls.push_back("release"); };
    hooks.playSequence = [&](const std::string& name, bool loop) {
        calls.push_back("play " + name + (loop ? " loop" : ""));
        return name == "intro.zorvseq";
    };
    hooks.stopSequence = [&](const std::string& name) { calls.push_back("stop " + name); };
    scripts.SetHostHooks(std::move(hooks));

    // Without a field of view the camera gets 60, and a seventh argument of 35 replaces it. The
    // loop flag follows Lua's truth rules, so 1 loops while nil, false and no argument don't. The
    // hook's result goes back to the script, hence the single false for the other sequence.
    Run("zorv.setCamera(1, 2, 3, 4, 5, 6) zorv.setCamera(0, 0, 0, 0, 0, 1, 35) zorv.releaseCamera() "
        "zorv.log(tostring(zorv.playSequence('intro.zorvseq')) .. tostring(zorv.playSequence('other.zorvseq', 1)) .. "
        "tostring(zorv.playSequence('intro.zorvseq', nil)) .. tostring(zorv.playSequence('intro.zorvseq', false))) "
        "zorv.stopSequence('intro.zorvseq')");
    const std::vector<std::string> expected = {
        "camera 1,2,3 -> 4,5,6 fov 60", "camera 0,0,0 -> 0,0,1 fov 35", "release",        "play intro.zorvseq",
        "play other.zorvseq loop",      "play intro.zorvseq",           "play intro.zorvseq", "stop intro.zorvseq"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(Count("[Lua] truefalsetruetrue"), 1u);
}

TEST_F(LuaApiTest, ExecRunsOnlyAllowlistedCommands) {
    // The console is one instance for the whole process, so commands registered here stay visible
    // to later tests until they are removed.
    core::ConsoleSystem& console = core::ConsoleSystem::Instance();
    console.RegisterBuiltinCommands();
    // As the programs register them: for the user alone.
    int ran = 0;
    for (const char* name : {"dlc.mount", "lua"}) {
        console.RegisterCommand(name, "", [&ran](const std::vector<std::string>&) { return std::to_string(++ran); });
    }
    Run("zorv.log('echo: ' .. zorv.exec('echo hi'))");
    EXPECT_EQ(Count("[Lua] echo: hi"), 1u);
    // Two of these names are registered just above, so their refusal comes from the allowlist and
    // not from an unknown command. The counter staying at 0 confirms that their handlers were not
    // reached.
    for (const char* line : {"quit", "exec evil.lua", "dlc.mount x.pak", "lua os.exit()"}) {
        lines.clear();
        Run(std::string("zorv.log('reply: ' .. zorv.exec('") + line + "'))");
        EXPECT_EQ(Count("is not allowed from scripts"), 1u) << line;
    }
    EXPECT_EQ(ran, 0);
    // The handlers hold a reference to the local counter, so they must be gone before the test
    // returns. The checks above are EXPECTs, which don't leave the function early and skip this.
    for (const char* name : {"dlc.mount", "lua"}) console.UnregisterCommand(name);
}

}  // namespace
}  // namespace zorv::test

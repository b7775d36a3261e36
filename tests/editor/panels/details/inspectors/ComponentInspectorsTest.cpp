// The network id, Lua script, character and reflected-kind sections: what each
// shows, what an edit or a drop writes, and what it leaves alone.

#include <filesystem>

#include "editor/panels/details/ReflectedProperties.h"
#include "editor/panels/details/inspectors/CharacterInspector.h"
#include "editor/panels/details/inspectors/ReflectedInspectors.h"
#include "editor/panels/details/inspectors/ReplicatedInspector.h"
#include "editor/panels/details/inspectors/ScriptInspector.h"
#include "platform/FileSystem.h"
#include "tests/editor/panels/details/inspectors/InspectorFrames.h"
#include "world/ComponentTypeId.h"
#include "world/Components.h"

namespace zorv::editor::test {
namespace {

// Checks sections that do more than edit a plain value: an id shown as text, a script that reloads
// when its path changes, a health value bounded by another field, and fields drawn from registered
// type descriptions. Each test puts components on the fixture's entity, selects an inspector, and
// steps frames or sends input before it looks at the texts or the component. A value set directly
// shows up in the texts after the next Step.
class ComponentInspectors : public InspectorFrames {
protected:
    void SetUp() override {
        InspectorFrames::SetUp();
        world.AddComponent(entity, Transform{});
    }
};

TEST_F(ComponentInspectors, TheNetworkIdIsShownPlainOrByItsSceneNumber) {
    world.AddComponent(entity, ReplicatedComponent{});
    inspector = DrawReplicatedInspector;
    // Ids from kSceneNetworkIdBase up are shown relative to it. The base is 1073741824, so
    // 0xFFFFFFFF gives 4294967295 - 1073741824 = 3221225471, and the id just below the base is
    // still shown plain.
    const struct {
        uint32_t id;
        const char* shown;
    } cases[] = {{17, "Network ID: 17"},
                 {kSceneNetworkIdBase - 1, "Network ID: 1073741823"},
                 {kSceneNetworkIdBase, "Network ID: scene #0"},
                 {kSceneNetworkIdBase + 5, "Network ID: scene #5"},
                 {0xFFFFFFFFu, "Network ID: scene #3221225471"}};
    for (const auto& c : cases) {
        world.GetComponent<ReplicatedComponent>(entity).networkId = c.id;
        Step();
        EXPECT_TRUE(Shows(c.shown)) << c.shown;
        EXPECT_TRUE(Shows("types the game registers) to clients, which update their copy."));
    }
}

TEST_F(ComponentInspectors, ANewScriptPathReloadsTheScriptAndOtherEditsDoNot) {
    ScriptComponent script;
    std::snprintf(script.path, sizeof(script.path), "%s", "Scripts/old.lua");
    std::snprintf(script.params, sizeof(script.params), "%s", "speed=1");
    // A handle of 7 with the flag set stands for a loaded script. A new path asks for a reload by
    // clearing the flag and setting the handle to kNoHandle32, which is what the checks below look
    // for.
    script.instanceId = 7;
    script.runtimeFlag = true;
    world.AddComponent(entity, script);
    inspector = DrawScriptInspector;
    auto s = [this]() -> ScriptComponent& { return world.GetComponent<ScriptComponent>(entity); };
    auto loaded = [&] { return s().runtimeFlag && s().instanceId == 7; };

    Type("Parameters", ";range=6");
    EXPECT_STREQ(s().params, "speed=1;range=6");
    ClickText("Enabled");
    EXPECT_FALSE(s().enabled);
    EXPECT_TRUE(loaded()) << "parameters and the enabled flag do not reload";

    // The prefix in front of Scripts/door.lua is the current folder, so the field must store the
    // rest alone.
    const std::string dropped = platform::NormalizePath(std::filesystem::current_path().string()) + "/Scripts/door.lua";
    Drop("Script", "ASSET", dropped);
    EXPECT_STREQ(s().path, "Scripts/door.lua");
    EXPECT_FALSE(s().runtimeFlag);
    EXPECT_EQ(s().instanceId, kNoHandle32);

    // The drop cleared both, so they are set again; otherwise the typing check below would pass
    // without any reset.
    s().instanceId = 7;
    s().runtimeFlag = true;
    Type("Script", "x");
    EXPECT_STREQ(s().path, "Scripts/door.luax");
    EXPECT_FALSE(loaded()) << "typing in the path reloads too";

    // A dropped path keeps at most 255 characters and its terminator.
    Drop("Script", "ASSET", "/elsewhere/" + std::string(400, 's'));
    EXPECT_EQ(std::string(s().path).size(), 255u);
}

TEST_F(ComponentInspectors, HealthStaysWithinTheMaximumItHadWhenTheFrameBegan) {
    world.AddComponent(entity, CharacterComponent{});
    inspector = DrawCharacterInspector;
    auto c = [this]() -> CharacterComponent& { return world.GetComponent<CharacterComponent>(entity); };
    // One pixel moves health by 1 and the result is held between 0 and the maximum: 40 + 30 = 70
    // becomes 50, 10 - 30 = -20 becomes 0, and with a maximum of 0 it cannot rise. 20 + 30 = 50 is
    // within 100 and stays.
    const struct {
        float maxHealth, health, dx, expected;
    } cases[] = {{50, 40, 30, 50}, {50, 10, -30, 0}, {0, 0, 20, 0}, {100, 20, 30, 50}};
    for (const auto& k : cases) {
        c().maxHealth = k.maxHealth;
        c().health = k.health;
        Step();
        Drag("Health", k.dx);
        EXPECT_FLOAT_EQ(c().health, k.expected) << "max " << k.maxHealth << " dragged " << k.dx;
    }
    Step();
    // Starts from the 100 of the last case, so 500 pixels to the left go far below the limit.
    Drag("Max Health", -500.0f);
    EXPECT_FLOAT_EQ(c().maxHealth, 1.0f) << "the maximum is at least 1";
    Step();
    for (const char* label : {"Armor", "Move Speed", "Jump Height"}) EXPECT_EQ(KindOf(label), "Drag") << label;
}

TEST_F(ComponentInspectors, ReflectedKindsDrawTheirDescribedFieldsAndWriteEditsIntoTheComponent) {
    // Before the kinds are described, a section has no fields.
    struct Undescribed {
        float value = 0.0f;
    };
    Undescribed nothing;
    Step();
    const size_t bare = Texts().size();  // what the windows around it draw
    draw = [&] { DrawReflectedProperties(gui, core::ComponentTypeId<Undescribed>(), &nothing); };
    Step();
    EXPECT_EQ(Texts().size(), bare);

    RegisterReflectedComponentTypes();
    RegisterReflectedComponentTypes();  // a second editor in the process describes them again
    // All seven kinds sit on one entity; the inspector chosen in each case decides which one is
    // drawn and edited.
    world.AddComponent(entity, ParticleEmitterComponent{});
    world.AddComponent(entity, AreaLightComponent{});
    world.AddComponent(entity, ReflectionProbeComponent{});
    world.AddComponent(entity, InteractableComponent{});
    world.AddComponent(entity, DoorComponent{});
    world.AddComponent(entity, PickupComponent{});
    world.AddComponent(entity, StormVolumeComponent{});
    const struct {
        Inspector inspector;
        const char* field;
        const char* kind;
        // Reads the component anew at each call, so the same function gives the value before and
        // after the edit.
        std::function<float()> value;
        // Nothing sets these fields beforehand, so before is the component's default. The floats
        // move 0.1 per pixel, so 10 pixels add 1; Quantity moves 1 per pixel, so 1 becomes 11.
        float before, after;  // the field's value around a 10-pixel drag (or a click for a checkbox)
    } cases[] = {
        {DrawParticleEmitterInspector, "Spawn Rate", "Drag",
         [&] { return world.GetComponent<ParticleEmitterComponent>(entity).spawnRate; }, 10, 11},
        {DrawAreaLightInspector, "Intensity", "Drag", [&] { return world.GetComponent<AreaLightComponent>(entity).intensity; }, 10, 11},
        {DrawReflectionProbeInspector, "Influence Radius", "Drag",
         [&] { return world.GetComponent<ReflectionProbeComponent>(entity).influenceRadius; }, 50, 51},
        {DrawInteractableInspector, "Requires Key", "Checkbox",
         [&] { return world.GetComponent<InteractableComponent>(entity).requiresKey ? 1.0f : 0.0f; }, 0, 1},
        {DrawDoorInspector, "Open Angle", "Drag", [&] { return world.GetComponent<DoorComponent>(entity).openAngle; }, 90, 91},
        {DrawPickupInspector, "Quantity", "Drag",
         [&] { return static_cast<float>(world.GetComponent<PickupComponent>(entity).quantity); }, 1, 11},
        {DrawStormVolumeInspector, "Damage Per Second", "Drag",
         [&] { return world.GetComponent<StormVolumeComponent>(entity).damagePerSecond; }, 6, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        inspector = c.inspector;
        Step();
        EXPECT_EQ(KindOf(c.field), c.kind);
        EXPECT_FLOAT_EQ(c.value(), c.before);
        if (std::string(c.kind) == "Checkbox") ClickText(c.field);
        else Drag(c.field, 10.0f);
        EXPECT_FLOAT_EQ(c.value(), c.after);
    }
    // Colours get colour editors; runtime fields are not described.
    inspector = DrawParticleEmitterInspector;
    Step();
    EXPECT_EQ(KindOf("Color Start"), "ColorEdit");
    EXPECT_EQ(KindOf("Velocity Min"), "Drag");
    inspector = DrawDoorInspector;
    Step();
    EXPECT_EQ(KindOf("Hinge Axis"), "Drag");
    // A property without a display name is labelled with its registered name, so the member's own
    // spelling is the text to look for.
    EXPECT_FALSE(Shows("currentAngle"));
}

}  // namespace
}  // namespace zorv::editor::test

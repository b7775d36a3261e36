// In a running editor: the reflected kinds are described from the start, and
// a component descriptor registered later travels through the editor's own
// scene save and open.

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "editor/panels/details/ComponentDescriptorRegistry.h"
#include "editor/shell/registry/TypeRegistry.h"
#include "tests/editor/EditorFramesFixture.h"
#include "world/ComponentTypeId.h"

namespace zorv::editor {
namespace {

// Defines a component kind of its own, gives it a descriptor made of callbacks, and sends one
// value through a saved scene file and back. The value goes from Beacon through serialize into the
// scene text, then through deserialize into the reloaded world, so both the file and the entities
// are checked. The descriptor has to be registered before the save, or nothing would write the
// value.
struct Beacon {
    int32_t channel = 0;
};

class ReflectedComponentsEditor : public frames::EditorFrames {};

TEST_F(ReflectedComponentsEditor, TheEditorDescribesTheReflectedKindsAndItsScenesCarryDescriptors) {
    for (const uint32_t id : {core::ComponentTypeId<DoorComponent>(), core::ComponentTypeId<ParticleEmitterComponent>(),
                              core::ComponentTypeId<StormVolumeComponent>()})
        EXPECT_NE(TypeRegistry::Instance().FindById(id), nullptr);

    ComponentDescriptor beacon;
    beacon.name = "Beacon";
    beacon.has = [](core::World& w, EntityID e) { return w.HasComponent<Beacon>(e); };
    beacon.remove = [](core::World& w, EntityID e) { w.RemoveComponent<Beacon>(e); };
    beacon.serialize = [](core::World& w, EntityID e, nlohmann::json& j) { j["beacon"] = w.GetComponent<Beacon>(e).channel; };
    // An entity saved without the key is given no Beacon, rather than one with channel 0.
    beacon.deserialize = [](core::World& w, EntityID e, const nlohmann::json& j) {
        if (j.contains("beacon")) w.SetComponent(e, Beacon{j["beacon"].get<int32_t>()});
    };
    ComponentDescriptorRegistry::Instance().Register(beacon);

    ASSERT_TRUE(app->Documents().LoadSceneFile(world, scenePath));
    Step();
    world.AddComponent(Find("Crate"), Beacon{12});
    const std::string saved = (root / "beacon.json").string();
    ASSERT_TRUE(app->Documents().SaveSceneTo(world, saved));
    std::stringstream text;
    text << std::ifstream(saved).rdbuf();
    // The space after the colon matches JSON written with indentation; a compact dump would hold
    // "beacon":12 and not be found.
    EXPECT_NE(text.str().find("\"beacon\": 12"), std::string::npos) << text.str();

    ASSERT_TRUE(app->Documents().LoadSceneFile(world, saved));
    Step();
    ASSERT_TRUE(world.IsAlive(Find("Crate")));
    ASSERT_TRUE(world.HasComponent<Beacon>(Find("Crate")));
    EXPECT_EQ(world.GetComponent<Beacon>(Find("Crate")).channel, 12);
    EXPECT_FALSE(world.HasComponent<Beacon>(Find("Ground")));
    // The registry outlives this test, so the name is registered once more with a descriptor that
    // has no callbacks set.
    ComponentDescriptorRegistry::Instance().Register([] {
        ComponentDescriptor inert;
        inert.name = "Beacon";
        return inert;
    }());
}

}  // namespace
}  // namespace zorv::editor

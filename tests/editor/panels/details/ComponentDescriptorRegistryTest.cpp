// Component descriptors: registration order and replacement, and how the
// scene writer and reader carry a descriptor's component: saved, loaded back,
// removed when a read no longer names it, and refused when its values are bad.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "editor/panels/details/ComponentDescriptorRegistry.h"
#include "editor/panels/details/ReflectedProperties.h"
#include "editor/shell/registry/TypeRegistry.h"
#include "tests/core/CapturedLog.h"
#include "tests/core/TempFolder.h"
#include "world/ComponentTypeId.h"
#include "world/EntityJson.h"
#include "world/SceneFile.h"
#include "world/Transform.h"
#include "world/World.h"

namespace zorv::editor {
namespace {

using nlohmann::json;

// The three fields differ in type and size (4, 12 and 1 bytes), so a property row with a wrong
// offset or type id shows up as a wrong value after a save and a load.
struct Wind {
    float strength = 1.0f;
    glm::vec3 direction{1.0f, 0.0f, 0.0f};
    bool gusty = false;
};
// Has no entry in the type registry: its descriptor writes the one value by hand.
struct Marker {
    int value = 0;
};

// The caller gives the size as a plain number, so it has to agree with the type behind typeId.
// Fields of PropertyInfo not set here keep their defaults.
PropertyInfo Prop(const char* name, uint32_t typeId, uint64_t offset, uint64_t size) {
    PropertyInfo p;
    p.name = name;
    p.typeId = typeId;
    p.offset = offset;
    p.size = size;
    return p;
}

// A reflected component carried through its descriptor, as a game or plug-in would add one.
void RegisterWind() {
    // Captured by value in the lambdas below, which live on in the registry after this function
    // has returned.
    const uint32_t id = core::ComponentTypeId<Wind>();
    // The serialize and deserialize callbacks pass on just this id and a pointer, so the layout
    // comes from these rows. A field added to Wind needs a row of its own to be carried.
    TypeRegistry::Instance().Register(
        {"Wind", id, sizeof(Wind), alignof(Wind),
         {Prop("strength", core::ComponentTypeId<float>(), offsetof(Wind, strength), 4),
          Prop("direction", core::ComponentTypeId<glm::vec3>(), offsetof(Wind, direction), 12),
          Prop("gusty", core::ComponentTypeId<bool>(), offsetof(Wind, gusty), 1)}});
    ComponentDescriptor d;
    d.name = "Wind";
    d.category = "Gameplay";
    d.has = [](core::World& w, EntityID e) { return w.HasComponent<Wind>(e); };
    d.add = [](core::World& w, EntityID e) { w.AddComponent(e, Wind{}); };
    d.remove = [](core::World& w, EntityID e) { w.RemoveComponent<Wind>(e); };
    d.serialize = [id](core::World& w, EntityID e, json& j) { WriteReflectedProperties(id, &w.GetComponent<Wind>(e), "Wind", j); };
    d.deserialize = [id](core::World& w, EntityID e, const json& j) {
        // The read fills a fresh Wind, and the world sees it only on success. A failed read leaves
        // the component the entity already had as it was.
        Wind wind;
        std::string why;
        // Three outcomes: true stores the result, false with no reason leaves the entity alone,
        // and false with a reason throws. The last one is what makes a scene with a bad value fail
        // to load.
        if (ReadReflectedProperties(id, "Wind", j, &wind, &why)) w.SetComponent(e, wind);
        else if (!why.empty()) throw std::runtime_error(why);
    };
    // Registering a name again replaces its entry, so each test can call this function without
    // piling up descriptors.
    ComponentDescriptorRegistry::Instance().Register(std::move(d));
}

// Reads its key back only through the world's own pass: no deserialize.
void RegisterMarkerWithoutDeserialize() {
    ComponentDescriptor d;
    d.name = "Marker";
    d.has = [](core::World& w, EntityID e) { return w.HasComponent<Marker>(e); };
    d.remove = [](core::World& w, EntityID e) { w.RemoveComponent<Marker>(e); };
    // The key is "marker" in lower case, not the descriptor's name. The removal test below uses
    // this same key to have the component kept.
    d.serialize = [](core::World& w, EntityID e, json& j) { j["marker"] = w.GetComponent<Marker>(e).value; };
    ComponentDescriptorRegistry::Instance().Register(std::move(d));
}

// All callbacks stay empty. Without has, SerializeAll passes over such an entry, which is also how
// a test can neutralise a descriptor it registered earlier.
ComponentDescriptor Named(const char* name, const char* category = "") {
    ComponentDescriptor d;
    d.name = name;
    d.category = category;
    return d;
}

// The registry is shared by the whole process, so the list may hold names from other tests.
// Compare counts and neighbours, not absolute positions.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const ComponentDescriptor& d : ComponentDescriptorRegistry::Instance()) names.push_back(d.name);
    return names;
}

EntityID Placed(core::World& world) {
    const EntityID e = world.CreateEntity();
    world.AddComponent(e, Transform{});
    return e;
}

// An entity with an identity transform and no other component. In nlohmann's brace lists, pairs
// that start with a string become an object, while {0, 0, 0} stays an array.
json BareEntity() {
    return {{"Transform", {{"position", {0, 0, 0}}, {"rotation", {1, 0, 0, 0}}, {"scale", {1, 1, 1}}}}};
}

TEST(ComponentDescriptorRegistry, ANameRegisteredAgainIsReplacedWhereItStands) {
    auto& registry = ComponentDescriptorRegistry::Instance();
    registry.Register(Named("TestFirst", "A"));
    registry.Register(Named("TestSecond", "B"));
    // Taken after both names are in, so the count is a baseline whatever other tests have
    // registered before.
    const size_t count = Names().size();
    registry.Register(Named("TestFirst", "C"));
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), count);
    const auto first = std::find(names.begin(), names.end(), "TestFirst");
    ASSERT_NE(first, names.end());
    // An equal count would also result from erasing the old entry and appending the new one. The
    // unchanged neighbour shows that the place was kept.
    EXPECT_EQ(*(first + 1), "TestSecond");
    const auto it = std::find_if(registry.begin(), registry.end(), [](const ComponentDescriptor& d) { return d.name == "TestFirst"; });
    EXPECT_EQ(it->category, "C");
}

TEST(ComponentDescriptorRegistry, SerializeAllSkipsADescriptorWithoutHasAndGoesOnPastOneThatThrows) {
    // Has to exist before SerializeAll runs, so that the line logged there is captured.
    zorv::test::CapturedLog log;
    auto& registry = ComponentDescriptorRegistry::Instance();
    ComponentDescriptor noHas = Named("TestNoHas");
    // Would leave a visible key if it were called, so the missing "noHas" shows that serialize
    // alone is not enough.
    noHas.serialize = [](core::World&, EntityID, json& j) { j["noHas"] = 1; };
    registry.Register(noHas);
    ComponentDescriptor throws = Named("TestThrows");
    throws.has = [](core::World&, EntityID) { return true; };
    throws.serialize = [](core::World&, EntityID, json&) { throw std::runtime_error("disk on fire"); };
    registry.Register(throws);
    RegisterWind();
    core::World world;
    const EntityID e = Placed(world);
    world.AddComponent(e, Wind{});
    json object = json::object();
    registry.SerializeAll(world, e, object);
    EXPECT_FALSE(object.contains("noHas"));
    EXPECT_TRUE(object.contains("Wind")) << "a later descriptor still writes";
    EXPECT_TRUE(log.Contains("ComponentDescriptorRegistry: entity " + std::to_string(e.index) +
                             ": component 'TestThrows' save: disk on fire"))
        << log.Dump();
    // Not left behind for the other tests of this process.
    registry.Register(Named("TestThrows"));
}

TEST(ComponentDescriptorRegistry, ADescriptorsComponentTravelsThroughASavedAndReloadedScene) {
    ComponentDescriptorRegistry::Instance();
    RegisterWind();
    zorv::test::TempFolder folder("descriptors");
    core::World world;
    const EntityID windy = Placed(world);
    world.AddComponent(windy, Wind{3.5f, {0.0f, 0.0f, 1.0f}, true});
    // A second entity without Wind: the load must give the component to one of the two, not to
    // both.
    Placed(world);
    const std::string path = folder / "scene.json";
    ASSERT_TRUE(core::SaveScene(world, path));

    core::World loaded;
    std::vector<EntityID> created;
    ASSERT_TRUE(core::LoadScene(loaded, path, created));
    ASSERT_EQ(created.size(), 2u);
    int withWind = 0;
    // The order of the created entities is not assumed; the one with Wind is searched for. 3.5 is
    // exact in binary, so plain equality holds after the trip through text.
    for (const EntityID e : created) {
        if (!loaded.HasComponent<Wind>(e)) continue;
        ++withWind;
        const Wind& w = loaded.GetComponent<Wind>(e);
        EXPECT_EQ(w.strength, 3.5f);
        EXPECT_EQ(w.direction, glm::vec3(0, 0, 1));
        EXPECT_TRUE(w.gusty);
    }
    // Without this count the test would pass with no Wind loaded at all, since the loop skips
    // entities that lack it.
    EXPECT_EQ(withWind, 1);
}

TEST(ComponentDescriptorRegistry, AReadRemovesWhatItNoLongerNamesUnlessOnlyTheWorldsPassCanKeepIt) {
    RegisterWind();
    RegisterMarkerWithoutDeserialize();
    core::World world;
    // Each entity starts with both components. A bare object removes both, a "marker" key keeps
    // just the Marker, and a "Wind" key keeps just the Wind.
    const struct {
        json object;
        bool wind;    // still carried after the read
        bool marker;
    } cases[] = {{BareEntity(), false, false},
                 {[] { json j = BareEntity(); j["marker"] = 5; return j; }(), false, true},
                 {[] { json j = BareEntity(); j["Wind"] = {{"strength", 9}}; return j; }(), true, false}};
    for (const auto& c : cases) {
        const EntityID e = Placed(world);
        // Starts at 2, so the 9 found after the third case can only have come from the JSON.
        world.AddComponent(e, Wind{2.0f});
        world.AddComponent(e, Marker{5});
        std::string why;
        ASSERT_TRUE(core::ComponentsFromJson(world, e, c.object, &why)) << why;
        EXPECT_EQ(world.HasComponent<Wind>(e), c.wind) << c.object.dump();
        EXPECT_EQ(world.HasComponent<Marker>(e), c.marker) << c.object.dump();
        if (c.wind) {
            EXPECT_EQ(world.GetComponent<Wind>(e).strength, 9.0f) << "rebuilt from the read";
        }
    }
}

TEST(ComponentDescriptorRegistry, ASceneWithABadDescriptorValueIsRefusedWhole) {
    zorv::test::CapturedLog log;
    RegisterWind();
    zorv::test::TempFolder folder("descriptors");
    // The valid entity stands first in the file, so a world left empty shows that it is not kept
    // when the second one fails.
    json good = BareEntity();
    json bad = BareEntity();
    bad["Wind"] = {{"strength", "gale"}};
    const std::string path = folder / "bad.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadScene opens it.
    std::ofstream(path) << json{{"version", 2}, {"entities", {good, bad}}}.dump();
    core::World world;
    EXPECT_FALSE(core::LoadScene(world, path));
    EXPECT_EQ(world.GetEntityCount(), 0u);
    EXPECT_TRUE(log.Contains("component 'Wind' read")) << log.Dump();
}

}  // namespace
}  // namespace zorv::editor

// Scene documents: loading from a table of fixture files (a bad file leaves
// the world as it was), saving atomically, round trips, world settings.

#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

#include "WorldTestSupport.h"
#include "world/Components.h"
#include "world/DocumentFiles.h"
#include "world/EntityJson.h"
#include "world/FixedText.h"
#include "core/LoggedName.h"
#include "world/SceneFile.h"
#include "world/World.h"
#include "world/WorldSettings.h"

using nlohmann::json;
using namespace zorv;
using zorv::core::LogLevel;
using zorv::core::World;
using zorv::test::CapturedLog;
using zorv::test::Fixture;
using zorv::test::ScratchDir;

namespace {

// The loop does not stop at a hit, so with equal names the last one visited is returned; tests
// need distinct names. Without a match the result is a default EntityID.
EntityID FindByName(World& w, const std::string& name) {
    EntityID found{};
    w.Each<NameComponent>([&](EntityID e, NameComponent& n) {
        if (core::TextOf(n.name) == name) found = e;
    });
    return found;
}

// The Transform is what makes the entity count for a save: SaveScene leaves out entities that have
// none.
EntityID Named(World& w, const char* name, glm::vec3 pos = {}) {
    const EntityID e = w.CreateEntity();
    Transform t;
    t.position = pos;
    w.AddComponent(e, t);
    NameComponent n;
    core::CopyText(n.name, name);
    w.AddComponent(e, n);
    return e;
}

struct LoadCase {
    const char* file;
    bool ok;
    // Entities the load adds to those already in the world.
    uint32_t added;
    const char* error;  // substring of the one error line; empty when ok
};

TEST(SceneLoad, FixtureTable) {
    const LoadCase cases[] = {
        {"basic.json", true, 3, ""},
        {"empty_entities.json", true, 0, ""},
        {"no_transform.json", true, 0, ""},
        {"duplicate_ids.json", true, 5, ""},
        {"settings_not_object.json", true, 1, ""},
        {"missing.json", false, 0, "Failed to open scene file:"},
        {"entities_object.json", false, 0, "Scene file has no entities array"},
        {"entities_string.json", false, 0, "Scene file has no entities array"},
        {"not_object.json", false, 0, "Scene file has no entities array"},
        {"no_entities.json", false, 0, "Scene file has no entities array"},
        {"truncated.json", false, 0, "Failed to parse JSON"},
        {"cut_utf8.json", false, 0, "Failed to parse JSON"},
        {"wrong_component_type.json", false, 0, "entity 1: "},
        {"short_array.json", false, 0, "out of range"},
        {"vector_object.json", false, 0, "cannot use operator[] with a numeric argument with object"},
        {"id_string.json", false, 0, "\"id\" must be a number"},
        {"parent_cycle.json", false, 0, "cycle"},
        {"settings_wrong_type.json", false, 0, "worldSettings.killZ"},
        {"transform_not_object.json", false, 0, "cannot use operator[] with a string argument with number"},
    };
    for (const LoadCase& c : cases) {
        CapturedLog log;
        World w;
        // One entity and a setting away from its default are put in place first. They show that a
        // load adds to the world, and that a failed load disturbs nothing.
        const EntityID keeper = Named(w, "keeper");
        WorldSettings before;
        before.timeScale = 2.0f;
        w.SetResource(before);
        // The archetype count is a stricter witness than the entity count: building entities in
        // this world and destroying them again could leave new archetypes behind.
        const uint32_t archetypes = w.GetArchetypeCount();

        EXPECT_EQ(core::LoadScene(w, Fixture("scenes/") + c.file), c.ok) << c.file << "\n" << log.Dump();
        // The 1 is the keeper, which is there whether or not the load succeeds.
        EXPECT_EQ(w.GetEntityCount(), 1 + c.added) << c.file;
        EXPECT_TRUE(w.IsAlive(keeper)) << c.file;
        if (c.ok) {
            // Even duplicate ids and a settings value that is not an object load without a
            // warning.
            EXPECT_EQ(log.Count(LogLevel::Warning), 0u) << c.file << "\n" << log.Dump();
            EXPECT_TRUE(log.Contains("Scene loaded from '")) << c.file;
            EXPECT_TRUE(log.Contains("(" + std::to_string(c.added) + " entities)")) << c.file;
        } else {
            // The world is exactly as it was: entities, settings and archetypes.
            EXPECT_GE(log.Count(LogLevel::Error), 1u) << c.file;
            EXPECT_TRUE(log.Contains(c.error)) << c.file << "\n" << log.Dump();
            EXPECT_EQ(w.GetOrAddResource<WorldSettings>().timeScale, 2.0f) << c.file;
            EXPECT_EQ(w.GetArchetypeCount(), archetypes) << c.file;
        }
    }
}

TEST(SceneLoad, DevicesAndPipesAreRefusedWithoutReadingThem) {
    ScratchDir dir;
    // Opening a pipe that has no writer blocks, and /dev/zero never ends. The kind of file must
    // therefore be checked before anything is opened or read, or this test would hang.
    const std::string fifo = dir / "scene.pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {std::string("/dev/zero"), fifo}) {
        CapturedLog log;
        World w;
        EXPECT_FALSE(core::LoadScene(w, path)) << path;
        EXPECT_TRUE(log.Contains("Refusing to read document '" + path + "': not a regular file")) << log.Dump();
        EXPECT_EQ(w.GetEntityCount(), 0u);
    }
}

TEST(SceneLoad, LinksAreResolvedAfterAllEntitiesExist) {
    World w;
    ASSERT_TRUE(core::LoadScene(w, Fixture("scenes/basic.json")));
    const EntityID root = FindByName(w, "root");
    const EntityID child = FindByName(w, "child");
    const EntityID second = FindByName(w, "second");
    EXPECT_EQ(w.GetParent(child), root);  // listed before its parent
    // The order of the children is part of the contract, so the lists are compared as a whole and
    // not as sets.
    EXPECT_EQ(w.GetChildren(root), (std::vector<EntityID>{child, second}));
    EXPECT_EQ(w.GetComponent<CameraComponent>(root).fov, 75.0f);
    const WorldSettings& s = w.GetOrAddResource<WorldSettings>();
    EXPECT_EQ(s.timeScale, 0.5f);
    EXPECT_EQ(s.gravity, glm::vec3(0, -5, 0));
    EXPECT_EQ(s.killZ, -1000.0f);  // unmentioned keys keep their defaults
}

TEST(SceneLoad, DuplicateIdsSelfLinksAndUnknownParents) {
    World w;
    ASSERT_TRUE(core::LoadScene(w, Fixture("scenes/duplicate_ids.json")));
    EXPECT_EQ(w.GetParent(FindByName(w, "kid")), FindByName(w, "second"));  // the later "id" 1 wins
    // A link to itself is dropped and the entity stays without a parent; the load goes on. A
    // longer loop is treated differently: parent_cycle.json fails as a whole.
    EXPECT_EQ(w.GetParent(FindByName(w, "self")), EntityID{});
    // An "id" that no element carries is likewise no error; the entity simply becomes a root.
    EXPECT_EQ(w.GetParent(FindByName(w, "orphan")), EntityID{});
}

TEST(SceneLoad, SettingsThatAreNotAnObjectResetToDefaults) {
    World w;
    WorldSettings custom;
    // 3 differs from the default of 1, so the reset can be seen.
    custom.timeScale = 3;
    w.SetResource(custom);
    ASSERT_TRUE(core::LoadScene(w, Fixture("scenes/settings_not_object.json")));
    EXPECT_EQ(w.GetOrAddResource<WorldSettings>().timeScale, 1.0f);
}

TEST(SceneLoad, WithoutSettingsTheWorldKeepsItsOwn) {
    World w;
    WorldSettings custom;
    custom.killZ = -5;
    w.SetResource(custom);
    // This file brings no settings, which is not the same as bringing bad ones: the custom killZ
    // of -5 survives.
    ASSERT_TRUE(core::LoadScene(w, Fixture("scenes/duplicate_ids.json")));
    EXPECT_EQ(w.GetOrAddResource<WorldSettings>().killZ, -5.0f);
}

TEST(SceneLoad, LoadingTwiceDoublesButClearAndLoadReplaces) {
    World w;
    ASSERT_TRUE(core::LoadScene(w, Fixture("scenes/basic.json")));
    // LoadScene adds to the world, so the second call makes three more entities, 6 in all.
    // ClearAndLoadScene brings the count back to 3.
    ASSERT_TRUE(core::LoadScene(w, Fixture("scenes/basic.json")));
    EXPECT_EQ(w.GetEntityCount(), 6u);
    ASSERT_TRUE(core::ClearAndLoadScene(w, Fixture("scenes/basic.json")));
    EXPECT_EQ(w.GetEntityCount(), 3u);
}

TEST(SceneLoad, ClearAndLoadWithABadFileKeepsTheOldScene) {
    CapturedLog log;
    World w;
    ASSERT_TRUE(core::LoadScene(w, Fixture("scenes/basic.json")));
    // All four files run against the same world, so each failure must leave the full scene for the
    // next. The old entities may only be cleared once the new document is known to be good.
    for (const char* bad : {"wrong_component_type.json", "truncated.json", "missing.json", "parent_cycle.json"}) {
        EXPECT_FALSE(core::ClearAndLoadScene(w, Fixture("scenes/") + bad)) << bad;
        EXPECT_EQ(w.GetEntityCount(), 3u) << bad;
    }
}

TEST(SceneLoad, DeeplyNestedDocumentsFailWithoutCrashing) {
    CapturedLog log;
    ScratchDir dir;
    const std::string path = dir / "deep.json";
    // 200000 open brackets would exhaust the stack of any code that calls itself once per level,
    // whether to read, copy or free the document. The depth limit of 64 stops it first.
    test::WriteAll(path, "{\"entities\": [" + std::string(200000, '[') + std::string(200000, ']') + "]}");
    World w;
    EXPECT_FALSE(core::LoadScene(w, path));  // refused at the parse, before anything nests
    EXPECT_EQ(w.GetEntityCount(), 0u);
    EXPECT_TRUE(log.Contains("Refusing document '" + path + "': nested deeper than 64 levels")) << log.Dump();
}

TEST(SceneLoad, ReadsGoThroughTheDocumentHook) {
    std::map<std::string, std::string> files = {
        {"content/hooked.json", R"({"entities": [{"Name": "virtual", "Transform": {"position": [1, 2, 3],
            "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]}}]})"}};
    // The hooks replace disk access for the whole process. The first returns the text, or nullopt
    // when there is no such document; the second answers whether it exists.
    core::SetDocumentFileHooks(
        [&](const std::string& p, std::uint64_t) -> std::optional<std::string> {
            auto it = files.find(p);
            if (it == files.end()) return std::nullopt;
            return it->second;
        },
        [&](const std::string& p) { return files.count(p) > 0; });
    World w;
    const bool ok = core::LoadScene(w, "content/hooked.json");
    // The hooks hold references to the local map, so they are taken out before ASSERT_TRUE. A
    // failed assertion returns from the test at once and would leave them pointing at a dead
    // object.
    core::SetDocumentFileHooks({}, {});
    ASSERT_TRUE(ok);
    EXPECT_EQ(w.GetComponent<Transform>(FindByName(w, "virtual")).position, glm::vec3(1, 2, 3));
}

// Strips the file-local numbering so two saves can be compared by content.
json ByName(const json& doc) {
    // A first pass collects all names, since an element may refer to a parent that comes later in
    // the array.
    std::map<uint32_t, std::string> names;
    for (const json& e : doc["entities"]) names[e["id"].get<uint32_t>()] = e["Name"].get<std::string>();
    json out = json::object();
    for (json e : doc["entities"]) {
        // Replacing the parent's number by its name keeps the link comparable after the numbers
        // are removed. Names must be unique, as they also serve as the keys of the result.
        if (e.contains("parent")) e["parent"] = names[e["parent"].get<uint32_t>()];
        e.erase("id");
        out[e["Name"].get<std::string>()] = e;
    }
    return out;
}

TEST(SceneSave, RoundTripKeepsEntitiesComponentsAndHierarchy) {
    ScratchDir dir;
    World w;
    w.CreateEntity();  // a hole, so the first save's ids differ from the reloaded ones
    const EntityID root = Named(w, "root", {1, 2, 3});
    const EntityID a = Named(w, "a", {4, 5, 6});
    const EntityID b = Named(w, "b");
    w.AddComponent(a, CameraComponent{});
    w.AddComponent(b, ReplicatedComponent{9});
    w.SetParent(a, root);
    // b hangs below a, which hangs below root, so the round trip has to restore two levels.
    w.SetParent(b, a);
    const EntityID transient = Named(w, "transient");
    w.AddComponent(transient, TransientComponent{});
    const EntityID noTransform = w.CreateEntity();
    // Has a component but no Transform, so it is not saved. Neither are the hole and the transient
    // entity, which leaves root, a and b: 3.
    w.AddComponent(noTransform, LayerComponent{2});
    WorldSettings s;
    s.fogDensity = 0.25f;
    w.SetResource(s);

    ASSERT_TRUE(core::SaveScene(w, dir / "first.json"));
    World second;
    ASSERT_TRUE(core::LoadScene(second, dir / "first.json"));
    EXPECT_EQ(second.GetEntityCount(), 3u);
    ASSERT_TRUE(core::SaveScene(second, dir / "second.json"));

    const json first = json::parse(test::ReadAll(dir / "first.json"));
    const json again = json::parse(test::ReadAll(dir / "second.json"));
    // Makes sure the ids really changed between the saves. If they were equal, the comparison by
    // name would prove nothing about independence from numbering.
    EXPECT_NE(first["entities"][0]["id"], again["entities"][0]["id"]);
    EXPECT_EQ(ByName(first), ByName(again));
    EXPECT_EQ(again["worldSettings"]["fogDensity"].get<float>(), 0.25f);
    EXPECT_EQ(again["version"], 2);
}

// The written and the created lists pair each saved entity with the one its
// element makes, whatever ids the loading world hands out.
TEST(SceneSave, WrittenAndCreatedListsPairTheSameEntities) {
    ScratchDir dir;
    World w;
    const EntityID a = Named(w, "a", {1, 0, 0});
    const EntityID transient = Named(w, "transient");
    w.AddComponent(transient, TransientComponent{});
    const EntityID b = Named(w, "b", {2, 0, 0});
    std::vector<EntityID> written;
    ASSERT_TRUE(core::SaveScene(w, dir / "scene.json", written));
    // The transient entity stands between a and b but makes no element, so it must not take up a
    // place in the list either.
    ASSERT_EQ(written, (std::vector<EntityID>{a, b}));

    World other;
    for (int i = 0; i < 3; ++i) other.DestroyEntity(other.CreateEntity());  // the slots come back in another order
    // The list starts with a stale entry. Had the load appended to it, the size would be 3 instead
    // of 2.
    std::vector<EntityID> created{EntityID(7, 7)};
    ASSERT_TRUE(core::LoadScene(other, dir / "scene.json", created));
    ASSERT_EQ(created.size(), written.size());
    for (size_t i = 0; i < created.size(); ++i) {
        // The positions differ, (1, 0, 0) and (2, 0, 0), so a swapped pair would show up.
        EXPECT_EQ(other.GetComponent<Transform>(created[i]).position, w.GetComponent<Transform>(written[i]).position);
    }

    // After a failure both lists are empty, so a caller who ignores the return value cannot pair
    // entities left over from an earlier call.
    EXPECT_FALSE(core::SaveScene(w, dir / "missing/scene.json", written));
    EXPECT_TRUE(written.empty());
    EXPECT_FALSE(core::LoadScene(other, dir / "missing.json", created));
    EXPECT_TRUE(created.empty());
}

TEST(SceneSave, DocumentIsSortedAndIndentedByTwoSpaces) {
    ScratchDir dir;
    World w;
    Named(w, "x");
    // A value other than the default is needed here: settings at their defaults are not written,
    // and the last order check would have no block to find.
    w.GetOrAddResource<WorldSettings>().timeScale = 0.5f;
    ASSERT_TRUE(core::SaveScene(w, dir / "s.json"));
    const std::string text = test::ReadAll(dir / "s.json");
    // rfind with position 0 can match only at the start, so this tests a prefix without searching
    // the rest of the text.
    EXPECT_EQ(text.rfind("{\n  \"entities\": [\n    {\n", 0), 0u) << text.substr(0, 80);
    EXPECT_LT(text.find("\"entities\""), text.find("\"version\""));
    EXPECT_LT(text.find("\"version\""), text.find("\"worldSettings\""));
}

TEST(SceneSave, EmptyWorldWritesAnEmptyArray) {
    CapturedLog log;
    ScratchDir dir;
    World w;
    // An entity without a Transform makes no element. The array must still be written, as [] and
    // not as null or a missing key, because a document without an entities array does not load.
    w.CreateEntity();
    ASSERT_TRUE(core::SaveScene(w, dir / "empty.json"));
    const json doc = json::parse(test::ReadAll(dir / "empty.json"));
    EXPECT_EQ(doc["entities"], json::array());
    // The world never had a settings resource, and saving must not invent one.
    EXPECT_FALSE(doc.contains("worldSettings"));
    EXPECT_TRUE(log.Contains("(0 entities)"));
}

TEST(SceneSave, FailedWritesReturnFalseAndLeaveTheOldFileIntact) {
    ScratchDir dir;
    World w;
    Named(w, "x");
    // A name so long that its temporary sibling cannot be created; a directory in
    // the way of the rename; a folder that does not exist.
    const std::string longName = dir / (std::string(245, 'n') + ".json");
    test::WriteAll(longName, "OLD");
    std::filesystem::create_directories(dir / "occupied.json");
    struct Case {
        std::string path;
        bool oldFile;
    } cases[] = {{longName, true}, {dir / "occupied.json", false}, {dir / "no/such/folder/s.json", false}};
    for (const Case& c : cases) {
        CapturedLog log;
        EXPECT_FALSE(core::SaveScene(w, c.path)) << c.path;
        // One error line for each failure, whichever step it was that failed.
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << log.Dump();
        // A path past the log's length for names keeps its start and its end.
        EXPECT_TRUE(log.Contains("Failed to open file for writing: " + core::LoggedName(c.path))) << log.Dump();
        if (c.oldFile) {
            EXPECT_EQ(test::ReadAll(c.path), "OLD");
        }
    }
    // Unlike SavePrefab, SaveScene does not create missing parent folders.
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
    // With occupied.json the rename is what fails, after a temporary file may already have been
    // written. It must be removed again in that case too.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST(SceneSave, OverwritesAnExistingSceneWithoutLeavingTemporaries) {
    ScratchDir dir;
    World w;
    Named(w, "x");
    test::WriteAll(dir / "s.json", "OLD");
    ASSERT_TRUE(core::SaveScene(w, dir / "s.json"));
    EXPECT_NE(test::ReadAll(dir / "s.json"), "OLD");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    // Only s.json itself may remain in the folder.
    EXPECT_EQ(files, 1u);
}

TEST(SceneSave, NumbersBeyondTheFloatRangeSurviveALoadAndSaveRoundTrip) {
    ScratchDir dir;
    // The largest float is about 3.4e38, so 1e39 and -1e300 fit a double but not a float. They
    // must become the nearest finite limit, not infinity.
    test::WriteAll(dir / "huge.json", R"({"version": 2, "entities": [
        {"id": 1, "Name": "far", "Transform": {"position": [1e39, -1e300, 2], "rotation": [1, 0, 0, 0], "scale": [1, 1, 1]},
         "Camera": {"fov": 1e39}}],
        "worldSettings": {"killZ": -1e39}})");
    World w;
    ASSERT_TRUE(core::LoadScene(w, dir / "huge.json"));
    const EntityID far = FindByName(w, "far");
    ASSERT_TRUE(far.IsValid());
    constexpr float kMax = std::numeric_limits<float>::max();
    EXPECT_EQ(w.GetComponent<Transform>(far).position, glm::vec3(kMax, -kMax, 2.0f));

    // Values made infinite or NaN in the running world are written as finite numbers too.
    w.GetComponent<CameraComponent>(far).near = std::numeric_limits<float>::infinity();
    // One value of each kind: infinity is saved as the largest float and NaN as 0, as the checks
    // after the second load show.
    w.GetComponent<CameraComponent>(far).far = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(core::SaveScene(w, dir / "saved.json"));
    const std::string text = test::ReadAll(dir / "saved.json");
    // JSON has no notation for infinity or NaN, and the library writes such numbers as null. A
    // null would mean that a value slipped through unconverted.
    EXPECT_EQ(text.find("null"), std::string::npos) << text;

    World again;
    ASSERT_TRUE(core::LoadScene(again, dir / "saved.json"));
    const EntityID back = FindByName(again, "far");
    ASSERT_TRUE(back.IsValid());
    EXPECT_EQ(again.GetComponent<Transform>(back).position, glm::vec3(kMax, -kMax, 2.0f));
    // fov was clamped by the first load already, so this shows that the limit itself survives
    // being written as text and read back.
    EXPECT_EQ(again.GetComponent<CameraComponent>(back).fov, kMax);
    EXPECT_EQ(again.GetComponent<CameraComponent>(back).near, kMax);
    EXPECT_EQ(again.GetComponent<CameraComponent>(back).far, 0.0f);
    EXPECT_EQ(again.GetOrAddResource<WorldSettings>().killZ, -kMax);
}

// A scene as its author wrote it (keys in their order, a float as typed, vectors on one line, no field
// at its default) saved again unchanged is the same bytes; an entity moved changes its position's line alone.
TEST(SceneSave, AnAuthoredSceneSavedUnchangedIsTheSameBytes) {
    // Values such as 0.3 and 0.9848 have no exact binary form. A float simply widened to double
    // would print as 0.30000001192092896, so the writer must find the short decimal text again for
    // the bytes to match.
    const std::string authored = R"({
  "entities": [
    {
      "Name": "Ground",
      "Transform": {
        "position": [0.0, 0.01, 0.0],
        "rotation": [1.0, 0.0, 0.0, 0.0],
        "scale": [20.0, 1.0, 20.0]
      },
      "MaterialParams": {
        "baseColor": [0.3, 0.45, 0.25, 1.0],
        "metallic": 0.0,
        "roughness": 0.9,
        "ao": 1.0,
        "emissive": [0.0, 0.0, 0.0]
      },
      "id": 0
    },
    {
      "Name": "Lamp",
      "Transform": {
        "position": [1.5, 2.0, -0.3],
        "rotation": [0.9848, 0.1736, 0.0, 0.0],
        "scale": [1.0, 1.0, 1.0]
      },
      "Camera": {
        "far": 500.0
      },
      "id": 1,
      "parent": 0
    }
  ],
  "version": 2,
  "worldSettings": {
    "timeScale": 0.5
  }
}
)";
    ScratchDir dir;
    const std::string path = dir / "Level.json";
    zorv::test::WriteAll(path, authored);
    // The world is fresh, so the entities get the ids 0 and 1 from the text again. In a world with
    // other entities the numbers could differ, as in the round trip above, and the bytes with
    // them.
    World w;
    ASSERT_TRUE(core::LoadScene(w, path));
    ASSERT_TRUE(core::SaveScene(w, path));
    EXPECT_EQ(zorv::test::ReadAll(path), authored);

    // 2.25 is exact in binary, so its expected text is not in doubt.
    w.GetComponent<Transform>(FindByName(w, "Lamp")).position.x = 2.25f;
    ASSERT_TRUE(core::SaveScene(w, path));
    std::string moved = authored;
    // 16 is the length of the text being replaced. Only the position of Lamp changes, and every
    // other byte must stay.
    moved.replace(moved.find("[1.5, 2.0, -0.3]"), 16, "[2.25, 2.0, -0.3]");
    EXPECT_EQ(zorv::test::ReadAll(path), moved);

    // Settings all at their defaults leave no block (nor does a world without any), and a level opened
    // whole reads that so: its settings are the defaults. Loaded beside a level (as a streaming cell is),
    // it leaves the world's settings alone.
    WorldSettings fast;
    fast.timeScale = 3.0f;
    // Both passes write to the same path, and the file of the second, from a world without
    // settings, is the one loaded below.
    for (const bool hasSettings : {true, false}) {
        World plain;
        Named(plain, "x");
        if (hasSettings) plain.SetResource(WorldSettings{});
        ASSERT_TRUE(core::SaveScene(plain, path));
        EXPECT_FALSE(json::parse(zorv::test::ReadAll(path)).contains("worldSettings")) << hasSettings;
    }
    World other;
    other.SetResource(fast);
    // A level opened whole must not inherit settings from the one before it, so the timeScale of 3
    // falls back to the default although the file says nothing about settings.
    ASSERT_TRUE(core::ClearAndLoadScene(other, path));
    EXPECT_TRUE(other.GetOrAddResource<WorldSettings>() == WorldSettings{});
    World beside;
    beside.SetResource(fast);
    // The same file and the same starting settings, but loaded as an addition: here the timeScale
    // of 3 stays.
    ASSERT_TRUE(core::LoadScene(beside, path));
    EXPECT_TRUE(beside.GetOrAddResource<WorldSettings>() == fast);
}

TEST(WorldSettingsJson, ReadsDefaultsFromAnythingButAnObjectAndTakesOnlyWholeVectors) {
    const WorldSettings defaults;
    // None of these may throw, null included; each yields a full set of defaults.
    for (const json& v : {json::object(), json::array(), json("x"), json(nullptr)}) {
        EXPECT_TRUE(core::WorldSettingsFromJson(v) == defaults) << v.dump();
    }
    EXPECT_EQ(core::WorldSettingsFromJson({{"timeScale", 0.5}}).timeScale, 0.5f);
    EXPECT_EQ(core::WorldSettingsFromJson({{"timeScale", -3}}).timeScale, -3.0f);  // no clamping here
    // Two or four elements do not make a vector of three. The whole key is then ignored, so
    // gravity is never a mixture of read and default components.
    EXPECT_EQ(core::WorldSettingsFromJson({{"gravity", {0, -5}}}).gravity, defaults.gravity);
    EXPECT_EQ(core::WorldSettingsFromJson({{"gravity", {0, -5, 0, 1}}}).gravity, defaults.gravity);
    EXPECT_EQ(core::WorldSettingsFromJson({{"gravity", {0, -5, 0}}}).gravity, glm::vec3(0, -5, 0));

    // Wrong types keep the default and are reported to callers that ask.
    std::string why;
    // The number 0 is not accepted as false: fogEnabled needs a real boolean and otherwise stays
    // at its default, true.
    const WorldSettings s = core::WorldSettingsFromJson({{"fogEnabled", 0}, {"killZ", "low"}}, &why);
    EXPECT_TRUE(s.fogEnabled);
    EXPECT_EQ(s.killZ, -1000.0f);
    EXPECT_NE(why.find("killZ"), std::string::npos) << why;  // the first wrong key
}

TEST(WorldSettingsJson, WritesAllFourteenKeysAndReadsThemBackExactly) {
    WorldSettings s;
    s.overrideFog = true;
    s.boundsMin = {-1, -2, -3};
    // Like 0.3 above, these have no exact binary form, so they test that the text keeps enough
    // digits for an exact comparison.
    s.ambientColor = {0.1f, 0.2f, 0.3f};
    const json j = core::WorldSettingsToJson(s);
    // Every key is written here, even those at their defaults; dropping them is left to saving a
    // scene. Adding a setting to the JSON means raising this number.
    EXPECT_EQ(j.size(), 14u);
    // Goes through text on purpose: passing the json object on directly would not show digits lost
    // in printing or parsing.
    const WorldSettings back = core::WorldSettingsFromJson(json::parse(j.dump()));
    EXPECT_TRUE(back == s);
    EXPECT_TRUE(core::WorldSettingsFromJson(core::WorldSettingsToJson(WorldSettings{})) == WorldSettings{});
}

}  // namespace

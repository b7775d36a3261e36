/*
 * Checks the save service against real files in a temporary folder: what a save writes, what a
 * load or a listing accepts, and who may overwrite a slot. Without backends the service uses a
 * binary form whose load adds entities to the world; the JSON backends set in one test replace the
 * world instead. The service is one shared object, so the fixture resets it around each test.
 * Refusals are checked by log message as well as by result, so rewording a message breaks tests
 * here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "gameplay/SaveSystem.h"
#include "tests/core/CapturedLog.h"
#include "tests/gameplay/GameplayTestSupport.h"
#include "world/SceneFile.h"

namespace {

namespace fs = std::filesystem;
using zorv::EntityID;
using zorv::Transform;
using zorv::core::World;
using zorv::gameplay::SaveSlotNameProblem;
using zorv::gameplay::SaveSystem;
using zorv::test::CapturedLog;
using zorv::test::TempFolder;

// Binary mode keeps line ends as they are in the file. A file that cannot be opened reads as an
// empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The process-wide service, reset to the binary form on a fresh folder for each test.
class SaveSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        save.SetBackends({}, {});
        // Several tests write files straight into this folder, so it has to exist once the call
        // returns.
        save.SetSaveDirectory(dir / "SaveGames");
    }
    // The service outlives the fixture; without this, later tests would inherit this test's
    // backends and a path into its folder.
    void TearDown() override {
        save.SetBackends({}, {});
        save.SetSaveDirectory("");
    }
    // Builds a save by hand: 344 bytes of header, with magic and version first, then a 12-byte
    // world block with its own magic, a 1 and the entity count. Unset bytes are zero. cutTo
    // shortens the file from the end, so 200 stops inside the header and 350 inside the block. The
    // integers are copied in the machine's byte order.
    std::string Binary(uint32_t version, uint32_t count, size_t cutTo = 356) {
        std::string bytes(356, '\0');
        std::memcpy(bytes.data(), "VROZ", 4);
        std::memcpy(bytes.data() + 4, &version, 4);
        std::memcpy(bytes.data() + 344, "VROZ", 4);
        const uint32_t one = 1;
        std::memcpy(bytes.data() + 348, &one, 4);
        std::memcpy(bytes.data() + 352, &count, 4);
        bytes.resize(cutTo);
        return bytes;
    }

    TempFolder dir{"gameplay"};
    SaveSystem& save = SaveSystem::Get();
};

TEST_F(SaveSystemTest, BinarySaveIsTheHeaderAndTheWorldBlock) {
    World world;
    for (int i = 0; i < 3; ++i) world.CreateEntity();
    ASSERT_TRUE(save.SaveToSlot(world, "a"));
    const std::string bytes = ReadAll(save.GetSlotPath("a"));
    // Stops the test on a mismatch, because the offsets below need all 356 bytes.
    ASSERT_EQ(bytes.size(), 356u);
    EXPECT_EQ(bytes.substr(0, 4), "VROZ");
    EXPECT_EQ(bytes[4], 1);
    EXPECT_EQ(bytes[8], 'a');
    // The name field is 64 bytes from offset 8: here one letter and 63 zeros, so no stray memory
    // reaches the file.
    EXPECT_EQ(bytes.substr(9, 63), std::string(63, '\0'));
    EXPECT_EQ(bytes.substr(80, 264), std::string(264, '\0'));
    EXPECT_EQ(bytes.substr(344, 4), "VROZ");
    EXPECT_EQ(static_cast<uint8_t>(bytes[352]), 3);
    // No temporary file stays behind the atomic write.
    EXPECT_EQ(std::distance(fs::directory_iterator(save.GetSaveDirectory()), fs::directory_iterator{}), 1);

    World other;
    for (int i = 0; i < 5; ++i) other.CreateEntity();
    ASSERT_TRUE(save.LoadFromSlot(other, "a"));
    EXPECT_EQ(other.GetEntityCount(), 8u);  // the block adds, it does not clear
}

// A wrong version or magic fails the format check. A file cut at 200 bytes still has both intact,
// so it fails later, in deserialising. The oversized counts are refused by the limit. In each case
// the world must keep exactly its one entity, so a partial load fails the test too.
TEST_F(SaveSystemTest, BadBinaryFilesLeaveTheWorldAlone) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"version 2", Binary(2, 3), "Invalid save file format in '"},
        {"foreign magic", std::string("ZORV") + Binary(1, 3).substr(4), "Invalid save file format in '"},
        {"cut inside the header", Binary(1, 3, 200), "Failed to deserialize world from save 'slot'"},
        {"cut inside the block", Binary(1, 3, 350), "Failed to deserialize world from save 'slot'"},
        {"count over the limit", Binary(1, SaveSystem::kMaxSaveEntityCount + 1),
         "entities exceed the limit"},
        {"absurd count", Binary(1, 0xFFFFFFFFu), "entities exceed the limit"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the load.
        std::ofstream(save.GetSlotPath("slot"), std::ios::binary) << c.bytes;
        CapturedLog log;
        World world;
        world.CreateEntity();
        EXPECT_FALSE(save.LoadFromSlot(world, "slot")) << c.name;
        EXPECT_EQ(world.GetEntityCount(), 1u) << c.name;
        EXPECT_EQ(log.Count(c.message), 1u) << c.name << "\n" << log.Dump();
    }
    CapturedLog log;
    World world;
    EXPECT_FALSE(save.LoadFromSlot(world, "nothing"));
    EXPECT_TRUE(log.Contains("Save file not found: '"));
}

TEST_F(SaveSystemTest, SlotNamesThatLeaveTheFolderAreRefused) {
    // The name with a zero inside needs its explicit length of 5, since a plain C string would end
    // at "nul".
    const std::string names[] = {"", "../up", "a/b", "a\\b", "..", "c:", std::string("tab\there"),
                                 std::string("nul\0x", 5), std::string(64, 'n')};
    World world;
    world.CreateEntity();
    for (const std::string& name : names) {
        CapturedLog log;
        EXPECT_FALSE(SaveSlotNameProblem(name).empty()) << name;
        EXPECT_FALSE(save.SaveToSlot(world, name)) << name;
        EXPECT_FALSE(save.LoadFromSlot(world, name)) << name;
        EXPECT_FALSE(save.DeleteSlot(name)) << name;
        // One refusal each from save, load and delete; asking for the problem alone logs nothing.
        EXPECT_EQ(log.Count("refused save slot name"), 3u) << name;
    }
    // 63 characters and a terminator fill the header's 64-byte name field, so this is the longest
    // name allowed.
    EXPECT_TRUE(SaveSlotNameProblem(std::string(63, 'n')).empty());
    EXPECT_TRUE(SaveSlotNameProblem("Chapter 2 - the Bridge").empty());
    // This is where "../up" would have landed, as the save folder lies one level below dir.
    EXPECT_FALSE(fs::exists(dir / "up.sav"));
}

TEST_F(SaveSystemTest, ListsOnlyLoadableSlots) {
    const fs::path d = save.GetSaveDirectory();
    World world;
    ASSERT_TRUE(save.SaveToSlot(world, "a"));
    for (const char* f : {"b.json", "c.SAV", "d.txt", "bad:name.sav"}) std::ofstream(d / f) << "x";
    fs::create_directories(d / "e.sav");
    // Files named like slots that the binary reader refuses.
    const std::pair<const char*, std::string> unloadable[] = {
        {"garbage", "x"},
        {"empty", ""},
        {"json", "{\"entities\": []}"},
        {"foreign", Binary(2, 3)},
        {"short", Binary(1, 3, 200)},
        {"forged", Binary(1, 0xFFFFFFFFu)},
    };
    for (const auto& [name, bytes] : unloadable) std::ofstream(save.GetSlotPath(name), std::ios::binary) << bytes;
    std::ofstream(dir / "passwd") << "root:x:0:0:root:/root:/bin/bash\n";
    // The link's name is a valid slot, but its target lies outside the save folder, so the listing
    // must not offer it.
    fs::create_symlink(dir / "passwd", save.GetSlotPath("link"));
    std::ofstream(save.GetSlotPath("huge")).close();
    fs::resize_file(save.GetSlotPath("huge"), SaveSystem::kMaxSaveFileBytes + 1);  // sparse

    CapturedLog log;
    const auto slots = save.ListSlots();
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_STREQ(slots[0].name, "a");
    EXPECT_GT(slots[0].timestamp, 1600000000);
    for (const char* name : {"garbage", "empty", "json", "foreign", "short", "forged", "link", "huge"})
        EXPECT_EQ(log.Count("ListSlots: '" + save.GetSlotPath(name) + "' is not a loadable save: "), 1u) << name;
    EXPECT_TRUE(log.Contains("huge.sav' is not a loadable save: larger than"));
    save.SetSaveDirectory("");
    EXPECT_TRUE(save.ListSlots().empty());
}

TEST_F(SaveSystemTest, ListingLooksAtABoundedNumberOfFiles) {
    World world;
    // The condition is <=, so one file more than the limit exists. Each holds junk that is
    // reported when looked at, which makes the log count below the number of files examined.
    for (size_t i = 0; i <= SaveSystem::kMaxListedSlots; ++i)
        std::ofstream(save.GetSlotPath("s" + std::to_string(i)), std::ios::binary) << "x";
    CapturedLog log;
    EXPECT_TRUE(save.ListSlots().empty());
    EXPECT_EQ(log.Count("is not a loadable save"), SaveSystem::kMaxListedSlots);
    EXPECT_EQ(log.Count("ListSlots: more than 1024 save files in '"), 1u);
}

TEST_F(SaveSystemTest, DeleteRemovesOnlyTheSavFile) {
    World world;
    ASSERT_TRUE(save.SaveToSlot(world, "gone"));
    // Slot "json" maps to json.sav, so json.json has to survive a delete of that name.
    std::ofstream(dir / "SaveGames/json.json") << "{}";
    CapturedLog log;
    EXPECT_TRUE(save.DeleteSlot("gone"));
    EXPECT_FALSE(fs::exists(save.GetSlotPath("gone")));
    EXPECT_FALSE(save.DeleteSlot("json"));
    EXPECT_TRUE(log.Contains("Save file not found for deletion: '"));
    EXPECT_TRUE(fs::exists(dir / "SaveGames/json.json"));
}

// Content writes a slot only when nothing lies there or it made that slot
// itself in this run (and in this folder); a slot the user saves or deletes is
// the user's again. A refused save leaves the file as it was.
TEST_F(SaveSystemTest, ContentWritesOnlyTheSlotsItMade) {
    using zorv::gameplay::SaveWriter;
    World world;
    ASSERT_TRUE(save.SaveToSlot(world, "mine"));
    // Written past the service, so the service has no record of making it.
    std::ofstream(save.GetSlotPath("earlier")) << "a save from an earlier run";
    // The link's target does not exist. A check that follows links would report a free slot, and
    // the write could then create the target outside the save folder.
    fs::create_symlink(dir / "elsewhere.sav", save.GetSlotPath("linked"));
    fs::create_directories(save.GetSlotPath("folder"));
    const std::string mine = ReadAll(save.GetSlotPath("mine"));
    // The new entity makes the world differ from the one saved in "mine", so an overwrite would
    // show in the byte comparison at the end.
    world.CreateEntity();
    // The steps build on each other and must keep their order. "fresh" passes from content to the
    // user, is free again after the delete, is made by content once more, and is refused after the
    // folder change although folder and file are the same: the switch forgets which slots content
    // made.
    const struct {
        const char* what;
        std::function<void()> before;
        const char* slot;
        bool written;
    } steps[] = {
        {"the user's own save", {}, "mine", false},
        {"a file it did not write", {}, "earlier", false},
        {"a link", {}, "linked", false},
        {"a folder", {}, "folder", false},
        {"a new slot", {}, "fresh", true},
        {"the slot it made", {}, "fresh", true},
        {"its slot once the user saved over it", [&] { ASSERT_TRUE(save.SaveToSlot(world, "fresh")); }, "fresh", false},
        {"the slot after the user deleted it", [&] { ASSERT_TRUE(save.DeleteSlot("fresh")); }, "fresh", true},
        {"its slot after the folder changed", [&] {
             save.SetSaveDirectory(dir / "Other");
             save.SetSaveDirectory(dir / "SaveGames");
         }, "fresh", false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.before) step.before();
        CapturedLog log;
        // Asked before the save, because a successful save itself makes the slot content's own.
        EXPECT_EQ(save.ContentMayWrite(step.slot), step.written);
        EXPECT_EQ(save.SaveToSlot(world, step.slot, SaveWriter::Content), step.written);
        EXPECT_EQ(log.Contains("it holds a save content did not make in this run"), !step.written);
    }
    EXPECT_EQ(ReadAll(save.GetSlotPath("mine")), mine);
    EXPECT_EQ(ReadAll(save.GetSlotPath("earlier")), "a save from an earlier run");
    EXPECT_FALSE(fs::exists(dir / "elsewhere.sav"));
}

TEST_F(SaveSystemTest, PathsAndTheMissingDirectory) {
    save.SetSaveDirectory((dir / "slash") + "/");
    EXPECT_EQ(save.GetSlotPath("x"), (dir / "slash") + "/x.sav");
    save.SetSaveDirectory("");
    // An empty folder gives a bare file name, which would land in the working directory; the save
    // below is refused instead.
    EXPECT_EQ(save.GetSlotPath("x"), "x.sav");
    CapturedLog log;
    World world;
    // The backend reports success, so only the missing folder can make the save fail.
    save.SetBackends([](World&, const std::string&) { return true; }, {});
    EXPECT_FALSE(save.SaveToSlot(world, "x"));
    EXPECT_TRUE(log.Contains("Save directory not set"));
}

// The engine's JSON backends: a save then a load gives the same world; a
// broken slot file keeps the world that was there.
TEST_F(SaveSystemTest, JsonBackendsRoundTripAndKeepTheWorldOnFailure) {
    // The three backends save a world to a path, replace a world from bytes already read, and name
    // what is wrong with such bytes; the listing depends on the last one.
    save.SetBackends([](World& w, const std::string& path) { return zorv::core::SaveScene(w, path); },
                     [](World& w, const std::string& path, std::string_view bytes) {
                         return zorv::core::ClearAndLoadSceneText(w, bytes, path);
                     },
                     [](std::string_view bytes) { return zorv::core::SceneTextProblem(bytes); });
    World world;
    zorv::test::MakeNamed(world, "Hero", {1, 2, 3});
    const EntityID crate = zorv::test::MakeNamed(world, "Crate", {4, 5, 6});
    world.AddComponent(crate, zorv::CharacterComponent{});
    ASSERT_TRUE(save.SaveToSlot(world, "one"));

    World loaded;
    zorv::test::MakeNamed(loaded, "Stranger");
    ASSERT_TRUE(save.LoadFromSlot(loaded, "one"));
    // Two, not three: unlike the binary block, this load clears the world first.
    EXPECT_EQ(loaded.GetEntityCount(), 2u);
    std::vector<std::pair<std::string, glm::vec3>> a, b;
    auto collect = [](World& w, auto& out) {
        w.Each<zorv::NameComponent, Transform>(
            [&](EntityID, zorv::NameComponent& n, Transform& t) { out.emplace_back(n.name, t.position); });
        // The two worlds need not iterate in the same order, so both lists are sorted by name
        // before they are compared.
        std::sort(out.begin(), out.end(), [](auto& x, auto& y) { return x.first < y.first; });
    };
    collect(world, a);
    collect(loaded, b);
    EXPECT_EQ(a, b);

    // Wrong shape, not JSON, and no content. The last pass leaves the file empty, and that is what
    // the listing further down reports as not JSON.
    for (const char* broken : {"{\"entities\": 5}", "not json", ""}) {
        std::ofstream(save.GetSlotPath("broken"), std::ios::binary) << broken;
        CapturedLog log;
        EXPECT_FALSE(save.LoadFromSlot(loaded, "broken")) << broken;
        EXPECT_EQ(loaded.GetEntityCount(), 2u) << broken;
        EXPECT_TRUE(log.Contains("Load backend failed for slot 'broken'")) << broken;
    }

    // The listing offers what the backend would load, and nothing else.
    std::ofstream(save.GetSlotPath("binary"), std::ios::binary) << Binary(1, 3);
    // A scene with no entities is still a valid save, while a well-formed binary save is not one
    // under these backends.
    std::ofstream(save.GetSlotPath("empty"), std::ios::binary) << R"({"entities": []})";
    CapturedLog log;
    std::vector<std::string> names;
    for (const auto& slot : save.ListSlots()) names.push_back(slot.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"empty", "one"}));
    EXPECT_TRUE(log.Contains("broken.sav' is not a loadable save: not JSON: ")) << log.Dump();
    EXPECT_TRUE(log.Contains("binary.sav' is not a loadable save: not JSON: ")) << log.Dump();
}

}  // namespace

/*
 * Checks the asset type table, the text form and uniqueness of asset ids, and the registry that
 * finds records by id, path or type. The registry tests share one process-wide registry, which the
 * fixture empties after each test, and they read the captured log to confirm what was reported.
 * Their main concern is that the id, path and type lookups still agree after records are removed,
 * share a path or have no path.
 */
#include <algorithm>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "asset/AssetRegistry.h"

namespace zorv::asset {
namespace {

using test::CapturedLog;

TEST(AssetTypeTest, TableAndExtensions) {
    ASSERT_EQ(AssetTypeTable().size(), 29u);
    // An entry's position must equal its enum value, so a type inserted in the middle of only the
    // enum or only the table fails here.
    for (std::size_t i = 0; i < AssetTypeTable().size(); ++i)
        EXPECT_EQ(static_cast<std::size_t>(AssetTypeTable()[i].type), i);
    EXPECT_EQ(GetAssetTypeInfo(AssetType::Material).displayName, "Material");
    EXPECT_EQ(GetAssetTypeInfo(AssetType::MaterialInstance).extension, ".matinst");
    // 200 lies past the 29 entries, so the lookup must answer with a fallback instead of reading
    // beyond the table.
    const AssetTypeInfo& unknown = GetAssetTypeInfo(static_cast<AssetType>(200));
    EXPECT_EQ(unknown.extension, "");
    EXPECT_EQ(unknown.displayName, "Unknown");
    EXPECT_EQ(unknown.category, "?");

    // Only the last extension counts, in either case: Rock.zorvmat.bak is Unknown, and so is
    // notes.old/readme, whose dot belongs to the folder. A name that is nothing but .zorvmat still
    // has a type, although std::filesystem would see no extension there.
    struct Case {
        const char* path;
        AssetType type;
    } cases[] = {
        {"Materials/Rock.zorvmat", AssetType::Material}, {"ROCK.ZORVMAT", AssetType::Material},
        {"Rock.zorvmat.bak", AssetType::Unknown},         {"Textures/hero.png", AssetType::Unknown},
        {"notes.old/readme", AssetType::Unknown},         {"", AssetType::Unknown},
        {"scripts/ai.Lua", AssetType::LuaScript},         {"x.zorvlmap", AssetType::Lightmap},
        {"a.zorvmatfn", AssetType::MaterialFunction},     {".zorvmat", AssetType::Material},
    };
    for (const Case& c : cases) EXPECT_EQ(AssetTypeFromPath(c.path), c.type) << c.path;
}

TEST(AssetIdTest, TextFormAndFreshIds) {
    // Each half is padded to 16 lowercase hex digits, so 255 becomes ff after fourteen zeros.
    EXPECT_EQ(AssetIdToString({1, 255}), "0000000000000001-00000000000000ff");
    EXPECT_EQ(AssetIdToString({}), "0000000000000000-0000000000000000");
    EXPECT_TRUE(AssetId{}.IsNone());

    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    for (int i = 0; i < 100; ++i) {
        AssetId id = NewAssetId();
        EXPECT_FALSE(id.IsNone());
        seen.insert({id.first, id.second});
    }
    // An id made on another thread must differ from the 100 made here; a generator seeded alike on
    // both threads would leave the set at 100. The join comes before the id is read.
    AssetId other;
    std::thread([&] { other = NewAssetId(); }).join();
    seen.insert({other.first, other.second});
    EXPECT_EQ(seen.size(), 101u);
}

class AssetRegistryTest : public ::testing::Test {
protected:
    // A destructor body runs before the members are destroyed, so log still exists while the
    // registry is cleared.
    ~AssetRegistryTest() override { registry.Clear(); }
    // The type comes from the project path, not the source: src/b.png with Assets/b.zorvmat gives
    // a Material. The second half of the id is n * 7, so record 2 has the id {2, 14}.
    static AssetRecord Record(std::uint64_t n, std::string source, std::string project) {
        AssetRecord r;
        r.id = {n, n * 7};
        r.name = "asset" + std::to_string(n);
        r.sourcePath = std::move(source);
        r.projectPath = std::move(project);
        r.type = AssetTypeFromPath(r.projectPath);
        r.sizeBytes = n;
        return r;
    }
    CapturedLog log;
    AssetRegistry& registry = AssetRegistry::Get();
};

TEST_F(AssetRegistryTest, SwapRemovalKeepsLookupsRight) {
    AssetRecord a = Record(1, "src/a.png", "Assets/a.zorvtex");
    AssetRecord b = Record(2, "src/b.png", "Assets/b.zorvmat");
    AssetRecord c = Record(3, "src/c.png", "Assets/c.zorvmat");
    ASSERT_TRUE(registry.Register(a));
    ASSERT_TRUE(registry.Register(b));
    ASSERT_TRUE(registry.Register(c));
    EXPECT_TRUE(log.Has("Registered asset: asset1 (0000000000000001-0000000000000007)"));
    // The last record moves into the freed slot, turning a, b, c into c, b. The entries that led
    // to c at index 2 must then lead to index 0, which the lookups below check by id and by both
    // paths.
    registry.Unregister(a.id);
    EXPECT_TRUE(log.Has("Unregistered asset: 0000000000000001-0000000000000007"));

    auto all = registry.GetAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->id, c.id);
    EXPECT_EQ(all[1]->id, b.id);
    EXPECT_EQ(registry.Find(c.id), all[0]);
    EXPECT_EQ(registry.FindByPath("src/c.png"), all[0]);
    EXPECT_EQ(registry.FindByPath("Assets/c.zorvmat"), all[0]);
    EXPECT_EQ(registry.FindByPath("src/a.png"), nullptr);
    EXPECT_EQ(registry.Find(a.id), nullptr);
    EXPECT_EQ(registry.GetByType(AssetType::Material).size(), 2u);
    EXPECT_TRUE(registry.GetByType(AssetType::Texture).empty());

    registry.Unregister(a.id);  // not registered: nothing happens
    EXPECT_EQ(registry.Count(), 2u);
}

TEST_F(AssetRegistryTest, SharedPathsDuplicatesAndEmptyPaths) {
    AssetRecord a = Record(1, "src/a.png", "Assets/shared.zorvtex");
    AssetRecord b = Record(2, "Assets/shared.zorvtex", "");
    ASSERT_TRUE(registry.Register(a));
    ASSERT_TRUE(registry.Register(b));
    // Source and project paths share one set of keys, and the later registration takes the key:
    // b's source replaces a's project path.
    EXPECT_EQ(registry.FindByPath("Assets/shared.zorvtex")->id, b.id);
    registry.Unregister(b.id);
    // The key is not handed back to a, although a is still registered with that project path.
    EXPECT_EQ(registry.FindByPath("Assets/shared.zorvtex"), nullptr) << "the key goes with the removed record";

    EXPECT_FALSE(registry.Register(a));
    EXPECT_TRUE(log.Has("Asset already registered: 0000000000000001-0000000000000007"));
    EXPECT_EQ(registry.Count(), 1u);

    // An empty path is not indexed, so looking up an empty string finds nothing, yet the record is
    // still reachable by id and by type.
    AssetRecord bare = Record(9, "", "");
    bare.idList = {{5, 5}};
    ASSERT_TRUE(registry.Register(bare));
    EXPECT_EQ(registry.FindByPath(""), nullptr);
    EXPECT_EQ(registry.Find(bare.id)->idList.size(), 1u);
    EXPECT_EQ(registry.GetByType(AssetType::Unknown).size(), 1u);

    registry.Clear();
    EXPECT_TRUE(log.Has("Asset registry cleared"));
    EXPECT_EQ(registry.Count(), 0u);
    EXPECT_EQ(registry.Find(bare.id), nullptr);
}

}  // namespace
}  // namespace zorv::asset

// The domains' file kinds register together without a clash, and the
// programs' kinds are those.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/content/BuiltInAssetKinds.h"
#include "asset/AssetKindRegistry.h"
#include "asset/AssetType.h"

namespace zorv::app {
namespace {

TEST(BuiltInAssetKinds, EveryDomainsKindsRegisterWithoutAClash) {
    asset::AssetKindRegistry registry;
    ASSERT_TRUE(RegisterBuiltInAssetKinds(registry));
    std::set<std::string> extensions;
    size_t listed = 0;
    for (const asset::AssetKindDescription* kind : registry.Kinds()) {
        for (const std::string_view extension : kind->extensions) {
            extensions.emplace(extension);
            ++listed;
        }
    }
    EXPECT_EQ(extensions.size(), listed);
    // Each engine type's own extension is a kind of that type.
    for (const asset::AssetTypeInfo& type : asset::AssetTypeTable()) {
        if (type.type == asset::AssetType::Unknown) continue;
        SCOPED_TRACE(type.extension);
        const asset::AssetKindDescription* kind = registry.Find(type.extension);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->engineType, type.type);
    }
    // The test program registered the same ones at its start, first.
    const std::vector<const asset::AssetKindDescription*> program = asset::AssetKinds().Kinds();
    const std::vector<const asset::AssetKindDescription*> builtIn = registry.Kinds();
    ASSERT_GE(program.size(), builtIn.size());
    EXPECT_TRUE(std::equal(builtIn.begin(), builtIn.end(), program.begin()));
}

}  // namespace
}  // namespace zorv::app
